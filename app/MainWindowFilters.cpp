// The filter table (StringGrid3): the "Used" column, cell selection, keys,
// header sorting, the row commands of the Edit menu, scrolling and column
// resizing, and its two in-cell pickers: the function lists (ListBox2 with
// "+" Button9 and "-" Button10) and the object browser for "Con physID"
// (Panel3 with Travox2, "MIB" Button11). Timer3 returns the selection to the
// picker's cell after a picker closed under a click below it.
#include "app/MainWindow.h"
#include "app/DocumentUndo.h"

#include "widgets/CellBrowserPopup.h"
#include "widgets/CellListPicker.h"
#include "widgets/CellPicker.h"
#include "widgets/GridView.h"
#include "widgets/TTravox.h"
#include "document/ConfigDocument.h"
#include "editing/FilterEditing.h"
#include "editing/TableRows.h"
#include "platform/PlatformServices.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

namespace hx {

using namespace FilterEditing;

namespace {

// filterListRect gives ListBox2 this height. Button9Click gives each item ListItemHeight through
// its size hint.
constexpr int ListHeight = 66;
constexpr int ListItemHeight = 13;
// Panel3 always has this size. placeFilterPopup only moves it, lining its right edge up with the
// "Con physID" cell.
constexpr int PopupWidth = 300;
constexpr int PopupHeight = 400;

// Keys typed in the filter table's pickers stay in the pickers: keys that
// the list or the browser leave unhandled do not travel on to the grid
// (where any key closes the pickers).
class FilterPickerKeys : public QObject {
public:
    // Parented to the form, so the form deletes it.
    explicit FilterPickerKeys(TForm1 *form) : QObject(form), m_form(form) {}

protected:
    // Only key events sent to StringGrid3 are looked at. Returning true with the event accepted
    // keeps the grid from handling it, and every other event passes on untouched.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool key = event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease;
        if (!key || watched != m_form->StringGrid3)
            return false;
        QWidget *focus = QApplication::focusWidget();
        // isAncestorOf covers Travox2 and anything else inside Panel3.
        if (focus && (focus == m_form->ListBox2 || m_form->Panel3->isAncestorOf(focus))) {
            event->accept();
            return true;
        }
        return false;
    }

private:
    TForm1 *m_form;
};

} // namespace

// Must run before any other method of this part, since filterPopupOpen and filterListPickerOpen
// dereference m_filterList and m_filterPopup without a check.
void TForm1::setupFilterTable()
{
    // The buttons are children of StringGrid3, so placeFilterButton places them in the grid's own
    // coordinates.
    Button11 = CellPicker::makeButton(StringGrid3, "Button11", QStringLiteral("MIB"), 33, 17);
    Button9 = CellPicker::makeButton(StringGrid3, "Button9", QStringLiteral("+"), 17, 17);
    Button10 = CellPicker::makeButton(StringGrid3, "Button10", QStringLiteral("-"), 17, 17);
    connect(Button9, &QPushButton::clicked, this, &TForm1::Button9Click);
    connect(Button10, &QPushButton::clicked, this, &TForm1::Button10Click);
    connect(Button11, &QPushButton::clicked, this, &TForm1::Button11Click);

    ListBox2 = new QListWidget(StringGrid3);
    ListBox2->setObjectName(QStringLiteral("ListBox2"));
    ListBox2->setUniformItemSizes(true);
    // Five lines of 13 pixels fill it: no scroll bars.
    ListBox2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ListBox2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    {
        QFont f = ListBox2->font();
        f.setPixelSize(11);
        ListBox2->setFont(f);
    }
    connect(ListBox2, &QListWidget::itemDoubleClicked, this, &TForm1::ListBox2DblClick);
    ListBox2->hide();
    // The list picker owns opening and closing. Button9 opens it and Button10 closes it.
    m_filterList = std::make_unique<CellListPicker>(StringGrid3, ListBox2, ListBox2, Button9, Button10);

    // Panel3: black, border 2, with the object browser filling it.
    Panel3 = new QFrame(StringGrid3);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFrameShape(QFrame::Box);
    Panel3->setLineWidth(2);
    Panel3->setAutoFillBackground(true);
    {
        QPalette p = Panel3->palette();
        p.setColor(QPalette::WindowText, Qt::black);
        Panel3->setPalette(p);
    }
    Travox2 = new TTravox(m_network, Panel3);
    Travox2->setObjectName(QStringLiteral("Travox2"));
    auto *layout = new QVBoxLayout(Panel3);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(Travox2);
    Panel3->resize(PopupWidth, PopupHeight);
    Panel3->hide();
    m_filterPopup = std::make_unique<CellBrowserPopup>(StringGrid3, Panel3, Travox2);
    connect(Travox2, &TTravox::OnDblClick, this, &TForm1::Travox2DblClick);
    connect(Travox2, &TTravox::OnKeyDown, this, &TForm1::Travox2KeyDown);

    // Enter in the list goes through ListBox2KeyDown, which picks the selected line as a double
    // click does.
    new ListPickerKeys(ListBox2, [this] { ListBox2KeyDown(Key::Enter); });
    StringGrid3->installEventFilter(new FilterPickerKeys(this));

    // The grid reports selection, keys, mouse and scrolling through these callbacks to the
    // handlers below.
    StringGrid3->onSelectCell = [this](int c, int r) { StringGrid3SelectCell(c, r); };
    StringGrid3->onKeyDown = [this](int key, ShiftState shift) { return StringGrid3KeyDown(key, shift); };
    StringGrid3->onMouseDown = [this](int c, int r) { StringGrid3MouseDown(c, r); };
    StringGrid3->onMouseMove = [this] { StringGrid3MouseMove(); };
    StringGrid3->onTopLeftChanged = [this] { StringGrid3TopLeftChanged(); };

    // Close all pickers, the filter table's part.
    addPickerCloser([this] { closeFilterPickers(); });
}

// Open pickers are closed through their own button handlers, so their spare rows are closed too.
// Button11Click also marks the document changed.
void TForm1::closeFilterPickers()
{
    if (filterPopupOpen())
        Button11Click();
    if (filterListPickerOpen())
        Button10Click();
    Button11->hide();
    Button9->hide();
}

bool TForm1::filterPopupOpen() const
{
    return m_filterPopup->isOpen();
}

bool TForm1::filterListPickerOpen() const
{
    return m_filterList->isOpen();
}

void TForm1::placeFilterButton(QPushButton *button, int col, int row, int dx)
{
    CellPicker::placeOnCell(button, StringGrid3->cellRect(col, row), dx);
}

// ---- Entering the grid --------------------------------------------------------

void TForm1::StringGrid3Enter()
{
    // Entering the filter grid empties the copy buffer and enables only the filter row commands.
    // Then markUsed runs over the document.
    m_editing.copyBuffer.clear();
    Deletechannel1->setEnabled(false);
    Addchannel1->setEnabled(false);
    Deletefilter1->setEnabled(true);
    Addfilter1->setEnabled(true);
    markUsed(m_doc);
}

void TForm1::TabSheet2Show()
{
    StringGrid3->setFocus();
}

// ---- Cell selection ------------------------------------------------------------

void TForm1::StringGrid3SelectCell(int col, int row)
{
    // Turned off while the selection changes, so a scroll the change causes does not run
    // StringGrid3TopLeftChanged. Both paths below turn it back on.
    StringGrid3->setTopLeftConnected(false);
    try {
        // planSelectCell decides from the new cell, the open pickers and the anchor row. Its steps
        // run in this order: close, arm Timer3, hide, then show at most one button on the new
        // cell.
        const SelectCellPlan plan =
            planSelectCell(col, row, filterListPickerOpen(), filterPopupOpen(), m_editing.pickerAnchor.y());
        if (plan.closeList)
            Button10Click();
        if (plan.closeObject)
            Button11Click();
        // Timer3Timer later puts the selection back on the picker's anchor cell.
        if (plan.returnToAnchor)
            armTimer(Timer3);
        if (plan.hidePlus)
            Button9->hide();
        if (plan.hideMib)
            Button11->hide();
        if (plan.show == PickerButton::Plus) {
            placeFilterButton(Button9, col, row);
            Button9->show();
        } else if (plan.show == PickerButton::Mib) {
            placeFilterButton(Button11, col, row);
            Button11->show();
        }
    } catch (const std::exception &e) {
        // On failure the selection moves to the Name cell of row 1. Select-cell callbacks are off
        // during the move, so the move does not re-enter this handler.
        m_platform.error(QStringLiteral("SelectCellError - ") + QString::fromUtf8(e.what()));
        StringGrid3->setTopLeftConnected(true);
        StringGrid3->setSelectCellConnected(false);
        StringGrid3->setCell(FiCol::Name, 1);
        StringGrid3->setSelectCellConnected(true);
        return;
    }
    StringGrid3->setTopLeftConnected(true);
}

void TForm1::Timer3Timer()
{
    // Stopped first, so the timer fires only once per arming.
    Timer3->stop();
    // The current row first, then the column: back on the picker's cell.
    StringGrid3->setCell(m_editing.pickerAnchor.x(), m_editing.pickerAnchor.y());
}

// ---- Keys and mouse ------------------------------------------------------------

bool TForm1::StringGrid3KeyDown(int key, ShiftState shift)
{
    // Any key closes both pickers before the key is handled.
    if (filterListPickerOpen())
        Button10Click();
    if (filterPopupOpen())
        Button11Click();
    Button11->hide();
    TextTable &t = m_doc.filters();
    const bool paste = key == Key::V && shift.ctrlOnly();
    // Counted before keyDown changes the table. watchCells records the selected cells around
    // keyDown and names the undo step with pasteStepName from this count.
    const int pasted = paste ? pastedCells(t) : 0;
    KeyCommand command = KeyCommand::None;
    m_undo->watchCells(
        t, t.selection(), [&] { command = keyDown(m_doc, m_editing, key, shift); },
        [&] { return pasteStepName(pasted); });
    // Row commands run after watchCells, so each becomes its own undo step through m_undo->change.
    // Returning true tells the grid the key was handled.
    switch (command) {
    case KeyCommand::AddRow: Addfilter1Click(); return true;
    case KeyCommand::DeleteRow: Deletefilter1Click(); return true;
    case KeyCommand::None: break;
    }
    // Copy and paste are the table's own; the view must not act on them.
    return shift.ctrlOnly() && (key == Key::C || key == Key::V);
}

void TForm1::StringGrid3MouseDown(int col, int row)
{
    // Only a click on the header row sorts, and only while no picker is open.
    if (row != 0 || col < 0 || filterListPickerOpen() || filterPopupOpen())
        return;
    commitOpenEditors();
    Button9->hide();
    Button10->hide();
    Button11->hide();
    QString error;
    bool sorted = true;
    // The undo step is named after the header text, for example "sort by Name".
    m_undo->change(QStringLiteral("sort by ") + m_doc.filters().cell(col, 0),
                   [&] { sorted = sortByColumn(m_doc, m_editing, col, &error); });
    if (!sorted)
        m_platform.error(error);
    else if (col <= FiCol::SampleTime)
        StringGrid3->showSortIndicator(col, sortsAscending(col, !m_editing.filterSortFlags[col]));
}

// ---- Row commands ---------------------------------------------------------------

void TForm1::Addfilter1Click()
{
    commitOpenEditors();
    m_doc.markChanged();
    // Pickers close first, so their spare rows are removed before a row is added.
    closeFilterPickers();
    m_undo->change(QStringLiteral("add of filter row"), [&] { addRow(m_doc); });
    // The tab switch and focus make the new row visible when the command comes from the Edit menu.
    PageControl1->setCurrentWidget(TabSheet2);
    StringGrid3->setFocus();
}

void TForm1::Deletefilter1Click()
{
    commitOpenEditors();
    m_doc.markChanged();
    closeFilterPickers();
    m_undo->change(QStringLiteral("delete of filter row"), [&] { deleteCurrentRow(m_doc, m_editing, m_platform); });
}

// ---- List picker -----------------------------------------------------------------

QRect TForm1::filterListRect() const
{
    const QPoint a = m_editing.pickerAnchor;
    const QRect cell = StringGrid3->cellRect(a.x(), a.y());
    // The list spans the anchor cell's width plus 60 in the SampleMode column. For example, a cell
    // at left 100, top 40 and width 80 gives (102, 63, 80, 66), or (102, 63, 140, 66) in
    // SampleMode.
    const int width = cell.width() + (a.x() == FiCol::SampleMode ? 60 : 0);
    return QRect(cell.left() + 2, cell.top() + 23, width, ListHeight);
}

void TForm1::Button9Click()
{
    commitOpenEditors();
    // Sets m_editing.pickerAnchor, which everything after it uses, with ListSpareRows as the spare
    // row count.
    TableEditing::anchorPicker(m_doc, m_doc.filters(), m_editing, ListSpareRows);
    ListBox2->clear();
    const QFontMetrics fm(ListBox2->font());
    for (const QString &line : pickList(m_editing.pickerAnchor.x())) {
        auto *item = new QListWidgetItem(line, ListBox2);
        // Each item is its text width plus 8 pixels wide, at the fixed item height.
        item->setSizeHint(QSize(fm.horizontalAdvance(line) + 8, ListItemHeight));
    }
    // "-" in place of "+".
    const QPoint a = m_editing.pickerAnchor;
    m_filterList->open(filterListRect(), StringGrid3->cellRect(a.x(), a.y()), 1);
}

void TForm1::Button10Click()
{
    // The callback closes the ListSpareRows spare rows once the list closes.
    m_filterList->close([this] { TableRows::closeSpareRows(m_doc.filters(), m_editing.rowStore, ListSpareRows); });
}

void TForm1::ListBox2KeyDown(int key)
{
    if (key == Key::Enter)
        ListBox2DblClick();
}

void TForm1::ListBox2DblClick()
{
    // With no selected line, nothing is written and the list only closes.
    const QList<QListWidgetItem *> chosen = ListBox2->selectedItems();
    if (!chosen.isEmpty()) {
        // An empty line empties the cell.
        const QPoint a = m_editing.pickerAnchor;
        // Watches just the anchor cell, so the pick is one undo step named by pickStepName.
        m_undo->watchCells(
            m_doc.filters(), QRect(a, QSize(1, 1)),
            [&] { m_doc.filters().setCell(a.x(), a.y(), chosen.first()->text()); },
            [&] { return pickStepName(m_doc.filters(), a); });
        m_doc.markChanged();
    }
    // Every path ends with the list closed and the focus back on the grid.
    Button10Click();
    StringGrid3->setFocus();
}

// ---- Object picker ("Con physID") ---------------------------------------------

void TForm1::placeFilterPopup()
{
    const QPoint a = m_editing.pickerAnchor;
    // The popup always lines up with the "Con physID" column on the anchor row, whatever the
    // anchor column. A cell at left 500, width 120 and top 60 puts Panel3 at (320, 82, 300, 400).
    const QRect cell = StringGrid3->cellRect(FiCol::ConPhysId, a.y());
    // Its right edge on the cell's right edge, just under the anchor row.
    Panel3->setGeometry(cell.left() + cell.width() - PopupWidth, cell.top() + 22, PopupWidth, PopupHeight);
}

void TForm1::Button11Click()
{
    TextTable &t = m_doc.filters();
    m_doc.markChanged();
    // Acts as a toggle: while the popup is open the click closes it, otherwise it opens it. Both
    // cases mark the document changed.
    if (filterPopupOpen()) {
        m_filterPopup->close([&] {
            TableRows::closeSpareRows(t, m_editing.rowStore, PopupSpareRows);
            StringGrid3->setFocus();
        });
        return;
    }
    commitOpenEditors();
    // Anchors with PopupSpareRows, then places the panel before opening it.
    TableEditing::anchorPicker(m_doc, t, m_editing, PopupSpareRows);
    placeFilterPopup();
    m_filterPopup->open();
}

void TForm1::Travox2DblClick()
{
    const QPoint a = m_editing.pickerAnchor;
    // The physID chosen in Travox2 goes through pick with the filter checker, watched as one undo
    // step on the anchor cell. Afterwards the popup closes if it is still open.
    m_undo->watchCells(
        m_doc.filters(), QRect(a, QSize(1, 1)),
        [&] { pick(m_doc, m_editing, m_platform, filterPickChecker(), Travox2->PhysId()); },
        [&] { return pickStepName(m_doc.filters(), a); });
    if (filterPopupOpen())
        Button11Click();
}

void TForm1::Travox2KeyDown(int key)
{
    // Enter picks, as a double click does; the other keys move in the tree.
    if (key == Key::Enter)
        Travox2DblClick();
}

// ---- Scrolling and column resizing ---------------------------------------------

void TForm1::StringGrid3TopLeftChanged()
{
    // Scrolling moves the anchor cell. The open picker is hidden, moved to the cell's new place
    // and shown again after the grid repaints. With no picker open, the buttons only hide.
    StringGrid3->setTopLeftConnected(false);
    try {
        if (filterListPickerOpen()) {
            Button9->hide();
            Button10->hide();
            ListBox2->hide();
            ListBox2->setGeometry(filterListRect());
            StringGrid3->setFocus();
            StringGrid3->repaint();
            ListBox2->show();
        } else if (filterPopupOpen()) {
            Button11->hide();
            Panel3->hide();
            placeFilterPopup();
            StringGrid3->setFocus();
            StringGrid3->repaint();
            Panel3->show();
        } else {
            Button9->hide();
            Button11->hide();
        }
    } catch (const std::exception &e) {
        // The error is reported, not rethrown, so the callback below is always turned back on.
        m_platform.error(QStringLiteral("TopLeftChangeError - ") + QString::fromUtf8(e.what()));
    }
    StringGrid3->setTopLeftConnected(true);
}

void TForm1::StringGrid3MouseMove()
{
    // A mouse move is where a column resize shows up. Widths of Used through ConPhysId are
    // compared with the last seen ones, and on any change the buttons hide and open pickers are
    // moved to fit.
    const TextTable &t = m_doc.filters();
    QList<int> widths;
    for (int c = FiCol::Used; c <= FiCol::ConPhysId; ++c)
        widths.append(t.colWidth(c));
    if (widths == m_filterWidths)
        return;
    Button9->hide();
    Button10->hide();
    Button11->hide();
    m_filterWidths = widths;
    if (filterListPickerOpen()) {
        ListBox2->setGeometry(filterListRect());
        ListBox2->show();
    }
    if (filterPopupOpen()) {
        placeFilterPopup();
        Panel3->show();
    }
}

} // namespace hx
