// The channel table's in-cell pickers: the object-browser pop-up (Panel1
// with Travox1) for "Selected physID", the list of filter names (Panel4 with
// ListBox1) for "Filter", their buttons and Timer2.
#include "app/MainWindow.h"
#include "app/DocumentUndo.h"

#include "widgets/CellBrowserPopup.h"
#include "widgets/CellListPicker.h"
#include "widgets/CellPicker.h"
#include "widgets/GridView.h"
#include "widgets/TTravox.h"
#include "document/ConfigDocument.h"
#include "editing/ChannelEditing.h"
#include "editing/TableRows.h"
#include "platform/PlatformServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

namespace hx {

using namespace ChannelEditing;

namespace {
// Height in pixels of Panel1. The browser and the check box are laid out from its bottom: at
// creation Travox1 is 50 pixels shorter and CheckBox1 sits 40 above the bottom, and placePopup
// uses 40 and 28 instead.
constexpr int PopupHeight = 400;
// Height of Panel4 as listPickerRect returns it; its width is always the anchor cell's width.
constexpr int ListHeight = 154;
} // namespace

// Every other method here uses the buttons, panels and picker objects made here, so this has to
// run before any of them. All widgets are children of StringGrid1 and start hidden.
void TForm1::createChannelPickers()
{
    // Button4 opens or closes the browser, Button2 opens the filter list and Button3 closes it.
    Button4 = CellPicker::makeButton(StringGrid1, "Button4", QStringLiteral("MIB"), 30, 16);
    Button2 = CellPicker::makeButton(StringGrid1, "Button2", QStringLiteral("+"), 16, 16);
    Button3 = CellPicker::makeButton(StringGrid1, "Button3", QStringLiteral("-"), 16, 16);
    connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);

    // The list picker: Panel4 inside the grid, ListBox1 filling it.
    Panel4 = new QFrame(StringGrid1);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFrameShape(QFrame::Box);
    ListBox1 = new QListWidget(Panel4);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    auto *listLayout = new QVBoxLayout(Panel4);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(ListBox1);
    // Enter in the list goes through ListBox1KeyDown, so it chooses exactly as a double click
    // does.
    new ListPickerKeys(ListBox1, [this] { ListBox1KeyDown(Key::Enter); });
    // Every double click, also one below the entries, is a choice: the
    // list's own signal only reports those on an entry.
    ListBox1->viewport()->installEventFilter(this);
    Panel4->hide();
    // The list picker object holds the open state that listPickerOpen reports, and is given both
    // of the list's buttons.
    m_channelList = std::make_unique<CellListPicker>(StringGrid1, Panel4, ListBox1, Button2, Button3);

    // The object-browser pop-up: Panel1 inside the grid with Travox1 on top
    // and CheckBox1 below it.
    Panel1 = new QFrame(StringGrid1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setAutoFillBackground(true);
    // The pop-up is as wide as the "Selected physID" column so it covers that column.
    // StringGrid1MouseMove keeps this width in step when the column is resized.
    Panel1->resize(m_doc.channels().colWidth(ChCol::PhysId), PopupHeight);
    CheckBox1 = new QCheckBox(QStringLiteral("Add physId in new row."), Panel1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->adjustSize();
    CheckBox1->move(8, PopupHeight - 40);
    Travox1 = new TTravox(m_network, Panel1);
    Travox1->setObjectName(QStringLiteral("Travox1"));
    Travox1->setGeometry(0, 0, Panel1->width(), PopupHeight - 50);
    connect(Travox1, &TTravox::OnDblClick, this, &TForm1::Travox1DblClick);
    connect(Travox1, &TTravox::OnKeyDown, this, &TForm1::Travox1KeyDown);
    Panel1->hide();
    // Panel1 goes above the grid's other children, and Travox1 above its siblings inside the
    // panel.
    Panel1->raise();
    Travox1->raise();
    m_channelPopup = std::make_unique<CellBrowserPopup>(StringGrid1, Panel1, Travox1);

    // Keys in the pop-ups are theirs: they do not reach the grid's key rules.
    Panel1->installEventFilter(this);
    Panel4->installEventFilter(this);
}

// The open state lives in the pop-up object, not in Panel1's visibility. StringGrid1TopLeftChanged
// hides and shows the panel while it stays open.
bool TForm1::popupOpen() const
{
    return m_channelPopup->isOpen();
}

bool TForm1::listPickerOpen() const
{
    return m_channelList->isOpen();
}

// Each close passes a callback that removes that picker's spare rows, so the channel table is back
// to its own rows afterwards.
void TForm1::closeChannelPickers()
{
    if (popupOpen())
        closePopup();
    if (listPickerOpen())
        closeListPicker();
    Button4->hide();
    Button2->hide();
}

void TForm1::placePickerButton(QPushButton *button, int col, int row)
{
    CellPicker::placeOnCell(button, StringGrid1->cellRect(col, row));
}

void TForm1::hideChannelButtons()
{
    Button2->hide();
    Button3->hide();
    Button4->hide();
}

// ---- Object-browser pop-up -------------------------------------------------

void TForm1::Button4Click()
{
    // One button both opens and closes the browser.
    if (popupOpen())
        closePopup();
    else
        openPopup();
}

// Depends on pickerAnchor, so it is only called after anchorPicker. The pop-up hangs 22 pixels
// below the top of the anchor row's PhysId cell.
void TForm1::placePopup()
{
    const QPoint a = m_editing.pickerAnchor;
    const QRect cell = StringGrid1->cellRect(ChCol::PhysId, a.y());
    Panel1->setGeometry(cell.left(), cell.top() + 22, m_doc.channels().colWidth(ChCol::PhysId), PopupHeight);
    Travox1->setGeometry(0, 0, Panel1->width(), PopupHeight - 40);
    // Below the browser, at 135 pixels from the pop-up's left edge where it fits.
    const int left = qMax(4, qMin(Panel1->x() + 135, Panel1->width() - CheckBox1->width() - 4));
    CheckBox1->move(left, PopupHeight - 28);
}

// Open editors are committed before the anchor is taken and spare rows are made, so typed text is
// in the table first. The check box is cleared on each opening, so a pick goes into the anchor
// cell unless the user ticks it again.
void TForm1::openPopup()
{
    commitOpenEditors();
    TableEditing::anchorPicker(m_doc, m_doc.channels(), m_editing, PopupSpareRows);
    placePopup();
    CheckBox1->setChecked(false);
    m_channelPopup->open();
}

void TForm1::closePopup()
{
    m_channelPopup->close([this] { TableRows::closeSpareRows(m_doc.channels(), m_editing.rowStore, PopupSpareRows); });
}

// The pick runs inside watchCells on the single PhysId cell of the anchor row, so its change to
// that cell is recorded under pickStepName. With no checker, an error is shown and the outcome
// stays NotSimple.
void TForm1::Travox1DblClick()
{
    const QString physId = Travox1->PhysId();
    const bool newRow = CheckBox1->isChecked();
    PickOutcome outcome = PickOutcome::NotSimple;
    TextTable &t = m_doc.channels();
    const QPoint anchor(ChCol::PhysId, m_editing.pickerAnchor.y());
    if (DeviceObjectServer *checker = channelPickChecker())
        m_undo->watchCells(
            t, QRect(anchor, QSize(1, 1)),
            [&] { outcome = pick(m_doc, m_editing, m_platform, *checker, physId, newRow); },
            [&] { return pickStepName(t, anchor); });
    else
        m_platform.error(NotSimpleType);
    switch (outcome) {
    // If "new row" is ticked, the pop-up stays open after a rejected pick, so another object can
    // be tried.
    case PickOutcome::NotSimple:
        if (!newRow)
            closePopup();
        break;
    case PickOutcome::CellSet:
    case PickOutcome::CapacityFull: closePopup(); break;
    // This pop-up stays open: the appended row is recorded for undo on its own, and focus returns
    // to the browser.
    case PickOutcome::RowAdded:
        // The new row stays the last row when the pop-up closes.
        m_undo->rowAppended(QStringLiteral("pick into a new channel row"), t, m_editing.rowStore.last());
        Travox1->setFocus(); // ready for the next pick
        break;
    }
}

// Keys other than Enter are left to the browser itself.
void TForm1::Travox1KeyDown(int key)
{
    // Enter picks, as a double click does; the other keys move in the tree.
    if (key == Key::Enter)
        Travox1DblClick();
}

// ---- List picker -------------------------------------------------------------

void TForm1::Button2Click()
{
    openListPicker();
}

void TForm1::Button3Click()
{
    closeListPicker();
}

// Example: an anchor cell at (120, 60) that is 90 wide gives the rectangle (120, 83, 90, 154).
QRect TForm1::listPickerRect() const
{
    const QPoint a = m_editing.pickerAnchor;
    const QRect cell = StringGrid1->cellRect(a.x(), a.y());
    return QRect(cell.left(), cell.top() + 23, cell.width(), ListHeight);
}

// The entries are rebuilt from the document on every opening, so they show the filter names as
// they are now.
void TForm1::openListPicker()
{
    commitOpenEditors();
    TableEditing::anchorPicker(m_doc, m_doc.channels(), m_editing, ListSpareRows);
    ListBox1->clear();
    ListBox1->addItems(filterNames(m_doc));
    const QPoint a = m_editing.pickerAnchor;
    m_channelList->open(listPickerRect(), StringGrid1->cellRect(a.x(), a.y()));
}

void TForm1::closeListPicker()
{
    m_channelList->close([this] { TableRows::closeSpareRows(m_doc.channels(), m_editing.rowStore, ListSpareRows); });
}

void TForm1::ListBox1KeyDown(int key)
{
    if (key == Key::Enter)
        ListBox1DblClick();
}

// The chosen text goes into the channel table's current cell and is recorded as one undoable cell
// change. The list closes and the grid takes the focus even when nothing is selected.
void TForm1::ListBox1DblClick()
{
    const QList<QListWidgetItem *> chosen = ListBox1->selectedItems();
    if (!chosen.isEmpty()) {
        TextTable &t = m_doc.channels();
        const QPoint at(t.col(), t.row());
        m_undo->watchCells(
            t, QRect(at, QSize(1, 1)), [&] { t.setCell(at.x(), at.y(), chosen.first()->text()); },
            [&] { return pickStepName(t, at); });
        m_doc.markChanged();
    }
    closeListPicker();
    StringGrid1->setFocus();
}

// ---- Another cell, scrolling, resizing -------------------------------------

void TForm1::Timer2Timer()
{
    // Cell selection is disconnected while this runs, so the setCell below does not start the
    // picker logic again. It is reconnected on both the normal path and the error path.
    StringGrid1->setSelectCellConnected(false);
    try {
        const int row = m_doc.channels().row();
        if (popupOpen()) {
            closePopup();
            Button2->hide();
        }
        if (listPickerOpen()) {
            closeListPicker();
            Button2->hide();
            Button4->hide();
        }
        // The rows below the anchor moved back up: the row the user clicked
        // is not where it was, so the selection returns to the anchor cell.
        if (m_editing.pickerAnchor.y() < row)
            StringGrid1->setCell(m_editing.pickerAnchor.x(), m_editing.pickerAnchor.y());
        // A single tick is enough: the timer is stopped whether or not a picker was open.
        Timer2->stop();
    } catch (const std::exception &e) {
        // A failure is reported and the timer still stops, so the error is not repeated on every
        // tick.
        m_platform.error(QStringLiteral("Error in Timer2 - ") + QString::fromUtf8(e.what()));
        Timer2->stop();
    }
    StringGrid1->setSelectCellConnected(true);
}

// Runs when the grid scrolls. An open panel is hidden, the grid repainted without it, and the
// panel shown again at the current row. With no picker open, the stray buttons are only hidden.
void TForm1::StringGrid1TopLeftChanged()
{
    // The top-left signal is disconnected for the duration, and reconnected even after an
    // exception.
    StringGrid1->setTopLeftConnected(false);
    try {
        const TextTable &t = m_doc.channels();
        const QRect cell = StringGrid1->cellRect(t.col(), t.row());
        if (popupOpen()) {
            Button4->hide();
            Panel1->hide();
            // The browser follows the PhysId column. The list picker below follows the current
            // cell's own left edge, 23 pixels down.
            Panel1->move(StringGrid1->cellRect(ChCol::PhysId, t.row()).left(), cell.top() + 22);
            StringGrid1->setFocus();
            StringGrid1->repaint();
            Panel1->show();
        } else if (listPickerOpen()) {
            Button2->hide();
            Button3->hide();
            Panel4->hide();
            Panel4->move(cell.left(), cell.top() + 23);
            StringGrid1->setFocus();
            StringGrid1->repaint();
            Panel4->show();
        } else {
            hideChannelButtons();
        }
    } catch (const std::exception &e) {
        m_platform.error(QStringLiteral("TopLeftChangeError - ") + QString::fromUtf8(e.what()));
    }
    StringGrid1->setTopLeftConnected(true);
}

// Mouse moves serve as the check for column resizing. Only when a width from Status to Filter
// differs from the last seen list are the buttons hidden and the panels refitted. Example:
// dragging PhysId from 200 to 240 makes Panel1 and Travox1 240 wide.
void TForm1::StringGrid1MouseMove()
{
    const TextTable &t = m_doc.channels();
    QList<int> widths;
    for (int c = ChCol::Status; c <= ChCol::Filter; ++c)
        widths.append(t.colWidth(c));
    // Nothing is done unless a width actually changed, so ordinary mouse moves stay cheap.
    if (widths == m_channelWidths)
        return;
    hideChannelButtons();
    m_channelWidths = widths;
    const int anchorRow = m_editing.pickerAnchor.y();
    if (popupOpen()) {
        Panel1->resize(t.colWidth(ChCol::PhysId), Panel1->height());
        Panel1->move(StringGrid1->cellRect(ChCol::PhysId, anchorRow).left(), Panel1->y());
        Travox1->resize(Panel1->width(), Travox1->height());
    }
    if (listPickerOpen()) {
        Panel4->resize(t.colWidth(ChCol::Filter), Panel4->height());
        Panel4->move(StringGrid1->cellRect(ChCol::Filter, anchorRow).left(), Panel4->y());
    }
}

// Key events reaching either panel stop there by returning true, so they never pass on to the grid
// that holds them. Escape closes only the picker whose panel received it, and only if it is open.
bool TForm1::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == Panel1 || watched == Panel4)
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        // Escape, wherever it was pressed in the picker, leaves it without a
        // choice; the grid takes the focus.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            if (watched == Panel1 && popupOpen())
                closePopup();
            else if (watched == Panel4 && listPickerOpen())
                closeListPicker();
        }
        event->accept();
        return true;
    }
    // A left double click anywhere in the list's viewport runs the choice. It writes the item that
    // is selected, which may be one selected earlier.
    if (watched == ListBox1->viewport() && event->type() == QEvent::MouseButtonDblClick
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        ListBox1DblClick();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace hx
