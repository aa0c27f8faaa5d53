// The channel table (StringGrid1): cell selection, keys, mouse, the row
// commands of the Edit menu and Timer1.
#include "app/MainWindow.h"

#include "app/DocumentUndo.h"
#include "widgets/GridView.h"
#include "document/ConfigDocument.h"
#include "editing/ChannelEditing.h"
#include "platform/PlatformServices.h"

#include <QAction>
#include <QPushButton>
#include <QTimer>
#include <exception>

namespace hx {

using namespace ChannelEditing;

void TForm1::StringGrid1SelectCell(int col, int row)
{
    // Top-left notifications stay off while the plan places the buttons and arms the timers; they
    // are turned on again on both the normal and the error path.
    StringGrid1->setTopLeftConnected(false);
    try {
        // planSelectCell takes the cell, whether a channel picker is open and the picker anchor's
        // row, and decides which timers to arm and which picker button to show.
        const SelectCellPlan plan = planSelectCell(col, row, channelPickerOpen(), m_editing.pickerAnchor.y());
        // Timer1 moves the cursor out of the read-only columns after this handler returns; a
        // selection that needs no move cancels any pending one.
        if (plan.leaveReadOnlyColumns)
            armTimer(Timer1);
        else
            disarmTimer1();
        if (plan.closePicker)
            armTimer(Timer2);
        // At most one of "MIB" and "+" is visible at a time; PickerButton::None hides both.
        if (plan.placeButton) {
            switch (plan.button) {
            case PickerButton::Mib:
                placePickerButton(Button4, col, row);
                Button4->show();
                Button2->hide();
                break;
            case PickerButton::Plus:
                placePickerButton(Button2, col, row);
                Button2->show();
                Button4->hide();
                break;
            case PickerButton::None:
                Button4->hide();
                Button2->hide();
                break;
            }
        }
    } catch (const std::exception &e) {
        // On failure the cursor goes to the physical id column of row 1 with select-cell
        // notifications off, so this handler is not entered again for that move.
        m_platform.error(QStringLiteral("SelectCellError - ") + QString::fromUtf8(e.what()));
        StringGrid1->setTopLeftConnected(true);
        StringGrid1->setSelectCellConnected(false);
        StringGrid1->setCell(ChCol::PhysId, 1);
        StringGrid1->setSelectCellConnected(true);
        return;
    }
    StringGrid1->setTopLeftConnected(true);
}

void TForm1::Timer1Timer()
{
    // Stopped first, so each arming fires once.
    Timer1->stop();
    TextTable &t = m_doc.channels();
    try {
        // Only a cursor at or right of FirstReadOnlyColumn is moved, to the comments column of the
        // same row.
        if (t.col() >= FirstReadOnlyColumn)
            StringGrid1->setCell(ChCol::Comments, t.row()); // runs the select-cell rules: disarms Timer1
    } catch (const std::exception &e) {
        m_platform.error(QString::fromUtf8(e.what()));
        StringGrid1->setCell(ChCol::Comments, 1);
    }
}

bool TForm1::StringGrid1KeyDown(int key, ShiftState shift)
{
    // Any open channel picker is closed before the key acts on the table.
    if (popupOpen())
        closePopup();
    if (!Button3->isHidden())
        closeListPicker();
    // The Status normalised and the cells pasted are one step.
    TextTable &t = m_doc.channels();
    // Only V with Ctrl alone counts as a paste; its cell count is taken before the key changes the
    // table, so the undo step can be named after it.
    const bool paste = key == Key::V && shift.ctrlOnly();
    const int pasted = paste ? pastedCells(t) : 0;
    KeyCommand command = KeyCommand::None;
    // The watched cells are the selection united with the current cell, so everything the key
    // changes becomes one undo step.
    m_undo->watchCells(
        t, t.selection().united(QRect(t.col(), t.row(), 1, 1)),
        [&] { command = ChannelEditing::keyDown(m_doc, m_editing, key, shift); },
        [&] { return paste ? pasteStepName(pasted) : QStringLiteral("Status change"); });
    switch (command) {
    case KeyCommand::AddRow: Addchannel1Click(); return true;
    case KeyCommand::DeleteRows: Deletechannel1Click(); return true;
    case KeyCommand::None: break;
    }
    // Copy and paste are the table's own; the view must not act on them.
    return shift.ctrlOnly() && (key == Key::C || key == Key::V);
}

void TForm1::StringGrid1MouseDown(int col, int row)
{
    m_editing.lastPressed = QPoint(col, row);
    // The press is always remembered for the double click; only a press on the header row sorts,
    // and not while a channel picker is open.
    if (row != 0 || col < 0 || channelPickerOpen())
        return;
    commitOpenEditors();
    Button4->hide();
    Button2->hide();
    Button3->hide();
    // Each sort is one undo step named after the column's header text.
    m_undo->change(QStringLiteral("sort by ") + m_doc.channels().cell(col, 0),
                   [&] { sortByColumn(m_doc, m_editing, col); });
    // Columns at or beyond ChCol::Count get no sort indicator.
    if (col < ChCol::Count)
        StringGrid1->showSortIndicator(col, sortsAscending(col, !m_editing.channelSortFlags[col]));
}

void TForm1::StringGrid1DblClick()
{
    const QPoint at = m_editing.lastPressed;
    // When a picker opens below the pressed row, the double click is not watched as an undo step;
    // otherwise the pressed cell is.
    if (pickerBelow(m_doc.channels(), at.y())) {
        doubleClick(m_doc, m_editing);
        return;
    }
    m_undo->watchCells(
        m_doc.channels(), QRect(at, QSize(1, 1)), [&] { doubleClick(m_doc, m_editing); },
        [] { return QStringLiteral("Status change"); });
}

void TForm1::StringGrid1Enter()
{
    // Entering the channel table empties the copy buffer, enables the channel commands and
    // disables the filter row commands.
    m_editing.copyBuffer.clear();
    for (QAction *a : {Open1, Save1, SaveAs1, ConfigfileInfo1, Deletechannel1, Addchannel1, Selectcontroller1,
                       Storedatatodatalogger1, Loaddatafromdatalogger1, Memorystatus1})
        a->setEnabled(true);
    Deletefilter1->setEnabled(false);
    Addfilter1->setEnabled(false);
}

void TForm1::Addchannel1Click()
{
    commitOpenEditors();
    m_doc.markChanged();
    closeChannelPickers();
    // Editors are committed and the document marked changed before the row is added as one undo
    // step.
    m_undo->change(QStringLiteral("add of channel row"), [&] { addRow(m_doc); });
}

void TForm1::Deletechannel1Click()
{
    commitOpenEditors();
    m_doc.markChanged();
    closeChannelPickers();
    m_undo->change(QStringLiteral("delete of channel rows"), [&] { deleteSelectedRows(m_doc, m_platform); });
}

} // namespace hx
