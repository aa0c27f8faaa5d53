#pragma once

#include "document/TextTable.h"
#include "editing/KeyCodes.h"

#include <QHeaderView>
#include <QPointer>
#include <QRect>
#include <QTableView>
#include <functional>

namespace hx {

// The view of one text-cell table, with the events of a string grid. The
// table's row 0 is shown as the column titles; data rows start at 1. The
// view keeps the table's current cell, selection and column widths in step
// with what the user does, and reports the user's actions to the window
// through the hooks below (each may be left empty):
//
//   onSelectCell(col, row)   the current cell moves (the user, or setCell());
//                            skipped while the select-cell handler is
//                            disconnected
//   onKeyDown(code, shift)   a key press, code as windowsKeyCode(); return
//                            true when the key was handled, so that the view
//                            does not act on it as well
//   onMouseDown(col, row)    a mouse press on a cell; row 0 for the titles
//   onDblClick()             a double click
//   onMouseMove()            the pointer moved, or a column was resized
//   onTopLeftChanged()       the view scrolled (skipped while disconnected)
//   onEnter()                the focus came into the grid from outside it
//                            (not from its own editor or pop-ups)
//   onEditorKeyDown(code, shift)
//                            a key press in the open cell editor (those
//                            keys do not reach onKeyDown)
//
// Cell rectangles are in the view's own coordinates (the frame of the
// grid, titles included), where pop-ups that are children of the view live.
// The grid's column titles. A title wider than its column shows its start,
// cut on the right, and every title shows itself whole as a tooltip.
class GridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit GridHeader(QWidget *parent = nullptr);

    // How the title of a column is drawn (its text and alignment).
    QStyleOptionHeader titleOption(int col) const;

protected:
    void initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const override;
    bool viewportEvent(QEvent *event) override;
};

class GridView : public QTableView {
    Q_OBJECT
public:
    explicit GridView(QWidget *parent = nullptr);
    ~GridView() override;

    void setTable(TextTable *table);
    TextTable *table() const { return m_table; }

    std::function<void(int col, int row)> onSelectCell;
    std::function<bool(int code, ShiftState shift)> onKeyDown;
    std::function<void(int col, int row)> onMouseDown;
    std::function<void()> onDblClick;
    std::function<void()> onMouseMove;
    std::function<void()> onTopLeftChanged;
    std::function<void()> onEnter;
    std::function<void(int code, ShiftState shift)> onEditorKeyDown;

    // Writes the text of an open cell editor into the table and closes the
    // editor; returns whether one was open. Commands that read the table run
    // this first, so that typed text is never left behind in the editor.
    bool commitEditor();
    bool editorOpen() const;

    // Disconnects (false) or connects (true) the select-cell and the scroll
    // handlers, as the handlers themselves do while they move the view.
    void setSelectCellConnected(bool on) { m_selectCellConnected = on; }
    bool selectCellConnected() const { return m_selectCellConnected; }
    void setTopLeftConnected(bool on) { m_topLeftConnected = on; }
    bool topLeftConnected() const { return m_topLeftConnected; }

    // Moves the current cell as the user would: runs the select-cell
    // handler (if connected), then selects the cell.
    void setCell(int col, int row);

    QRect cellRect(int col, int row) const;

    // The arrow in the title of the column the rows were last sorted by. A
    // table replaced as a whole (New, Open, an import) is sorted by nothing.
    void showSortIndicator(int col, bool ascending);
    void clearSortIndicator();

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    void syncFromTable();
    void syncSelectionToTable();
    void showTableCurrent();
    void focusChanged(QWidget *old, QWidget *now);
    bool contains(QWidget *w) const;

    QPointer<TextTable> m_table;
    QPointer<QWidget> m_editor;
    bool m_selectCellConnected = true;
    bool m_topLeftConnected = true;
    int m_syncing = 0;
    bool m_focusInside = false;
};

} // namespace hx
