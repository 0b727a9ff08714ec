// Runs the control and the program alternately, each in a process of its
// own started from this executable, and tabulates both runs' longest events
// with the machine's load, so that a long event of the program can be told
// from the machine lending its processors away.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchClock.h"
#include "bench/SilentRun.h"

namespace {

// One event line of a child run: its wall and CPU time in ms, the count of times it was preempted,
// and the step text that ends the line.
struct Event {
    double wallMs = 0;
    double cpuMs = 0;
    long preempted = 0;
    std::string step;
};

// What one child run reported: ok stays false when this executable cannot be found, the pipe
// cannot open or the child exits non-zero, and any summary line the child never printed leaves its
// event at zero.
struct ChildRun {
    bool ok = false;
    Event longest;
    Event mostCpu;
    Event firstPaint;
    double gapMs = 0;
};

// "KIND AFTER WALL CPU SYS FAULTS PREEMPTED WAITED STEP" as
// TimedApplication prints it.
Event ParseEvent(const char* rest) {
    Event e;
    double afterMs = 0;
    double sysMs = 0;
    long faults = 0;
    long waited = 0;
    int used = 0;
    // %n stores how many characters the seven numbers and the whitespace after them took, so the
    // rest of the line, spaces included, becomes the step; if the scan stops early, used stays 0
    // and the whole rest is taken as the step.
    std::sscanf(rest, "%lf %lf %lf %lf %ld %ld %ld %n", &afterMs, &e.wallMs, &e.cpuMs, &sysMs,
                &faults, &e.preempted, &waited, &used);
    e.step = rest + used;
    if (!e.step.empty() && e.step.back() == '\n')
        e.step.pop_back();
    return e;
}

// Runs this executable with `mode`, passing its slow lines on under `label`.
ChildRun RunChild(const char* mode, const char* label, double seconds, int run) {
    char self[4096] = {};
    // The child is this same executable, found through /proc/self/exe; one byte is held back
    // because readlink does not end the path with a zero byte.
    if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0)
        return {};
    // The quotes keep a path with spaces whole, and the child's stderr is dropped so only its
    // report is read; seconds 2.5 with --control gives "'/path/exe' --control 2.500000".
    const std::string command =
        std::string("'") + self + "' " + mode + " " + std::to_string(seconds) + " 2>/dev/null";
    FILE* out = popen(command.c_str(), "r");
    if (!out)
        return {};
    ChildRun result;
    char line[4096];
    while (std::fgets(line, sizeof line, out)) {
        // Slow lines are echoed as they come, tagged with the label and run, so "slow 12.0 ..."
        // from run 3 of the program prints as "program-slow 3 12.0 ..."; the summary lines are
        // parsed for the table.
        if (std::strncmp(line, "slow ", 5) == 0)
            std::printf("%s-slow %d %s", label, run, line + 5);
        else if (std::strncmp(line, "longest ", 8) == 0)
            result.longest = ParseEvent(line + 8);
        else if (std::strncmp(line, "most-cpu ", 9) == 0)
            result.mostCpu = ParseEvent(line + 9);
        else if (std::strncmp(line, "first-paint ", 12) == 0)
            result.firstPaint = ParseEvent(line + 12);
        else if (std::strncmp(line, "gap-longest ", 12) == 0)
            result.gapMs = std::atof(line + 12);
    }
    // pclose gives the child's termination status, so a crash or a non-zero exit marks the run as
    // failed.
    result.ok = pclose(out) == 0;
    return result;
}

// The machine's jiffies, all processors: busy, in interrupts (which the
// kernel here charges to the thread they interrupt), taken by the
// hypervisor (steal), and in all.
struct CpuTimes {
    unsigned long long busy = 0;
    unsigned long long irq = 0;
    unsigned long long steal = 0;
    unsigned long long total = 0;
};

CpuTimes ReadCpuTimes() {
    CpuTimes t;
    FILE* f = std::fopen("/proc/stat", "r");
    if (!f)
        return t;
    unsigned long long v[8] = {};
    // The first line of /proc/stat sums all processors as user, nice, system, idle, iowait, irq,
    // softirq and steal, in that order; later columns are not read, and total is the sum of these
    // eight.
    if (std::fscanf(f, "cpu %llu %llu %llu %llu %llu %llu %llu %llu", &v[0], &v[1], &v[2], &v[3],
                    &v[4], &v[5], &v[6], &v[7]) == 8) {
        for (unsigned long long x : v)
            t.total += x;
        t.busy = t.total - v[3] - v[4]; // less idle and I/O wait
        // Hard and soft interrupts together.
        t.irq = v[5] + v[6];
        t.steal = v[7];
    }
    std::fclose(f);
    return t;
}

// The one-minute load average, the first field of /proc/loadavg; 0 when the file cannot be read or
// parsed.
double LoadAverage() {
    double load = 0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1)
            load = 0;
        std::fclose(f);
    }
    return load;
}

// The thread CPU time, in microseconds, of the first touch of a page of
// fresh memory: the machine's price of the page faults every start-up takes.
double FreshPageMicros() {
    // 16 MiB in 4096-byte steps is 4096 touches, so the CPU time of the loop divided by 4096 is
    // the price of one; 8 ms in all gives about 1.95 us.
    constexpr std::size_t kBytes = 16u << 20;
    constexpr std::size_t kPage = 4096;
    void* memory =
        mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return 0;
    // volatile keeps each write, so every page really is touched and faulted in.
    auto* bytes = static_cast<volatile char*>(memory);
    const double start = ThreadCpuSeconds();
    for (std::size_t i = 0; i < kBytes; i += kPage)
        bytes[i] = 1;
    const double micros = (ThreadCpuSeconds() - start) * 1e6 / double(kBytes / kPage);
    munmap(memory, kBytes);
    return micros;
}

// One alternation: the load and the machine's time shares over the whole pair, the page price
// measured between the two runs, and both runs' reports.
struct Row {
    double load = 0;
    double busyPercent = 0;
    double irqPercent = 0;
    double stealPercent = 0;
    double pageMicros = 0;
    ChildRun control;
    ChildRun program;
};

} // namespace

// Runs `runs` pairs, control first and then the program, each for `seconds`; then prints one row
// per pair and the calm-run counts, and returns 1 when any child failed.
int RunAlternating(double seconds, int runs, double calmMs) {
    std::printf(
        "# control-slow / program-slow RUN AFTER WALL CPU SYS FAULTS PREEMPTED WAITED STEP: "
        "each run's deliveries of 1 ms or more, as the runs print them\n");
    std::vector<Row> rows;
    for (int run = 1; run <= runs; ++run) {
        Row row;
        // The jiffy readings bracket both children and the page probe, so the percentages cover
        // the whole pair.
        const CpuTimes before = ReadCpuTimes();
        row.control = RunChild("--control", "control", seconds, run);
        row.pageMicros = FreshPageMicros();
        row.program = RunChild("--silent", "program", seconds, run);
        const CpuTimes after = ReadCpuTimes();
        row.load = LoadAverage();
        // When /proc/stat could not be read both totals are zero, and the percentages stay 0
        // instead of dividing by zero.
        if (after.total > before.total) {
            const double total = double(after.total - before.total);
            row.busyPercent = 100.0 * double(after.busy - before.busy) / total;
            row.irqPercent = 100.0 * double(after.irq - before.irq) / total;
            row.stealPercent = 100.0 * double(after.steal - before.steal) / total;
        }
        // Flushed so each run's slow lines appear as the run ends, not when the buffer fills.
        std::fflush(stdout);
        rows.push_back(row);
    }

    std::printf("# RUN; LOAD (1 min); BUSY, IRQ, STEAL: %% of all processors' time during the "
                "pair in use, in interrupts, taken by the hypervisor; PAGE: us of CPU for the "
                "first touch of a fresh page, between the two runs; the control's longest event "
                "(WALL, CPU) and tick gap; the program's longest event (WALL, CPU), its most CPU, "
                "its tick gap, its first paint (WALL, CPU); all in ms; the step of the program's "
                "longest event\n");
    std::printf("# run  load  busy   irq steal  page  ctl-wall ctl-cpu ctl-gap  prg-wall prg-cpu "
                "prg-maxcpu prg-gap  paint-wall paint-cpu  step\n");
    int calm = 0;
    int calmLong = 0;
    int calmLongPreempted = 0;
    int calmSlowPaint = 0;
    int calmSlowPaintPreempted = 0;
    int anyLong = 0;
    int failed = 0;
    Event mostCpu;
    double paintCpuMs = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        if (!r.control.ok || !r.program.ok)
            ++failed;
        // A pair is calm only when the control ran and both its longest event and its longest tick
        // gap stay under calmMs; with calmMs 2, a gap of exactly 2.0 already marks it disturbed.
        const bool isCalm =
            r.control.ok && r.control.longest.wallMs < calmMs && r.control.gapMs < calmMs;
        // One event of 5 ms or more, by wall time or by CPU, makes the program's run long.
        const bool isLong = r.program.longest.wallMs >= 5.0 || r.program.mostCpu.cpuMs >= 5.0;
        anyLong += isLong;
        // Only a first paint strictly over 16 ms wall counts as slow.
        const bool slowPaint = r.program.firstPaint.wallMs > 16.0;
        if (isCalm) {
            ++calm;
            calmLong += isLong;
            // The bools add as 0 or 1; preemption is counted only for the event that made the run
            // long or the paint slow.
            calmLongPreempted += isLong && r.program.longest.preempted > 0;
            calmSlowPaint += slowPaint;
            calmSlowPaintPreempted += slowPaint && r.program.firstPaint.preempted > 0;
        }
        // The whole event, step included, is kept, so the summary can name the step; a run that
        // printed nothing has 0 CPU and never replaces it.
        if (r.program.mostCpu.cpuMs > mostCpu.cpuMs)
            mostCpu = r.program.mostCpu;
        paintCpuMs = std::max(paintCpuMs, r.program.firstPaint.cpuMs);
        // Each row ends with tags for a disturbed control and for preemption of the paint or the
        // longest event, then the longest event's step.
        std::printf(
            "run %3zu %5.2f %5.1f %5.2f %5.2f %5.2f %9.3f %7.3f %7.2f %9.3f %7.3f %10.3f %7.2f "
            "%11.3f %9.3f  %s%s%s%s\n",
            i + 1, r.load, r.busyPercent, r.irqPercent, r.stealPercent, r.pageMicros,
            r.control.longest.wallMs, r.control.longest.cpuMs, r.control.gapMs,
            r.program.longest.wallMs, r.program.longest.cpuMs, r.program.mostCpu.cpuMs,
            r.program.gapMs, r.program.firstPaint.wallMs, r.program.firstPaint.cpuMs,
            isCalm ? "" : "(control disturbed) ",
            r.program.firstPaint.preempted > 0 ? "(paint preempted) " : "",
            r.program.longest.preempted > 0 ? "(preempted) " : "", r.program.longest.step.c_str());
    }
    std::printf("# calm: the control's longest event and longest tick gap under %.1f ms\n", calmMs);
    std::printf("calm-runs %d of %zu\n", calm, rows.size());
    std::printf("# of them, those where the event itself was preempted\n");
    std::printf("calm-runs-with-an-event-of-5ms %d preempted %d\n", calmLong, calmLongPreempted);
    std::printf("calm-runs-with-a-first-paint-over-16ms %d preempted %d\n", calmSlowPaint,
                calmSlowPaintPreempted);
    std::printf("runs-with-an-event-of-5ms %d\n", anyLong);
    std::printf("# most-cpu CPU STEP: the program's event of the most CPU in all runs\n");
    std::printf("most-cpu %.3f %s\n", mostCpu.cpuMs, mostCpu.step.c_str());
    std::printf("first-paint-most-cpu %.3f\n", paintCpuMs);
    if (failed)
        std::printf("failed-runs %d\n", failed);
    // Non-zero when any child failed, whether or not the table showed calm runs.
    return failed ? 1 : 0;
}
