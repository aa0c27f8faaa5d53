#include "platform/QtPlatformServices.h"

#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

using namespace hx;

class TestPlatform : public QObject {
    Q_OBJECT
private slots:
    void fileDialogFilter()
    {
        QCOMPARE(QtPlatformServices::toQtFilter(
                     QStringLiteral("Config files (*.configuration)|*.CONFIGURATION|All files (*.*)|*.*")),
                 QStringLiteral("Config files (*.CONFIGURATION *.configuration);;All files (*)"));
    }

    // While an operation sleeps, a click reaches the allowed widget (a
    // Cancel button) as the window system delivers it, through the window;
    // a click on any other widget is dropped.
    void sleepTakesInputOnlyForTheAllowedWidget()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *cancel = new QPushButton(QStringLiteral("Cancel"));
        auto *other = new QPushButton(QStringLiteral("Other"));
        layout->addWidget(cancel);
        layout->addWidget(other);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy cancelled(cancel, &QPushButton::clicked);
        QSignalSpy otherClicked(other, &QPushButton::clicked);

        QtPlatformServices platform;
        platform.setInputAllowedWidget(cancel);
        auto clickThroughWindow = [&window](QWidget *w) {
            const QPoint at = w->mapTo(&window, w->rect().center());
            QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, at);
        };
        QTimer::singleShot(20, [&] { clickThroughWindow(other); });
        QTimer::singleShot(40, [&] { clickThroughWindow(cancel); });
        platform.sleepMs(150);
        QCOMPARE(cancelled.count(), 1);
        QCOMPARE(otherClicked.count(), 0);

        // Outside a sleep nothing is filtered.
        clickThroughWindow(other);
        QCOMPARE(otherClicked.count(), 1);
    }
};

QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
