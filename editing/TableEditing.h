#pragma once

#include "document/TextTable.h"
#include "editing/EditingState.h"
#include "editing/KeyCodes.h"

#include <QString>

namespace hx {

class ConfigDocument;
class PlatformServices;
class DeviceObjectServer;

// The editing rules that the channel table and the filter table share.
// ChannelEditing and FilterEditing add what is each table's own.
namespace TableEditing {

inline const QString NotSimpleType = QStringLiteral("Not a simple type!");

// Which picker button belongs at a cell: none, "MIB" (the object browser)
// or "+" (a list).
enum class PickerButton { None, Mib, Plus };

// The row command a key asks for; the window runs it, since it closes
// pickers and asks questions.
enum class RowCommand { None, Add, Delete };

// A key in a table, after its pickers were closed: every key but Alt, F4
// and the arrows clears the saved flag; Ctrl+C copies the selection into
// the copy buffer (entries of entryCells cells, unused cells holding
// filler); Ctrl+V pastes it. Insert asks to add a row, Delete to delete.
RowCommand keyDown(ConfigDocument &doc, TextTable &table, EditingState &state, int keyCode, ShiftState shift,
                   int entryCells, const QString &filler = QString());

// Opening an in-cell picker on the table's current cell: the document
// counts as changed, the cell becomes the picker anchor and `spare` empty
// rows open under its row (TableRows::openSpareRows).
void anchorPicker(ConfigDocument &doc, TextTable &table, EditingState &state, int spare);

// Whether physId may be picked into a cell: the pick checker's DataType
// must be a simple type. A refused type shows "Not a simple type!"; a
// device error shows the server's PhysId and ErrorString; no checker (the
// server could not be created) refuses the pick.
bool acceptsPick(PlatformServices &platform, DeviceObjectServer *checker, const QString &physId);

} // namespace TableEditing
} // namespace hx
