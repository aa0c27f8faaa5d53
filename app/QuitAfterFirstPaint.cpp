#include "app/QuitAfterFirstPaint.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <cstdio>

namespace hx {

bool QuitAfterFirstPaint::requested()
{
    return qEnvironmentVariableIsSet(EnvironmentVariable);
}

QuitAfterFirstPaint::QuitAfterFirstPaint(QObject *window) : QObject(window)
{
    window->installEventFilter(this);
}

bool QuitAfterFirstPaint::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_done && event->type() == QEvent::Paint) {
        m_done = true;
        // Tells whoever started the program (a benchmark reading its
        // output) at once, then ends after this paint has reached the screen.
        std::fputs("first-paint\n", stdout);
        std::fflush(stdout);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace hx
