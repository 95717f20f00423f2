/*
 * Keeps the open windows in step with which wells are selected. The selecting methods hand an id,
 * an area or a group code to XSiteSelection together with the text of the limit warning, and the
 * Tell methods carry the outcome to the windows in a fixed order. The windows are told apart by
 * kind, since charts, time-series viewers, the quality viewer and the Piper diagram need different
 * sequences of calls. SelectWithinRadius instead checks the limit, sets the flags and informs the
 * windows itself.
 */
#include "layers/wells/xwellselection.h"

#include "data/zpolygon2d.h"
#include "layers/wells/zstationdata.h"
#include "service/retrieverprogress.h"

namespace {

using Kind = XWellViewer::Kind;

// The orders in which the steps visit the windows.
const QList<Kind> kChartFirst{Kind::ChartWindow,      Kind::LevelViewer,   Kind::EfficiencyViewer,
                              Kind::ProductionViewer, Kind::QualityViewer, Kind::MultiWellPiper};
// Differs from the list above only in the place of the chart window, which here follows the four
// viewers; the Piper window is last in both. The steps that pass a whole list of ids use this
// order.
const QList<Kind> kChartAfterViewers{Kind::LevelViewer,   Kind::EfficiencyViewer, Kind::ProductionViewer,
                                     Kind::QualityViewer, Kind::ChartWindow,      Kind::MultiWellPiper};

bool IsTimeSeriesViewer(Kind kind)
{
    return kind == Kind::LevelViewer || kind == Kind::EfficiencyViewer || kind == Kind::ProductionViewer;
}

// The group test captures data by reference, so the data object must outlive the returned set.
// With a legend field outside 0 to 4 no well belongs to any group.
std::unique_ptr<XSiteSet> WellSites(ZStationData& data)
{
    return std::make_unique<XSiteMap<WellData>>(
        data.wellIdList, data.wellDataMap, [](const WellData& well) { return well.WellID; }, nullptr,
        [&data](const WellData& well, int code) {
            return data.legendField >= 0 && data.legendField <= 4 && data.LegendCode(well) == code;
        });
}

} // namespace

XWellSelectionHost::~XWellSelectionHost() = default;

// Starts empty, and calling an empty std::function throws, so it has to be set or tested before
// use.
std::function<bool(double*)> XWellSelection::radiusAsker;

// The base is built before the members, which is why WellSites takes the parameter and not m_data.
XWellSelection::XWellSelection(ZStationData& data, XWellSelectionHost& host)
    : XSiteSelection(WellSites(data), host), m_data(data), m_host(host)
{
}

QString XWellSelection::LimitWarning(int count, int limit)
{
    return QStringLiteral("The number of selected wells (%1) may not exceed %2").arg(count).arg(limit);
}

// The chart and Piper windows have no such column, so for them a well counts as switched on.
bool XWellSelection::ViewerFlag(const WellData& well, XWellViewer::Kind kind)
{
    // The "On" columns kept with the well's style block.
    switch (kind) {
    case Kind::LevelViewer:
        return well.DisplayValue2 != 0;
    case Kind::QualityViewer:
        return well.DisplayValue3 != 0;
    case Kind::ProductionViewer:
        return well.DisplayValue4 != 0;
    case Kind::EfficiencyViewer:
        return well.DisplayValue5 != 0;
    default:
        return true;
    }
}

// Returns the open windows sorted by the given order. Null entries and kinds missing from the
// order are dropped, and several windows of one kind keep the host's sequence.
QList<XWellViewer*> XWellSelection::Viewers(const QList<XWellViewer::Kind>& order)
{
    const QList<XWellViewer*> open = m_host.OpenWellViewers();
    QList<XWellViewer*> result;
    for (Kind kind : order)
        for (XWellViewer* viewer : open)
            if (viewer && viewer->WellViewerKind() == kind)
                result << viewer;
    return result;
}

void XWellSelection::SelectWell(const QString& id)
{
    SelectSite(id, &XWellSelection::LimitWarning);
}

void XWellSelection::TellSiteSelected(const QString& id)
{
    // A copy; an id that is not in the map yields a default-constructed well.
    const WellData well = m_data.wellDataMap.value(id);
    for (XWellViewer* viewer : Viewers(kChartFirst)) {
        const Kind kind = viewer->WellViewerKind();
        if (kind == Kind::ChartWindow) {
            viewer->AddWell(id);
        } else if (IsTimeSeriesViewer(kind)) {
            // The row is inserted before the flag is tested, so a well with DisplayValue4 at 0
            // still gets its row in the production viewer but no curve. If no row is inserted,
            // nothing is drawn.
            if (viewer->InsertControlTableRow(well) && ViewerFlag(well, kind)) {
                viewer->AddCurve(id);
                if (kind == Kind::ProductionViewer)
                    viewer->PlotGWLCurve(id);
                viewer->UpdatePlot();
            }
        } else if (kind == Kind::QualityViewer) {
            viewer->UpdateAnalyteList();
            if (viewer->InsertControlTableRow(well) && ViewerFlag(well, kind)) {
                viewer->PlotWellCurve(id);
                viewer->PlotGWLCurve(id);
                viewer->RescaleAndReplot();
            }
        } else {
            viewer->AddWell(id);
            viewer->SelectWellRow(id);
            viewer->RepaintLabel();
        }
    }
}

void XWellSelection::UnselectWell(const QString& id)
{
    DeselectSite(id);
}

// Undoes TellSiteSelected without asking ViewerFlag: row and curve are removed whether or not the
// curve was switched on.
void XWellSelection::TellSiteDeselected(const QString& id)
{
    for (XWellViewer* viewer : Viewers(kChartFirst)) {
        const Kind kind = viewer->WellViewerKind();
        if (kind == Kind::ChartWindow) {
            viewer->RemoveWell(id, false);
        } else if (IsTimeSeriesViewer(kind) || kind == Kind::QualityViewer) {
            if (kind == Kind::QualityViewer)
                viewer->UpdateAnalyteList();
            viewer->RemoveControlTableRow(id);
            viewer->RemoveCurve(id);
            // The scales are worked out after the curve is gone and before the redraw, so that the
            // removed well no longer stretches the axes.
            viewer->UpdateAxisScales();
            // These two kinds also got a GWL curve on selection, so they have a second scale to
            // bring up to date.
            if (kind == Kind::ProductionViewer || kind == Kind::QualityViewer)
                viewer->UpdateGWLAxisScale();
            viewer->RefreshPlot();
        } else {
            viewer->RemoveWell(id, false);
            viewer->RepaintLabel();
        }
    }
}

// The zero test works only if the well's flag is already cleared when this runs; the well then
// taken off the selection was the last one.
void XWellSelection::SiteDeselectedCounted(const QString& id)
{
    if (m_data.GetSelectedCount() == 0)
        m_host.PickWell(id, -1);
    m_host.RemovePickHighlight();
}

void XWellSelection::TellSitesSelected(const QStringList& ids)
{
    for (XWellViewer* viewer : Viewers(kChartAfterViewers)) {
        if (viewer->WellViewerKind() != Kind::MultiWellPiper) {
            viewer->AddWells(ids);
            continue;
        }
        // The Piper window takes the wells one at a time, so its diagram is hidden during the loop
        // and shown once at the end. Events are processed after each switch to let it take effect
        // on screen.
        viewer->ShowDiagram(false);
        m_host.ProcessEvents();
        for (const QString& id : ids)
            viewer->AddWell(id);
        viewer->RepaintDiagram();
        viewer->RepaintLabel();
        viewer->ShowDiagram(true);
        m_host.ProcessEvents();
    }
}

void XWellSelection::TellSitesDeselected(const QStringList& ids)
{
    for (XWellViewer* viewer : Viewers(kChartAfterViewers)) {
        if (viewer->WellViewerKind() != Kind::MultiWellPiper) {
            viewer->RemoveWells(ids, false);
            continue;
        }
        viewer->ShowDiagram(false);
        m_host.ProcessEvents();
        for (const QString& id : ids)
            viewer->RemoveWell(id, false);
        viewer->RepaintLabel();
        viewer->ShowDiagram(true);
        m_host.ProcessEvents();
    }
}

void XWellSelection::SelectInArea(const Area& area)
{
    SelectSitesIn(area, &XWellSelection::LimitWarning);
}

void XWellSelection::DeselectInArea(const Area& area)
{
    DeselectSitesIn(area);
}

// The bounds come as both x values and then both y values, not as two corner points.
void XWellSelection::SelectInRect(double xmin, double xmax, double ymin, double ymax)
{
    SelectInArea(InRect(xmin, xmax, ymin, ymax));
}

void XWellSelection::DeselectInRect(double xmin, double xmax, double ymin, double ymax)
{
    DeselectInArea(InRect(xmin, xmax, ymin, ymax));
}

void XWellSelection::SelectInPolygon(const ZPolygon2D& polygon)
{
    SelectInArea(InPolygon(polygon));
}

void XWellSelection::DeselectInPolygon(const ZPolygon2D& polygon)
{
    DeselectInArea(InPolygon(polygon));
}

// Closes a run of AddWell calls with one refresh per window, so that adding many wells does not
// redraw after each of them.
void XWellSelection::FinishAdding(const QList<XWellViewer*>& viewers)
{
    for (XWellViewer* viewer : viewers) {
        switch (viewer->WellViewerKind()) {
        case Kind::ChartWindow:
            viewer->ReplotAllCharts();
            break;
        case Kind::QualityViewer:
            viewer->UpdateAnalyteList();
            viewer->RefreshPlot();
            break;
        case Kind::MultiWellPiper:
            viewer->RepaintLabel();
            break;
        default:
            viewer->RescalePlot();
            break;
        }
    }
}

void XWellSelection::SelectAll()
{
    m_host.DebugLine(QStringLiteral("Select All"));
    // The text names the number of displayed wells and not the number selected, as this command
    // would take them all.
    SelectAllShown([](int shown, int limit) {
        return QStringLiteral("Total number of displayed wells is %1. \nThe number of selected wells may "
                              "not exceed %2")
            .arg(shown)
            .arg(limit);
    });
}

// Adds the well only; the redraw waits for AllSitesAdded, which runs FinishAdding once.
void XWellSelection::TellSiteAddedToAll(const QString& id)
{
    for (XWellViewer* viewer : Viewers(kChartFirst))
        viewer->AddWell(id);
}

void XWellSelection::AllSitesAdded()
{
    FinishAdding(Viewers(kChartFirst));
}

void XWellSelection::DeselectAll()
{
    m_host.DebugLine(QStringLiteral("Deselect All"));
    DeselectAllShown();
}

void XWellSelection::TellAllSitesRemoved(const QStringList& all)
{
    for (XWellViewer* viewer : Viewers(kChartFirst)) {
        switch (viewer->WellViewerKind()) {
        case Kind::ChartWindow:
            viewer->RemoveWells(all, false);
            viewer->ReplotAllCharts();
            break;
        case Kind::MultiWellPiper:
            viewer->RemoveWells(all, false);
            viewer->RepaintLabel();
            break;
        default:
            viewer->RemoveWellList(all, false);
            viewer->RefreshPlot();
            viewer->RepaintWindow();
            break;
        }
    }
}

// False means that no candidates could be worked out. Going over the limit still returns true, but
// with the selection unchanged: with 45 wells selected, 6 candidates and a limit of 50, the total
// of 51 is refused as a whole.
bool XWellSelection::SelectWithinRadius(double centreX, double centreY, double radiusMetres)
{
    QStringList candidates;
    if (!CandidatesWithinRadius(centreX, centreY, radiusMetres, &candidates))
        return false;
    if (!WithinLimit(m_data.GetSelectedCount() + candidates.size(), &XWellSelection::LimitWarning))
        return true;
    const QList<XWellViewer*> viewers = Viewers(kChartFirst);
    for (const QString& key : candidates) {
        // Taken by reference so that the flag is set on the stored well; a copy would lose the
        // selection.
        WellData& well = m_data.wellDataMap[key];
        const QString id = QString::number(well.WellID);
        for (XWellViewer* viewer : viewers)
            viewer->AddWell(id);
        well.IsSelected = true;
    }
    // An empty circle leaves the document unchanged, though the windows and counts are still
    // refreshed.
    if (!candidates.isEmpty())
        m_host.MarkDocumentChanged();
    FinishAdding(viewers);
    m_host.UpdateCounts();
    return true;
}

void XWellSelection::SetGroupSelected(int code, bool select)
{
    SetGroupSitesSelected(code, select, &XWellSelection::LimitWarning,
                          QStringLiteral("Updating groundwater level data..."));
}

// Each step holds its window's pointer by value, because the loop variable is gone when the steps
// run. They must therefore be used while those windows still exist.
QList<XSiteSelection::GroupStep> XWellSelection::GroupSteps()
{
    QList<GroupStep> steps;
    for (XWellViewer* viewer : Viewers(kChartFirst))
        steps << [viewer](const QString& id, bool select) {
            if (select)
                viewer->AddWell(id);
            else
                viewer->RemoveWell(id, false);
        };
    return steps;
}

void XWellSelection::GroupDone()
{
    FinishAdding(Viewers(kChartFirst));
}

// Leaves the selection flags alone and only fills the windows. With refresh false the replotting
// is left out, but the axis scales and the Piper label are still updated.
void XWellSelection::AddWellsToViewers(const QStringList& ids, bool refresh)
{
    for (XWellViewer* viewer : Viewers(kChartFirst)) {
        for (const QString& id : ids)
            viewer->AddWell(id);
        switch (viewer->WellViewerKind()) {
        case Kind::ChartWindow:
            if (refresh)
                viewer->ReplotAllCharts();
            break;
        case Kind::MultiWellPiper:
            viewer->RepaintLabel();
            break;
        default:
            viewer->UpdateAxisScales();
            if (refresh)
                viewer->RefreshPlot();
            break;
        }
    }
}

// Each half of the filter applies to its own kind only: SelectedWells keeps the selected wells,
// GroupWells with code 3 keeps those whose legend code is 3, and for another kind every well
// passes.
bool XWellSelection::ZoomBox(const ZStationData& data, ZoomKind kind, int groupCode, double viewScaleX,
                             double viewScaleY, double* centreX, double* centreY, double* parallelScale)
{
    return ZoomBoxOf(
        data.wellDataMap,
        [&](const WellData& well) {
            return (kind != SelectedWells || well.IsSelected) &&
                   (kind != GroupWells || data.LegendCode(well) == groupCode);
        },
        viewScaleX, viewScaleY, centreX, centreY, parallelScale);
}

XWellViewer::~XWellViewer() = default;
