#pragma once
// What the canvas, the visuals and the map tools read and change of the
// application state: the handles the canvas publishes while it is built, the
// render-each-change flag, the view scale factors, and the steps that belong
// to the layers above this library (folders stopping their tile loads,
// rebuilding their items for the view, the project's extent, the status bar).
// Every hook does nothing by default, so the canvas runs on its own in tests;
// the application installs a state that overrides them.
//
// Stopping loads and marking the document modified go to the installed
// document state (XDocumentState) when there is one.
//
// Library quillmere_map (over quillmere_service).
//
// Errors: nothing throws and nothing here shows a box on its own account. An
// operation that can fail returns false (or a null or empty value) and, where
// the caller needs the reason, hands it back through a QString* why; what the
// user must read goes to XMessageSink, what only the log needs to
// XRunTimeLogSink. VTK reports through its own output window, never to us.

#include <QCursor>
#include <QString>

class QDate;
class VObject;
class XMeasureTool;
class XMapItem;
class XCanvas3D;
class vtkActor;
class vtkProp;
class vtkCamera;
class vtkRenderer;
class vtkRenderWindow;
class vtkRenderWindowInteractor;

class XMapState
{
public:
    XMapState();
    XMapState(const XMapState&) = delete;
    XMapState& operator=(const XMapState&) = delete;
    virtual ~XMapState();

    // The installed state; a built-in one (all hooks empty) when none is.
    static XMapState* Get();
    // Installs a state (null goes back to the built-in one) and returns the
    // previously installed one (null for the built-in one).
    static XMapState* Install(XMapState* state);

    // --- Flags ---------------------------------------------------------------
    virtual void SetStopLoading(bool stop);
    virtual bool IsStopLoading() const;
    virtual void SetDocumentModified();

    // --- Wait cursor ---------------------------------------------------------
    // True when this call showed it; hand the result back to RestoreCursor.
    virtual bool SetWaitCursor();
    virtual void RestoreCursor(bool shown);
    // The installed state's wait cursor for as long as it lives, restored
    // only when this one showed it.
    class WaitCursor
    {
    public:
        WaitCursor() : m_shown(Get()->SetWaitCursor()) {}
        ~WaitCursor() { Get()->RestoreCursor(m_shown); }
        WaitCursor(const WaitCursor&) = delete;
        WaitCursor& operator=(const WaitCursor&) = delete;

    private:
        bool m_shown;
    };

    // --- Steps of the layers above the map ------------------------------------
    // The aerial-photo and base-map folders stop loading tiles.
    virtual void AbortTileLoads() {}
    // The heaviest point layers leave the renderer before a camera move
    // (cleanup sites, NWIS stations and wells, scatter maps, wells without
    // rendering, then surface-water stations with the given render flag).
    virtual void RemoveHeavyLayers(bool /*render*/) {}
    // Every ticked item of the ticked data folders rebuilds its visual for the
    // current view, in the canvas's folder order; nothing renders meanwhile.
    virtual void UpdateLayerItems() {}
    // The base-map folder updates its items and the aerial-photo folder loads
    // the tiles for the current view.
    virtual void UpdateTileLayers() {}
    // The aerial-photo folder drops the tiles of all its items.
    virtual void DropAerialTiles() {}
    // The current project's map extent; false when it is not known.
    virtual bool CurrentProjectExtent(double& /*xmin*/, double& /*ymin*/, double& /*xmax*/,
                                      double& /*ymax*/)
    {
        return false;
    }
    // The document's zoom animation step count.
    virtual int ZoomStepCount() const { return 80; }
    // The status bar's UTM, longitude/latitude and elevation texts emptied.
    virtual void ClearCoordinateTexts() {}
    // The status bar's longitude/latitude and UTM texts.
    virtual void SetLngLatText(const QString& /*text*/) {}
    virtual void SetUTMText(const QString& /*text*/) {}
    // The properties pane shows its empty default table.
    virtual void ShowEmptyProperties() {}

    // --- The pick road: what the styles and the pick command ask of the tree --
    // The visual's tree item takes the picked prop (label on a hover probe,
    // selection on a click); false when the visual has no item. These go to
    // the visual's owner item (XMapItem) directly; a state overrides them only
    // to watch.
    virtual bool PickProp(VObject* visual, vtkProp* prop);
    virtual void ShowFeatureMenu(VObject* visual, const QString& featureId);
    // The well item's menu of the baseline drawn by the cell.
    virtual void ShowBaselineMenu(VObject* visual, int cellId);
    // The tree's selected entry's selection menu (nothing picked).
    virtual void ShowSelectionMenu() {}
    // The tree's selected entry selects (or deselects) its features inside
    // the map rectangle; nothing without a selected entry.
    virtual void SelectInRectangle(double /*xMin*/, double /*xMax*/, double /*yMin*/, double /*yMax*/) {}
    virtual void DeselectInRectangle(double /*xMin*/, double /*xMax*/, double /*yMin*/, double /*yMax*/) {}
    // A baseline vertex handle was clicked or dragged.
    virtual void BaselinePicked(VObject* visual, int cellId);
    // The feature keys: the owner item of the visual selects, deselects or
    // removes the feature.
    virtual void SelectFeature(VObject* visual, const QString& featureId);
    virtual void DeselectFeature(VObject* visual, const QString& featureId);
    virtual void RemoveFeature(VObject* visual, const QString& featureId);
    // A question to the user; false (no) without one to ask.
    virtual bool AskYesNo(const QString& /*question*/) { return false; }
    // Set by the item that finds a feature under the cursor, cleared by the
    // pick command before each probe.
    virtual void SetPicked(bool picked) { m_picked = picked; }
    virtual bool IsPicked() const { return m_picked; }
    // Set while a probe runs under the moving mouse: a found feature only
    // shows its label.
    virtual void SetHoverProbe(bool on) { m_hoverProbe = on; }
    virtual bool IsHoverProbe() const { return m_hoverProbe; }
    // An on-map legend is being moved or resized.
    virtual bool IsItemWidgetActive() const { return false; }
    // While a legend is moved or resized: a normalised edge of the moving
    // item's legend (0 top, 1 right, 2 bottom, 3 left) is set to the same
    // edge of another shown legend within tolerance pixels; true when it
    // snapped. The document counts as modified.
    virtual bool SnapLegendEdge(int edge, XMapItem* moving, double* value, double tolerance);
    // A press on an item's legend: the item shows its panes unless it is the
    // tree's current entry already.
    virtual void MakeLegendItemCurrent(XMapItem* item);
    // The main window has finished its start-up.
    virtual bool IsMainWindowReady() const { return true; }
    // The number of checked base maps.
    virtual int CheckedBaseMapCount() const { return 0; }
    // The ground elevation of a point after the pointer paused there, and
    // whether a lookup is still under way.
    virtual void RequestElevation(double /*longitude*/, double /*latitude*/) {}
    virtual bool IsElevationRequestInFlight() const { return false; }
    // The cursor of a cursor zone (Qt's own shapes unless the application
    // has its pictures).
    virtual QCursor CursorForZone(int zone) const;

    // The current mouse tool: 0 navigation, 1 zoom, 2 selection; one for the
    // program, whichever state is installed (the View menu writes it).
    static inline int currentTool = 0;
    // The latest pointer position over the map, in map coordinates.
    double cursorX = 0.0;
    double cursorY = 0.0;

    // --- What the overlays show ----------------------------------------------
    // The time-step display: 0 off, 1 dark period caption, 2 light one.
    virtual int TimeStepDisplayState() const { return 0; }
    virtual int DateCaptionFontSize() const { return 20; }
    // The displayed period; false when there is none.
    virtual bool DisplayedPeriod(QDate& /*from*/, QDate& /*to*/) const { return false; }
    // The base maps in the document; their tiles' attribution shows while
    // there are any.
    virtual int BaseMapCount() const { return 0; }
    // A vertex of a ruler polyline moved: the ruler's dialog, when shown,
    // displays the new great-circle length (metres) on its current tab.
    virtual void ShowRulerLength(double /*metres*/) {}

    // --- The canvas's own tool visuals ------------------------------------------
    // The push-pin set holds one pin only, at map point (x, y), drawn again.
    virtual void PlaceSinglePushPin(double /*x*/, double /*y*/) {}
    // Every push pin off the map and out of the set.
    virtual void ClearPushPins() {}
    // Both measuring polylines emptied and off the map (the path first).
    virtual void ClearMeasureLines() {}
    // Both measuring polylines white again and drawn again (the line first).
    virtual void ResetMeasureLines() {}
    // The application has accepted its close: late web replies are dropped.
    virtual bool IsShuttingDown() const { return false; }

    // --- View scale factors -----------------------------------------------
    // World width and height of the viewport, each divided by the camera's
    // parallel scale, from the published renderer; unchanged without one.
    virtual void UpdateViewScale();
    // World coordinates of the viewport's lower-left and upper-right corners
    // on the published main renderer; with clamp each is limited to the
    // Mercator extent and the result is false when one had to be. False and
    // zeros without a renderer.
    bool GetViewBounds(double& x0, double& y0, double& x1, double& y1, bool clamp) const;

    // The camera's parallel scale for showing one point: a square of 1000
    // map units around it fits the view with a tenth to spare. From the view
    // scale factors (a zero factor counts as a scale of 1).
    static double PointZoomScale(double viewScaleX, double viewScaleY);
    double PointZoomScale() const { return PointZoomScale(viewScaleX, viewScaleY); }

    // The Web Mercator extent, in metres, that clamped view bounds keep to.
    static constexpr double kMercatorLimit = 20037508.0;

    // --- Published by the canvas (not owned) ----------------------------------
    XCanvas3D* canvas = nullptr;
    vtkCamera* camera = nullptr;
    vtkRenderer* renderer = nullptr;
    vtkRenderer* overlayRenderer = nullptr;
    vtkRenderWindow* renderWindow = nullptr;
    vtkRenderWindowInteractor* interactor = nullptr;

    // On at start; batch updates turn it off and back on. While it is off,
    // visuals that are added or rebuilt do not render one by one.
    bool renderEachChange = true;
    double viewScaleX = 0.0;
    double viewScaleY = 1.0;

    // The View menu's measure tool while the menu lives (not owned); one for
    // the program, whichever state is installed.
    static inline XMeasureTool* measureTool = nullptr;
    // 1, except while the File menu renders a magnified map image; the
    // scale bar multiplies its pixel sizes by it.
    static inline int imageMagnification = 1;

    // The visual holding the current map pick and its feature id.
    VObject* pickedOwner = nullptr;
    QString pickedFeatureID;
    // The picked feature's highlight on the main renderer; each holds one
    // reference, released by XUtility::RemovePickHighlight.
    vtkActor* highlightActor = nullptr;
    vtkActor* highlightActor2 = nullptr;

private:
    bool m_stopLoading = false;
    bool m_picked = false;
    bool m_hoverProbe = false;
};
