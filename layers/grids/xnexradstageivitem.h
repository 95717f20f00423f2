#pragma once
// NEXRAD Stage IV precipitation in the object tree: a gridded-map item with
// the precipitation data object and visual. It zooms to the corners of its
// area, and a restored layer aggregates the displayed period only when its
// record brought no current-step values.
//
// Library quillmere_grids.

#include "layers/grids/xrmitem.h"

class ZNEXRADStageIV;

class XNEXRADStageIVItem : public XRMItem
{
    Q_OBJECT
public:
    XNEXRADStageIVItem(XRMFolder* folder, std::unique_ptr<ZNEXRADStageIV> data);
    ~XNEXRADStageIVItem() override;

public slots:
    void ZoomTo() override;

protected:
    std::unique_ptr<VRM> MakeVisual() override;
    bool AggregatesOnRestore() const override;
};
