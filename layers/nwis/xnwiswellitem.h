#pragma once
// The tree entry of one NWIS collection of groundwater wells; all it does is
// the NWIS collection item's, with this kind's texts.
//
// Library quillmere_nwis.

#include "layers/nwis/xnwisitem.h"

class ZNWISWellData;

class XNWISWellItem : public XNWISItem
{
    Q_OBJECT
public:
    static constexpr int kTypeId = 126;

    // A new collection from an accepted search, named base + " #n".
    XNWISWellItem(XFolder* folder, ZNWISWellData* data, QString base);
    // A collection whose data object read its document record.
    XNWISWellItem(XFolder* folder, ZNWISWellData* restored, QString text, bool restoredFromDocument);
    ~XNWISWellItem() override;

    int TypeId() override { return kTypeId; }
    const Texts& KindTexts() const override;

public slots:
    void DisplayData() override;
};
