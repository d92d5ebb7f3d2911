#pragma once
// Ends the event loop once a widget has been painted for the first time, and prints the
// processor time the process had used by then ("first-paint-cpu <seconds>"), so that
// scripts/bench can tell the start from the exit that follows it.

#include <sys/resource.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <cstdio>

namespace zemplo::bench {

class FirstPaintWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            // After this paint (and the flush that follows it) has been handled.
            QTimer::singleShot(0, QCoreApplication::instance(), [] {
                rusage usage{};
                ::getrusage(RUSAGE_SELF, &usage);
                const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
                std::printf("first-paint-cpu %.6f\n", seconds(usage.ru_utime) + seconds(usage.ru_stime));
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool seen_ = false;
};

inline void QuitAfterFirstPaint(QWidget* widget) { widget->installEventFilter(new FirstPaintWatch(widget)); }

}  // namespace zemplo::bench
