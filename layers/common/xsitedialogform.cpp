#include "layers/common/xsitedialogform.h"

#include "data/xsettings.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace XSiteDialogForm {

QListWidget* MakeList(QWidget* parent, const char* name)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSortingEnabled(true);
    return list;
}

QCheckBox* MakeCheck(QWidget* parent, const char* name)
{
    auto* box = new QCheckBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QPushButton* MakeButton(QWidget* parent, const char* name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

QTableWidget* MakeTable(QWidget* parent, const char* name, int columns)
{
    auto* table = new QTableWidget(0, columns, parent);
    table->setObjectName(QString::fromLatin1(name));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setTabKeyNavigation(false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setShowGrid(false);
    table->setWordWrap(false);
    table->setSortingEnabled(true);
    table->horizontalHeader()->setDefaultSectionSize(80);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(17);
    return table;
}

// A page of one "Active" box over its list.
QWidget* ListPage(QCheckBox*& check, QListWidget*& list, const char* checkName, const char* listName)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    check = MakeCheck(page, checkName);
    list = MakeList(page, listName);
    layout->addWidget(check);
    layout->addWidget(list);
    return page;
}

// A group box of a presence box with its period box indented below it.
QGroupBox* DataGroup(QWidget* parent, QCheckBox*& data, QCheckBox*& period, const char* dataName,
                     const char* periodName)
{
    auto* group = new QGroupBox(parent);
    auto* layout = new QVBoxLayout(group);
    data = MakeCheck(group, dataName);
    period = MakeCheck(group, periodName);
    layout->addWidget(data);
    auto* indented = new QHBoxLayout;
    indented->addSpacing(20);
    indented->addWidget(period);
    layout->addLayout(indented);
    return group;
}

QGroupBox* MatchGroup(QWidget* parent, QCheckBox*& check, QLineEdit*& edit, const char* checkName,
                      const char* editName)
{
    auto* group = new QGroupBox(parent);
    auto* layout = new QVBoxLayout(group);
    check = MakeCheck(group, checkName);
    edit = new QLineEdit(group);
    edit->setObjectName(QString::fromLatin1(editName));
    layout->addWidget(check);
    layout->addWidget(edit);
    return group;
}

QStringList SelectedNames(const QListWidget* list)
{
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            names << list->item(i)->text();
    return names;
}

void SelectNames(QListWidget* list, const QStringList& names)
{
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSelected(names.contains(list->item(i)->text()));
}

QStringList ColumnZero(const QTableWidget* table)
{
    QStringList ids;
    for (int r = 0; r < table->rowCount(); ++r)
        if (const QTableWidgetItem* item = table->item(r, 0))
            ids << item->text();
    return ids;
}

bool AnySelectedInColumnZero(const QTableWidget* table)
{
    for (int r = 0; r < table->rowCount(); ++r)
        if (const QTableWidgetItem* item = table->item(r, 0))
            if (item->isSelected())
                return true;
    return false;
}

void RemoveSelectedRows(QTableWidget* table)
{
    for (int r = table->rowCount() - 1; r >= 0; --r)
        if (const QTableWidgetItem* item = table->item(r, 0))
            if (item->isSelected())
                table->removeRow(r);
}

void RestoreGeometry(QDialog* dialog, QSplitter* splitter, const QString& group, const QList<QWidget*>& panes)
{
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    auto has = [&](const char* key) { return settings.contains(group + QLatin1String(key)); };
    auto size = [&](const QString& key, int fallback) { return settings.value(group + key, fallback).toInt(); };
    const bool stored = has("x") && has("y") && has("width") && has("height");
    static const int kDefaultPanes[3] = {300, 220, 220};
    if (stored) {
        dialog->move(size(QStringLiteral("x"), 0), size(QStringLiteral("y"), 0));
        dialog->resize(size(QStringLiteral("width"), 800), size(QStringLiteral("height"), 600));
    } else {
        dialog->resize(800, 600);
        const QList<QScreen*> screens = QGuiApplication::screens();
        if (!screens.isEmpty()) {
            QRect frame = dialog->geometry();
            frame.moveCenter(screens.first()->geometry().center());
            dialog->move(frame.topLeft());
        }
    }
    QList<int> sizes;
    for (int i = 0; i < panes.size(); ++i)
        sizes << size(QStringLiteral("spv%1").arg(i), stored ? panes[i]->width() : kDefaultPanes[qMin(i, 2)]);
    splitter->setSizes(sizes);
}

void SaveGeometry(const QDialog* dialog, const QSplitter* splitter, const QString& group)
{
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    settings.setValue(group + QStringLiteral("x"), dialog->x());
    settings.setValue(group + QStringLiteral("y"), dialog->y());
    settings.setValue(group + QStringLiteral("width"), dialog->width());
    settings.setValue(group + QStringLiteral("height"), dialog->height());
    const QList<int> sizes = splitter->sizes();
    for (int i = 0; i < 3; ++i)
        settings.setValue(group + QStringLiteral("spv%1").arg(i), sizes.value(i));
}

} // namespace XSiteDialogForm
