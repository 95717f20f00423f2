/*
 * Selects and deselects sites singly, by area, by group or all that are shown, and works out
 * radius circles and zoom extents. The flags live in the site set; cursor, redraw, counts and
 * warnings go through the host. A selecting operation checks the limit before it changes a flag,
 * then marks the document, tells its hooks and refreshes the host. Operations that rebuild the
 * picture read the picked site beforehand and restore it afterwards, except DeselectSite, which
 * leaves the pick alone.
 */
#include "layers/common/xsiteselection.h"

#include "data/xutility.h"
#include "data/zpoint2d.h"
#include "data/zpolygon2d.h"
#include "service/retrieverprogress.h"

#include <cmath>

namespace {

const QString kDatum = QStringLiteral("WGE");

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

} // namespace

XSiteSelectionHost::~XSiteSelectionHost() = default;

bool XSiteSelectionHost::SetWaitCursor()
{
    return XUtility::SetWaitCursor();
}

void XSiteSelectionHost::RestoreCursor(bool shown)
{
    // The flag is passed by value, so the caller's own copy stays as it was.
    XUtility::RestoreCursor(&shown);
}

XSiteSelection::Area XSiteSelection::InRect(double xmin, double xmax, double ymin, double ymax)
{
    // The edges count as inside. The parameters go x pair first, then y pair, and a reversed pair
    // matches nothing.
    return [=](double x, double y) { return xmin <= x && x <= xmax && ymin <= y && y <= ymax; };
}

XSiteSelection::Area XSiteSelection::InPolygon(const ZPolygon2D& polygon)
{
    // The polygon is captured by copy, so the returned test may outlive the caller's polygon.
    return [polygon](double x, double y) { return XUtility::IsPointInPolygon(polygon, ZPoint2D(x, y)); };
}

XSiteSelection::XSiteSelection(std::unique_ptr<XSiteSet> sites, XSiteSelectionHost& host)
    : m_sites(std::move(sites)), m_siteHost(host)
{
}

XSiteSelection::~XSiteSelection() = default;

QStringList XSiteSelection::CandidatesIn(const Area& area) const
{
    // Nothing is marked here, which lets SelectSitesIn check the limit against the number of
    // candidates first.
    QStringList keys;
    XSiteState site;
    for (const QString& key : m_sites->Keys())
        if (m_sites->Find(key, &site) && !site.selected && site.shown && area(site.x, site.y))
            keys << key;
    return keys;
}

QStringList XSiteSelection::DeselectIn(const Area& area)
{
    // Hidden sites keep their selection. The result holds site ids for the hooks, not the keys the
    // set is searched with.
    QStringList ids;
    XSiteState site;
    for (const QString& key : m_sites->Keys()) {
        if (m_sites->Find(key, &site) && site.selected && site.shown && area(site.x, site.y)) {
            m_sites->SetSelected(key, false);
            ids << m_sites->SiteId(key);
        }
    }
    return ids;
}

QStringList XSiteSelection::MarkSelected(const QStringList& keys)
{
    // The limit is not checked here; the caller must have done that with the same keys.
    QStringList ids;
    for (const QString& key : keys) {
        m_sites->SetSelected(key, true);
        ids << m_sites->SiteId(key);
    }
    return ids;
}

bool XSiteSelection::CandidatesWithinRadius(double centreX, double centreY, double radiusMetres,
                                            QStringList* keys) const
{
    // Cleared first, so a centre that cannot be converted leaves an empty list along with false.
    keys->clear();
    double latitude = 0, longitude = 0;
    if (!Geodetic(centreX, centreY, &latitude, &longitude))
        return false;
    XSiteState site;
    for (const QString& key : m_sites->Keys()) {
        if (!m_sites->Find(key, &site) || site.selected || !site.shown)
            continue;
        double siteLatitude = 0, siteLongitude = 0;
        // A site that cannot be converted is passed over without failing the search. The
        // comparison is strict: with a radius of 500, a site at exactly 500 metres stays out.
        if (Geodetic(site.x, site.y, &siteLatitude, &siteLongitude) &&
            Distance(latitude, longitude, siteLatitude, siteLongitude) < radiusMetres)
            *keys << key;
    }
    return true;
}

bool XSiteSelection::MapToLatLon(double x, double y, double* latitude, double* longitude)
{
    return Geodetic(x, y, latitude, longitude);
}

double XSiteSelection::SphereDistance(double latitude1, double longitude1, double latitude2, double longitude2)
{
    return XUtility::HaversineDistance(latitude1, longitude1, latitude2, longitude2);
}

QStringList XSiteSelection::GroupMembers(int code) const
{
    return m_sites->GroupMembers(code, nullptr);
}

bool XSiteSelection::WithinLimit(int total, const std::function<QString(int, int)>& warning)
{
    // Reaching the limit is allowed: with a limit of 100, a total of 100 passes and 101 warns. The
    // warning text is built just for the refused case.
    const int limit = m_siteHost.SelectionLimit();
    if (total <= limit)
        return true;
    m_siteHost.WarnUser(warning(total, limit));
    return false;
}

bool XSiteSelection::ShownWithinLimit(const std::function<QString(int, int)>& warning)
{
    // The shown sites are compared alone, without adding the selected count, because some of them
    // may be selected already.
    const int shown = m_sites->ShownCount();
    const int limit = m_siteHost.SelectionLimit();
    if (shown <= limit)
        return true;
    m_siteHost.ProcessEvents();
    m_siteHost.WarnUser(warning(shown, limit));
    return false;
}

void XSiteSelection::RestorePick(const QString& picked, bool removeHighlight)
{
    // An empty id is stored as well, so that "nothing picked" is restored too; there is then no
    // site to pick again.
    m_siteHost.SetPickedFeatureId(picked);
    if (picked.isEmpty())
        return;
    m_siteHost.PickSite(picked, -1);
    if (removeHighlight)
        m_siteHost.RemovePickHighlight();
}

bool XSiteSelection::RadiusCircle(double centreX, double centreY, double radiusMetres, QList<QPointF>* points)
{
    points->clear();
    double latitude = 0, longitude = 0;
    if (!Geodetic(centreX, centreY, &latitude, &longitude))
        return false;
    const double pi = 3.141592653589793;
    const double phi1 = latitude * pi / 180;
    const double lambda1 = longitude * pi / 180;
    // The distance as an angle at the sphere's centre, in radians: 1000 metres give about
    // 0.000157.
    const double delta = radiusMetres / 6378137;
    // Bearings run clockwise from north in steps of 6 degrees, so i = 15 is east. The 61st point
    // repeats the first, up to rounding, and closes the ring.
    for (int i = 0; i <= 60; ++i) {
        const double theta = i * pi / 30;
        // The standard great-circle formulas for the point reached from a start along bearing
        // theta; lambda2 below needs this phi2.
        const double phi2 =
            std::asin(std::sin(phi1) * std::cos(delta) + std::cos(phi1) * std::sin(delta) * std::cos(theta));
        const double lambda2 = lambda1 + std::atan2(std::sin(theta) * std::sin(delta) * std::cos(phi1),
                                                    std::cos(delta) - std::sin(phi1) * std::sin(phi2));
        double x = 0, y = 0;
        // A failure here leaves the points so far in the list, so the caller must go by the return
        // value.
        if (XUtility::GeodeticToMap(phi2 * 180 / pi, lambda2 * 180 / pi, kDatum, x, y, kDatum) !=
            XUtility::CoordinateOk)
            return false;
        points->append(QPointF(x, y));
    }
    return true;
}

void XSiteSelection::ZoomExtent::Add(double x, double y)
{
    // Tells an extent with points from an empty one, for which Zoom returns false and leaves its
    // outputs alone.
    m_any = true;
    m_x0 = std::min(m_x0, x);
    m_x1 = std::max(m_x1, x);
    m_y0 = std::min(m_y0, y);
    m_y1 = std::max(m_y1, y);
}

bool XSiteSelection::ZoomExtent::Zoom(double viewScaleX, double viewScaleY, double* centreX, double* centreY,
                                      double* parallelScale) const
{
    if (!m_any)
        return false;
    double w = m_x1 - m_x0;
    double h = m_y1 - m_y0;
    // A single site has no width or height and would give a scale of 0. An extent of 400 by 600 is
    // therefore treated as 1000 by 1000, which at view scales of 1 gives 1100; one of 400 by 3000
    // stays as it is.
    if (w <= 1000 && h <= 1000)
        w = h = 1000;
    *centreX = (m_x0 + m_x1) / 2;
    *centreY = (m_y0 + m_y1) / 2;
    // A view without a size yet gives no factor to divide by.
    const double sx = viewScaleX > 0 ? viewScaleX : 1;
    const double sy = viewScaleY > 0 ? viewScaleY : 1;
    *parallelScale = 1.1 * std::max(h / sy, w / sx);
    return true;
}

void XSiteSelection::SelectSite(const QString& key, const Warning& warning)
{
    XSiteState site;
    if (key.isEmpty() || !m_sites->Find(key, &site))
        return;
    const int selected = m_sites->SelectedCount();
    // The check counts the new site but the warning names the present count: with 100 selected and
    // a limit of 100, 101 is refused and the text gets 100 and 100.
    if (!WithinLimit(selected + 1, [&](int, int limit) { return warning(selected, limit); }))
        return;
    WaitCursor cursor(m_siteHost);
    // Read before the rebuild, so that RestorePick can bring the same site back afterwards.
    const QString picked = m_siteHost.PickedFeatureId();
    m_sites->SetSelected(key, true);
    m_siteHost.MarkDocumentChanged();
    // One hook runs before the redraw and SiteSelectedRedrawn after it, so work that needs the new
    // picture belongs in the second.
    TellSiteSelected(key);
    m_siteHost.RebuildVisual();
    SiteSelectedRedrawn(key);
    RestorePick(picked, false);
    m_siteHost.UpdateCounts();
}

void XSiteSelection::DeselectSite(const QString& key)
{
    if (key.isEmpty())
        return;
    WaitCursor cursor(m_siteHost);
    m_siteHost.MarkDocumentChanged();
    // The flag must change before RebuildVisual, which would otherwise draw the site as still
    // selected.
    m_sites->SetSelected(key, false);
    m_siteHost.RebuildVisual();
    TellSiteDeselected(key);
    m_siteHost.UpdateCounts();
    SiteDeselectedCounted(key);
}

void XSiteSelection::SelectSitesIn(const Area& area, const Warning& warning)
{
    const QStringList candidates = CandidatesIn(area);
    // Candidates are not selected yet, so the sum counts no site twice: 8 selected and 5
    // candidates against a limit of 12 make 13, and the whole request is refused rather than
    // partly done.
    if (!WithinLimit(m_sites->SelectedCount() + candidates.size(), warning))
        return;
    WaitCursor cursor(m_siteHost);
    const QStringList ids = MarkSelected(candidates);
    if (!ids.isEmpty()) {
        // The selected flags are part of the document.
        m_siteHost.MarkDocumentChanged();
        TellSitesSelected(ids);
    }
    m_siteHost.UpdateCounts();
}

void XSiteSelection::DeselectSitesIn(const Area& area)
{
    // Deselecting can only lower the count, so no limit is checked.
    WaitCursor cursor(m_siteHost);
    const QStringList ids = DeselectIn(area);
    if (!ids.isEmpty()) {
        m_siteHost.MarkDocumentChanged();
        TellSitesDeselected(ids);
    }
    m_siteHost.UpdateCounts();
}

void XSiteSelection::SelectAllShown(const Warning& warning)
{
    if (!ShownWithinLimit(warning))
        return;
    WaitCursor cursor(m_siteHost);
    const QString picked = m_siteHost.PickedFeatureId();
    m_siteHost.MarkDocumentChanged();
    XSiteState site;
    for (const QString& id : m_sites->IdList()) {
        if (!m_sites->Find(id, &site) || !site.shown)
            continue;
        m_sites->SetSelected(id, true);
        // Shown sites that were selected before are told again too, so the hook must accept a site
        // it already knows.
        TellSiteAddedToAll(id);
        m_siteHost.ProcessEvents();
    }
    m_siteHost.UpdateCounts();
    AllSitesAdded();
    RestorePick(picked, true);
    m_siteHost.RebuildVisual();
}

void XSiteSelection::DeselectAllShown()
{
    m_siteHost.MarkDocumentChanged();
    const QString picked = m_siteHost.PickedFeatureId();
    const QStringList all = m_sites->IdList();
    XSiteState site;
    for (const QString& id : all)
        if (m_sites->Find(id, &site) && site.shown)
            m_sites->SetSelected(id, false);
    // The hook gets the full id list, hidden sites included, while the loop above clears the flag
    // of shown ones.
    TellAllSitesRemoved(all);
    m_siteHost.RebuildVisual();
    RestorePick(picked, true);
    m_siteHost.UpdateCounts();
}

void XSiteSelection::SetGroupSitesSelected(int code, bool select, const Warning& warning,
                                           const QString& progressText)
{
    // The members and how many of them are not selected, in one pass over
    // the list.
    int unselected = 0;
    const QStringList members = m_sites->GroupMembers(code, &unselected);
    // Members already selected are part of SelectedCount, so just the others are added: 4
    // unselected members and 20 selected sites make 24. Deselecting skips the check.
    if (select && !WithinLimit(unselected + m_sites->SelectedCount(), warning))
        return;
    // A group without sites changes nothing.
    if (members.isEmpty())
        return;
    const QString picked = m_siteHost.PickedFeatureId();
    m_siteHost.MarkDocumentChanged();
    WaitCursor cursor(m_siteHost);
    const QList<GroupStep> steps = GroupSteps();
    RetrieverProgress* progress = m_siteHost.Progress();
    if (progress) {
        // One step per member and window: 5 members and 2 windows give 10, the value step reaches
        // at the end.
        progress->SetRange(0, members.size() * steps.size());
        progress->SetText(progressText);
        progress->Show();
    }
    m_siteHost.ProcessEvents();
    m_siteHost.SetBusy(true);
    int step = 0;
    for (const QString& id : qAsConst(members)) {
        // The flag is set before the windows run, so each of them finds the site in its new state.
        m_sites->SetSelected(id, select);
        for (const GroupStep& window : steps) {
            window(id, select);
            if (progress)
                progress->SetValue(++step);
        }
    }
    if (progress)
        progress->Hide();
    // Busy ends before the redraw, and GroupDone follows it, so that hook meets the finished
    // picture while the pick is not yet restored.
    m_siteHost.SetBusy(false);
    m_siteHost.RebuildVisual();
    GroupDone();
    RestorePick(picked, true);
}
