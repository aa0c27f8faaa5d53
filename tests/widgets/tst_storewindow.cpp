// The Datalogger menu's "Store configurations to datalogger" and "Check
// configuration" run from the real main window against the demo network's
// eight-channel datalogger NET2.HRV_Aux (channel 0 holds
// NET2.PLC_Cooling.ReturnTemp).
#include "mainwindow_fixture.h"

#include "device/DeviceText.h"

#include <QMenu>

using namespace hx;

namespace {

// Runs the main window's store and check actions against a simulated network and a scripted
// platform that answers message boxes from a queue. StoreFixture preloads the document with the
// datalogger and its capacity, as if one had been selected. Each test fills the channel table
// through setChannels, queues answers in the order the boxes appear, and then triggers the menu
// action. It then compares the box texts, grid cursor, focus, picker buttons and device variables.
// Clearing the network call log just before the trigger limits the later "nothing written" checks
// to the action itself.
const QString Aux = QStringLiteral("NET2.HRV_Aux");
const QString Store = QStringLiteral("Store configurations to datalogger");
const QString Confirmation = QStringLiteral("Are you sure you want to overwrite existing datalogger configurations?");

struct StoreFixture : MainWindowFixture {
    StoreFixture()
    {
        // As Select Datalogger leaves it.
        doc.setDatalogger(Aux);
        doc.setCapacity(8);
    }
    // Builds the whole channel table, title row included, because replaceAll replaces everything.
    // Each row is padded with empty strings up to ChCol::Count, so a four-item row fills only the
    // leading columns and leaves the rest blank.
    void setChannels(const QList<QStringList> &rows)
    {
        QVector<QStringList> all {ConfigDocument::channelTitles()};
        // The row is taken by value, so the padding never changes the caller's list.
        for (QStringList row : rows) {
            while (row.size() < ChCol::Count)
                row.append(QString());
            all.append(row);
        }
        channels().replaceAll(all);
    }
    // Reads one channel member as device text. For example, channel 1 and ".Reservation" read
    // "NET2.HRV_Aux.Channel_1.Reservation".
    QString device(int channel, const QString &member)
    {
        return deviceText(network.variable(Aux + ".Channel_" + QString::number(channel) + member));
    }
    // Keeps only write calls: "DoWrite " lines, plus "Value " or "InValue " lines that carry an
    // assignment " := ". Plain value reads are dropped, so a store that only reads still yields an
    // empty list.
    QStringList deviceWrites() const
    {
        QStringList out;
        for (const QString &line : network.callLog())
            if (line.startsWith(QLatin1String("DoWrite "))
                || ((line.startsWith(QLatin1String("Value ")) || line.startsWith(QLatin1String("InValue ")))
                    && line.contains(QLatin1String(" := "))))
                out.append(line);
        return out;
    }
};

} // namespace

class TestStoreWindow : public QObject {
    Q_OBJECT
private slots:
    void storeCompletes();
    void declinedStoreClosesPickersAndWritesNothing();
    void duplicatePhysIdHidesMib();
    void checkConfiguration_data();
    void checkConfiguration();
};

void TestStoreWindow::storeCompletes()
{
    StoreFixture f;
    QVERIFY(f.show());
    TForm1 &w = *f.form1;
    f.setChannels({{"Active", "NET2.PLC_Cooling.FlowRate", "0", "Default filter"},
                   {"InActive", "NET2.PLC_Cooling.SupplyTemp", "0", "Default filter"}});
    f.doc.setSaved(true);
    // What the user sees while the datalogger is asked about the old channel.
    QString labelAtQuestion;
    bool panelAtQuestion = false;
    // Samples the progress panel while the PhysId question is on screen, because by the end of the
    // store the panel is hidden again.
    f.platform.onBox = [&](const ScriptedPlatformServices::Box &box) {
        if (box.text.startsWith("The datalogger contains one or more PhysId")) {
            panelAtQuestion = w.progressPanel().panelVisible();
            labelAtQuestion = w.progressPanel().label();
        }
    };
    // Answers are consumed in box order: Yes to the overwrite confirmation, then No to resetting
    // channels whose PhysId is not in the configuration.
    f.platform.answers.enqueue(Answer::Yes); // overwrite
    f.platform.answers.enqueue(Answer::No);  // keep ReturnTemp on channel 0
    w.Storedatatodatalogger1->trigger();

    QCOMPARE(f.platform.texts(),
             (QStringList {Confirmation,
                           "The datalogger contains one or more PhysId not included in the configurations you are "
                           "storing.\r\nDo you wish to reset these channels?",
                           Store + " - Complete"}));
    QCOMPARE(f.platform.boxes.last().kind, QStringLiteral("information"));
    QVERIFY(panelAtQuestion);
    // The label shows which phase the store was in when the question came.
    QCOMPARE(labelAtQuestion, Store + "..... - comparing to existing configurations..");
    QVERIFY(!w.progressPanel().panelVisible());
    QVERIFY(!w.progressPanel().bar());
    // Two free channels after channel 0, their numbers written back.
    QCOMPARE(f.column(ChCol::ChannelNo), (QStringList {"1", "2"}));
    QCOMPARE(f.device(1, ".CollectConfig.CollectVariable.PhysId"), QStringLiteral("NET2.PLC_Cooling.FlowRate"));
    QCOMPARE(f.device(2, ".CollectConfig.CollectVariable.PhysId"), QStringLiteral("NET2.PLC_Cooling.SupplyTemp"));
    QCOMPARE(f.device(0, ".CollectConfig.CollectVariable.PhysId"), QStringLiteral("NET2.PLC_Cooling.ReturnTemp"));
    // Every one of the eight channels is left unreserved after the store.
    for (int n = 0; n < 8; ++n)
        QCOMPARE(f.device(n, ".Reservation"), QStringLiteral("False"));
    QVERIFY(f.doc.saved()); // the store leaves the saved flag alone
}

void TestStoreWindow::declinedStoreClosesPickersAndWritesNothing()
{
    StoreFixture f;
    QVERIFY(f.show());
    TForm1 &w = *f.form1;
    f.setChannels({{"Active", "NET2.PLC_Cooling.FlowRate", "0", "Default filter"}});
    // Tab 1 holds the filter grid. Selecting the ConPhysId cell of row 1 shows its picker button,
    // and clicking that button opens the filter popup.
    w.PageControl1->setCurrentIndex(1);
    QTRY_VERIFY(w.StringGrid3->hasFocus());
    w.StringGrid3->setCell(FiCol::ConPhysId, 1);
    QVERIFY(w.Button11->isVisible());
    w.Button11Click();
    QVERIFY(w.filterPopupOpen());
    f.network.clearCallLog();
    f.platform.answers.enqueue(Answer::No);
    w.Storedatatodatalogger1->trigger();
    // Declining the confirmation ends the action at once, with no further boxes.
    QCOMPARE(f.platform.texts(), QStringList {Confirmation});
    QVERIFY(!w.filterPopupOpen());
    // Both pickers are closed: the filter popup and its buttons.
    QVERIFY(!w.Button11->isVisible() && !w.Button9->isVisible());
    QCOMPARE(f.doc.filters().dataRowCount(), 1);
    QVERIFY(f.network.callLog().isEmpty());
    // Channel numbers are left unassigned.
    QCOMPARE(f.column(ChCol::ChannelNo), QStringList {""});
    QVERIFY(!w.progressPanel().panelVisible());
}

void TestStoreWindow::duplicatePhysIdHidesMib()
{
    StoreFixture f;
    QVERIFY(f.show());
    TForm1 &w = *f.form1;
    // Rows 1 and 3 share the FlowRate PhysId.
    f.setChannels({{"Active", "NET2.PLC_Cooling.FlowRate", "0", "Default filter"},
                   {"Active", "NET2.PLC_Cooling.SupplyTemp", "0", "Default filter"},
                   {"Active", "NET2.PLC_Cooling.FlowRate", "0", "Default filter"}});
    // Opens the PhysId picker button so the test can check that the error hides it.
    f.clickCell(ChCol::PhysId, 1);
    QVERIFY(w.Button4->isVisible());
    f.network.clearCallLog();
    // Only the confirmation is answered. The duplicate is reported as an error before anything
    // else is asked.
    f.platform.answers.enqueue(Answer::Yes);
    w.Storedatatodatalogger1->trigger();
    QCOMPARE(f.platform.texts("error"),
             QStringList {"Two channels cannot have the same physId! - NET2.PLC_Cooling.FlowRate"});
    // The cursor moves to the second occurrence, row 3, in the PhysId column.
    QCOMPARE(f.channels().row(), 3);
    QCOMPARE(f.channels().col(), int(ChCol::PhysId));
    QVERIFY(!w.Button4->isVisible());
    // Uses the write filter rather than an empty log, so reads made before the duplicate is found
    // do not fail the test.
    QVERIFY(f.deviceWrites().isEmpty());
}

void TestStoreWindow::checkConfiguration_data()
{
    // Each row pairs a planted error with the box it should raise and the cell that should receive
    // focus.
    QTest::addColumn<int>("filterCol"); // -1: no filter problem
    QTest::addColumn<QString>("filterText");
    QTest::addColumn<QString>("channelFilter");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QPoint>("cell"); // (column, row) in the table of the tab
    QTest::addColumn<bool>("plus");   // the cell shows its "+"
    // The filter table holds titles at row 0, the default filter at row 1 and "Second" at row 2,
    // hence row 2 here.
    QTest::newRow("Sample Time of the second filter")
        << int(FiCol::SampleTime) << "abc"
        << "Default filter"
        << "error: Sample Time is not a valid Real-value." << 1 << QPoint(FiCol::SampleTime, 2) << false;
    // List columns show their "+" button on the focused cell; the Sample Time column does not.
    QTest::newRow("Sample Mode, a list column")
        << int(FiCol::SampleMode) << "standard"
        << "Default filter"
        << "error: A valid Sample Mode must be selected for all filters!" << 1 << QPoint(FiCol::SampleMode, 2) << true;
    // "Gone" names no filter in the filter table, so the channel's Filter cell on tab 0 gets the
    // focus.
    QTest::newRow("a channel's filter") << -1 << ""
                                        << "Gone"
                                        << "error: A valid filter must be selected for all channels!" << 0
                                        << QPoint(ChCol::Filter, 1) << true;
    // With nothing wrong, the cursor stays on the Comments cell clicked before the check.
    QTest::newRow("valid") << -1 << ""
                           << "Default filter"
                           << "information: The configuration is valid." << 0 << QPoint(ChCol::Comments, 1) << false;
}

void TestStoreWindow::checkConfiguration()
{
    QFETCH(int, filterCol);
    QFETCH(QString, filterText);
    QFETCH(QString, channelFilter);
    QFETCH(int, tab);
    QFETCH(QPoint, cell);
    QFETCH(bool, plus);
    StoreFixture f;
    QVERIFY(f.show());
    TForm1 &w = *f.form1;
    // The '&' is removed before comparing, so the mnemonic position does not matter.
    QCOMPARE(w.Checkconfiguration1->text().remove(QLatin1Char('&')),
             QStringLiteral("Check configuration")); // '&': its mnemonic
    QVERIFY(w.Datalogger1->actions().contains(w.Checkconfiguration1));

    // "Second" is a copy of the default filter row, renamed and optionally spoiled in the single
    // column filterCol.
    QStringList second = ConfigDocument::defaultFilterRow();
    second[FiCol::Name] = "Second";
    if (filterCol >= 0)
        second[filterCol] = filterText;
    f.doc.filters().replaceAll({ConfigDocument::filterTitles(), ConfigDocument::defaultFilterRow(), second});
    f.setChannels({{"Active", "NET2.PLC_Cooling.FlowRate", "0", channelFilter}});
    f.clickCell(ChCol::Comments, 1);
    f.network.clearCallLog();
    w.Checkconfiguration1->trigger();

    const ScriptedPlatformServices::Box box = f.platform.boxes.value(0);
    QCOMPARE(f.platform.boxes.size(), 1);
    QTEST(box.kind + ": " + box.text, "box");
    QCOMPARE(w.PageControl1->currentIndex(), tab);
    // The tab chooses which table and grid are checked: tab 1 is filters, tab 0 is channels.
    const TextTable &table = tab == 1 ? f.doc.filters() : f.channels();
    GridView *grid = tab == 1 ? w.StringGrid3 : w.StringGrid1;
    // Stored as (column, row), matching the QPoint values in the data rows.
    QCOMPARE(QPoint(table.col(), table.row()), cell);
    QCOMPARE(grid->currentIndex(), grid->model()->index(cell.y(), cell.x()));
    QTRY_VERIFY(grid->hasFocus());
    // Button9 is the filter grid's "+" and Button2 the channel grid's.
    QCOMPARE((tab == 1 ? w.Button9 : w.Button2)->isVisible(), plus);
    // Nothing was asked of the datalogger.
    QVERIFY(f.network.callLog().isEmpty());
}

QTEST_MAIN(TestStoreWindow)
#include "tst_storewindow.moc"
