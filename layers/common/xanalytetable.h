#pragma once
// The analyte table of the water-quality report dialogs of wells and
// stations: column 0 the analyte's check box and name (a QInt32Item),
// column 1 its id, hidden. The table's rows are made and read here, and the
// analyte group box chosen from: "Custom" first, then the project's groups
// by name. The dialogs keep their own rules for the buttons.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QTableWidget;
class QWidget;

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

// An analyte group as the service lists it.
struct Group
{
    QString name;
    QString guid;
    QString comments;
};
// The groups of a state's list (any type with name, guid and comments).
template <typename List>
QList<Group> GroupsOf(const List& list)
{
    QList<Group> groups;
    for (const auto& group : list)
        groups << Group{group.name, group.guid, group.comments};
    return groups;
}

// The first entry of the group box, a list of the user's own choice.
extern const QString kCustomGroup;
extern const QString kCustomDescription;

// Fills the group box: without groups it hides and the ids stand; else
// "Custom" and the groups by name, the one with the GUID ("-1": none)
// current with its description. The analyte ids the table shows: that
// group's members, or the ids when no listed group has the GUID.
QStringList ShowGroups(QComboBox* names, QWidget* box, QLabel* description, QList<Group> groups,
                       const QString& guid, const QStringList& ids);
// The user chose a group by name: "Custom" makes the GUID "-1"; a listed
// group becomes current (GUID and description) and true is returned with
// its members.
bool ChooseGroup(const QString& name, const QComboBox* names, QLabel* description, const QList<Group>& groups,
                 QString* guid, QStringList* ids);
// The analyte ids of a group, as the service lists them.
QStringList GroupMembers(const QString& guid);

} // namespace XAnalyteTable
