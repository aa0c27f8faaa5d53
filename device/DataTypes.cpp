/*
 * Maps the device object server's DataType codes to one constant table of names, Qt value types,
 * byte sizes and integer ranges. Every lookup scans that table linearly.
 */
#include "device/DataTypes.h"

#include <QMetaType>
#include <limits>

namespace hx {

namespace {

// Rows are not in code order: Array (38) comes after Double (50), and the linear scan does not
// depend on it. min and max matter only where integer is true, e.g. Word allows 0 to 65535.
constexpr DataTypeInfo kDataTypes[] = {
    {DataType::Boolean, "Boolean", QMetaType::Bool, 1, false, 0, 0},
    {DataType::Byte, "Byte", QMetaType::Int, 1, true, 0, 255},
    {DataType::Integer, "Integer", QMetaType::Int, 2, true, -32768, 32767},
    {DataType::LongInteger, "Long integer", QMetaType::Int, 4, true, std::numeric_limits<int>::min(),
     std::numeric_limits<int>::max()},
    {DataType::Real, "Real", QMetaType::Double, 4, false, 0, 0},
    {DataType::Text, "Text", QMetaType::QString, 126, false, 0, 0},
    {DataType::Word, "Word", QMetaType::Int, 2, true, 0, 65535},
    {DataType::Double, "Double", QMetaType::Double, 8, false, 0, 0},
    {DataType::Array, "Array", QMetaType::UnknownType, 0, false, 0, 0},
    {DataType::Structure, "Structure", QMetaType::UnknownType, 0, false, 0, 0},
};

} // namespace

const DataTypeInfo *dataTypeInfo(int code)
{
    for (const DataTypeInfo &t : kDataTypes)
        if (t.code == code)
            return &t;
    // An unknown code, e.g. 40, yields nullptr, which isSimpleDataType turns into false and
    // dataTypeName into an empty text.
    return nullptr;
}

bool isSimpleDataType(int code)
{
    const DataTypeInfo *t = dataTypeInfo(code);
    // Array and Structure rows carry UnknownType, so codes 38 and 64 are known to the table yet
    // not simple.
    return t && t->metaType != QMetaType::UnknownType;
}

QString dataTypeName(int code)
{
    const DataTypeInfo *t = dataTypeInfo(code);
    return t ? QString::fromLatin1(t->name) : QString();
}

} // namespace hx
