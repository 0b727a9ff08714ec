/*
 * Names event deliveries by the program's own steps: the constructor records each page window
 * under its label, Before takes a snapshot of the timer queue's fire count, the Schedule's row
 * count and the Communicate port, and Name compares them after the delivery to tell which timer
 * ran and what it loaded or opened. WidgetName maps a painted widget to its page and control id.
 * Name reads the snapshot, so Before must run first for each delivery.
 */
#include "bench/ProgramSteps.h"

#include <QWidget>

#include "app/KestruneDlg.h"
#include "communicate/DialogSelect.h"
#include "framework/Timers.h"
#include "plot/DialogPlot.h"
#include "schedule/DialogSchedule.h"
#include "upgrade/DialogUpgrade.h"

namespace {

struct TimerStepName {
    const char* page;
    UINT id;
    const char* name;
    const char* does;
};

// Matched on both page label and id; a pair not listed is named only "page timer id".
const TimerStepName kTimers[] = {
    {"Main window", IDT_BLINK, "IDT_BLINK", "auto-polling warning"},
    {"Tab control", IDT_TAB_HOVER, "IDT_TAB_HOVER", "hover"},
    {"Tab control", IDT_TAB_SELECT, "IDT_TAB_SELECT", "page index"},
    {"Communicate", IDT_STARTUP, "IDT_STARTUP", "start-up: buttons, port, dialler settings"},
    {"Communicate", IDT_POLL, "IDT_POLL", "serial poll"},
    {"Communicate", IDT_SECOND, "IDT_SECOND", "one-second tick"},
    {"View Plot", IDT_PLOT_STARTUP, "IDT_PLOT_STARTUP", "start-up: units.cfg, dump file list"},
    {"View Plot", IDT_PLOT_WATCH, "IDT_PLOT_WATCH", "watch for the page"},
    {"Schedule", IDT_SCHEDULE_TICK, "IDT_SCHEDULE_TICK", "tick"},
    {"Schedule", IDT_LIST_CLICK, "IDT_LIST_CLICK", "list click"},
    {"Schedule", IDT_SCHEDULE_START, "IDT_SCHEDULE_START", "start-up load"},
    {"Firmware Upgrade", IDT_UPGRADE_STARTUP, "IDT_UPGRADE_STARTUP", "start-up: data folder, port"},
    {"Firmware Upgrade", IDT_UPGRADE_RECALL, "IDT_UPGRADE_RECALL", "watch for the page"},
};

} // namespace

ProgramSteps::ProgramSteps(CKestruneDlg& main) : m_main(main) {
    m_pages[&main] = "Main window";
    m_pages[&main.GetTabCtrl()] = "Tab control";
    m_pages[main.GetSelectPage()] = "Communicate";
    m_pages[main.GetPlotPage()] = "View Plot";
    m_pages[main.GetSchedulePage()] = "Schedule";
    m_pages[main.GetUpgradePage()] = "Firmware Upgrade";
}

void ProgramSteps::Before(QObject* receiver, int type) {
    DeliveryNamer::Before(receiver, type);
    m_fired = TimerQueue::Instance().LastFired().count;
    m_rows = m_main.GetSchedulePage()->SiteList().GetItemCount();
    m_port = m_main.GetSelectPage()->GetPortNumber();
}

std::string ProgramSteps::Name(const char* className, int type) {
    const TimerQueue::Fired& fired = TimerQueue::Instance().LastFired();
    // An unchanged count means no window timer fired in this delivery, so the default naming
    // applies; a rise of 3 names the last timer, adding "(the last of 3 timers it fired)".
    if (fired.count == m_fired)
        return DeliveryNamer::Name(className, type);
    std::string name = TimerStep(fired.wnd, fired.id);
    if (fired.count > m_fired + 1)
        name += " (the last of " + std::to_string(fired.count - m_fired) + " timers it fired)";
    return name;
}

std::string ProgramSteps::TimerStep(const CWnd* wnd, UINT id) const {
    const std::string page = PageOf(wnd);
    std::string name = page + " timer " + std::to_string(id);
    for (const TimerStepName& t : kTimers) {
        if (page == t.page && id == t.id) {
            name = page + " " + t.name + " " + std::to_string(id) + ": " + t.does;
            break;
        }
    }
    const int rows = m_main.GetSchedulePage()->SiteList().GetItemCount();
    if (wnd == m_main.GetSchedulePage() && id == IDT_SCHEDULE_START) {
        // Rows counted before and after the slice: from 0 to 40 gives ", files and columns, rows
        // 1-40".
        if (m_rows == 0)
            name += ", files and columns";
        if (rows > m_rows)
            name += ", rows " + std::to_string(m_rows + 1) + "-" + std::to_string(rows);
        // The load's last slice arms no further one.
        if (!TimerQueue::Instance().IsSet(wnd, IDT_SCHEDULE_START))
            name += ", finishing: en.cfg, check boxes, column widths";
    }
    const int port = m_main.GetSelectPage()->GetPortNumber();
    // A changed port number means this Communicate step opened a port.
    if (wnd == m_main.GetSelectPage() && port != m_port)
        name += ", COM" + std::to_string(port) + " opened";
    return name;
}

std::string ProgramSteps::PageOf(const CWnd* wnd) const {
    // Walks up the parents so a control resolves to the nearest registered window, its page; a
    // window with none gets "window".
    for (; wnd; wnd = wnd->GetParent()) {
        const auto page = m_pages.find(wnd);
        if (page != m_pages.end())
            return page->second;
    }
    return "window";
}

std::string ProgramSteps::WidgetName(QWidget* widget) {
    const CWnd* wnd = CWnd::FromWidgetOrAncestor(widget);
    if (!wnd)
        return DeliveryNamer::WidgetName(widget);
    std::string name = PageOf(wnd);
    // Only a control, not a registered page itself, gets its dialog control id added.
    if (m_pages.count(wnd) == 0)
        name += " control " + std::to_string(wnd->GetDlgCtrlID());
    return name + " (" + widget->metaObject()->className() + ")";
}
