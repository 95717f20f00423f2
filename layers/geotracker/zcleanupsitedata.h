#pragma once
// What the GeoTracker and EnviroStor site layers' data objects share: the
// query box and outline the area dialog writes, the period of the time
// period current at construction, the drawing layer, the label settings, the
// pane sections' flags, the load through XCleanupSiteLoad with the position
// of each record converted and filtered by the outline, and the frame of the
// tab-separated export. Each kind adds its record list, its type table and
// its document record.
//
// Library quillmere_geotracker. Errors: LoadData's outcome tells "no site in
// the area" from "could not be fetched"; the export's failures go to the
// user through XMessageSink.

#include "data/zobjectdata.h"
#include "data/zpolygon2d.h"
#include "layers/geotracker/xcleanupsiteload.h"
#include "map/xattributetablesource.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class GTParameters;
class QIODevice;

class ZCleanupSiteData : public ZObjectData, public XAttributeTableSource
{
public:
    explicit ZCleanupSiteData(const QString& objectTypeKey);
    ~ZCleanupSiteData() override;

    using Outcome = XCleanupSiteLoad::Outcome;

    double minLongitude = 0;
    double maxLongitude = 0;
    double minLatitude = 0;
    double maxLatitude = 0;
    QDateTime timePeriodStart;
    QDateTime timePeriodEnd;
    qint32 layer = 1000;
    qint32 labelField = 1;   // 0 None, 1 the site's name
    qint32 labelDisplay = 0; // 0 on mouse-over, 1 when zoomed in, 2 always, 3 never
    bool loaded = false;
    bool generalSectionOpen = true;
    bool unreadSectionFlag = true;
    bool symbolSectionOpen = true;
    bool siteDataSectionOpen = true;
    bool showProgress = true;
    ZPolygon2D queryPolygon;

    // How the last LoadData ended.
    Outcome LoadOutcome() const { return m_outcome; }

    // The export (Algorithm of the kinds): asks for a file and writes it;
    // a file that cannot be opened or written gives the warning.
    void ExportData() override;
    // Writes the header and the exported rows as tab-separated UTF-8 lines
    // ending in CRLF; a tab or line break inside a value becomes a blank.
    // False when a write failed.
    bool WriteExport(QIODevice* device) const;

    // Latitude or longitude as the export and the attribute table write it.
    static QString Coordinate(double value);

protected:
    // Converts a record's position and tells whether the record is taken:
    // false when the position cannot be converted or lies outside an
    // outline of three or more vertices.
    bool TakePosition(double latitude, double longitude, double* mapX, double* mapY) const;
    // Runs the load; true only when every counted record arrived and at
    // least one came.
    bool RunLoad(XCleanupSiteLoad& load);
    // The export's header and rows, each a list of fields.
    virtual QStringList ExportHeader() const = 0;
    virtual void ForEachExportRow(const std::function<void(const QStringList&)>& row) const = 0;

    // The box condition of the count SQL, its bounds written as the very
    // numbers the page requests carry.
    static QString InBox(double minLongitude, double maxLongitude, double minLatitude, double maxLatitude);
    // The document record of the GeoTracker layers of one form (cleanup
    // sites "1.03", permitted tanks "1.03"): leading is the number each kind
    // keeps in the first slot (the site display; the tanks' reserved number).
    // The reader changes nothing of a record that does not read whole and
    // answers false then.
    void WriteGeoTrackerRecord(QDataStream& out, qint32 leading, GTParameters& parameters);
    bool ReadGeoTrackerRecord(QDataStream& in, qint32* leading, GTParameters& parameters);

    // The common head of both document records: the five leading texts,
    // then the base block.
    void WriteHead(QDataStream& out);
    // Reads the four texts after the key and the base block into the object
    // (the version into *readVersion); false on a stream error.
    bool ReadHead(QDataStream& in, QString* readVersion);
    static void WritePolygon(QDataStream& out, const ZPolygon2D& polygon);
    static void ReadPolygon(QDataStream& in, ZPolygon2D& polygon);
    // The fields both records hold, read into a record of their own first so
    // that a damaged record changes nothing.
    struct Stored
    {
        double box[4] = {};
        qint32 layer = 1000;
        bool sections[4] = {true, true, true, true};
        ZPolygon2D polygon;
        QList<bool> flags;
    };
    void WriteBox(QDataStream& out) const;
    static void ReadBox(QDataStream& in, Stored& stored);
    // The four section flags in their stored order.
    void WriteSections(QDataStream& out) const;
    static void ReadSections(QDataStream& in, Stored& stored);
    static void WriteFlags(QDataStream& out, const QList<bool>& flags);
    static void ReadFlags(QDataStream& in, Stored& stored);
    // Takes box, layer, sections and outline.
    void TakeStored(const Stored& stored);

private:
    Outcome m_outcome = Outcome::Failed;
};
