#pragma once
// The tree entry of one NWIS collection of stream-flow stations; all it does is
// the NWIS collection item's, with this kind's texts.
//
// Library quillmere_nwis.

#include "layers/nwis/xnwisitem.h"

class ZNWISStationData;

class XNWISStationItem : public XNWISItem
{
    Q_OBJECT
public:
    static constexpr int kTypeId = 127;

    // A new collection from an accepted search, named base + " #n".
    XNWISStationItem(XFolder* folder, ZNWISStationData* data, QString base);
    // A collection whose data object read its document record.
    XNWISStationItem(XFolder* folder, ZNWISStationData* restored, QString text, bool restoredFromDocument);
    ~XNWISStationItem() override;

    int TypeId() override { return kTypeId; }
    const Texts& KindTexts() const override;

public slots:
    void DisplayData() override;
};
