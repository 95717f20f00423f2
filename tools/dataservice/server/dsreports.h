#pragma once
// The service's reports: each report path names a query over the project's
// data; the rows it finds are written as a file in the asked format (PDF
// through cairo, Excel through libxlsxwriter, CSV, a web archive, an RTF
// document). A format the service cannot write, a report it does not know
// and parameters it cannot read are failures, never an empty or a different
// report.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace DsReports {

struct Table
{
    QString title;
    // "Name: value" lines under the title.
    QStringList parameters;
    QStringList columns;
    QList<QVariantList> rows;
};

// Runs one statement of the service's own; false with *error when it failed.
using Lookup = std::function<bool(const QString& sql, const QVariantList& values, QList<QVariantList>* rows,
                                  QString* error)>;

// The file suffix of a format name as the program sends it: "PDF", "EXCEL"
// (.xlsx), "CSV (COMMA DELIMITED)", "MHTML (WEB ARCHIVE)" (the report as one
// HTML page in a MIME archive) and "WORD" (an RTF document, .doc); empty for
// any other.
QString SuffixOf(const QString& format);

// Fills *table for the report at reportPath of database db. Parameter names
// and values are ";"-separated, in step; the reports read "WellIDs" and
// "StationIDs" (integers joined by commas), "StartDate" and "EndDate"
// (yyyy-MM-dd or M/d/yyyy). False with *error for an unknown report or
// a parameter that does not read.
// Every table a report reads comes from `visible`: the table's rows as the
// user may see them, as SQL to read in place of the table (the service's one
// visibility check, the same that translated SQL goes through); empty text
// with *error set when the user's rights could not be read.
using VisibleTable = std::function<QString(const QString& table, QString* error)>;
bool Compose(const Lookup& lookup, const QString& reportName, const QString& reportPath,
             const QString& parameterNames, const QString& parameterValues, const VisibleTable& visible,
             Table* table, QString* error);

// Writes the table in the format; false with *error, and no file left, when
// it could not.
bool Write(const Table& table, const QString& format, const QString& path, QString* error);

} // namespace DsReports
