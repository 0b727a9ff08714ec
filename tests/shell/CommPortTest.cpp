/*
 * Tests CCommPort against a pseudo-terminal whose slave side is linked as COMn in a temporary
 * ports folder, so each open goes through the same COM-name lookup the program uses. The fixture's
 * OpenAsCom makes the link and opens it, and the tests then drive the port while the peer end
 * sends, expects or holds bytes. Cases cover failed opens and their messages, exclusive holds and
 * UUCP lock files, the raw line and its restored settings, framing and rate changes that purge
 * input, and measured read and write waits. SetRealWaits is static, shared by every port, so
 * TearDown turns it back on after each test.
 */
#include "shell/CommPort.h"
#include "framework/SerialDevice.h"
#include "framework/TerminationFlag.h"
#include "tests/support/PtyPeer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Counts the entries of /proc/self/fd, which include the directory stream's own descriptor, so a
// count means something only when compared with another taken the same way; without /proc both
// counts are 0 and any comparison passes.
int OpenFdCount() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir) != nullptr)
            ++count;
        closedir(dir);
    }
    return count;
}

// The clock starts when the object is built, and steady_clock keeps a change of wall-clock time
// out of the measured waits.
class Stopwatch {
public:
    long long Ms() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now() - m_start)
            .count();
    }

private:
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

// A busy machine can make any wait longer, so these tests bound waits only from below. Where a
// wait must end early, the total is a minute: a read that waited it out fails the hang bound.
constexpr DWORD kMinute = 60000;
// A third of kMinute, so a read that waited out the one-minute total fails this bound, while slow
// but working waits stay far below it.
constexpr long long kHangMs = 20000;

// Every byte value 0 to 255 once, in order, so the control characters a cooked tty would act on
// (XOFF among them) are all on the line.
std::string AllByteValues() {
    std::string bytes;
    for (int i = 0; i < 256; ++i)
        bytes += char(i);
    return bytes;
}

// TIOCGEXCL reports whether the tty is in exclusive mode; if the ioctl fails, exclusive stays 0
// and the slave reads as not exclusive.
bool SlaveIsExclusive(const PtyPeer& peer) {
    int exclusive = 0;
    ioctl(peer.SlaveFd(), TIOCGEXCL, &exclusive);
    return exclusive != 0;
}

class CommPortTest : public ::testing::Test {
protected:
    // Every test needs a working peer, and a failed ASSERT here keeps the test body from running.
    void SetUp() override { ASSERT_TRUE(peer.IsOk()); }
    // Restores real waits after tests that turned them off, so a later test's timings are not cut
    // short.
    void TearDown() override { CCommPort::SetRealWaits(true); }

    // Opens by the COM name rather than by the slave path, so Open's name resolution is exercised;
    // the link fails, and so the open does, if the peer cannot be linked.
    bool OpenAsCom(CCommPort& p, int n = 3) {
        if (!peer.LinkAs(ports.Path(), n))
            return false;
        return p.Open(ComDevicePath(n).c_str());
    }

    // The buffer is sized to count and then cut to what Read returned, so a read that got nothing
    // gives an empty string.
    std::string ReadString(DWORD count) {
        std::string out(count, '\0');
        const DWORD n = port.Read(reinterpret_cast<BYTE*>(&out[0]), count);
        out.resize(n);
        return out;
    }

    DWORD WriteString(const std::string& s) {
        return port.Write(reinterpret_cast<const BYTE*>(s.data()), DWORD(s.size()));
    }

    TempPortsFolder ports;
    PtyPeer peer;
    CCommPort port;
};

// --- Open and Close -------------------------------------------------------------------------

TEST_F(CommPortTest, HeldPortFailsToOpenAndLeavesNothingOpen) {
    // Hold keeps the device busy, so the open must fail as in use; taking the descriptor count on
    // both sides shows the failed open closed whatever it had opened.
    peer.Hold();
    const int fdsBefore = OpenFdCount();
    EXPECT_FALSE(OpenAsCom(port, 4));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(OpenFdCount(), fdsBefore);
    EXPECT_NE(port.GetOpenError().find("COM4"), std::string::npos) << port.GetOpenError();
    EXPECT_NE(port.GetOpenError().find("in use"), std::string::npos) << port.GetOpenError();
    // A port that never opened reads and writes 0 bytes instead of failing.
    BYTE b[4];
    EXPECT_EQ(port.Read(b, sizeof b), 0u);
    EXPECT_EQ(port.Write(b, sizeof b), 0u);

    // The same object opens once the hold goes, and a good open clears the earlier error text.
    peer.Release();
    EXPECT_TRUE(port.Open(ComDevicePath(4).c_str())) << port.GetOpenError();
    EXPECT_TRUE(port.GetOpenError().empty());
}

// Another process's UUCP lock file keeps the port from us; while we hold a
// port our own lock file names us, and it goes when we let the port go.
TEST_F(CommPortTest, UucpLockFilesAreHonouredAndKept) {
    // The lock file is named from the slave path and lives in the ports folder; its text is the
    // owner's pid right-aligned in ten columns plus a newline, 11 bytes, naming the parent
    // process, which is alive and is not this one.
    ASSERT_TRUE(peer.LinkAs(ports.Path(), 5));
    const std::string lock = ports.Path() + "/" + LockFileName(peer.SlavePath());
    std::FILE* f = std::fopen(lock.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fprintf(f, "%10d\n", int(getppid()));
    std::fclose(f);
    EXPECT_FALSE(port.Open(ComDevicePath(5).c_str()));
    EXPECT_NE(port.GetOpenError().find("in use"), std::string::npos) << port.GetOpenError();
    EXPECT_EQ(ProbePort(ComDevicePath(5).c_str()), PortProbe::InUse);

    ASSERT_EQ(unlink(lock.c_str()), 0);
    EXPECT_EQ(ProbePort(ComDevicePath(5).c_str()), PortProbe::Available);
    ASSERT_TRUE(port.Open(ComDevicePath(5).c_str())) << port.GetOpenError();
    char text[16] = {};
    f = std::fopen(lock.c_str(), "r");
    ASSERT_NE(f, nullptr);
    // Our own lock file must have the same 11-byte layout and name our pid.
    EXPECT_EQ(std::fread(text, 1, sizeof text - 1, f), 11u);
    std::fclose(f);
    EXPECT_EQ(std::atoi(text), int(getpid()));
    EXPECT_EQ(ProbePort(ComDevicePath(5).c_str()), PortProbe::InUse);
    port.Close();
    // Close deletes the lock file; COM99 has no link, so the probe reports Missing.
    EXPECT_NE(access(lock.c_str(), F_OK), 0);
    EXPECT_EQ(ProbePort(ComDevicePath(99).c_str()), PortProbe::Missing);
}

// Both the COM name and the slave path itself must be refused while the first port holds the
// device.
TEST_F(CommPortTest, SecondOpenInSameProcessFailsAndFirstKeepsWorking) {
    ASSERT_TRUE(OpenAsCom(port));
    CCommPort second;
    EXPECT_FALSE(second.Open(ComDevicePath(3).c_str()));
    EXPECT_FALSE(second.Open(peer.SlavePath().c_str()));
    EXPECT_FALSE(second.IsOpen());
    EXPECT_TRUE(SlaveIsExclusive(peer)) << "the failed open released the first one's hold";

    EXPECT_EQ(WriteString("ST\r"), 3u);
    EXPECT_TRUE(peer.Expect("ST\r"));
}

// COM9 has no link, the plain file opens but is no tty, and COM12 is a dangling link; each failure
// gives its own reason, and the descriptor count shows that none of them leaves a descriptor open.
TEST_F(CommPortTest, MissingOrNonTerminalDevicesFailWithoutLeaking) {
    const int fdsBefore = OpenFdCount();

    EXPECT_FALSE(port.Open(ComDevicePath(9).c_str())); // no link, and no table under a folder
    EXPECT_NE(port.GetOpenError().find("COM9"), std::string::npos);

    const std::string file = ports.Path() + "/plain-file";
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_FALSE(port.Open(file.c_str()));
    EXPECT_NE(port.GetOpenError().find("not a serial device"), std::string::npos);

    ASSERT_EQ(symlink("/dev/ttyUSB-gone", (ports.Path() + "/COM12").c_str()), 0);
    EXPECT_FALSE(port.Open(ComDevicePath(12).c_str()));
    EXPECT_NE(port.GetOpenError().find("no such device"), std::string::npos);

    EXPECT_FALSE(port.Open(nullptr));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(OpenFdCount(), fdsBefore);
}

// A second Close does nothing, and a closed port reads and writes 0 bytes and reports a rate of 0.
TEST_F(CommPortTest, ExclusiveWhileOpenAndReleasedOnClose) {
    ASSERT_TRUE(OpenAsCom(port));
    EXPECT_TRUE(SlaveIsExclusive(peer));

    port.Close();
    port.Close();
    EXPECT_FALSE(port.IsOpen());
    // Left exclusive, the tty would refuse the next open of anyone but root.
    EXPECT_FALSE(SlaveIsExclusive(peer));
    BYTE b[100];
    EXPECT_EQ(port.Read(b, sizeof b), 0u);
    EXPECT_EQ(port.Write(b, 1), 0u);
    EXPECT_EQ(port.GetBaudRate(), 0u);

    // A failed reopen closes the port first and frees it too.
    ASSERT_TRUE(port.Open(ComDevicePath(3).c_str())) << port.GetOpenError();
    // Open on an open port closes it first, so when the new open fails nothing is held any more,
    // and another object can take the slave.
    EXPECT_FALSE(port.Open(ComDevicePath(9).c_str()));
    EXPECT_FALSE(port.IsOpen());
    CCommPort other;
    EXPECT_TRUE(other.Open(peer.SlavePath().c_str())) << other.GetOpenError();
}

// Mode 0 denies a non-root user, and the message must point at the dialout group.
TEST_F(CommPortTest, PermissionDeniedNamesTheDialoutGroup) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root opens the device whatever its mode";
    ASSERT_EQ(chmod(peer.SlavePath().c_str(), 0), 0);
    EXPECT_FALSE(port.Open(peer.SlavePath().c_str()));
    EXPECT_NE(port.GetOpenError().find("dialout"), std::string::npos) << port.GetOpenError();
}

// --- Raw line -------------------------------------------------------------------------------

// Let go, the port gets back the settings it had when opened (another port chosen, Exit, a
// signal); while open it has HUPCL, so a close or a kill drops DTR.
TEST_F(CommPortTest, SettingsComeBackWhenThePortIsLetGo) {
    // A cooked slave makes any setting the port leaves behind show up. The second round reopens
    // the same link and checks that one restore does not spoil the next open and restore.
    peer.MakeSlaveCooked();
    termios before{};
    ASSERT_EQ(tcgetattr(peer.SlaveFd(), &before), 0);
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(round == 0 ? OpenAsCom(port) : port.Open(ComDevicePath(3).c_str()));
        port.SetBaudRate(1200);
        termios open{};
        ASSERT_EQ(tcgetattr(peer.SlaveFd(), &open), 0);
        EXPECT_TRUE(open.c_cflag & HUPCL);
        EXPECT_FALSE(open.c_lflag & ICANON);
        port.Close();
        termios after{};
        ASSERT_EQ(tcgetattr(peer.SlaveFd(), &after), 0);
        EXPECT_EQ(after.c_iflag, before.c_iflag);
        EXPECT_EQ(after.c_oflag, before.c_oflag);
        EXPECT_EQ(after.c_lflag, before.c_lflag);
        EXPECT_EQ(after.c_cflag, before.c_cflag);
        EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
        EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);
    }
}

// A 500 ms total lets the 256 bytes arrive. The read loop allows up to 10 partial reads, because a
// read may return after a gap before all the bytes have come.
TEST_F(CommPortTest, LineIsRawBothWaysFromOpen) {
    peer.MakeSlaveCooked();
    ASSERT_TRUE(OpenAsCom(port));
    port.SetTimeouts(500);
    const std::string all = AllByteValues();

    ASSERT_EQ(WriteString(all), 256u);
    EXPECT_TRUE(peer.Expect(all));

    ASSERT_TRUE(peer.Send(all));
    std::string got;
    for (int i = 0; i < 10 && got.size() < all.size(); ++i) {
        const std::string part = ReadString(DWORD(all.size() - got.size()));
        if (part.empty())
            break;
        got += part;
    }
    // Printable makes a mismatch readable in the failure output, and a silent ReadAvailable of 50
    // ms shows that nothing was echoed back to the peer.
    EXPECT_EQ(PtyPeer::Printable(got), PtyPeer::Printable(all));
    EXPECT_EQ(PtyPeer::Printable(peer.ReadAvailable(50)), "") << "echoed to the logger";

    // The XOFF among those bytes must not have stopped our output.
    EXPECT_EQ(WriteString("\x13\x11\r\n"), 4u);
    EXPECT_TRUE(peer.Expect("\x13\x11\r\n"));
}

// --- Settings -------------------------------------------------------------------------------

TEST_F(CommPortTest, Sdi12FramingBackTo8N1AndUnknownRates) {
    // The slave is set to 4800 before the open, so the open must report 4800 rather than a
    // default.
    termios t;
    ASSERT_EQ(tcgetattr(peer.SlaveFd(), &t), 0);
    cfsetispeed(&t, B4800);
    cfsetospeed(&t, B4800);
    ASSERT_EQ(tcsetattr(peer.SlaveFd(), TCSANOW, &t), 0);
    ASSERT_TRUE(OpenAsCom(port));
    EXPECT_EQ(port.GetBaudRate(), 4800u); // Open keeps the driver's settings

    // Even parity with seven bits; the ECHO check shows that changing framing does not bring
    // cooked settings back.
    port.SetBaudRate(1200);
    port.SetEvenParity();
    port.SetSevenBits();
    EXPECT_EQ(port.GetBaudRate(), 1200u);
    EXPECT_EQ(port.GetByteSize(), 7);
    EXPECT_TRUE(port.IsParityEven());
    ASSERT_EQ(tcgetattr(peer.SlaveFd(), &t), 0);
    EXPECT_EQ(cfgetospeed(&t), speed_t(B1200));
    EXPECT_EQ(t.c_lflag & ECHO, 0u) << "settings undid the raw line";

    // A rate change returns the framing to 8 bits with no parity.
    port.SetBaudRate(9600);
    EXPECT_EQ(port.GetBaudRate(), 9600u);
    EXPECT_EQ(port.GetByteSize(), 8);
    EXPECT_FALSE(port.IsParityEven());
    ASSERT_EQ(tcgetattr(peer.SlaveFd(), &t), 0);
    EXPECT_EQ(cfgetospeed(&t), speed_t(B9600));

    // Rates 0 and 12345 are ignored outright: the rate stays 9600, and the seven bits set just
    // before survive, so an ignored rate does not reset the framing either.
    port.SetSevenBits();
    port.SetBaudRate(0); // B0 would drop DTR and hang up a modem
    port.SetBaudRate(12345);
    EXPECT_EQ(port.GetBaudRate(), 9600u);
    EXPECT_EQ(port.GetByteSize(), 7);
    ASSERT_EQ(tcgetattr(peer.SlaveFd(), &t), 0);
    EXPECT_EQ(cfgetospeed(&t), speed_t(B9600));
}

// Before each step the peer queues a stale line, and a 20 ms read must find it gone, the getters
// included; the final fresh read shows the port still reads after all the purges.
TEST_F(CommPortTest, EverySettingsStepDiscardsUnreadInput) {
    ASSERT_TRUE(OpenAsCom(port));
    port.SetTimeouts(20);
    const std::pair<const char*, void (*)(CCommPort&)> steps[] = {
        {"GetBaudRate", [](CCommPort& p) { p.GetBaudRate(); }},
        {"GetByteSize", [](CCommPort& p) { p.GetByteSize(); }},
        {"SetBaudRate", [](CCommPort& p) { p.SetBaudRate(9600); }},
        {"SetEvenParity", [](CCommPort& p) { p.SetEvenParity(); }},
        {"SetSevenBits", [](CCommPort& p) { p.SetSevenBits(); }},
        {"Purge", [](CCommPort& p) { p.Purge(); }},
    };
    for (const auto& step : steps) {
        ASSERT_TRUE(peer.Send("stale\r\n"));
        step.second(port);
        EXPECT_EQ(ReadString(100), "") << step.first;
    }
    ASSERT_TRUE(peer.Send("fresh"));
    EXPECT_EQ(ReadString(100), "fresh");
}

// --- Time-outs, measured ----------------------------------------------------------------

TEST_F(CommPortTest, SilentLineReadReturnsAfterTotalTimeout) {
    // Before SetTimeouts a read returns at once with whatever is queued, here nothing. After
    // SetTimeouts(100) the read waits about 100 ms; the bound of 90 leaves room for clock
    // granularity.
    ASSERT_TRUE(OpenAsCom(port));
    BYTE buf[100];
    EXPECT_EQ(port.Read(buf, sizeof buf), 0u) << "a read before SetTimeouts takes what is queued";

    port.SetTimeouts(100);
    Stopwatch sw;
    EXPECT_EQ(port.Read(buf, sizeof buf), 0u);
    EXPECT_GE(sw.Ms(), 90);
}

// With a one-minute total, ten queued bytes come back after about a 50 ms gap following the last
// byte, checked as at least 40 ms.
TEST_F(CommPortTest, BurstReturns50msAfterItsLastByteOrAtFullCount) {
    ASSERT_TRUE(OpenAsCom(port));
    port.SetTimeouts(kMinute);
    ASSERT_TRUE(peer.Send("0123456789"));
    Stopwatch sw;
    EXPECT_EQ(ReadString(100), "0123456789");
    EXPECT_GE(sw.Ms(), 40) << "the gap after the last byte is waited for";

    // A full count returns without waiting for the total.
    ASSERT_TRUE(peer.Send("0123456789"));
    // A read of exactly 4 bytes, then one of the remaining 6, each returns on reaching its count;
    // staying under kHangMs shows that neither waited for the total.
    EXPECT_EQ(ReadString(4), "0123");
    EXPECT_EQ(ReadString(6), "456789");
    EXPECT_LT(sw.Ms(), kHangMs);
}

// A termination signal in a reply wait (from a timer here, its handler setting the flag as the
// program's does) ends the wait; after it a read takes what is queued, without waiting.
TEST_F(CommPortTest, TerminationSignalEndsTheReplyWait) {
    // The handler only sets the termination flag. SA_RESTART makes the interrupted call resume, so
    // only the flag can end the wait. The timer fires once after 100 ms, since it_interval is
    // zero.
    ASSERT_TRUE(OpenAsCom(port));
    port.SetTimeouts(kMinute);
    struct sigaction action {};
    struct sigaction previous {};
    action.sa_handler = [](int) { SetTerminationSignalled(true); };
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ASSERT_EQ(sigaction(SIGALRM, &action, &previous), 0);
    itimerval in100ms{};
    in100ms.it_value.tv_usec = 100000;
    setitimer(ITIMER_REAL, &in100ms, nullptr);
    Stopwatch sw;
    EXPECT_EQ(ReadString(100), "");
    EXPECT_LT(sw.Ms(), kHangMs);
    // With the flag set a read does not wait: it returns the queued byte, and the next read
    // returns empty at once.
    ASSERT_TRUE(peer.Send("\x06"));
    EXPECT_EQ(ReadString(100), "\x06");
    EXPECT_EQ(ReadString(100), "");
    EXPECT_LT(sw.Ms(), kHangMs);
    // Disarms the timer, restores the old handler and clears the flag, so later tests wait
    // normally.
    const itimerval off{};
    setitimer(ITIMER_REAL, &off, nullptr);
    sigaction(SIGALRM, &previous, nullptr);
    SetTerminationSignalled(false);
}

// 20 ms of silence must not count as a hang-up; only then is the long total set.
TEST_F(CommPortTest, HungUpLineReadsAsSilenceAtOnce) {
    ASSERT_TRUE(OpenAsCom(port));
    port.SetTimeouts(20);
    EXPECT_EQ(ReadString(1), "");
    EXPECT_FALSE(port.IsHungUp()) << "silence is not a hang-up";
    port.SetTimeouts(kMinute);
    // After the hang-up, three rounds of reads and writes all return at once with 0 bytes, and
    // Close clears the hung-up state.
    peer.HangUp();
    Stopwatch sw;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ReadString(100), "");
        EXPECT_EQ(WriteString("ST\r"), 0u);
    }
    EXPECT_LT(sw.Ms(), kHangMs);
    EXPECT_TRUE(port.IsHungUp());
    port.Close();
    EXPECT_FALSE(port.IsHungUp());
}

TEST_F(CommPortTest, StuckWriteGivesUpAfter100msPerByte) {
    ASSERT_TRUE(OpenAsCom(port));
    // Fill the line until the driver takes no more.
    CCommPort::SetRealWaits(false);
    const std::string block(4096, 'x');
    int blocks = 0;
    while (WriteString(block) == block.size() && blocks < 1000)
        ++blocks;
    ASSERT_LT(blocks, 1000) << "the line never filled up";
    // The kernel may still be moving bytes on to the peer; top up until a byte waits in vain.
    CCommPort::SetRealWaits(true);
    // A one-byte write that succeeds with real waits on means the kernel has moved bytes on, so
    // the loop refills and tries again, up to 100 times.
    int topUps = 0;
    while (WriteString(block.substr(0, 1)) == 1 && topUps < 100) {
        CCommPort::SetRealWaits(false);
        while (WriteString(block) == block.size() && blocks < 1000)
            ++blocks;
        CCommPort::SetRealWaits(true);
        ++topUps;
    }
    ASSERT_LT(topUps, 100) << "the line never filled up";

    // Two bytes at 100 ms each: the write gives up with 0 bytes after at least 180 ms, which
    // leaves margin under 200.
    Stopwatch sw;
    EXPECT_EQ(WriteString("AB"), 0u);
    EXPECT_GE(sw.Ms(), 180);

    peer.Drain();
    EXPECT_EQ(WriteString("ok"), 2u);
    EXPECT_TRUE(peer.Expect("ok"));
    EXPECT_FALSE(port.IsHungUp()) << "a full line is not a lost one";
}

// --- Without real waits -------------------------------------------------------------------

TEST_F(CommPortTest, WithoutRealWaitsReadTakesOnlyWhatIsQueued) {
    // With real waits off, even a one-minute total does not make a read wait: the first read gets
    // nothing, then 4 of the 10 bytes, then the other 6.
    ASSERT_TRUE(OpenAsCom(port));
    port.SetTimeouts(kMinute);
    CCommPort::SetRealWaits(false);
    Stopwatch sw;
    EXPECT_EQ(ReadString(100), "");
    ASSERT_TRUE(peer.Send("0123456789"));
    EXPECT_EQ(ReadString(4), "0123");
    EXPECT_EQ(ReadString(100), "456789");
    EXPECT_EQ(WriteString("DUR\r"), 4u);
    EXPECT_LT(sw.Ms(), kHangMs);
    EXPECT_TRUE(peer.Expect("DUR\r"));
}

} // namespace
