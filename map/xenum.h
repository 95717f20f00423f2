#pragma once
// The program's named enumerations, readable by name at run time through the
// meta-object system (QMetaEnum).

#include <QObject>

class XEnum
{
    Q_GADGET
public:
    // How a table column's cells are shown and edited.
    enum EditorTypes {
        ET_CheckBox = 0,
        ET_ComboBox = 1,
        ET_LineEdit = 2,
        ET_DoubleSpinBox = 3,
        ET_SpinBox = 4,
        ET_ReadOnly = 5,
        ET_Unknown = 6,
        ET_Color = 7,
        ET_ReadOnlyCheckBox = 8,
        ET_ReadOnlyColorSelector = 9
    };
    Q_ENUM(EditorTypes)

    // The database type of a table column.
    enum DataTypes {
        DT_int = 0,
        DT_float = 1,
        DT_datetime = 2,
        DT_varchar = 3,
        DT_char = 4,
        DT_decimal = 5,
        DT_real = 6,
        DT_bit = 7,
        DT_uniqueidentifier = 8,
        DT_Unknown = 9
    };
    Q_ENUM(DataTypes)

    // Steps of time-stepped data; the values also serve as the bit flags of
    // the intervals a grid type holds.
    enum TimeInterval {
        Undefined = 0,
        Hourly = 4,
        Six_Hourly = 8,
        Daily = 16,
        Monthly = 32,
        Annual = 64
    };
    Q_ENUM(TimeInterval)
};
