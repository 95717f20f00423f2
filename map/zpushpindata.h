#pragma once
// The push pins of the canvas: the places the find-location tool marked,
// keyed by id. The canvas keeps one set for its life; it is not saved in
// documents, but its record streams like any data object's.

#include "data/zobjectdata.h"
#include "map/zsinglepushpindata.h"

#include <QMultiMap>

class ZPushPinData : public ZObjectData
{
public:
    ZPushPinData();
    ~ZPushPinData() override;

    // Version, pin count, then (key, pin) pairs from the last id to the first.
    void Write(QDataStream& out) override;
    // A record that does not read whole leaves the set without pins and the
    // stream failed.
    void Read(QDataStream& in) override;

    // Replaces a pin of the same id.
    void InsertPin(const ZSinglePushPinData& pin);
    void ClearPins() { pins.clear(); }

    QString pinVersion = QStringLiteral("1.00");
    // Ordered by id. Reading keeps every pair of a record, even two of one key.
    QMultiMap<QString, ZSinglePushPinData> pins;
};
