/*
 * Streams the block common to all map objects and passes raster and blob calls on to the store of
 * the open document. Write and Read mirror each other: the block carries no field tags, so order
 * and types must agree, and the gates in Read tell which version brought a field. A new field
 * therefore needs a newer BaseBlockVersion and a gate of its own. The load and feature calls give
 * neutral answers for classes that do not override them.
 */
#include "data/zobjectdata.h"

#include "data/xdocumentrows.h"

#include <QDataStream>
#include <QUuid>

namespace {
// Version texts are compared as decimal numbers; the margin absorbs the
// rounding of texts such as "1.03".
constexpr double kVersionEpsilon = 1e-9;

bool AtLeast(double version, double gate)
{
    return version >= gate - kVersionEpsilon;
}

void WriteFlag(QDataStream& out, bool flag)
{
    out << qint8(flag ? 1 : 0);
}

bool ReadFlag(QDataStream& in)
{
    qint8 value = 0;
    in >> value;
    return value != 0;
}
} // namespace

// The guid and the dates are starting values that Read replaces. The transformation must exist
// from here on, as Write and Read dereference it.
ZObjectData::ZObjectData()
    : guid(QUuid::createUuid().toString())
    , transformation(std::make_unique<ZTransformationData>())
{
    const QDateTime now = QDateTime::currentDateTime();
    dateTime1 = now;
    periodStart = now;
    periodEnd = now;
    dateTime4 = now;
    dateTime5 = now;
}

ZObjectData::~ZObjectData() = default;

// A text that is no number becomes 0, which lies below every gate in Read and so selects the
// oldest layout.
double ZObjectData::VersionNumber(const QString& versionText)
{
    const QString text = versionText.simplified();
    if (text.isEmpty())
        return 1.0;
    return text.toDouble();
}

QString ZObjectData::BaseBlockVersion()
{
    return QStringLiteral("1.04");
}

void ZObjectData::Write(QDataStream& out)
{
    // The version stands third, behind two fields found in every layout, so Read knows it before
    // the first field that depends on it.
    out << guid << opacity << BaseBlockVersion() << displayType;
    // Filler: Read takes these strings, floats and doubles off the stream and drops them, so their
    // number and types are part of the layout.
    for (int i = 0; i < 5; ++i)
        out << QString(QLatin1String(""));
    for (int i = 0; i < 6; ++i)
        out << float(0);
    for (int i = 0; i < 6; ++i)
        out << double(0);
    for (double value : values)
        out << value;
    out << dateTime1 << dateTime4 << dateTime5;
    out << periodStart << periodEnd;
    // The stream order is not the member order: baseMapShown goes between flag6 and flag7, here
    // and in Read.
    for (bool flag : {lodActors, wireframe, addedToMap, flag4, pickable, flag6, baseMapShown, flag7, flag8,
                      itemExpanded, switchedOn})
        WriteFlag(out, flag);
    for (int i = 0; i < 3; ++i)
        out << qint8(0);
    out << legend.text << legend.image << legend.position.x << legend.position.y << legend.size.x
        << legend.size.y << legend.opacity << legend.width << legend.visible << legend.flag2 << legend.flag3;
    out << sectionState16 << legendSectionExpanded << sectionState15;
    const ZTransformationData& t = *transformation;
    out << t.t2 << t.t3 << t.t1 << t.t4 << t.t12 << t.t13 << t.t14 << t.t5 << t.t6 << t.t7 << t.t8 << t.t9
        << t.t10 << t.t11 << t.integer;
}

void ZObjectData::Read(QDataStream& in)
{
    QString versionText;
    in >> guid >> opacity >> versionText;
    // Example: "1.03" passes the gates up to 1.03 and skips displayType, while "1.05" is refused.
    // By then guid and opacity are already overwritten; the other members keep their values.
    const double v = VersionNumber(versionText);
    if (v > VersionNumber(BaseBlockVersion()) + kVersionEpsilon) {
        // Written by a newer program: the layout of what follows is unknown,
        // so the record must not be taken as read.
        in.setStatus(QDataStream::ReadCorruptData);
        return;
    }
    // Older records lack the field, and the member keeps what it had, -1 in a new object.
    if (AtLeast(v, 1.04))
        in >> displayType;

    QString text;
    for (int i = 0; i < 5; ++i)
        in >> text;
    float f = 0;
    for (int i = 0; i < 6; ++i)
        in >> f;
    double d = 0;
    for (int i = 0; i < 6; ++i)
        in >> d;
    for (double& value : values)
        in >> value;
    in >> dateTime1 >> dateTime4 >> dateTime5;
    if (AtLeast(v, 1.03)) {
        in >> periodStart >> periodEnd;
    } else {
        // A record without a period gets a very wide one, from the start of 1800 to the last
        // millisecond of 3000.
        periodStart = QDateTime(QDate(1800, 1, 1), QTime(0, 0), Qt::LocalTime);
        periodEnd = QDateTime(QDate(3000, 12, 31), QTime(23, 59, 59, 999), Qt::LocalTime);
    }
    for (bool* flag : {&lodActors, &wireframe, &addedToMap, &flag4, &pickable, &flag6, &baseMapShown, &flag7,
                       &flag8, &itemExpanded, &switchedOn})
        *flag = ReadFlag(in);
    for (int i = 0; i < 3; ++i)
        ReadFlag(in);
    // Below 1.01 the legend and both section states stay as they were.
    if (AtLeast(v, 1.01)) {
        in >> legend.text >> legend.image >> legend.position.x >> legend.position.y >> legend.size.x
            >> legend.size.y >> legend.opacity >> legend.width >> legend.visible >> legend.flag2 >> legend.flag3;
        in >> sectionState16 >> legendSectionExpanded;
    }
    if (AtLeast(v, 1.02))
        in >> sectionState15;
    ZTransformationData& t = *transformation;
    in >> t.t2 >> t.t3 >> t.t1 >> t.t4 >> t.t12 >> t.t13 >> t.t14 >> t.t5 >> t.t6 >> t.t7 >> t.t8 >> t.t9
        >> t.t10 >> t.t11 >> t.integer;
}

bool ZObjectData::LoadData()
{
    return false;
}

void ZObjectData::SetFeatureSelected(const QString&, bool) {}

bool ZObjectData::IsFeatureSelected(const QString&)
{
    return false;
}

int ZObjectData::SelectedFeatureCount()
{
    return 0;
}

int ZObjectData::FeatureCount()
{
    return 0;
}

int ZObjectData::FeatureCountInClass(double)
{
    return 0;
}

void ZObjectData::ExportData() {}

// Raster rows and other keyed blobs live in the open document, which the
// store reaches; without an installed implementation nothing is found.
void ZObjectData::PruneRasterRows(const QDate& from, const QDate& to)
{
    // Looked up at each call and not kept, so a newly installed store is used at once; the guid
    // picks out this object's rows.
    if (XDocumentRows* rows = XDocumentRows::Installed())
        rows->PruneRasterRows(guid, from, to);
}

void ZObjectData::DropRasterRows()
{
    if (XDocumentRows* rows = XDocumentRows::Installed())
        rows->DropRasterRows(guid);
}

bool ZObjectData::RasterDateRange(QDate& first, QDate& last)
{
    // With no store the answer is false, and first and last stay as the caller passed them.
    XDocumentRows* rows = XDocumentRows::Installed();
    return rows && rows->RasterDateRange(guid, first, last);
}

QStringList ZObjectData::RasterKeys()
{
    XDocumentRows* rows = XDocumentRows::Installed();
    return rows ? rows->RasterKeys(guid) : QStringList();
}

bool ZObjectData::ReadDocumentBlob(const QString& key, QByteArray& data, const QString& table)
{
    XDocumentRows* rows = XDocumentRows::Installed();
    if (!rows) {
        // Emptied so that the caller finds no bytes of an earlier read.
        data.clear();
        return false;
    }
    return rows->ReadBlob(key, data, table);
}

bool ZObjectData::WriteDocumentBlob(const QString& key, const QByteArray& data, const QString& table)
{
    XDocumentRows* rows = XDocumentRows::Installed();
    return rows && rows->WriteBlob(key, data, table);
}
