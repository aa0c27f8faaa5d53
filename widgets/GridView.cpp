/*
 * Implements GridHeader, which left-aligns and elides titles too wide for their column and shows
 * each title as a tooltip, and GridView, which keeps a TextTable and the view in step in both
 * directions. Every write from one side to the other runs under a Guard on m_syncing, and the
 * handlers on both sides return early while it is non-zero, so a change is never echoed back to
 * where it came from. Table row 0 is hidden in the body because the header shows it as the titles,
 * and rows written back to the table are clamped to 1 and above. User actions reach the window
 * only through the std::function hooks, which are each tested before use.
 */
#include "widgets/GridView.h"

#include "widgets/TTravox.h"

#include "document/TextTable.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QToolTip>

namespace hx {

namespace {
// Counts m_syncing up for the lifetime of a scope; nested guards stack, and the count is back to
// its old value when the scope ends, on any return path.
struct Guard {
    int &n;
    explicit Guard(int &counter) : n(counter) { ++n; }
    ~Guard() { --n; }
};
} // namespace

GridHeader::GridHeader(QWidget *parent) : QHeaderView(Qt::Horizontal, parent) {}

QStyleOptionHeader GridHeader::titleOption(int col) const
{
    QStyleOptionHeaderV2 opt;
    initStyleOption(&opt);
    // Builds the option exactly as the header paints it, so callers get the same left alignment
    // and elided text as the painted title.
    initStyleOptionForIndex(&opt, col);
    return opt;
}

void GridHeader::initStyleOptionForIndex(QStyleOptionHeader *option, int logicalIndex) const
{
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    // A centred title wider than its column would lose both ends: keep its
    // start and cut it on the right.
    option->rect = QRect(sectionViewportPosition(logicalIndex), 0, sectionSize(logicalIndex), height());
    // The room is the style's label area inside the section; when the full text fits, the
    // alignment and text set by the base class are kept.
    const int room = style()->subElementRect(QStyle::SE_HeaderLabel, option, this).width();
    if (option->fontMetrics.horizontalAdvance(option->text) <= room)
        return;
    option->textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option->text = option->fontMetrics.elidedText(option->text, Qt::ElideRight, room);
}

bool GridHeader::viewportEvent(QEvent *event)
{
    // Shows the full title of the column under the pointer; outside any column, or for an empty
    // title, any tooltip is hidden. The event is always consumed, so the base class never shows a
    // tooltip of its own.
    if (event->type() == QEvent::ToolTip && model()) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int col = logicalIndexAt(help->pos());
        const QString title = col < 0 ? QString() : model()->headerData(col, orientation()).toString();
        if (title.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), title, viewport());
        return true;
    }
    return QHeaderView::viewportEvent(event);
}

GridView::GridView(QWidget *parent) : QTableView(parent)
{
    // Body rows have a fixed height of 21 and the vertical header is hidden; header sections are
    // not clickable because presses on titles are caught in eventFilter() and reported through
    // onMouseDown.
    setHorizontalHeader(new GridHeader(this));
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(21);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setMinimumSectionSize(4);
    horizontalHeader()->viewport()->installEventFilter(this);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::SelectedClicked);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setMouseTracking(true);
    setTabKeyNavigation(false);

    // A user resize of a column is written to the table under a guard, so the table's
    // columnWidthChanged echo is ignored; resizes made while syncing from the table are not
    // written back.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int width) {
        if (m_syncing || !m_table)
            return;
        {
            Guard g(m_syncing);
            m_table->setColWidth(col, width);
        }
        if (onMouseMove)
            onMouseMove();
    });
    // Both scroll bars report through one handler, which does nothing while the top-left handler
    // is disconnected.
    auto scrolled = [this] {
        if (m_topLeftConnected && onTopLeftChanged)
            onTopLeftChanged();
    };
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, scrolled);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, scrolled);
    // Focus changes are watched application-wide, because focus can land in the editor or in other
    // child widgets of the grid.
    connect(qApp, &QApplication::focusChanged, this, &GridView::focusChanged);
}

GridView::~GridView() = default;

void GridView::showSortIndicator(int col, bool ascending)
{
    horizontalHeader()->setSortIndicator(col, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    horizontalHeader()->setSortIndicatorShown(true);
}

void GridView::clearSortIndicator()
{
    horizontalHeader()->setSortIndicatorShown(false);
    // Index -1 leaves no column marked, even if the indicator is shown again.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
}

void GridView::setTable(TextTable *table)
{
    // Drops every connection from the old table to this view, so a replaced table can no longer
    // drive it.
    if (m_table)
        disconnect(m_table, nullptr, this, nullptr);
    m_table = table;
    // A null table leaves the view without a model and without connections.
    setModel(table);
    if (!table)
        return;
    connect(table, &QAbstractItemModel::modelReset, this, &GridView::syncFromTable);
    connect(table, &QAbstractItemModel::modelReset, this, &GridView::clearSortIndicator);
    // While rows are being removed the view moves its current cell and selection by itself; the
    // raised count keeps those moves from being written back until rowsRemoved has run.
    connect(table, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] { ++m_syncing; });
    connect(table, &QAbstractItemModel::rowsRemoved, this, [this] {
        --m_syncing;
        // The view moved its current cell off the removed rows: follow it.
        const QModelIndex i = currentIndex();
        if (i.isValid() && m_table && (i.column() != m_table->col() || i.row() != m_table->row())) {
            Guard g(m_syncing);
            m_table->setCurrent(i.column(), i.row());
        }
    });
    // The view's width is set under a guard so that the sectionResized handler does not write the
    // width back to the table.
    connect(table, &TextTable::columnWidthChanged, this, [this](int col, int width) {
        if (m_syncing)
            return;
        Guard g(m_syncing);
        setColumnWidth(col, width);
    });
    connect(table, &TextTable::currentChanged, this, [this] {
        if (!m_syncing)
            showTableCurrent();
    });
    connect(table, &TextTable::selectionChanged, this, [this](const QRect &r) {
        if (m_syncing || !m_table)
            return;
        Guard g(m_syncing);
        // The table's selection rectangle holds columns as x and rows as y, so left and right are
        // columns and top and bottom are rows.
        QItemSelection sel(model()->index(r.top(), r.left()), model()->index(r.bottom(), r.right()));
        selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
    });
    syncFromTable();
}

void GridView::syncFromTable()
{
    if (!m_table)
        return;
    Guard g(m_syncing);
    // Row 0 holds the titles, which the header already shows, so it is hidden in the body.
    setRowHidden(0, true);
    for (int c = 0; c < m_table->colCount(); ++c)
        setColumnWidth(c, m_table->colWidth(c));
    showTableCurrent();
}

void GridView::showTableCurrent()
{
    if (!m_table || !selectionModel())
        return;
    Guard g(m_syncing);
    // The table's current cell is clamped into the data rows and existing columns: with
    // rowCountGrid() 5, a row of 0 shows as row 1 and a row of 9 as row 4.
    const int row = qBound(1, m_table->row(), qMax(1, m_table->rowCountGrid() - 1));
    const QModelIndex i = model()->index(row, qBound(0, m_table->col(), m_table->colCount() - 1));
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    const QRect r = m_table->selection();
    // A one-cell table selection is already covered by selecting the current cell above; only a
    // larger rectangle replaces it.
    if (r.width() > 1 || r.height() > 1) {
        QItemSelection sel(model()->index(r.top(), r.left()), model()->index(r.bottom(), r.right()));
        selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
    }
}

void GridView::setCell(int col, int row)
{
    if (!m_table)
        return;
    // The select-cell handler runs before the cell moves, so it sees the table's previous current
    // cell.
    if (m_selectCellConnected && onSelectCell)
        onSelectCell(col, row);
    Guard g(m_syncing);
    // The table and the view are both set under the guard, so the currentChanged override does not
    // report the move a second time.
    m_table->setCurrent(col, row);
    selectionModel()->setCurrentIndex(model()->index(row, col), QItemSelectionModel::ClearAndSelect);
    scrollTo(model()->index(row, col));
}

void GridView::syncSelectionToTable()
{
    if (!m_table || !selectionModel())
        return;
    QRect box;
    // The table keeps one rectangle, so the view's selection ranges are merged into their bounding
    // box.
    for (const QItemSelectionRange &range : selectionModel()->selection()) {
        const QRect r(QPoint(range.left(), range.top()), QPoint(range.right(), range.bottom()));
        box = box.isNull() ? r : box.united(r);
    }
    const QModelIndex cur = currentIndex();
    // With nothing selected, the current cell alone becomes the table's selection.
    if (box.isNull() && cur.isValid())
        box = QRect(cur.column(), cur.row(), 1, 1);
    if (box.isNull())
        return;
    Guard g(m_syncing);
    // Rows are clamped to 1 so that the title row never becomes part of the table's selection.
    m_table->setSelection(box.left(), qMax(1, box.top()), box.right(), qMax(1, box.bottom()));
}

void GridView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    // Only moves made by the user are reported; moves made while syncing, with no table, or to no
    // cell are skipped after the base class has run.
    if (m_syncing || !m_table || !current.isValid())
        return;
    if (m_selectCellConnected && onSelectCell)
        onSelectCell(current.column(), current.row());
    {
        Guard g(m_syncing);
        m_table->setCurrent(current.column(), current.row());
    }
    // Runs outside the guard above, because syncSelectionToTable() returns early without writing
    // while m_syncing is non-zero.
    syncSelectionToTable();
}

void GridView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QTableView::selectionChanged(selected, deselected);
    // Selections set from the table are made under a guard and so are not written back to it.
    if (!m_syncing)
        syncSelectionToTable();
}

QRect GridView::cellRect(int col, int row) const
{
    // Viewport positions are shifted by the viewport's offset within the view, which gives the
    // view's own coordinates, including the frame and header.
    const QPoint origin = viewport()->geometry().topLeft();
    const int x = columnViewportPosition(col);
    const int w = columnWidth(col);
    // Row 0 or below stands for the title row and gets the header's rectangle for that column.
    if (row <= 0)
        return QRect(x + origin.x(), horizontalHeader()->geometry().top(), w, horizontalHeader()->height());
    return QRect(x + origin.x(), rowViewportPosition(row) + origin.y(), w, rowHeight(row));
}

bool GridView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (!QTableView::edit(index, trigger, event))
        return false;
    // Keys typed into the editor no longer pass through keyPressEvent: watch
    // them there.
    if (QWidget *editor = indexWidget(index); editor && editor != m_editor) {
        m_editor = editor;
        editor->installEventFilter(this);
    }
    return true;
}

bool GridView::editorOpen() const
{
    // An editor pointer alone is not enough: the view must still be in its editing state.
    return m_editor && state() == EditingState;
}

bool GridView::commitEditor()
{
    if (!editorOpen())
        return false;
    QWidget *editor = m_editor;
    // m_editor is cleared before committing, so editorOpen() is already false if the commit or
    // close leads back into this view.
    m_editor = nullptr;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

void GridView::keyPressEvent(QKeyEvent *event)
{
    // The hook gets the Windows-style key code and the shift state; when it reports the key as
    // handled, the view does no navigation or editing of its own.
    const bool handled =
        onKeyDown && onKeyDown(TTravox::windowsKeyCode(event->key()), ShiftState::fromQt(event->modifiers()));
    if (handled)
        event->accept();
    else
        QTableView::keyPressEvent(event);
}

void GridView::mousePressEvent(QMouseEvent *event)
{
    // The base class runs first, so the current cell and selection have already moved when
    // onMouseDown sees the press; a press outside any cell gives -1, -1.
    QTableView::mousePressEvent(event);
    const QModelIndex i = indexAt(event->position().toPoint());
    if (onMouseDown)
        onMouseDown(i.isValid() ? i.column() : -1, i.isValid() ? i.row() : -1);
}

void GridView::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTableView::mouseDoubleClickEvent(event);
    if (onDblClick)
        onDblClick();
}

void GridView::mouseMoveEvent(QMouseEvent *event)
{
    QTableView::mouseMoveEvent(event);
    if (onMouseMove)
        onMouseMove();
}

bool GridView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor && event->type() == QEvent::KeyPress) {
        if (onEditorKeyDown) {
            auto *key = static_cast<QKeyEvent *>(event);
            onEditorKeyDown(TTravox::windowsKeyCode(key->key()), ShiftState::fromQt(key->modifiers()));
        }
        // Returning false lets the editor still receive the key after it has been reported.
        return false;
    }
    if (watched == horizontalHeader()->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() != Qt::LeftButton)
            return false;
        QHeaderView *h = horizontalHeader();
        const int x = me->position().toPoint().x();
        const int col = h->logicalIndexAt(x);
        // A press beyond the last column is left to the header.
        if (col < 0)
            return false;
        // A press on a column border starts a resize, not a click on the title.
        const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, h);
        const int left = h->sectionViewportPosition(col);
        const int right = left + h->sectionSize(col);
        // Presses within the grip margin of either border go to the header for resizing. With a
        // margin of 4 and a section from 100 to 180, presses at 102 and 177 resize, and one at 150
        // is reported.
        if (x - left < grip || right - x <= grip)
            return false;
        if (onMouseDown)
            onMouseDown(col, 0);
        // The press is consumed, so the header neither resizes nor selects on it.
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

bool GridView::contains(QWidget *w) const
{
    return w && (w == this || isAncestorOf(w));
}

void GridView::focusChanged(QWidget *, QWidget *now)
{
    // Entering means: the focus lands in the grid (or its editor and pop-ups)
    // while the last focused widget of this window was outside it.
    if (!now || now->window() != window())
        return;
    // The focus is inside when it is on the view or on any widget it is an ancestor of.
    const bool inside = contains(now);
    const bool wasInside = m_focusInside;
    m_focusInside = inside;
    if (inside && !wasInside && onEnter)
        onEnter();
}

} // namespace hx
