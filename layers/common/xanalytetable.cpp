/*
 * Keeps the analyte check list in the table widget itself: the number behind each item of column 0
 * is the check state, and the hidden column 1 carries the id. Setup comes first, then Fill adds
 * rows through AddRow, and the readers walk the rows from top to bottom. The group functions work
 * beside the table: they set the combo box and description and hand back analyte ids, which the
 * caller passes to Fill. Group members are fetched from the service by SQL.
 */
#include "layers/common/xanalytetable.h"

#include "layers/common/xanalyteresultsheet.h"
#include "service/dbgetlist.h"
#include "tree/qint32item.h"

#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QSet>
#include <QLabel>
#include <QTableWidget>

#include <algorithm>

void XAnalyteTable::Setup(QTableWidget* table)
{
    // Clearing also removes the header items, so the labels are set after it.
    table->clear();
    table->setRowCount(0);
    table->setColumnCount(2);
    table->setHorizontalHeaderLabels({QStringLiteral("Analyte"), QStringLiteral("Analyte ID")});
    table->horizontalHeader()->setStretchLastSection(true);
    if (QTableWidgetItem* first = table->horizontalHeaderItem(0))
        first->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->verticalHeader()->hide();
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setWordWrap(false);
    table->setColumnHidden(1, true);
}

void XAnalyteTable::AddRow(QTableWidget* table, const QString& id, const QString& name, bool checked)
{
    const int row = table->rowCount();
    table->insertRow(row);
    // The 1 or 0 is the item's edit value, which RowChecked reads and SetAllChecked overwrites;
    // the name is the text CheckedNames returns.
    auto* item = new QInt32Item(checked ? 1 : 0, name);
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    table->setItem(row, 0, item);
    auto* idItem = new QTableWidgetItem(id);
    idItem->setFlags(Qt::ItemIsEnabled);
    idItem->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->setItem(row, 1, idItem);
    table->resizeRowToContents(row);
}

bool XAnalyteTable::RowChecked(const QTableWidget* table, int row)
{
    const QTableWidgetItem* item = table->item(row, 0);
    // Reads the number set by AddRow, where 1 or more means checked.
    return item && item->data(Qt::EditRole).toInt() >= 1;
}

bool XAnalyteTable::AnyChecked(const QTableWidget* table)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        if (RowChecked(table, row))
            return true;
    }
    return false;
}

namespace {
// The texts in one column of the checked rows, top to bottom.
QStringList CheckedTexts(const QTableWidget* table, int column)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (XAnalyteTable::RowChecked(table, row))
            texts << table->item(row, column)->text();
    }
    return texts;
}
} // namespace

QStringList XAnalyteTable::CheckedIds(const QTableWidget* table)
{
    return CheckedTexts(table, 1);
}

QStringList XAnalyteTable::CheckedNames(const QTableWidget* table)
{
    return CheckedTexts(table, 0);
}

void XAnalyteTable::SetAllChecked(QTableWidget* table, int value)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        // Writes the same role RowChecked reads, so both agree on the state.
        if (QTableWidgetItem* item = table->item(row, 0))
            item->setData(Qt::EditRole, value);
    }
}

void XAnalyteTable::Fill(QTableWidget* table, const QList<QPair<QString, QString>>& analytes, const QStringList& ids,
                         bool selectedOnly)
{
    // Dropping the rows first makes a repeated Fill replace the list instead of extending it.
    table->setRowCount(0);
    if (selectedOnly) {
        QHash<QString, QString> nameOfId;
        for (const auto& analyte : analytes)
            nameOfId.insert(analyte.first, analyte.second);
        // Rows follow the order of ids here, and an id given twice gets two rows. The full list
        // below follows the order of analytes instead.
        for (const QString& id : ids)
            AddRow(table, id, nameOfId.value(id), true);
        return;
    }
    const QSet<QString> checked(ids.begin(), ids.end());
    for (const auto& analyte : analytes)
        AddRow(table, analyte.first, analyte.second, checked.contains(analyte.first));
}

const QString XAnalyteTable::kCustomGroup = QStringLiteral("Custom");
const QString XAnalyteTable::kCustomDescription = QStringLiteral("Customized list of analytes.");

QStringList XAnalyteTable::ShowGroups(QComboBox* names, QWidget* box, QLabel* description, QList<Group> groups,
                                      const QString& guid, const QStringList& ids)
{
    // The list is taken by value, so sorting leaves the caller's order alone. The pointer kept in
    // the loop below points into this copy, which must not change until the function returns.
    std::sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.name < b.name; });
    names->clear();
    if (groups.isEmpty()) {
        box->hide();
        description->setText(kCustomDescription);
        return ids;
    }
    box->show();
    names->addItem(kCustomGroup);
    const Group* current = nullptr;
    for (const Group& group : qAsConst(groups)) {
        names->addItem(group.name);
        // "-1" stands for no group, so it matches nothing even if a listed group carries that text
        // as its GUID.
        if (guid != QLatin1String("-1") && group.guid == guid)
            current = &group;
    }
    if (!current) {
        // A group the service no longer lists: its analytes as stored, its
        // GUID kept.
        names->setCurrentIndex(0);
        description->setText(kCustomDescription);
        return ids;
    }
    description->setText(current->comments);
    // Entry 0 is "Custom", so the first group by name sits at index 1. The name is looked up in
    // the box instead of counting positions.
    const int index = names->findText(current->name);
    names->setCurrentIndex(index < 0 ? 0 : index);
    return GroupMembers(current->guid);
}

bool XAnalyteTable::ChooseGroup(const QString& name, const QComboBox* names, QLabel* description,
                                const QList<Group>& groups, QString* guid, QStringList* ids)
{
    // The ids stay as they are, so the user goes on from the analytes already shown. False means
    // there are no new members to load.
    if (name == kCustomGroup) {
        description->setText(kCustomDescription);
        *guid = QStringLiteral("-1");
        return false;
    }
    // The box must already stand on the chosen entry: with no selection (-1) or on "Custom" (0),
    // GUID, ids and description stay untouched.
    if (names->currentIndex() <= 0)
        return false;
    // Groups are matched by name, so of two with the same name the first in the caller's list is
    // taken.
    for (const Group& group : groups) {
        if (group.name != name)
            continue;
        *guid = group.guid;
        *ids = GroupMembers(group.guid);
        description->setText(group.comments);
        return true;
    }
    return false;
}

QStringList XAnalyteTable::GroupMembers(const QString& guid)
{
    // Both statements come from one builder, so the list and its count select by the same GUID.
    DBGetList list;
    list.sql1 = XAnalyteResultSheet::GroupAnalytesSql(guid, false);
    list.sql2 = XAnalyteResultSheet::GroupAnalytesSql(guid, true);
    list.run();
    return list.result;
}
