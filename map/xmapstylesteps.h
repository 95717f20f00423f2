#pragma once
// Steps the map's mouse tools (the rubber-band zoom and selection styles)
// take alike: the map point under the pointer and its status-bar texts, the
// point of the elevation probe, vertex handles under the cursor, one step pan
// of the camera, the feature keys, the probe events to the pick command, the
// picked-feature label and the scale bar.

#include <QString>

class VObject;
class vtkCellPicker;
class vtkRenderer;
class vtkRenderWindowInteractor;

class XMapStyleSteps
{
public:
    // The map point of display point (x, y) (VTK's: origin bottom-left) on
    // the renderer, at display depth 1.0; false without a renderer.
    static bool MapPoint(vtkRenderer* renderer, int x, int y, double* point);
    // The point becomes the program-wide cursor position and goes to the
    // status bar.
    static void ShowPointer(const double* point);
    // The geographic position for the elevation probe at a map point: false
    // while a lookup is under way, the main window is not ready or the point
    // has no position.
    static bool ProbePosition(const double* point, double& latitude, double& longitude);

    // The visual of a vertex handle under the event position whose class name
    // contains className (and whose feature id is name, when given), with the
    // handle's cell in index; null and -1 when there is none. Shows the hand
    // over a handle.
    static VObject* FindVertexHandle(vtkCellPicker* picker, vtkRenderWindowInteractor* interactor,
                                     vtkRenderer* renderer, const QString& className, const QString& name,
                                     int* index);

    // Moves the camera one step in a pan direction (1 right, 2 down, 3 left,
    // 4 up, 5 up-left, 6 up-right, 7 down-right, 8 down-left): 20 pixels, or
    // 14 each way diagonally; in perspective a fortieth of the viewing
    // distance. Renders. True in parallel projection.
    static bool PanStep(vtkRenderer* renderer, vtkRenderWindowInteractor* interactor, int direction);
    // Whether the key of the interactor's latest key event was pressed
    // without Ctrl and without Alt: the map's keys are plain letters (either
    // case) and arrows, while Alt and Ctrl with a letter belong to the menus'
    // mnemonics and the program's shortcuts.
    static bool IsPlainKey(vtkRenderWindowInteractor* interactor);
    // The pan direction of a key character (either case) or key symbol; 0
    // for any other key.
    static int CharDirection(char key);
    static int KeySymDirection(const char* symbol);
    // "s", "v", "r" on the picked feature: select, deselect, remove (after
    // asking). Other keys do nothing.
    static void FeatureKey(char key);

    // Event 8 to the pick command, with the hover-probe flag set to hover
    // for its duration.
    static void InvokeProbe(vtkRenderWindowInteractor* interactor, bool hover);
    static void RemoveFeatureLabel(bool render);
    static void RebuildScaleBar();
    static void RemoveScaleBar();
    // The canvas's cursor and that of a cursor zone.
    static void SetCursorOfZone(int zone);

    // The refresh after a pause: running loads stop, the picked-feature
    // label goes and every layer rebuilds itself for the view, one render.
    static void RefreshLayers();
    // The base maps load the tiles for the view, running loads stopped first.
    static void RefreshBaseMaps();
};
