#include "platform/QtPlatformServices.h"

#include <QDialog>
#include <QMessageBox>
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

    // A box belongs to the window the user works in: a dialog over the
    // disabled main window gets its box, and comes back on top when the box
    // closes; with no such window the boxes belong to the main window.
    void boxesBelongToTheActiveWindow()
    {
        QWidget main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QDialog dialog;
        QtPlatformServices platform;
        platform.setDialogParent(&main);

        QList<QWidget *> parents;
        auto answerNextBox = [&parents] {
            QTimer::singleShot(0, [&parents] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                parents << (box ? box->parentWidget() : nullptr);
                if (box)
                    box->done(QMessageBox::Ok);
            });
        };

        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QApplication::setActiveWindow(&dialog);
        main.setEnabled(false);
        answerNextBox();
        platform.error(QStringLiteral("Select Datalogger - Selection is not a valid datalogger - type error."));

        dialog.hide();
        main.setEnabled(true);
        QApplication::setActiveWindow(&main);
        answerNextBox();
        platform.error(QStringLiteral("Load data from datalogger - No controller seleceted!"));

        QCOMPARE(parents, (QList<QWidget *> {&dialog, &main}));
    }
};

QTEST_MAIN(TestPlatform)
#include "tst_platform.moc"
