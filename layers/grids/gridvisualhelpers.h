#pragma once
// What the gridded-map and Landsat visuals share: the map point under the
// last interactor event and the lookup table of a classification's colours.
//
// Library quillmere_grids.

#include <QColor>
#include <QMultiMap>

#include <vtkLookupTable.h>
#include <vtkSmartPointer.h>

namespace GridVisualHelpers {
// The map point under the main renderer's last interactor event; false
// without a renderer, window or interactor.
bool CursorMapPoint(double* x, double* y);
// One table entry per class boundary, in ascending order, opaque; one black
// entry when there are no classes.
vtkSmartPointer<vtkLookupTable> ClassLookupTable(const QMultiMap<double, QColor>* classes);
} // namespace GridVisualHelpers
