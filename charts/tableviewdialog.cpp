/*
 * Shows a model read-only, one row selectable at a time, and remembers the window's geometry and
 * column layout. The constructor restores both from the settings before there is a model; SetModel
 * then sorts the rows by the order the header holds. Accepting, rejecting and closing each save
 * the settings before the base class acts.
 */
#include "tableviewdialog.h"

#include "data/xsettings.h"
#include "map/ensurewidgetonscreen.h"

#include <QCloseEvent>
#include <QHeaderView>

namespace {
// Header states of other layouts are ignored.
constexpr int HeaderStateVersion = 4;
} // namespace

TableViewDialog::TableViewDialog(QWidget* parent, const QString& name)
    : XDialog(parent, Qt::WindowFlags()), settingsGroup(QStringLiteral("Dialogs/TableViewDialog/") + name)
{
    setupUi(this);
    tableView->setAlternatingRowColors(true);
    tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableView->verticalHeader()->hide();
    tableView->horizontalHeader()->setStretchLastSection(true);
    tableView->horizontalHeader()->setSectionsMovable(true);
    tableView->setSortingEnabled(true);
    // The default order; a saved header state restored below replaces it.
    tableView->sortByColumn(0, Qt::AscendingOrder);
    RestoreWidgetGeometry(this, settingsGroup);
    RestoreHeaderState();
    // Last, because the restored geometry may lie on a screen that is no longer there.
    EnsureWidgetOnScreen(this);
}

TableViewDialog::~TableViewDialog() = default;

void TableViewDialog::SetModel(QAbstractItemModel* model)
{
    tableView->setModel(model);
    // A view sorts only when its sort order changes: sort the new rows by
    // the order the header shows.
    QHeaderView* header = tableView->horizontalHeader();
    tableView->sortByColumn(header->sortIndicatorSection(), header->sortIndicatorOrder());
}

void TableViewDialog::RestoreHeaderState()
{
    const QString path = WidgetSettingsPath(settingsGroup);
    const int version = XSettings::Value(path + QStringLiteral("HeaderStateVersion")).toInt();
    const QVariant state = XSettings::Value(path + QStringLiteral("DataTableHorizontalHeaderState"));
    // With nothing saved the version reads as 0, not 4, and the default layout stays. Raise the
    // constant when the columns change, or an old state would be applied to the new ones.
    if (state.isValid() && version == HeaderStateVersion) {
        const QByteArray bytes = state.toByteArray();
        QHeaderView* header = tableView->horizontalHeader();
        // Without a model, as in the constructor, only the header takes the state and there are no
        // rows to sort.
        if (!bytes.isEmpty() && header->restoreState(bytes) && tableView->model())
            tableView->sortByColumn(header->sortIndicatorSection(), header->sortIndicatorOrder());
    }
}

void TableViewDialog::SaveSettings()
{
    SaveWidgetGeometry(this, settingsGroup);
    const QString path = WidgetSettingsPath(settingsGroup);
    XSettings::SetValue(path + QStringLiteral("HeaderStateVersion"), HeaderStateVersion);
    XSettings::SetValue(path + QStringLiteral("DataTableHorizontalHeaderState"),
                        tableView->horizontalHeader()->saveState());
}

void TableViewDialog::accept()
{
    SaveSettings();
    XDialog::accept();
}

void TableViewDialog::reject()
{
    SaveSettings();
    XDialog::reject();
}

void TableViewDialog::closeEvent(QCloseEvent* event)
{
    SaveSettings();
    XDialog::closeEvent(event);
}
