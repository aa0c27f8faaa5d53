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

// The editing rules of the filter table (StringGrid3) that need no pixels.
// The main window's handlers gather what the user did and call these.
namespace FilterEditing {

inline constexpr int ListSpareRows = 3;   // list picker (ListBox2)
inline constexpr int PopupSpareRows = 18; // object picker (Panel3 with Travox2)
inline constexpr int CopyEntryCells = 15; // one whole filter row
inline constexpr int ListLines = 5;

inline const QString DeleteQuestion = QStringLiteral("Are you sure you want to delete this filter?");
using TableEditing::NotSimpleType;
inline const QString UsedYes = QStringLiteral("YES");
inline const QString UsedNo = QStringLiteral("NO");

// Entering the grid: column 0 of every filter row becomes "YES" when some
// channel's "Filter" equals the filter's name exactly (case-sensitive; an
// empty name matches an empty "Filter"), else "NO".
void markUsed(ConfigDocument &doc);

// Columns with a list picker ("+"): 3, 5, 7 and 10; with the object
// picker ("MIB"): 13.
bool isListColumn(int col);
bool isPickerColumn(int col);

// The list picker's lines for column col: always five, padded with empty
// lines. A: column 3; B: column 5; C: columns 7 and 10. Empty for other
// columns.
QStringList pickList(int col);

using TableEditing::PickerButton;

// What selecting cell (col, row) does (StringGrid3SelectCell), given the
// open picker and the picker anchor's row.
struct SelectCellPlan {
    bool closeList = false;                 // close the list picker ("-")
    bool closeObject = false;               // close the object picker ("MIB")
    bool returnToAnchor = false;            // the selection returns to the anchor afterwards
    bool hidePlus = false;                  // Button9
    bool hideMib = false;                   // Button11
    PickerButton show = PickerButton::None; // placed at the cell and shown
};
SelectCellPlan planSelectCell(int col, int row, bool listOpen, bool objectOpen, int anchorRow);

// StringGrid3KeyDown after the pickers were closed: every key but Alt, F4
// and the arrows clears the saved flag; Ctrl+C copies the selection into
// the copy buffer (entries of 15 cells that start as single spaces);
// Ctrl+V pastes it. Insert and Delete are returned for the window to run.
enum class KeyCommand { None, AddRow, DeleteRow };
KeyCommand keyDown(ConfigDocument &doc, EditingState &state, int keyCode, ShiftState shift);

// Header sort of column 0 ("Used") or 1 ("Filter name") by text ignoring
// case, ascending while the column's flag is false; of column 2 ("Sample
// Time") by number, largest first while the flag is false. The flag then
// toggles. Other columns: nothing. A "Sample Time" that is no number stops
// the sort before anything moved: the text of the problem goes to *error
// and false is returned. Rows that compare equal keep their order.
bool sortByColumn(ConfigDocument &doc, EditingState &state, int col, QString *error = nullptr);
// Whether the header sort of col (0, 1 or 2) with sort flag flag puts the
// smallest value first (the order the sort indicator shows).
bool sortsAscending(int col, bool flag);

// Add filter-row: clears the saved flag and appends an empty row.
void addRow(ConfigDocument &doc);
// Delete filter-row: clears the saved flag and asks the question; on Yes
// removes the current row unless it is the title row or the only data row.
// Returns whether a row was removed.
bool deleteCurrentRow(ConfigDocument &doc, EditingState &state, PlatformServices &platform);

// Picking a condition PhysId with the object picker open on the document's
// picker anchor: the pick checker's DataType must be a simple type, then
// the anchor cell takes the PhysId when the pick checker accepts it
// (TableEditing::acceptsPick). Returns whether the cell was set.
bool pick(ConfigDocument &doc, EditingState &state, PlatformServices &platform, DeviceObjectServer *checker,
          const QString &physId);

} // namespace FilterEditing
} // namespace hx
