#pragma once
// The map canvas in the centre of the main window: one VTK render window in a
// QVTKOpenGLNativeWidget, with the main renderer (layer 0, every map visual)
// and its camera and light kit, the overlay renderer (layer 1, screen-fixed
// decorations), the interactor and its styles, the cell picker and the pick
// table that leads from a picked prop back to its visual. It carries the
// camera moves the program uses (fly-to, zoom to a box, the project, the
// United States, the world, everything shown) and the refresh of all layers.
//
// Map coordinates are Mercator metres on the WGS 84 ellipsoid, as
// XUtility::GeodeticToMap gives them; the map lies in the x-y plane and the
// camera looks down the z axis with parallel projection.
//
// The canvas publishes itself and its VTK objects in XMapState::Get() while it
// is built. The application must set QVTKOpenGLNativeWidget::defaultFormat()
// as the default surface format before it creates its QApplication.

#include <QImage>
#include <QMultiHash>
#include <QWidget>

#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include <functional>
#include <memory>

class QVTKOpenGLNativeWidget;
class VLogo;
class VObject;
class VPolyline;
class VPushPin;
class VScale;
class ZPushPinData;
class vtkCamera;
class vtkCellPicker;
class vtkCommand;
class vtkGenericOpenGLRenderWindow;
class vtkInteractorStyle;
class vtkLightKit;
class vtkOpenGLRenderer;
class vtkProp;
class vtkPropCollection;
class vtkRenderer;
class vtkRenderWindow;
class vtkRenderWindowInteractor;

class XCanvas3D : public QWidget
{
    Q_OBJECT
public:
    // Background of the main renderer: RGB (230, 230, 210).
    static constexpr double kBackground[3] = {230.0 / 255.0, 230.0 / 255.0, 210.0 / 255.0};

    explicit XCanvas3D(QWidget* parent = nullptr);
    ~XCanvas3D() override;

    // Sets the surface format the VTK widget needs as the application's
    // default; call it before the QApplication is created.
    static void PrepareSurfaceFormat();

    // Renders the map window and returns what it shows (an empty image while
    // the canvas is not shown).
    QImage GrabImage();
    // Renders the map window magnified (each side times magnification, in
    // tiles of the window's size) into an image of that size; an empty image
    // while the canvas is not shown or for a magnification below 1.
    QImage RenderImage(int magnification);

    // Animated move so that the view is centred on (x, y) with the given
    // parallel scale; steps of 0 or less do not move.
    void FlyTo(double x, double y, double scale, int steps, double milliseconds);
    // The same at once.
    void SetView(double x, double y, double scale);
    // Shows a box of map coordinates (at least 1000 x 1000 units).
    void ZoomToExtent(double xmin, double ymin, double xmax, double ymax, int steps);
    // Shows everything visible in the main renderer.
    void ZoomToVisibleProps();
    // Every layer rebuilds itself for the current view, then one render.
    void RefreshAllLayers();
    // Map units per screen pixel at depth z.
    double WorldUnitsPerPixel(double z);
    // The logo overlay with its captions, and the scale bar built for the
    // view; each replaces the one there was.
    void CreateLogo();
    void CreateScaleBar();
    // The document's closing takes both off the map and deletes them.
    void DeleteOverlays();

    // --- Published objects -------------------------------------------------
    vtkRenderer* GetRenderer() const; // a vtkOpenGLRenderer
    vtkRenderer* GetOverlayRenderer() const;
    vtkRenderWindow* GetRenderWindow() const;
    vtkRenderWindowInteractor* GetInteractor() const;
    vtkCamera* GetCamera() const;
    vtkCellPicker* GetPicker() const;
    QVTKOpenGLNativeWidget* GetVtkWidget() const { return m_vtkWidget; }

    // --- The pick table ------------------------------------------------------
    // An insertion always adds an entry; a removal removes every entry of the
    // prop.
    void AddPickEntry(vtkProp* prop, VObject* visual);
    void RemovePickEntries(vtkProp* prop);
    // The visual of a picked prop (the latest entered), or null.
    VObject* FindPickedVisual(vtkProp* prop) const;
    int PickEntryCount(vtkProp* prop) const;
    const QMultiHash<vtkProp*, VObject*>& PickTable() const { return m_pickTable; }

    // --- Interaction ---------------------------------------------------------
    // The trackball, rubber-band zoom and selection styles. Until the
    // program's styles are given, the trackball slot holds VTK's 2-D
    // rubber-band style. The interactor switches to the trackball style.
    void SetStyles(vtkInteractorStyle* trackball, vtkInteractorStyle* zoom, vtkInteractorStyle* selection);
    vtkInteractorStyle* GetTrackballStyle() const;
    vtkInteractorStyle* GetZoomStyle() const;
    vtkInteractorStyle* GetSelectionStyle() const;
    // The pick command, observing the interactor's events 8 and 1000.
    void SetPickCommand(vtkCommand* command);
    // Called with the cursor zone each style must remember (99 on entering
    // the canvas, 0 on leaving it).
    void SetCursorZoneHandler(std::function<void(int zone)> handler);
    // The styles forget their cursor zone (99), so that the next cursor
    // update sets a cursor: after another mouse tool was installed.
    void ResetCursorZone();

    // Between enterEvent and leaveEvent.
    bool IsMouseInside() const { return m_mouseInside; }

    // The props of the picked feature's label and of its blinking marker.
    vtkPropCollection* GetLabelProps() const;
    vtkPropCollection* GetMarkerProps() const;

    // The canvas's own visuals: the logo overlay and the scale bar (null
    // until created), the push pins over the push-pin set and the two
    // auxiliary polylines "VPOLYLINE" and "VLINE" (made with the canvas).
    // The canvas owns them.
    VLogo* GetLogo() const { return m_logo.get(); }
    VScale* GetScaleBar() const { return m_scaleBar.get(); }
    VPushPin* GetPushPins() const { return m_pushPins.get(); }
    ZPushPinData* GetPushPinData() const { return m_pushPinData.get(); }
    VPolyline* GetPolyline() const { return m_polyline.get(); }
    VPolyline* GetLine() const { return m_line.get(); }
    void SetLogo(std::unique_ptr<VLogo> logo);
    void SetScaleBar(std::unique_ptr<VScale> scaleBar);
    void SetPushPins(std::unique_ptr<VPushPin> pushPins);
    void SetPolylines(std::unique_ptr<VPolyline> polyline, std::unique_ptr<VPolyline> line);

public slots:
    void ZoomToProject();
    void ZoomToUSA();
    void ZoomToWorld();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void RenderNow();

    QMultiHash<vtkProp*, VObject*> m_pickTable;
    QVTKOpenGLNativeWidget* m_vtkWidget = nullptr;
    vtkSmartPointer<vtkOpenGLRenderer> m_renderer;
    vtkSmartPointer<vtkRenderer> m_overlayRenderer;
    vtkSmartPointer<vtkGenericOpenGLRenderWindow> m_renderWindow;
    vtkSmartPointer<vtkInteractorStyle> m_trackballStyle;
    vtkSmartPointer<vtkInteractorStyle> m_zoomStyle;
    vtkSmartPointer<vtkInteractorStyle> m_selectionStyle;
    vtkSmartPointer<vtkCellPicker> m_picker;
    vtkSmartPointer<vtkCamera> m_camera;
    vtkSmartPointer<vtkCommand> m_pickCommand;
    std::unique_ptr<VLogo> m_logo;
    std::unique_ptr<VScale> m_scaleBar;
    std::unique_ptr<ZPushPinData> m_pushPinData;
    std::unique_ptr<VPushPin> m_pushPins;
    std::unique_ptr<VPolyline> m_polyline;
    std::unique_ptr<VPolyline> m_line;
    bool m_mouseInside = false;
    vtkSmartPointer<vtkPropCollection> m_labelProps;
    vtkSmartPointer<vtkPropCollection> m_markerProps;
    vtkSmartPointer<vtkLightKit> m_lightKit;
    std::function<void(int)> m_cursorZoneHandler;
};
