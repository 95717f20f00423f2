#pragma once
// The analyte table of the water-quality report dialogs of wells and
// stations: column 0 the analyte's check box and name (a QInt32Item),
// column 1 its id, hidden. The dialogs keep their own rules for groups and
// buttons; the table's rows are made and read here.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QTableWidget;

namespace XAnalyteTable {

// Cleared, two columns "Analyte" and "Analyte ID" (hidden), the last one
// stretched, no vertical header, no selection, no word wrap.
void Setup(QTableWidget* table);
// A row at the end, resized to its contents.
void AddRow(QTableWidget* table, const QString& id, const QString& name, bool checked);
// A row without a check item counts as unchecked.
bool RowChecked(const QTableWidget* table, int row);
bool AnyChecked(const QTableWidget* table);
// The ids (column 1) and names (column 0) of the checked rows, in row order.
QStringList CheckedIds(const QTableWidget* table);
QStringList CheckedNames(const QTableWidget* table);
// Every check item set to value (1 or 0).
void SetAllChecked(QTableWidget* table, int value);
// The rows: every analyte (id, name) of the list, checked when its id is in
// ids; or, with selectedOnly, one checked row per id of ids (its name from
// the list, empty when the list lacks it).
void Fill(QTableWidget* table, const QList<QPair<QString, QString>>& analytes, const QStringList& ids,
          bool selectedOnly);

} // namespace XAnalyteTable
