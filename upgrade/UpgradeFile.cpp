// The Firmware Upgrade page's firmware file: the choice, "File.cfg" and loading the image.
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "framework/FileReader.h"
#include "framework/Files.h"
#include "framework/ModalRunner.h"
#include "shell/XTabCtrl.h"
#include "upgrade/DialogUpgrade.h"

namespace {

// File dialog filters are pairs of description and pattern separated by '|', ending with "||".
const char kHexFilter[] = "Files (*.hex)|*.hex|All Files (*.*)|*.*||";
const char kLindqvarFilter[] = "Lindqvar Files (LQ*.hex)|LQ*.hex|All Files (*.*)|*.*||";
const char kLindqvarPlusFilter[] = "Lindqvar Plus Files (LP*.hex)|LP*.hex|All Files (*.*)|*.*||";
const char kFileConfig[] = "File.cfg";
const char kFileRefused[] = "File Refused";
// More than any path the file dialog gives.
constexpr std::size_t kPathLimit = 4096;

// "/home/u/fw.hex" gives "/home/u", "/fw.hex" gives "/", and a name without '/' gives an empty
// string.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    // An unset HOME gives an empty string.
    return home ? home : "";
}

} // namespace

// The frames, count and fault are cleared first, so a failed load leaves no earlier image.
// m_strFileFault holds the reason that FileLineText appends.
CDialogUpgrade::LoadResult CDialogUpgrade::ReadFirmware(const std::string& path) {
    m_frames.clear();
    m_nLineCount = 0;
    m_strFileFault.clear();
    // A FIFO or a device in the file's place is not opened; a file past the
    // limit is suspect.
    CFileReader file;
    if (!file.Open(path, kHexFileLimit)) {
        // A missing file needs no reason beyond the text itself.
        if (file.Error() != 0 && file.Error() != ENOENT)
            m_strFileFault = std::strerror(file.Error());
        return LoadResult::NotOpened;
    }
    m_abImage.clear();
    file.ReadRest(&m_abImage);
    // A cut read means the file went past kHexFileLimit. It gets the same message ConvertHexFile's
    // TooLarge fault would give.
    if (file.Cut()) {
        m_abImage.clear();
        m_strFileFault = HexFaultText({HexFault::TooLarge, 0});
        return LoadResult::Suspect;
    }
    if (m_abImage.empty()) {
        // An empty image shows the read error if there was one, otherwise "the file is empty".
        m_strFileFault = file.Error() != 0 ? std::strerror(file.Error()) : "the file is empty";
        return LoadResult::Empty;
    }
    HexCheck check;
    // The PX70 order rule applies only when PX70 is the checked device at the time of this read.
    if (!ConvertHexFile(m_abImage.data(), m_abImage.size(), CheckedDevice() == DeviceType::Px70,
                        &m_frames, &check)) {
        m_strFileFault = HexFaultText(check);
        return LoadResult::Suspect;
    }
    // This holds the frame count, not text lines: a record longer than 22 bytes adds several
    // frames.
    m_nLineCount = int(m_frames.size());
    return LoadResult::Loaded;
}

std::string CDialogUpgrade::FileLineText(const char* text) const {
    return m_strFileFault.empty() ? std::string(text) : std::string(text) + ": " + m_strFileFault;
}

void CDialogUpgrade::WriteFileConfig() {
    if (m_szDataFolder.empty())
        return; // no data folder was published: nowhere to keep it
    // The path is the whole content, and RecallFirmwareFile reads it back up to the first NUL.
    WriteFileIfDifferent(JoinPath(m_szDataFolder, kFileConfig), m_strFirmwarePath);
}

void CDialogUpgrade::OnBnClickedSelectFile() {
    // Every control that could start another action is disabled while the file dialog is open.
    m_btnSelectFile.EnableWindow(FALSE);
    m_btnStartUpgrade.EnableWindow(FALSE);
    m_editPassword.EnableWindow(FALSE);
    EnableTabs(FALSE);
    for (int id : {IDC_STEP_PASSWORD, IDC_STEP_ERASE, IDC_STEP_COPY, IDC_STEP_EXECUTE,
                   IDC_STEP_PROGRAMMING, IDC_STEP_COMPLETE})
        ShowStepLabel(id, false);

    FileDialogRequest request;
    request.open = true;
    request.title = "Select Firmware to be Upgraded";
    const DeviceType device = CheckedDevice();
    request.filter = device == DeviceType::Lindqvar       ? kLindqvarFilter
                     : device == DeviceType::LindqvarPlus ? kLindqvarPlusFilter
                                                          : kHexFilter;
    // Only the first browse sets a folder: the recalled file's folder, or HOME when no file is
    // recalled.
    if (m_bFirstBrowse) {
        const std::string recalled = FolderOf(m_strFirmwarePath);
        request.initialFolder = recalled.empty() ? HomeFolder() : recalled;
        m_bFirstBrowse = 0;
    }

    const auto reEnable = [this] {
        m_btnSelectFile.EnableWindow(TRUE);
        m_editPassword.EnableWindow(TRUE);
        // Start Upgrade stays disabled in every failure path; only LoadImage enables it, after a
        // successful load.
        m_btnStartUpgrade.EnableWindow(FALSE);
        EnableTabs(TRUE);
    };
    if (!ModalRunner::Get().FileDialog(request)) {
        m_stcFileLine.SetWindowText("No File Selected");
        reEnable();
        return;
    }
    m_strFirmwarePath = request.fileName;
    m_stcFileLine.SetWindowText(m_strFirmwarePath);

    // The file is read here so a bad choice is refused at once. LoadImage, which starts by killing
    // the IDT_UPGRADE_LOAD timer, reads it again.
    const LoadResult result = ReadFirmware(m_strFirmwarePath);
    if (result != LoadResult::Loaded) {
        // Empty maps to "File Could not be Opened", while LoadImage shows an empty file as "File
        // Content Suspect".
        ShowFileRefused(result == LoadResult::NotOpened ? "File not Found"
                        : result == LoadResult::Empty   ? "File Could not be Opened"
                                                        : "File Content Suspect");
        reEnable();
        return;
    }
    // Only a file that loaded is written to File.cfg, so a refused choice is not recalled later.
    WriteFileConfig();
    SetStatus("Reading File....");
    SetTimer(IDT_UPGRADE_LOAD, 100);
}

void CDialogUpgrade::RecallFirmwareFile() {
    std::string bytes;
    // Without a data folder, or when File.cfg is missing, unreadable or empty, no file is
    // selected. At most kPathLimit bytes are read.
    if (m_szDataFolder.empty() ||
        !ReadFileStart(JoinPath(m_szDataFolder, kFileConfig), &bytes, kPathLimit) ||
        bytes.empty()) {
        m_strFirmwarePath.clear();
        m_stcFileLine.SetWindowText("No File Selected");
        m_btnSelectFile.EnableWindow(TRUE);
        m_editPassword.EnableWindow(TRUE);
        return;
    }
    // Any text after the first NUL is ignored. With no NUL, the whole content is the path.
    m_strFirmwarePath = bytes.substr(0, bytes.find('\0'));
    m_stcFileLine.SetWindowText(m_strFirmwarePath);
    m_btnSelectFile.EnableWindow(FALSE);
    m_btnStartUpgrade.EnableWindow(FALSE);
    m_editPassword.EnableWindow(FALSE);
    if (m_pTabCtrl)
        m_pTabCtrl->SetUpgradeBusy(1);
    SetStatus("Reading File....");
    SetTimer(IDT_UPGRADE_LOAD, 100);
}

void CDialogUpgrade::LoadImage() {
    // The timer is killed first, so the load runs once per SetTimer.
    KillTimer(IDT_UPGRADE_LOAD);
    {
        // The wait cursor lives only for this block, that is, for the read and the control
        // updates.
        CWaitCursor wait;
        const LoadResult result = ReadFirmware(m_strFirmwarePath);
        switch (result) {
        case LoadResult::Loaded:
            m_btnStartUpgrade.EnableWindow(TRUE);
            break;
        case LoadResult::NotOpened:
            // A file that can't be opened is forgotten, so the page returns to "No File Selected".
            m_strFirmwarePath.clear();
            m_stcFileLine.SetWindowText("No File Selected");
            break;
        // Both show the stored fault after the text, so an empty file reads "File Content Suspect:
        // the file is empty".
        case LoadResult::Empty:
        case LoadResult::Suspect:
            m_stcFileLine.SetWindowText(FileLineText("File Content Suspect"));
            break;
        }
        m_btnSelectFile.EnableWindow(TRUE);
        m_editPassword.EnableWindow(TRUE);
        EnableDeviceBoxes(TRUE);
        EnableTabs(TRUE);
        SetStatus(result == LoadResult::Loaded ? "File Read" : kFileRefused);
    }
}

void CDialogUpgrade::ShowFileRefused(const char* why) {
    // The file line shows the reason, and the status shows the plain refusal.
    m_stcFileLine.SetWindowText(FileLineText(why));
    SetStatus(kFileRefused);
}
