// The about box and online help through the real main window: the box's
// layout, the hidden service switches and Help > Help.

#include "mainwindow_fixture.h"

#include "datalogger/core/ExistingConfig.h"

#include <QLabel>

using namespace hx;

namespace {

int shownChannelColumns(GridView *grid)
{
    int n = 0;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        n += grid->isColumnHidden(c) ? 0 : 1;
    return n;
}

QTableView *existingView(TForm1 &w)
{
    return w.TabSheet1->findChild<QTableView *>(QStringLiteral("StringGrid4"));
}

// Runs "1 2 3" (clicks on Label1..Label3) and "D3", "D4" (double clicks on
// Label3, Label4) with the mouse.
void play(TForm2 &box, const QString &steps)
{
    for (const QString &s : steps.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const bool dbl = s.startsWith(QLatin1Char('D'));
        QLabel *label = box.findChild<QLabel *>(QStringLiteral("Label") + s.right(1));
        QVERIFY(label);
        if (dbl)
            QTest::mouseDClick(label, Qt::LeftButton);
        else
            QTest::mouseClick(label, Qt::LeftButton);
    }
}

} // namespace

class TestAbout : public QObject {
    Q_OBJECT

private slots:
    void layoutAndTexts()
    {
        MainWindowFixture f;
        QVERIFY(f.show());
        f.form1->About1->trigger();
        TForm2 &b = *f.form2;
        QVERIFY(b.isVisible());
        QVERIFY(!f.form1->isEnabled());
        QCOMPARE(b.windowTitle(), QStringLiteral("About Harvex Config"));
        QCOMPARE(b.size(), QSize(360, 410));
        QCOMPARE(b.Panel1->geometry(), QRect(5, 10, 343, 330));
        QCOMPARE(b.Image1->size(), QSize(32, 32));
        QCOMPARE(b.Button3->text(), QStringLiteral("OK"));
        QCOMPARE(b.Button3->geometry(), QRect(180 - 37, 350, 75, 25));
        QCOMPARE(b.focusWidget(), b.Button3);
        QCOMPARE(b.Label1->text(), QStringLiteral("Harvex Config 1.0"));
        QCOMPARE(b.Label2->text(), QStringLiteral("File version: 1.10"));
        QCOMPARE(b.Label3->text(), QStringLiteral("Build number: 05"));
        QVERIFY(b.Label4->text().contains("HarvexConfig"));
        QCOMPARE(b.Label9->text().split('\n').size(), 6);
        // Every text fits its label.
        for (QLabel *l : b.Panel1->findChildren<QLabel *>())
            QVERIFY2(l->sizeHint().width() <= l->width(), qPrintable(l->objectName()));
        QTest::mouseClick(b.Button3, Qt::LeftButton);
        QVERIFY(!b.isVisible());
        QVERIFY(f.form1->isEnabled());
    }

    // The click counter opens the switches after Label1, Label2, Label3 in
    // this order; a double click on Label3 or Label4 out of turn resets it.
    void serviceSwitches_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<int>("counter");
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("existingShown");
        QTest::newRow("Label2 before Label1") << "2" << 0 << 10 << false;
        QTest::newRow("out of turn") << "2 1 3 3" << 1 << 10 << false;
        QTest::newRow("sequence") << "1 2 3" << 3 << 10 << false;
        QTest::newRow("hide the last column") << "1 2 3 D3" << 3 << 9 << false;
        QTest::newRow("and show it again") << "1 2 3 D3 D3" << 3 << 10 << false;
        QTest::newRow("without the sequence") << "1 2 D4 3 D3" << 0 << 10 << false;
        QTest::newRow("existing table") << "1 2 3 D4" << 3 << 10 << true;
        QTest::newRow("existing table hidden again") << "1 2 3 D4 D4" << 3 << 10 << false;
    }
    void serviceSwitches()
    {
        QFETCH(QString, steps);
        MainWindowFixture f;
        QVERIFY(f.show());
        f.form1->About1->trigger();
        play(*f.form2, steps);
        QTEST(f.form2->clickCounter(), "counter");
        QTEST(shownChannelColumns(f.grid()), "columns");
        QTableView *existing = existingView(*f.form1);
        QFETCH(bool, existingShown);
        QCOMPARE(existing && !existing->isHidden(), existingShown);
        if (existingShown) {
            QCOMPARE(existing->geometry(), f.form1->TabSheet1->rect());
            QCOMPARE(existing->model()->rowCount(), f.doc.existing().rowCountGrid());
            f.form1->resize(900, 700); // it keeps filling the page
            QTRY_COMPARE(existing->geometry(), f.form1->TabSheet1->rect());
        }
        QCOMPARE(f.doc.channels().colCount(), 10); // the document keeps its columns
        // The switch outlasts a table replaced whole (Open, loading from the datalogger).
        f.doc.channels().replaceAll({ConfigDocument::channelTitles(), QStringList(ChCol::Count)});
        QTEST(shownChannelColumns(f.grid()), "columns");
    }

    // The existing-configuration table has no title row: its row 0 is
    // channel 0 and is shown as the first row, under column numbers.
    void existingTableShowsChannelZero()
    {
        MainWindowFixture f;
        QVERIFY(f.show());
        TextTable &ex = f.doc.existing();
        ex.setRowCountGrid(3);
        for (int n = 0; n < 3; ++n) {
            ex.setCell(ExCol::Channel, n, QString::number(n));
            ex.setCell(ExCol::PhysId, n, QStringLiteral("NET1.PLC_Boiler.V%1").arg(n));
        }
        f.form1->About1->trigger();
        play(*f.form2, "1 2 3 D4");
        QTableView *view = existingView(*f.form1);
        QVERIFY(view && view->isVisible());
        QAbstractItemModel *m = view->model();
        QCOMPARE(m->rowCount(), 3);
        QCOMPARE(view->rowAt(0), 0);
        for (int n = 0; n < 3; ++n) {
            QVERIFY(!view->isRowHidden(n));
            QCOMPARE(m->index(n, ExCol::PhysId).data().toString(), QStringLiteral("NET1.PLC_Boiler.V%1").arg(n));
        }
        for (int c = 0; c < m->columnCount(); ++c)
            QCOMPARE(m->headerData(c, Qt::Horizontal).toString(), QString::number(c));
        // Read only: the store's working copy.
        QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
        // It follows the table when a store rebuilds it.
        ex.setColCount(ExCol::Count);
        ex.replaceAll({QStringList {"0", "NET1.PLC_Pump.Pressure"}, QStringList {"1"}});
        QCOMPARE(m->rowCount(), 2);
        QCOMPARE(m->columnCount(), int(ExCol::Count));
        QVERIFY(!view->isRowHidden(0));
        QCOMPARE(view->rowAt(0), 0);
        QCOMPARE(m->headerData(ExCol::PhysId, Qt::Horizontal).toString(), QString::number(ExCol::PhysId));
    }

    // Showing the box again resets the counter: the switches need the
    // sequence again.
    void showAgainResetsCounter()
    {
        MainWindowFixture f;
        QVERIFY(f.show());
        f.form1->About1->trigger();
        play(*f.form2, "1 2 3");
        QCOMPARE(f.form2->clickCounter(), 3);
        f.form2->close();
        f.form1->About1->trigger();
        QCOMPARE(f.form2->clickCounter(), 0);
        play(*f.form2, "D3");
        QCOMPARE(shownChannelColumns(f.grid()), 10);
    }

    void helpOpensTheAddress()
    {
        MainWindowFixture f;
        QVERIFY(f.show());
        f.form1->Help2->trigger();
        QCOMPARE(f.platform.openedUrls, QStringList {AboutText::HelpAddress});
        QVERIFY(f.platform.boxes.isEmpty());
        QVERIFY(f.form1->isEnabled());
    }
};

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
