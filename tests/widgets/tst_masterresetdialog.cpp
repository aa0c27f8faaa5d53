// The master-reset dialog through the real windows: the password panel, the
// confirmation panel and a reset of the demo datalogger NET1.HRV_Main on the
// simulated network.

#include "mainwindow_fixture.h"

#include <QLabel>
#include <QLineEdit>

using namespace hx;

namespace {

const QString DL = QStringLiteral("NET1.HRV_Main");

QStringList shownBoxes(const ScriptedPlatformServices &ui)
{
    QStringList out;
    for (const auto &b : ui.boxes)
        out << b.kind + QStringLiteral(": ") + b.text;
    return out;
}

struct ResetFixture : MainWindowFixture {
    ResetFixture()
    {
        doc.setDatalogger(DL);
        doc.setCapacity(100);
    }
    TForm6 &dialog() { return *form6; }

    // MasterReset from the menu; the password typed into Edit1.
    void open(const QString &password, bool enter)
    {
        form1->MasterReset1->trigger();
        QTest::keyClicks(dialog().Edit1, password);
        if (enter)
            QTest::keyClick(dialog().Edit1, Qt::Key_Return);
        else
            QTest::mouseClick(dialog().Button1, Qt::LeftButton);
    }
};

} // namespace

class TestMasterResetDialog : public QObject {
    Q_OBJECT

private slots:
    void layout()
    {
        ResetFixture f;
        QVERIFY(f.show());
        f.form1->MasterReset1->trigger();
        TForm6 &d = f.dialog();
        QCOMPARE(d.windowTitle(), QStringLiteral("MasterReset"));
        QCOMPARE(d.size(), QSize(249, 161));
        QVERIFY(d.Panel1->isVisible() && !d.Panel2->isVisible());
        QCOMPARE(d.Panel1->geometry(), d.rect());
        QCOMPARE(d.Edit1->echoMode(), QLineEdit::Password);
        QCOMPARE(d.Label1->text(), QStringLiteral("Please enter password: "));
        QCOMPARE(d.Label2->text(), QStringLiteral("Confirm master-reset of datalogger: "));
        QVERIFY(!f.form1->isEnabled());
        d.Button2->click();
        QVERIFY(!d.isVisible());
        QVERIFY(f.form1->isEnabled());
    }

    // Enter in Edit1 acts as OK. A wrong password makes no device call and
    // leaves the password panel with the field emptied, as often as it is tried.
    void password_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("enter");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("OK button") << QStringLiteral("Tarvu") << false << true;
        QTest::newRow("Enter") << QStringLiteral("Tarvu") << true << true;
        QTest::newRow("wrong case, Enter") << QStringLiteral("tarvu") << true << false;
        QTest::newRow("wrong, OK button") << QStringLiteral("Tarvu ") << false << false;
    }
    void password()
    {
        QFETCH(QString, password);
        QFETCH(bool, enter);
        QFETCH(bool, accepted);
        ResetFixture f;
        QVERIFY(f.show());
        const int calls = f.network.callLog().size();
        f.open(password, enter);
        TForm6 &d = f.dialog();
        QVERIFY(d.Edit1->text().isEmpty());
        QCOMPARE(d.Panel2->isVisible(), accepted);
        QCOMPARE(d.Panel1->isVisible(), !accepted);
        QCOMPARE(shownBoxes(f.platform), accepted ? QStringList() : QStringList {"message: Wrong password."});
        if (accepted)
            QCOMPARE(d.Label3->text(), DL);
        QCOMPARE(f.network.callLog().size(), calls);
        QVERIFY(d.isVisible());

        // Shown again, the dialog starts from the password panel.
        d.close();
        f.form1->MasterReset1->trigger();
        QVERIFY(d.Panel1->isVisible() && !d.Panel2->isVisible());
    }

    // OK on the confirmation panel runs the reset with the status panel in
    // the dialog. Complete: the dialog closes and the main window is enabled
    // again. Otherwise the dialog stays on the confirmation panel, and OK may
    // be pressed again.
    void reset_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("complete") << QString() << QStringList {"information: MasterReset - complete."};
        QTest::newRow("reset command refused")
            << QStringLiteral("refused")
            << QStringList {"error: MasterReset - Error - NET1.HRV_Main.Service.Reset - Write refused",
                            "information: MasterReset - not complete!"};
        QTest::newRow("Cancel during the wait")
            << QStringLiteral("cancel") << QStringList {"information: MasterReset - not complete!"};
    }
    void reset()
    {
        QFETCH(QString, fault);
        QFETCH(QStringList, boxes);
        ResetFixture f;
        QVERIFY(f.show());
        f.open(QStringLiteral("Tarvu"), true);
        TForm6 &d = f.dialog();
        if (fault == QLatin1String("refused"))
            f.network.failPath(DL + QStringLiteral(".Service.Reset"), QStringLiteral("Write refused"),
                               QStringLiteral("Value"));
        if (fault == QLatin1String("cancel"))
            f.network.setNeverReady(true);

        // What the user sees while the datalogger restarts.
        QStringList seen;
        f.platform.onSleep = [&](int) {
            WidgetProgressPanel *s = d.statusPanel();
            QVERIFY(s && s->panel()->isVisible() && s->cancelButton()->isEnabled());
            if (seen.isEmpty() || seen.last() != s->label())
                seen << s->label();
            if (fault == QLatin1String("cancel") && f.platform.sleepCalls == 5)
                QTest::mouseClick(s->cancelButton(), Qt::LeftButton);
            if (f.platform.sleepCalls > 100) // a Cancel that did not reach the waiter: fail, do not hang
                f.device->waiter().requestCancel();
        };
        QTest::mouseClick(d.Button3, Qt::LeftButton);

        QCOMPARE(shownBoxes(f.platform), boxes);
        const bool complete = fault.isEmpty();
        QCOMPARE(d.isVisible(), !complete);
        QCOMPARE(f.form1->isEnabled(), complete);
        if (fault != QLatin1String("refused"))
            QCOMPARE(seen, QStringList {"MasterReset.....datalogger resetting"});
        if (fault == QLatin1String("cancel"))
            QCOMPARE(f.platform.sleepCalls, 5);
        QVERIFY(!d.statusPanel()->panelVisible());
        QCOMPARE(f.network.callLog().filter(".Reservation := False").size(), 100);
        if (!complete) {
            QVERIFY(d.Panel2->isVisible() && d.Button3->isVisible());
            // Each OK press makes a new status panel.
            WidgetProgressPanel *first = d.statusPanel();
            f.platform.onSleep = nullptr;
            f.network.setNeverReady(false);
            f.network.clearFaults();
            QTest::mouseClick(d.Button3, Qt::LeftButton);
            QVERIFY(d.statusPanel() != first);
            QCOMPARE(f.platform.texts().last(), QStringLiteral("MasterReset - complete."));
            QVERIFY(!d.isVisible());
            QVERIFY(f.form1->isEnabled());
        }
    }
};

QTEST_MAIN(TestMasterResetDialog)
#include "tst_masterresetdialog.moc"
