/*
 * Measures how long the event loop is held in two setups: the program with COM1 open on a silent
 * line, and a bare window used as a control. In both, a 1 ms precise QTimer calls TickGaps, which
 * records how late each tick arrives; the TimedApplication records the deliveries themselves.
 * RunSilent polls every 50 ms until the Select page reports port 1, then starts the ticker,
 * excludes it from the delivery record and starts adding to busyMs. It quits once `seconds` of
 * ticks have passed. RunControl ticks only after the first paint and quits on a fixed single-shot
 * timer.
 */
#include "bench/SilentRun.h"

#include <QApplication>
#include <QTimer>
#include <algorithm>

#include "app/KestruneDlg.h"
#include "communicate/DialogSelect.h"
#include "schedule/DialogSchedule.h"

namespace {

// The gaps between the ticks of a 1 ms timer, less the 1 ms: seen from
// outside, they hold the program's deliveries and, on a busy machine, the
// time the process waited for a processor.
struct TickGaps {
    using Clock = std::chrono::steady_clock;

    // Sets the baseline, so the first gap is measured from this moment.
    void Start() {
        last = Clock::now();
        started = true;
    }
    void Tick() {
        // If Start was never called, as in RunControl, the first tick only sets the baseline, so
        // time before ticking began is not counted as a gap.
        if (!started)
            return Start();
        const Clock::time_point now = Clock::now();
        // Ticks 3.4 ms apart give 2.4, which is added to heldMs; ticks 1.8 ms apart give 0.8,
        // which can only raise longestMs. An early tick gives a negative value, which changes
        // nothing here.
        const double overMs = std::chrono::duration<double, std::milli>(now - last).count() - 1.0;
        last = now;
        ++ticks;
        longestMs = std::max(longestMs, overMs);
        if (overMs > 1.0)
            heldMs += overMs;
    }
    void Print(double totalMs) const {
        std::printf("# gap-longest: ms beyond the tick of a 1 ms timer, seen from outside; on a "
                    "busy machine it also holds the time the process waited for a processor\n");
        std::printf("gap-longest %.2f\n", longestMs);
        std::printf("# gap-share: %% of the time in gaps over 1 ms\n");
        // For example, heldMs of 30 over totalMs of 10000 prints 0.300.
        std::printf("gap-share %.3f\n", totalMs > 0 ? 100.0 * heldMs / totalMs : 0);
        std::printf("ticks %ld\n", ticks);
    }

    bool started = false;
    Clock::time_point last;
    double longestMs = 0;
    double heldMs = 0;
    long ticks = 0;
};

} // namespace

int RunSilent(ProgramApplication& app, CKestruneDlg& main, double seconds) {
    CDialogSelect& page = *main.GetSelectPage();
    using Clock = std::chrono::steady_clock;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    Clock::time_point start;
    TickGaps gaps;
    // `start` is set by the starter before the ticker runs, so the run length counts from the
    // moment COM1 was opened.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        gaps.Tick();
        if (std::chrono::duration<double>(gaps.last - start).count() >= seconds)
            app.quit();
    });
    QTimer starter;
    starter.setObjectName("bench: waits for COM1");
    QObject::connect(&starter, &QTimer::timeout, [&] {
        if (page.GetPortNumber() != 1)
            return;
        starter.stop();
        start = Clock::now();
        gaps.Start();
        // TimedApplication skips deliveries to `ignored`, so the ticker's own timeouts are left
        // out; busyMs only starts growing from here.
        app.ignored = &ticker;
        app.counting = true;
        ticker.start(1);
    });
    starter.start(50);
    app.exec();
    // From here notify passes everything straight through, so the printing and teardown are not
    // timed.
    app.timing = false;
    // Measured up to the last tick, not up to quit.
    const double totalMs = std::chrono::duration<double, std::milli>(gaps.last - start).count();
    std::printf("# program: the main window's start-up, then %.1f s with COM1 open on a silent "
                "line\n",
                totalMs / 1000.0);
    app.PrintDeliveries();
    std::printf("# loop-busy: %% of the time in the program's deliveries while COM1 is open\n");
    std::printf("loop-busy %.3f\n", totalMs > 0 ? 100.0 * app.busyMs / totalMs : 0);
    gaps.Print(totalMs);
    std::printf("bytes-received %lld\n", page.GetTotalReceived());
    std::printf("schedule-rows %d\n", main.GetSchedulePage()->SiteList().GetItemCount());
    return 0;
}

int RunControl(int argc, char** argv, double seconds) {
    TimedApplication<QApplication> app(argc, argv);
    QWidget window;
    window.setWindowTitle("control");
    window.showMaximized();
    // Its deliveries are what is timed; all it does is note the gap.
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    TickGaps gaps;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        // Ticks before the window's first expose are dropped, so gaps start at the first paint.
        if (app.mapped)
            gaps.Tick();
    });
    ticker.start(1);
    // As long as the program's run: its start-up opens COM1 about 150 ms
    // after the window maps.
    QTimer::singleShot(int(seconds * 1000) + 200, &app, &QApplication::quit);
    app.exec();
    app.timing = false;
    std::printf("# control: a bare window with a 1 ms timer that does nothing but note the gap, "
                "%.1f s\n",
                seconds + 0.2);
    app.PrintDeliveries();
    // The share is divided by the whole run, including the time before mapping, although gaps are
    // only counted after it.
    gaps.Print(seconds * 1000 + 200);
    return 0;
}
