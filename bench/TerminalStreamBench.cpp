// Streams a logger dump through a pseudo-terminal into the running
// Communicate page at the pace of a serial line, on the real clock, and
// reports the bytes lost and the page's CPU time per MB.
//
//   terminal_stream_bench [--bytes N] [--baud B]
//   terminal_stream_bench --silent SECONDS [--runs N [--calm MS]]
//   terminal_stream_bench --control SECONDS
//
// --silent times the main window's start-up, then keeps the port open with
// nothing arriving, and reports how long the event loop was held: the first
// paint, every delivery of 1 ms or more of wall or thread CPU time named by
// the program's step (the page, its timer and what it did), the longest,
// the share of the time spent delivering events while the port is open,
// and, from outside, the longest gap between the ticks of a 1 ms timer.
// --control times a bare window with an empty 1 ms timer the same way.
// --runs N runs the two alternately, N times each, every run in a process of
// its own, and tabulates both runs' longest events with the machine's load;
// a run whose control's longest event reaches --calm MS (2 by default)
// counts as disturbed.
//
// The far end writes without ever blocking: bytes the tty cannot take
// because the page fell behind are counted as lost, as a UART would drop
// them.
#include <unistd.h>

#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "app/KestruneDlg.h"
#include "bench/BenchClock.h"
#include "bench/ProgramSteps.h"
#include "bench/SilentRun.h"
#include "communicate/DialogSelect.h"
#include "framework/Application.h"
#include "resources/ProgramResources.h"
#include "resources/ResourceShell.h"
#include "tests/support/PtyPeer.h"

namespace {

std::string MakeDump(std::size_t bytes) {
    std::string dump;
    dump.reserve(bytes + 64);
    int day = 1;
    int second = 0;
    while (dump.size() < bytes) {
        char line[64];
        if (second % 86400 == 0)
            std::snprintf(line, sizeof line, "00:00:00 %02d/03/25\r\n", day++ % 28 + 1);
        else
            std::snprintf(line, sizeof line, "%02d:%02d:%02d %6.3f\r\n", second / 3600 % 24,
                          second / 60 % 60, second % 60, 0.5 + (second % 997) / 1000.0);
        dump += line;
        second += 15;
    }
    dump.resize(bytes);
    return dump;
}

} // namespace

int main(int argc, char** argv) {
    std::size_t total = 2u << 20;
    int baud = 57600;
    double silentSeconds = 0;
    double controlSeconds = 0;
    int runs = 0;
    double calmMs = 2.0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--silent") == 0)
            silentSeconds = std::atof(argv[i + 1]);
        else if (std::strcmp(argv[i], "--control") == 0)
            controlSeconds = std::atof(argv[i + 1]);
        else if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--calm") == 0)
            calmMs = std::atof(argv[i + 1]);
        else if (std::strcmp(argv[i], "--bytes") == 0)
            total = std::size_t(std::atoll(argv[i + 1]));
        else if (std::strcmp(argv[i], "--baud") == 0)
            baud = std::atoi(argv[i + 1]);
    }
    if (silentSeconds > 0 && runs > 0)
        return RunAlternating(silentSeconds, runs, calmMs);
    if (controlSeconds > 0)
        return RunControl(argc, argv, controlSeconds);
    const double bytesPerSecond = baud / 10.0; // start, 8 data bits, stop

    // A private data folder, and a ports folder with COM1 on a pseudo-terminal.
    char root[] = "/tmp/trelvoran-bench-XXXXXX";
    if (!mkdtemp(root))
        return 1;
    setenv("APPDATA", root, 1);
    TempPortsFolder ports;
    PtyPeer peer;
    if (!peer.IsOk() || !peer.LinkAs(ports.Path(), 1))
        return 1;
    const int master = peer.MasterFd();

    if (silentSeconds > 0) {
        ProgramApplication app(argc, argv);
        RegisterProgramResources();
        CKestruneDlg main;
        app.createdAt = ProgramApplication::Clock::now();
        main.Create(IDD_KESTRUNE_DIALOG, nullptr);
        ProgramSteps steps(main);
        app.SetNamer(steps);
        const int status = RunSilent(app, main, silentSeconds);
        std::filesystem::remove_all(root);
        return status;
    }

    FrameworkApplication app(argc, argv);
    RegisterProgramResources();
    CKestruneDlg main;
    main.Create(IDD_KESTRUNE_DIALOG, nullptr);
    CDialogSelect& page = *main.GetSelectPage();

    const std::string dump = MakeDump(total);
    std::atomic<std::size_t> written{0};
    std::atomic<std::size_t> lost{0};
    std::atomic<bool> done{false};
    double cpuStart = 0;
    std::thread feeder;

    // Start streaming once the page has opened COM1.
    QTimer starter;
    QObject::connect(&starter, &QTimer::timeout, [&] {
        if (page.GetPortNumber() != 1 || feeder.joinable())
            return;
        starter.stop();
        cpuStart = ThreadCpuSeconds();
        feeder = std::thread([&] {
            const auto begin = std::chrono::steady_clock::now();
            std::size_t sent = 0;
            while (sent < dump.size()) {
                const double elapsed =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
                const std::size_t due =
                    std::min(dump.size(), std::size_t(elapsed * bytesPerSecond));
                while (sent < due) {
                    const ssize_t n = write(master, dump.data() + sent, due - sent);
                    if (n > 0) {
                        sent += std::size_t(n);
                        written += std::size_t(n);
                    } else {
                        // The tty is full: the page is behind; the byte is gone.
                        ++sent;
                        ++lost;
                    }
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            done = true;
        });
    });
    starter.start(50);

    // Stop when the page has everything the line delivered, or has gone
    // quiet for two seconds after the end.
    long long lastSeen = -1;
    int quietTicks = 0;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (!done)
            return;
        const long long received = page.GetTotalReceived();
        quietTicks = received == lastSeen ? quietTicks + 1 : 0;
        lastSeen = received;
        if (std::size_t(received) >= written || quietTicks >= 20)
            app.quit();
    });
    watcher.start(100);
    app.exec();
    const double cpu = ThreadCpuSeconds() - cpuStart;
    feeder.join();

    const long long received = page.GetTotalReceived();
    const std::size_t lostInPage = written - std::size_t(received);
    const std::string shown = page.Terminal().GetWindowText();
    const bool tailMatches =
        !shown.empty() && dump.compare(dump.size() - shown.size(), shown.size(), shown) == 0;
    const double mb = double(total) / (1024.0 * 1024.0);
    std::printf("streamed:        %zu bytes at %d baud\n", total, baud);
    std::printf("lost at the tty: %zu bytes\n", lost.load());
    std::printf("lost in page:    %zu bytes\n", lostInPage);
    std::printf("terminal tail:   %s (%zu bytes shown)\n", tailMatches ? "matches" : "DIFFERS",
                shown.size());
    std::printf("page CPU:        %.3f s in all, %.3f s per MB\n", cpu, cpu / mb);
    std::filesystem::remove_all(root);
    return (lost == 0 && lostInPage == 0 && tailMatches) ? 0 : 2;
}
