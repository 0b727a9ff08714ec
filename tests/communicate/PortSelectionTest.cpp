/*
 * Exercises the Communicate page's port and baud selection through a main-window harness whose COM
 * ports are pseudo-terminals. It covers the "comms.cfg" text format, the start-up choice of port,
 * re-listing on drop-down, UUCP lock files, wheel handling and files that cannot be written. Each
 * test adds its ports with AddPort before Start, queues every expected warning with
 * modal.ExpectMessage before the action that raises it, and checks with VerifyDone that all of
 * them came. The helpers below read the page's controls by their IDs.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QWheelEvent>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "communicate/CommsConfig.h"
#include "framework/Files.h"
#include "framework/SerialDevice.h"
#include "shell/CommPort.h"
#include "shell/XTabCtrl.h"
#include "tests/support/MainWindowHarness.h"

namespace {

// The %d takes the port number in NotAvailable, and the result must match the page's warning
// character for character.
const char kNotAvailable[] = "COM%d is not available, another application may be using it. Try "
                             "another COM Port !!!";

// The 200-byte buffer holds the text with any int port number, so snprintf never truncates it.
std::string NotAvailable(int n) {
    char text[200];
    std::snprintf(text, sizeof text, kNotAvailable, n);
    return text;
}

// The framing label shows data bits, parity and stop bits: byte size 8 gives "\8\N\1", and 7 with
// even parity gives "\7\E\1".
std::string Framing(CDialogSelect& page) {
    return page.GetDlgItem(IDC_FRAMING)->GetWindowText();
}

CComboBox& PortList(CDialogSelect& page) {
    return *page.Item<CComboBox>(IDC_COMBO_PORT);
}
CComboBox& BaudList(CDialogSelect& page) {
    return *page.Item<CComboBox>(IDC_COMBO_BAUD);
}

// Collects the item texts in list order so a test can compare the whole list at once, including
// the "NoPortsAvail" placeholder.
std::vector<std::string> Entries(CComboBox& combo) {
    std::vector<std::string> out;
    for (int i = 0; i < combo.GetCount(); ++i)
        out.push_back(combo.GetLBText(i));
    return out;
}

// The format is a zero-padded three-digit port, a comma, a space and the baud index. An empty text
// gives port 1 at index 3, which is 9600.
TEST(CommsConfigTest, ReadsPortAndBaudAndGuardsTheIndex) {
    EXPECT_EQ(FormatCommsConfig(3, 3), "003, 3");
    EXPECT_EQ(FormatCommsConfig(12, 7), "012, 7");
    const CommsConfig empty = ParseCommsConfig("");
    EXPECT_EQ(empty.port, 1);
    EXPECT_EQ(empty.baudIndex, 3);
    const CommsConfig sdi = ParseCommsConfig("012, 7");
    EXPECT_EQ(sdi.port, 12);
    EXPECT_EQ(sdi.baudIndex, 7);
    // An index that would fall outside the baud table is taken as 9600.
    EXPECT_EQ(ParseCommsConfig("001, 9").baudIndex, 3);
    // Both 9 and -1 fall back to index 3. Index 7 is the highest value this test accepts.
    EXPECT_EQ(ParseCommsConfig("001, -1").baudIndex, 3);
    // Only the first 8 bytes count.
    EXPECT_EQ(ParseCommsConfig("004, 5xxxxxxxxxxxxxxxxxxxxxxxxxxx").baudIndex, 5);
    // The 8 bytes "004,    " end before the 6, so no digit is found and the index falls back to 3.
    EXPECT_EQ(ParseCommsConfig("004,    6").baudIndex, 3); // the 6 lies past byte 7
    // A garbled baud field never gives another rate than 9600.
    for (const char* garbled : {"003", "003, ", "003, abc", "003, 10", "003, +5", "003,  5"})
        EXPECT_EQ(ParseCommsConfig(garbled).baudIndex, 3) << garbled;
}

// With no "comms.cfg" the remembered port is COM1, which is absent. It is named as gone, and the
// first listed port, COM3, is opened at index 3.
TEST(CommunicateStartTest, FirstRunMakesTheFolderAndOpensTheFirstListedPort) {
    MainWindowHarness h;
    h.AddPort(3);
    h.AddPort(5);
    h.modal.ExpectMessage("The previously used Comm Port is not available.\nCOM1 is gone: no "
                          "such device.\nSelect a new comm Port.",
                          "Warning");
    h.Start();
    h.modal.VerifyDone();

    CDialogSelect& page = h.Select();
    EXPECT_TRUE(IsDirectory(h.env.DataFolder()));
    EXPECT_TRUE(FileExists(h.env.DataFolder() + "/DurnDemo.plt"));
    EXPECT_TRUE(FileExists(h.env.DataFolder() + "/DurvDemo.plt"));
    // The choice made at start-up is written at once, even though the user picked nothing.
    EXPECT_EQ(h.ReadDataFile("comms.cfg"), "003, 3");
    EXPECT_EQ(page.GetPortNumber(), 3);
    EXPECT_EQ(Entries(PortList(page)), (std::vector<std::string>{"COM3", "COM5"}));
    EXPECT_EQ(PortList(page).GetCurSel(), 0);
    EXPECT_EQ(BaudList(page).GetCurSel(), 3);
    EXPECT_EQ(Framing(page), "\\8\\N\\1");
    EXPECT_EQ(page.GetCommPort()->GetBaudRate(), 9600u);
    EXPECT_EQ(page.GetCommPort()->GetByteSize(), 8);
    // The tab control hands out the very port object the page opened, so every page shares one
    // line.
    EXPECT_EQ(h.Tabs().GetCommPort(), page.GetCommPort());
    EXPECT_EQ(std::string(h.Tabs().GetDataFolder()), h.env.DataFolder());
    EXPECT_EQ(h.Tabs().IsModemInUse(), 0);
}

TEST(CommunicateStartTest, ExistingFolderGetsNoDemoFilesAndRemembersSdi12) {
    MainWindowHarness h;
    PtyPeer& com12 = h.AddPort(12);
    h.WriteDataFile("comms.cfg", "012, 7");
    h.Start();
    h.modal.VerifyDone();

    CDialogSelect& page = h.Select();
    EXPECT_FALSE(FileExists(h.env.DataFolder() + "/DurnDemo.plt"));
    EXPECT_EQ(page.GetPortNumber(), 12);
    EXPECT_EQ(BaudList(page).GetCurSel(), 7);
    // Index 7 is the SDI-12 setting: 1200 baud, 7 data bits, even parity.
    EXPECT_EQ(Framing(page), "\\7\\E\\1");
    EXPECT_EQ(page.GetCommPort()->GetBaudRate(), 1200u);
    EXPECT_EQ(page.GetCommPort()->GetByteSize(), 7);
    EXPECT_TRUE(page.GetCommPort()->IsParityEven());
    EXPECT_EQ(h.ReadDataFile("comms.cfg"), "012, 7");

    // A later baud choice goes to the port and the file at once.
    BaudList(page).UserSelect(6);
    // Index 6 is 57600 and switches back to 8N1. Port, label and file change together.
    EXPECT_EQ(page.GetCommPort()->GetBaudRate(), 57600u);
    EXPECT_EQ(page.GetCommPort()->GetByteSize(), 8);
    EXPECT_EQ(Framing(page), "\\8\\N\\1");
    EXPECT_EQ(h.ReadDataFile("comms.cfg"), "012, 6");
    (void)com12;
}

TEST(CommunicateStartTest, NoPortsAtAllThenOnePluggedIn) {
    MainWindowHarness h;
    h.Start();
    CDialogSelect& page = h.Select();
    // With no ports, the list holds only the placeholder, the port number is 0 and the tab control
    // has no port.
    EXPECT_EQ(Entries(PortList(page)), (std::vector<std::string>{"NoPortsAvail"}));
    EXPECT_EQ(page.GetPortNumber(), 0);
    EXPECT_EQ(h.Tabs().GetCommPort(), nullptr);
    // No half texts: no framing, no baud.
    EXPECT_EQ(Framing(page), "");
    EXPECT_EQ(BaudList(page).GetCurSel(), -1);

    h.modal.ExpectMessage("There are no Comm Ports available!\nClose the application using the "
                          "required Comm Port, then try again.",
                          "Warning");
    // Picking the placeholder raises the no-ports warning instead of opening anything.
    PortList(page).UserSelect(0);
    h.modal.VerifyDone();

    // SDI-12 without an open port is only remembered.
    BaudList(page).UserSelect(7);
    // The baud choice is kept for later. Nothing is framed or written until a port opens, as shown
    // at the next selection.
    EXPECT_EQ(Framing(page), "");
    EXPECT_FALSE(FileExists(h.env.DataFolder() + "/comms.cfg"));

    // A port plugged in later shows at the next drop and opens at SDI-12.
    h.AddPort(2);
    // Only a drop-down re-lists the ports, so COM2 appears here and not before.
    PortList(page).UserDropDown();
    EXPECT_EQ(Entries(PortList(page)), (std::vector<std::string>{"COM2"}));
    PortList(page).UserSelect(0);
    EXPECT_EQ(page.GetPortNumber(), 2);
    EXPECT_EQ(Framing(page), "\\7\\E\\1");
    EXPECT_EQ(page.GetCommPort()->GetByteSize(), 7);
    EXPECT_EQ(h.ReadDataFile("comms.cfg"), "002, 7");
    EXPECT_EQ(h.Tabs().GetCommPort(), page.GetCommPort());
}

TEST(CommunicateStartTest, HeldPortFailsToOpenAndLeavesTheList) {
    MainWindowHarness h;
    h.AddPort(1);
    PtyPeer& com4 = h.AddPort(4);
    h.Start();
    CDialogSelect& page = h.Select();
    EXPECT_EQ(page.GetPortNumber(), 1); // no file: COM1, 9600
    EXPECT_EQ(h.ReadDataFile("comms.cfg"), "001, 3");

    PortList(page).UserDropDown();
    ASSERT_EQ(Entries(PortList(page)), (std::vector<std::string>{"COM1", "COM4"}));
    // The port is held between listing and selecting, so opening it fails.
    com4.Hold(); // another program takes it before the user picks it
    h.modal.ExpectMessage(NotAvailable(4), "Warning");
    PortList(page).UserSelect(1);
    h.modal.VerifyDone();
    // The port object stays, but closed, and the page reports port 0.
    EXPECT_EQ(page.GetPortNumber(), 0);
    EXPECT_FALSE(page.GetCommPort()->IsOpen());
    // The file was written before the port was tried.
    EXPECT_EQ(h.ReadDataFile("comms.cfg"), "004, 3");

    // Named once while it is held, again when it is held after being free.
    h.modal.ExpectMessage(InUseText(4, com4, getpid()), "Warning");
    // This drop-down leaves COM4 out of the list and names its holder once. No port is selected
    // because the open failed.
    PortList(page).UserDropDown();
    h.modal.VerifyDone();
    EXPECT_EQ(Entries(PortList(page)), (std::vector<std::string>{"COM1"}));
    EXPECT_EQ(PortList(page).GetCurSel(), -1);
    // No message is expected for this drop while COM4 is still held.
    PortList(page).UserDropDown();
    com4.Release();
    PortList(page).UserDropDown();
    EXPECT_EQ(Entries(PortList(page)), (std::vector<std::string>{"COM1", "COM4"}));
    com4.Hold();
    // After COM4 has been seen free, holding it again makes the next drop name it again.
    h.modal.ExpectMessage(InUseText(4, com4, getpid()), "Warning");
    PortList(page).UserDropDown();
    h.modal.VerifyDone();
}

// At start-up the remembered port is named with why it cannot be opened, then the other
// ports in use; the first free port is opened.
TEST(CommunicateStartTest, StartUpNamesTheHeldPortAndItsHolder) {
    MainWindowHarness h;
    h.AddPort(2);
    PtyPeer& com4 = h.AddPort(4);
    PtyPeer& com6 = h.AddPort(6);
    h.WriteDataFile("comms.cfg", "006, 3");
    com4.Hold();
    com6.Hold();
    // The remembered COM6 comes first with its holder, then the other held port, COM4. The first
    // free port, COM2, is opened.
    h.modal.ExpectMessage("The previously used Comm Port is not available.\n" +
                              InUseText(6, com6, getpid()) + "\n" + InUseText(4, com4, getpid()) +
                              "\nSelect a new comm Port.",
                          "Warning");
    h.Start();
    h.modal.VerifyDone();
    EXPECT_EQ(h.Select().GetPortNumber(), 2);
    // The ports held at start-up were already named, so this drop expects no message.
    PortList(h.Select()).UserDropDown(); // told already
    h.modal.VerifyDone();
}

TEST(CommunicateStartTest, DroppingTheListKeepsTheOpenPortAndItsUnreadBytes) {
    MainWindowHarness h;
    PtyPeer& com7 = h.AddPort(7);
    h.AddPort(9);
    h.WriteDataFile("comms.cfg", "007, 3");
    h.Start();
    CDialogSelect& page = h.Select();
    ASSERT_EQ(page.GetPortNumber(), 7);

    // The text is 23 bytes, counting the CR and LF.
    ASSERT_TRUE(com7.Send("reply before the drop\r\n"));
    PortList(page).UserDropDown();
    EXPECT_EQ(Entries(PortList(page)), (std::vector<std::string>{"COM7", "COM9"}));
    EXPECT_EQ(PortList(page).GetCurSel(), 0);
    EXPECT_EQ(page.GetPortNumber(), 7);
    EXPECT_TRUE(page.GetCommPort()->IsOpen());
    // Re-listing neither read nor flushed the open port: all 23 bytes are still waiting for the
    // program.
    EXPECT_EQ(com7.QueuedForProgram(), 23);

    // Once the virtual clock moves, the page reads the queued bytes into the terminal.
    TestEnv::Advance(100);
    EXPECT_EQ(h.Terminal(), "reply before the drop\r\n");
}

TEST(CommunicateStartTest, ChoosingAnotherPortMovesTheLine) {
    MainWindowHarness h;
    PtyPeer& com1 = h.AddPort(1);
    PtyPeer& com2 = h.AddPort(2);
    h.Start();
    CDialogSelect& page = h.Select();
    PortList(page).UserDropDown();
    PortList(page).UserSelect(1);
    EXPECT_EQ(page.GetPortNumber(), 2);
    EXPECT_EQ(h.ReadDataFile("comms.cfg"), "002, 3");

    // Keys now go to COM2 only.
    QWidget* terminal = page.Terminal().GetWidget();
    // Escape arrives at COM2 as the single byte 0x1b, and COM1 receives nothing.
    MainWindowHarness::Key(terminal, Qt::Key_Escape);
    EXPECT_TRUE(com2.Expect("\x1b"));
    EXPECT_EQ(com1.ReadAvailable(20), "");
}

// A wheel turned over a closed list changes it only while it has the focus.
TEST(CommunicateStartTest, WheelChangesAListOnlyWithTheFocus) {
    MainWindowHarness h;
    h.AddPort(3);
    h.AddPort(5);
    h.WriteDataFile("comms.cfg", "003, 3");
    h.Start();
    CDialogSelect& page = h.Select();
    // Sends one wheel notch downward (angle delta -120) at the centre of the combo. sendEvent
    // delivers it synchronously.
    auto wheel = [](CComboBox& combo) {
        QWidget* w = combo.GetWidget();
        const QPointF at(w->width() / 2.0, w->height() / 2.0);
        QWheelEvent event(at, w->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &event);
    };
    // With the focus on the terminal, wheel turns over either list change nothing and do not take
    // the focus.
    page.Terminal().SetFocus();
    wheel(PortList(page));
    wheel(BaudList(page));
    EXPECT_EQ(page.GetPortNumber(), 3);
    EXPECT_EQ(BaudList(page).GetCurSel(), 3);
    EXPECT_EQ(page.GetCommPort()->GetBaudRate(), 9600u);
    EXPECT_EQ(h.ReadDataFile("comms.cfg"), "003, 3");
    EXPECT_TRUE(page.Terminal().HasFocus()) << "a wheel turn gives no focus";

    // With the focus, one notch moves the baud from index 3 to 4, which is 19200, and the file is
    // rewritten. On the port list, the same notch moves COM3 to COM5.
    BaudList(page).SetFocus();
    wheel(BaudList(page));
    EXPECT_EQ(BaudList(page).GetCurSel(), 4);
    EXPECT_EQ(page.GetCommPort()->GetBaudRate(), 19200u);
    EXPECT_EQ(h.ReadDataFile("comms.cfg"), "003, 4");
    PortList(page).SetFocus();
    wheel(PortList(page));
    EXPECT_EQ(page.GetPortNumber(), 5);
    h.modal.VerifyDone();
}

// Listing ports changes none of them: a terminal that another program holds
// open without locking keeps its settings, and UUCP lock files are honoured.
TEST(CommunicateStartTest, ListingProbesWithoutTouchingAndHonoursLockFiles) {
    MainWindowHarness h;
    h.AddPort(1);
    PtyPeer& other = h.AddPort(2); // open in "another program", not locked
    PtyPeer& locked = h.AddPort(3);
    PtyPeer& stale = h.AddPort(4);
    // The termios of the other program's terminal is saved so the whole structure can be compared
    // after listing.
    other.MakeSlaveCooked();
    termios before{};
    ASSERT_EQ(tcgetattr(other.SlaveFd(), &before), 0);

    // The child exits at once and is reaped, so its pid names an ended process and its lock counts
    // as stale.
    const pid_t dead = fork();
    if (dead == 0)
        _exit(0);
    waitpid(dead, nullptr, 0);
    // Writes the UUCP form of a lock file: the pid right-aligned in ten characters, then a
    // newline.
    auto writeLock = [&](PtyPeer& peer, int pid) {
        std::ofstream(h.env.Locks() + "/" + LockFileName(peer.SlavePath()))
            << std::setw(10) << pid << "\n";
    };
    // The test's parent process is alive, so COM3 counts as held by it.
    writeLock(locked, int(getppid()));
    writeLock(stale, int(dead));

    h.modal.ExpectMessage(InUseText(3, locked, int(getppid())), "Warning");
    h.Start();
    CDialogSelect& page = h.Select();
    PortList(page).UserDropDown();
    // COM3 is left out because of its live lock. COM4 is listed despite its stale lock.
    EXPECT_EQ(Entries(PortList(page)), (std::vector<std::string>{"COM1", "COM2", "COM4"}));
    termios after{};
    ASSERT_EQ(tcgetattr(other.SlaveFd(), &after), 0);
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0) << "the probe changed COM2";

    // Held, our own lock file names us; let go, it is gone.
    ASSERT_EQ(page.GetPortNumber(), 1);
    // COM1 in the ports folder is a symlink to the pty slave. The lock name is taken from the
    // target path.
    const std::string com1Lock =
        h.env.Locks() + "/" + LockFileName(std::filesystem::read_symlink(h.env.Ports() + "/COM1"));
    std::string pid;
    std::ifstream(com1Lock) >> pid;
    EXPECT_EQ(pid, std::to_string(getpid()));
    // Index 2 is COM4 in the list checked above.
    PortList(page).UserSelect(2); // COM4: the dead process's lock is replaced
    EXPECT_EQ(page.GetPortNumber(), 4);
    // Switching ports removes the lock written for the port that was let go.
    EXPECT_FALSE(FileExists(com1Lock));
    std::ifstream(h.env.Locks() + "/" + LockFileName(stale.SlavePath())) >> pid;
    EXPECT_EQ(pid, std::to_string(getpid()));
    h.modal.VerifyDone();
}

// A data folder that cannot be made, or a "comms.cfg" that cannot be
// written: one warning naming the path, the reason and what it means, and
// the page goes on; the settings files that follow from it are not told.
TEST(CommunicateStartTest, FilesThatCannotBeWrittenAreToldOnce) {
    {
        MainWindowHarness h;
        h.AddPort(1);
        const std::string blocker = h.env.Root() + "/plain-file";
        std::ofstream(blocker) << "x";
        // APPDATA now points to a plain file, so the data folder beneath it cannot be made
        // (ENOTDIR).
        setenv("APPDATA", blocker.c_str(), 1);
        h.modal.ExpectMessage("Could not create the data folder " + blocker + "/TrelvoranFiles.\n" +
                                  std::strerror(ENOTDIR) + "\nSettings are not kept this run.",
                              "Warning");
        h.Start();
        TestEnv::Advance(3000); // every page's start-up and the boxes after it
        // These later setting changes expect no further message, so only the one warning is
        // allowed.
        BaudList(h.Select()).UserSelect(4);
        h.Select().Item<CEdit>(IDC_PHONE_NUMBER)->UserType("555");
        h.Select().Item<CComboBox>(IDC_AUTO_HANGUP)->UserSelect(1);
        TestEnv::Advance(1000);
        h.modal.VerifyDone();
        EXPECT_EQ(h.modal.History().front().type & MB_ICONMASK, MB_ICONEXCLAMATION);
        EXPECT_EQ(h.Select().GetPortNumber(), 1);
        // The baud choice still reaches the port even though it cannot be saved.
        EXPECT_EQ(h.Select().GetCommPort()->GetBaudRate(), 19200u);
    }
    {
        MainWindowHarness h;
        h.AddPort(1);
        // A directory in the place of "comms.cfg" makes every write fail with EISDIR.
        std::filesystem::create_directories(h.env.DataFolder() + "/comms.cfg");
        h.modal.ExpectMessage("Could not save the port settings in " + h.env.DataFolder() +
                                  "/comms.cfg.\n" + std::strerror(EISDIR),
                              "Warning");
        h.Start();
        BaudList(h.Select()).UserSelect(5);
        h.modal.VerifyDone();
        EXPECT_EQ(h.Select().GetPortNumber(), 1);
        // The failed save leaves no "*.part" files behind in the data folder.
        EXPECT_TRUE(FindFiles(h.env.DataFolder(), "*.part").empty());
    }
}

} // namespace
