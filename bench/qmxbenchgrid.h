#pragma once
// What the grid visual benchmarks share: cell values in bands of six
// classes, the classes themselves, an off-screen window looking down on the
// grid, and the bare VTK pipeline they are measured against (one quad per
// cell, one scalar per corner, the layer's own lookup table, one mapper).

#include "layers/grids/zrm.h"

#include <QColor>

#include <algorithm>

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkCellArray.h>
#include <vtkFloatArray.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProp.h>
#include <vtkPropCollection.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

namespace qmxbench {

// Cells in bands of six classes with a pattern, so runs are short.
inline double BandedCellValue(int row, int col)
{
    return double((row * 7 + col * 3 + (col / 5) * 11) % 60);
}

// The class of a banded value: six classes of ten.
inline float BandedCellClass(int row, int col)
{
    return float(int(BandedCellValue(row, col)) / 10);
}

inline void SixClasses(ClassificationParameters& classes, const QColor& first = Qt::red)
{
    classes.Classes.clear();
    const QColor colours[] = {first, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta, Qt::white};
    for (int i = 0; i <= 6; ++i)
        classes.Classes.insert(i * 10.0, colours[i]);
    classes.ClassVisible = {true, true, true, true, true, true};
}

// An 800 x 800 off-screen window with a parallel camera over the rectangle.
struct GridScene
{
    vtkNew<vtkRenderer> renderer;
    vtkNew<vtkRenderWindow> window;

    GridScene(double x0, double y0, double x1, double y1)
    {
        window->SetOffScreenRendering(1);
        window->SetSize(800, 800);
        window->AddRenderer(renderer);
        const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
        vtkCamera* camera = renderer->GetActiveCamera();
        camera->ParallelProjectionOn();
        camera->SetFocalPoint(cx, cy, -20000);
        camera->SetPosition(cx, cy, 1000);
        camera->SetParallelScale(qMax(x1 - x0, y1 - y0) / 2);
    }
    void Show(vtkPropCollection* props)
    {
        props->InitTraversal();
        while (vtkProp* prop = props->GetNextProp())
            renderer->AddViewProp(prop);
    }
    void Render()
    {
        renderer->ResetCameraClippingRange();
        window->Render();
    }
    void Clear() { renderer->RemoveAllViewProps(); }
    // Whether the last frame shows anything but the black background: a run
    // that drew nothing measures nothing.
    bool ShowsCells()
    {
        const int* size = window->GetSize();
        unsigned char* pixels = window->GetPixelData(0, 0, size[0] - 1, size[1] - 1, 1);
        if (!pixels)
            return false;
        const size_t bytes = size_t(size[0]) * size_t(size[1]) * 3;
        const bool drawn = std::any_of(pixels, pixels + bytes, [](unsigned char c) { return c != 0; });
        delete[] pixels;
        return drawn;
    }
};

// One quad per cell of a rows x columns grid; corner(row, column, i, &x, &y)
// gives the cell's corners i = 0..3 round the cell.
template <class Corner>
vtkSmartPointer<vtkActor> BareQuadActor(int rows, int columns, vtkLookupTable* table, Corner corner)
{
    vtkNew<vtkPoints> points;
    vtkNew<vtkFloatArray> scalars;
    vtkNew<vtkCellArray> quads;
    points->Allocate(vtkIdType(rows) * columns * 4);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const float cls = BandedCellClass(r, c);
            vtkIdType ids[4];
            for (int i = 0; i < 4; ++i) {
                double x = 0, y = 0;
                corner(r, c, i, &x, &y);
                ids[i] = points->InsertNextPoint(x, y, -20000);
                scalars->InsertNextValue(cls);
            }
            quads->InsertNextCell(4, ids);
        }
    vtkNew<vtkPolyData> data;
    data->SetPoints(points);
    data->SetPolys(quads);
    data->GetPointData()->SetScalars(scalars);
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputData(data);
    mapper->SetLookupTable(table);
    mapper->UseLookupTableScalarRangeOn();
    auto actor = vtkSmartPointer<vtkActor>::New();
    actor->SetMapper(mapper);
    return actor;
}

} // namespace qmxbench
