#pragma once

#include <QString>
#include <QtGlobal>

namespace hx {

// The DataType codes of the device object server.
namespace DataType {
enum : int {
    Boolean = 34,
    Byte = 35,
    Integer = 36,
    LongInteger = 37,
    Array = 38,
    Real = 39,
    Text = 43,
    Word = 49,
    Double = 50,
    Structure = 64,
};
} // namespace DataType

// One row of the data-type table.
struct DataTypeInfo {
    int code = 0;
    const char *name = ""; // "Long integer"
    int metaType = 0;      // QMetaType of a value; UnknownType for arrays and structures
    int size = 0;          // bytes of one value; 126 for a text
    bool integer = false;  // min and max hold
    qint64 min = 0;
    qint64 max = 0;
};

// The row of code, or nullptr for a code the table does not know.
const DataTypeInfo *dataTypeInfo(int code);
// A simple type: a value the program can collect or compare (Boolean,
// Byte, Integer, Long integer, Real, Text, Word, Double).
bool isSimpleDataType(int code);
// "Boolean", "Long integer", ...; empty for an unknown code.
QString dataTypeName(int code);

} // namespace hx
