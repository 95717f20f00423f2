#pragma once
// A place collection: the document object of one "Places" item. It holds
// the places in order (a place's index, in decimal, is its feature id for
// picks, panes and the places dialog) and how its markers are drawn: depth,
// label field and display, marker picture. Places take no part in the map's
// selection, so the base's selection answers stand.
//
// Library quillmere_places (a layer kind over layers/common). Errors: a
// record that cannot be read leaves the stream failed, and the caller drops
// the object.

#include "data/zobjectdata.h"
#include "layers/places/poirecord.h"

#include <QList>
#include <QString>

#include <memory>

class ZPOI : public ZObjectData
{
public:
    ZPOI();
    ~ZPOI() override;

    // The whole record, type key first, version "1.00".
    void Write(QDataStream& out) override;
    // From the name on (the document reader has taken the type key); a
    // reader of an older place row reads that row instead.
    void Read(QDataStream& in) override;
    // An object that reads one row of the older key "My Places" as its one
    // place; the folder then merges it into the collection of that title.
    static std::unique_ptr<ZPOI> OlderPlaceReader();
    // One place of older releases, kept as a row of its own under the key
    // "My Places" (after its type key), appended as one more place.
    void AddPlaceFromStream(QDataStream& in);

    void AppendPlace(const POIRecord& place) { places.append(place); }
    // False for an index no place has; later places move up one index.
    bool RemovePlace(int index);
    // The place of a feature id, or null.
    POIRecord* Place(const QString& featureID);
    static QString FeatureID(int index) { return QString::number(index); }

    // The marker picture a new collection starts with: the application's
    // "myplaces.png", else its first marker, else none.
    static QString DefaultSymbolPath();

    // What the label shows and when.
    enum LabelField { LabelNone, LabelName, LabelAddress, LabelComments };
    enum LabelDisplay { LabelOnMouseOver, LabelWhenZoomedIn, LabelAlways, LabelNever };

    QList<POIRecord> places;
    double reservedValues[4] = {0, 0, 0, 0};
    qint32 layer = 1000;
    qint32 labelField = LabelName;
    qint32 labelDisplay = LabelWhenZoomedIn;
    QString symbolPath;
    bool settingsGeneralOpen = true;
    bool propertiesPlaceDataOpen = true;

private:
    bool m_readsOlderPlace = false;
};
