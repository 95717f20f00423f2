#pragma once
// One web-tile base map of the project: tile URL template, zoom range, layer
// order, opacity and type. Written as "1.2"; a record of version 1.0 reads
// without type and cache flag, which keep their defaults.

#include <QDataStream>
#include <QString>

class QObject;

class OSMData
{
public:
    OSMData();
    virtual ~OSMData();

    QString Version = QStringLiteral("1.2");
    QString name;
    QString URL;
    QString comments;
    qint32 minZoomLevel = 0;
    qint32 maxZoomLevel = 18;
    qint32 Layer = 1200;
    qint32 Opacity = 100;
    qint32 DefaultOn = 0;
    qint32 IsDisplayed = 0;
    QString uid;
    qint32 OSMTypeID = 1;
    bool CacheMap = true;
    // The base-map tree item that shows the record; not streamed, not owned.
    QObject* Item = nullptr;
};

QDataStream& operator<<(QDataStream& out, const OSMData& map);
QDataStream& operator>>(QDataStream& in, OSMData& map);
