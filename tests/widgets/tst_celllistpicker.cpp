// The list picker that both tables put under a cell: its keys, and the
// order in which closing hands the focus back and restores the buttons.

#include "widgets/CellListPicker.h"
#include "widgets/CellPicker.h"

#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace hx;

class CellListPickerTest : public QObject {
    Q_OBJECT

    struct Fixture {
        QWidget grid;
        QListWidget *list = new QListWidget(&grid);
        QPushButton *plus = CellPicker::makeButton(&grid, "plus", QStringLiteral("+"), 16, 16);
        QPushButton *minus = CellPicker::makeButton(&grid, "minus", QStringLiteral("-"), 16, 16);
        CellListPicker picker {&grid, list, list, plus, minus};

        Fixture()
        {
            grid.setFocusPolicy(Qt::StrongFocus);
            grid.resize(300, 200);
            list->addItems({"one", "two", "three"});
            list->hide();
            grid.show();
        }
    };

private slots:
    void arrowsAndEnter()
    {
        Fixture f;
        int chosen = 0;
        new ListPickerKeys(f.list, [&] { ++chosen; });
        f.picker.open(QRect(10, 30, 100, 60), QRect(10, 10, 100, 20));
        QVERIFY(QTest::qWaitForWindowActive(&f.grid));
        f.list->setCurrentRow(1);
        f.list->clearSelection();
        // The first arrow key selects the entry with the focus frame and
        // does not move on.
        QTest::keyClick(f.list, Qt::Key_Down);
        QCOMPARE(f.list->selectedItems().size(), 1);
        QCOMPARE(f.list->selectedItems().first()->text(), QStringLiteral("two"));
        QTest::keyClick(f.list, Qt::Key_Down);
        QCOMPARE(f.list->currentRow(), 2);
        QCOMPARE(chosen, 0);
        QTest::keyClick(f.list, Qt::Key_Return);
        QCOMPARE(chosen, 1);
    }

    void openAndClose()
    {
        Fixture f;
        f.picker.open(QRect(10, 30, 100, 60), QRect(10, 10, 100, 20), 1);
        QVERIFY(QTest::qWaitForWindowActive(&f.grid));
        QVERIFY(f.picker.isOpen());
        QCOMPARE(f.list->geometry(), QRect(10, 30, 100, 60));
        QCOMPARE(f.minus->geometry(), QRect(95, 14, 16, 16));
        QVERIFY(f.minus->isVisible() && !f.plus->isVisible());
        QVERIFY(f.list->hasFocus());
        // The table rows close while the list still shows and the grid
        // already has the focus.
        bool ran = false;
        f.picker.close([&] {
            QVERIFY(f.grid.hasFocus());
            QVERIFY(f.list->isVisible());
            ran = true;
        });
        QVERIFY(ran);
        QVERIFY(!f.picker.isOpen());
        QVERIFY(f.plus->isVisible() && !f.minus->isVisible());
        // Closed: nothing runs. Closing with "-" hidden leaves "+" hidden.
        f.picker.close([&] { QFAIL("ran while closed"); });
        f.picker.open(QRect(10, 30, 100, 60), QRect(10, 10, 100, 20));
        f.minus->hide();
        f.picker.close([] {});
        QVERIFY(!f.plus->isVisible() && !f.minus->isVisible());
    }
};

QTEST_MAIN(CellListPickerTest)
#include "tst_celllistpicker.moc"
