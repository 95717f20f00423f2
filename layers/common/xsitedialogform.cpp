/*
 * Builds the Qt widgets that site dialogs have in common and reads, changes and sizes them
 * afterwards. The builders set object names but no texts and no signal connections, and hand the
 * parts back through reference parameters or a SitePanes. The table helpers take column 0 as the
 * row's id and as the mark of its selection, which works because MakeTable selects whole rows.
 * RestoreGeometry and SaveGeometry share one set of settings keys, and FitCountLabels has to run
 * after the labels have their texts.
 */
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
#include <QLabel>
#include <QLayout>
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
    // Sorting places items by text as they are added, so an item's row need not match the order of
    // adding.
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
    // A push button in a dialog is an auto-default one unless told otherwise, and Enter in a line
    // edit could then press it.
    button->setAutoDefault(false);
    return button;
}

QTableWidget* MakeTable(QWidget* parent, const char* name, int columns)
{
    auto* table = new QTableWidget(0, columns, parent);
    table->setObjectName(QString::fromLatin1(name));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the table for the next widget instead of walking through its cells.
    table->setTabKeyNavigation(false);
    table->setDropIndicatorShown(false);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setShowGrid(false);
    table->setWordWrap(false);
    // With sorting on, setting a cell of the sort column can move its row at once. Code that fills
    // a row cell by cell by its number has to switch sorting off first and on again afterwards.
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
    // Made without a parent: the caller owns the page until it is put into a container. The box
    // and the list belong to the page and go with it.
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
                     const char* periodName, const char* groupName)
{
    auto* group = new QGroupBox(parent);
    if (groupName)
        group->setObjectName(QString::fromLatin1(groupName));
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
                      const char* editName, const char* groupName)
{
    auto* group = new QGroupBox(parent);
    if (groupName)
        group->setObjectName(QString::fromLatin1(groupName));
    auto* layout = new QVBoxLayout(group);
    check = MakeCheck(group, checkName);
    edit = new QLineEdit(group);
    edit->setObjectName(QString::fromLatin1(editName));
    layout->addWidget(check);
    layout->addWidget(edit);
    return group;
}

QWidget* StackPage(const QList<QWidget*>& widgets)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    // Adding a widget to the layout also makes it a child of the page, whatever its parent was
    // before.
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    // The stretch takes the spare height, so the widgets stay together at the top.
    layout->addStretch(1);
    return page;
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
    // The selection becomes exactly the given names: with A, B and C in the list and B selected,
    // the names A and C leave A and C selected. Names the list does not hold are ignored, and
    // equal texts are selected together.
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setSelected(names.contains(list->item(i)->text()));
}

QStringList ColumnZero(const QTableWidget* table)
{
    QStringList ids;
    // The ids come in the table's present row order. A row without an item in column 0 is skipped,
    // so a position in the result is not always a row number.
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
    // From the bottom up, because a removal moves the later rows up. With rows 1 and 2 selected,
    // an upward count would remove row 1, find the old row 2 at 1 and pass it by.
    for (int r = table->rowCount() - 1; r >= 0; --r)
        if (const QTableWidgetItem* item = table->item(r, 0))
            if (item->isSelected())
                table->removeRow(r);
}

void RestoreGeometry(QDialog* dialog, QSplitter* splitter, const QString& group, const QList<QWidget*>& panes)
{
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    // The group is joined to the key as it stands, so it has to bring its own separator: "Sites/"
    // gives "Sites/x".
    auto has = [&](const char* key) { return settings.contains(group + QLatin1String(key)); };
    auto size = [&](const QString& key, int fallback) { return settings.value(group + key, fallback).toInt(); };
    // Position and size count as stored only when all four values are there; otherwise the dialog
    // gets 800 by 600, centred on the first screen.
    const bool stored = has("x") && has("y") && has("width") && has("height");
    static const int kDefaultPanes[3] = {300, 220, 220};
    if (stored) {
        dialog->move(size(QStringLiteral("x"), 0), size(QStringLiteral("y"), 0));
        dialog->resize(size(QStringLiteral("width"), 800), size(QStringLiteral("height"), 600));
    } else {
        dialog->resize(800, 600);
        const QList<QScreen*> screens = QGuiApplication::screens();
        if (!screens.isEmpty()) {
            // On a screen of 1920 by 1080 at the origin, the 800 by 600 dialog goes to (560, 240).
            QRect frame = dialog->geometry();
            frame.moveCenter(screens.first()->geometry().center());
            dialog->move(frame.topLeft());
        }
    }
    QList<int> sizes;
    // Each pane width has its own fallback: the pane's present width when the dialog's geometry
    // was stored, else 300 for the first pane and 220 for every later one.
    for (int i = 0; i < panes.size(); ++i)
        sizes << size(QStringLiteral("spv%1").arg(i), stored ? panes[i]->width() : kDefaultPanes[qMin(i, 2)]);
    splitter->setSizes(sizes);
}

void SaveGeometry(const QDialog* dialog, const QSplitter* splitter, const QString& group)
{
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    // x() and y() include the window frame as move() does, and width() and height() leave it out
    // as resize() does, so the values restore unchanged.
    settings.setValue(group + QStringLiteral("x"), dialog->x());
    settings.setValue(group + QStringLiteral("y"), dialog->y());
    settings.setValue(group + QStringLiteral("width"), dialog->width());
    settings.setValue(group + QStringLiteral("height"), dialog->height());
    const QList<int> sizes = splitter->sizes();
    // Three widths are written whatever the splitter holds; value() gives 0 past the end, so two
    // panes store spv2 as 0.
    for (int i = 0; i < 3; ++i)
        settings.setValue(group + QStringLiteral("spv%1").arg(i), sizes.value(i));
}

void FitCountLabels(const QList<QLabel*>& labels)
{
    for (QLabel* label : labels) {
        QString widest = label->text();
        // The text is expected to end in a one-digit count: "Sites: 0" is measured as "Sites:
        // 99999", so counts of up to five digits fit without the pane growing.
        widest.chop(1);
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(widest + QStringLiteral("99999")));
        QWidget* pane = label->parentWidget();
        const QMargins frame = pane->contentsMargins();
        const QMargins inner = pane->layout()->contentsMargins();
        // The label's parent must have a layout, as its margins are read here. A label of 240 with
        // margins of 1 and 9 on each side asks for 260; one of 150 would ask for 170 and gets the
        // floor of 225, the minimum AddSitePanes also sets.
        pane->setMinimumWidth(qMax(225, label->minimumWidth() + frame.left() + frame.right() + inner.left()
                                            + inner.right()));
    }
}

void AddApplyRow(QWidget* parent, QBoxLayout* layout, QCheckBox*& autoApply, QPushButton*& apply,
                 QPushButton*& clear, bool boxAbove)
{
    auto* row = new QHBoxLayout;
    autoApply = MakeCheck(parent, "cbAutoApplyFilters");
    apply = MakeButton(parent, "pbApplyFilters");
    clear = MakeButton(parent, "pbClearFilters");
    // Above, the box has a line of its own; otherwise it stands left in the buttons' row, and the
    // stretch after it pushes the buttons to the right.
    if (boxAbove)
        layout->addWidget(autoApply);
    else
        row->addWidget(autoApply);
    row->addStretch(1);
    row->addWidget(apply);
    row->addWidget(clear);
    layout->addLayout(row);
}

SitePanes AddSitePanes(QDialog* dialog, QSplitter* splitter, QBoxLayout* top, int columns,
                       const SitePaneNames& names, bool spacerFirst)
{
    SitePanes p;
    // A widget created with the splitter as parent becomes its next pane. The filtered box
    // therefore comes before the displayed one, and this order decides which stored width each
    // pane gets.
    p.filteredBox = new QGroupBox(splitter);
    p.filteredBox->setObjectName(QString::fromLatin1(names.filteredBox));
    p.filteredBox->setMinimumWidth(225);
    auto* filtered = new QVBoxLayout(p.filteredBox);
    p.filtered = MakeTable(p.filteredBox, names.filtered, columns);
    p.filteredCount = new QLabel(p.filteredBox);
    p.filteredCount->setObjectName(QStringLiteral("textLabelFW"));
    auto* addRow = new QHBoxLayout;
    p.addAll = MakeButton(p.filteredBox, names.addAll);
    p.add = MakeButton(p.filteredBox, "pbAdd");
    addRow->addStretch(1);
    addRow->addWidget(p.addAll);
    addRow->addWidget(p.add);
    // Only the table has a stretch factor, so it takes the height left over by the count and the
    // buttons.
    filtered->addWidget(p.filtered, 1);
    filtered->addWidget(p.filteredCount);
    filtered->addLayout(addRow);

    p.displayedBox = new QGroupBox(splitter);
    p.displayedBox->setObjectName(QString::fromLatin1(names.displayedBox));
    p.displayedBox->setMinimumWidth(225);
    auto* displayed = new QVBoxLayout(p.displayedBox);
    p.displayed = MakeTable(p.displayedBox, names.displayed, columns);
    p.displayedCount = new QLabel(p.displayedBox);
    p.displayedCount->setObjectName(QStringLiteral("textLabelWD"));
    auto* removeRow = new QHBoxLayout;
    p.remove = MakeButton(p.displayedBox, "pbRemove");
    p.remove->setMaximumWidth(35);
    p.removeAll = MakeButton(p.displayedBox, names.removeAll);
    p.removeAll->setMaximumWidth(35);
    p.save = MakeButton(p.displayedBox, "pbSave");
    p.import = MakeButton(p.displayedBox, "pbImport");
    // The spacer's place decides the grouping: first, all four buttons stand at the right;
    // otherwise the two remove buttons stay left, and save and import go right.
    if (spacerFirst)
        removeRow->addStretch(1);
    removeRow->addWidget(p.remove);
    removeRow->addWidget(p.removeAll);
    if (!spacerFirst)
        removeRow->addStretch(1);
    removeRow->addWidget(p.save);
    removeRow->addWidget(p.import);
    displayed->addWidget(p.displayed, 1);
    displayed->addWidget(p.displayedCount);
    displayed->addLayout(removeRow);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // These two belong to the dialog rather than to a pane, so they stay below the splitter's
    // contents when it is dragged. The caller connects them.
    p.ok = MakeButton(dialog, "pbOK");
    p.cancel = MakeButton(dialog, "pbCancel");
    buttons->addWidget(p.ok);
    buttons->addWidget(p.cancel);
    top->addLayout(buttons);
    return p;
}

} // namespace XSiteDialogForm
