/*
 * Holds what the GeoTracker layers' data objects share: default values, the position test for
 * fetched sites, running a load, exporting rows and the binary document record. Records are
 * written field by field without names, so each Read method must follow the order of its Write
 * partner exactly. Reading collects values in locals and a Stored struct, and TakeStored copies
 * them into the object only after the stream is found to be intact. Version numbers in the record
 * decide which later fields are expected.
 */
#include "layers/geotracker/zcleanupsitedata.h"

#include "data/xstreamlists.h"
#include "data/xutility.h"
#include "layers/common/xsitetsvexport.h"
#include "layers/geotracker/gtparameters.h"
#include "layers/geotracker/xgeotrackerstate.h"

#include <QByteArray>
#include <QDataStream>

#include <cmath>

namespace {
const QString kDatum = QStringLiteral("WGE");
// A vertex of a stored outline: two doubles; a visibility flag: one byte.
constexpr qint64 kVertexBytes = 16;
constexpr qint64 kFlagBytes = 1;
} // namespace

ZCleanupSiteData::ZCleanupSiteData(const QString& objectTypeKey)
{
    typeKey = objectTypeKey;
    name = QStringLiteral("Site Map");
    typeName = QStringLiteral("Site Map");
    classTag = QString();
    version = QStringLiteral("1.00");
    opacity = 95;
    pickable = true;
    // Without a current period the dates stay empty.
    QDateTime start, end;
    if (XGeoTrackerState::Current().CurrentTimePeriod(&start, &end)) {
        timePeriodStart = start;
        timePeriodEnd = end;
    }
}

ZCleanupSiteData::~ZCleanupSiteData() = default;

QString ZCleanupSiteData::Coordinate(double value)
{
    return QString::number(XUtility::Round(value, 6), 'f', 6);
}

// Accepts a site when its coordinates convert and the map point lies in the query polygon. Fewer
// than three vertices enclose no area, so every converted point is then accepted. The map point is
// written before the polygon test, so callers should use it only when the result is true.
bool ZCleanupSiteData::TakePosition(double latitude, double longitude, double* mapX, double* mapY) const
{
    if (XUtility::GeodeticToMap(latitude, longitude, kDatum, *mapX, *mapY, kDatum) != XUtility::CoordinateOk)
        return false;
    return queryPolygon.vertices.size() < 3 || XUtility::IsPointInPolygon(queryPolygon, ZPoint2D(*mapX, *mapY));
}

// loaded is cleared first, so it reads false while the load runs and after a failure. m_outcome
// keeps the exact result, since the returned bool only tells Loaded from everything else.
bool ZCleanupSiteData::RunLoad(XCleanupSiteLoad& load)
{
    loaded = false;
    load.showProgress = showProgress;
    load.run();
    m_outcome = load.outcome;
    loaded = m_outcome == Outcome::Loaded;
    return loaded;
}

// Rows are produced through a callback by ForEachExportRow, which ExportData uses too, so both
// ways out give the same header and rows.
bool ZCleanupSiteData::WriteExport(QIODevice* device) const
{
    return XSiteTsvExport::Write(device, ExportHeader(), [this](const XSiteTsvExport::Line& line) {
        ForEachExportRow(line);
    });
}

void ZCleanupSiteData::ExportData()
{
    XSiteTsvExport::Export(XGeoTrackerState::Current(), ExportHeader(),
                           [this](const XSiteTsvExport::Line& line) { ForEachExportRow(line); });
}

// The type key goes out first, but ReadHead starts at the name, so the key must already have been
// taken from the stream when ReadHead is called.
void ZCleanupSiteData::WriteHead(QDataStream& out)
{
    out << typeKey << name << typeName << classTag << version;
    ZObjectData::Write(out);
}

// The version is handed to the caller instead of being stored, because the fields that follow
// depend on it. The name strings are assigned only after the base part has been read without a
// stream error.
bool ZCleanupSiteData::ReadHead(QDataStream& in, QString* readVersion)
{
    QString readName, readTypeName, readClassTag;
    in >> readName >> readTypeName >> readClassTag >> *readVersion;
    if (in.status() != QDataStream::Ok)
        return false;
    ZObjectData::Read(in);
    if (in.status() != QDataStream::Ok)
        return false;
    name = readName;
    typeName = readTypeName;
    classTag = readClassTag;
    return true;
}

// Each list is preceded by its length. Three vertices and one part start take 4 + 48 + 4 + 4 = 60
// bytes.
void ZCleanupSiteData::WritePolygon(QDataStream& out, const ZPolygon2D& polygon)
{
    out << quint32(polygon.vertices.size());
    for (const ZPoint2D& p : polygon.vertices)
        out << p.x << p.y;
    out << quint32(polygon.partStarts.size());
    for (qint32 start : polygon.partStarts)
        out << start;
}

void ZCleanupSiteData::ReadPolygon(QDataStream& in, ZPolygon2D& polygon)
{
    XStreamLists::ReadList<ZPoint2D>(in, polygon.vertices, kVertexBytes,
                                     [](QDataStream& s, ZPoint2D& p) { s >> p.x >> p.y; });
    XStreamLists::ReadInts(in, polygon.partStarts);
}

// The order here fixes the meaning of box[0] to box[3] in TakeStored; changing one without the
// other would swap bounds in stored documents.
void ZCleanupSiteData::WriteBox(QDataStream& out) const
{
    out << minLongitude << maxLongitude << minLatitude << maxLatitude;
}

void ZCleanupSiteData::ReadBox(QDataStream& in, Stored& stored)
{
    for (double& bound : stored.box)
        in >> bound;
}

// The same tie holds for sections[0] to sections[3].
void ZCleanupSiteData::WriteSections(QDataStream& out) const
{
    out << generalSectionOpen << symbolSectionOpen << unreadSectionFlag << siteDataSectionOpen;
}

void ZCleanupSiteData::ReadSections(QDataStream& in, Stored& stored)
{
    for (bool& section : stored.sections)
        section = XStreamLists::ReadFlag(in);
}

void ZCleanupSiteData::WriteFlags(QDataStream& out, const QList<bool>& flags)
{
    out << quint32(flags.size());
    for (bool flag : flags)
        out << flag;
}

void ZCleanupSiteData::ReadFlags(QDataStream& in, Stored& stored)
{
    XStreamLists::ReadList<bool>(in, stored.flags, kFlagBytes,
                                 [](QDataStream& s, bool& v) { v = XStreamLists::ReadFlag(s); });
}

// Plain assignments that cannot fail, kept apart from reading so that a damaged record does not
// replace half of these fields.
void ZCleanupSiteData::TakeStored(const Stored& stored)
{
    minLongitude = stored.box[0];
    maxLongitude = stored.box[1];
    minLatitude = stored.box[2];
    maxLatitude = stored.box[3];
    layer = stored.layer;
    generalSectionOpen = stored.sections[0];
    symbolSectionOpen = stored.sections[1];
    unreadSectionFlag = stored.sections[2];
    siteDataSectionOpen = stored.sections[3];
    queryPolygon = stored.polygon;
}

// All four bounds are inclusive. InBox(-122.5, -122, 37, 38) gives "longitude >= -122.5 and
// longitude <= -122 and latitude >= 37 and latitude <= 38".
QString ZCleanupSiteData::InBox(double minLon, double maxLon, double minLat, double maxLat)
{
    // Every digit a double holds: the count covers exactly the pages' box.
    const auto bound = [](double value) { return QString::number(value, 'g', 17); };
    return QStringLiteral("longitude >= %1 and longitude <= %2 and latitude >= %3 and latitude <= %4")
        .arg(bound(minLon), bound(maxLon), bound(minLat), bound(maxLat));
}

// The version is set before WriteHead because the head carries it. A layer read from an older
// record is therefore written in the 1.03 layout. The constant 0 fills a slot that the reader
// reads and drops.
void ZCleanupSiteData::WriteGeoTrackerRecord(QDataStream& out, qint32 leading, GTParameters& parameters)
{
    version = QStringLiteral("1.03");
    WriteHead(out);
    out << leading << labelDisplay << qint32(0);
    WriteBox(out);
    out << timePeriodStart << timePeriodEnd;
    out << layer;
    WriteSections(out);
    WritePolygon(out, queryPolygon);
    out << labelField;
    parameters.version = QStringLiteral("1.00");
    // The count always tells the list that follows.
    parameters.flagCount = parameters.visible.size();
    out << parameters.version << parameters.symbolSizeIndex << parameters.flagCount;
    WriteFlags(out, parameters.visible);
}

// Accepts records from before 1.01 up to 1.03: the polygon is expected from 1.01 and the label
// field from 1.02. A 1.01 record thus has a polygon but keeps the object's current label field.
bool ZCleanupSiteData::ReadGeoTrackerRecord(QDataStream& in, qint32* leading, GTParameters& parameters)
{
    QString readVersion;
    if (!ReadHead(in, &readVersion))
        return false;
    const double number = VersionNumber(readVersion);
    qint32 readLeading = 0, readLabelDisplay = 0, zero = 0;
    in >> readLeading >> readLabelDisplay >> zero;
    // The number is present in older records and must be read to keep the stream in step, but its
    // value is replaced by 1.
    if (!XStreamLists::AtLeast(number, 1.03))
        readLabelDisplay = 1;
    Stored stored;
    ReadBox(in, stored);
    QDateTime start, end;
    in >> start >> end;
    in >> stored.layer;
    ReadSections(in, stored);
    if (XStreamLists::AtLeast(number, 1.01))
        ReadPolygon(in, stored.polygon);
    qint32 readLabelField = labelField;
    if (XStreamLists::AtLeast(number, 1.02))
        in >> readLabelField;
    QString parametersVersion;
    qint32 sizeIndex = 0, storedCount = 0; // the list's own count is the one used
    in >> parametersVersion >> sizeIndex >> storedCount;
    ReadFlags(in, stored);
    // A QDataStream keeps its first error, so this single test covers all the reads above. Nothing
    // except what ReadHead took has been assigned before it.
    if (in.status() != QDataStream::Ok)
        return false;
    version = readVersion;
    *leading = readLeading;
    labelDisplay = readLabelDisplay;
    timePeriodStart = start;
    timePeriodEnd = end;
    TakeStored(stored);
    labelField = readLabelField;
    parameters.version = parametersVersion;
    parameters.symbolSizeIndex = sizeIndex;
    parameters.TakeVisible(stored.flags);
    // Counted from the list as TakeVisible left it, so count and list agree whatever the record
    // said.
    parameters.flagCount = parameters.visible.size();
    return true;
}
