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

#include <QString>

class VObject;
class XCanvas3D;
class vtkActor;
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

    // --- View scale factors -----------------------------------------------
    // World width and height of the viewport, each divided by the camera's
    // parallel scale, from the published renderer; unchanged without one.
    virtual void UpdateViewScale();
    // World coordinates of the viewport's lower-left and upper-right corners
    // on the published main renderer; with clamp each is limited to the
    // Mercator extent and the result is false when one had to be. False and
    // zeros without a renderer.
    bool GetViewBounds(double& x0, double& y0, double& x1, double& y1, bool clamp) const;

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

    // The visual holding the current map pick and its feature id.
    VObject* pickedOwner = nullptr;
    QString pickedFeatureID;
    // The picked feature's highlight on the main renderer; each holds one
    // reference, released by XUtility::RemovePickHighlight.
    vtkActor* highlightActor = nullptr;
    vtkActor* highlightActor2 = nullptr;

private:
    bool m_stopLoading = false;
};
