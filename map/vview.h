#pragma once
// A saved view on the map: its outline as closed lines and, when asked, a
// handle on every vertex (corners larger than edge handles) that the user
// drags to reshape it. A handle's cell id is its vertex index.

#include "map/vobject.h"

#include <functional>

#include <vtkSmartPointer.h>
#include <vtkTexture.h>

class ZViewData;

class VView : public VObject
{
public:
    static constexpr double kDepth = -3995.0;

    explicit VView(ZViewData* view);
    ~VView() override;

    bool Rebuild() override;
    bool Create(bool render, int reserved = 1) override;
    QString GetFeatureID(vtkProp* prop, int cellId) override;
    QString GetClassName() override;
    bool MoveVertex(int index, const double* point) override;
    bool VertexClicked(int index, const double* point) override;

private:
    ZViewData* View() const;
    // Takes the outline off the map, runs the edit, draws it again.
    void Edit(const std::function<void()>& edit);

    vtkSmartPointer<vtkTexture> m_dot;
};
