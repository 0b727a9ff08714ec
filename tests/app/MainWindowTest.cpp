/*
 * Checks the main window through a harness and scripted modal answers. The tests cover its layout
 * as the window is resized, the blinking auto-poll warning, how each way of closing waits for the
 * modem, the keys that must not end it, the page the help button follows, its modal boxes, the
 * program's run and end, and the instance lock on the data folder. Virtual time moves only through
 * TestEnv::Advance, so timers fire at exact milliseconds. Each test ends with VerifyDone, which
 * checks that every scripted box or dialog was used.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QTabBar>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/KestruneApp.h"
#include "framework/Clock.h"
#include "framework/InstanceLock.h"
#include "framework/Text.h"
#include "framework/Timers.h"
#include "resources/ResourceShell.h"
#include "tests/support/MainWindowHarness.h"
#include "tests/support/UiDriver.h"

namespace {

// Renders a rectangle as "left,top WxH". A rectangle at 7,7 with size 985x650 reads "7,7 985x650",
// so a failed check prints both layouts in full.
std::string Geometry(const CRect& r) {
    return Format("%d,%d %dx%d", r.left, r.top, r.Width(), r.Height());
}

// A null window yields "missing", so an absent control fails the string comparison instead of
// crashing the test.
std::string Geometry(CWnd* wnd) {
    return wnd ? Geometry(wnd->GetRectInParent()) : "missing";
}

// The tab control keeps each page's window as the item data of its tab, so this returns the page
// shown at tab `index`.
CWnd* Page(CKestruneDlg& main, int index) {
    return main.GetTabCtrl().GetItemData(index);
}

// The layout for a client area of cx x cy. Buttons, static and icon keep
// their template sizes.
void ExpectLayout(CKestruneDlg& main, int cx, int cy) {
    // Each expected position is an offset from the client size. At 1000x700 the tab control is
    // "7,7 985x650", Exit is at 917,666 and every page is "5,28 970x620".
    SCOPED_TRACE(Format("client %dx%d", cx, cy));
    EXPECT_EQ(Geometry(&main.GetTabCtrl()), Format("7,7 %dx%d", cx - 15, cy - 50));
    EXPECT_EQ(Geometry(main.GetDlgItem(ID_HELP)), Format("7,%d 75x22", cy - 34));
    EXPECT_EQ(Geometry(main.GetDlgItem(IDC_AUTOPOLL_DISABLED)), Format("120,%d 130x16", cy - 28));
    EXPECT_EQ(Geometry(main.GetDlgItem(IDC_PROGRAM_ICON)),
              Format("%d,%d 30x32", cx - 317, cy - 37));
    EXPECT_EQ(Geometry(main.GetDlgItem(IDC_WHERES_MY_DATA)),
              Format("%d,%d 93x22", cx - 277, cy - 34));
    EXPECT_EQ(Geometry(main.GetDlgItem(IDC_ABOUT)), Format("%d,%d 75x22", cx - 172, cy - 34));
    EXPECT_EQ(Geometry(main.GetDlgItem(IDOK)), Format("%d,%d 75x22", cx - 83, cy - 34));
    // The four pages share one rectangle inside the tab control, 30 narrower and 80 shorter than
    // the client area.
    for (int page = 0; page < 4; ++page)
        EXPECT_EQ(Geometry(Page(main, page)), Format("5,28 %dx%d", cx - 30, cy - 80))
            << "page " << page;
}

TEST(MainWindowTest, LayoutFollowsTheWindowDownToTheMinimumSize) {
    MainWindowHarness h;
    h.Start();
    QWidget* window = h.Main().GetWidget();
    // The window starts maximized, so the first check runs at whatever size the screen gives it.
    EXPECT_TRUE(window->isMaximized());
    ExpectLayout(h.Main(), window->width(), window->height());

    window->showNormal();
    window->resize(1000, 700);
    ExpectLayout(h.Main(), 1000, 700);
    // A request for 300x200 is held at the minimum of 740x570, and the layout is then checked at
    // that clamped size.
    window->resize(300, 200);
    EXPECT_EQ(window->width(), 740);
    EXPECT_EQ(window->height(), 570);
    ExpectLayout(h.Main(), 740, 570);

    // At the minimum size every control of every page, those a page shows
    // only later among them, lies within the page: none is out of reach.
    for (int index = 0; index < 4; ++index) {
        QWidget* page = Page(h.Main(), index)->GetWidget();
        for (QWidget* control : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            // Controls with no CWnd wrapper get id 0 and are still checked for containment.
            const CWnd* wnd = CWnd::FromWidget(control);
            const int id = wnd ? wnd->GetDlgCtrlID() : 0;
            if ((id == IDOK || id == IDCANCEL) && control->isHidden())
                continue; // the templates' unused OK and Cancel
            EXPECT_TRUE(page->rect().contains(control->geometry()))
                << "page " << index << ", control " << id;
        }
    }
    // All scripted modal answers must have been used, and no unexpected box may have appeared.
    h.modal.VerifyDone();
}

// The main window with its pages not yet created.
class MainWindowWithoutPages : public CKestruneDlg {
public:
    // Calls only the base CDialog initialisation and skips CKestruneDlg's own, so the window
    // exists without its pages.
    BOOL OnInitDialog() override { return CDialog::OnInitDialog(); }
};

// Resizing before the pages exist must leave every control where the dialog template put it, not
// lay it out against the new size.
TEST(MainWindowTest, ResizeBeforeThePagesExistMovesNothing) {
    TestEnv env;
    ScriptedModal modal;
    MainWindowWithoutPages main;
    ASSERT_TRUE(main.Create(IDD_KESTRUNE_DIALOG));
    main.GetWidget()->show();
    main.GetWidget()->resize(900, 700);
    // Still where the template put them.
    EXPECT_EQ(Geometry(&main.GetTabCtrl()), "10,11 732x487");
    EXPECT_EQ(Geometry(main.GetDlgItem(IDOK)), "667,505 75x22");
    EXPECT_EQ(Geometry(main.GetDlgItem(IDC_AUTOPOLL_DISABLED)), "111,510 130x16");
    EXPECT_EQ(Geometry(main.GetDlgItem(IDC_PROGRAM_ICON)), "439,495 30x32");
}

using Changes = std::vector<std::pair<long long, bool>>;

// Steps the clock a millisecond at a time; when `wnd` was shown or hidden.
Changes Watch(CWnd* wnd, long long spanMs) {
    // Records (time, now visible) each time the window's visibility flips. Checking at every 1 ms
    // step pins each change to the exact tick that caused it.
    Changes changes;
    bool visible = wnd->IsWindowVisible();
    for (long long n = 0; n < spanMs; ++n) {
        TestEnv::Advance(1);
        if (wnd->IsWindowVisible() != visible) {
            visible = !visible;
            // The clock is read after the advance, so each entry carries the millisecond at which
            // the change was first seen.
            changes.emplace_back(Clock::NowMs(), visible);
        }
    }
    return changes;
}

TEST(MainWindowTest, WarningBlinksWhileAutoPollingIsDisabled) {
    MainWindowHarness h;
    h.Start(); // the blink timer ticks at 100 ms, then every 500 ms
    CWnd* warning = h.Main().GetDlgItem(IDC_AUTOPOLL_DISABLED);
    ASSERT_NE(warning, nullptr);
    EXPECT_FALSE(warning->IsWindowVisible());
    // Past the Schedule page's first tick (2000 ms), which publishes its box.
    EXPECT_TRUE(Watch(warning, 2150).empty());

    // Ticks fall at 100, 600, … 2100, 2600 ms, so the first tick after 2250 is at 2600. That tick
    // shows the warning, and each later tick toggles it.
    h.Tabs().SetAutoPollDisabled(1); // at 2250
    EXPECT_EQ(Watch(warning, 2400),
              (Changes{{2600, true}, {3100, false}, {3600, true}, {4100, false}, {4600, true}}));
    // Cleared while shown: hidden at the next tick, and for good.
    h.Tabs().SetAutoPollDisabled(0);
    // The watch before this ended at 4650, just after the 4600 show. Clearing the flag hides the
    // warning at the 5100 tick, and it stays hidden through 6650.
    EXPECT_EQ(Watch(warning, 2000), (Changes{{5100, false}}));
    h.Tabs().SetAutoPollDisabled(1); // at 6650
    // Set again at 6650, the warning shows at the next tick, 7100, not at once.
    EXPECT_EQ(Watch(warning, 500), (Changes{{7100, true}}));
    EXPECT_EQ(warning->GetWindowText(), "Autopolling Disabled !");
    // Calls held by the Firmware Upgrade page blink the same way.
    h.Tabs().SetAutoPollDisabled(0);
    // Switching from disabled to held keeps the blink going. The 7600 tick turns off the 7100
    // show, and only the text changes.
    h.Tabs().SetPollingHeld(1);
    EXPECT_EQ(Watch(warning, 500), (Changes{{7600, false}}));
    EXPECT_EQ(warning->GetWindowText(), "Autopolling Held !");
    h.modal.VerifyDone();
}

// The text of the box shown when Exit is tried while the modem is in use.
const char kHangupFirst[] = "Press 'Hangup' on the Communicate Tab and then exit";

// One way of closing the window. `result` is the dialog result that this way must leave once the
// close goes through.
struct CloseWay {
    const char* name;
    std::function<void(CKestruneDlg&)> act;
    int result;
};

// Each way is run on a fresh harness. With the modem in use, the information box must appear and
// the window must stay open. Once the modem is free, the same action ends it with the expected
// result and hides it.
TEST(MainWindowTest, EveryWayOfClosingWaitsForTheModem) {
    const CloseWay ways[] = {
        {"Exit button", [](CKestruneDlg& m) { ui::Click(*m.GetDlgItem(IDOK)); }, IDOK},
        {"Enter on Exit",
         [](CKestruneDlg& m) {
             QWidget* exit = m.GetDlgItem(IDOK)->GetWidget();
             exit->setFocus();
             ui::Key(exit, Qt::Key_Return);
         },
         IDOK},
        {"close box", [](CKestruneDlg& m) { m.GetWidget()->close(); }, IDCANCEL},
    };
    for (const CloseWay& way : ways) {
        SCOPED_TRACE(way.name);
        MainWindowHarness h;
        h.Start();
        h.Tabs().SetModemInUse(1);
        h.modal.ExpectMessage(kHangupFirst, "Information");
        way.act(h.Main());
        h.modal.VerifyDone();
        ASSERT_FALSE(h.modal.History().empty());
        // Only the icon bits of the box type are compared, so other style flags may differ.
        EXPECT_EQ(h.modal.History().back().type & MB_ICONMASK, MB_ICONINFORMATION);
        EXPECT_FALSE(h.Main().IsEnded());
        EXPECT_TRUE(h.Main().GetWidget()->isVisible());

        h.Tabs().SetModemInUse(0);
        way.act(h.Main());
        EXPECT_TRUE(h.Main().IsEnded());
        EXPECT_EQ(h.Main().GetResult(), way.result);
        EXPECT_FALSE(h.Main().GetWidget()->isVisible());
    }
}

// A click on a tab, then Space, Enter or Esc: the program runs on.
TEST(MainWindowTest, NoStrayKeyAfterATabClickEndsTheProgram) {
    MainWindowHarness h;
    h.Start();
    ui::Activate(h.Main());
    // After each tab click, 100 ms pass so that any delayed page work runs before the keys are
    // sent.
    for (int tab : {PAGE_VIEW_PLOT, PAGE_SCHEDULE, PAGE_FIRMWARE_UPGRADE, PAGE_COMMUNICATE}) {
        SCOPED_TRACE(tab);
        ui::ClickTab(h.Tabs(), tab);
        TestEnv::Advance(100);
        for (int key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Escape}) {
            // The keys go to whatever holds focus after the click. The test requires that focus
            // has not fallen on Exit, where Enter or Space would end the program.
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr);
            EXPECT_NE(focus, h.Main().GetDlgItem(IDOK)->GetWidget()) << "focus fell on Exit";
            // Space is sent with the text " " so that a focused button sees a real space key. The
            // other keys carry no text.
            ui::Key(focus, key, key == Qt::Key_Space ? QString(" ") : QString());
            EXPECT_FALSE(h.Main().IsEnded()) << key;
        }
    }
    QWidget* exit = h.Main().GetDlgItem(IDOK)->GetWidget();
    exit->setFocus();
    ui::Key(exit, Qt::Key_Return);
    EXPECT_TRUE(h.Main().IsEnded());
    EXPECT_EQ(h.Main().GetResult(), IDOK);
    h.modal.VerifyDone();
}

TEST(MainWindowTest, EnterAndEscInsideAPageNeverEndTheWindow) {
    MainWindowHarness h;
    h.Start();
    // Enter and Esc are tried both with and without the modem in use, since closing behaves
    // differently in each case.
    for (BYTE modem : {0, 1}) {
        h.Tabs().SetModemInUse(modem);
        const std::pair<int, int> targets[] = {
            {PAGE_COMMUNICATE, IDC_TERMINAL},
            {PAGE_COMMUNICATE, IDC_PHONE_NUMBER},
            {PAGE_VIEW_PLOT, 0},
            {PAGE_SCHEDULE, 0},
        };
        for (auto [page, control] : targets) {
            SCOPED_TRACE(Format("modem %d page %d control %d", modem, page, control));
            h.ChooseTab(page);
            auto* dlg = dynamic_cast<CDialog*>(Page(h.Main(), page));
            ASSERT_NE(dlg, nullptr);
            // A control id of 0 sends the keys to the page dialog itself, not to one of its
            // controls.
            QWidget* target = control ? dlg->GetDlgItem(control)->GetWidget() : dlg->GetWidget();
            target->setFocus();
            ui::Key(target, Qt::Key_Return);
            ui::Key(target, Qt::Key_Escape);
            EXPECT_FALSE(h.Main().IsEnded());
            EXPECT_TRUE(h.Main().GetWidget()->isVisible());
        }
    }
    h.modal.VerifyDone();
}

// Builds a scripted answer. It checks that the dialog is a top-level modal window with the given
// caption, then answers IDOK.
std::function<int(CDialog&)> ExpectModal(const char* caption) {
    return [caption](CDialog& dlg) {
        EXPECT_TRUE(dlg.GetWidget()->isModal());
        EXPECT_FALSE(dlg.IsChildDialog());
        EXPECT_EQ(dlg.GetCaption(), caption);
        return IDOK;
    };
}

// Help must follow the page recorded 50 ms after a tab change. 40 ms after the View Plot click it
// still opens Communicate help, and at 50 ms it opens Plot help.
TEST(MainWindowTest, HelpFollowsThePageRecordedFiftyMillisecondsAfterAChange) {
    MainWindowHarness h;
    h.Start();
    CWnd& help = *h.Main().GetDlgItem(ID_HELP);
    const char* comms = "Help with Communicate Screen";

    h.modal.ExpectDialog(IDD_HELP_COMMS, ExpectModal(comms));
    ui::Click(help);

    ui::ClickTab(h.Tabs(), PAGE_VIEW_PLOT);
    TestEnv::Advance(40);
    h.modal.ExpectDialog(IDD_HELP_COMMS, ExpectModal(comms));
    ui::Click(help);
    // This brings the time to 50 ms after the View Plot click, which is when the new page counts
    // for help.
    TestEnv::Advance(10);
    h.modal.ExpectDialog(IDD_HELP_PLOT, ExpectModal("Help with View Plot Screen"));
    ui::Click(help);

    ui::ClickTab(h.Tabs(), PAGE_SCHEDULE);
    TestEnv::Advance(50);
    h.modal.ExpectDialog(IDD_HELP_SCHEDULE, ExpectModal("Help with Schedule Screen"));
    ui::Click(help);

    ui::ClickTab(h.Tabs(), PAGE_FIRMWARE_UPGRADE);
    TestEnv::Advance(1);
    // Only 1 ms after the Firmware Upgrade click, Schedule help still opens. No check is attached
    // to its content here.
    h.modal.ExpectDialog(IDD_HELP_SCHEDULE);
    ui::Click(help);
    // 1 + 49 = 50 ms after the click, help switches to the upgrade page.
    TestEnv::Advance(49);
    h.modal.ExpectDialog(IDD_HELP_UPGRADE, ExpectModal("Help with Firmware Upgrade Screen"));
    ui::Click(help);
    h.modal.VerifyDone();
}

// The data-folder dialog must show the same folder in each of its three path fields.
TEST(MainWindowTest, AboutAndWhereIsMyDataOpenModally) {
    MainWindowHarness h;
    h.Start();
    h.modal.ExpectDialog(IDD_ABOUTBOX, ExpectModal("About Trelvoran"));
    ui::Click(*h.Main().GetDlgItem(IDC_ABOUT));

    auto showsFolder = [](const std::string& folder) {
        return [folder](CDialog& dlg) {
            ExpectModal("Where's My Data ?")(dlg);
            for (int id : {IDC_PATH_PLOTS, IDC_PATH_SCHEDULE, IDC_PATH_CONFIG}) {
                CWnd* path = dlg.GetDlgItem(id);
                EXPECT_EQ(path ? path->GetWindowText() : "missing", folder) << id;
            }
            return IDOK;
        };
    };
    // The data folder the Communicate page published at start-up.
    h.modal.ExpectDialog(IDD_MYDATA, showsFolder(h.env.DataFolder()));
    ui::Click(*h.Main().GetDlgItem(IDC_WHERES_MY_DATA));

    // Builds a path of at least 450 characters so that the dialog has to show a long folder
    // without cutting it short.
    std::string deep = h.env.AppData();
    while (deep.size() < 450)
        deep += "/a-rather-long-folder-name";
    deep += "/TrelvoranFiles";
    h.Tabs().SetDataFolder(deep.c_str());
    h.modal.ExpectDialog(IDD_MYDATA, showsFolder(deep));
    ui::Click(*h.Main().GetDlgItem(IDC_WHERES_MY_DATA));
    h.modal.VerifyDone();
}

// The script stands in for the modal loop of the main dialog. The window must be modal and
// maximized, with only the Communicate page visible. A click on Exit after 100 ms must end it.
TEST(MainWindowTest, ProgramRunsTheMainWindowModallyAndEndsWithIt) {
    TestEnv env;
    ScriptedModal modal;
    std::vector<QPointer<QWidget>> pages;
    // The pages are held through QPointer, which becomes null once its widget is destroyed. This
    // shows afterwards whether the pages were torn down.
    modal.ExpectDialog(IDD_KESTRUNE_DIALOG, [&](CDialog& dlg) {
        auto& main = dynamic_cast<CKestruneDlg&>(dlg);
        EXPECT_TRUE(dlg.GetWidget()->isModal());
        EXPECT_TRUE(dlg.GetWidget()->isMaximized());
        EXPECT_EQ(dlg.GetCaption(), "Trelvoran Rev 4.06");
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(Page(main, k)->IsWindowVisible(), k == 0) << k;
            pages.emplace_back(Page(main, k)->GetWidget());
        }
        EXPECT_TRUE(main.GetTabCtrl().IsCurrentPage(PAGE_COMMUNICATE));
        TestEnv::Advance(100);
        ui::Click(*dlg.GetDlgItem(IDOK));
        EXPECT_TRUE(dlg.IsEnded());
        // The scripted runner returns IDCANCEL in place of the ended loop, whatever the click set.
        return IDCANCEL;
    });
    CKestruneApp app;
    // InitInstance returns FALSE once the dialog has ended, so the application exits and does not
    // enter a message loop.
    EXPECT_EQ(app.InitInstance(), FALSE);
    modal.VerifyDone();
    ASSERT_EQ(pages.size(), 4u);
    for (const QPointer<QWidget>& page : pages)
        EXPECT_TRUE(page.isNull());
    // Nothing of the window keeps ticking.
    EXPECT_EQ(TimerQueue::Instance().Count(), 0u);
}

// A second copy on a data folder that another copy holds says so, ends with
// a non-zero status and changes nothing.
TEST(MainWindowTest, SecondCopyOnALockedDataFolderChangesNothing) {
    // A first InstanceLock holds the data folder, and a second app started on it must refuse to
    // run.
    TestEnv env;
    ScriptedModal modal;
    std::filesystem::create_directories(env.DataFolder());
    // Writes a known config line, so the test can later prove that the refused copy did not
    // rewrite it.
    std::ofstream(env.DataFolder() + "/comms.cfg") << "002, 5";
    InstanceLock first;
    ASSERT_TRUE(first.Acquire(env.DataFolder()));

    modal.ExpectMessage("Trelvoran is already running with the data folder " + env.DataFolder(),
                        "Trelvoran");
    CKestruneApp second;
    EXPECT_EQ(second.InitInstance(), FALSE);
    // The refused copy must report failure through a non-zero exit code and start no timers.
    EXPECT_NE(second.GetExitCode(), 0);
    modal.VerifyDone();
    std::ifstream in(env.DataFolder() + "/comms.cfg");
    std::string config;
    std::getline(in, config);
    EXPECT_EQ(config, "002, 5");
    EXPECT_EQ(TimerQueue::Instance().Count(), 0u);

    // Once the first copy has ended, the next one runs.
    first.Release();
    // After Release the lock is free, so a third app runs its main dialog, scripted to end at
    // once, and exits with 0.
    modal.ExpectDialog(IDD_KESTRUNE_DIALOG, [](CDialog&) { return IDOK; });
    CKestruneApp third;
    third.InitInstance();
    EXPECT_EQ(third.GetExitCode(), 0);
    modal.VerifyDone();
}

} // namespace
