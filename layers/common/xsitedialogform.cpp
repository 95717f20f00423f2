#include "layers/common/xsitedialogform.h"

#include <QAbstractItemView>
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

} // namespace XSiteDialogForm
