/*
 * Builds and fills the parts that groundwater viewers share: the wells table, the data header
 * text, the chart's dressing, profile bars, level curves, the right axis scale and report dialogs.
 * The functions keep no state of their own and work on the table, chart and collection passed in.
 * Lengths stay in stored units in the collection and are multiplied by the well's unit factor as
 * they are shown or plotted. Bars, level curves and the axis scale must use that same factor, or
 * they would no longer line up on the right axis.
 */
#include "layers/groundwater/xwellviewerparts.h"

#include "charts/comboboxdelegate.h"
#include "charts/getsymbolstyle.h"
#include "tree/qint32item.h"
#include "charts/singlerowbackgrounddelegate.h"
#include "charts/viewerdatatable.h"
#include "charts/xcolorcelldelegate.h"
#include "charts/chartoptions.h"
#include "charts/xchartcontext.h"
#include "charts/xplotcurve.h"
#include "charts/xscaledraw.h"
#include "charts/xscrollzoomer.h"
#include "charts/xtableview.h"
#include "charts/xtablewidget.h"
#include "charts/xtabwidget.h"
#include "charts/xtimeseriesplot.h"
#include "layers/common/xsitecollectionitem.h"
#include "layers/common/xsiteviewercore.h"
#include "layers/common/xsiteviewerparts.h"
#include "layers/common/xsiteviewertable.h"
#include "layers/groundwater/xgwreportdialog.h"
#include "layers/groundwater/gwproductionscales.h"
#include "layers/groundwater/xwlcurve.h"
#include "layers/groundwater/xwlplot.h"
#include "layers/wells/xstationitem.h"
#include "layers/wells/xstationwindows.h"
#include "layers/wells/xwellsstate.h"
#include "service/retrieverprogress.h"
#include "tree/xtreestate.h"
#include "layers/wells/zstationdata.h"
#include "service/dbgwlelevationdata.h"
#include "service/dbwellperforationdata.h"

#include <qwt_plot_grid.h>
#include <qwt_scale_div.h>
#include <qwt_symbol.h>

#include <QComboBox>
#include <QDialog>
#include <QSet>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPen>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
// Stored in place of an unknown elevation or depth. It is a whole number that a double holds
// exactly, so comparing with == is reliable.
constexpr double kMissing = -999999;

QString LengthText(double value, double factor)
{
    // The test comes before the conversion, since a scaled marker would no longer match. A known
    // value is rounded to two decimals: 10 with factor 0.3048 gives 3.048 and the text "3.05".
    if (value == kMissing)
        return QString();
    return QString::number(std::round(value * factor * 100.0) / 100.0, 'f', 2);
}

using XSiteViewerParts::ReadOnlyCell;

WellData* WellOf(ZStationData* data, const QString& id)
{
    if (!data)
        return nullptr;
    const auto it = data->wellDataMap.find(id);
    return it == data->wellDataMap.end() ? nullptr : &it.value();
}

QString AliasSource(ZStationData* data)
{
    // The collection keeps the number of the chosen alias kind, and the wells state maps it to a
    // name; a number without an entry gives an empty text.
    return data ? XWellsState::Current().wellAliasSources.value(
                      QString::number(data->wellFiltrationOptionsData.SelectedWellAliasID))
                : QString();
}
} // namespace

namespace XWellViewerParts {

QString LengthTag()
{
    // Unit system 2 means metres; any other value falls back to feet.
    return XWellsState::Current().unitSystem == 2 ? QStringLiteral("[m]") : QStringLiteral("[ft]");
}

void ReplaceUnitTag(QString& text, const QString& from, const QString& to)
{
    // The tag is escaped because its brackets have a meaning in a pattern: "[ft]" unescaped would
    // match any single f or t in the text.
    text.replace(QRegularExpression(QRegularExpression::escape(from), QRegularExpression::CaseInsensitiveOption), to);
}

QPen CurvePen(const QColor& colour, int width, Qt::PenStyle style)
{
    return QPen(QBrush(colour), width, style, Qt::SquareCap, Qt::BevelJoin);
}

XTableWidget* CreateControlTable(QWidget* page, const QStringList& symbolNames)
{
    XTableWidget* t = XSiteViewerParts::NewTableWidget(page, ColumnCount, symbolNames);
    t->setStyleSheet(QStringLiteral("selection-background-color: rgba(128, 128, 128, 40); selection-color: black; "));
    // One width for each column in table order. A column added to ColumnCount without a width here
    // would get 0 and be invisible.
    const int widths[ColumnCount] = {24, 70, 70, 70, 70, 70, 150, 70, 70, 120, 70, 100, 100, 70, 100, 100};
    for (int c = 0; c < ColumnCount; ++c)
        t->setColumnWidth(c, widths[c]);
    return t;
}

void SetControlTableHeaders(QTableWidget* table, ZStationData* data)
{
    if (!table)
        return;
    // The first four titles are this table's own, and the rest come from the collection's list.
    // Their order has to match the column numbers used in FillControlTableRow.
    table->setHorizontalHeaderLabels(QStringList{QString(), QStringLiteral("Line\nColor"), QStringLiteral("Symbol"),
                                                 QStringLiteral("Symbol\nColor")} +
                                     ZStationData::WellColumnTitles(data));
    // The icon comes after the labels because setting the labels creates the header items; before
    // that, column 0 may have none to carry it.
    if (QTableWidgetItem* onOff = table->horizontalHeaderItem(0))
        onOff->setIcon(QIcon(QStringLiteral(":/images/onoff.png")));
}

bool FillControlTableRow(QTableWidget* t, int row, const WellData& well, int on, const WellData::ChartStyle& style,
                         ZStationData* data)
{
    // The row must already exist, as this function adds none. Filling a row again is fine: the
    // table owns its items and deletes the one that setItem replaces.
    if (!t || row < 0 || row >= t->rowCount())
        return false;
    const QString id = QString::number(well.WellID);
    auto* onItem = new QInt32Item(on, QString());
    // Without the editable flag no text editor opens on the on/off cell; it can only be checked or
    // selected.
    onItem->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    t->setItem(row, 0, onItem);
    t->setItem(row, 1, XColorCellDelegate::NewCell(style.lineColor));
    auto* symbol = new QTableWidgetItem(QString::number(style.symbol));
    // The number replaces the text given to the constructor, so the cell holds an integer and
    // sorts as one: 9 comes before 10.
    symbol->setData(Qt::EditRole, style.symbol);
    t->setItem(row, 2, symbol);
    t->setItem(row, 3, XColorCellDelegate::NewCell(style.symbolColor));
    // The id as a number, so the column sorts numerically.
    QTableWidgetItem* idItem = ReadOnlyCell(QString());
    idItem->setData(Qt::DisplayRole, well.WellID);
    t->setItem(row, IdColumn, idItem);
    t->setItem(row, 5, ReadOnlyCell(data ? data->wellAliasList.idToName.value(id) : QString()));
    t->setItem(row, 6, ReadOnlyCell(well.Name));
    double latitude = 0, longitude = 0;
    XWellsState::Current().MapToGeodetic(well.MapX, well.MapY, &latitude, &longitude);
    // Longitude comes before latitude in the table, the reverse of the order in the call above.
    // Both are rounded to six decimals, so -120.12345678 shows as -120.123457.
    t->setItem(row, 7, ReadOnlyCell(QString::number(std::round(longitude * 1e6) / 1e6, 'f', 6)));
    t->setItem(row, 8, ReadOnlyCell(QString::number(std::round(latitude * 1e6) / 1e6, 'f', 6)));
    t->setItem(row, 9, ReadOnlyCell(ZStationData::GetWellLookupName(well.MeasurementFrequencyID, 1)));
    t->setItem(row, 10, ReadOnlyCell(well.Owner));
    // The factor is taken per well and applied to the five length columns; the well's stored
    // values stay unchanged.
    const double f = ZStationData::LengthUnitFactor(well);
    t->setItem(row, 11, ReadOnlyCell(LengthText(well.GroundSurfaceElevation, f)));
    t->setItem(row, 12, ReadOnlyCell(LengthText(well.ReferencePointElevation, f)));
    t->setItem(row, 13, ReadOnlyCell(LengthText(well.WellDepth, f)));
    t->setItem(row, 14, ReadOnlyCell(LengthText(well.MinPerforatedDepth, f)));
    t->setItem(row, 15, ReadOnlyCell(LengthText(well.MaxPerforatedDepth, f)));
    t->setRowHeight(row, 26);
    return true;
}

void UpdateAliasColumn(QTableWidget* table, ZStationData* data)
{
    if (!table || !data)
        return;
    // The titles are built from the collection as well, so they are set anew together with the
    // aliases.
    SetControlTableHeaders(table, data);
    const int rows = table->rowCount();
    for (int row = 0; row < rows; ++row) {
        // The id is read back from the row itself, so the aliases land correctly however the table
        // is sorted. A row without an id cell gets an empty alias.
        const QTableWidgetItem* id = table->item(row, IdColumn);
        table->setItem(row, 5, ReadOnlyCell(data->wellAliasList.idToName.value(id ? id->text() : QString())));
    }
}

QString DataHeaderText(const QString& id, ZStationData* data)
{
    // Surrounding blanks are trimmed, so an alias made only of spaces counts as none and its part
    // is left out.
    const QString alias = data ? data->wellAliasList.idToName.value(id).simplified() : QString();
    const QString aliasPart = alias.isEmpty() ? QString() : AliasSource(data) + QStringLiteral(" = [") + alias + "]";
    QString name;
    if (data) {
        const auto it = data->wellDataMap.constFind(id);
        if (it != data->wellDataMap.constEnd())
            name = it->Name;
    }
    const QString namePart = name.isEmpty() ? QString() : QStringLiteral("Well Name = [") + name + "]";
    // For id 12 with alias A1 of source S and the name North this gives "Well ID = [12]  S = [A1]
    // Well Name = [North]". A missing part leaves its separating spaces in place.
    return QStringLiteral("Well ID = [") + id + QStringLiteral("]  ") + aliasPart + QStringLiteral("  ") + namePart;
}

void DressChart(XTimeSeriesPlot* chart, const chartOptions& o, XScrollZoomer* z, XStationItem* item,
                const QString& font)
{
    chart->DressFromOptions(o, font);
    // Only the profile option is looked at here, and the title names no well yet; DrawWellProfile
    // puts the well's title in later.
    chart->enableAxis(QwtPlot::yRight, o.displayWellProfile);
    chart->setAxisTitle(QwtPlot::yRight, XTimeSeriesPlot::AxisText(QStringLiteral("Well Profile %1").arg(LengthTag()),
                                                                   QStringLiteral("Helvetica")));
    // The callback keeps the bare item pointer, so the item must be valid for as long as the
    // zoomer can report picks.
    chart->TakeZoomer(z, QwtPicker::AlwaysOn, [item](const QString& id) { item->FeaturePicked(id); });
}

// Turns depths below ground into elevations on the right axis. With ground at 100, a depth of 40
// and a perforation from 20 to 30, the grey bar runs from 100 to 60 and the blue one from 80 to
// 70, before the unit factor. The curves are appended to items, through which the caller removes
// them later.
void DrawProfileBars(XTimeSeriesPlot* chart, QList<QwtPlotItem*>& items, const WellData& well, ZStationData* data,
                     bool reload)
{
    if (!chart || !data)
        return;
    const QString id = QString::number(well.WellID);
    const double f = ZStationData::LengthUnitFactor(well);
    const double top = well.GroundSurfaceElevation;
    bool hasBottom = true;
    double bottom = 0;
    // The well depth decides the bottom, and the deepest perforation stands in when it is not
    // positive. The missing marker is negative, so it fails both tests just as 0 does.
    if (well.WellDepth > 0)
        bottom = top - well.WellDepth;
    else if (well.MaxPerforatedDepth > 0)
        bottom = top - well.MaxPerforatedDepth;
    else
        hasBottom = false;
    QList<WellPerforationData> perforations;
    // Normally the perforations come from the collection's cache, filled on demand. With reload
    // they are taken from the retriever's latest result, and a failed load leaves the list empty,
    // so only the grey bar can appear.
    if (!reload) {
        data->CacheWellPerforations(id);
        perforations = data->perforationMap.value(id);
    } else if (data->LoadPerforationData(QStringList{id}) && data->perforationRetriever) {
        perforations = QList<WellPerforationData>(data->perforationRetriever->perforations.begin(),
                                                  data->perforationRetriever->perforations.end());
    }
    // Both ends of a bar share this x, which makes it a vertical line at the right edge of the
    // zoomed view, or at 0 without a zoomer.
    const double x = chart->zoomer ? chart->zoomer->zoomRect().right() : 0.0;
    auto bar = [&](double from, double to, const QColor& colour) {
        auto* curve = new XPlotCurve(QStringLiteral("profile"));
        curve->pickable = false;
        // The flat cap ends the line exactly at its elevations; a square cap on a pen 12 wide
        // would reach 6 further at each end.
        curve->setPen(QPen(QBrush(colour), 12, Qt::SolidLine, Qt::FlatCap, Qt::BevelJoin));
        curve->setYAxis(QwtPlot::yRight);
        curve->setStyle(QwtPlotCurve::Lines);
        curve->setSamples(QVector<QPointF>{QPointF(x, from * f), QPointF(x, to * f)});
        curve->attach(chart);
        items << curve;
    };
    // The grey bar is attached first, so the blue perforations are drawn on top of it. A missing
    // ground elevation rules out both, as every bar is measured from it.
    if (top != kMissing && hasBottom)
        bar(top, bottom, QColor(200, 200, 200, 255));
    if (top == kMissing)
        return;
    for (const WellPerforationData& p : perforations)
        if (p.DepthTop != kMissing && p.DepthBottom != kMissing)
            bar(top - p.DepthTop, top - p.DepthBottom, QColor(0, 0, 255, 255));
}

// The curve comes back already attached to the chart, but it is for the caller to list or keep.
// Null means no chart, no collection, no level records, or none left after the dubious ones are
// filtered out.
XPlotCurve* BuildLevelCurve(XTimeSeriesPlot* chart, const QString& id, ZStationData* data, bool dubious,
                            bool currentWell, WellData::ChartStyle WellData::*style)
{
    if (!chart || !data)
        return nullptr;
    const QSharedPointer<DBGWLElevationData> levels = data->GetGWLElevationData(id, false);
    if (!levels)
        return nullptr;
    const auto it = data->wellDataMap.constFind(id);
    const WellData* well = it == data->wellDataMap.constEnd() ? nullptr : &it.value();
    const double f = well ? ZStationData::LengthUnitFactor(*well) : 1.0;
    QVector<QPointF> points;
    points.reserve(int(levels->records.size()));
    for (const GWLElevationRecord& r : levels->records)
        if (dubious || r.IsDubious == 0)
            points.append(QPointF(r.MeasurementDateTime / 1000.0, r.GWLElevation * f));
    // Checked before the curve is created, so a well without usable records puts no empty curve on
    // the chart.
    if (points.isEmpty())
        return nullptr;
    auto* curve = new XWLCurve(id);
    curve->setTitle(id);
    // Main and level curve are both looked up by the same well id, so this one has to be
    // recognisable as the one on the right axis.
    curve->secondary = true;
    curve->pickable = !currentWell;
    // The current well's curve is black, 2 wide and not pickable; a listed well's takes the
    // viewer's line colour with a width of 1.
    const QColor colour = currentWell || !well ? QColor(Qt::black) : (well->*style).lineColor;
    curve->setPen(CurvePen(colour, currentWell ? 2 : 1, Qt::DotLine));
    curve->setYAxis(QwtPlot::yRight);
    curve->setStyle(QwtPlotCurve::Lines);
    curve->SetLevelSamples(points);
    curve->attach(chart);
    return curve;
}

void ScaleLevelAxis(XTimeSeriesPlot* chart, ZStationData* data, chartOptions& o, bool levels, bool dubious,
                    int WellData::*on)
{
    if (!chart || !data)
        return;
    double from = 0, to = 0;
    XSiteViewerCore::OptionsTimeWindow(o, &from, &to);
    GWProductionScales::Bounds bounds;
    auto add = [&](const WellData& well) {
        const double f = ZStationData::LengthUnitFactor(well);
        // The profile values are passed unconverted with the factor beside them, while the levels
        // below are converted before they are added.
        bounds.AddProfile(well.GroundSurfaceElevation, well.WellDepth, well.MinPerforatedDepth, f);
        if (!levels)
            return;
        const QSharedPointer<DBGWLElevationData> records =
            data->GetGWLElevationData(QString::number(well.WellID), false);
        if (!records)
            return;
        for (const GWLElevationRecord& r : records->records)
            if ((dubious || r.IsDubious == 0) && r.MeasurementDateTime >= from && r.MeasurementDateTime <= to)
                bounds.Add(r.GWLElevation * f);
    };
    for (const WellData& well : qAsConst(data->wellDataMap))
        if (well.IsSelected && well.IsShown && well.*on)
            add(well);
    const WellData* picked = WellOf(data, XSiteItemHost::PickedFeatureId());
    // The picked well counts even when it is not among the selected, shown wells, provided its
    // flag is on. The last test keeps out a well that the loop above has already added.
    if (picked && picked->*on && !(picked->IsSelected && picked->IsShown))
        add(*picked);
    const GWProductionScales::Range r = GWProductionScales::RightAxis(o, bounds);
    chart->setAxisScale(QwtPlot::yRight, r.lower, r.upper, r.step);
}


void RunReport(QWidget* parent, XStationItem* item, int kind,
               const std::function<QDialog*(Qt::WindowFlags flags)>& fallback,
               const std::function<void(QDialog* report)>& prepare)
{
    const XStationWindows::ReportFactory& factory = XStationWindows::Windows().reports[kind];
    const Qt::WindowFlags flags = Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    // A registered factory takes precedence, and fallback is called only without one. It must then
    // hold a function, since calling an empty one throws.
    QDialog* report = factory ? factory(parent, item, flags) : fallback(flags);
    if (!report)
        return;
    // When prepare is given it takes over the set-up, and initialize is not called from here; it
    // has to do whatever the report needs before it is shown.
    if (prepare)
        prepare(report);
    else if (auto* dialog = qobject_cast<XGWReportDialog*>(report))
        dialog->initialize();
    report->exec();
    // The dialog runs modally and is deleted at once; otherwise it could stay with its parent
    // until that goes, one more for each export.
    delete report;
}

} // namespace XWellViewerParts
