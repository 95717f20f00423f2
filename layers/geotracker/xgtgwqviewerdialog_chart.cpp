// The GeoTracker quality viewer's control table, curves, axis scales,
// chart options and time-period change.

#include "layers/geotracker/xgtgwqviewerdialog.h"

#include "charts/chartoptions.h"
#include "charts/getsymbolstyle.h"
#include "charts/hydrographoptiondialog.h"
#include "charts/wlaxisscales.h"
#include "charts/xchartcontext.h"
#include "charts/xcolorcelldelegate.h"
#include "charts/xplotcurve.h"
#include "charts/xscrollzoomer.h"
#include "charts/xtablewidget.h"
#include "data/xutility.h"
#include "layers/common/xsitecollectionitem.h"
#include "layers/common/xsiteviewerparts.h"
#include "layers/common/xsiteviewerstyles.h"
#include "layers/common/xsiteviewertable.h"
#include "layers/geotracker/gtgwqmodel.h"
#include "layers/geotracker/xgtgwqplot.h"
#include "layers/geotracker/xgtwellitem.h"
#include "layers/geotracker/zgtwells.h"
#include "service/dbgtgwqdata.h"
#include "tree/qint32item.h"

#include <qwt_plot_grid.h>
#include <qwt_scale_div.h>
#include <qwt_symbol.h>

#include <QHeaderView>

namespace {

using XSiteViewerParts::ReadOnlyCell;

QPen CurvePen(const QColor& colour, int width)
{
    // Bevel joins cut corners off, where mitre joins would draw spikes at the sharp turns of a
    // time series.
    return QPen(QBrush(colour), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

QString Degrees(double value)
{
    // The format pads to six decimals as well as limiting to them: 38.5 is shown as 38.500000.
    return QStringLiteral("%1").arg(XUtility::Round(value, 6), 0, 'f', 6);
}

} // namespace

// --- The control table -----------------------------------------------------------------

void XGTGWQViewerDialog::SetupControlTable(QWidget* parent)
{
    // Uses m_symbolNames, so the names must be loaded before this is called.
    m_controlTable = XSiteViewerParts::NewTableWidget(parent, ColumnCount, m_symbolNames);
    controlTable = m_controlTable;
    connect(m_table, &XSiteViewerTable::cellEdited, this, &XGTGWQViewerDialog::ControlTableValueChanged);
    connect(m_table, &XSiteViewerTable::styleHeaderClicked, this, &XGTGWQViewerDialog::ControlTableHeaderClicked);
    XTableWidget* t = m_controlTable;
    t->setHorizontalHeaderLabels({QStringLiteral("On"), QStringLiteral("Line Color"), QStringLiteral("Symbol"),
                                  QStringLiteral("Symbol Color"), QStringLiteral("Well ID"),
                                  QStringLiteral("Well Name"), QStringLiteral("Longitude"),
                                  QStringLiteral("Latitude"), QStringLiteral("County")});
    // Replaces the text header On set just above with an icon and an empty label.
    auto* onOff = new QTableWidgetItem(QIcon(QStringLiteral(":/images/onoff.png")), QString());
    t->setHorizontalHeaderItem(0, onOff);
    for (int c = 0; c < ColumnCount; ++c)
        t->setColumnWidth(c, 70);
    t->setColumnWidth(0, 24);
    t->setStyleSheet(QStringLiteral("selection-background-color: rgba(128, 128, 128, 40); selection-color: black; "));
    // Filling the table changes cells just as a user does, so listening stays off until
    // BuildViewer has finished.
    m_listening = false;
    m_table->ResetSortOrders();
    m_table->Attach(t);
}

bool XGTGWQViewerDialog::PopulateControlRow(int row, const GTWellRecord& well)
{
    XTableWidget* t = m_controlTable;
    // The row must already exist, made by AppendRow or Reset; this method fills cells but never
    // adds a row.
    if (!t || row < 0 || row >= t->rowCount())
        return false;
    // Holds the on/off state as a number under the edit role, which ControlTableValueChanged reads
    // back with toInt. The table takes ownership of each item set here and deletes the one it
    // replaces.
    auto* onOff = new QInt32Item(well.QualityCurveOn, QString());
    onOff->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    t->setItem(row, 0, onOff);
    t->setItem(row, 1, XColorCellDelegate::NewCell(well.QualityLineColor));
    t->setItem(row, 3, XColorCellDelegate::NewCell(well.QualitySymbolColor));
    auto* symbol = new QTableWidgetItem;
    // The cell stores the symbol's number, not its name; the names were given to the table when it
    // was created.
    symbol->setData(Qt::EditRole, well.QualitySymbol);
    t->setItem(row, 2, symbol);
    t->setItem(row, 4, ReadOnlyCell(QString::number(well.WellID)));
    t->setItem(row, 5, ReadOnlyCell(well.GlobalID + QLatin1Char(':') + well.WellName));
    t->setItem(row, 6, ReadOnlyCell(Degrees(well.Longitude)));
    t->setItem(row, 7, ReadOnlyCell(Degrees(well.Latitude)));
    t->setItem(row, 8, ReadOnlyCell(well.County));
    t->setRowHeight(row, 26);
    return true;
}

bool XGTGWQViewerDialog::InsertControlTableRow(const GTWellRecord& well)
{
    if (!m_controlTable)
        return false;
    // Lives to the end of the function, so it covers both the new row and the filling of its
    // cells.
    XSiteViewerTable::Hold held(m_table);
    const int row = m_table->AppendRow(well.Key());
    // A negative row means none was added, and the cells are then not touched. Duplicates are not
    // checked here: AddWell and the overload taking an id do that before calling.
    return row >= 0 && PopulateControlRow(row, well);
}

bool XGTGWQViewerDialog::InsertControlTableRow(QString id)
{
    const GTWellRecord* well = Well(id);
    return well && !isWellIDInControlTable(id) && InsertControlTableRow(*well);
}

bool XGTGWQViewerDialog::RemoveControlTableRow(QString id)
{
    return m_table->RemoveRow(id);
}

QString XGTGWQViewerDialog::getWellID(int row) const
{
    return m_table->SiteId(row);
}

bool XGTGWQViewerDialog::isWellIDInControlTable(QString WellID) const
{
    return m_table->IsListed(WellID);
}

bool XGTGWQViewerDialog::SetCurrentRowOnControlTable(QString WellID)
{
    return m_table->SelectRow(WellID);
}

void XGTGWQViewerDialog::PopulateControlTable()
{
    ZGTWells* data = Data();
    if (!m_controlTable || !data)
        return;
    XSiteViewerTable::Hold held(m_table);
    m_controlTable->clearContents();
    // None while the legend entry is off.
    QStringList ids;
    QList<const GTWellRecord*> listed;
    // Both lists grow together, so position n in listed is the well of row n after Reset. With
    // wells 12 and 30 selected, 12 gets row 0 and 30 row 1. With a count of zero both stay empty
    // and Reset clears the table.
    if (data->SelectedCount() > 0)
        for (auto it = data->Wells.cbegin(); it != data->Wells.cend(); ++it)
            if (it->Selected) {
                ids << it.key();
                listed << &it.value();
            }
    m_table->Reset(ids);
    for (int row = 0; row < listed.size(); ++row)
        PopulateControlRow(row, *listed.at(row));
    m_controlTable->repaint();
}

// --- Edits ------------------------------------------------------------------------------------

void XGTGWQViewerDialog::ControlTableValueChanged(int row, int column)
{
    MarkModified();
    if (!m_ready || !m_chart)
        return;
    const QString id = getWellID(row);
    GTWellRecord* well = Well(id);
    if (!well)
        return;
    if (column == 0) {
        // A missing cell counts as off.
        const QTableWidgetItem* item = m_controlTable->item(row, 0);
        const int on = item ? item->data(Qt::EditRole).toInt() : 0;
        if (on != 0) {
            // A well without a measurement in the current unit yields no curve, so there is
            // nothing to select, yet it is still recorded as on below.
            if (XPlotCurve* curve = PlotWellCurve(id))
                m_chart->zoomer->SelectCurve(curve);
        } else {
            RemoveCurve(id);
        }
        well->QualityCurveOn = on;
        // New scales would throw away the user's zoom, so while zoomed in the chart is only
        // replotted and the axes stay as they are.
        if (!ZoomedIn()) {
            UpdateAxisScales();
            ResetZoomBase();
        } else {
            m_chart->replot();
        }
        return;
    }
    XSiteViewerStyles::Columns columns;
    columns.parent = this;
    columns.table = m_controlTable;
    columns.rows = m_table;
    columns.chart = m_chart;
    columns.symbolNames = m_symbolNames;
    // Hands out pointers to the record's own fields, so a colour or symbol written through them
    // lands directly in the layer's record. An id without a record gives false and leaves the
    // style unset.
    columns.styleOf = [this](const QString& site, XSiteViewerStyles::Style* style) {
        GTWellRecord* w = Well(site);
        if (!w)
            return false;
        style->line = &w->QualityLineColor;
        style->symbol = &w->QualitySymbol;
        style->fill = &w->QualitySymbolColor;
        style->on = w->QualityCurveOn != 0;
        return true;
    };
    columns.redraw = [this](const QString& site) {
        // PlotWellCurve appends without looking for an earlier curve, so the old one is removed
        // first or the well would be drawn twice.
        RemoveCurve(site);
        return PlotWellCurve(site);
    };
    columns.symbolCurve = [this](const QString& site) { return FindCurve(site); };
    XSiteViewerStyles::EditCell(columns, row, column);
}

void XGTGWQViewerDialog::ControlTableHeaderClicked(int column)
{
    if (!m_controlTable)
        return;
    if (column < 1 || column > 3) {
        // The table keeps the current well's row.
        m_currentSite = m_table->CurrentSiteId();
        m_table->SortBy(column);
        return;
    }
    // With no rows there is nothing to style, and without a chart nothing to redraw.
    if (m_controlTable->rowCount() == 0 || !m_chart)
        return;
    XSiteViewerStyles::Columns columns;
    columns.parent = this;
    columns.table = m_controlTable;
    columns.rows = m_table;
    columns.chart = m_chart;
    columns.symbolNames = m_symbolNames;
    columns.styleOf = [this](const QString& site, XSiteViewerStyles::Style* style) {
        GTWellRecord* w = Well(site);
        if (!w)
            return false;
        style->line = &w->QualityLineColor;
        style->symbol = &w->QualitySymbol;
        style->fill = &w->QualitySymbolColor;
        style->on = w->QualityCurveOn != 0;
        return true;
    };
    columns.redraw = [this](const QString& site) {
        RemoveCurve(site);
        GTWellRecord* w = Well(site);
        // Styling a whole column also reaches wells that are switched off. Their record takes the
        // new style, but null is returned instead of a curve, so they do not appear on the chart.
        return w && w->QualityCurveOn ? PlotWellCurve(site) : nullptr;
    };
    columns.symbolCurve = [this](const QString& site) { return FindCurve(site); };
    XSiteViewerStyles::StyleAllRows(columns, column);
    m_chart->replot();
}

// --- Curves -------------------------------------------------------------------------------------

XPlotCurve* XGTGWQViewerDialog::BuildCurve(const QString& id, const DBGTGWQData& results, bool picked)
{
    QVector<QPointF> points;
    // Results can hold several units, and only those in the current one may share the axis. Times
    // come in milliseconds and the axis runs in seconds: 1600000000500 becomes 1600000000.5, the
    // divisor 1000.0 keeping the fraction.
    for (const GTGWQRecord& r : results.records)
        if (r.Unit == m_currentUnit)
            points.append(QPointF(r.MeasurementDateTime / 1000.0, r.ParValue));
    // No point in this unit means no curve at all, so callers must expect null.
    if (points.isEmpty() || !m_chart)
        return nullptr;
    const int size = WLAxisScales::NewCurveSymbolSize(Options().symbolSize);
    auto* curve = new XPlotCurve(id);
    if (picked) {
        // Keeps clicks from choosing this curve, as its well is the one already picked.
        curve->pickable = false;
        curve->setPen(CurvePen(Qt::black, 2));
        curve->setSymbol(new QwtSymbol(GetSymbolStyle(2), QBrush(Qt::white), CurvePen(Qt::black, 1), QSize(size, size)));
    } else {
        const GTWellRecord* well = Well(id);
        // A well without a record is still drawn, in blue with symbol number 0.
        const QColor line = well ? well->QualityLineColor : QColor(Qt::blue);
        const QColor fill = well ? well->QualitySymbolColor : QColor(Qt::blue);
        curve->setPen(CurvePen(line, 1));
        curve->setSymbol(new QwtSymbol(GetSymbolStyle(well ? well->QualitySymbol : 0), QBrush(fill), CurvePen(line, 1),
                                       QSize(size, size)));
    }
    curve->setStyle(QwtPlotCurve::Lines);
    curve->setSamples(points);
    // Attaching hands the curve to the chart, which by default deletes its items along with
    // itself. The caller only notes the pointer, in curves or in focusCurve.
    curve->attach(m_chart);
    return curve;
}

XPlotCurve* XGTGWQViewerDialog::PlotWellCurve(QString id)
{
    MarkModified();
    const QSharedPointer<DBGTGWQData> results = GetWellData(id);
    if (!results)
        return nullptr;
    XPlotCurve* curve = BuildCurve(id, *results, false);
    // Null is never appended, so loops over curves can use each entry without a test. Nothing is
    // rescaled or replotted here; that is left to the caller, which can add many curves first.
    if (curve)
        curves.append(curve);
    return curve;
}

void XGTGWQViewerDialog::PlotPickedWellCurve(QString id, QSharedPointer<DBGTGWQData> retriever)
{
    // Holds at most one picked curve: while one exists the call does nothing, so PopulateData
    // removes it beforehand.
    if (focusCurve || !m_chart)
        return;
    const GTWellRecord* well = Well(id);
    // A selected well has its own styled curve, governed by its on/off cell, so it gets no black
    // one.
    if (!well || well->Selected)
        return;
    if (!retriever)
        retriever = GetWellData(id);
    if (!retriever)
        return;
    MarkModified();
    XPlotCurve* curve = BuildCurve(id, *retriever, true);
    if (!curve)
        return;
    focusCurve = curve;
    double lo = 0, hi = 0;
    const QRectF box = curve->boundingRect();
    // A QRectF counts y downwards, so top is the smallest value and bottom the largest: results
    // from 2 to 50 give lo 2 and hi 50.
    lo = box.top();
    hi = box.bottom();
    const QwtScaleDiv& left = m_chart->axisScaleDiv(QwtPlot::yLeft);
    const double a = left.upperBound() - left.lowerBound();
    // Rescales when no other curve is drawn or the new one fits the left axis badly. On an axis
    // from 0 to 10 the limit for the span is 100: results from 0 to 150 rescale, and so do results
    // wholly above 10 or below 0. Results from 3 to 60 leave the axis as it is.
    if (curves.isEmpty() || hi - lo > 10 * a || lo > left.upperBound() || hi < left.lowerBound()) {
        UpdateAxisScales();
        m_chart->replot();
        ResetZoomBase();
    }
}

void XGTGWQViewerDialog::PlotAllCurves()
{
    ZGTWells* data = Data();
    if (!data)
        return;
    XSiteCollectionItem::WaitCursor wait;
    // Adds to what is already drawn, so Redraw clears the curves first. Wells that are selected
    // but switched off are passed over.
    for (auto it = data->Wells.cbegin(); it != data->Wells.cend(); ++it)
        if (it->Selected && it->QualityCurveOn)
            PlotWellCurve(QString::number(it->WellID));
}

XPlotCurve* XGTGWQViewerDialog::FindCurve(QString title) const
{
    // The picked-well curve is not searched.
    return FindListedCurve(title);
}

bool XGTGWQViewerDialog::SelectCurve(QString id)
{
    MarkModified();
    XPlotCurve* curve = FindCurve(id);
    if (m_chart)
        m_chart->SelectCurve(curve);
    // False for a picked well that is not selected, since its black curve is not among those
    // searched.
    return curve != nullptr;
}

void XGTGWQViewerDialog::RemoveCurve(QString id)
{
    XWQViewerDialogBase::RemoveCurve(id);
}

void XGTGWQViewerDialog::RemoveCurves(QStringList ids)
{
    XWQViewerDialogBase::RemoveCurves(ids);
}

void XGTGWQViewerDialog::RemoveHighlightMarkers()
{
    for (XPlotCurve* curve : qAsConst(curves))
        curve->RemoveHighlightMarker(false);
}

void XGTGWQViewerDialog::Redraw()
{
    // The order matters: old curves go before the wells are plotted again, the data table and
    // picked curve follow, and the scales are worked out once the curves are there. The selection
    // comes last because the earlier curve objects are gone. A chart is required, which both
    // callers check.
    RemoveAllCurves();
    PlotAllCurves();
    PopulateData(m_currentSite, true);
    UpdateAxisScales();
    ResetZoomBase();
    m_chart->zoomer->updateScrollBars();
    m_chart->replot();
    m_chart->zoomer->SelectCurve(FindCurve(m_currentSite));
}

// --- Scales -------------------------------------------------------------------------------------

void XGTGWQViewerDialog::UpdateAxisScales()
{
    chartOptions& o = Options();
    WLAxisScales::QualityRules rules;
    rules.definedAsStored = true;
    rules.keepsOtherTimeModes = true;
    // Only the returned flag is used here; the start and end that count arrive as arguments of the
    // function below.
    double startMs = 0, endMs = 0;
    const bool period = XChartContext::Current().CurrentTimePeriod(&startMs, &endMs);
    ScaleToCurrentPeriod([&](double start, double end) {
        // A current period, or a range mode other than 0, goes straight to the axis rules with the
        // data of that period. Mode 0 without a period takes the other way, where the rectangle of
        // all data stands in both places.
        if (period || o.xRangeMode != 0)
            return WLAxisScales::QualityAxes(o, start, end, DataRect(CurrentPeriod, false), DataRect(AllData, false),
                                             rules);
        // Without a current period the period mode shows all the data.
        o.xRangeMode = 1;
        const WLAxisScales::Axes a =
            WLAxisScales::QualityAxes(o, start, end, DataRect(AllData, false), DataRect(AllData, false), rules);
        // o is normally the layer's stored options, so the mode is put back at once; left at 1,
        // the period mode would be lost for later calls.
        o.xRangeMode = 0;
        return a;
    });
}

void XGTGWQViewerDialog::RescaleAndReplot()
{
    if (!m_chart)
        return;
    UpdateAxisScales();
    m_chart->replot();
    // Taken after the rescale, so that zooming all the way out returns to the new scales.
    ResetZoomBase();
}

void XGTGWQViewerDialog::RefreshChart()
{
    // ApplyTitles puts the parameter's name in the title, so this text means no parameter has been
    // titled yet. The box's entry is then applied now, for example when wells were added to a
    // viewer that started with an empty list. Later refreshes leave the applied parameter alone.
    if (!cbAnalyte->currentText().isEmpty() && m_chart
        && m_chart->title().text() == QLatin1String("Groundwater Quality"))
        Analyte_Clicked(cbAnalyte->currentIndex());
    UpdateAxisScales();
    if (m_chart) {
        m_chart->replot();
        ResetZoomBase();
    }
}

void XGTGWQViewerDialog::TimePeriodChanged()
{
    if (!m_chart)
        return;
    UpdateAxisScales();
    RemoveHighlightMarkers();
    m_chart->replot();
    ResetZoomBase();
    // Redraw and Options_Clicked keep the same order: new scales, new zoom base, scroll bars, and
    // a replot at the end.
    m_chart->zoomer->updateScrollBars();
    m_chart->replot();
}

void XGTGWQViewerDialog::Options_Clicked()
{
    HydrographOptionDialog dialog(this, QStringLiteral("GW"), Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    chartOptions& o = Options();
    dialog.SetData(&o);
    // The options are read back from the dialog only after it was accepted, so cancelling ends
    // here without marking anything modified.
    if (dialog.exec() != QDialog::Accepted || !m_chart)
        return;
    MarkModified();
    dialog.GetData(&o);
    m_chart->ApplyOptions(o, QStringLiteral("Arial"));
    // The step is given in days and the axis runs in seconds, so a step of 30 becomes 2592000.
    m_chart->setAxisScale(QwtPlot::xBottom, o.x0, o.x1, o.xStep * 86400.0);
    // Equal limits would give an axis of no height: 5 to 5 becomes 5 to 6. The raised limit is
    // written to the stored options as well.
    if (o.y0 == o.y1)
        o.y1 += 1;
    m_chart->setAxisScale(QwtPlot::yLeft, o.y0, o.y1, o.yStep);
    // Existing symbols take 2e + 5; curves drawn later 2^e + 5.
    const int size = WLAxisScales::OptionsSymbolSize(o.symbolSize);
    // Only a size is passed, with null for the other two. The loop covers the listed curves; the
    // picked well's curve is held in focusCurve and is not among them.
    for (XPlotCurve* curve : qAsConst(curves))
        XTimeSeriesPlot::ReplaceCurveSymbol(curve, nullptr, nullptr, &size);
    // Works the axes out again from the options just accepted, after the plain limits were set
    // above.
    UpdateAxisScales();
    m_chart->replot();
    ResetZoomBase();
    m_chart->zoomer->updateScrollBars();
    m_chart->replot();
}
