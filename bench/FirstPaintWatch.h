#pragma once
// Ends the event loop once a widget has been painted for the first time.

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

namespace zemplo::bench {

class FirstPaintWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            // After this paint (and the flush that follows it) has been handled.
            QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool seen_ = false;
};

inline void QuitAfterFirstPaint(QWidget* widget) { widget->installEventFilter(new FirstPaintWatch(widget)); }

}  // namespace zemplo::bench
