/*
 * Draws the pins in view as one textured mesh with a single actor. Each Create discards the
 * previous actor and mesh and builds new ones for the current extent and zoom, so it has to run
 * again when either changes.
 */
#include "map/vpushpin.h"

#include "map/qimagevtk.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "map/zpushpindata.h"

#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkRenderer.h>
#include <vtkTexture.h>

VPushPin::VPushPin(ZPushPinData* pins) : VObject(pins)
{
    // TakeReference adopts the reference that comes with the loaded texture; a plain assignment
    // would add a second one and leak it.
    m_texture.TakeReference(QImageVtk::LoadTexture(QStringLiteral(":/images/pushpin.png")));
}

VPushPin::~VPushPin() = default;

ZPushPinData* VPushPin::Pins() const
{
    return static_cast<ZPushPinData*>(m_data);
}

bool VPushPin::Create(bool render, int /*reserved*/)
{
    XMapState* state = XMapState::Get();
    RemoveCollectionFromRenderer(m_collections[0], state->renderer, render);
    m_collections[0]->RemoveAllItems();
    // Cleared first, so PinMesh gives null when no pin is in view.
    m_mesh = nullptr;
    if (!state->canvas || !Pins())
        return true;

    double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
    GetViewExtent(xmin, xmax, ymin, ymax);
    // Half a pin's side in map units: at 0.5 units per pixel h is 6.
    const double h = 12.0 * state->canvas->WorldUnitsPerPixel(kDepth);

    vtkSmartPointer<vtkPolyData> mesh = NewTexturedMesh();
    int k = 0;
    for (const ZSinglePushPinData& pin : Pins()->pins) {
        if (pin.x < xmin || pin.x > xmax || pin.y < ymin || pin.y > ymax)
            continue;
        AppendTexturedSquare(mesh, pin.x, pin.y, kDepth, h);
        ++k;
    }
    if (k > 0) {
        AddGreyScaleActor(mesh, m_collections[0], 100.0, 0.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, m_texture, true,
                          Pins()->wireframe, false);
        m_mesh = mesh;
    }
    AddCollectionToRenderer(m_collections[0], state->renderer, render);
    return true;
}

bool VPushPin::Rebuild()
{
    return Create(false);
}

QString VPushPin::GetFeatureID(vtkProp* /*prop*/, int /*cellId*/)
{
    return Pins() ? Pins()->guid : QString();
}

QString VPushPin::GetClassName()
{
    return QStringLiteral("VPushPin");
}
