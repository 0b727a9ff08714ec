/*
 * Tests the Firmware Upgrade page through UpgradeBench: the device-type boxes and what each one
 * reveals, the More/Hide diagnostics view, the swallowed Enter and Esc keys, file selection and
 * checking, recall of the last file from File.cfg, and Send Reset with and without an open port.
 * Each test builds a fresh bench and drives the page by clicks. A file dialog or message box is
 * queued with ExpectFileDialog or ExpectMessage before the click that raises it, and VerifyDone
 * checks that every queued one was used. TestEnv::Advance moves the clock so the page's timers
 * fire.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "framework/Files.h"
#include "shell/CommPort.h"
#include "tests/upgrade/HexFixtures.h"
#include "tests/upgrade/UpgradeBench.h"

namespace {

// Must match the page's warning word for word, since ExpectMessage compares the text.
const char kNoPort[] =
    "No Comm Port is open.\nSelect a Comm Port on the Communicate tab and try again.";

// One device box and what choosing it must show: the password edit and its label, the note control
// (0 for none), and whether Stop and Send Reset appear in the diagnostics view.
struct BoxRow {
    int id;
    bool password;
    int note;
    bool diagnostics;
};

const BoxRow kBoxes[] = {
    {IDC_DEVICE_QUENTA, true, 0, true},
    {IDC_DEVICE_PX70, true, 0, false},
    {IDC_DEVICE_PX80, true, 0, true},
    {IDC_DEVICE_FERRANT, false, 0, true},
    {IDC_DEVICE_VX5400, false, IDC_NOTE_VX5400, true},
    {IDC_DEVICE_VX6400, false, IDC_NOTE_VX6400, true},
    {IDC_DEVICE_LINDQVAR, false, IDC_NOTE_LINDQVAR, true},
    {IDC_DEVICE_LINDQVAR_PLUS, false, IDC_NOTE_LINDQVAR_PLUS, true},
};

TEST(UpgradePageTest, DeviceTypesNotesPasswordAndDiagnosticsView) {
    UpgradeBench b;
    b.Show();
    // The page starts with Quenta checked, and Start stays disabled until a file has been read.
    EXPECT_EQ(b.Button(IDC_DEVICE_QUENTA).GetCheck(), BST_CHECKED);
    EXPECT_FALSE(b.Enabled(IDC_START_UPGRADE));
    for (int id :
         {IDC_STEP_VERSION, IDC_STEP_PASSWORD, IDC_STEP_ERASE, IDC_STEP_COPY, IDC_STEP_EXECUTE,
          IDC_STEP_PROGRAMMING, IDC_STEP_COMPLETE, IDC_TX_LINE, IDC_STOP_UPGRADE, IDC_SEND_RESET})
        EXPECT_FALSE(b.Visible(id)) << id;

    // The box checks run twice, first with diagnostics hidden and then shown, because Stop and
    // Send Reset are visible only when both the view is open and the row allows it.
    for (bool more : {false, true}) {
        if (more) {
            b.Click(IDC_MORE);
            EXPECT_EQ(b.Text(IDC_MORE), "Hide");
            EXPECT_TRUE(b.Visible(IDC_TX_LINE));
            EXPECT_TRUE(b.Visible(IDC_RESEND_COUNT));
        }
        for (const BoxRow& row : kBoxes) {
            SCOPED_TRACE(row.id);
            b.Click(row.id);
            b.Click(row.id); // the checked box stays checked
            for (const BoxRow& other : kBoxes)
                EXPECT_EQ(b.Button(other.id).GetCheck(), other.id == row.id ? 1 : 0);
            for (int note :
                 {IDC_NOTE_VX5400, IDC_NOTE_VX6400, IDC_NOTE_LINDQVAR, IDC_NOTE_LINDQVAR_PLUS})
                EXPECT_EQ(b.Visible(note), note == row.note);
            EXPECT_EQ(b.Visible(IDC_PASSWORD), row.password);
            EXPECT_EQ(b.Visible(IDC_PASSWORD_LABEL), row.password);
            EXPECT_EQ(b.Visible(IDC_STOP_UPGRADE), more && row.diagnostics);
            EXPECT_EQ(b.Visible(IDC_SEND_RESET), more && row.diagnostics);
            // Choosing a device clears the file line, even when the same type is chosen again.
            EXPECT_EQ(b.Text(IDC_FILE_LINE), "No File Selected");
        }
    }
    // A second More click closes the view, which hides the receive line and Send Reset again.
    b.Click(IDC_MORE);
    EXPECT_EQ(b.Text(IDC_MORE), "More +");
    EXPECT_FALSE(b.Visible(IDC_RX_LINE));
    EXPECT_FALSE(b.Visible(IDC_SEND_RESET));

    // Enter and Esc go nowhere while the page is current.
    MSG key;
    key.message = WM_KEYDOWN;
    for (UINT vk : {VK_RETURN, VK_ESCAPE}) {
        key.wParam = vk;
        // TRUE means the page consumed the key, so the dialog's default Enter and Escape handling
        // never sees it.
        EXPECT_TRUE(b.page->PreTranslateMessage(&key));
    }
}

TEST(UpgradePageTest, SelectFileChecksTheWholeFileBeforeRememberingIt) {
    UpgradeBench b;
    b.Show();
    // The chosen path is remembered in this file, and a refused file must never create it.
    const std::string cfg = b.h.env.DataFolder() + "/File.cfg";

    // Cancelled: the first browse opens in the home folder, with the hex filter and title.
    b.h.modal.ExpectFileDialog("", [&](FileDialogRequest& r) {
        EXPECT_EQ(r.filter, "Files (*.hex)|*.hex|All Files (*.*)|*.*||");
        EXPECT_EQ(r.title, "Select Firmware to be Upgraded");
        EXPECT_EQ(r.initialFolder, b.h.env.Root() + "/home");
        // The callback runs while the dialog is open, so this checks the page's state during the
        // browse.
        EXPECT_FALSE(b.TabsEnabled());
        EXPECT_TRUE(b.h.Tabs().IsUpgradeBusy()); // scheduled calls wait meanwhile
    });
    b.Click(IDC_SELECT_FILE);
    EXPECT_EQ(b.Text(IDC_FILE_LINE), "No File Selected");
    EXPECT_TRUE(b.TabsEnabled());
    EXPECT_FALSE(b.h.Tabs().IsUpgradeBusy());

    std::string badSum = FirmwareFile(3, "\n");
    // Flipping one digit between '0' and '1' keeps the record well formed but breaks its checksum.
    badSum[20] = badSum[20] == '0' ? '1' : '0';
    // Each refused case pairs a path with the file-line text it must produce: a missing file, a
    // directory, an empty file, a line that is not a record, a bad checksum, and no end record.
    const struct {
        std::string path;
        std::string line;
    } refused[] = {
        {b.h.env.Root() + "/missing.hex", "File not Found"},
        {b.h.env.Root(), std::string("File not Found: ") + std::strerror(EISDIR)},
        {b.WriteFile("empty.hex", ""), "File Could not be Opened: the file is empty"},
        {b.WriteFile("text.hex", "hello\r\n"), "File Content Suspect: line 1 is not a record"},
        {b.WriteFile("sum.hex", badSum), "File Content Suspect: bad checksum on line 1"},
        {b.WriteFile("open.hex", HexLine(0, 0, DataBytes(16, 1)) + "\n"),
         "File Content Suspect: no end record"},
    };
    for (const auto& r : refused) {
        b.h.modal.ExpectFileDialog(r.path, [](FileDialogRequest& req) {
            // Only the first browse is given a starting folder.
            EXPECT_TRUE(req.initialFolder.empty()); // later browses set none
        });
        b.Click(IDC_SELECT_FILE);
        EXPECT_EQ(b.Text(IDC_FILE_LINE), r.line) << r.path;
        EXPECT_EQ(b.Text(IDC_UPGRADE_STATUS), "File Refused");
        EXPECT_FALSE(FileExists(cfg));
        EXPECT_TRUE(b.TabsEnabled());
        EXPECT_TRUE(b.Enabled(IDC_SELECT_FILE));
        // After a refusal the page is usable again, but Start stays disabled.
        EXPECT_FALSE(b.Enabled(IDC_START_UPGRADE));
    }

    // An LF-only file loads, counting its frames; the tabs wait for the load.
    const std::string good = b.WriteFile("fw/Good.HEX", FirmwareFile(30, "\n", true));
    b.h.modal.ExpectFileDialog(good);
    b.Click(IDC_SELECT_FILE);
    EXPECT_EQ(b.Text(IDC_FILE_LINE), good);
    // Reading runs on a later timer tick, so the status reads "Reading File...." until the clock
    // advances.
    EXPECT_EQ(b.Text(IDC_UPGRADE_STATUS), "Reading File....");
    EXPECT_FALSE(b.TabsEnabled());
    EXPECT_TRUE(b.h.Tabs().IsUpgradeBusy());
    // The path is saved as soon as it is chosen, before the load finishes.
    EXPECT_EQ(b.h.ReadDataFile("File.cfg"), good);
    TestEnv::Advance(100);
    EXPECT_EQ(b.Text(IDC_UPGRADE_STATUS), "File Read");
    EXPECT_TRUE(b.Enabled(IDC_START_UPGRADE));
    EXPECT_TRUE(b.TabsEnabled());
    EXPECT_FALSE(b.h.Tabs().IsUpgradeBusy());
    // The load yields one frame more than there are data records: 31 here for 30, and 5 for 4 in
    // the recall test.
    EXPECT_EQ(b.page->GetFrameCount(), 31);

    // Another device type wants the file chosen again; Lindqvar has its own filter.
    b.Click(IDC_DEVICE_LINDQVAR);
    // Any device change drops the loaded file and disables Start.
    EXPECT_EQ(b.Text(IDC_FILE_LINE), "No File Selected");
    EXPECT_FALSE(b.Enabled(IDC_START_UPGRADE));
    b.h.modal.ExpectFileDialog("", [](FileDialogRequest& r) {
        EXPECT_EQ(r.filter, "Lindqvar Files (LQ*.hex)|LQ*.hex|All Files (*.*)|*.*||");
    });
    b.Click(IDC_SELECT_FILE);
    // Cancelling the dialog keeps the earlier path and its "File Read" status.
    EXPECT_EQ(b.page->GetFirmwarePath(), good);
    EXPECT_EQ(b.Text(IDC_UPGRADE_STATUS), "File Read");

    // A refused file after a read one: nothing is loaded, and the status says so.
    b.h.modal.ExpectFileDialog(refused[3].path);
    b.Click(IDC_SELECT_FILE);
    EXPECT_EQ(b.Text(IDC_UPGRADE_STATUS), "File Refused");
    EXPECT_FALSE(b.Enabled(IDC_START_UPGRADE));
    b.h.modal.VerifyDone();
}

TEST(UpgradePageTest, LastFileIsRecalledWholeWhenThePageIsFirstShown) {
    // A path well over 255 characters.
    const std::string folder(120, 'd');
    UpgradeBench b;
    // With two 120-character folders the path runs over 255 characters, which shows it is recalled
    // whole.
    const std::string path =
        b.WriteFile(folder + "/" + folder + "/firmware.hex", FirmwareFile(4, "\r"));
    ASSERT_GT(path.size(), 255u);
    b.h.WriteDataFile("File.cfg", path);
    TestEnv::Advance(1000);
    // The recall timer keeps rescheduling itself until the page is current, so nothing loads yet.
    EXPECT_EQ(b.Text(IDC_FILE_LINE), "No File Selected"); // not shown yet

    b.h.ChooseTab(3);
    TestEnv::Advance(100);
    EXPECT_EQ(b.Text(IDC_FILE_LINE), path);
    EXPECT_EQ(b.Text(IDC_UPGRADE_STATUS), "Reading File....");
    // Unlike a browse, the recall load leaves the tabs enabled while the busy flag is still set.
    EXPECT_TRUE(b.TabsEnabled());
    EXPECT_FALSE(b.Enabled(IDC_SELECT_FILE));
    EXPECT_TRUE(b.h.Tabs().IsUpgradeBusy());
    TestEnv::Advance(100);
    EXPECT_EQ(b.Text(IDC_UPGRADE_STATUS), "File Read");
    EXPECT_TRUE(b.Enabled(IDC_START_UPGRADE));
    EXPECT_FALSE(b.h.Tabs().IsUpgradeBusy());
    EXPECT_EQ(b.page->GetFrameCount(), 5);

    // The first browse opens where the recalled file lies.
    b.h.modal.ExpectFileDialog("", [&](FileDialogRequest& r) {
        // The first browse after a recall opens in the recalled file's folder.
        EXPECT_EQ(r.initialFolder, path.substr(0, path.rfind('/')));
    });
    b.Click(IDC_SELECT_FILE);
    b.h.modal.VerifyDone();
}

TEST(UpgradePageTest, SendResetGoesOnTheLineAndNeedsAnOpenPort) {
    UpgradeBench b;
    b.Show();
    b.Click(IDC_MORE);
    b.Click(IDC_SEND_RESET);
    EXPECT_TRUE(b.peer->Expect(std::string(":\x00\x00\x00\x01\xFF", 6)));
    // The transmit line shows each byte sent after the colon, in hex.
    EXPECT_EQ(b.Text(IDC_TX_LINE), ": 0x00 0x00 0x00 0x01 0xFF");

    // An SDI-12 line echoes; the echo is read back and dropped.
    b.Click(IDC_DEVICE_VX5400);
    // The hook runs on each port read and makes the peer send back what it received. It is cleared
    // right after the click so later reads are unaffected.
    CCommPort::SetReadHook([&](unsigned long long) { b.peer->Send(b.peer->ReadAvailable(200)); });
    b.Click(IDC_SEND_RESET);
    CCommPort::SetReadHook(nullptr);
    EXPECT_EQ(b.peer->QueuedForProgram(), 0);
}

TEST(UpgradePageTest, WithoutAnOpenPortNothingIsSent) {
    // The false argument gives a bench whose page has no open port, as the later warnings show.
    UpgradeBench none(false);
    none.Show();
    none.Load(none.WriteFile("fw.hex", FirmwareFile(2)));
    // Start is enabled without a port, because the port is checked only when Start is clicked.
    ASSERT_TRUE(none.Enabled(IDC_START_UPGRADE));
    none.Click(IDC_MORE);
    none.h.modal.ExpectMessage(kNoPort, "Warning");
    none.Click(IDC_SEND_RESET);
    none.h.modal.ExpectMessage(kNoPort, "Warning");
    none.Click(IDC_START_UPGRADE);
    none.h.modal.VerifyDone();
    // After the warning nothing is locked: Start and the tabs stay enabled.
    EXPECT_TRUE(none.Enabled(IDC_START_UPGRADE));
    EXPECT_TRUE(none.TabsEnabled());
}

} // namespace
