#include "layers/wells/xwellselection.h"

#include "data/xutility.h"
#include "data/zpoint2d.h"
#include "data/zpolygon2d.h"
#include "layers/wells/zstationdata.h"
#include "service/retrieverprogress.h"

#include <QtMath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Kind = XWellViewer::Kind;

// The orders in which the steps visit the windows.
const QList<Kind> kChartFirst{Kind::ChartWindow,      Kind::LevelViewer,   Kind::EfficiencyViewer,
                              Kind::ProductionViewer, Kind::QualityViewer, Kind::MultiWellPiper};
const QList<Kind> kChartAfterViewers{Kind::LevelViewer,   Kind::EfficiencyViewer, Kind::ProductionViewer,
                                     Kind::QualityViewer, Kind::ChartWindow,      Kind::MultiWellPiper};

const QString kDatum = QStringLiteral("WGE");

bool IsTimeSeriesViewer(Kind kind)
{
    return kind == Kind::LevelViewer || kind == Kind::EfficiencyViewer || kind == Kind::ProductionViewer;
}

bool Geodetic(double x, double y, double* latitude, double* longitude)
{
    return XUtility::MapToGeodetic(x, y, kDatum, *latitude, *longitude, kDatum) == XUtility::CoordinateOk;
}

// Metres on the WGS 84 ellipsoid; the sphere only for the nearly antipodal
// points where the ellipsoidal iteration gives up.
double Distance(double latitude1, double longitude1, double latitude2, double longitude2)
{
    const double d = XUtility::VincentyDistance(latitude1, longitude1, latitude2, longitude2);
    return d >= 0 ? d : XUtility::HaversineDistance(latitude1, longitude1, latitude2, longitude2);
}

// Restores the wait cursor however a step leaves.
class WaitCursor
{
public:
    explicit WaitCursor(XWellSelectionHost& host) : m_host(host), m_shown(host.SetWaitCursor()) {}
    ~WaitCursor() { m_host.RestoreCursor(m_shown); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

private:
    XWellSelectionHost& m_host;
    bool m_shown;
};

} // namespace

XWellSelectionHost::~XWellSelectionHost() = default;

std::function<bool(double*)> XWellSelection::radiusAsker;

bool XWellSelectionHost::SetWaitCursor()
{
    return XUtility::SetWaitCursor();
}

void XWellSelectionHost::RestoreCursor(bool shown)
{
    XUtility::RestoreCursor(&shown);
}

XWellSelection::XWellSelection(ZStationData& data, XWellSelectionHost& host) : m_data(data), m_host(host) {}

QString XWellSelection::LimitWarning(int count, int limit)
{
    return QStringLiteral("The number of selected wells (%1) may not exceed %2").arg(count).arg(limit);
}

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
    const auto it = m_data.wellDataMap.constFind(id);
    if (id.isEmpty() || it == m_data.wellDataMap.constEnd())
        return;
    const int limit = m_host.SelectionLimit();
    const int selected = m_data.GetSelectedCount();
    if (selected >= limit) {
        m_host.WarnUser(LimitWarning(selected, limit));
        return;
    }
    WaitCursor cursor(m_host);
    const QString picked = m_host.PickedFeatureId();
    m_data.SetFeatureSelected(id, true);
    m_host.MarkDocumentChanged();
    const WellData well = m_data.wellDataMap.value(id);
    for (XWellViewer* viewer : Viewers(kChartFirst)) {
        const Kind kind = viewer->WellViewerKind();
        if (kind == Kind::ChartWindow) {
            viewer->AddWell(id);
        } else if (IsTimeSeriesViewer(kind)) {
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
    m_host.RebuildVisual();
    m_host.SetPickedFeatureId(picked);
    if (!picked.isEmpty())
        m_host.PickWell(picked, -1);
    m_host.UpdateCounts();
}

void XWellSelection::UnselectWell(const QString& id)
{
    if (id.isEmpty())
        return;
    WaitCursor cursor(m_host);
    m_host.MarkDocumentChanged();
    m_data.SetFeatureSelected(id, false);
    m_host.RebuildVisual();
    for (XWellViewer* viewer : Viewers(kChartFirst)) {
        const Kind kind = viewer->WellViewerKind();
        if (kind == Kind::ChartWindow) {
            viewer->RemoveWell(id, false);
        } else if (IsTimeSeriesViewer(kind) || kind == Kind::QualityViewer) {
            if (kind == Kind::QualityViewer)
                viewer->UpdateAnalyteList();
            viewer->RemoveControlTableRow(id);
            viewer->RemoveCurve(id);
            viewer->UpdateAxisScales();
            if (kind == Kind::ProductionViewer || kind == Kind::QualityViewer)
                viewer->UpdateGWLAxisScale();
            viewer->RefreshPlot();
        } else {
            viewer->RemoveWell(id, false);
            viewer->RepaintLabel();
        }
    }
    m_host.UpdateCounts();
    if (m_data.GetSelectedCount() == 0)
        m_host.PickWell(id, -1);
    m_host.RemovePickHighlight();
}

template <typename Inside>
void XWellSelection::SelectInArea(const Inside& inside)
{
    QStringList candidates;
    for (auto it = m_data.wellDataMap.cbegin(); it != m_data.wellDataMap.cend(); ++it)
        if (!it->IsSelected && it->IsShown && inside(it->MapX, it->MapY))
            candidates << it.key();
    const int limit = m_host.SelectionLimit();
    const int total = m_data.GetSelectedCount() + candidates.size();
    if (total > limit) {
        m_host.WarnUser(LimitWarning(total, limit));
        return;
    }
    WaitCursor cursor(m_host);
    QStringList ids;
    for (const QString& key : candidates) {
        WellData& well = m_data.wellDataMap[key];
        well.IsSelected = true;
        ids << QString::number(well.WellID);
    }
    if (!ids.isEmpty()) {
        // The selected flags are part of the document.
        m_host.MarkDocumentChanged();
        for (XWellViewer* viewer : Viewers(kChartAfterViewers)) {
            if (viewer->WellViewerKind() != Kind::MultiWellPiper) {
                viewer->AddWells(ids);
                continue;
            }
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
    m_host.UpdateCounts();
}

template <typename Inside>
void XWellSelection::DeselectInArea(const Inside& inside)
{
    WaitCursor cursor(m_host);
    QStringList ids;
    for (auto it = m_data.wellDataMap.begin(); it != m_data.wellDataMap.end(); ++it) {
        if (it->IsSelected && it->IsShown && inside(it->MapX, it->MapY)) {
            it->IsSelected = false;
            ids << QString::number(it->WellID);
        }
    }
    if (!ids.isEmpty()) {
        m_host.MarkDocumentChanged();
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
    m_host.UpdateCounts();
}

namespace {

struct InRect
{
    double xmin, xmax, ymin, ymax;
    bool operator()(double x, double y) const { return xmin <= x && x <= xmax && ymin <= y && y <= ymax; }
};

struct InPolygon
{
    ZPolygon2D polygon; // a copy: the tool may change its own meanwhile
    bool operator()(double x, double y) const { return XUtility::IsPointInPolygon(polygon, ZPoint2D(x, y)); }
};

} // namespace

void XWellSelection::SelectInRect(double xmin, double xmax, double ymin, double ymax)
{
    SelectInArea(InRect{xmin, xmax, ymin, ymax});
}

void XWellSelection::DeselectInRect(double xmin, double xmax, double ymin, double ymax)
{
    DeselectInArea(InRect{xmin, xmax, ymin, ymax});
}

void XWellSelection::SelectInPolygon(const ZPolygon2D& polygon)
{
    SelectInArea(InPolygon{polygon});
}

void XWellSelection::DeselectInPolygon(const ZPolygon2D& polygon)
{
    DeselectInArea(InPolygon{polygon});
}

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
    const int shown = m_data.GetShownCount();
    const int limit = m_host.SelectionLimit();
    if (shown > limit) {
        m_host.ProcessEvents();
        m_host.WarnUser(QStringLiteral("Total number of displayed wells is %1. \nThe number of selected wells may "
                                       "not exceed %2")
                            .arg(shown)
                            .arg(limit));
        return;
    }
    WaitCursor cursor(m_host);
    const QString picked = m_host.PickedFeatureId();
    m_host.MarkDocumentChanged();
    const QList<XWellViewer*> viewers = Viewers(kChartFirst);
    for (const QString& id : m_data.wellIdList) {
        const auto it = m_data.wellDataMap.find(id);
        if (it == m_data.wellDataMap.end() || !it->IsShown)
            continue;
        it->IsSelected = true;
        for (XWellViewer* viewer : viewers)
            viewer->AddWell(id);
        m_host.ProcessEvents();
    }
    m_host.UpdateCounts();
    FinishAdding(viewers);
    m_host.SetPickedFeatureId(picked);
    if (!picked.isEmpty()) {
        m_host.PickWell(picked, -1);
        m_host.RemovePickHighlight();
    }
    m_host.RebuildVisual();
}

void XWellSelection::DeselectAll()
{
    m_host.DebugLine(QStringLiteral("Deselect All"));
    m_host.MarkDocumentChanged();
    const QString picked = m_host.PickedFeatureId();
    for (const QString& id : m_data.wellIdList) {
        const auto it = m_data.wellDataMap.find(id);
        if (it != m_data.wellDataMap.end() && it->IsShown)
            it->IsSelected = false;
    }
    const QStringList all = m_data.wellIdList;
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
    m_host.RebuildVisual();
    m_host.SetPickedFeatureId(picked);
    if (!picked.isEmpty()) {
        m_host.PickWell(picked, -1);
        m_host.RemovePickHighlight();
    }
    m_host.UpdateCounts();
}

bool XWellSelection::SelectWithinRadius(double centreX, double centreY, double radiusMetres)
{
    double latitude = 0, longitude = 0;
    if (!Geodetic(centreX, centreY, &latitude, &longitude))
        return false;
    QStringList candidates;
    for (auto it = m_data.wellDataMap.cbegin(); it != m_data.wellDataMap.cend(); ++it) {
        if (it->IsSelected || !it->IsShown)
            continue;
        double wellLatitude = 0, wellLongitude = 0;
        if (Geodetic(it->MapX, it->MapY, &wellLatitude, &wellLongitude)
            && Distance(latitude, longitude, wellLatitude, wellLongitude) < radiusMetres)
            candidates << it.key();
    }
    const int limit = m_host.SelectionLimit();
    const int total = m_data.GetSelectedCount() + candidates.size();
    if (total > limit) {
        m_host.WarnUser(LimitWarning(total, limit));
        return true;
    }
    const QList<XWellViewer*> viewers = Viewers(kChartFirst);
    for (const QString& key : candidates) {
        WellData& well = m_data.wellDataMap[key];
        const QString id = QString::number(well.WellID);
        for (XWellViewer* viewer : viewers)
            viewer->AddWell(id);
        well.IsSelected = true;
    }
    if (!candidates.isEmpty())
        m_host.MarkDocumentChanged();
    FinishAdding(viewers);
    m_host.UpdateCounts();
    return true;
}

bool XWellSelection::RadiusCircle(double centreX, double centreY, double radiusMetres, QList<QPointF>* points)
{
    points->clear();
    double latitude = 0, longitude = 0;
    if (!Geodetic(centreX, centreY, &latitude, &longitude))
        return false;
    const double pi = 3.141592653589793;
    const double phi1 = latitude * pi / 180;
    const double lambda1 = longitude * pi / 180;
    const double delta = radiusMetres / 6378137;
    for (int i = 0; i <= 60; ++i) {
        const double theta = i * pi / 30;
        const double phi2 = std::asin(std::sin(phi1) * std::cos(delta) + std::cos(phi1) * std::sin(delta) * std::cos(theta));
        const double lambda2 = lambda1 + std::atan2(std::sin(theta) * std::sin(delta) * std::cos(phi1),
                                                    std::cos(delta) - std::sin(phi1) * std::sin(phi2));
        double x = 0, y = 0;
        if (XUtility::GeodeticToMap(phi2 * 180 / pi, lambda2 * 180 / pi, kDatum, x, y, kDatum) != XUtility::CoordinateOk)
            return false;
        points->append(QPointF(x, y));
    }
    return true;
}

void XWellSelection::SetGroupSelected(int code, bool select)
{
    const int limit = m_host.SelectionLimit();
    if (select) {
        const int total = m_data.CountUnselectedInGroup(code) + m_data.GetSelectedCount();
        if (total > limit) {
            m_host.WarnUser(LimitWarning(total, limit));
            return;
        }
    }
    QStringList wells;
    for (const QString& id : m_data.wellIdList)
        if (m_data.IsWellInLegendGroup(id.toInt(), code) && m_data.wellDataMap.contains(id))
            wells << id;
    // A group without wells changes nothing.
    if (wells.isEmpty())
        return;
    const QString picked = m_host.PickedFeatureId();
    m_host.MarkDocumentChanged();
    WaitCursor cursor(m_host);
    const QList<XWellViewer*> viewers = Viewers(kChartFirst);
    RetrieverProgress* progress = m_host.Progress();
    if (progress) {
        progress->SetRange(0, wells.size() * viewers.size());
        progress->SetText(QStringLiteral("Updating groundwater level data..."));
        progress->Show();
    }
    m_host.ProcessEvents();
    m_host.SetBusy(true);
    int step = 0;
    for (const QString& id : wells) {
        m_data.wellDataMap[id].IsSelected = select;
        for (XWellViewer* viewer : viewers) {
            if (select)
                viewer->AddWell(id);
            else
                viewer->RemoveWell(id, false);
            if (progress)
                progress->SetValue(++step);
        }
    }
    if (progress)
        progress->Hide();
    m_host.SetBusy(false);
    m_host.RebuildVisual();
    FinishAdding(viewers);
    m_host.SetPickedFeatureId(picked);
    if (!picked.isEmpty()) {
        m_host.PickWell(picked, -1);
        m_host.RemovePickHighlight();
    }
}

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

bool XWellSelection::ZoomBox(const ZStationData& data, ZoomKind kind, int groupCode, double viewScaleX,
                             double viewScaleY, double* centreX, double* centreY, double* parallelScale)
{
    double x0 = std::numeric_limits<double>::max(), y0 = x0;
    double x1 = std::numeric_limits<double>::lowest(), y1 = x1;
    bool any = false;
    for (const WellData& well : data.wellDataMap) {
        if (!well.IsShown)
            continue;
        if (kind == SelectedWells && !well.IsSelected)
            continue;
        if (kind == GroupWells && data.LegendCode(well) != groupCode)
            continue;
        any = true;
        x0 = std::min(x0, well.MapX);
        x1 = std::max(x1, well.MapX);
        y0 = std::min(y0, well.MapY);
        y1 = std::max(y1, well.MapY);
    }
    if (!any)
        return false;
    double w = x1 - x0;
    double h = y1 - y0;
    if (w <= 1000 && h <= 1000)
        w = h = 1000;
    *centreX = (x0 + x1) / 2;
    *centreY = (y0 + y1) / 2;
    // A view without a size yet gives no factor to divide by.
    const double sx = viewScaleX > 0 ? viewScaleX : 1;
    const double sy = viewScaleY > 0 ? viewScaleY : 1;
    *parallelScale = 1.1 * std::max(h / sy, w / sx);
    return true;
}

XWellViewer::~XWellViewer() = default;
