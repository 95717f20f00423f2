#pragma once
// One place: a named point of interest with its address, comments, its
// geographic position (WGS 84 degrees) and the same position on the map.
// The two forms are set together; the marker layer keeps its working flags
// (outside the view, shown) with the place.

#include "service/entitydata.h"

#include <QList>
#include <QMetaType>
#include <QString>

class QDataStream;

class POIRecord : public EntityData
{
public:
    POIRecord();
    POIRecord(const POIRecord&) = default;
    POIRecord& operator=(const POIRecord&) = default;
    ~POIRecord() override;

    // The fields of one place in the document's order.
    void Write(QDataStream& out) const;
    void Read(QDataStream& in);

    // The least a place takes in a document: five numbers, three flags and
    // three empty texts.
    static constexpr qint64 kMinStreamBytes = 5 * 8 + 3 * 1 + 3 * 4;

    double recordVersion = 1.0; // always written as 1.0
    bool on = true;
    double longitude = 0;
    double latitude = 0;
    double x = 0;
    double y = 0;
    bool outsideView = false;
    bool shown = true;
    QString name;
    QString address;
    QString comments;
};

// The place block of a collection's record: a count, then the places.
// Reading empties the list first; a stream error after a place empties it
// again and ends the block; a count the rest of the stream cannot hold is
// refused before anything is read. An error the stream had on entry is put
// back afterwards.
QDataStream& operator<<(QDataStream& out, const QList<POIRecord>& places);
QDataStream& operator>>(QDataStream& in, QList<POIRecord>& places);

// Panes and the places dialog pass a place by pointer in their signals.
Q_DECLARE_METATYPE(POIRecord*)
