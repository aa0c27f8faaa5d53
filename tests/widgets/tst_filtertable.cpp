// The filter table as the user meets it on the "Filters" tab: the "Used"
// column, the function lists and the object browser for "Con physID",
// keys, header sorting and the row commands, driven with mouse and key
// events in the real main window.
#include "mainwindow_fixture.h"

#include <QScrollBar>
#include <QTreeWidget>

using namespace hx;

namespace {

struct FilterFixture : MainWindowFixture {
    // Test fixture for the filter grid StringGrid3 on top of the main window fixture. Grid row 0
    // holds the titles and data rows count from 1. The helpers take (column, row) in that order,
    // like the table's own cell calls.
    GridView *g3() { return form1->StringGrid3; }
    TextTable &filters() { return doc.filters(); }

    // Filter rows named as given, the other cells from the default row.
    void setFilterNames(const QStringList &names)
    {
        // Row 0 gets the titles so that the names land in data rows 1 onward; replaceAll swaps in
        // the whole table at once.
        QVector<QStringList> rows {ConfigDocument::filterTitles()};
        for (const QString &n : names) {
            QStringList row = ConfigDocument::defaultFilterRow();
            row[FiCol::Name] = n;
            rows.append(row);
        }
        filters().replaceAll(rows);
    }
    void setChannelFilters(const QStringList &names)
    {
        // The row count includes the title row, so two names give a count of 3 with data in rows 1
        // and 2.
        channels().setRowCountGrid(int(names.size()) + 1);
        for (int r = 1; r <= names.size(); ++r)
            channels().setCell(ChCol::Filter, r, names[r - 1]);
    }
    QStringList fcolumn(int col)
    {
        QStringList out;
        // Starts at 1 to skip the title row.
        for (int r = 1; r < filters().rowCountGrid(); ++r)
            out.append(filters().cell(col, r));
        return out;
    }
    void showFilters()
    {
        // Index 1 is the Filters tab. QTRY retries until the grid has taken focus, so later key
        // clicks reach it.
        form1->PageControl1->setCurrentIndex(1);
        QTRY_VERIFY(g3()->hasFocus());
    }
    QPoint center3(int col, int row)
    {
        // The model index takes (row, col), the reverse of the helper's order. Scrolling first
        // keeps the rect inside the viewport, so the computed point hits the cell.
        QModelIndex i = g3()->model()->index(row, col);
        g3()->scrollTo(i);
        return g3()->visualRect(i).center();
    }
    void click3(int col, int row, Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseClick(g3()->viewport(), Qt::LeftButton, mods, center3(col, row));
    }
    void clickTitle3(int col)
    {
        QHeaderView *h = g3()->horizontalHeader();
        // Clicks the middle of section col in the header, which is where a title click is taken.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(col) + h->sectionSize(col) / 2, h->height() / 2));
    }
    // Opens the list picker of cell (col, row) with its "+".
    void openList(int col, int row)
    {
        // The click makes the cell current first, since Button9 acts on the current cell.
        click3(col, row);
        clickButton(form1->Button9);
        QVERIFY(form1->filterListPickerOpen());
    }
};

} // namespace

// Each slot builds its own fixture and window, so no state carries over from one test to the next.
class TestFilterTable : public QObject {
    Q_OBJECT
private slots:
    void usedColumn_data();
    void usedColumn();
    void listPickerOnLastRow();
    void choosingFromTheLists_data();
    void choosingFromTheLists();
    void clickBelowListPickerReturnsToAnchor();
    void objectPickerRefusesNonSimpleType();
    void pasteOneRowIntoThree();
    void rowCommandsByKey();
    void headerSort();
    void pickersFollowScrollingAndResizing();
};

void TestFilterTable::usedColumn_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("channelFilters");
    QTest::addColumn<QStringList>("used");
    // A filter is "YES" only when some channel's Filter cell equals its name exactly. In the
    // second row of data, both "Fast" filters match the one channel "Fast", and "Slow" matches
    // none.
    QTest::newRow("no channel names a filter")
        << QStringList {"Default filter", "Fast"} << QStringList {""} << QStringList {"NO", "NO"};
    QTest::newRow("two filters of one name")
        << QStringList {"Fast", "Slow", "Fast"} << QStringList {"x", "Fast"} << QStringList {"YES", "NO", "YES"};
    QTest::newRow("case-sensitive") << QStringList {"fast", "Fast"} << QStringList {"Fast"}
                                    << QStringList {"NO", "YES"};
    QTest::newRow("empty name matches an empty Filter")
        << QStringList {"", "A"} << QStringList {"A", ""} << QStringList {"YES", "YES"};
}

void TestFilterTable::usedColumn()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, channelFilters);
    FilterFixture f;
    QVERIFY(f.show());
    f.setFilterNames(names);
    for (int r = 1; r <= names.size(); ++r)
        f.filters().setCell(FiCol::Used, r, "stale");
    f.setChannelFilters(channelFilters);
    f.showFilters();
    QTEST(f.fcolumn(FiCol::Used), "used");
}

void TestFilterTable::listPickerOnLastRow()
{
    FilterFixture f;
    QVERIFY(f.show());
    TForm1 &w = *f.form1;
    f.setFilterNames({"a", "b", "c"});
    f.showFilters();
    // Row 3 is the last data row, so the list has to open below the end of the real data.
    f.click3(FiCol::SampleMode, 3);
    QVERIFY(w.Button9->isVisible() && !w.Button11->isVisible());
    QCOMPARE(w.Button9->size(), QSize(17, 17));
    const QRect cell = f.g3()->cellRect(FiCol::SampleMode, 3);
    QCOMPARE(w.Button9->geometry().bottomRight(), cell.bottomRight());
    // Marking the document saved lets the test see that opening the picker clears the flag.
    f.doc.setSaved(true);
    f.clickButton(w.Button9);
    QVERIFY(w.ListBox2->isVisible() && w.ListBox2->hasFocus());
    QVERIFY(!f.doc.saved());
    QCOMPARE(f.form1->editingState().pickerAnchor, QPoint(FiCol::SampleMode, 3));
    // Three data rows plus the three spare rows the picker adds give 6.
    QCOMPARE(f.filters().dataRowCount(), 6); // three spare rows
    QCOMPARE(w.ListBox2->count(), 5);
    QCOMPARE(w.ListBox2->visualItemRect(w.ListBox2->item(0)).height(), 13);
    // The list sits 2 px right of and 23 px below the cell's top-left and is 60 px wider than the
    // cell. Its five items at 13 px each take 65 of the 66 px height.
    QCOMPARE(w.ListBox2->geometry(), QRect(cell.left() + 2, cell.top() + 23, cell.width() + 60, 66));
    QVERIFY(w.Button10->isVisible() && !w.Button9->isVisible());
    QCOMPARE(w.Button10->geometry().bottomRight(), cell.bottomRight() + QPoint(1, 0));
    f.clickButton(w.Button10);
    QVERIFY(!w.filterListPickerOpen());
    // Closing the picker removes the spare rows again, and no cell text changes.
    QCOMPARE(f.filters().dataRowCount(), 3);
    QCOMPARE(f.fcolumn(FiCol::Name), (QStringList {"a", "b", "c"}));
    QCOMPARE(f.fcolumn(FiCol::SampleMode), (QStringList {"Standard", "Standard", "Standard"}));
    QVERIFY(w.Button9->isVisible() && !w.Button10->isVisible());
    QVERIFY(f.g3()->hasFocus());
    // A double click chooses too.
    f.clickButton(w.Button9);
    QListWidgetItem *measured = w.ListBox2->item(1);
    // QTRY waits until the list has laid out its items, so the point below lands on item 1.
    QTRY_VERIFY(!w.ListBox2->visualItemRect(measured).isEmpty());
    // The press of a double click, then the double click itself.
    const QPoint at = w.ListBox2->visualItemRect(measured).center();
    // A single press only selects, so the picker stays open. Only the double click chooses item 1.
    QTest::mouseClick(w.ListBox2->viewport(), Qt::LeftButton, {}, at);
    QVERIFY(w.filterListPickerOpen());
    QTest::mouseDClick(w.ListBox2->viewport(), Qt::LeftButton, {}, at);
    QVERIFY(!w.filterListPickerOpen());
    QCOMPARE(f.fcolumn(FiCol::SampleMode), (QStringList {"Standard", "Standard", "Optimise measured line"}));
    QCOMPARE(f.filters().dataRowCount(), 3);
}

void TestFilterTable::choosingFromTheLists_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("text");
    // "line" is the zero-based row in the list, so the fifth line is 4. A, B and C group columns
    // that share one list.
    QTest::newRow("A: the empty fifth line empties the cell") << int(FiCol::SampleMode) << 4 << "";
    QTest::newRow("A: calculated line") << int(FiCol::SampleMode) << 2 << "Optimise calculated line";
    QTest::newRow("B: Enabled") << int(FiCol::Heartbeat) << 1 << "Enabled";
    QTest::newRow("B: empty third line") << int(FiCol::Heartbeat) << 2 << "";
    QTest::newRow("C threshold: Over") << int(FiCol::Threshold) << 3 << "Over";
    QTest::newRow("C condition: Under") << int(FiCol::Condition) << 4 << "Under";
}

void TestFilterTable::choosingFromTheLists()
{
    QFETCH(int, col);
    QFETCH(int, line);
    FilterFixture f;
    QVERIFY(f.show());
    TForm1 &w = *f.form1;
    f.setFilterNames({"a", "b"});
    // "old" makes an empty choice visible as an overwrite.
    f.filters().setCell(col, 1, "old");
    f.showFilters();
    f.openList(col, 1);
    w.ListBox2->setCurrentRow(line);
    QTest::keyClick(w.ListBox2, Qt::Key_Return);
    QVERIFY(!w.filterListPickerOpen());
    QTEST(f.filters().cell(col, 1), "text");
    QCOMPARE(f.fcolumn(FiCol::Name), (QStringList {"a", "b"}));
    // Enter with no line selected chooses nothing and closes the list.
    f.filters().setCell(col, 1, "kept");
    f.clickButton(w.Button9);
    // With no line selected, Return closes the list without writing anything.
    w.ListBox2->clearSelection();
    QTest::keyClick(w.ListBox2, Qt::Key_Return);
    QVERIFY(!w.filterListPickerOpen());
    QCOMPARE(f.filters().cell(col, 1), QStringLiteral("kept"));
    // Other keys stay in the list: it remains open.
    f.clickButton(w.Button9);
    // Neither Escape nor a letter closes the list.
    QTest::keyClick(w.ListBox2, Qt::Key_Escape);
    QTest::keyClick(w.ListBox2, Qt::Key_X);
    QVERIFY(w.filterListPickerOpen());
}

void TestFilterTable::clickBelowListPickerReturnsToAnchor()
{
    FilterFixture f;
    QVERIFY(f.show());
    TForm1 &w = *f.form1;
    f.setFilterNames({"r1", "r2", "r3", "r4", "r5", "r6"});
    f.showFilters();
    // The picker's spare rows go in below anchor row 2, which shifts r3 onward down by three.
    f.openList(FiCol::Threshold, 2);
    // Row 7 shows filter r4, three rows lower than it belongs.
    QCOMPARE(f.filters().cell(FiCol::Name, 7), QStringLiteral("r4"));
    // The click lands inside the rows that moved. Closing removes the spare rows, and the
    // selection then goes back to the anchor cell.
    f.click3(FiCol::Name, 7);
    QVERIFY(!w.filterListPickerOpen());
    // QTRY allows the return to the anchor to happen after the click event. Timer3 must have
    // stopped by then.
    QTRY_COMPARE(f.filters().row(), 2);
    QCOMPARE(f.filters().col(), int(FiCol::Threshold));
    QCOMPARE(f.g3()->currentIndex(), f.g3()->model()->index(2, FiCol::Threshold));
    QVERIFY(!w.Timer3->isActive());
    QCOMPARE(f.fcolumn(FiCol::Name), (QStringList {"r1", "r2", "r3", "r4", "r5", "r6"}));
    QVERIFY(w.Button9->isVisible()); // the anchor cell has its "+" again
    // Above the anchor the selection stays where the user clicked.
    f.openList(FiCol::Condition, 4);
    f.click3(FiCol::Name, 1);
    QVERIFY(!w.filterListPickerOpen());
    // Gives any delayed step time to run before the test checks that the selection stayed on row
    // 1.
    QTest::qWait(10);
    QCOMPARE(f.filters().row(), 1);
    QCOMPARE(f.filters().col(), int(FiCol::Name));
    // The Name cell has no "+", so Button9 hides.
    QVERIFY(!w.Button9->isVisible());
}

void TestFilterTable::objectPickerRefusesNonSimpleType()
{
    FilterFixture f;
    QVERIFY(f.show());
    TForm1 &w = *f.form1;
    f.setFilterNames({"a", "b"});
    f.showFilters();
    // The Con physID cell gets the wider Button11 and not Button9.
    f.click3(FiCol::ConPhysId, 2);
    QVERIFY(w.Button11->isVisible() && !w.Button9->isVisible());
    QCOMPARE(w.Button11->size(), QSize(33, 17));
    f.clickButton(w.Button11);
    QVERIFY(w.filterPopupOpen());
    // Two data rows plus eighteen spare rows give 20.
    QCOMPARE(f.filters().dataRowCount(), 20); // eighteen spare rows
    const QRect cell = f.g3()->cellRect(FiCol::ConPhysId, 2);
    // The 300×400 panel is right-aligned with the cell and starts 22 px below its top. For
    // example, a cell whose right edge is 599 gives a panel left edge of 300.
    QCOMPARE(w.Panel3->geometry(), QRect(cell.right() + 1 - 300, cell.top() + 22, 300, 400));
    QTRY_VERIFY(w.Panel3->isAncestorOf(QApplication::focusWidget()));

    // A variable of data type 38 is refused.
    w.Travox2->setPhysId("NET1.PLC_Boiler.TempHistory");
    QCOMPARE(w.Travox2->PhysId(), QStringLiteral("NET1.PLC_Boiler.TempHistory"));
    // Return in the tree asks the network for the variable's data type before anything is written.
    QTest::keyClick(w.Travox2->tree(), Qt::Key_Return);
    QCOMPARE(f.platform.texts("error"), QStringList {"Not a simple type!"});
    QCOMPARE(f.platform.boxes.size(), 1);
    QVERIFY(!w.filterPopupOpen());
    // After the refusal the spare rows are gone and the cell stays empty.
    QCOMPARE(f.filters().dataRowCount(), 2);
    QCOMPARE(f.fcolumn(FiCol::ConPhysId), (QStringList {"", ""}));
    // The check went through the filter pick checker.
    QCOMPARE(f.network.callLog().filter("DataType NET1.PLC_Boiler.TempHistory").size(), 1);

    // A simple one fills the cell.
    f.platform.clearBoxes();
    // Row 2 is still current, so calling the click handler directly reopens the panel for the same
    // cell.
    w.Button11Click();
    w.Travox2->setPhysId("NET1.PLC_Boiler.BurnerOn");
    // The double click signal accepts the pick in the same way Return does.
    emit w.Travox2->OnDblClick();
    QVERIFY(f.platform.boxes.isEmpty());
    QVERIFY(!w.filterPopupOpen());
    QCOMPARE(f.fcolumn(FiCol::ConPhysId), (QStringList {"", "NET1.PLC_Boiler.BurnerOn"}));
}

void TestFilterTable::pasteOneRowIntoThree()
{
    FilterFixture f;
    QVERIFY(f.show());
    f.setFilterNames({"a", "b", "c", "d", "e"});
    f.filters().setCell(FiCol::SampleTime, 1, "1");
    f.showFilters();
    f.click3(FiCol::Name, 1);
    // The shift-click extends the selection along row 1 from Name to Sample Time.
    f.click3(FiCol::SampleTime, 1, Qt::ShiftModifier);
    QTest::keyClick(f.g3(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(f.form1->editingState().copyBuffer.size(), 1);
    // The buffer holds one row of 15 cells, the whole filter row and not just the two selected
    // cells.
    QCOMPARE(f.form1->editingState().copyBuffer.first().size(), 15);
    f.click3(FiCol::Name, 2);
    f.click3(FiCol::SampleTime, 4, Qt::ShiftModifier);
    // The points are (column, row): columns 1–2 over rows 2–4.
    QCOMPARE(f.filters().selection(), QRect(QPoint(1, 2), QPoint(2, 4)));
    QTest::keyClick(f.g3(), Qt::Key_V, Qt::ControlModifier);
    // The single copied row is written into each of rows 2–4, and row 5 keeps its default values.
    // The default Sample Time shows here as "5".
    QCOMPARE(f.fcolumn(FiCol::Name), (QStringList {"a", "a", "a", "a", "e"}));
    QCOMPARE(f.fcolumn(FiCol::SampleTime), (QStringList {"1", "1", "1", "1", "5"}));
    QVERIFY(!f.g3()->indexWidget(f.g3()->currentIndex())); // no editor opened by the keys
}

void TestFilterTable::rowCommandsByKey()
{
    FilterFixture f;
    QVERIFY(f.show());
    TForm1 &w = *f.form1;
    f.showFilters();
    // Without setFilterNames the window starts with a single filter row. Its cells are kept so
    // they can be compared after the delete.
    const QStringList only = f.filters().rowCells(1);
    // Delete with a single filter row asks, then does nothing.
    f.click3(FiCol::Name, 1);
    f.doc.setSaved(true);
    // The queued Yes answers the warning box that the Delete key raises.
    f.platform.answers.enqueue(Answer::Yes);
    QTest::keyClick(f.g3(), Qt::Key_Delete);
    QCOMPARE(f.platform.texts("warningYesNo"), QStringList {"Are you sure you want to delete this filter?"});
    QCOMPARE(f.filters().dataRowCount(), 1);
    QCOMPARE(f.filters().rowCells(1), only);
    // The document is marked unsaved even though no row went away.
    QVERIFY(!f.doc.saved());
    // Insert adds an empty row, not the default one.
    QTest::keyClick(f.g3(), Qt::Key_Insert);
    QCOMPARE(f.filters().dataRowCount(), 2);
    QCOMPARE(f.filters().rowCells(2).join(QString()), QString());
    QVERIFY(f.g3()->hasFocus());
    // The menu command deletes the current row on Yes.
    f.click3(FiCol::Name, 1);
    f.platform.answers.enqueue(Answer::Yes);
    w.Deletefilter1->trigger();
    // With two rows the menu delete goes through. It removes row 1 and leaves the empty inserted
    // row as row 1.
    QCOMPARE(f.filters().dataRowCount(), 1);
    QCOMPARE(f.filters().rowCells(1).join(QString()), QString());
    QCOMPARE(f.filters().row(), 1);
}

void TestFilterTable::headerSort()
{
    FilterFixture f;
    QVERIFY(f.show());
    TForm1 &w = *f.form1;
    f.setFilterNames({"a", "b", "c"});
    const QStringList times {"5", "100", "20"};
    for (int r = 1; r <= 3; ++r)
        f.filters().setCell(FiCol::SampleTime, r, times[r - 1]);
    f.showFilters();
    // The first click sorts Sample Time numerically and descending, giving 100, 20, 5. A text sort
    // would put "5" first. Whole rows move, so the names follow.
    f.clickTitle3(FiCol::SampleTime);
    QCOMPARE(f.fcolumn(FiCol::SampleTime), (QStringList {"100", "20", "5"}));
    QCOMPARE(f.fcolumn(FiCol::Name), (QStringList {"b", "c", "a"}));
    // A second click on the same title reverses the order.
    f.clickTitle3(FiCol::SampleTime);
    QCOMPARE(f.fcolumn(FiCol::SampleTime), (QStringList {"5", "20", "100"}));
    f.clickTitle3(FiCol::Name);
    QCOMPARE(f.fcolumn(FiCol::Name), (QStringList {"a", "b", "c"}));
    // Other titles sort nothing; nor does any title while a picker is open.
    f.clickTitle3(FiCol::Tolerance);
    f.openList(FiCol::SampleMode, 1);
    f.clickTitle3(FiCol::Name);
    QVERIFY(w.filterListPickerOpen());
    w.Button10Click();
    QCOMPARE(f.fcolumn(FiCol::Name), (QStringList {"a", "b", "c"}));
    QVERIFY(f.platform.boxes.isEmpty());
    // A Sample Time that is no number stops the sort with an error.
    f.filters().setCell(FiCol::SampleTime, 2, "fast");
    f.clickTitle3(FiCol::SampleTime);
    QCOMPARE(f.platform.texts("error").size(), 1);
    QVERIFY(f.platform.texts("error").first().contains("\"fast\""));
    QCOMPARE(f.fcolumn(FiCol::SampleTime), (QStringList {"5", "fast", "20"}));
}

void TestFilterTable::pickersFollowScrollingAndResizing()
{
    FilterFixture f;
    QVERIFY(f.show());
    TForm1 &w = *f.form1;
    QStringList names;
    // Sixty rows are enough for the grid to scroll vertically.
    for (int i = 1; i <= 60; ++i)
        names << QStringLiteral("f%1").arg(i);
    f.setFilterNames(names);
    f.showFilters();
    f.openList(FiCol::Heartbeat, 3);
    // The list stays open and tracks the anchor cell while Button10 hides.
    f.g3()->verticalScrollBar()->setValue(2);
    QVERIFY(w.filterListPickerOpen() && !w.Button10->isVisible());
    QCOMPARE(w.ListBox2->y(), f.g3()->cellRect(FiCol::Heartbeat, 3).top() + 23);
    // Widening the Used column shifts the Heartbeat cell, and the list's x follows it.
    f.g3()->horizontalHeader()->resizeSection(FiCol::Used, 80);
    QCOMPARE(w.ListBox2->x(), f.g3()->cellRect(FiCol::Heartbeat, 3).left() + 2);
    w.Button10Click();
    // Closing restores all sixty names in order with no spare rows left.
    QCOMPARE(f.fcolumn(FiCol::Name), names);

    f.g3()->verticalScrollBar()->setValue(0);
    f.click3(FiCol::ConPhysId, 3);
    f.clickButton(w.Button11);
    f.g3()->verticalScrollBar()->setValue(2);
    QCOMPARE(w.Panel3->y(), f.g3()->cellRect(FiCol::ConPhysId, 3).top() + 22);
    // The panel keeps its 300 px width and stays right-aligned with the widened cell.
    f.g3()->horizontalHeader()->resizeSection(FiCol::ConPhysId, 200);
    QVERIFY(!w.Button11->isVisible());
    QCOMPARE(w.Panel3->geometry().right(), f.g3()->cellRect(FiCol::ConPhysId, 3).right());
    QCOMPARE(w.Panel3->width(), 300);
    // Changing the tab closes it, as every command does.
    w.PageControl1->setCurrentIndex(0);
    QVERIFY(!w.filterPopupOpen());
    QCOMPARE(f.fcolumn(FiCol::Name), names);
}

QTEST_MAIN(TestFilterTable)
#include "tst_filtertable.moc"
