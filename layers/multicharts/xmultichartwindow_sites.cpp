// The multi-chart window's site table: its rows and colour pickers, adding
// and removing sites with their curves, and the table's clicks, edits and
// context menu.
#include "layers/multicharts/xmultichartwindow.h"

#include "charts/comboboxdelegate.h"
#include "charts/qtcolorpicker.h"
#include "charts/singlerowbackgrounddelegate.h"
#include "charts/tableviewdialog.h"
#include "charts/xchart.h"
#include "charts/xcolorpicker.h"
#include "charts/xtablewidget.h"
#include "data/xmessagesink.h"
#include "layers/common/xsitecollectionitem.h"
#include "map/ensurewidgetonscreen.h"
#include "map/xmapstate.h"
#include "service/retrieverprogress.h"
#include "service/xserviceaction.h"
#include "tree/qint32item.h"
#include "tree/xtreestate.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCursor>
#include <QHeaderView>
#include <QIcon>
#include <QInputDialog>
#include <QMenu>
#include <QTableWidget>
#include <QTimer>

namespace {
// A pick from the table waits this long for the next row change.
constexpr int PickDelayMs = 300;
} // namespace

// --- The site table -----------------------------------------------------------

void XMultiChartWindow::SetupControlTable()
{
    // Meant to run once per table: the connects below are not unique, so a second run would
    // deliver every signal twice.
    QTableWidget* table = m_ControlTable;
    const int columns = m_config.columnHeaders.size();
    table->setColumnCount(columns);
    table->setHorizontalHeaderLabels(m_config.columnHeaders);
    table->setLineWidth(1);
    table->verticalHeader()->hide();
    table->verticalHeader()->setFixedWidth(22);
    // These triggers include the change of the current cell, so moving through the table can open
    // an editor. That is why ControlTableValueChanged has to allow for a value being committed in
    // the middle of such a move.
    table->setEditTriggers(QAbstractItemView::AllEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    // The style's minimum section size would widen the narrow "On" column.
    int narrowest = 70;
    // The search starts at 70, so the minimum is never raised above that. With the default widths
    // the "On" column's 24 wins; with an empty list 70 stays.
    for (int width : qAsConst(m_config.columnWidths))
        narrowest = qMin(narrowest, width);
    table->horizontalHeader()->setMinimumSectionSize(narrowest);
    // A header without a matching width gets 70, so a short width list is harmless here.
    for (int c = 0; c < columns; ++c)
        table->setColumnWidth(c, m_config.columnWidths.value(c, 70));
    table->setItemDelegate(new SingleRowBackgroundDelegate(table));
    // A column's own delegate takes precedence over the table's, so the symbol column is edited
    // through this box and the other columns keep the row background delegate. The table is the
    // parent of both, as setting a delegate does not pass ownership.
    auto* symbols = new ComboBoxDelegate(table);
    // Each name is paired with its position, and that number is what the cell stores and what is
    // later cast to a scatter shape. Reordering the names would change the symbols of stored
    // sites.
    for (int i = 0; i < m_symbolNames.size(); ++i)
        symbols->entries.append({m_symbolNames.at(i), i});
    table->setItemDelegateForColumn(2, symbols);
    table->setStyleSheet(QStringLiteral("selection-background-color: rgba(128, 128, 128, 40); selection-color: black; "));
    for (int c = 0; c < m_sortOrders.size(); ++c)
        m_sortOrders[c] = false;
    if (QTableWidgetItem* on = table->horizontalHeaderItem(0)) {
        on->setIcon(QIcon(QStringLiteral(":/images/onoff.png")));
        on->setText(QString());
    }
    // Dragging a header changes only the visual order. The logical column numbers used throughout
    // (0 to 2 and siteIdColumn) stay valid.
    table->horizontalHeader()->setSectionsMovable(true);
    table->horizontalHeader()->setHighlightSections(false);
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(table, SIGNAL(customContextMenuRequested(QPoint)), this, SLOT(ControlTableContextMenuRequest(QPoint)));
    // AddSiteRow and the header sort disconnect and reconnect some of these by the same signature
    // strings. A slot renamed in one place but not the other still compiles and fails only at run
    // time.
    connect(table, SIGNAL(cellChanged(int, int)), this, SLOT(ControlTableValueChanged(int, int)));
    connect(table, SIGNAL(currentCellChanged(int, int, int, int)), this,
            SLOT(ControlTableCurrentChanged(int, int, int, int)));
    connect(table, SIGNAL(cellClicked(int, int)), this, SLOT(ControlTableClicked(int, int)));
    connect(table->horizontalHeader(), SIGNAL(sectionClicked(int)), this, SLOT(ControlTableHeaderClicked(int)));
}

// Null means either a row out of range, such as the -1 of a table without a current row, or a row
// whose id cell is not filled yet. GetRowSiteID turns both into an empty id.
QTableWidgetItem* XMultiChartWindow::SiteIdItem(int row) const
{
    if (row < 0 || row >= m_ControlTable->rowCount())
        return nullptr;
    return m_ControlTable->item(row, m_config.siteIdColumn);
}

QString XMultiChartWindow::GetRowSiteID(int row) const
{
    const QTableWidgetItem* item = SiteIdItem(row);
    return item ? item->text() : QString();
}

int XMultiChartWindow::RowOfSite(const QString& siteId) const
{
    // An empty id must not be searched for: it would match a row whose id cell is missing.
    if (siteId.isEmpty())
        return -1;
    for (int row = 0; row < m_ControlTable->rowCount(); ++row) {
        if (GetRowSiteID(row) == siteId)
            return row;
    }
    return -1;
}

bool XMultiChartWindow::HasSiteRow(const QString& siteId) const
{
    return RowOfSite(siteId) >= 0;
}

// False covers two cases, no row for the site and a row that is already current. Otherwise
// setCurrentCell emits currentCellChanged, so the delayed pick starts just as it does when the
// user changes rows.
bool XMultiChartWindow::SelectSiteRow(const QString& siteId)
{
    const int row = RowOfSite(siteId);
    if (row < 0 || row == m_ControlTable->currentRow())
        return false;
    m_ControlTable->clearSelection();
    m_ControlTable->setCurrentCell(row, m_config.siteIdColumn);
    m_ControlTable->selectRow(row);
    return true;
}

// A picker holds its row as a plain number, which the table does not update. After a row is
// inserted at 0, the picker that was in row 0 sits in row 1 but still says 0, so this has to
// follow every insertion, removal and sort.
void XMultiChartWindow::RenumberColorPickers()
{
    for (int row = 0; row < m_ControlTable->rowCount(); ++row) {
        if (auto* picker = qobject_cast<XColorPicker*>(m_ControlTable->cellWidget(row, 1)))
            picker->row = row;
    }
}

void XMultiChartWindow::AddSiteRow(const QString& siteId)
{
    QTableWidget* table = m_ControlTable;
    // Filling the cells emits cellChanged, which ControlTableValueChanged would take for the
    // user's edits.
    disconnect(table, SIGNAL(cellChanged(int, int)), this, SLOT(ControlTableValueChanged(int, int)));
    disconnect(table, SIGNAL(currentCellChanged(int, int, int, int)), this,
               SLOT(ControlTableCurrentChanged(int, int, int, int)));
    // With sorting active, setting the cell of the sorted column could move the new row away, and
    // the remaining writes to row 0 would land in another site's row.
    const bool sorting = table->isSortingEnabled();
    table->setSortingEnabled(false);
    table->insertRow(0);
    table->setItem(0, 0, new QInt32Item(SiteOn(siteId), QString()));
    auto* picker = new XColorPicker(table, 0, 1);
    picker->setCurrentColor(SiteColor(siteId));
    table->setCellWidget(0, 1, picker);
    auto* symbol = new QTableWidgetItem();
    symbol->setData(Qt::EditRole, SiteSymbol(siteId));
    table->setItem(0, 2, symbol);
    FillSiteColumns(0, siteId);
    // The id cell is the only link between a row and its site. Without it RowOfSite could not find
    // the row again, to select it or to remove it.
    if (!table->item(0, m_config.siteIdColumn))
        table->setItem(0, m_config.siteIdColumn, new QTableWidgetItem(siteId));
    // Turning sorting back on can move the new row from 0 at once, so the pickers are renumbered
    // only after this.
    table->setSortingEnabled(sorting);
    RenumberColorPickers();
    connect(table, SIGNAL(cellChanged(int, int)), this, SLOT(ControlTableValueChanged(int, int)));
    connect(table, SIGNAL(currentCellChanged(int, int, int, int)), this,
            SLOT(ControlTableCurrentChanged(int, int, int, int)));
}

void XMultiChartWindow::RemoveSiteRow(const QString& siteId)
{
    const int row = RowOfSite(siteId);
    if (row < 0)
        return;
    // The signals stay connected here, so removing the current row can move the current cell and
    // start a delayed pick of the row that takes its place.
    m_ControlTable->removeRow(row);
    RenumberColorPickers();
}

bool XMultiChartWindow::AddSite(const QString& siteId)
{
    // An unknown site or one that already has a row is refused before anything changes, so a
    // repeated id in a list adds one row only.
    if (!HasSite(siteId) || HasSiteRow(siteId))
        return false;
    MarkDocumentChanged();
    AddSiteRow(siteId);
    // A site that is off gets its row alone; its curves are drawn when the user switches it on,
    // through ControlTableValueChanged.
    if (SiteOn(siteId) != 0)
        DrawSiteCurves(siteId);
    return true;
}

void XMultiChartWindow::AddSites(const QStringList& siteIds)
{
    XMapState::WaitCursor wait;
    // The action spans the whole list, so a service that does not answer is reported once after
    // the loop and not once per site.
    const XServiceAction action(XSiteItemHost::Progress());
    XSiteItemHost::SetBusy(true);
    ForEachWithProgress(siteIds, [this](const QString& id) { AddSite(id); });
    XSiteItemHost::SetBusy(false);
    action.TellUser(windowTitle());
}

void XMultiChartWindow::ForEachWithProgress(const QStringList& siteIds, const std::function<void(const QString&)>& step)
{
    RetrieverProgress* progress = XSiteItemHost::Progress();
    // The progress display is optional; without it the steps run just the same.
    if (progress) {
        progress->SetRange(0, siteIds.size());
        progress->SetText(tr("Downloading data..."));
        progress->Show();
        // One site or none: the text alone.
        progress->ShowMainBar(siteIds.size() > 1);
    }
    // Pending events are handled now, so the display can paint before the first step keeps the
    // thread busy.
    XSiteItemHost::ProcessEvents();
    // Only the outermost call clears the flag and refreshes the charts; a nested one leaves both
    // to its caller. Three sites thus mean three steps and a single YAxisRangeChanged, which also
    // runs for an empty list.
    const bool outer = !m_drawingMany;
    m_drawingMany = true;
    for (const QString& id : siteIds) {
        step(id);
        if (progress)
            progress->Step(1);
    }
    if (outer) {
        m_drawingMany = false;
        // The margins and the one replot of every chart.
        YAxisRangeChanged();
    }
    if (progress) {
        progress->Hide();
        // The display is shared with the rest of the program, so the bar hidden for a single site
        // is put back for the next user.
        progress->ShowMainBar(true);
    }
}

// Curves and bars are looked up by the site id they are named after. Nothing is redrawn here; the
// caller replots when it has finished.
void XMultiChartWindow::RemoveSiteCurves(const QString& siteId)
{
    for (XChart* chart : qAsConst(m_charts)) {
        chart->RemoveGraph(siteId);
        chart->RemoveBars(siteId);
    }
}

void XMultiChartWindow::RemoveSite(const QString& siteId, bool dropData)
{
    MarkDocumentChanged();
    // A site without a row ends here, with its cached data and curves untouched.
    if (!HasSiteRow(siteId))
        return;
    RemoveSiteRow(siteId);
    if (dropData)
        DropSiteData(siteId);
    RemoveSiteCurves(siteId);
    RemoveSiteCurves(m_currentSiteId);
    ReplotAllCharts();
}

void XMultiChartWindow::RemoveSites(const QStringList& siteIds, bool dropData)
{
    XMapState::WaitCursor wait;
    for (const QString& id : siteIds)
        RemoveSite(id, dropData);
}

// Also called at the end of ControlTableValueChanged, since editing a cell need not have made its
// row current. A click on the current row does nothing, so it does not pick the site again.
void XMultiChartWindow::ControlTableClicked(int row, int)
{
    if (row == m_ControlTable->currentRow())
        return;
    m_ControlTable->clearSelection();
    m_ControlTable->selectRow(row);
    m_tableTimer->start(PickDelayMs);
}

void XMultiChartWindow::ControlTableCurrentChanged(int currentRow, int, int previousRow, int)
{
    // Moving between columns of one row is no new pick. Starting a running timer begins its wait
    // again: row changes at 0, 100 and 200 ms put the end of the wait at 500 ms.
    if (currentRow != previousRow)
        m_tableTimer->start(PickDelayMs);
}

void XMultiChartWindow::UpdateDataTable()
{
    // The row is read when the wait is over, not when it began, so the pick goes to the row the
    // user ended on. Without a current row the id becomes empty: the current site is cleared and
    // the owner is not asked.
    m_currentSiteId = GetRowSiteID(m_ControlTable->currentRow());
    if (!m_currentSiteId.isEmpty())
        PickSite(m_currentSiteId);
}

void XMultiChartWindow::UpdateDataTable(QString siteId)
{
    // The id comes from the caller, so the site needs no row. It is stored before PickSite because
    // the pick can come back to this window, which then already knows its current site.
    m_currentSiteId = siteId;
    if (!m_currentSiteId.isEmpty())
        PickSite(m_currentSiteId);
}

void XMultiChartWindow::ControlTableContextMenuRequest(QPoint)
{
    auto* menu = new QMenu(this);
    // popup() returns at once, so the menu must outlive this method and delete itself on closing.
    // Its entry works on the table's current row; the position of the request is not used.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(tr("Turn Off All But This"), this, SLOT(TurnOffAllButThis()));
    menu->popup(QCursor::pos());
}

void XMultiChartWindow::TurnOffAllButThis()
{
    XMapState::WaitCursor wait;
    // Without a current row this is -1, which matches no row, so every known site is switched off.
    const int current = m_ControlTable->currentRow();
    for (int row = 0; row < m_ControlTable->rowCount(); ++row) {
        const QString id = GetRowSiteID(row);
        if (row == current || !HasSite(id))
            continue;
        SetSiteOn(id, 0);
        if (QTableWidgetItem* on = m_ControlTable->item(row, 0))
            on->setData(Qt::CheckStateRole, Qt::Unchecked);
    }
    // When a changed check mark reaches ControlTableValueChanged, that slot makes the edited row
    // current. The row the user chose to keep is therefore restored after the loop.
    if (current >= 0 && m_ControlTable->currentRow() != current) {
        m_ControlTable->clearSelection();
        m_ControlTable->selectRow(current);
        m_tableTimer->start(PickDelayMs);
    }
}

void XMultiChartWindow::ControlTableHeaderClicked(int column)
{
    QTableWidget* table = m_ControlTable;
    if (column == 1) {
        const QColor color = QColorDialog::getColor(Qt::white, this, QString());
        // A cancelled colour dialog returns an invalid colour; nothing is changed then.
        if (!color.isValid())
            return;
        for (int row = 0; row < table->rowCount(); ++row) {
            const QString id = GetRowSiteID(row);
            if (HasSite(id))
                SetSiteColor(id, color);
            if (auto* picker = qobject_cast<XColorPicker*>(table->cellWidget(row, 1)))
                picker->setCurrentColor(color);
        }
        HighlightCurrentSite();
        ReplotAllCharts();
        return;
    }
    if (column == 2) {
        bool ok = false;
        const QString choice =
            QInputDialog::getItem(this, tr("Curve Symbol"), tr("Symbol:"), m_symbolNames, 0, false, &ok);
        if (ok && !choice.isEmpty()) {
            const int symbol = m_symbolNames.indexOf(choice);
            for (int row = 0; row < table->rowCount(); ++row) {
                const QString id = GetRowSiteID(row);
                if (HasSite(id))
                    SetSiteSymbol(id, symbol);
                // A changed value emits cellChanged, and ControlTableValueChanged then restyles
                // the site's curve. A row that already has this symbol emits nothing.
                if (QTableWidgetItem* item = table->item(row, 2))
                    item->setData(Qt::EditRole, symbol);
            }
        }
        ReplotAllCharts();
        return;
    }
    if (column < 0 || column >= m_sortOrders.size())
        return;
    // Sorting changes row numbers, so the current site is remembered by its id and looked up again
    // afterwards.
    const QString remembered = GetRowSiteID(table->currentRow());
    // The flag is flipped before use and starts false: the first click on a column sorts
    // descending, the second ascending. Each column keeps its own flag.
    m_sortOrders[column] = !m_sortOrders[column];
    // Held back so that sorting and reselecting the same site do not start a new pick.
    disconnect(table, SIGNAL(currentCellChanged(int, int, int, int)), this,
               SLOT(ControlTableCurrentChanged(int, int, int, int)));
    table->sortItems(column, m_sortOrders[column] ? Qt::DescendingOrder : Qt::AscendingOrder);
    table->clearSelection();
    RenumberColorPickers();
    const int row = RowOfSite(remembered);
    if (row >= 0) {
        table->setCurrentCell(row, m_config.siteIdColumn);
        table->selectRow(row);
        table->setFocus();
    }
    connect(table, SIGNAL(currentCellChanged(int, int, int, int)), this,
            SLOT(ControlTableCurrentChanged(int, int, int, int)));
}

void XMultiChartWindow::ControlTableValueChanged(int row, int column)
{
    MarkDocumentChanged();
    const QString id = GetRowSiteID(row);
    // Cells filled before the charts are ready, or in a row without a known site, must not write
    // site state or draw.
    if (!m_initialised || !HasSite(id))
        return;
    QTableWidget* table = m_ControlTable;
    switch (column) {
    case 0: {
        const QTableWidgetItem* item = table->item(row, 0);
        const int on = item ? item->data(Qt::EditRole).toInt() : 0;
        SetSiteOn(id, on);
        if (on != 0)
            DrawSiteCurves(id);
        else
            RemoveSiteCurves(id);
        break;
    }
    case 1: {
        auto* picker = qobject_cast<XColorPicker*>(table->cellWidget(row, 1));
        if (!picker)
            return;
        // The colour is held by the cell's widget and not by an item. It is stored before the
        // curves are removed and drawn anew, so that the redraw can read it.
        SetSiteColor(id, picker->picker->currentColor());
        if (SiteOn(id) != 0) {
            RemoveSiteCurves(id);
            DrawSiteCurves(id);
        }
        break;
    }
    case 2: {
        const QTableWidgetItem* item = table->item(row, 2);
        const int symbol = item ? item->data(Qt::EditRole).toInt() : 0;
        SetSiteSymbol(id, symbol);
        if (SiteOn(id) != 0) {
            // Existing graphs are restyled in place, without drawing the site again. The number is
            // used directly as QCustomPlot's shape: 4 gives a circle, 6 pixels in size. A chart
            // without a graph for the site is passed over.
            for (XChart* chart : qAsConst(m_charts)) {
                if (QCPGraph* graph = chart->FindGraph(id))
                    graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ScatterShape(symbol), 6));
            }
        }
        break;
    }
    default:
        // The remaining columns only describe the site, so no chart needs a replot.
        return;
    }
    ReplotAllCharts();
    HighlightCurrentSite();
    // An editor's value is committed while the view changes its current
    // cell; selecting a row then would free the index the view is still
    // reading, so the click waits until the view is done.
    if (m_ControlTable->IsEditing())
        QTimer::singleShot(0, this, [this, row, column] { ControlTableClicked(row, column); });
    else
        ControlTableClicked(row, column);
}
