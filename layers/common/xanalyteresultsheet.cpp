/*
 * Builds the SQL for an analyte group's members and lays tab-joined result lines out as a grid,
 * samples down and analytes across. WriteResults reads the lines once: two hashes map the sample
 * key to a sheet row and the analyte id to a sheet column, and each result goes where the two
 * meet.
 */
#include "layers/common/xanalyteresultsheet.h"

#include "data/book/sheet.h"
#include "data/xutility.h"

#include <QDateTime>
#include <QHash>
#include <QVector>

QString XAnalyteResultSheet::GroupAnalytesSql(const QString& guid, bool count)
{
    QString quoted = guid;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return (count ? QStringLiteral("select count(analyteid)") : QStringLiteral("select analyteid"))
           + QStringLiteral(" from AnalyteInGroup as aig, analytegroup as ag where aig.analytegroupid = "
                            "ag.analytegroupid and ag.GUID = '")
           + quoted + QStringLiteral("'");
}

int XAnalyteResultSheet::WriteResults(Spreadsheet::Sheet* sheet, int firstRow, const QStringList& rows,
                                      const QStringList& analyteIds, const Spreadsheet::Format* dateFormat,
                                      const Names& names)
{
    // Keys are views into the caller's lists, which outlive this call: an
    // answer of many results is read without copying its fields.
    QHash<QStringRef, int> columnOf;
    columnOf.reserve(analyteIds.size());
    for (int i = 0; i < analyteIds.size(); ++i)
        columnOf.insert(QStringRef(&analyteIds.at(i)), 2 + i);
    QHash<QStringRef, int> rowOf;
    for (const QString& line : rows) {
        const QVector<QStringRef> v = line.splitRef(QLatin1Char('\t'));
        // Fields 0 to 7 are read below, so a shorter line is skipped.
        if (v.size() < 8)
            continue;
        // The date and the method lie side by side: their text is the key.
        const QStringRef key = line.midRef(v.at(6).position(), v.at(7).position() + v.at(7).size() - v.at(6).position());
        auto it = rowOf.constFind(key);
        if (it == rowOf.constEnd()) {
            // The hash size before the insert is the number of rows so far: with firstRow 5 and
            // two samples known, the third goes to row 7.
            const int row = firstRow + rowOf.size();
            it = rowOf.insert(key, row);
            bool parsed = false;
            const QDateTime when = XUtility::ParseDateTime(v.at(6).toString(), &parsed);
            if (parsed) {
                // The whole part is the day and the fraction the time: 12:00 gives 43200 / 86400.0
                // = 0.5. Milliseconds are dropped by the integer division.
                const QDate day = when.date();
                sheet->WriteNum(row, 0,
                                XUtility::ToExcelSerialDate(day.day(), day.month(), day.year())
                                    + (when.time().msecsSinceStartOfDay() / 1000) / 86400.0,
                                dateFormat);
                sheet->WriteStr(row, 1, names.method(v.at(7).trimmed().toString()));
            }
        }
        // The row exists by now, so a sample with results only for unlisted analytes still takes a
        // row and counts in the return value.
        const auto column = columnOf.constFind(v.at(0).trimmed());
        if (column == columnOf.constEnd())
            continue;
        const QStringRef value = v.at(1).trimmed();
        const QStringRef limit = v.at(2).trimmed();
        if (!value.isEmpty()) {
            sheet->WriteNum(it.value(), column.value(), XUtility::Round(value.toDouble(), 3));
            continue;
        }
        // Without a value, symbol "<" and limit "0.5" give "ND (< 0.5)".
        const QString qualifier = v.at(3).trimmed().toString();
        if (limit.isEmpty())
            sheet->WriteStr(it.value(), column.value(), names.qualifierName(qualifier));
        else
            sheet->WriteStr(it.value(), column.value(),
                            QStringLiteral("ND (") + names.qualifierSymbol(qualifier) + QLatin1Char(' ') + limit
                                + QLatin1Char(')'));
    }
    return rowOf.size();
}
