/*
 * Draws a polygon from a ZViewData as line and handle actors kept in the inherited collections.
 * Rebuild empties the collections and fills the first one from the current vertices; Create does
 * the same and can then render. A drag or click on a vertex goes through Edit, which swaps the
 * drawn actors around the change of the data, so that the map keeps showing what the data holds.
 */
#include "map/vview.h"

#include "map/qimagevtk.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "map/zviewdata.h"

#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <algorithm>
#include <functional>

VView::VView(ZViewData* view) : VObject(view)
{
    // TakeReference adopts the reference that comes with the new texture instead of adding one, so
    // releasing m_dot is enough to free it.
    m_dot.TakeReference(QImageVtk::LoadTexture(QStringLiteral(":/images/dot.png")));
}

VView::~VView() = default;

ZViewData* VView::View() const
{
    return static_cast<ZViewData*>(m_data);
}

bool VView::Rebuild()
{
    for (auto& collection : m_collections)
        collection->RemoveAllItems();
    ZViewData* view = View();
    XMapState* state = XMapState::Get();
    if (!view)
        return false;
    const double u = state->canvas ? state->canvas->WorldUnitsPerPixel(kDepth) : 1.0;
    const QList<ZPoint2D>& vertices = view->polygon.vertices;
    const int count = vertices.size();

    vtkNew<vtkPoints> points;
    for (const ZPoint2D& v : vertices)
        points->InsertNextPoint(v.x, v.y, kDepth);
    vtkNew<vtkCellArray> lines;
    for (int p = 0; p < view->polygon.partStarts.size(); ++p) {
        const int first = view->polygon.partStarts.at(p);
        const int n = view->PartVertexCount(p);
        // A part that reaches outside the vertex list is skipped whole, since its line would name
        // points that were never inserted.
        if (first < 0 || n <= 0 || first + n > count)
            continue;
        // One id more than the part has vertices: a part of 4 starting at 4 becomes 4 5 6 7 4,
        // which closes the line.
        lines->InsertNextCell(n + 1);
        for (int i = 0; i < n; ++i)
            lines->InsertCellPoint(first + i);
        lines->InsertCellPoint(first);
    }
    vtkNew<vtkPolyData> outline;
    outline->SetPoints(points);
    outline->SetLines(lines);
    const QColor& c = view->polygonColor;
    AddGreyScaleActor(outline, m_collections[0], view->opacity, 3.0, c.red() / 255.0, c.green() / 255.0,
                      c.blue() / 255.0, 1.0, 1.0, 1.0, nullptr, false, true, false);

    if (view->showVertices != 0 && count > 0) {
        // Handles grow with the world size of a pixel, down to a floor: u = 2 gives 20 for even
        // indices and 14 for odd ones, while any u below 0.5 gives 5 and 3.5.
        const double h = 10.0 * std::max(0.5, u);
        vtkSmartPointer<vtkPolyData> handles = NewTexturedMesh();
        for (int i = 0; i < count; ++i)
            AppendTexturedSquare(handles, vertices.at(i).x, vertices.at(i).y, kDepth, i % 2 == 0 ? h : 0.7 * h);
        AddGreyScaleActor(handles, m_collections[0], view->opacity, 0.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, m_dot, true,
                          false, false);
    }
    return true;
}

bool VView::Create(bool render, int /*reserved*/)
{
    if (!Rebuild())
        return false;
    if (render) {
        XMapState* state = XMapState::Get();
        if (state->renderer)
            state->renderer->ResetCameraClippingRange();
        if (state->renderWindow)
            state->renderWindow->Render();
    }
    return true;
}

QString VView::GetFeatureID(vtkProp* /*prop*/, int cellId)
{
    return QString::number(cellId);
}

QString VView::GetClassName()
{
    return QStringLiteral("VView");
}

void VView::Edit(const std::function<void()>& edit)
{
    XMapState* state = XMapState::Get();
    // This has to come before Rebuild, which empties the collection: afterwards the old actors
    // could no longer be reached through it.
    RemoveCollectionFromRenderer(m_collections[0], state->renderer, false);
    edit();
    Rebuild();
    AddCollectionToRenderer(m_collections[0], state->renderer, false);
    if (state->renderer)
        state->renderer->ResetCameraClippingRange();
    if (state->renderWindow)
        state->renderWindow->Render();
}

bool VView::MoveVertex(int index, const double* point)
{
    Edit([&] { View()->MoveVertex(index, point); });
    return true;
}

bool VView::VertexClicked(int index, const double* /*point*/)
{
    bool answer = false;
    // Edit runs the lambda before it returns, so capturing the locals by reference holds and
    // answer is set by the time it is read.
    Edit([&] { answer = View()->VertexClicked(index); });
    return answer;
}
