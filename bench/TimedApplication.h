// An application that times its event deliveries on the real clock, each by
// its wall time and by the thread's own CPU time (which waiting for a
// processor does not lengthen; interrupts taken meanwhile do, here). The first expose of a
// top-level window is the first paint; from then on every delivery of 1 ms or more of either is
// kept, named by a DeliveryNamer, with the paint within it that took the most CPU.
#pragma once

#include <sys/resource.h>

#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchClock.h"
#include "bench/DeliveryNamer.h"

// What the kernel counts for the thread besides its CPU time.
struct ThreadUsage {
    double sysMs = 0;   // of the CPU time, in the kernel (split at clock ticks)
    long faults = 0;    // page faults
    long preempted = 0; // times the processor was taken away
    long waited = 0;    // times the thread waited (for the display server, a file)

    static ThreadUsage Now() {
        rusage u{};
        getrusage(RUSAGE_THREAD, &u);
        return {double(u.ru_stime.tv_sec) * 1e3 + double(u.ru_stime.tv_usec) / 1e3,
                u.ru_minflt + u.ru_majflt, u.ru_nivcsw, u.ru_nvcsw};
    }
    ThreadUsage operator-(const ThreadUsage& o) const {
        return {sysMs - o.sysMs, faults - o.faults, preempted - o.preempted, waited - o.waited};
    }
};

struct Delivery {
    double afterMs = 0; // from the end of the first paint
    double wallMs = 0;
    double cpuMs = 0;
    ThreadUsage usage;
    std::string step;
};

template <class Base> class TimedApplication : public Base {
public:
    using Clock = std::chrono::steady_clock;

    TimedApplication(int& argc, char** argv) : Base(argc, argv) {}
    // Names from now on; the class and event type until then.
    void SetNamer(DeliveryNamer& namer) { m_namer = &namer; }

    bool notify(QObject* receiver, QEvent* event) override {
        if (!timing && mapped)
            return Base::notify(receiver, event);
        if (m_depth > 0)
            return NotifyNested(receiver, event);
        const int type = int(event->type());
        const char* className = receiver->metaObject()->className();
        m_namer->Before(receiver, type);
        m_paintCpuMs = 0;
        ++m_depth;
        const ThreadUsage usageStart = ThreadUsage::Now();
        const Clock::time_point start = Clock::now();
        const double cpuStart = ThreadCpuSeconds();
        const bool result = Base::notify(receiver, event);
        const double cpuMs = (ThreadCpuSeconds() - cpuStart) * 1000.0;
        const Clock::time_point end = Clock::now();
        const ThreadUsage usage = ThreadUsage::Now() - usageStart;
        const double ms = std::chrono::duration<double, std::milli>(end - start).count();
        --m_depth;
        if (!mapped) {
            if (type == QEvent::Expose && receiver->isWindowType() &&
                static_cast<QWindow*>(receiver)->isExposed()) {
                mapped = true;
                timing = true;
                mappedAt = end;
                const double fromCreation =
                    std::chrono::duration<double, std::milli>(start - createdAt).count();
                firstPaint = {fromCreation, ms, cpuMs, usage, Named(className, type)};
            }
            return result;
        }
        if (receiver == ignored)
            return result;
        if (counting)
            busyMs += ms;
        const bool slowOne = ms >= 1.0 || cpuMs >= 1.0;
        if (!slowOne && ms <= longest.wallMs && cpuMs <= mostCpu.cpuMs)
            return result;
        const double afterMs = std::chrono::duration<double, std::milli>(start - mappedAt).count();
        const Delivery d{afterMs, ms, cpuMs, usage, Named(className, type)};
        if (slowOne)
            slow.push_back(d);
        if (ms > longest.wallMs)
            longest = d;
        if (cpuMs > mostCpu.cpuMs)
            mostCpu = d;
        return result;
    }

    // One line each, for scripts: the kind, the numbers, the step's name.
    void PrintDeliveries() const {
        std::printf("# KIND AFTER WALL CPU SYS FAULTS PREEMPTED WAITED STEP: times in ms, SYS the "
                    "kernel's part of CPU, FAULTS page faults, PREEMPTED times the processor was "
                    "taken away, WAITED times the thread waited\n");
        std::printf("# first-paint: the window's first expose, AFTER from the start of its "
                    "creation\n");
        Print("first-paint", firstPaint);
        std::printf("# slow: deliveries of 1 ms or more, AFTER from the end of the first paint\n");
        for (const Delivery& d : slow)
            Print("slow", d);
        Print("longest", longest);
        Print("most-cpu", mostCpu);
    }

    bool mapped = false;
    bool timing = false;
    bool counting = false;            // adds to busyMs
    const QObject* ignored = nullptr; // the benchmark's own measuring timer
    double busyMs = 0;
    Clock::time_point createdAt = Clock::now();
    Clock::time_point mappedAt;
    Delivery firstPaint;
    std::vector<Delivery> slow;
    Delivery longest;
    Delivery mostCpu;

private:
    static void Print(const char* kind, const Delivery& d) {
        std::printf("%s %.1f %.3f %.3f %.3f %ld %ld %ld %s\n", kind, d.afterMs, d.wallMs, d.cpuMs,
                    d.usage.sysMs, d.usage.faults, d.usage.preempted, d.usage.waited,
                    d.step.c_str());
    }

    std::string Named(const char* className, int type) {
        std::string name = m_namer->Name(className, type);
        if (m_paintCpuMs > 0) {
            char cpu[32];
            std::snprintf(cpu, sizeof cpu, " %.3f ms", m_paintCpuMs);
            name += "; most paint CPU in " + m_paintName + cpu;
        }
        return name;
    }

    // Paints within a delivery: the one that took the most CPU is named.
    bool NotifyNested(QObject* receiver, QEvent* event) {
        if (event->type() != QEvent::Paint || !receiver->isWidgetType())
            return Base::notify(receiver, event);
        ++m_depth;
        const double cpuStart = ThreadCpuSeconds();
        const bool result = Base::notify(receiver, event);
        const double cpuMs = (ThreadCpuSeconds() - cpuStart) * 1000.0;
        --m_depth;
        if (cpuMs > m_paintCpuMs && cpuMs >= 0.1) {
            m_paintCpuMs = cpuMs;
            m_paintName = m_namer->WidgetName(static_cast<QWidget*>(receiver));
        }
        return result;
    }

    DeliveryNamer m_plainNames;
    DeliveryNamer* m_namer = &m_plainNames;
    int m_depth = 0;
    double m_paintCpuMs = 0;
    std::string m_paintName;
};
