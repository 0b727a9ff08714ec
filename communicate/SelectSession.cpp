// The Communicate page's side of a scheduled call: it takes the Schedule's
// request, connects (a direct link at once, else through the modem and its
// reply), runs the site's up to three commands each into its own capture
// file, hands the tracked command's dump event back and ends the call.
#include <cstring>

#include "communicate/CallSession.h"
#include "communicate/DialogSelect.h"
#include "framework/Clock.h"
#include "framework/Files.h"
#include "framework/Text.h"
#include "framework/Timers.h"
#include "shell/CommPort.h"
#include "shell/XTabCtrl.h"

// The site name shown is the one PickUpScheduledCall copied into m_szCallSite, so it stays the
// same for every step of one call.
void CDialogSelect::ShowSessionStatus(const char* step) {
    m_stcStatus.SetWindowText(Format("Schedule: %s - %s", m_szCallSite, step));
}

// The poll timer is stopped around the single carriage-return write and re-armed at 100 ms
// afterwards, as the page's other writes do.
void CDialogSelect::WriteSessionCr() {
    KillTimer(IDT_POLL);
    const BYTE cr = '\r';
    m_pCommPort->Write(&cr, 1);
    SetTimer(IDT_POLL, 100);
}

// Called on every second tick while the Schedule holds a request. Returning early leaves the
// request set, so a later tick tries it again once the line is free.
void CDialogSelect::PickUpScheduledCall() {
    // The request waits while the Firmware Upgrade page uses the port, and
    // while a call of the user's own or the last one's hang-up holds it.
    if (m_pTabCtrl->IsUpgradeBusy() || m_nSessionState != SessionState::None ||
        m_pTabCtrl->IsModemInUse())
        return;
    // The request is cleared only once the call really starts, so each request is picked up at
    // most once.
    m_pTabCtrl->ClearScheduledCall();
    m_capture.ClearTrackedCommand();
    // A capture the user started must not take the call's bytes.
    StopCapture();
    BoundedCopy(m_szCallSite, sizeof m_szCallSite - 1, m_pTabCtrl->GetSiteName());
    // The call steps get the Schedule's number and whether the port is open, and return the
    // effects that this page then carries out in order.
    CarryOut(CallSteps::PickUp(*this, m_pTabCtrl->GetPhoneNumber(), m_pCommPort->IsOpen()));
}

// Every session timer is one-shot: it is killed before its step runs, so an Arm effect among the
// results can set the same id again. The step sees whatever modem reply has been collected so far.
void CDialogSelect::OnSessionTimer(UINT id) {
    KillTimer(id);
    CarryOut(CallSteps::Due(*this, id, m_szModemReply));
}

void CDialogSelect::CarryOut(const CallSteps::Effects& effects) {
    for (const SessionEffect& e : effects)
        CarryOut(e);
}

// Turns one effect from the call steps into page actions. RunCommand goes back into the call steps
// and carries out what they return, nested inside this call.
void CDialogSelect::CarryOut(const SessionEffect& e) {
    using Kind = SessionEffect::Kind;
    switch (e.kind) {
    case Kind::Result:
        m_pTabCtrl->SetCallResult(e.result);
        break;
    case Kind::DataReceived:
        m_pTabCtrl->SetDataReceived(e.received ? 1 : 0);
        break;
    case Kind::Occupy:
        m_pTabCtrl->SetModemInUse(1);
        DisableControls();
        break;
    // Dials the way Call Now does: the number is put in the edit, written to pn.cfg, then dialled
    // with the 2 s guard time.
    case Kind::Dial:
        m_editPhoneNumber.SetWindowText(e.text);
        OnChangePhoneNumber();
        OnDial();
        break;
    case Kind::SendCr:
        WriteSessionCr();
        break;
    case Kind::Status:
        ShowSessionStatus(e.text.c_str());
        break;
    case Kind::ClearReply:
        std::memset(m_szModemReply, 0, sizeof m_szModemReply);
        break;
    case Kind::CloseDump:
        CloseDump();
        break;
    case Kind::CloseCapture:
        CloseSessionCapture();
        break;
    case Kind::HandBack:
        HandBackDumpEvent(e.command);
        break;
    // Commands 1 and 2 pick their own capture settings; any other number picks the third set.
    case Kind::OpenCapture:
        if (e.command == 1)
            OpenCaptureFile(m_szFile1, m_cAppend1, m_cForm1);
        else if (e.command == 2)
            OpenCaptureFile(m_szFile2, m_cAppend2, m_cForm2);
        else
            OpenCaptureFile(m_szFile3, m_cAppend3, m_cForm3);
        break;
    case Kind::SendCommand:
        SendSessionCommand(e.command);
        break;
    case Kind::TrackDump:
        TrackDump();
        break;
    case Kind::BlankCaptureLabel:
        m_stcCaptureFile.SetWindowText("");
        break;
    case Kind::BlankDumpDate:
        m_stcDumpDate.SetWindowText("");
        break;
    case Kind::Hangup:
        OnHangup();
        break;
    // Gives the page back as the end of OnHangupStep does, but sends no ATH.
    case Kind::Release:
        m_editTerminal.SetFocus();
        EnableControls();
        m_editTerminal.SetFocus();
        m_pTabCtrl->SetModemInUse(0);
        m_stcStatus.SetWindowText("");
        SetTimer(IDT_POLL, 100);
        break;
    case Kind::Arm:
        SetTimer(e.timer, e.ms);
        break;
    case Kind::TakeCallLine:
        TakeCallLine();
        break;
    case Kind::RunCommand:
        CarryOut(CallSteps::Command(*this, e.command, SessionCommand(e.command),
                                    m_capture.DumpEventCommand()));
        break;
    // StopSteps kills only the call's timers and the command sender, while StopTimers kills every
    // timer of this page, the poll included.
    case Kind::StopSteps:
        for (unsigned id : kCallTimers)
            KillTimer(id);
        KillTimer(IDT_SENDNEXT);
        break;
    case Kind::StopTimers:
        TimerQueue::Instance().KillAll(this);
        break;
    }
}

void CDialogSelect::TakeCallLine() {
    // The Schedule hands the call line over taken apart.
    static_assert(sizeof m_szCmd1 > kCallCommandChars && sizeof m_szFile1 > kCallFileChars);
    const CallCommands& call = m_pTabCtrl->GetCallCommands();
    char* commands[3] = {m_szCmd1, m_szCmd2, m_szCmd3};
    char* files[3] = {m_szFile1, m_szFile2, m_szFile3};
    char* appends[3] = {m_cAppend1, m_cAppend2, m_cAppend3};
    char* forms[3] = {m_cForm1, m_cForm2, m_cForm3};
    // Each of the three command slots is cut into its command, file template, append flag and
    // form.
    for (int c = 0; c < 3; ++c) {
        const CallCommand& from = call.command[c];
        CutCallCommand(from.szCommand, from.szFile, from.cAppend, from.cForm, commands[c], files[c],
                       appends[c], forms[c]);
    }
    char lastDumpEvent[20];
    m_pTabCtrl->GetLastDumpEvent(lastDumpEvent);
    m_capture.BeginCall(m_pTabCtrl->GetDumpEventCommand(), lastDumpEvent);
}

// 1 and 2 pick their own command; any other k gives the third.
const char* CDialogSelect::SessionCommand(int k) const {
    return k == 1 ? m_szCmd1 : k == 2 ? m_szCmd2 : m_szCmd3;
}

// The auto hang-up countdown restarts, so a command just sent is not cut off by it. The text is
// bounded to the 100-byte buffer before sending.
void CDialogSelect::SendSessionCommand(int k) {
    ResetAutoHangup();
    m_capture.StopTracking();
    char text[100];
    BoundedCopy(text, sizeof text - 1, SessionCommand(k));
    KillTimer(IDT_POLL);
    SendCommand(text, m_capture.DumpEventCommand(), m_capture.DumpEvent());
    SetTimer(IDT_POLL, 100);
}

void CDialogSelect::TrackDump() {
    // The tracked dump's running total is its own, whatever came before.
    m_capture.BeginTracking();
    // With no stored dump event the repeats handed back start from zero.
    m_nStoredRepeats = 0;
    if (m_capture.HasDumpEvent()) {
        m_nStoredRepeats = m_pTabCtrl->GetDumpEventRepeats();
        char storedTotal[15];
        m_pTabCtrl->GetDumpEventTotal(storedTotal);
        m_capture.BeginSkipping(m_nStoredRepeats, storedTotal);
    }
}

// Without a capture open nothing happens. Raw bytes still buffered are written before the file
// closes.
void CDialogSelect::CloseSessionCapture() {
    if (m_nCaptureKind == CaptureKind::None)
        return;
    FlushRawCapture();
    m_fileCapture.Close();
    m_nCaptureKind = CaptureKind::None;
}

// With no event to hand back the Schedule keeps its values. The repeats are set only when present;
// the event and total are set whenever there is an event.
void CDialogSelect::HandBackDumpEvent(int k) {
    const std::optional<DumpEventBack> back = CallSteps::HandBack(k, m_capture, m_nStoredRepeats);
    if (!back)
        return;
    m_pTabCtrl->SetLastDumpEvent(back->event.c_str());
    if (back->repeats)
        m_pTabCtrl->SetDumpEventRepeats(*back->repeats);
    m_pTabCtrl->SetDumpEventTotal(back->total.c_str());
}

void CDialogSelect::OpenCaptureFile(const char* templ, const char* append, const char* form) {
    // The kind is cleared first and set only after the file opens. An empty template, an unknown
    // form letter or a failed open therefore leave HandleReceived writing nowhere.
    m_nCaptureKind = CaptureKind::None;
    if (templ[0] == '\0')
        return;
    const CaptureKind kind = CaptureKindOfLetter(form[0]);
    if (kind == CaptureKind::None)
        return;
    m_capture.StartCapture(kind);
    const std::string name = ExpandCaptureName(templ, Clock::LocalNow());
    // A template that is already a full path is used as it stands; otherwise the name expanded
    // with the local time goes in the data folder.
    const std::string path = IsFullCapturePath(templ) ? name : JoinPath(m_szDataFolder, name);
    m_stcCaptureFile.SetWindowText(name);
    // A file that will not open leaves the command without capture, untold.
    if (m_fileCapture.Open(path, append[0] == 'A'))
        m_nCaptureKind = kind;
}
