// An application that times its event deliveries on the real clock, each by
// its wall time and by the thread's own CPU time (which a busy machine does
// not lengthen). The first expose of a top-level window is the first paint;
// from then on every delivery of 1 ms or more of either is kept, named by a
// DeliveryNamer, with the paint within it that took the most CPU.
#pragma once

#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/BenchClock.h"
#include "bench/DeliveryNamer.h"

struct Delivery {
    double afterMs = 0; // from the end of the first paint
    double wallMs = 0;
    double cpuMs = 0;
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
        const Clock::time_point start = Clock::now();
        const double cpuStart = ThreadCpuSeconds();
        const bool result = Base::notify(receiver, event);
        const double cpuMs = (ThreadCpuSeconds() - cpuStart) * 1000.0;
        const Clock::time_point end = Clock::now();
        const double ms = std::chrono::duration<double, std::milli>(end - start).count();
        --m_depth;
        if (!mapped) {
            if (type == QEvent::Expose && receiver->isWindowType() &&
                static_cast<QWindow*>(receiver)->isExposed()) {
                mapped = true;
                timing = true;
                mappedAt = end;
                firstPaint = {0, ms, cpuMs, Named(className, type)};
                firstPaintEndMs =
                    std::chrono::duration<double, std::milli>(end - createdAt).count();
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
        const Delivery d{afterMs, ms, cpuMs, Named(className, type)};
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
        std::printf("# first-paint WALL CPU STEP: the first expose of the window, in ms\n");
        std::printf("first-paint %.3f %.3f %s\n", firstPaint.wallMs, firstPaint.cpuMs,
                    firstPaint.step.c_str());
        std::printf("# first-paint-end: ms from the start of the window's creation\n");
        std::printf("first-paint-end %.1f\n", firstPaintEndMs);
        std::printf("# slow AFTER WALL CPU STEP: deliveries of 1 ms or more, in ms, AFTER from "
                    "the end of the first paint\n");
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
    double firstPaintEndMs = 0;
    std::vector<Delivery> slow;
    Delivery longest;
    Delivery mostCpu;

private:
    static void Print(const char* kind, const Delivery& d) {
        std::printf("%s %.1f %.3f %.3f %s\n", kind, d.afterMs, d.wallMs, d.cpuMs, d.step.c_str());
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
