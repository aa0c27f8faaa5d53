#pragma once

#include <QApplication>

#include <functional>

namespace hx {

// The program's application object. An exception that an event handler
// lets escape (a device error that no command expected, memory that ran
// out) ends that command, not the program: it is reported and the user can
// go on, and save what is unsaved. A device wait the user cancelled ends
// its command without a word.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int &argc, char **argv);

    // Tells the user what stopped a command (a message box in the program).
    void setErrorReporter(std::function<void(const QString &)> report) { m_report = std::move(report); }

    bool notify(QObject *receiver, QEvent *event) override;

    // The text the user is shown for an error with this description.
    static QString stoppedText(const QString &what);

private:
    void report(const QString &what);

    std::function<void(const QString &)> m_report;
    bool m_reporting = false;
};

} // namespace hx
