#pragma once
// Selecting and deselecting the wells of a collection (one by one, in a
// rectangle or polygon, within a radius, all, by legend group): the steps
// every open window of the collection takes to follow, and the texts of the
// well limit. Which wells an area takes, the limit itself and the zoom box
// are the site selection's. The tree item of the collection is the host: it
// gives the open windows, the warnings, the pick and the redraws.

#include "layers/common/xsiteselection.h"
#include "layers/wells/xwellviewer.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <functional>

class RetrieverProgress;
class WellData;
class ZPoint2D;
class ZPolygon2D;
class ZStationData;

class XWellSelectionHost : public XSiteSelectionHost
{
public:
    ~XWellSelectionHost() override;
    // The open windows of the collection, in any order.
    virtual QList<XWellViewer*> OpenWellViewers() = 0;
    // The collection's pick (FeaturePicked with the id and the caller).
    virtual void PickWell(const QString& /*id*/, int /*callerId*/) {}
    void PickSite(const QString& id, int callerId) final { PickWell(id, callerId); }
};

class XWellSelection : public XSiteSelection
{
public:
    XWellSelection(ZStationData& data, XWellSelectionHost& host);

    // One well (the context well); nothing for an id that is not a well of
    // the collection.
    void SelectWell(const QString& id);
    void UnselectWell(const QString& id);

    // Borders included.
    // The shown wells inside an area selected under the limit (or the
    // selected ones deselected), the open viewers told.
    void SelectInArea(const Area& area);
    void DeselectInArea(const Area& area);
    void SelectInRect(double xmin, double xmax, double ymin, double ymax);
    void DeselectInRect(double xmin, double xmax, double ymin, double ymax);
    void SelectInPolygon(const ZPolygon2D& polygon);
    void DeselectInPolygon(const ZPolygon2D& polygon);

    void SelectAll();
    void DeselectAll();

    // The wells not selected and shown whose distance on the WGS 84
    // ellipsoid from the centre (map coordinates) is below radius metres are
    // selected, unless that would pass the limit. False when the centre has
    // no geodetic position (nothing is selected then).
    bool SelectWithinRadius(double centreX, double centreY, double radiusMetres);

    // The wells of a legend group code in the current legend field.
    void SetGroupSelected(int code, bool select);

    // Adds wells to every open window one by one; refresh replots them.
    void AddWellsToViewers(const QStringList& ids, bool refresh);

    // Where the camera goes to show wells: the centre and the parallel scale
    // for the view's scale factors. False when no well qualifies.
    enum ZoomKind { AllWells, SelectedWells, GroupWells };
    static bool ZoomBox(const ZStationData& data, ZoomKind kind, int groupCode, double viewScaleX,
                        double viewScaleY, double* centreX, double* centreY, double* parallelScale);

    // Whether a well's curve is drawn in a viewer (per well, kept with it).
    static bool ViewerFlag(const WellData& well, XWellViewer::Kind kind);

    static QString LimitWarning(int count, int limit);

    // Asks the user for the search radius in metres (the map tools' radius
    // dialog installs it); false when cancelled. Without one the radius
    // command does nothing.
    static std::function<bool(double* metres)> radiusAsker;

protected:
    void TellSiteSelected(const QString& id) override;
    void TellSiteDeselected(const QString& id) override;
    void SiteDeselectedCounted(const QString& id) override;
    void TellSitesSelected(const QStringList& ids) override;
    void TellSitesDeselected(const QStringList& ids) override;
    void TellSiteAddedToAll(const QString& id) override;
    void AllSitesAdded() override;
    void TellAllSitesRemoved(const QStringList& ids) override;
    QList<GroupStep> GroupSteps() override;
    void GroupDone() override;

private:
    // The open windows of the kinds given, in that order.
    QList<XWellViewer*> Viewers(const QList<XWellViewer::Kind>& order);
    // The closing step after wells were added one by one.
    void FinishAdding(const QList<XWellViewer*>& viewers);

    ZStationData& m_data;
    XWellSelectionHost& m_host;
};
