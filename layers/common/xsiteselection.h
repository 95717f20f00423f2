#pragma once
// Selecting the sites of a collection over its id set: which sites a
// rectangle, a polygon or a radius on the ellipsoid takes, the limit on the
// number of selected sites with its warning, all and group selection, the
// pick that is put back afterwards, and the box the camera zooms to. What
// the open windows of a kind do meanwhile is the kind's; its selection
// derives from this and adds those steps.

#include "layers/common/xsiteset.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>

class RetrieverProgress;
class ZPolygon2D;

// The collection item's side of the selection: the warnings, the wait
// cursor, the pick and the redraws.
class XSiteSelectionHost
{
public:
    virtual ~XSiteSelectionHost();
    // A warning for the user (the limit messages).
    virtual void WarnUser(const QString& text) = 0;
    virtual bool SetWaitCursor();
    virtual void RestoreCursor(bool shown);
    virtual void MarkDocumentChanged() {}
    // Redraws the collection's visual.
    virtual void RebuildVisual() {}
    // Refreshes the setting pane's counts.
    virtual void UpdateCounts() {}
    virtual QString PickedFeatureId() const { return QString(); }
    virtual void SetPickedFeatureId(const QString& /*id*/) {}
    // The collection's pick (FeaturePicked with the id and the caller).
    virtual void PickSite(const QString& /*id*/, int /*callerId*/) {}
    virtual void RemovePickHighlight() {}
    virtual void ProcessEvents() {}
    virtual void SetBusy(bool /*busy*/) {}
    virtual RetrieverProgress* Progress() { return nullptr; }
    virtual void DebugLine(const QString& /*text*/) {}
    // Most sites that may be selected at once.
    virtual int SelectionLimit() const { return 500; }
};

class XSiteSelection
{
public:
    // Whether a map position lies in an area.
    using Area = std::function<bool(double x, double y)>;
    // Borders included.
    static Area InRect(double xmin, double xmax, double ymin, double ymax);
    // Even-odd test; the polygon is copied (the tool may change its own).
    static Area InPolygon(const ZPolygon2D& polygon);

    XSiteSelection(std::unique_ptr<XSiteSet> sites, XSiteSelectionHost& host);
    virtual ~XSiteSelection();
    XSiteSelection(const XSiteSelection&) = delete;
    XSiteSelection& operator=(const XSiteSelection&) = delete;

    // The shown sites not selected inside an area, in map order (keys).
    QStringList CandidatesIn(const Area& area) const;
    // Clears the selected flag of the shown, selected sites inside an area;
    // their ids as the windows take them, in map order.
    QStringList DeselectIn(const Area& area);
    // Sets the selected flag of sites (keys); their ids as the windows take
    // them.
    QStringList MarkSelected(const QStringList& keys);
    // The shown sites not selected whose distance on the WGS 84 ellipsoid
    // from the centre (map coordinates) is below radius metres, in map order
    // (keys). False when the centre has no geodetic position.
    bool CandidatesWithinRadius(double centreX, double centreY, double radiusMetres, QStringList* keys) const;
    // The ids of the list (in list order) that are in a group and have a
    // record.
    QStringList GroupMembers(int code) const;

    // The same two choices straight over a kind's record map (no look-up per
    // site), for the kinds that select by map key: state(record) gives the
    // record's XSiteState. The radius is measured on the sphere (haversine).
    template <typename Map, typename State, typename InArea>
    static QStringList CandidatesOf(const Map& sites, const State& state, const InArea& area)
    {
        QStringList keys;
        for (auto it = sites.constBegin(); it != sites.constEnd(); ++it) {
            const XSiteState site = state(it.value());
            if (!site.selected && site.shown && area(site.x, site.y))
                keys << it.key();
        }
        return keys;
    }
    template <typename Map, typename State>
    static bool CandidatesOnSphere(const Map& sites, const State& state, double centreX, double centreY,
                                   double radiusMetres, QStringList* keys)
    {
        keys->clear();
        double latitude = 0, longitude = 0;
        if (!MapToLatLon(centreX, centreY, &latitude, &longitude))
            return false;
        for (auto it = sites.constBegin(); it != sites.constEnd(); ++it) {
            const XSiteState site = state(it.value());
            if (site.selected || !site.shown)
                continue;
            double siteLatitude = 0, siteLongitude = 0;
            if (MapToLatLon(site.x, site.y, &siteLatitude, &siteLongitude)
                && SphereDistance(latitude, longitude, siteLatitude, siteLongitude) < radiusMetres)
                *keys << it.key();
        }
        return true;
    }
    // A map position as WGS 84 latitude and longitude; false where it has
    // none.
    static bool MapToLatLon(double x, double y, double* latitude, double* longitude);
    // Metres between two positions on the sphere of the WGS 84 radius.
    static double SphereDistance(double latitude1, double longitude1, double latitude2, double longitude2);

    // True when total selected sites stay within the limit; otherwise the
    // warning (made from the total and the limit) goes to the user.
    bool WithinLimit(int total, const std::function<QString(int total, int limit)>& warning);
    // The selection over a whole set: false, with the warning, when the
    // shown sites pass the limit.
    bool ShownWithinLimit(const std::function<QString(int shown, int limit)>& warning);
    // Puts back the pick saved before a step and hands it to the collection.
    void RestorePick(const QString& picked, bool removeHighlight);

    // The search circle in map coordinates: 61 points from the bearing 0 on,
    // the last equal to the first. False when a point has no map position.
    static bool RadiusCircle(double centreX, double centreY, double radiusMetres, QList<QPointF>* points);

    // Where the camera goes to show the points gathered: the centre and the
    // parallel scale for the view's scale factors; a box of 1000 map units
    // at the least. False when there are none.
    class ZoomExtent
    {
    public:
        void Add(double x, double y);
        bool Zoom(double viewScaleX, double viewScaleY, double* centreX, double* centreY, double* parallelScale) const;

    private:
        bool m_any = false;
        double m_x0 = std::numeric_limits<double>::max(), m_y0 = std::numeric_limits<double>::max();
        double m_x1 = std::numeric_limits<double>::lowest(), m_y1 = std::numeric_limits<double>::lowest();
    };
    // The zoom box of the shown records of a map that pass.
    template <typename Map, typename Pass>
    static bool ZoomBoxOf(const Map& sites, const Pass& pass, double viewScaleX, double viewScaleY,
                          double* centreX, double* centreY, double* parallelScale)
    {
        ZoomExtent extent;
        for (const auto& site : sites)
            if (site.IsShown && pass(site))
                extent.Add(site.MapX, site.MapY);
        return extent.Zoom(viewScaleX, viewScaleY, centreX, centreY, parallelScale);
    }

    // Restores the wait cursor however a step leaves.
    class WaitCursor
    {
    public:
        explicit WaitCursor(XSiteSelectionHost& host) : m_host(host), m_shown(host.SetWaitCursor()) {}
        ~WaitCursor() { m_host.RestoreCursor(m_shown); }
        WaitCursor(const WaitCursor&) = delete;
        WaitCursor& operator=(const WaitCursor&) = delete;

    private:
        XSiteSelectionHost& m_host;
        bool m_shown;
    };

protected:
    using Warning = std::function<QString(int count, int limit)>;
    // What one open window does with a group member: select adds the site,
    // otherwise it leaves.
    using GroupStep = std::function<void(const QString& id, bool select)>;

    // The steps every kind takes, with the kind's windows told in between
    // through the hooks below. One site (a key of the map): nothing for an
    // unknown key or one that would pass the limit (the warning names the
    // count as it is).
    void SelectSite(const QString& key, const Warning& warning);
    void DeselectSite(const QString& key);
    // The shown sites of an area not selected yet (within the limit for the
    // total), or the shown selected ones.
    void SelectSitesIn(const Area& area, const Warning& warning);
    void DeselectSitesIn(const Area& area);
    // Every shown site of the id list (not when the shown ones pass the
    // limit); deselecting clears the shown ones and tells the windows of
    // every id, hidden ones too.
    void SelectAllShown(const Warning& warning);
    void DeselectAllShown();
    // The members of a legend group (in list order, with a record), with the
    // progress over members x open windows.
    void SetGroupSitesSelected(int code, bool select, const Warning& warning, const QString& progressText);

    // The kind's open windows following those steps.
    virtual void TellSiteSelected(const QString& /*key*/) {}
    // After the redraw of a selected site, before the pick is put back.
    virtual void SiteSelectedRedrawn(const QString& /*key*/) {}
    virtual void TellSiteDeselected(const QString& /*key*/) {}
    // After the counts of a deselected site.
    virtual void SiteDeselectedCounted(const QString& /*key*/) {}
    virtual void TellSitesSelected(const QStringList& /*ids*/) {}
    virtual void TellSitesDeselected(const QStringList& /*ids*/) {}
    // Select all: each site as it is selected, then the closing step.
    virtual void TellSiteAddedToAll(const QString& /*id*/) {}
    virtual void AllSitesAdded() {}
    virtual void TellAllSitesRemoved(const QStringList& /*ids*/) {}
    // One step per open window, in the order the windows take them.
    virtual QList<GroupStep> GroupSteps() { return {}; }
    virtual void GroupDone() {}

    XSiteSet& Sites() const { return *m_sites; }
    XSiteSelectionHost& SiteHost() const { return m_siteHost; }

private:
    std::unique_ptr<XSiteSet> m_sites;
    XSiteSelectionHost& m_siteHost;
};
