/*
 * Checks that an exception escaping an event handler under GuardedApplication ends only the
 * handling of that one event. The test expects sendEvent to return false, the installed error
 * reporter to get the error wrapped by stoppedText, and the next event to be delivered as usual.
 * Thrower is the event target: on each QEvent::User it runs whatever raise holds. The
 * clicked-button test checks the same through the widgets' own event handling. Each test installs
 * a reporter that collects texts into a local list and resets it to nullptr before returning,
 * because that reporter captures a local by reference while the application lives on in main.
 */
#include "app/GuardedApplication.h"
#include "device/DeviceError.h"

#include <QEvent>
#include <QPushButton>
#include <QTest>

#include <new>
#include <stdexcept>

using namespace hx;

namespace {

// Throws what it is given at every event of the custom type.
class Thrower : public QObject {
public:
    // Runs on each QEvent::User; when empty, the event is only counted and accepted.
    std::function<void()> raise;
    // Incremented before raise runs, so a delivery that throws still counts.
    int handled = 0;

    bool event(QEvent *e) override
    {
        // Other event types go to QObject unchanged, so only the test's own events can throw.
        if (e->type() != QEvent::User)
            return QObject::event(e);
        ++handled;
        if (raise)
            raise();
        // True marks the event handled; the test expects false from sendEvent only when an
        // exception cut the handler short.
        return true;
    }
};

} // namespace

class TestGuardedApplication : public QObject {
    Q_OBJECT

private slots:
    void escapedErrorsEndTheCommandNotTheProgram_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("told"); // empty: nothing shown
        // A device error is told as its path, " - ", then its message.
        QTest::newRow("device error") << 0 << "NET1.HRV_Main.ChEnable[3] - The device object server did not answer.";
        // Built with the third argument true, this device error is expected to show nothing at
        // all.
        QTest::newRow("cancelled wait") << 1 << "";
        QTest::newRow("out of memory") << 2 << "Out of memory.";
        // A standard exception is told by its what() text as it stands.
        QTest::newRow("other") << 3 << "vector::_M_range_check";
        // A thrown int, not derived from std::exception, gets a fixed generic text.
        QTest::newRow("not an exception") << 4 << "Unknown error.";
    }

    void escapedErrorsEndTheCommandNotTheProgram()
    {
        QFETCH(int, kind);
        QFETCH(QString, told);
        auto *app = static_cast<GuardedApplication *>(qApp);
        QStringList shown;
        app->setErrorReporter([&shown](const QString &text) { shown << text; });
        Thrower t;
        t.raise = [kind] {
            switch (kind) {
            case 0:
                throw DeviceError(QStringLiteral("NET1.HRV_Main.ChEnable[3]"),
                                  QStringLiteral("The device object server did not answer."));
            case 1: throw DeviceError(QStringLiteral("NET1.HRV_Main"), QStringLiteral("Cancelled by the user."), true);
            case 2: throw std::bad_alloc();
            case 3: throw std::out_of_range("vector::_M_range_check");
            default: throw 42;
            }
        };
        QEvent e(QEvent::User);
        QCOMPARE(QCoreApplication::sendEvent(&t, &e), false);
        // Every report is wrapped by stoppedText, so the expectation wraps told the same way; an
        // empty told means no report.
        QCOMPARE(shown, told.isEmpty() ? QStringList() : QStringList {GuardedApplication::stoppedText(told)});
        // The program goes on: the next event is handled as usual.
        t.raise = nullptr;
        QVERIFY(QCoreApplication::sendEvent(&t, &e));
        // Two: the throwing delivery was counted before raise ran, then this normal one.
        QCOMPARE(t.handled, 2);
        // Drops the reporter, whose captured list dies with this function.
        app->setErrorReporter(nullptr);
    }

    // As a command meets it: thrown in a slot of a clicked button, through
    // the widgets' own event handling.
    void errorInAClickedButtonsSlot()
    {
        auto *app = static_cast<GuardedApplication *>(qApp);
        QStringList shown;
        app->setErrorReporter([&shown](const QString &text) { shown << text; });
        QPushButton button(QStringLiteral("Store"));
        int clicks = 0;
        // Only the first click throws, so the second click shows whether the button still works
        // after the error.
        connect(&button, &QPushButton::clicked, &button, [&clicks] {
            if (++clicks == 1)
                throw DeviceError(QStringLiteral("NET1.HRV_Main"), QStringLiteral("Object not found."));
        });
        button.show();
        QVERIFY(QTest::qWaitForWindowExposed(&button));
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(shown, QStringList {GuardedApplication::stoppedText(QStringLiteral("NET1.HRV_Main - Object not found."))});
        QTest::mouseClick(&button, Qt::LeftButton);
        QCOMPARE(clicks, 2);
        // The interrupted first click has not left the button pressed.
        QVERIFY(!button.isDown());
        app->setErrorReporter(nullptr);
    }

    // An error raised while the last one is being told is logged, not
    // shown: one box, not a cascade.
    void oneBoxAtATime()
    {
        auto *app = static_cast<GuardedApplication *>(qApp);
        Thrower t;
        t.raise = [] { throw std::runtime_error("first"); };
        QStringList shown;
        // This reporter throws a second error through a nested event, so only the first error may
        // reach it.
        app->setErrorReporter([&](const QString &text) {
            shown << text;
            t.raise = [] { throw std::runtime_error("second"); };
            QEvent again(QEvent::User);
            QCoreApplication::sendEvent(&t, &again);
        });
        // The nested error must arrive as a Qt warning with the same wrapping; if this message is
        // missing, QTest fails the test.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(GuardedApplication::stoppedText(QStringLiteral("second"))));
        QEvent e(QEvent::User);
        QCoreApplication::sendEvent(&t, &e);
        QCOMPARE(shown, QStringList {GuardedApplication::stoppedText(QStringLiteral("first"))});
        app->setErrorReporter(nullptr);
    }
};

int main(int argc, char **argv)
{
    // Built here, before the test object, so that qApp is a GuardedApplication; QTEST_MAIN would
    // construct a plain QApplication instead.
    GuardedApplication app(argc, argv);
    TestGuardedApplication test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_guardedapplication.moc"
