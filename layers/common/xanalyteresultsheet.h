#pragma once
// What the water-quality reports of wells and stations write alike: the
// SQL of an analyte group's members, and the sample table of one site from
// the result query's rows (analyte id, value, detection limit, qualifier
// id, sample id, result id, sample date, method id; TAB-joined).

#include <QString>
#include <QStringList>

#include <functional>

namespace Spreadsheet {
class Format;
class Sheet;
} // namespace Spreadsheet

namespace XAnalyteResultSheet {

// The list and count SQL of an analyte group's members (AnalyteInGroup
// over AnalyteGroup); the GUID is a quoted literal, its quotes doubled.
QString GroupAnalytesSql(const QString& guid, bool count);

// The names the sample table shows: a method's name by its id, and a
// qualifier's symbol and name by its id.
struct Names
{
    std::function<QString(const QString&)> method;
    std::function<QString(const QString&)> qualifierSymbol;
    std::function<QString(const QString&)> qualifierName;
};

// The sample rows from firstRow on: one row per distinct sample date and
// method (first kept), column 2 + the analyte's position in analyteIds; a
// value rounded to 3 decimals, else "ND (" symbol limit ")" or the
// qualifier's name; a later result on the same cell replaces an earlier
// one. The number of rows written.
int WriteResults(Spreadsheet::Sheet* sheet, int firstRow, const QStringList& rows, const QStringList& analyteIds,
                 const Spreadsheet::Format* dateFormat, const Names& names);

} // namespace XAnalyteResultSheet
