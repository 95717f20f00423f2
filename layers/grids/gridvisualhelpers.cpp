/*
 * Turns the last interactor position into map coordinates and a classification's colours into a
 * lookup table addressed by class index.
 */
#include "layers/grids/gridvisualhelpers.h"

#include "map/xmapstate.h"

#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>

namespace GridVisualHelpers {

bool CursorMapPoint(double* x, double* y)
{
    XMapState* state = XMapState::Get();
    vtkRenderer* renderer = state ? state->renderer : nullptr;
    if (!renderer || !renderer->GetRenderWindow() || !renderer->GetRenderWindow()->GetInteractor())
        return false;
    const int* position = renderer->GetRenderWindow()->GetInteractor()->GetEventPosition();
    renderer->SetDisplayPoint(position[0], position[1], 1.0);
    renderer->DisplayToWorld();
    const double* world = renderer->GetWorldPoint();
    // The world point is homogeneous, so x and y are divided by w; a zero w is taken as 1.
    const double w = world[3] != 0 ? world[3] : 1.0;
    *x = world[0] / w;
    *y = world[1] / w;
    return true;
}

vtkSmartPointer<vtkLookupTable> ClassLookupTable(const QMultiMap<double, QColor>* classes)
{
    auto table = vtkSmartPointer<vtkLookupTable>::New();
    const int n = classes ? classes->size() : 0;
    table->SetNumberOfTableValues(qMax(1, n));
    if (classes) {
        int i = 0;
        for (auto it = classes->cbegin(); it != classes->cend(); ++it, ++i)
            table->SetTableValue(i, it.value().redF(), it.value().greenF(), it.value().blueF(), 1.0);
    }
    // The range ends at the last class index, so that index i picks colour i: three classes give 0
    // to 2, none or one gives 0 to 0.
    table->SetTableRange(0, qMax(0, n - 1));
    table->Build();
    return table;
}

} // namespace GridVisualHelpers
