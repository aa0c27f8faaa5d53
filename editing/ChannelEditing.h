#pragma once

#include "document/ConfigDocument.h"
#include "editing/EditingState.h"
#include "editing/KeyCodes.h"
#include "editing/TableEditing.h"

#include <QString>
#include <QStringList>

namespace hx {

class PlatformServices;
class DeviceObjectServer;

// The editing rules of the channel table (StringGrid1) that need no pixels.
// The main window's handlers gather what the user did and call these.
namespace ChannelEditing {

inline constexpr int FirstReadOnlyColumn = ChCol::Timer; // columns 5 to 9
inline constexpr int PopupSpareRows = 18;                // object-browser pop-up
inline constexpr int ListSpareRows = 7;                  // filter-name list picker
inline constexpr int CopyEntryCells = 5;

inline const QString DeleteQuestion = QStringLiteral("Are you sure you want to delete the selected row(s)?");
using TableEditing::NotSimpleType;
QString capacityMessage(int capacity);

using TableEditing::PickerButton;

// What selecting cell (col, row) does (StringGrid1SelectCell).
struct SelectCellPlan {
    bool leaveReadOnlyColumns = false; // move the selection out of columns 5 to 9 afterwards
    bool closePicker = false;          // close the open picker afterwards
    bool placeButton = false;          // false: stop before the picker buttons
    PickerButton button = PickerButton::None;
};
SelectCellPlan planSelectCell(int col, int row, bool pickerOpen, int anchorRow);

// What StringGrid1KeyDown does after the pickers were closed: clears the
// saved flag unless the key is Alt, F4 or an arrow; normalises the current
// "Status" cell; Ctrl+C copies the selection into the copy buffer; Ctrl+V
// pastes it. The row commands (Insert, Delete) are returned for the window
// to run, since they close pickers and ask questions.
enum class KeyCommand { None, AddRow, DeleteRows };
KeyCommand keyDown(ConfigDocument &doc, EditingState &state, int keyCode, ShiftState shift);

// "Active" stays "Active"; anything else becomes "InActive".
QString normalisedStatus(const QString &status);
// Double click: clears the saved flag; toggles the "Status" of the last
// pressed cell if it is a data cell of column 0.
void doubleClick(ConfigDocument &doc, EditingState &state);

// Header sort of column col with its sort flag, then the flag toggles.
// Columns 0, 1, 3, 4, 7 by text ignoring letter case (ascending first); 2
// ("Net") shorter first, then by text; 5, 6, 8, 9 by number (NumberText), largest first.
// Rows that compare equal keep their order; cells that are no number sort
// below every number. The document counts as changed.
void sortByColumn(ConfigDocument &doc, EditingState &state, int col);
// Whether the header sort of col with sort flag flag puts the smallest value
// first (the order the sort indicator shows).
bool sortsAscending(int col, bool flag);
// The three comparisons: negative, zero or positive as a sorts before b in
// ascending (flag false) order.
int compareText(const QString &a, const QString &b);
int compareNet(const QString &a, const QString &b);
int compareNumber(const QString &a, const QString &b); // larger first

// Add channel-row: clears the saved flag; appends an empty row if the row
// limit allows. Returns whether a row was added.
bool addRow(ConfigDocument &doc);
// Delete channel-row: clears the saved flag, asks the question, removes the
// selected rows bottom-up; the table keeps one (emptied) data row. Returns
// whether the user answered Yes.
bool deleteSelectedRows(ConfigDocument &doc, PlatformServices &platform);

// The list picker's entries: every non-empty "Filter name", in table order.
QStringList filterNames(const ConfigDocument &doc);

// Picking a PhysId in the object-browser pop-up, with the pop-up open on
// the picker anchor.
enum class PickOutcome {
    NotSimple,    // "Not a simple type!" shown (or the check failed)
    CellSet,      // the anchor cell holds the PhysId; close the pop-up
    RowAdded,     // new-row mode: a row was appended; the pop-up stays open
    CapacityFull, // new-row mode at the capacity: message shown; close the pop-up
};
// The pick checker must accept the PhysId (TableEditing::acceptsPick): a
// device error or a type that is not simple counts as NotSimple.
PickOutcome pick(ConfigDocument &doc, EditingState &state, PlatformServices &platform, DeviceObjectServer &checker,
                 const QString &physId, bool newRow);

} // namespace ChannelEditing
} // namespace hx
