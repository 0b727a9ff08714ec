// The Schedule page's site list: the start-up load, the rows, check boxes,
// colours, column widths, the Edit Schedule dialog and "View Log".
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "framework/FileReader.h"
#include "framework/Files.h"
#include "framework/Text.h"
#include "framework/TextViewer.h"
#include "schedule/DialogEditSchedule.h"
#include "schedule/DialogSchedule.h"
#include "schedule/ScheduleConfig.h"
#include "schedule/ScheduleFiles.h"
#include "schedule/ScheduleStatus.h"
#include "schedule/SiteFile.h"
#include "shell/XTabCtrl.h"

namespace {

// One heading per column, in column order; column 0 also holds the site number after its check
// box.
const char* const kHeadings[kColumnCount] = {"Enable",   "Site Name",       "Phone No.",  "Start",
                                             "Interval", "Next Connection", "Last Event", "Status"};

// The check boxes give each row its Enable tick, and full-row select lets a double click on any
// cell select the row.
constexpr DWORD kListStyle = LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT;

// The next line of a file read whole, as ReadFileLine gives it: through its
// LF, at most size - 1 bytes and a NUL; 0 at the end.
std::size_t NextLine(const std::string& bytes, std::size_t* pos, char* line, std::size_t size) {
    // Returns 0 when nothing is left. A line runs through its LF, or to the end of the bytes for a
    // last line without one, and pos moves past the whole line even when only size - 1 bytes fit.
    // For "ab\ncd" from pos 0, the first call gives "ab\n", 3 and pos 3; the next gives "cd", 2
    // and pos 5.
    if (*pos >= bytes.size())
        return 0;
    const std::size_t lf = bytes.find('\n', *pos);
    const std::size_t end = lf == std::string::npos ? bytes.size() : lf + 1;
    const std::size_t kept = std::min(end - *pos, size - 1);
    std::memcpy(line, bytes.data() + *pos, kept);
    line[kept] = '\0';
    *pos = end;
    return kept;
}

// The site and dump-event files are read up to 4 MiB (4 << 20 bytes).
constexpr std::size_t kFileLimit = 4u << 20;

} // namespace

// Every site's enable flag, status and retries are reset before stat.cfg is read, so a missing
// stat.cfg leaves each status at STATUS_NONE. The site arrays are indexed from 1. The columns are
// inserted before LoadSchedule because its rows fill them.
void CDialogSchedule::StartupLoad() {
    m_szDataFolder = m_pTabCtrl ? m_pTabCtrl->GetDataFolder() : "";
    for (int site = 1; site <= kSiteCount; ++site) {
        m_bEnabled[site] = 0;
        m_cStatus[site] = STATUS_NONE;
        m_nRetriesLeft[site] = 0;
    }
    std::string bytes;
    if (ReadFileStart(DataPath("stat.cfg"), &bytes, 64 * 1024))
        ParseStatusConfig(bytes, m_cStatus);
    LoadDumpEvents();

    m_nQueue.Clear();
    m_nCallingSite = 0;
    m_nLastMinute = Clock::LocalNow().minute;
    m_nStartDelay = 0;

    for (int col = 0; col < kColumnCount; ++col)
        m_listSites.InsertColumn(col, kHeadings[col], LVCFMT_LEFT);
    m_listSites.SetExtendedStyle(kListStyle);
    LoadSchedule();
}

void CDialogSchedule::LoadDumpEvents() {
    const std::string path = DataPath(kDumpEventFileName);
    std::string bytes;
    if (!ReadFileStart(path, &bytes, kFileLimit)) {
        for (int site = 1; site <= kSiteCount; ++site)
            SetDumpEvent(site, DumpEventRecord{});
        // Unsynced: defaults lost to a power cut are written again.
        const FileResult made = CreateDefaultFile(path, ScheduleFileKind::DumpEvent, false);
        if (!made.ok())
            WarnWriteFailure(FILE_LAST, made.path, made.error);
        return;
    }
    char line[kLineBufferSize];
    std::size_t pos = 0;
    for (int site = 1; site <= kSiteCount; ++site) {
        // When the file has fewer lines than there are sites, each later site is parsed from an
        // empty line with count 0.
        const std::size_t count = NextLine(bytes, &pos, line, sizeof line);
        SetDumpEvent(site, ParseDumpEventLine(count ? line : "", count));
    }
}

// Clears the rows and starts the sliced load at site 1. m_szSiteBytes and m_nSitePos carry the
// file and the read position from one slice to the next, and m_bSiteFile records whether the file
// was read at all.
void CDialogSchedule::LoadSchedule() {
    m_listSites.DeleteAllItems();
    m_bSiteFile = ReadFileStart(DataPath(kSiteFileName), &m_szSiteBytes, kFileLimit);
    m_nSitePos = 0;
    m_nLoadSite = 1;
    LoadScheduleRows();
}

// Fills rows until the slice ending at m_nSliceEndMs runs out, then arms IDT_SCHEDULE_START and
// returns. m_nLoadSite has already moved past the finished site, so a later call resumes at the
// next one. Only once all kSiteCount rows exist are the enable flags, ticks and widths loaded.
void CDialogSchedule::LoadScheduleRows() {
    while (m_nLoadSite <= kSiteCount) {
        const int site = m_nLoadSite++;
        if (m_bSiteFile) {
            char line[kLineBufferSize];
            // A short file: the sites past its end are default sites.
            if (NextLine(m_szSiteBytes, &m_nSitePos, line, sizeof line) == 0)
                BoundedCopy(line, sizeof line - 1, DefaultSiteLine(site).c_str());
            FillSiteRow(site - 1, site, line, TRUE);
        } else {
            // Without a site file each row gets its number and placeholder cells. cells is indexed
            // from COL_SITE_NAME, so its two dashes fill the third and fourth columns after the
            // number, Start and Interval.
            const int row = m_listSites.InsertItem(site - 1, Format("%d", site).c_str());
            const char* cells[] = {"", "", "-", "-", "", "", ""};
            for (int col = COL_SITE_NAME; col <= COL_STATUS; ++col)
                m_listSites.SetItemText(row, col, cells[col - 1]);
            m_tsInterval[site] = SiteInterval{};
        }
        // After the last row too: what follows gets a slice of its own.
        if (Clock::NowMs() >= m_nSliceEndMs) {
            SetTimer(IDT_SCHEDULE_START, 1);
            return;
        }
    }
    // Frees the site file's bytes once every row is filled.
    std::string().swap(m_szSiteBytes);

    std::string bytes;
    bool disable = false;
    // A missing en.cfg leaves every site disabled and the Disable box clear.
    if (ReadFileStart(DataPath("en.cfg"), &bytes, 64 * 1024))
        ParseEnableConfig(bytes, &disable, m_bEnabled);
    else
        std::memset(m_bEnabled, 0, sizeof m_bEnabled);
    m_btnDisableAutoPoll.SetCheck(disable ? BST_CHECKED : BST_UNCHECKED);
    for (int site = 1; site <= kSiteCount; ++site)
        m_listSites.SetCheck(site - 1, m_bEnabled[site] ? TRUE : FALSE);

    // The fitted widths come first, so when cw.cfg is missing ReadCwConfig records them as the
    // starting proportions.
    SetFittedColumnWidths();
    ReadCwConfig();
    m_bLoaded = true;
    // The recorded widths apply at once, not only at the next resize.
    ApplyColumnWidths();
}

// insert is TRUE during the start-up load and FALSE for a row that already exists, as after the
// Edit Schedule dialog. An inserted row starts unticked, because en.cfg sets the ticks once every
// row exists.
void CDialogSchedule::FillSiteRow(int row, int site, const char* line, BOOL insert) {
    const SiteRecord record = ParseSiteLine(line);
    if (insert) {
        m_listSites.InsertItem(row, Format("%d", site).c_str());
        m_listSites.SetCheck(row, FALSE);
    }
    m_listSites.SetItemText(row, COL_SITE_NAME, record.name.c_str());
    m_listSites.SetItemText(row, COL_PHONE,
                            record.phone[0] == 'D' ? "Direct" : record.phone.c_str());

    std::string start = record.start;
    ParseStartTime(site, start);
    m_listSites.SetItemText(row, COL_START, start.c_str());

    // Only an interval of exactly "0" schedules nothing: the interval is reset and both Start and
    // Interval show -. "00" takes the other branch.
    if (record.interval == "0") {
        m_tsInterval[site] = SiteInterval{};
        m_listSites.SetItemText(row, COL_START, "-");
        m_listSites.SetItemText(row, COL_INTERVAL, "-");
    } else {
        m_tsInterval[site] = ParseInterval(record.interval, record.unit);
        m_listSites.SetItemText(row, COL_INTERVAL,
                                IntervalColumnText(record.interval, record.unit).c_str());
    }
    UpdateNextConnection(site, row);
    m_listSites.SetItemText(row, COL_LAST_EVENT, m_szDumpEvent[site]);
    m_listSites.SetItemText(row, COL_STATUS, StatusText(m_cStatus[site]));
}

// The normalised code is always shown, but stat.cfg is written only when the code differs from the
// stored one, so repeated equal results cause no write.
void CDialogSchedule::SetSiteStatus(int row, int site, char code) {
    code = NormalizeStatus(code);
    m_listSites.SetItemText(row, COL_STATUS, StatusText(code));
    if (code != m_cStatus[site]) {
        m_cStatus[site] = code;
        WriteStatusConfig();
    }
}

void CDialogSchedule::WriteStatusConfig() {
    const std::string path = DataPath("stat.cfg");
    const FileResult result = WriteFileWhole(path, FormatStatusConfig(m_cStatus));
    if (!result.ok())
        WarnWriteFailure(FILE_STAT, path, result.error);
}

void CDialogSchedule::WriteEnableConfig() {
    const std::string path = DataPath("en.cfg");
    const FileResult result =
        WriteFileWhole(path, FormatEnableConfig(IsAutoPollBoxTicked(), m_bEnabled));
    if (!result.ok())
        WarnWriteFailure(FILE_EN, path, result.error);
}

// synced is passed on to WriteFileWhole, and a failed write only warns.
void CDialogSchedule::WriteCwConfig(bool synced) {
    const std::string path = DataPath("cw.cfg");
    const FileResult result = WriteFileWhole(path, FormatColumnWidths(m_nColWidth), synced);
    if (!result.ok())
        WarnWriteFailure(FILE_CW, path, result.error);
}

// A missing or empty cw.cfg takes the widths now on screen as the record and writes them.
void CDialogSchedule::ReadCwConfig() {
    const std::string path = DataPath("cw.cfg");
    std::string bytes;
    if (!ReadFileStart(path, &bytes, 150) || bytes.empty()) {
        RecordColumnWidths();
        // Unsynced: widths lost to a power cut are recorded again.
        WriteCwConfig(false);
        return;
    }
    ParseColumnWidths(bytes, m_nColWidth);
}

// Records every column but the last as shown, the last as whatever the client width leaves, and
// slot kColumnCount as the client width. With a client 800 wide and the other columns summing to
// 650, the last is 150 and the slot holds 800.
void CDialogSchedule::RecordColumnWidths() {
    CRect client;
    m_listSites.GetClientRect(&client);
    int sum = 0;
    for (int col = 0; col < kColumnCount - 1; ++col) {
        m_nColWidth[col] = m_listSites.GetColumnWidth(col);
        sum += m_nColWidth[col];
    }
    m_nColWidth[kColumnCount - 1] = client.Width() - sum;
    m_nColWidth[kColumnCount] = client.Width();
}

// Scales each recorded width by the list's current width over the recorded one, so 100 of 800
// becomes 125 at a width of 1000. Negative widths are clamped to 0, and the last column takes
// whatever remains.
void CDialogSchedule::ApplyColumnWidths() {
    // Nothing is recorded before the load, and a list width of 0 or less
    // (a hand-edited "cw.cfg") gives no proportions.
    if (!m_bLoaded || m_nColWidth[kColumnCount] <= 0)
        return;
    CRect client;
    m_listSites.GetClientRect(&client);
    const long long width = client.Width();
    long long used = 0;
    for (int col = 0; col < kColumnCount - 1; ++col) {
        const long long w = std::max(0, m_nColWidth[col]) * width / m_nColWidth[kColumnCount];
        m_listSites.SetColumnWidth(col, int(std::max(0LL, w)));
        used += std::max(0LL, w);
    }
    m_listSites.SetColumnWidth(kColumnCount - 1, int(std::max(0LL, width - used)));
}

// Sizes each column to the widest text it can show, not to the cells it holds now.
void CDialogSchedule::SetFittedColumnWidths() {
    // The longest text each column shows: its heading or its widest cell.
    std::vector<std::string> longest[kColumnCount];
    longest[COL_ENABLE] = {"300"};
    longest[COL_PHONE] = {"Direct"};
    // The 28th of each month of 2000 at 23:59 is formatted, so the widest month name sets the
    // Start and Next Connection widths.
    for (int month = 1; month <= 12; ++month) {
        const std::string time =
            FormatNextConnection(SiteTimeFromLocal(LocalTime{2000, month, 28, 23, 59, 0}));
        longest[COL_START].push_back(time);
        longest[COL_NEXT_CONNECTION].push_back(time);
    }
    longest[COL_INTERVAL] = {"999 mins", "999 days"};
    longest[COL_LAST_EVENT] = {"00:00:00 00/00/00"};
    longest[COL_STATUS] = {"Call in Progress..."};
    for (char code = '1'; code <= '9'; ++code)
        longest[COL_STATUS].push_back(StatusText(code));

    CRect client;
    m_listSites.GetClientRect(&client);
    int used = 0;
    for (int col = 0; col < kColumnCount; ++col) {
        // The cell's margins, and the check box before the site number.
        const int box = col == COL_ENABLE ? 24 : 0;
        int width = m_listSites.GetStringWidth(kHeadings[col]);
        for (const std::string& text : longest[col])
            width = std::max(width, box + m_listSites.GetStringWidth(text.c_str()));
        width += 10;
        // The last column takes what is left.
        if (col == kColumnCount - 1)
            width = std::max(width, client.Width() - used);
        m_listSites.SetColumnWidth(col, width);
        used += width;
    }
}

// Compares each row's tick with m_bEnabled, and a site that has just been unticked leaves the
// queue. Every unticked row has its status set to none on each pass, and sites past the list's row
// count are skipped. en.cfg is written only when some tick changed.
void CDialogSchedule::CheckListBoxes() {
    bool changed = false;
    for (int site = 1; site <= kSiteCount && site <= m_listSites.GetItemCount(); ++site) {
        const int row = site - 1;
        const BYTE ticked = m_listSites.GetCheck(row) ? 1 : 0;
        if (ticked != m_bEnabled[site]) {
            m_bEnabled[site] = ticked;
            changed = true;
            if (!ticked)
                DropQueuedSite(site);
        }
        if (!ticked)
            SetSiteStatus(row, site, STATUS_NONE);
    }
    if (changed) {
        RedrawAllRows();
        WriteEnableConfig();
    }
}

void CDialogSchedule::RedrawRow(int row) {
    m_listSites.RedrawItems(row, row);
}

void CDialogSchedule::RedrawAllRows() {
    m_listSites.RedrawItems(0, kSiteCount - 1);
}

// Answers 0 at once and leaves reading the ticks to timer IDT_LIST_CLICK, 50 ms later.
void CDialogSchedule::OnClickList(NMHDR* payload) {
    static_cast<NMITEMACTIVATE*>(payload)->result = 0;
    SetTimer(IDT_LIST_CLICK, 50);
}

void CDialogSchedule::OnItemChangedList(NMHDR* payload) {
    // A check box changed by the user, with the mouse or the keyboard.
    if (static_cast<NMLISTVIEW*>(payload)->uChanged & LVIF_STATE)
        SetTimer(IDT_LIST_CLICK, 50);
}

void CDialogSchedule::OnDblClkList(NMHDR* payload) {
    (void)payload;
    const int row = m_listSites.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0)
        return;
    // The site is read back from the number in column 0; text that is not a site from 1 to
    // kSiteCount ends the handler.
    const int site = std::atoi(m_listSites.GetItemText(row, COL_ENABLE).c_str());
    if (site < 1 || site > kSiteCount)
        return;

    CDialogEditSchedule dialog;
    // The dialog gets the data folder with a trailing /.
    dialog.SetDataFolder(m_szDataFolder + "/");
    dialog.SetSite(site);
    // Whatever the dialog's end, a queued call stays queued with its attempts
    // and runs on the line as it now reads.
    dialog.DoModal();

    // Both lines are read again after the dialog closes; a line that cannot be read leaves that
    // part of the row as it was.
    char line[kLineBufferSize];
    if (ReadSiteFileLine(ScheduleFileKind::DumpEvent, site, line, sizeof line))
        SetDumpEvent(site, ParseDumpEventLine(line, std::strlen(line)));
    if (ReadSiteFileLine(ScheduleFileKind::Site, site, line, sizeof line))
        FillSiteRow(row, site, line, FALSE);
}

// The checks run in order. An enabled site is grey while the Disable box is ticked, even when it
// is the one calling; otherwise the calling site is yellow, a success is green, a failure is red,
// and anything else is white.
void CDialogSchedule::RowColors(int site, COLORREF* text, COLORREF* background) const {
    if (IsAutoPollBoxTicked() && m_bEnabled[site]) {
        *text = RGB(90, 90, 90);
        *background = RGB(200, 200, 200);
    } else if (site == m_nCallingSite) {
        *text = RGB(0, 0, 0);
        *background = RGB(255, 255, 0);
    } else if (IsSuccessStatus(m_cStatus[site])) {
        *text = RGB(0, 0, 0);
        *background = RGB(0, 255, 0);
    } else if (IsFailureStatus(m_cStatus[site])) {
        *text = RGB(255, 255, 255);
        *background = RGB(255, 0, 0);
    } else {
        *text = RGB(0, 0, 0);
        *background = RGB(255, 255, 255);
    }
}

void CDialogSchedule::OnCustomDrawList(NMHDR* payload) {
    auto* draw = static_cast<NMLVCUSTOMDRAW*>(payload);
    // Asks for per-item notifications at prepaint, so each row can take its own colours.
    if (draw->dwDrawStage == CDDS_PREPAINT) {
        draw->result = CDRF_NOTIFYITEMDRAW;
    } else if (draw->dwDrawStage == CDDS_ITEMPREPAINT) {
        // Rows map one to one to sites, so row 0 is site 1.
        const int site = draw->dwItemSpec + 1;
        if (site >= 1 && site <= kSiteCount)
            RowColors(site, &draw->clrText, &draw->clrTextBk);
        draw->result = CDRF_DODEFAULT;
    } else {
        draw->result = 0;
    }
}

void CDialogSchedule::OnEndTrackHeader(NMHDR* payload) {
    static_cast<NMHEADER*>(payload)->result = 0;
    // After a header drag, the new widths become the recorded proportions and are written.
    RecordColumnWidths();
    WriteCwConfig();
}

void CDialogSchedule::OnViewLog() {
    const std::string path = DataPath("log.txt");
    CFileReader log;
    // The reader only checks that the log opens; it is closed before the viewer opens the file
    // itself.
    if (!log.Open(path, 0)) {
        MessageBox("Log file does not exist yet!\n\n", "Warning", MB_ICONEXCLAMATION);
        return;
    }
    log.Close();
    const std::string failure = TextViewer::Open(path);
    if (!failure.empty())
        MessageBox(failure.c_str(), "Warning", MB_ICONEXCLAMATION);
}

// Ticking the box clears the queue and tells the tab control that polling is off, and unticking
// turns it back on; a null tab control is skipped. Either way, every row is redrawn for its colour
// and en.cfg is written.
void CDialogSchedule::OnDisableAutoPolling() {
    RedrawAllRows();
    if (IsAutoPollBoxTicked()) {
        ClearQueue();
        if (m_pTabCtrl)
            m_pTabCtrl->SetAutoPollDisabled(1);
    } else if (m_pTabCtrl) {
        m_pTabCtrl->SetAutoPollDisabled(0);
    }
    WriteEnableConfig();
}
