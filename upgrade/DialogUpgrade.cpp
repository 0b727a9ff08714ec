/*
 * Holds the window plumbing of the upgrade page: binding its controls, setting the initial state,
 * routing button clicks and timer ticks, and small helpers for the port, tabs, labels and
 * warnings. OnCommand looks each click up in kMessageMap, and OnTimer switches on the timer id.
 * The startup tick copies the data folder and port from the tab control. The recall tick waits
 * until the page is current, the load tick reads the image, and the sequence ticks go to
 * OnSequenceTimer. The port is fetched from the tab control again each time it is taken, and
 * shutting the tabs also sets the upgrade-busy flag.
 */
#include "upgrade/DialogUpgrade.h"

#include "framework/MessageMap.h"
#include "shell/CommPort.h"
#include "shell/XTabCtrl.h"

namespace {

// Maps a click on each control id to its handler; DispatchNotify finds the entry, and an id not
// listed here falls through to CDialog::OnCommand.
const MessageMapEntry<CDialogUpgrade> kMessageMap[] = {
    OnNotify<CDialogUpgrade>(BN_CLICKED, IDC_SELECT_FILE, &CDialogUpgrade::OnBnClickedSelectFile),
    OnNotify<CDialogUpgrade>(BN_CLICKED, IDC_START_UPGRADE,
                             &CDialogUpgrade::OnBnClickedStartUpgrade),
    OnNotify<CDialogUpgrade>(BN_CLICKED, IDC_DEVICE_FERRANT,
                             &CDialogUpgrade::OnBnClickedDeviceFerrant),
    OnNotify<CDialogUpgrade>(BN_CLICKED, IDC_DEVICE_QUENTA,
                             &CDialogUpgrade::OnBnClickedDeviceQuenta),
    OnNotify<CDialogUpgrade>(BN_CLICKED, IDC_DEVICE_PX70, &CDialogUpgrade::OnBnClickedDevicePx70),
    OnNotify<CDialogUpgrade>(BN_CLICKED, IDC_DEVICE_PX80, &CDialogUpgrade::OnBnClickedDevicePx80),
    OnNotify<CDialogUpgrade>(BN_CLICKED, IDC_SEND_RESET, &CDialogUpgrade::OnBnClickedSendReset),
    OnNotify<CDialogUpgrade>(BN_CLICKED, IDC_STOP_UPGRADE, &CDialogUpgrade::OnBnClickedStopUpgrade),
    OnNotify<CDialogUpgrade>(BN_CLICKED, IDC_MORE, &CDialogUpgrade::OnBnClickedMore),
    OnNotify<CDialogUpgrade>(BN_CLICKED, IDC_DEVICE_VX5400,
                             &CDialogUpgrade::OnBnClickedDeviceVx5400),
    OnNotify<CDialogUpgrade>(BN_CLICKED, IDC_DEVICE_VX6400,
                             &CDialogUpgrade::OnBnClickedDeviceVx6400),
    OnNotify<CDialogUpgrade>(BN_CLICKED, IDC_DEVICE_LINDQVAR,
                             &CDialogUpgrade::OnBnClickedDeviceLindqvar),
    OnNotify<CDialogUpgrade>(BN_CLICKED, IDC_DEVICE_LINDQVAR_PLUS,
                             &CDialogUpgrade::OnBnClickedDeviceLindqvarPlus),
};

// Shown by RefuseDuringCall when a scheduled call holds the line.
const char kLineBusy[] =
    "The line is busy with a scheduled call.\nTry again when the call has ended.";
const char kNoPort[] =
    "No Comm Port is open.\nSelect a Comm Port on the Communicate tab and try again.";

} // namespace

CDialogUpgrade::CDialogUpgrade() : CDialog(IDD_UPGRADE) {}

CDialogUpgrade::~CDialogUpgrade() = default;

void CDialogUpgrade::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_NOTE_VX6400, m_stcNoteVx6400);
    DDX_Control(pDX, IDC_NOTE_VX5400, m_stcNoteVx5400);
    DDX_Control(pDX, IDC_DEVICE_VX6400, m_chkVx6400);
    DDX_Control(pDX, IDC_PASSWORD_LABEL, m_stcPasswordLabel);
    DDX_Control(pDX, IDC_DEVICE_VX5400, m_chkVx5400);
    DDX_Control(pDX, IDC_TX_LABEL, m_stcTxLabel);
    DDX_Control(pDX, IDC_SEND_LABEL, m_stcSendLabel);
    DDX_Control(pDX, IDC_RX_LABEL, m_stcRxLabel);
    DDX_Control(pDX, IDC_RESEND_LABEL, m_stcReSendLabel);
    DDX_Control(pDX, IDC_MORE, m_btnMore);
    DDX_Control(pDX, IDC_STOP_UPGRADE, m_btnStopUpgrade);
    DDX_Control(pDX, IDC_SEND_RESET, m_btnSendReset);
    DDX_Control(pDX, IDC_TX_LINE, m_stcTxLine);
    DDX_Control(pDX, IDC_RX_LINE, m_stcRxLine);
    DDX_Control(pDX, IDC_SEND_COUNT, m_stcSendCount);
    DDX_Control(pDX, IDC_RESEND_COUNT, m_stcReSendCount);
    DDX_Control(pDX, IDC_DEVICE_PX80, m_chkPx80);
    DDX_Control(pDX, IDC_DEVICE_QUENTA, m_chkQuenta);
    DDX_Control(pDX, IDC_DEVICE_PX70, m_chkPx70);
    DDX_Control(pDX, IDC_DEVICE_FERRANT, m_chkFerrant);
    DDX_Control(pDX, IDC_STEP_COMPLETE, m_stcComplete);
    DDX_Control(pDX, IDC_STEP_VERSION, m_stcVersion);
    DDX_Control(pDX, IDC_UPGRADE_STATUS, m_stcStatus);
    DDX_Control(pDX, IDC_STEP_PROGRAMMING, m_stcProgramming);
    DDX_Control(pDX, IDC_STEP_PASSWORD, m_stcPasswordAccepted);
    DDX_Control(pDX, IDC_FILE_LINE, m_stcFileLine);
    DDX_Control(pDX, IDC_STEP_ERASE, m_stcErase);
    DDX_Control(pDX, IDC_STEP_EXECUTE, m_stcExecute);
    DDX_Control(pDX, IDC_STEP_COPY, m_stcCopy);
    DDX_Control(pDX, IDC_PROGRESS, m_progress);
    DDX_Control(pDX, IDC_PASSWORD, m_editPassword);
    DDX_Control(pDX, IDC_START_UPGRADE, m_btnStartUpgrade);
    DDX_Control(pDX, IDC_SELECT_FILE, m_btnSelectFile);
    DDX_Control(pDX, IDC_DEVICE_LINDQVAR, m_chkLindqvar);
    DDX_Control(pDX, IDC_DEVICE_LINDQVAR_PLUS, m_chkLindqvarPlus);
    DDX_Control(pDX, IDC_NOTE_LINDQVAR, m_stcNoteLindqvar);
    DDX_Control(pDX, IDC_NOTE_LINDQVAR_PLUS, m_stcNoteLindqvarPlus);
}

// The progress range of 0 to 100 makes GetProgress a percentage, and Start stays disabled until an
// image is loaded.
BOOL CDialogUpgrade::OnInitDialog() {
    CDialog::OnInitDialog();
    m_progress.SetRange(0, 100);
    m_progress.SetPos(0);
    m_btnStartUpgrade.EnableWindow(FALSE);

    // Marks the next browse as the first one, the only one given a starting folder.
    m_bFirstBrowse = 1;

    HideStepLabels();
    m_bMore = 0;

    // Calling the handler directly applies the default type's notes and password visibility, as a
    // click would.
    OnBnClickedDeviceQuenta();

    // Deferred because m_pTabCtrl is set only after the window exists; the recall at 200 ms comes
    // after startup has read the data folder.
    SetTimer(IDT_UPGRADE_STARTUP, 100);
    SetTimer(IDT_UPGRADE_RECALL, 200);
    return TRUE;
}

BOOL CDialogUpgrade::OnCommand(UINT id, UINT code) {
    if (DispatchNotify(this, kMessageMap, id, code))
        return TRUE;
    return CDialog::OnCommand(id, code);
}

// Enter and Escape are swallowed only while this page is the current tab; otherwise the key goes
// on to the base class.
BOOL CDialogUpgrade::PreTranslateMessage(MSG* msg) {
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_ESCAPE || msg->wParam == VK_RETURN) &&
        IsCurrent(PAGE_FIRMWARE_UPGRADE))
        return TRUE;
    return CDialog::PreTranslateMessage(msg);
}

void CDialogUpgrade::OnClose() {
    // Kills the ids from IDT_UPGRADE_RECALL through IDT_UPGRADE_LOAD, which relies on them forming
    // one range; the startup timer lies below that range and kills itself on its first tick.
    for (UINT id = IDT_UPGRADE_RECALL; id <= IDT_UPGRADE_LOAD; ++id)
        KillTimer(id);
}

void CDialogUpgrade::OnTimer(UINT id) {
    switch (id) {
    case IDT_UPGRADE_STARTUP:
        KillTimer(IDT_UPGRADE_STARTUP);
        // Without a tab control both stay unset, and TakePort then warns that no port is open.
        if (m_pTabCtrl) {
            m_szDataFolder = m_pTabCtrl->GetDataFolder();
            m_pCommPort = m_pTabCtrl->GetCommPort();
        }
        break;
    case IDT_UPGRADE_RECALL:
        KillTimer(IDT_UPGRADE_RECALL);
        // Retries every 100 ms until the page is shown, so the last file is read only once the
        // user opens this tab.
        if (IsCurrent(PAGE_FIRMWARE_UPGRADE))
            RecallFirmwareFile();
        else
            SetTimer(IDT_UPGRADE_RECALL, 100);
        break;
    case IDT_UPGRADE_LOAD:
        LoadImage();
        break;
    case IDT_SDI12_ADDRESS_QUERY:
    case IDT_SDI12_ADDRESS_REPLY:
    case IDT_SDI12_PROGRAM_COMMAND:
    case IDT_SDI12_PROGRAM_REPLY:
    case IDT_SDI12_LATE_REPLY:
    case IDT_LOGGER_PASSWORD:
    case IDT_LOGGER_PROGRAM_MODE:
    case IDT_LOGGER_COPY_STAGE:
    case IDT_LOGGER_EXECUTE_STAGE:
    case IDT_START_RECORDS:
    case IDT_RECORDS:
    case IDT_NEW_VERSION:
        OnSequenceTimer(id);
        break;
    default:
        break;
    }
}

// False when no tab control has been attached.
bool CDialogUpgrade::IsCurrent(int page) const {
    return m_pTabCtrl && m_pTabCtrl->IsCurrentPage(page);
}

CCommPort* CDialogUpgrade::TakePort() {
    // The Communicate page may open a port after this page started, or another one.
    if (m_pTabCtrl)
        m_pCommPort = m_pTabCtrl->GetCommPort();
    // A null port and a closed port both raise the same warning and return null; callers must then
    // send nothing.
    if (m_pCommPort == nullptr || !m_pCommPort->IsOpen()) {
        Warn(kNoPort);
        return nullptr;
    }
    return m_pCommPort;
}

void CDialogUpgrade::EnableTabs(BOOL enable) {
    if (!m_pTabCtrl)
        return;
    // Tabs 0 to 3 are switched together.
    for (int tab = 0; tab < 4; ++tab)
        m_pTabCtrl->EnableTab(tab, enable);
    // The tabs are shut exactly while a file loads or an upgrade runs.
    m_pTabCtrl->SetUpgradeBusy(enable ? 0 : 1);
}

bool CDialogUpgrade::RefuseDuringCall() {
    // With no tab control no call can be known, so nothing is refused; either a schedule calling
    // or a scheduled call in progress is enough to refuse.
    if (!m_pTabCtrl || (!m_pTabCtrl->IsScheduleCalling() && !m_pTabCtrl->IsScheduledCall()))
        return false;
    Warn(kLineBusy);
    return true;
}

void CDialogUpgrade::EnableDeviceBoxes(BOOL enable) {
    // All eight type boxes are switched together, so the type cannot change while the page is
    // locked.
    for (CButton* box : {&m_chkQuenta, &m_chkPx70, &m_chkPx80, &m_chkFerrant, &m_chkVx5400,
                         &m_chkVx6400, &m_chkLindqvar, &m_chkLindqvarPlus})
        box->EnableWindow(enable);
}

// Re-enables Start unconditionally, along with Select File, the password edit, the device boxes
// and the tabs.
void CDialogUpgrade::ReleasePage() {
    m_btnSelectFile.EnableWindow(TRUE);
    m_btnStartUpgrade.EnableWindow(TRUE);
    m_editPassword.EnableWindow(TRUE);
    EnableDeviceBoxes(TRUE);
    EnableTabs(TRUE);
}

void CDialogUpgrade::ShowStepLabel(int id, bool show) {
    // GetDlgItem may find no control for the id, and then the call does nothing.
    if (CWnd* label = GetDlgItem(id))
        label->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void CDialogUpgrade::HideStepLabels() {
    for (int id : {IDC_STEP_VERSION, IDC_STEP_PASSWORD, IDC_STEP_ERASE, IDC_STEP_COPY,
                   IDC_STEP_EXECUTE, IDC_STEP_PROGRAMMING, IDC_STEP_COMPLETE})
        ShowStepLabel(id, false);
}

void CDialogUpgrade::SetStatus(const char* text) {
    m_stcStatus.SetWindowText(text);
}

void CDialogUpgrade::Warn(const char* text) {
    // The "Warning" caption is what tests match on, alongside the text.
    MessageBox(text, "Warning", MB_OK | MB_ICONEXCLAMATION);
}
