#pragma once
// Selecting and deselecting the wells of a collection (one by one, in a
// rectangle or polygon, within a radius, all, by legend group), the limit on
// the number of selected wells, the steps every open window of the
// collection takes to follow, and the boxes the camera zooms to. The tree
// item of the collection is the host: it gives the open windows, the
// warnings, the pick and the redraws.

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

class XWellSelectionHost
{
public:
    virtual ~XWellSelectionHost();
    // The open windows of the collection, in any order.
    virtual QList<XWellViewer*> OpenWellViewers() = 0;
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
    virtual void PickWell(const QString& /*id*/, int /*callerId*/) {}
    virtual void RemovePickHighlight() {}
    virtual void ProcessEvents() {}
    virtual void SetBusy(bool /*busy*/) {}
    virtual RetrieverProgress* Progress() { return nullptr; }
    virtual void DebugLine(const QString& /*text*/) {}
    // Most wells that may be selected at once.
    virtual int SelectionLimit() const { return 500; }
};

class XWellSelection
{
public:
    XWellSelection(ZStationData& data, XWellSelectionHost& host);

    // One well (the context well); nothing for an id that is not a well of
    // the collection.
    void SelectWell(const QString& id);
    void UnselectWell(const QString& id);

    // Borders included.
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
    // The search circle in map coordinates: 61 points from the bearing 0 on,
    // the last equal to the first. False when a point has no map position.
    static bool RadiusCircle(double centreX, double centreY, double radiusMetres, QList<QPointF>* points);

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

private:
    // The open windows of the kinds given, in that order.
    QList<XWellViewer*> Viewers(const QList<XWellViewer::Kind>& order);
    // Marks the candidates of an area selected and hands them to the
    // windows; or deselects the selected ones of it.
    template <typename Inside>
    void SelectInArea(const Inside& inside);
    template <typename Inside>
    void DeselectInArea(const Inside& inside);
    // The closing step after wells were added one by one.
    void FinishAdding(const QList<XWellViewer*>& viewers);

    ZStationData& m_data;
    XWellSelectionHost& m_host;
};
