#pragma once
// SQL Server's conversions between numbers and text, in one place for both
// sides of the bridge: the generator converts literals once while it
// translates, the qmx_* functions convert values while the statement runs,
// and both must read and write numbers the same way.
//
// The rules are SQL Server's documented ones (CAST and CONVERT, "Truncating
// and rounding results", the float/real and money styles, and the rules of
// implicit conversion from character data):
// - text to int, bigint or bit: blanks around an optional sign and digits; ""
//   (or only blanks) is 0; anything else fails naming the value;
// - text to float or real: also a decimal point and an exponent; "" is 0;
// - text to decimal/numeric: a decimal point but no exponent; "" fails;
// - text to money: like decimal, but "" is 0;
// - int, smallint or tinyint to char/varchar too short for the digits gives
//   "*", to nchar/nvarchar it fails; bigint fails either way;
// - float and real: style 0 writes at most six significant digits, in
//   scientific notation when the exponent is below -4 or six and above, with
//   at least three exponent digits ("1.23457e+006"); style 1 always eight
//   digits and style 2 always sixteen, both scientific; a real is rounded to
//   its single precision first; text too short for the result fails;
// - decimal/numeric: exactly its scale's digits after the point; too short
//   fails;
// - money: style 0 two decimals, style 1 also with thousands commas, style 2
//   (and 126) four decimals; too short fails.

#include <QString>

namespace TsqlConvert {

enum class Number { Int, BigInt, Bit, Float, Decimal, Money };

struct NumberValue
{
    bool isInteger = false; // Int, BigInt, Bit: i holds it; otherwise d
    qint64 i = 0;
    double d = 0;
};

// Reads text as a conversion to `target` does; false with *error naming the
// value (SQL Server's message) when the text is not such a number.
bool ParseNumber(const QString& text, Number target, NumberValue* out, QString* error);

// What a number converted to text was, as far as the translation knows.
enum class Source { Unknown = 0, Int = 1, BigInt = 2, Float = 3, Real = 4, Decimal = 5, Money = 6 };

// The character type converted to: char and nchar are padded with blanks.
enum class Target { Varchar = 0, Char = 1, NVarchar = 2, NChar = 3 };

// A number as CAST/CONVERT writes it into `target` of `length` characters
// (-1: no limit); `scale` is a decimal's scale, `style` the CONVERT style or
// -1. False with *error set when SQL Server fails the conversion.
bool IntegerText(qint64 v, Source source, Target target, int length, QString* out, QString* error);
bool RealText(double v, Source source, int scale, int style, Target target, int length, QString* out,
              QString* error);

// Fits text converted to `target` into `length` characters: cut, and padded
// for char and nchar.
QString Fit(const QString& text, Target target, int length);

// float/real style 0, as an implicit conversion to text writes it too.
QString FloatStyle0(double v);
}
