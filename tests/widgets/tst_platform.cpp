#include "platform/QtPlatformServices.h"

#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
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

    // The open dialog hands over a typed name that has no file (the program
    // then adds its extension or reports the missing file itself).
    void openDialogReturnsTypedName_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("without extension") << "plant";
        QTest::newRow("missing file") << "nothing.configuration";
        QTest::newRow("existing file") << "plant.configuration";
    }
    void openDialogReturnsTypedName()
    {
        QFETCH(QString, typed);
        QTemporaryDir dir;
        {
            QFile f(dir.filePath("plant.configuration"));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QtPlatformServices platform;
        bool refused = false;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!name) {
                dialog->reject();
                return;
            }
            name->setText(dir.filePath(typed));
            // A dialog that refuses the name shows a box over itself: note
            // that, and give up.
            QTimer::singleShot(0, dialog, [&refused, dialog] {
                if (QWidget *box = QApplication::activeModalWidget(); box && box != dialog) {
                    refused = true;
                    box->close();
                    QTimer::singleShot(0, dialog, &QDialog::reject);
                }
            });
            QTest::keyClick(name, Qt::Key_Return);
        });
        const QString chosen =
            platform.openFileName(QStringLiteral("Open Config-file"), QStringLiteral("All files (*.*)|*.*"));
        QVERIFY(!refused);
        QCOMPARE(chosen, dir.filePath(typed));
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
