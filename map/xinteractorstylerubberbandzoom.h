#pragma once
// The View menu's zoom tool: a left drag draws a band and the release zooms
// the view to it; a band narrower than 4 pixels either way is a click. Apart
// from the drag it behaves as the default style: edge and key pans, wheel
// zoom about the cursor, coordinates and the elevation under the pointer,
// hover labels, vertex handles, ruler clicks, picks and context menus, and
// the deferred refresh of the layers (Update, once the input pauses). A right
// drag does not zoom here.

#include "map/vtkinteractorstylerubberbandzoom1.h"
#include "map/xcursorzonestyle.h"

#include <QObject>
#include <QTimer>

#include <vtkSmartPointer.h>

class VObject;
class vtkCellPicker;

class XInteractorStyleRubberBandZoom : public QObject,
                                       public vtkInteractorStyleRubberBandZoom1,
                                       public XCursorZoneStyle
{
    Q_OBJECT
public:
    static XInteractorStyleRubberBandZoom* New();
    vtkTypeMacro(XInteractorStyleRubberBandZoom, vtkInteractorStyleRubberBandZoom1);

    void OnChar() override;
    void OnMouseMove() override;
    void OnLeftButtonDown() override;
    void OnLeftButtonUp() override;
    void OnRightButtonDown() override;
    void OnRightButtonUp() override;
    void OnMouseWheelForward() override;
    void OnMouseWheelBackward() override;
    void OnKeyDown() override;

    void SetCursorZone(int zone) override { m_cursorZone = zone; }
    int CursorZone() const override { return m_cursorZone; }
    void UpdateCursor() override;
    // Zooms by factor about the pointer.
    using vtkInteractorStyleRubberBandZoom1::Dolly;
    virtual void Dolly(double factor);
    // Finds a vertex handle of a visual whose class name contains className
    // (and whose feature id is name, when given) under the cursor.
    void PickEditableObject(const QString& className, const QString& name);

    // For tests: whether a deferred refresh is waiting, and the handle.
    bool IsUpdatePending() const { return m_updateTimer.isActive(); }
    bool IsEdgePanning() const { return m_panTimer.isActive(); }
    int PickedVertexIndex() const { return m_pickedVertex; }
    VObject* EditedVisual() const { return m_editedVisual; }

protected slots:
    void PanCamera();
    void Update();
    void StartPick();
    void StartProbe();

private slots:
    void UpdateBasemaps();

protected:
    XInteractorStyleRubberBandZoom();
    ~XInteractorStyleRubberBandZoom() override;
    void timerEvent(QTimerEvent* event) override;

    // The cursor without an edge zone, feature or vertex handle: 10 (zoom),
    // or the ruler's 12.
    void SetCursorForPointer(int idleZone);
    void SetZoneCursor(int zone);
    // The cursor a press away from the edges shows, before the band starts.
    virtual void ShowPressCursor();
    // The hover probes: the ruler's polylines or the handles of saved views
    // and baselines.
    void ProbeHandles(const double* point);
    // A release with the ruler off on a vertex handle: a drag ends the
    // vertex's move, a baseline's item is told.
    void ReleaseVertexHandle();
    // A release with the ruler on and no drag adds a ruler point.
    void AddRulerPoint(bool updateCursor);
    bool HasVertexHandle() const { return m_pickedVertex != -1 && m_editedVisual; }
    static bool IsNarrowBand(const int* start, const int* end);

    VObject* m_editedVisual = nullptr;
    vtkSmartPointer<vtkCellPicker> m_vertexPicker;
    QTimer m_updateTimer;
    QTimer m_panTimer;
    QTimer m_basemapTimer;
    int m_cursorZone = 99;
    int m_panDirection = 0;
    bool m_leftButtonDown = false;
    bool m_rightButtonDown = false;
    bool m_moved = false;
    bool m_needsUpdate = false;
    int m_pickedVertex = -1;
    double m_motionFactor = 10.0;
    int m_wheelUpdateDelay = 400;
    int m_keyUpdateDelay = 150;
    int m_basemapDelay = 150;
    double m_probeLatitude = 0.0;
    double m_probeLongitude = 0.0;
    int m_probeTimer = 0;

private:
    XInteractorStyleRubberBandZoom(const XInteractorStyleRubberBandZoom&) = delete;
    void operator=(const XInteractorStyleRubberBandZoom&) = delete;

    void WheelStep(double exponent);
};
