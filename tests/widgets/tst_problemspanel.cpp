// The problems dock of the main window: it follows the edits after a short
// delay, lists every problem, and a double click selects the cell.

#include "mainwindow_fixture.h"
#include "widgets/ProblemsPanel.h"

#include <QAction>
#include <QTableView>

using namespace hx;

namespace {

QStringList messages(const ProblemsPanel *panel)
{
    QStringList out;
    for (const ValidationIssue &p : panel->problems())
        out << p.message;
    return out;
}

} // namespace

class TestProblemsPanel : public QObject {
    Q_OBJECT

private slots:
    void followsEditsAndSelectsCells()
    {
        MainWindowFixture f;
        QVERIFY(f.show());
        auto *panel = f.form1->findChild<ProblemsPanel *>(QStringLiteral("Problems1"));
        QVERIFY(panel);
        QVERIFY(panel->isVisible());

        f.channels().replaceAll({ConfigDocument::channelTitles(),
                                 {"Active", "NET1.PLC_Boiler.Temperature", "0", "Default filter"},
                                 {"Active", "NET1.PLC_Boiler.DrumPressure", "0", "Default filter"}});
        QTRY_VERIFY(!panel->refreshPending());
        QCOMPARE(messages(panel), QStringList());

        // An edit waits for the delay; then every problem is listed, the
        // network's among them.
        f.doc.filters().setCell(FiCol::SampleTime, 1, QStringLiteral("0"));
        f.channels().setCell(ChCol::PhysId, 2, QStringLiteral("NET1.PLC_Boiler.Nowhere"));
        f.channels().setCell(ChCol::Net, 1, QStringLiteral("12"));
        QVERIFY(panel->refreshPending());
        QCOMPARE(messages(panel), QStringList());
        QTRY_COMPARE(
            messages(panel),
            (QStringList {"Sample Time is not a positiv number.", "Net is not the route to the variable's net! - 0",
                          "PhysID is not a variable on the network! - NET1.PLC_Boiler.Nowhere"}));
        QCOMPARE(panel->windowTitle(), QStringLiteral("Problems (3)"));
        // The menu item keeps its mnemonic whatever the count, and hides
        // and shows the dock.
        auto *toggle = f.form1->findChild<QAction *>(QStringLiteral("Problems1Toggle"));
        QVERIFY(toggle);
        QCOMPARE(toggle->text(), QStringLiteral("&Problems"));
        toggle->trigger();
        QVERIFY(!panel->isVisible());
        QVERIFY(!toggle->isChecked());
        toggle->trigger();
        QVERIFY(panel->isVisible());
        QVERIFY(toggle->isChecked());

        // A double click selects the problem's cell on its tab.
        QTableView *view = panel->view();
        auto doubleClick = [view](int line) {
            // The press of a double click, then the double click itself.
            const QPoint at = view->visualRect(view->model()->index(line, 0)).center();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        };
        doubleClick(0);
        QCOMPARE(f.form1->PageControl1->currentWidget(), f.form1->TabSheet2);
        QCOMPARE(QPoint(f.doc.filters().col(), f.doc.filters().row()), QPoint(FiCol::SampleTime, 1));
        doubleClick(2);
        QCOMPARE(f.form1->PageControl1->currentWidget(), f.form1->TabSheet1);
        QCOMPARE(QPoint(f.channels().col(), f.channels().row()), QPoint(ChCol::PhysId, 2));
        QVERIFY(f.form1->StringGrid1->hasFocus());

        // Fixed again: the list empties.
        f.doc.filters().setCell(FiCol::SampleTime, 1, QStringLiteral("5"));
        f.channels().setCell(ChCol::PhysId, 2, QStringLiteral("NET1.PLC_Boiler.DrumPressure"));
        f.channels().setCell(ChCol::Net, 1, QStringLiteral("0"));
        QTRY_COMPARE(messages(panel), QStringList());
        QCOMPARE(panel->windowTitle(), QStringLiteral("Problems"));
        // No box was shown on the way.
        QCOMPARE(f.platform.texts(), QStringList());
    }

    // The empty rows an open picker makes room with are no channels: the
    // list keeps the rows as they are, and a line still selects its cell.
    void pickerRowsAreNoProblems_data()
    {
        QTest::addColumn<int>("col");
        QTest::newRow("object browser") << int(ChCol::PhysId);
        QTest::newRow("filter list") << int(ChCol::Filter);
    }
    void pickerRowsAreNoProblems()
    {
        QFETCH(int, col);
        MainWindowFixture f;
        QVERIFY(f.show());
        auto *panel = f.form1->findChild<ProblemsPanel *>(QStringLiteral("Problems1"));
        f.channels().replaceAll({ConfigDocument::channelTitles(),
                                 {"Active", "NET1.PLC_Boiler.Temperature", "0", "Default filter"},
                                 {"Active", "NET1.PLC_Boiler.DrumPressure", "0", "Default filter"},
                                 {"Active", "", "0", "Default filter"}});
        panel->refresh();
        QCOMPARE(messages(panel), QStringList {"PhysID must be selected for all channels!"});
        f.channels().setCurrent(col, 1);
        if (col == ChCol::PhysId)
            f.form1->Button4Click();
        else
            f.form1->Button2Click();
        QVERIFY(f.form1->channelPickerOpen());
        QTest::qWait(ProblemsPanel::kDelayMs + 100);
        panel->refresh();
        QCOMPARE(messages(panel), QStringList {"PhysID must be selected for all channels!"});
        QCOMPARE(panel->problems().first().row, 3);
        QCOMPARE(panel->windowTitle(), QStringLiteral("Problems (1)"));

        f.form1->Problems1DblClick(panel->problems().first());
        QVERIFY(!f.form1->channelPickerOpen());
        QCOMPARE(QPoint(f.channels().col(), f.channels().row()), QPoint(ChCol::PhysId, 3));
        QCOMPARE(f.channels().rowCountGrid(), 4);
    }

    // A line whose row was deleted since selects nothing and renews the list.
    void staleLineRenewsTheList()
    {
        MainWindowFixture f;
        QVERIFY(f.show());
        auto *panel = f.form1->findChild<ProblemsPanel *>(QStringLiteral("Problems1"));
        f.channels().replaceAll({ConfigDocument::channelTitles(), {"Active", "", "0", "Default filter"}});
        panel->refresh();
        QCOMPARE(panel->problems().size(), 1);
        const ValidationIssue line = panel->problems().first();
        f.channels().replaceAll({ConfigDocument::channelTitles()});
        f.form1->Problems1DblClick(line);
        QVERIFY(panel->problems().isEmpty());
        QVERIFY(!panel->refreshPending());
    }
};

QTEST_MAIN(TestProblemsPanel)
#include "tst_problemspanel.moc"
