/*
 * Wraps QApplication::notify so that an exception escaping an event handler is caught and notify
 * returns false for that event instead. Each caught error becomes a description, which report
 * wraps with stoppedText and passes to the reporter set by setErrorReporter. report refuses
 * reentry, so at most one report is shown at a time, and without a reporter the text goes to
 * qWarning.
 */
#include "app/GuardedApplication.h"

#include "device/DeviceError.h"

#include <new>

namespace hx {

GuardedApplication::GuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}

QString GuardedApplication::stoppedText(const QString &what)
{
    return QStringLiteral("The command stopped on an unexpected error:\n%1\n\nThe configuration in the tables is kept.")
        .arg(what);
}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const DeviceError &e) {
        // A device error marked cancelled ends its command with no report at all.
        if (!e.cancelled)
            report(e.message());
    } catch (const std::bad_alloc &) {
        report(QStringLiteral("Out of memory."));
    } catch (const std::exception &e) {
        report(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        report(QStringLiteral("Unknown error."));
    }
    return false;
}

void GuardedApplication::report(const QString &what)
{
    const QString text = stoppedText(what);
    // An error while the last one is shown is only logged: the box stays one.
    if (m_reporting || !m_report) {
        qWarning("%s", qPrintable(text));
        return;
    }
    // m_reporting stays set while the reporter runs, for example a modal box with its own event
    // loop. An error raised meanwhile, or by the reporter itself, only goes to qWarning.
    m_reporting = true;
    try {
        m_report(text);
    } catch (...) {
        qWarning("%s", qPrintable(text));
    }
    m_reporting = false;
}

} // namespace hx
