#pragma once
// The canvas's push pins drawn as push-pin pictures: each pin a square 24
// pixels wide at depth -3995, above every layer; pins outside the widened
// view are left out. Picking any pin gives the set's object id.

#include "map/vobject.h"

#include <vtkPolyData.h>
#include <vtkTexture.h>
#include <vtkSmartPointer.h>

class ZPushPinData;

class VPushPin : public VObject
{
public:
    // The depth the pins are drawn at.
    static constexpr double kDepth = -3995.0;

    explicit VPushPin(ZPushPinData* pins);
    ~VPushPin() override;

    bool Create(bool render, int reserved = 1) override;
    bool Rebuild() override;
    QString GetFeatureID(vtkProp* prop, int cellId) override;
    QString GetClassName() override;

    // The pins' actor as last built (null when none was).
    vtkPolyData* PinMesh() const { return m_mesh; }

private:
    ZPushPinData* Pins() const;

    vtkSmartPointer<vtkTexture> m_texture;
    vtkSmartPointer<vtkPolyData> m_mesh;
};
