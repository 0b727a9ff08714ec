/*
 * Builds readable names for event deliveries from the receiver's class, the Qt event type and the
 * object name.
 */
#include "bench/DeliveryNamer.h"

#include <QEvent>
#include <QMetaEnum>
#include <QWidget>

std::string EventTypeName(int type) {
    const char* key = QMetaEnum::fromType<QEvent::Type>().valueToKey(type);
    return key ? key : "event " + std::to_string(type);
}

// The stored name ends up as the receiver's own, empty when it has none; it is read here because
// Name may run after the receiver is gone.
void DeliveryNamer::Before(QObject* receiver, int type) {
    (void)type;
    const QString name = receiver->objectName();
    if (!name.isEmpty() || !m_objectName.empty())
        m_objectName = name.toStdString();
}

std::string DeliveryNamer::Name(const char* className, int type) {
    std::string name = std::string(className) + " " + EventTypeName(type);
    if (!m_objectName.empty())
        name += " '" + m_objectName + "'";
    return name;
}

std::string DeliveryNamer::WidgetName(QWidget* widget) {
    std::string name = widget->metaObject()->className();
    if (!widget->objectName().isEmpty())
        name += " '" + widget->objectName().toStdString() + "'";
    return name;
}
