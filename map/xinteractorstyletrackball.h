#pragma once
// The map canvas's default interactor style: the left button pans (or pans in
// steps at the window edges), the right button and the wheel zoom about the
// cursor, the arrow and letter keys step-pan; the pointer's map coordinates
// go to the status bar, its ground elevation after a pause, the label of the
// feature under it through the pick command, and the cursor tells what a
// press would do. Vertex handles of saved views and baselines can be dragged.
// While the measure tool is on, clicks draw its line or path instead, and
// their points can be dragged.
//
// Camera moves are cheap, rebuilding the layers is not: Update, which has
// every layer rebuild itself for the view, runs from a single-shot timer once
// the input pauses (200 ms after drags and key pans, 400 ms after wheel
// steps), and the base maps later still (150 ms per checked base map). Update
// is also the refresh that the rest of the program calls after it changed
// what the map shows.

#include "map/xcursorzonestyle.h"

#include <QObject>
#include <QTimer>

#include <vtkInteractorStyleTrackballCamera.h>
#include <vtkSmartPointer.h>

class VObject;
class vtkCellPicker;
class vtkRenderer;

class XInteractorStyleTrackball : public QObject, public vtkInteractorStyleTrackballCamera, public XCursorZoneStyle
{
    Q_OBJECT
public:
    static XInteractorStyleTrackball* New();
    vtkTypeMacro(XInteractorStyleTrackball, vtkInteractorStyleTrackballCamera);

    void OnChar() override;
    void OnMouseMove() override;
    void OnLeftButtonDown() override;
    void OnLeftButtonUp() override;
    void OnMiddleButtonDown() override {}
    void OnMiddleButtonUp() override { m_moved = false; }
    void OnRightButtonDown() override;
    void OnRightButtonUp() override;
    void OnMouseWheelForward() override;
    void OnMouseWheelBackward() override;
    void OnKeyDown() override;
    void Dolly(double factor) override;

    void SetCursorZone(int zone) override { m_cursorZone = zone; }
    int CursorZone() const override { return m_cursorZone; }
    void UpdateCursor() override;
    // Finds a vertex handle of a visual whose class name contains className
    // (and whose feature id is name, when given) under the cursor.
    void PickEditableObject(const QString& className, const QString& name);

    // Zooms by factor keeping the map point under displayPoint in place
    // (parallel projection, as the canvas uses).
    static void ZoomAboutPoint(double factor, const int* displayPoint, vtkRenderer* renderer);
    // Moves the camera so that the map point shown at (toX, toY) comes to be
    // shown at (fromX, fromY).
    static void PanDisplay(vtkRenderer* renderer, int fromX, int fromY, int toX, int toY);

    // For tests and the refresh road: whether a deferred refresh is waiting.
    bool IsUpdatePending() const { return m_updateTimer.isActive(); }
    bool IsBasemapUpdatePending() const { return m_basemapTimer.isActive(); }
    int PickedVertexIndex() const { return m_pickedVertex; }
    VObject* EditedVisual() const { return m_editedVisual; }

public slots:
    void Update();

protected slots:
    void PanCamera();
    void StartPick();
    void StartProbe();

private slots:
    void UpdateBasemaps();

protected:
    XInteractorStyleTrackball();
    ~XInteractorStyleTrackball() override;
    void timerEvent(QTimerEvent* event) override;

private:
    XInteractorStyleTrackball(const XInteractorStyleTrackball&) = delete;
    void operator=(const XInteractorStyleTrackball&) = delete;

    // The map point of a display point on the current renderer.
    bool MapPoint(int x, int y, double* point) const;
    void SetZoneCursor(int zone);
    // What a wheel step does before the camera moves: tile loads stopped,
    // the scale bar off the map and one layer update deferred.
    void BeginWheelStep();
    void SetCanvasCursor(const QCursor& cursor);
    void StartDeferredUpdate(int delayMs);
    void StartBasemapTimer();
    void InvokeProbe(bool hover);
    // A measure-tool click at the event position adds a ruler point.
    void AddRulerPoint();
    void RemoveFeatureLabel(bool render);

    int m_cursorZone = 99;
    double m_probeLatitude = 0.0;
    double m_probeLongitude = 0.0;
    int m_probeTimer = 0;
    int m_updateDelay = 200;
    int m_wheelUpdateDelay = 400;
    int m_basemapDelay = 150;
    QTimer m_panTimer;
    QTimer m_updateTimer;
    QTimer m_basemapTimer;
    bool m_leftButtonDown = false;
    bool m_rightButtonDown = false;
    bool m_moved = false;
    bool m_needsUpdate = false;
    int m_pickedVertex = -1;
    int m_panDirection = 0;
    VObject* m_editedVisual = nullptr;
    vtkSmartPointer<vtkCellPicker> m_vertexPicker;
};
