#pragma once
// The map canvas and the object tree with its setting and property panes,
// put into the main window, and the states through which the map and the
// tree reach the application. Lives as long as the window.

#include "app/gchartlookupsstate.h"
#include "app/ggroundwaterchartsstate.h"
#include "app/ggroundwaterstate.h"
#include "app/gclimatestate.h"
#include "app/gcrosssectionstate.h"
#include "app/gdatamapsstate.h"
#include "app/ggridsstate.h"
#include "app/gbasemapsstate.h"
#include "app/glandsatstate.h"
#include "app/glibrarystate.h"
#include "app/ggeotrackerstate.h"
#include "app/gnwisstate.h"
#include "app/gsurfacewaterstate.h"
#include "app/gwqpstate.h"
#include "app/gpiperstiffstate.h"
#include "app/gplacesstate.h"
#include "app/gshapefilesstate.h"
#include "app/greportsstate.h"
#include "app/gtreestate.h"
#include "app/gwellsstate.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "service/zmapquestelevation.h"

#include <QPointer>

#include <memory>

class GAppData;
class Mainform;
class XCanvas3D;
class XObjectDockWindow;

class MapAndTree
{
public:
    MapAndTree(Mainform* window, GAppData* app);
    ~MapAndTree();

    XCanvas3D* Canvas() const;
    XObjectDockWindow* ObjectDock() const { return m_objectDock; }
    // The lookups of the ground elevation under the pointer.
    ZMapQuestElevation* ElevationLookup() const { return m_elevation.get(); }

private:
    // The map's outside steps go to the tree's folders.
    class MapState : public XMapState
    {
    public:
        explicit MapState(GAppData* app) : m_app(app) {}
        void AbortTileLoads() override;
        void RemoveHeavyLayers(bool render) override;
        void UpdateLayerItems() override;
        // The base maps load the tiles of the new view.
        void UpdateTileLayers() override;
        void DropAerialTiles() override;
        // The current project's record in the project list, and the
        // document's zoom step count.
        bool CurrentProjectExtent(double& xmin, double& ymin, double& xmax, double& ymax) override;
        int ZoomStepCount() const override;
        bool IsMainWindowReady() const override;
        // The overlays read the document's settings.
        int TimeStepDisplayState() const override;
        int DateCaptionFontSize() const override;
        bool DisplayedPeriod(QDate& from, QDate& to) const override;
        int BaseMapCount() const override;
        bool IsShuttingDown() const override;
        // The canvas's push-pin set.
        void PlaceSinglePushPin(double x, double y) override;
        void ClearPushPins() override;
        void SetLngLatText(const QString& text) override;
        void SetUTMText(const QString& text) override;
        // The pointer left the map: no position and no elevation to show.
        void ClearCoordinateTexts() override;
        void ShowEmptyProperties() override;
        // The pick road to the tree's items.
        void ShowSelectionMenu() override;
        void SelectInRectangle(double xMin, double xMax, double yMin, double yMax) override;
        void DeselectInRectangle(double xMin, double xMax, double yMin, double yMax) override;
        bool AskYesNo(const QString& question) override;
        void SetPicked(bool picked) override;
        bool IsPicked() const override;
        void SetHoverProbe(bool on) override;
        bool IsHoverProbe() const override;
        int CheckedBaseMapCount() const override;
        QCursor CursorForZone(int zone) const override;
        // Only while the user leaves the lookup on does a pointer position
        // leave the machine.
        void RequestElevation(double longitude, double latitude) override;
        bool IsElevationRequestInFlight() const override;
        // The measure tool's lines on the canvas and the lengths its window
        // shows (mapandtree_tools.cpp).
        void ClearMeasureLines() override;
        void ResetMeasureLines() override;
        void ShowRulerLength(double metres) override;
        bool IsItemWidgetActive() const override;

        ZMapQuestElevation* elevation = nullptr;

    private:
        GAppData* m_app;
    };

    GAppData* m_app;
    MapState m_mapState;
    GTreeState m_treeState;
    GWellsState m_wellsState;
    GGroundwaterState m_groundwaterState;
    GGroundwaterChartsState m_groundwaterChartsState;
    XWellsState* m_previousWellsState = nullptr;
    XGroundwaterState* m_previousGroundwaterState = nullptr;
    GSurfaceWaterState m_surfaceWaterState;
    XSurfaceWaterState* m_previousSurfaceWaterState = nullptr;
    GWQPState m_wqpState;
    XWQPState* m_previousWQPState = nullptr;
    GGeoTrackerState m_geoTrackerState;
    XGeoTrackerState* m_previousGeoTrackerState = nullptr;
    GNWISState m_nwisState;
    XNWISState* m_previousNWISState = nullptr;
    GClimateState m_climateState;
    XClimateState* m_previousClimateState = nullptr;
    GCrossSectionState m_crossSectionState;
    XCrossSectionState* m_previousCrossSectionState = nullptr;
    GGridsState m_gridsState;
    GLandsatState m_landsatState;
    GBaseMapsState m_baseMapsState;
    XBaseMapsState* m_previousBaseMapsState = nullptr;
    XGridsState* m_previousGridsState = nullptr;
    XLandsatState* m_previousLandsatState = nullptr;
    XGroundwaterChartsState* m_previousGroundwaterChartsState = nullptr;
    XMapState* m_previousMapState = nullptr;
    XTreeState* m_previousTreeState = nullptr;
    GPiperStiffState m_piperStiffState;
    XPiperStiffState* m_previousPiperStiffState = nullptr;
    GChartLookupsState m_chartLookupsState;
    GLibraryState m_libraryState;
    XLibraryState* m_previousLibraryState = nullptr;
    XChartLookups* m_previousChartLookups = nullptr;
    GPlacesState m_placesState;
    XPlacesState* m_previousPlacesState = nullptr;
    GShapefilesState m_shapefilesState;
    XShapefilesState* m_previousShapefilesState = nullptr;
    GDataMapsState m_dataMapsState;
    XDataMapsState* m_previousDataMapsState = nullptr;
    GReportsState m_reportsState;
    XReportsState* m_previousReportsState = nullptr;
    // The window owns the canvas and may destroy it first (its children go
    // before it is gone); then there is nothing to take back from it.
    QPointer<XCanvas3D> m_canvas;
    XObjectDockWindow* m_objectDock = nullptr;
    ZMapQuestElevation::Context m_previousElevationContext;
    std::unique_ptr<ZMapQuestElevation> m_elevation;
};
