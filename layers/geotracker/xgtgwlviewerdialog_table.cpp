// The level viewer's "Wells" control table: set-up, filling, lookups, the
// cell edits and header clicks, and the three slots nothing connects.
#include "layers/geotracker/xgtgwlviewerdialog.h"

#include "charts/xcolorcelldelegate.h"
#include "charts/xplotcurve.h"
#include "charts/xscrollzoomer.h"
#include "charts/xtablewidget.h"
#include "charts/xtimeseriesplot.h"
#include "data/xutility.h"
#include "layers/common/xsitecollectionitem.h"
#include "layers/common/xsiteviewerparts.h"
#include "layers/common/xsiteviewertable.h"
#include "layers/geotracker/gtwellrecord.h"
#include "layers/geotracker/xgtgwlplot.h"
#include "layers/geotracker/xgtwellitem.h"
#include "layers/geotracker/zgtwells.h"
#include "tree/qint32item.h"

#include <QHeaderView>
#include <QIcon>
#include <QTableWidgetItem>

namespace {
// Fixed notation with six decimals keeps the digits aligned and avoids exponents: -97.5 becomes
// "-97.500000".
QString Coordinate(double value)
{
    return QString::number(XUtility::Round(value, 6), 'f', 6);
}
} // namespace

// Builds the empty table; the rows come later from PopulateControlTable. m_symbolNames must be
// filled before this call, because the new table is given the names here.
void XGTGWLViewerDialog::CreateControlTable(QWidget* page)
{
    // Off while the table is set up, so that UpdateVObject sends no picks. Nothing in this method
    // turns it on again.
    m_listening = false;
    m_controlTable = XSiteViewerParts::NewTableWidget(page, ColumnCount, m_symbolNames);
    m_controlTable->setStyleSheet(
        QStringLiteral("selection-background-color: rgba(128, 128, 128, 40); selection-color: black; "));
    SetupHeaderLabels();
    // The "On" column is narrower than the style's smallest section.
    m_controlTable->horizontalHeader()->setMinimumSectionSize(24);
    for (int c = 0; c < ColumnCount; ++c)
        m_controlTable->setColumnWidth(c, 80);
    m_controlTable->setColumnWidth(OnColumn, 24);
    m_controlTable->setColumnWidth(NameColumn, 150);
    m_controlTable->setColumnWidth(CountyColumn, 120);
    // Replaces the "On" text with an icon, so it has to follow SetupHeaderLabels, which writes a
    // text for each column.
    m_controlTable->setHorizontalHeaderItem(OnColumn,
                                            new QTableWidgetItem(QIcon(QStringLiteral(":/images/onoff.png")), QString()));
    m_table->ResetSortOrders();
    // Attached last, so the row helper receives a table whose columns and headers are complete.
    m_table->Attach(m_controlTable);
}

// The labels go by position and must keep the order of the Column enum. Does nothing until the
// table exists.
void XGTGWLViewerDialog::SetupHeaderLabels()
{
    if (!m_controlTable)
        return;
    m_controlTable->setHorizontalHeaderLabels({QStringLiteral("On"), QStringLiteral("Line Color"),
                                               QStringLiteral("Symbol"), QStringLiteral("Symbol Color"),
                                               QStringLiteral("Well ID"), QStringLiteral("Well Name"),
                                               QStringLiteral("Longitude"), QStringLiteral("Latitude"),
                                               QStringLiteral("County")});
}

// Lists the selected wells only; a well that is merely picked gets no row. Existing rows are
// replaced as a whole.
void XGTGWLViewerDialog::PopulateControlTable()
{
    ZGTWells* wells = Wells();
    if (!m_controlTable || !wells)
        return;
    // Lasts until the method returns, so filling the cells is not taken for edits by the user.
    XSiteViewerTable::Hold held(m_table);
    QStringList ids;
    QList<const GTWellRecord*> listed;
    for (auto it = wells->Wells.constBegin(); it != wells->Wells.constEnd(); ++it) {
        if (it->Selected) {
            ids << it.key();
            // Points into the map instead of copying the record, which holds because the map is
            // not changed before the rows are filled. Both lists grow together, so position n in
            // each means the same well.
            listed << &it.value();
        }
    }
    // Has to come before the loop: PopulateControlRow refuses a row the table does not have yet.
    m_table->Reset(ids);
    for (int row = 0; row < listed.size(); ++row)
        PopulateControlRow(row, *listed.at(row));
    m_controlTable->repaint();
}

// Fills one existing row from the well's record and adds none itself; without a table, or with a
// row out of range, it returns false and changes nothing.
bool XGTGWLViewerDialog::PopulateControlRow(int row, const GTWellRecord& well)
{
    QTableWidget* t = m_controlTable;
    if (!t || row < 0 || row >= t->rowCount())
        return false;
    auto* on = new QInt32Item(well.LevelCurveOn, QString());
    // Leaving out the editable flag means the cell can be checked but not typed into.
    on->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    t->setItem(row, OnColumn, on);
    t->setItem(row, LineColorColumn, XColorCellDelegate::NewCell(well.LevelLineColor));
    auto* symbol = new QTableWidgetItem(QString::number(well.LevelSymbol));
    // Qt keeps one value for the display and edit roles of a table item, so this replaces the text
    // with the integer itself.
    symbol->setData(Qt::EditRole, well.LevelSymbol);
    t->setItem(row, SymbolColumn, symbol);
    t->setItem(row, SymbolColorColumn, XColorCellDelegate::NewCell(well.LevelSymbolColor));
    t->setItem(row, IdColumn, XSiteViewerParts::ReadOnlyCell(well.Key()));
    t->setItem(row, NameColumn, XSiteViewerParts::ReadOnlyCell(well.GlobalID + QStringLiteral(":") + well.WellName));
    t->setItem(row, LongitudeColumn, XSiteViewerParts::ReadOnlyCell(Coordinate(well.Longitude)));
    t->setItem(row, LatitudeColumn, XSiteViewerParts::ReadOnlyCell(Coordinate(well.Latitude)));
    t->setItem(row, CountyColumn, XSiteViewerParts::ReadOnlyCell(well.County));
    // New rows are that high already (the header's default size).
    if (t->rowHeight(row) != 26)
        t->setRowHeight(row, 26);
    return true;
}

// Asks the row helper instead of reading the id cell. Callers here check the result, by looking up
// the well or testing for an empty id, before they use it.
QString XGTGWLViewerDialog::getWellID(int row)
{
    return m_table->SiteId(row);
}

bool XGTGWLViewerDialog::isWellIDInControlTable(QString WellID)
{
    return m_table->IsListed(WellID);
}

bool XGTGWLViewerDialog::SelectControlTableRow(QString id)
{
    // The program moves the row: no pick comes of it.
    XSiteViewerTable::Hold held(m_table);
    return m_table->SelectRow(id);
}

void XGTGWLViewerDialog::ControlTableCurrentChanged(int row, int, int previousRow, int)
{
    TableCurrentRowChanged(row, previousRow);
}

void XGTGWLViewerDialog::StationControlTableClicked(int row, int, int button, QPoint)
{
    TableRowClicked(row, button);
}

// Describes this table to the style code shared by the site viewers. It is built afresh for each
// edit or header click, so it carries the table and chart pointers of that moment.
XSiteViewerStyles::Columns XGTGWLViewerDialog::StyleColumns()
{
    XSiteViewerStyles::Columns c;
    c.parent = this;
    c.table = m_controlTable;
    c.rows = m_table;
    c.chart = m_chart;
    c.symbolNames = m_symbolNames;
    c.styleOf = [this](const QString& id, XSiteViewerStyles::Style* style) {
        GTWellRecord* well = Well(id);
        if (!well)
            return false;
        // Line color, symbol and fill are handed out as addresses inside the well's record, so a
        // style edit lands there without a copy back; the on state is passed as a plain value. The
        // addresses are good only while the record stays in the collection.
        style->line = &well->LevelLineColor;
        style->symbol = &well->LevelSymbol;
        style->fill = &well->LevelSymbolColor;
        style->on = well->LevelCurveOn != 0;
        return true;
    };
    // The old curve goes first, so that the well does not end up with two; the caller gets the new
    // one.
    c.redraw = [this](const QString& id) {
        RemoveCurve(id);
        return AddCurve(id);
    };
    c.symbolCurve = [this](const QString& id) { return FindCurve(id); };
    return c;
}

// Takes a cell edit into the well's record and the chart. Until the viewer is built, or when the
// row has no known well, neither is touched.
void XGTGWLViewerDialog::ControlTableValueChanged(int row, int column)
{
    MarkModified();
    const QString id = getWellID(row);
    GTWellRecord* well = Well(id);
    if (!m_ready || !well || !m_chart)
        return;
    // Style edits end here, since a color or symbol does not alter the range of the axes.
    if (column != OnColumn) {
        XSiteViewerStyles::EditCell(StyleColumns(), row, column);
        return;
    }
    const QTableWidgetItem* item = m_controlTable->item(row, OnColumn);
    // Folds the cell to 0 or 1: a value of 2 counts as on, a missing or empty cell as off.
    const int on = item && item->data(Qt::EditRole).toInt() >= 1 ? 1 : 0;
    if (on) {
        // A well switched on twice keeps one curve.
        XPlotCurve* curve = FindListedCurve(id);
        if (!curve)
            curve = AddCurve(id);
        // A well without level records may yield no curve, so there may be nothing to select. It
        // is still stored as on below.
        if (curve)
            m_chart->zoomer->SelectCurve(curve);
    } else {
        RemoveCurve(id);
    }
    well->LevelCurveOn = on;
    // Unless the user has zoomed in, the axes are fitted to the curves now shown and the zoom base
    // is reset after that, so it takes the new range. A zoomed view keeps its window and is only
    // redrawn.
    if (!ZoomedIn()) {
        UpdateAxisScales();
        m_chart->replot();
        ResetZoomBase();
    } else {
        m_chart->replot();
    }
    TellUnconverted();
}

// A click on a style column goes to the shared style code; when that reports the column as not its
// own, the click sorts the table.
void XGTGWLViewerDialog::ControlTableHeaderClicked(int column)
{
    if (!m_controlTable)
        return;
    if (XSiteViewerStyles::StyleAllRows(StyleColumns(), column))
        return;
    // The current well is noted by id before sorting, because its row number may change. If the
    // table has no current well, the old id stays.
    m_currentSite = m_table->CurrentSiteId().isEmpty() ? m_currentSite : m_table->CurrentSiteId();
    m_table->SortBy(column);
}

void XGTGWLViewerDialog::SetSelection(int row, bool checked)
{
    MarkModified();
    const QString id = getWellID(row);
    ZGTWells* wells = Wells();
    if (!wells || !Well(id))
        return;
    // The collection is changed before the layer item rebuilds, so the rebuild sees the new
    // selection.
    wells->SetFeatureSelected(id, checked);
    if (m_item)
        m_item->Rebuild(true);
}

void XGTGWLViewerDialog::UpdateVObject(int row, int)
{
    if (!m_listening || !m_item)
        return;
    const QString id = getWellID(row);
    // A well that is already the picked one is not picked again, which keeps a pick from echoing
    // back to the layer item.
    if (!id.isEmpty() && id != XSiteItemHost::PickedFeatureId())
        m_item->FeaturePicked(id, -1);
}
