#pragma once
// The types the translation gives T-SQL expressions, and SQL Server's rules
// for the types of literals, declared types and arithmetic ("Data types",
// "Precision, scale, and length"). SQLite keeps only the values; these types
// decide how the translated SQL converts, compares, orders and writes them.

#include "tsqlast.h"
#include "tsqlconvert.h"

#include <QString>

struct TsqlColumnInfo;

struct SType
{
    enum Kind {
        Unknown,  // only the value knows (a column of an unknown table, qmx_add)
        Text,
        Number,   // a number of no known kind
        Integer,  // int, bigint, smallint, tinyint, bit: precision 10, 19, 5, 3, 1 (a literal: its digits)
        Float,
        Real,
        Decimal,  // decimal/numeric(precision, scale)
        Money,
        DateTime,
        Date,
    };
    Kind kind = Unknown;
    int precision = 0;
    int scale = 0;
    bool caseSensitive = false; // Text of a column compared case-sensitively
    bool collated = false;      // a stored column's text, which sorts by its declared collation
    bool bit = false;           // Integer: a bit

    SType() = default;
    SType(Kind k) : kind(k) {} // NOLINT: the kinds read as types

    static SType Int(int precision = 10);
    static SType Dec(int precision, int scale);

    bool IsNumeric() const { return kind >= Number && kind <= Money; }
    bool IsDate() const { return kind == DateTime || kind == Date; }
    bool IsText() const { return kind == Text; }
    bool operator==(Kind k) const { return kind == k; }
    bool operator!=(Kind k) const { return kind != k; }
    bool Same(const SType& o) const;

    // What a varchar converted to this number is read as.
    TsqlConvert::Number NumberTarget() const;
    // What this type is when written as text.
    TsqlConvert::Source TextSource() const;
};

namespace TsqlTypes {
// A number literal as written: 12 is an int (numeric when beyond int), 1.50
// a decimal(3, 2), 1.5E2 a float.
SType OfLiteral(const QString& number);
SType OfLiteral(const QChar* number, int size);
// A declared type: CAST target, variable, table-variable or table column.
SType OfType(const TsqlType& type);
SType OfColumn(const TsqlColumnInfo& column);
// The result of a + b, a - b, a * b, a / b on numbers.
SType Arithmetic(const QString& op, const SType& a, const SType& b);
// The type of CASE, COALESCE and set members: one type when all agree.
SType Common(const SType& a, const SType& b);
}
