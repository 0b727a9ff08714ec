// Names an event delivery for the benchmarks' listings: by default the Qt
// class of its receiver and the event type; a benchmark that knows the
// program names the program's own steps.
#pragma once

#include <string>

class QObject;
class QWidget;

class DeliveryNamer {
public:
    virtual ~DeliveryNamer() = default;
    // Called as a top-level delivery begins.
    virtual void Before(QObject* receiver, int type);
    // Called after it ended, when the receiver may be gone.
    virtual std::string Name(const char* className, int type);
    // A widget that was painted within a delivery.
    virtual std::string WidgetName(QWidget* widget);

private:
    std::string m_objectName;
};

// "Expose", "Timer", ... or the number.
std::string EventTypeName(int type);
