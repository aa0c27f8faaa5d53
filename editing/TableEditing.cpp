/*
 * Holds the rules that the channel and filter tables share. keyDown marks the document changed,
 * moves blocks through TableRows and only returns Insert and Delete as row commands for the window
 * to run. anchorPicker records the current cell as the picker anchor in EditingState and opens
 * spare rows under it. acceptsPick checks the DataType of a PhysId before a pick is allowed into a
 * cell.
 */
#include "editing/TableEditing.h"

#include "device/DataTypes.h"
#include "device/DeviceError.h"
#include "device/DeviceObjectServer.h"
#include "document/ConfigDocument.h"
#include "editing/TableRows.h"
#include "platform/PlatformServices.h"

namespace hx::TableEditing {

RowCommand keyDown(ConfigDocument &doc, TextTable &table, EditingState &state, int keyCode, ShiftState shift,
                   int entryCells, const QString &filler)
{
    // This runs before the copy test, so Ctrl+C also clears the saved flag, and so does pressing
    // Ctrl alone (17).
    if (!isNavigationKey(keyCode))
        doc.markChanged();
    // ctrlOnly() rejects Ctrl+Shift+C: that key copies nothing, marks the document changed and
    // returns None.
    if (keyCode == Key::C && shift.ctrlOnly())
        state.copyBuffer = TableRows::copyBlock(table, table.selection(), entryCells, filler);
    if (keyCode == Key::V && shift.ctrlOnly())
        TableRows::pasteBlock(table, table.selection(), state.copyBuffer);
    // Modifiers are not checked here, so Ctrl+Insert also asks for a new row.
    if (keyCode == Key::Insert)
        return RowCommand::Add;
    if (keyCode == Key::Delete)
        return RowCommand::Delete;
    return RowCommand::None;
}

void anchorPicker(ConfigDocument &doc, TextTable &table, EditingState &state, int spare)
{
    doc.markChanged();
    // x holds the column and y the row; the spare rows open under y.
    state.pickerAnchor = QPoint(table.col(), table.row());
    TableRows::openSpareRows(table, state.rowStore, state.pickerAnchor.y(), spare);
}

bool acceptsPick(PlatformServices &platform, DeviceObjectServer *checker, const QString &physId)
{
    // A missing checker shows the same text as a refused type.
    if (!checker) {
        platform.error(NotSimpleType);
        return false;
    }
    int dataType = 0;
    // setPhysId can already throw; either failure shows the error's message and refuses the pick.
    try {
        checker->setPhysId(physId);
        dataType = checker->dataType();
    } catch (const DeviceError &e) {
        platform.error(e.message());
        return false;
    }
    if (!isSimpleDataType(dataType)) {
        platform.error(NotSimpleType);
        return false;
    }
    return true;
}

} // namespace hx::TableEditing
