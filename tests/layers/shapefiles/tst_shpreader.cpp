// The main-file reader against GDAL/OGR on files OGR and XShapefileWriter
// write, against byte fixtures for what OGR never writes, and on damaged
// files: a damaged record ends the reading with the records before it and a
// message naming the file and the record, and no count makes the reader
// allocate beyond the file's size.
#include "layers/common/xshapefilewriter.h"
#include "layers/shapefiles/shpreader.h"

#include "ogrshapes.h"
#include "qmxtest.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <algorithm>

using ogrshapes::Part;
using ogrshapes::Vertex;

namespace {

// A main file written field by field.
class ShpBytes
{
public:
    // Writes the 100-byte file header: 28 bytes big-endian up to and including the file length,
    // then the version, the file type and eight doubles little-endian. The doubles are 0 to 7 in
    // order, so each header field has its own value and a reader that mixes two of them up is
    // noticed.
    explicit ShpBytes(qint32 fileType)
    {
        BigInt(9994);
        // Five unused integers fill bytes 4 to 23, which puts the file length at byte 24, where
        // Bytes() patches it.
        for (int i = 0; i < 5; ++i)
            BigInt(0);
        BigInt(50); // patched by Bytes()
        Int(1000);
        Int(fileType);
        for (int i = 0; i < 8; ++i)
            Double(i);
    }
    // The format mixes byte orders: the file code, the file length and the two fields of a record
    // header are big-endian, while everything inside a record's content is little-endian and goes
    // through Int() and Double().
    void BigInt(qint32 v)
    {
        char b[4];
        // The bytes are appended with an explicit length because zero bytes among them would end a
        // C string.
        qToBigEndian(v, b);
        m_data.append(b, 4);
    }
    void Int(qint32 v)
    {
        char b[4];
        qToLittleEndian(v, b);
        m_data.append(b, 4);
    }
    void Double(double v)
    {
        char b[8];
        qToLittleEndian(v, b);
        m_data.append(b, 8);
    }
    // Starts a record of that type; its content length is set by End().
    void Begin(qint32 type)
    {
        // Remembered for End(), which needs it to find the length field. A second Begin() before
        // End() would overwrite it and leave the first record with a length of 0.
        m_recordStart = m_data.size();
        // Records are numbered from 1.
        BigInt(++m_number);
        BigInt(0);
        // The type is the first field of the content, so it counts towards the content length,
        // unlike the 8 bytes before it.
        Int(type);
    }
    void End()
    {
        // The length is in 16-bit words and leaves out the 8-byte record header. A point has 4
        // bytes of type and 16 of coordinates, so 20 / 2 = 10 words.
        const qint32 words = qint32((m_data.size() - m_recordStart - 8) / 2);
        // The length field follows the 4-byte record number.
        qToBigEndian(words, m_data.data() + m_recordStart + 4);
    }
    void Box(double x0, double y0, double x1, double y1)
    {
        Double(x0);
        Double(y0);
        Double(x1);
        Double(y1);
    }
    // Returns a copy with the file length set, in words like the record lengths. The builder's own
    // bytes stay as they are, so more records could be added afterwards.
    QByteArray Bytes() const
    {
        QByteArray out = m_data;
        qToBigEndian(qint32(out.size() / 2), out.data() + 24);
        return out;
    }
    // The file length in bytes so far, header included; a test subtracts the headers from it to
    // get a record's content size.
    int Size() const { return m_data.size(); }

private:
    QByteArray m_data;
    // Byte position of the header of the record begun last.
    int m_recordStart = 0;
    // Number given to the record begun last.
    qint32 m_number = 0;
};

// A multi-part record body (types 3, 5, 13, 15, 23, 25, 31): parts of the
// given sizes, point i at (i, 2i), z = 100 + i, m = 200 + i.
void AddMultiPart(ShpBytes& b, qint32 type, const QList<int>& partSizes, bool withM)
{
    // The point count is the sum of the part sizes, so the counts and starts written here agree
    // with each other; tests that need a wrong count patch the finished bytes.
    int n = 0;
    for (int size : partSizes)
        n += size;
    b.Begin(type);
    // The box ends at (n, 2n) although the last point is (n - 1, 2n - 2). The Z and M ranges below
    // also end one above their largest value. A test can thus tell a limit read from the file from
    // one computed out of the points.
    b.Box(0, 0, n, 2 * n);
    b.Int(partSizes.size());
    b.Int(n);
    int start = 0;
    // Each part is given by the index of its first point: sizes 4 and 5 give the starts 0 and 4.
    for (int size : partSizes) {
        b.Int(start);
        start += size;
    }
    // A multipatch has an array of part types between the part starts and the points; the other
    // types go straight on to the points.
    if (type == 31)
        for (int i = 0; i < partSizes.size(); ++i)
            b.Int(5); // ring
    for (int i = 0; i < n; ++i) {
        b.Double(i);
        b.Double(2 * i);
    }
    // The Z block, a range and then one value per point, comes before the measures, so leaving the
    // measures out does not move it.
    if (type == 13 || type == 15 || type == 31) {
        b.Double(100);
        b.Double(100 + n);
        for (int i = 0; i < n; ++i)
            b.Double(100 + i);
    }
    // The measures are the last block and may be absent. Nothing in the record announces them;
    // just the content length differs.
    if (withM) {
        b.Double(200);
        b.Double(200 + n);
        for (int i = 0; i < n; ++i)
            b.Double(200 + i);
    }
    b.End();
}

// Like AddMultiPart() for types 8, 18 and 28, with the same point, Z and M values but without a
// part count or part starts.
void AddMultiPoint(ShpBytes& b, qint32 type, int n, bool withM)
{
    b.Begin(type);
    b.Box(0, 0, n, 2 * n);
    b.Int(n);
    for (int i = 0; i < n; ++i) {
        b.Double(i);
        b.Double(2 * i);
    }
    if (type == 18) {
        b.Double(100);
        b.Double(100 + n);
        for (int i = 0; i < n; ++i)
            b.Double(100 + i);
    }
    if (withM) {
        b.Double(200);
        b.Double(200 + n);
        for (int i = 0; i < n; ++i)
            b.Double(200 + i);
    }
    b.End();
}

// Tells which of the record types used here carry a Z value for each point.
bool HasZ(qint32 type)
{
    return type == 11 || type == 13 || type == 15 || type == 18 || type == 31;
}

// A record's parts as compared with OGR's: each point alone for the point
// types, else the parts by their starts.
QList<Part> RecordParts(const ShpRecord& record)
{
    QList<Part> parts;
    // A Z or M that the record does not have becomes NAN. The index checks keep a record whose
    // arrays are shorter than its points from being read out of bounds.
    const auto vertex = [](const ShpXY& p, const std::vector<double>* z, const ShpMeasures* m, size_t i) {
        return Vertex{p.x, p.y, z && i < z->size() ? (*z)[i] : NAN,
                      m && m->present && i < m->m.size() ? m->m[i] : NAN};
    };
    // A record of none of these three families, such as a Null, yields no parts, which matches
    // what an OGR feature without geometry gives.
    if (const ShpPoint* p = record.Point()) {
        const auto* pm = dynamic_cast<const ShpPointM*>(p);
        const auto* pz = dynamic_cast<const ShpPointZ*>(p);
        parts.append(Part{{p->x, p->y, pz ? pz->z : NAN, pm ? pm->m : NAN}});
    } else if (const ShpMultiPoint* mp = record.MultiPoint()) {
        const auto* mm = dynamic_cast<const ShpMultiPointM*>(mp);
        const auto* mz = dynamic_cast<const ShpMultiPointZ*>(mp);
        for (size_t i = 0; i < mp->points.size(); ++i)
            parts.append(Part{vertex(mp->points[i], mz ? &mz->z : nullptr, mm ? &mm->measures : nullptr, i)});
    } else if (const ShpPolyLine* line = record.PolyLine()) {
        const auto* lm = dynamic_cast<const ShpPolyLineM*>(line);
        const auto* lz = dynamic_cast<const ShpPolyLineZ*>(line);
        for (size_t k = 0; k < line->parts.size(); ++k) {
            // A part ends where the next one starts, and the last one at the end of the points.
            // With the starts 0 and 2 and five points, the parts are points 0 to 1 and 2 to 4.
            const size_t end = k + 1 < line->parts.size() ? size_t(line->parts[k + 1]) : line->points.size();
            Part part;
            for (size_t i = size_t(line->parts[k]); i < end; ++i)
                part.append(vertex(line->points[i], lz ? &lz->z : nullptr, lm ? &lm->measures : nullptr, i));
            parts.append(part);
        }
    }
    return parts;
}

// How far a record moves the running point index: a single point counts as one and a Null as none,
// the other families by the count stored in the record.
int PointCount(const ShpRecord& record)
{
    if (record.Point())
        return 1;
    if (const ShpMultiPoint* mp = record.MultiPoint())
        return mp->numPoints;
    if (const ShpPolyLine* line = record.PolyLine())
        return line->numPoints;
    if (const ShpMultiPatch* patch = record.MultiPatch())
        return patch->numPoints;
    return 0;
}

// OGR writes what it was given; where it has no Z or no M the reader's
// value is not compared.
bool SameVertex(const Vertex& ours, const Vertex& ogr)
{
    // The isnan() tests are on OGR's side alone: a NAN compares unequal to everything, so if OGR
    // has a Z or M and the reader gave none, the vertices differ. Equality is exact because the
    // reader should hand over the stored doubles unrounded.
    return ours.x == ogr.x && ours.y == ogr.y && (std::isnan(ogr.z) || ours.z == ogr.z)
           && (std::isnan(ogr.m) || ours.m == ogr.m);
}

// Compares part by part and vertex by vertex. The lists are taken by value because the comparison
// as a set sorts them, and the caller's order must not change.
bool SameParts(QList<Part> ours, QList<Part> ogr, bool asSet)
{
    if (asSet) {
        // Orders parts by their vertices, so that equal sets of rings end up in the same sequence
        // on both sides whatever order each reader gave them. The order of vertices within a ring
        // still has to agree.
        const auto before = [](const Part& a, const Part& b) {
            return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
        };
        std::sort(ours.begin(), ours.end(), before);
        std::sort(ogr.begin(), ogr.end(), before);
    }
    if (ours.size() != ogr.size())
        return false;
    for (int k = 0; k < ours.size(); ++k) {
        if (ours.at(k).size() != ogr.at(k).size())
            return false;
        for (int i = 0; i < ours.at(k).size(); ++i)
            if (!SameVertex(ours.at(k).at(i), ogr.at(k).at(i)))
                return false;
    }
    return true;
}

// Calls the reader and returns its message; whether it succeeded goes to ok if the caller passes
// one. After a failure the header and records hold what was read before the damage, and the tests
// look at those too.
QByteArray Read(const QString& path, std::unique_ptr<ShpHeader>& header, std::vector<ShpRecord>& records,
                bool* ok = nullptr)
{
    std::string why;
    const bool done = ReadShpFile(path.toUtf8().constData(), header, records, &why);
    if (ok)
        *ok = done;
    return QByteArray::fromStdString(why);
}

// Replaces the file's contents and succeeds if every byte was taken. The file is closed on return,
// so a reader opening it next sees the complete data.
bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Through XShapefileWriter: each WKT read by OGR, its points handed over.
bool WriteThroughWriter(const QString& path, XShapefileWriter::Geometry geometry, const QStringList& wkts)
{
    XShapefileWriter writer(path);
    if (writer.Open(QStringLiteral("fixture"), geometry, {{"NAME", XShapefileWriter::FieldType::String, 20}})
        != XShapefileWriter::Failure::None)
        return false;
    for (const QString& wkt : wkts) {
        OGRGeometry* g = nullptr;
        const QByteArray text = wkt.toLatin1();
        if (OGRGeometryFactory::createFromWkt(text.constData(), nullptr, &g) != OGRERR_NONE)
            return false;
        // createFromWkt() hands the geometry over to the caller; held here, it is freed on the
        // early returns as well.
        std::unique_ptr<OGRGeometry> owned(g);
        QList<Part> parts;
        ogrshapes::AddParts(g, parts);
        QList<ZPoint2D> points;
        // Just the first part is handed on, so a fixture for the writer should be a single point,
        // line or ring; holes and further parts would be dropped.
        for (const Vertex& v : parts.value(0))
            points.append(ZPoint2D(v.x, v.y));
        bool added = false;
        if (geometry == XShapefileWriter::Geometry::Point)
            added = writer.AddPoint(points.at(0).x, points.at(0).y, {wkt.left(10)});
        else if (geometry == XShapefileWriter::Geometry::LineString)
            added = writer.AddLineString(points, {wkt.left(10)});
        else
            added = writer.AddPolygon(points, {wkt.left(10)});
        if (!added)
            return false;
    }
    // The file counts as written when Commit() reports no failure, not when the last geometry has
    // been added.
    return writer.Commit(QString()) == XShapefileWriter::Failure::None;
}

// A small file of every family: a polygon of two parts, a Null, a point, a
// multipoint, a PolyLineZ with M, a type-2 record.
QByteArray MixedFile()
{
    ShpBytes b(5);
    AddMultiPart(b, 5, {4, 5}, false);
    b.Begin(0);
    b.End();
    b.Begin(1);
    b.Double(7.5);
    b.Double(-3.25);
    b.End();
    AddMultiPoint(b, 8, 3, false);
    // Type 2 belongs to no family the reader keeps, so the six records written here come back as
    // five.
    b.Begin(2);
    b.Double(1);
    b.End();
    AddMultiPart(b, 13, {3}, true);
    return b.Bytes();
}

} // namespace

// The tests write a file into the shared temporary folder, read it back through Read() and compare
// the result with OGR or with the values the fixture was built from.
class TestShpReader : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void readsAsOgrDoes_data();
    void readsAsOgrDoes();
    void headerOnlyOrNoShapefile_data();
    void headerOnlyOrNoShapefile();
    void recordsByTheirOwnTypeAndRunningIndex();
    void measuresReadOnlyBeyondTheirThreshold_data();
    void measuresReadOnlyBeyondTheirThreshold();
    void damagedCountsNameTheRecord_data();
    void damagedCountsNameTheRecord();
    void cutAtEveryOffsetKeepsTheRecordsBefore();

private:
    // Shared by all tests and removed with the test object. Tests that reuse a name write the file
    // anew before reading it.
    QTemporaryDir m_dir;
};

void TestShpReader::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Without OGR's driver there is no reference to compare with. A failure here makes Qt Test
    // skip the test functions.
    QVERIFY(ogrshapes::Driver());
}

void TestShpReader::readsAsOgrDoes_data()
{
    QTest::addColumn<int>("writer"); // 0 OGR, else the XShapefileWriter geometry + 1
    QTest::addColumn<int>("layerType");
    QTest::addColumn<QStringList>("wkts");
    QTest::addColumn<int>("shapeType"); // of every record with a geometry
    // Set for the polygon rows, where OGR sorts rings into polygons with holes and may return them
    // in another order than the file has.
    QTest::addColumn<bool>("ringsAsSet");

    QTest::newRow("points with a Null") << 0 << int(wkbPoint)
                                        << QStringList{"POINT (1 2)", "", "POINT (-120.5 38.25)", "POINT (3e6 -4e6)"}
                                        << 1 << false;
    QTest::newRow("PointZ") << 0 << int(wkbPoint25D) << QStringList{"POINT Z (1 2 3)", "POINT Z (4 5 -6.5)"} << 11
                            << false;
    QTest::newRow("PointM") << 0 << int(wkbPointM) << QStringList{"POINT M (1 2 7)", "POINT M (-4 5 8.5)"} << 21
                            << false;
    QTest::newRow("multipoints") << 0 << int(wkbMultiPoint)
                                 << QStringList{"MULTIPOINT (1 2,3 4,5 6)", "", "MULTIPOINT (7 8)"} << 8 << false;
    QTest::newRow("MultiPointZ") << 0 << int(wkbMultiPoint25D) << QStringList{"MULTIPOINT Z (1 2 3,4 5 6)"} << 18
                                 << false;
    QTest::newRow("polylines of one and two parts")
        << 0 << int(wkbLineString)
        << QStringList{"LINESTRING (0 0,1 1,2 0)", "MULTILINESTRING ((0 0,1 0),(5 5,6 6,7 5))", ""} << 3 << false;
    QTest::newRow("PolyLineM") << 0 << int(wkbLineStringM) << QStringList{"LINESTRING M (0 0 1,1 1 2,3 1 4)"} << 23
                               << false;
    QTest::newRow("polygons with holes and several parts")
        << 0 << int(wkbPolygon)
        << QStringList{"POLYGON ((0 0,0 10,10 10,10 0,0 0),(2 2,4 2,4 4,2 4,2 2))",
                       "MULTIPOLYGON (((20 0,20 5,25 5,25 0,20 0)),((30 0,30 5,35 5,35 0,30 0),"
                       "(31 1,32 1,32 2,31 2,31 1)))",
                       "", "POLYGON ((-1 -1,-1 -0.5,-0.5 -0.5,-1 -1))"}
        << 5 << true;
    QTest::newRow("PolygonZ") << 0 << int(wkbPolygon25D)
                              << QStringList{"POLYGON Z ((0 0 1,0 1 2,1 1 3,1 0 4,0 0 1))"} << 15 << true;
    // The geometry is stored plus one, so that 0 stays free for OGR. The layer type is not used in
    // the writer rows.
    QTest::newRow("writer points") << int(XShapefileWriter::Geometry::Point) + 1 << 0
                                   << QStringList{"POINT (10 20)", "POINT (-30.125 40.5)"} << 1 << false;
    QTest::newRow("writer lines") << int(XShapefileWriter::Geometry::LineString) + 1 << 0
                                  << QStringList{"LINESTRING (0 0,1 1,2 0)", "LINESTRING (5 5,6 7)"} << 3 << false;
    QTest::newRow("writer polygons") << int(XShapefileWriter::Geometry::Polygon) + 1 << 0
                                     << QStringList{"POLYGON ((0 0,0 10,10 10,10 0,0 0))",
                                                    "POLYGON ((20 0,25 0,25 5,20 0))"}
                                     << 5 << true;
}

void TestShpReader::readsAsOgrDoes()
{
    QFETCH(int, writer);
    QFETCH(int, layerType);
    QFETCH(QStringList, wkts);
    QFETCH(int, shapeType);
    QFETCH(bool, ringsAsSet);

    // The file is named after the data row, with the spaces replaced, so each row writes to a path
    // of its own.
    const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_') + ".shp");
    if (writer == 0)
        QVERIFY(ogrshapes::Write(path, OGRwkbGeometryType(layerType), wkts, false));
    else
        QVERIFY(WriteThroughWriter(path, XShapefileWriter::Geometry(writer - 1), wkts));

    std::unique_ptr<ShpHeader> header;
    std::vector<ShpRecord> records;
    bool ok = false;
    const QByteArray why = Read(path, header, records, &ok);
    QVERIFY2(ok, why.constData());
    QVERIFY(header);
    QCOMPARE(header->fileCode, 9994);
    QCOMPARE(header->shapeType, shapeType);

    // OGR opens the same file that was just read, so both readers work on identical bytes. The
    // dataset owns the layer and has to stay open while the features are read.
    ogrshapes::Dataset set = ogrshapes::Open(path);
    QVERIFY(set);
    OGRLayer* layer = set->GetLayer(0);
    QCOMPARE(qint64(records.size()), qint64(layer->GetFeatureCount()));
    // The count is also held against the input, so a geometry lost by the writer would show even
    // though both readers agree on the file.
    QCOMPARE(int(records.size()), wkts.size());
    layer->ResetReading();
    int running = 0;
    for (size_t r = 0; r < records.size(); ++r) {
        const ShpRecord& record = records[r];
        // GetNextFeature() gives the feature to the caller, and DestroyFeature() is OGR's own way
        // to free it.
        std::unique_ptr<OGRFeature, void (*)(OGRFeature*)> feature(layer->GetNextFeature(),
                                                                   OGRFeature::DestroyFeature);
        QVERIFY(feature);
        const OGRGeometry* geometry = feature->GetGeometryRef();
        // A feature without geometry must be a Null record, type 0; it keeps its place and its
        // number in the list.
        QCOMPARE(record.shapeType, geometry ? shapeType : 0);
        QCOMPARE(record.recordNumber, int(r) + 1);
        QVERIFY(record.body);
        // The index of a record's first point is the number of points in all records before it.
        // Records of 3, 0 and 1 points start at 0, 3 and 3.
        QCOMPARE(record.body->firstPointIndex, running);
        running += PointCount(record);
        QList<Part> ogrParts;
        ogrshapes::AddParts(geometry, ogrParts);
        QVERIFY2(SameParts(RecordParts(record), ogrParts, ringsAsSet), qPrintable(QStringLiteral("record %1").arg(r)));
    }
}

void TestShpReader::headerOnlyOrNoShapefile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("isShapefile");
    const QByteArray header = ShpBytes(1).Bytes();
    QTest::newRow("a 100-byte file") << header << true;
    // 9994 is 0x270A, so these are its bytes in the wrong order. The rest of the header is kept,
    // which leaves the file code as the sole reason to refuse it.
    QTest::newRow("9994 little-endian") << QByteArray("\x0A\x27\x00\x00", 4) + header.mid(4) << false;
    QTest::newRow("99 bytes") << header.left(99) << false;
    QTest::newRow("empty") << QByteArray() << false;
    // Fewer bytes than a record header after the header: the end of the records.
    QTest::newRow("a record header cut short") << header + QByteArray(11, '\0') << true;
}

void TestShpReader::headerOnlyOrNoShapefile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, isShapefile);
    const QString path = m_dir.filePath(QStringLiteral("header.shp"));
    QVERIFY(WriteFile(path, bytes));
    std::unique_ptr<ShpHeader> header;
    std::vector<ShpRecord> records;
    bool ok = false;
    Read(path, header, records, &ok);
    // A null header is how the reader reports that the file is no shapefile; a file with a header
    // and no records is read successfully.
    QCOMPARE(bool(header), isShapefile);
    QCOMPARE(ok, isShapefile);
    QVERIFY(records.empty());
    if (isShapefile) {
        QCOMPARE(header->shapeType, 1);
        QCOMPARE(header->version, 1000);
        // The builder wrote the doubles 0 to 7, so the third is xmax and the last is mmax.
        QCOMPARE(header->xmax, 2.0);
        QCOMPARE(header->mmax, 7.0);
        // Counted in words: 100 bytes. It holds for the row with 11 more bytes too, as those are
        // appended after the length was set.
        QCOMPARE(header->fileLength, 50);
    }
}

void TestShpReader::recordsByTheirOwnTypeAndRunningIndex()
{
    // A Polygon file holding a PolyLine, a Null, a point, a type-2 record and
    // a multipoint.
    ShpBytes b(5);
    AddMultiPart(b, 3, {2, 3}, false);
    b.Begin(0);
    b.End();
    b.Begin(1);
    b.Double(7.5);
    b.Double(-3.25);
    b.End();
    b.Begin(2);
    b.Double(1);
    b.Double(2);
    b.End();
    AddMultiPoint(b, 8, 4, false);
    // PointZ holds x, y, z and m in this order; PointM below holds x, y and m.
    b.Begin(11);
    for (double v : {1.0, 2.0, 3.0, 4.0})
        b.Double(v);
    b.End();
    b.Begin(21);
    for (double v : {5.0, 6.0, 7.0})
        b.Double(v);
    b.End();
    const QString path = m_dir.filePath(QStringLiteral("types.shp"));
    QVERIFY(WriteFile(path, b.Bytes()));

    std::unique_ptr<ShpHeader> header;
    std::vector<ShpRecord> records;
    bool ok = false;
    const QByteArray why = Read(path, header, records, &ok);
    QVERIFY2(ok, why.constData());
    QCOMPARE(header->shapeType, 5);
    QList<int> types, firsts, numbers;
    for (const ShpRecord& r : records) {
        types << r.shapeType;
        firsts << r.body->firstPointIndex;
        numbers << r.recordNumber;
    }
    // The fourth record, of type 2, is left out without ending the reading.
    QCOMPARE(types, (QList<int>{3, 0, 1, 8, 11, 21}));
    // The first record has 5 points, the Null none, the point 1, the multipoint 4 and the PointZ
    // 1: hence 0, 5, 5, 6, 10 and 11. The type-2 record adds nothing to the index.
    QCOMPARE(firsts, (QList<int>{0, 5, 5, 6, 10, 11}));
    // The numbers come from the file, so a gap at 4 shows where the skipped record was; a record's
    // place in the list is not its number.
    QCOMPARE(numbers, (QList<int>{1, 2, 3, 5, 6, 7}));
    const ShpPolyLine* line = records[0].PolyLine();
    QVERIFY(line);
    QCOMPARE(line->parts, (std::vector<int32_t>{0, 2}));
    QCOMPARE(line->points[4].y, 8.0);
    // The box as stored, 2 * 5; the highest point has y = 8.
    QCOMPARE(line->box.ymax, 10.0);
    QCOMPARE(records[2].Point()->x, 7.5);
    const ShpMultiPoint* multi = records[3].MultiPoint();
    QVERIFY(multi);
    QCOMPARE(multi->numPoints, 4);
    QCOMPARE(multi->points[3].x, 3.0);
    const auto* pz = dynamic_cast<const ShpPointZ*>(records[4].body.get());
    QVERIFY(pz);
    QCOMPARE(pz->x, 1.0);
    QCOMPARE(pz->y, 2.0);
    QCOMPARE(pz->z, 3.0);
    QCOMPARE(pz->m, 4.0);
    const auto* pm = dynamic_cast<const ShpPointM*>(records[5].body.get());
    // The second cast makes sure that a PointM is not delivered as a PointZ, which has a measure
    // as well.
    QVERIFY(pm && !dynamic_cast<const ShpPointZ*>(pm));
    QCOMPARE(pm->m, 7.0);
}

void TestShpReader::measuresReadOnlyBeyondTheirThreshold_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("withM");
    // The types whose measures are optional, each once with and once without them, which makes 14
    // rows.
    for (int type : {13, 15, 18, 23, 25, 28, 31})
        for (bool withM : {false, true})
            QTest::addRow("type %d %s", type, withM ? "with M" : "at the threshold") << type << withM;
}

void TestShpReader::measuresReadOnlyBeyondTheirThreshold()
{
    QFETCH(int, type);
    QFETCH(bool, withM);
    ShpBytes b(type);
    if (type == 18 || type == 28)
        AddMultiPoint(b, type, 3, withM);
    else
        AddMultiPart(b, type, {3, 4}, withM);
    const int parts = type == 18 || type == 28 ? 0 : 2;
    const int points = type == 18 || type == 28 ? 3 : 7;
    // What remains after the 100-byte file header and the 8-byte record header is the content of
    // the single record.
    const qint64 contentBytes = b.Size() - 100 - 8;
    // Checks the fixture itself before the reader is tried. For type 23 with 2 parts and 7 points
    // the content is 44 + 8 + 112 = 164 bytes, and the measures add 16 + 56 to make 236.
    QCOMPARE(contentBytes > ShpSizeWithoutMeasures(type, parts, points), withM);
    const QString path = m_dir.filePath(QStringLiteral("measures.shp"));
    QVERIFY(WriteFile(path, b.Bytes()));

    std::unique_ptr<ShpHeader> header;
    std::vector<ShpRecord> records;
    bool ok = false;
    const QByteArray why = Read(path, header, records, &ok);
    QVERIFY2(ok, why.constData());
    QCOMPARE(int(records.size()), 1);
    const ShpBody* body = records[0].body.get();
    const ShpMeasures* measures = nullptr;
    const std::vector<double>* z = nullptr;
    // The Z types are tried before the M types, so a body that answers to both casts is taken as Z
    // and its Z values are not overlooked.
    if (const auto* patch = dynamic_cast<const ShpMultiPatch*>(body)) {
        measures = &patch->measures;
        z = &patch->z;
        QCOMPARE(patch->partTypes, (std::vector<int32_t>{5, 5}));
    } else if (const auto* lz = dynamic_cast<const ShpPolyLineZ*>(body)) {
        measures = &lz->measures;
        z = &lz->z;
    } else if (const auto* lm = dynamic_cast<const ShpPolyLineM*>(body)) {
        measures = &lm->measures;
    } else if (const auto* mz = dynamic_cast<const ShpMultiPointZ*>(body)) {
        measures = &mz->measures;
        z = &mz->z;
    } else if (const auto* mm = dynamic_cast<const ShpMultiPointM*>(body)) {
        measures = &mm->measures;
    }
    // Still null if the body is of none of the expected classes, so a wrong type fails here
    // instead of in the checks below.
    QVERIFY(measures);
    QCOMPARE(measures->present, withM);
    // Absent measures leave the array empty rather than filled with placeholder values.
    QCOMPARE(int(measures->m.size()), withM ? points : 0);
    if (withM) {
        QCOMPARE(measures->m.back(), 200.0 + points - 1);
        // The upper limit as the file gives it, one above the last measure.
        QCOMPARE(measures->mmax, 200.0 + points);
    }
    // Z values must be there for the Z types and the multipatch, and the body must not be a Z
    // class for types 23 and 28.
    QCOMPARE(z != nullptr, HasZ(type));
    if (z) {
        QCOMPARE(int(z->size()), points);
        QCOMPARE(z->back(), 100.0 + points - 1);
    }
}

void TestShpReader::damagedCountsNameTheRecord_data()
{
    QTest::addColumn<int>("field"); // byte offset within the second record
    QTest::addColumn<bool>("bigEndian");
    QTest::addColumn<qint32>("value");
    QTest::addColumn<QString>("damage"); // expected end of the message; empty: the record may be read

    // The second record of MixedFile's companion below: a polygon of 2 parts
    // and 9 points (content 44 + 8 + 144 = 196 bytes); offsets from its header.
    const int contentLength = 4, numParts = 8 + 36, numPoints = 8 + 40, firstStart = 8 + 44, secondStart = 8 + 48;
    // 100 + 28 + 204 = 332, used as a count: small enough to look plausible beside the file's
    // size, yet too large for the record.
    const qint32 fileSize = 100 + (8 + 20) + (8 + 196);
    const struct
    {
        const char* name;
        int field;
        bool big;
    } fields[] = {{"content length", contentLength, true}, {"part count", numParts, false},
                  {"point count", numPoints, false}};
    // Each of the three fields gets each of the four values, 12 rows in all. Their expected
    // message is left open, so the test checks what holds for any damage: bounded memory, a first
    // record kept and a message that names the second.
    for (const auto& f : fields)
        for (qint32 v : {0, -1, 0x7fffffff, fileSize})
            QTest::addRow("%s %d", f.name, v) << f.field << f.big << v << QString();
    QTest::newRow("the point count message")
        << numPoints << false << qint32(0x7fffffff)
        << QStringLiteral(": record 2 at byte 128: the point count 2 147 483 647 does not fit the record's 196 bytes");
    QTest::newRow("the part count message")
        << numParts << false << qint32(-1) << QStringLiteral(": record 2 at byte 128: the part count -1 is negative");
    // The second record's content starts at byte 136 of 332, which leaves the 196 bytes the
    // message reports.
    QTest::newRow("a content length past the end")
        << contentLength << true << qint32(0x7fffffff)
        << QStringLiteral(": record 2 at byte 128: the content length of 2 147 483 647 words runs past the end of "
                          "the file (196 bytes left)");
    // The points are numbered 0 to 8, so 9 is the first start outside them.
    QTest::newRow("a part start outside the points")
        << secondStart << false << qint32(9)
        << QStringLiteral(": record 2 at byte 128: part 2 starts at point 9, outside the record's 9 points");
    QTest::newRow("a negative part start")
        << firstStart << false << qint32(-1)
        << QStringLiteral(": record 2 at byte 128: part 1 starts at point -1, outside the record's 9 points");
    // The starts were 0 and 4. With 6 in place of the 0 both still lie within the 9 points, so it
    // is their order that has to be checked.
    QTest::newRow("part starts not ascending")
        << firstStart << false << qint32(6)
        << QStringLiteral(": record 2 at byte 128: part 2 starts at point 4, before the part ahead of it");
}

void TestShpReader::damagedCountsNameTheRecord()
{
    QFETCH(int, field);
    QFETCH(bool, bigEndian);
    QFETCH(qint32, value);
    QFETCH(QString, damage);

    // The first record is an undamaged point of 28 bytes, so the second begins at byte 128, the
    // position the messages name.
    ShpBytes b(5);
    b.Begin(1);
    b.Double(1);
    b.Double(2);
    b.End();
    AddMultiPart(b, 5, {4, 5}, false);
    QByteArray bytes = b.Bytes();
    const int at = 128 + field;
    // The content length is big-endian and the counts and starts are little-endian, so the value
    // has to be written in the field's own order.
    if (bigEndian)
        qToBigEndian(value, bytes.data() + at);
    else
        qToLittleEndian(value, bytes.data() + at);
    const QString path = m_dir.filePath(QStringLiteral("damaged.shp"));
    QVERIFY(WriteFile(path, bytes));

    std::unique_ptr<ShpHeader> header;
    std::vector<ShpRecord> records;
    bool ok = true;
    QByteArray why;
    // Just the reading is measured. A reader that reserved 0x7fffffff points of 16 bytes before
    // checking the count would ask for about 32 GiB, far beyond the limit of 64 MiB below.
    const qint64 growth = qmxtest::PeakVirtualGrowth([&] { why = Read(path, header, records, &ok); }, 1LL << 30);
    QVERIFY2(growth >= 0, "the peak size cannot be measured here");
    QVERIFY2(growth < (64LL << 20), qPrintable(QStringLiteral("peak grew by %1 MiB").arg(growth >> 20)));
    QVERIFY(header);
    QVERIFY(!records.empty());
    QCOMPARE(records[0].shapeType, 1);
    // Success is allowed here, as some of the changed values may still describe a readable record.
    // A failure must keep exactly the undamaged first record and name the second.
    if (!ok) {
        QCOMPARE(int(records.size()), 1);
        QVERIFY2(why.startsWith((path + QStringLiteral(": record 2 at byte 128: ")).toUtf8()), why.constData());
    }
    if (!damage.isEmpty()) {
        QVERIFY(!ok);
        QCOMPARE(QString::fromUtf8(why), path + damage);
    }
    // Whatever was kept is whole.
    for (const ShpRecord& r : records)
        if (const ShpPolyLine* line = r.PolyLine()) {
            QCOMPARE(int(line->points.size()), line->numPoints);
            QCOMPARE(int(line->parts.size()), line->numParts);
        }
}

void TestShpReader::cutAtEveryOffsetKeepsTheRecordsBefore()
{
    const QByteArray whole = MixedFile();
    const QString path = m_dir.filePath(QStringLiteral("cut.shp"));
    QVERIFY(WriteFile(path, whole));
    std::unique_ptr<ShpHeader> header;
    std::vector<ShpRecord> full;
    bool ok = false;
    // Reading the uncut file first gives the records that the cut files are compared with.
    QVERIFY2(Read(path, header, full, &ok).isEmpty() && ok, "the whole file reads");
    QCOMPARE(int(full.size()), 5);

    // Where each record ends, in the whole file.
    QList<int> ends;
    for (int at = 100; at + 8 <= whole.size();) {
        // The length at offset 4 of the record header is in words and excludes the header: a
        // content of 196 bytes is stored as 98, so the next record begins 8 + 196 bytes on.
        at += 8 + 2 * qFromBigEndian<qint32>(whole.constData() + at + 4);
        ends << at;
    }
    // The path is escaped because its dots would otherwise match any character. The byte position
    // may contain spaces, which group its digits in threes.
    const QRegularExpression named(QRegularExpression::escape(path)
                                   + QStringLiteral(": record \\d+ at byte [\\d ]+: \\S"));
    for (int cut = 0; cut < whole.size(); ++cut) {
        QVERIFY(WriteFile(path, whole.left(cut)));
        std::vector<ShpRecord> records;
        const QByteArray why = Read(path, header, records, &ok);
        if (cut < 100) {
            // The header still holds the one from the uncut file when the first cut is read, so
            // this also requires the reader to clear it.
            QVERIFY(!header);
            continue;
        }
        QVERIFY(header);
        int complete = 0; // records (the type-2 one included) wholly before the cut
        // A record that ends exactly at the cut is complete.
        while (complete < ends.size() && ends.at(complete) <= cut)
            ++complete;
        // The type-2 record is the fifth, so it is counted in complete but not delivered: 4
        // complete records give 4, and 5 give 4 as well. The first four therefore have the same
        // index in both lists.
        const int kept = complete - (complete > 4 ? 1 : 0);
        QCOMPARE(int(records.size()), kept);
        for (int i = 0; i < kept; ++i) {
            QCOMPARE(records[size_t(i)].shapeType, full[size_t(i)].shapeType);
            QCOMPARE(RecordParts(records[size_t(i)]).size(), RecordParts(full[size_t(i)]).size());
        }
        // A cut inside a record's header ends the records quietly; inside its
        // content it is damage, named.
        const int recordStart = complete == 0 ? 100 : ends.at(complete - 1);
        // 12 bytes are the 8 of the record header and the 4 of the shape type. The first record
        // begins at byte 100 and ends at 304, so cuts at 100 to 111 end the reading without an
        // error and cuts at 112 to 303 are damage. The Null record is complete at its twelfth byte
        // and cannot be cut inside its content.
        const bool insideContent = cut - recordStart >= 12;
        QCOMPARE(ok, !insideContent);
        if (insideContent)
            QVERIFY2(named.match(QString::fromUtf8(why)).hasMatch(), why.constData());
    }
}

QMX_TEST_MAIN_CORE(TestShpReader)
#include "tst_shpreader.moc"
