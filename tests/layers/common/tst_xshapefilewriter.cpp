// Features written one after another keep only their own values: a field a
// record leaves out reads back empty, never as the previous record's value.
#include "layers/common/xshapefilewriter.h"

#include <QTemporaryDir>
#include <QtTest>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

// Writes three points through the writer, commits, then reopens the shapefile with GDAL and
// compares what each record holds. The data rows vary just the middle record, between a first and
// a third that are always complete. A value carried over would therefore show up as "Alpha" or 3
// in the second place. The x coordinates are compared too, which ties each set of values to its
// own point.
class TestXShapefileWriter : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { GDALAllRegister(); }
    void recordsKeepOnlyTheirOwnValues_data();
    void recordsKeepOnlyTheirOwnValues();
};

void TestXShapefileWriter::recordsKeepOnlyTheirOwnValues_data()
{
    QTest::addColumn<QVariantList>("second");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("countSet");
    QTest::newRow("all given") << QVariantList{QStringLiteral("Bravo"), 7} << QStringLiteral("Bravo") << true;
    // The invalid QVariant keeps the first place, so 7 still lands in Count; values are matched to
    // fields by position.
    QTest::newRow("name unset") << QVariantList{QVariant(), 7} << QString() << true;
    QTest::newRow("count left out") << QVariantList{QStringLiteral("Bravo")} << QStringLiteral("Bravo") << false;
    QTest::newRow("nothing given") << QVariantList{} << QString() << false;
}

void TestXShapefileWriter::recordsKeepOnlyTheirOwnValues()
{
    QFETCH(QVariantList, second);
    QFETCH(QString, name);
    QFETCH(bool, countSet);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("sites.shp"));
    XShapefileWriter writer(path);
    const QList<XShapefileWriter::Field> fields{{"Name", XShapefileWriter::FieldType::String, 20},
                                                {"Count", XShapefileWriter::FieldType::Integer, 0}};
    QCOMPARE(writer.Open(QStringLiteral("sites"), XShapefileWriter::Geometry::Point, fields),
             XShapefileWriter::Failure::None);
    QVERIFY(writer.AddPoint(1.0, 2.0, {QStringLiteral("Alpha"), 3}));
    QVERIFY(writer.AddPoint(3.0, 4.0, second));
    QVERIFY(writer.AddPoint(5.0, 6.0, {QStringLiteral("Charlie"), 11}));
    QCOMPARE(writer.Commit(QString()), XShapefileWriter::Failure::None);

    GDALDataset* set = static_cast<GDALDataset*>(GDALOpenEx(path.toUtf8().constData(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
    QVERIFY(set);
    OGRLayer* layer = set->GetLayer(0);
    QCOMPARE(layer->GetFeatureCount(), GIntBig(3));
    QStringList names;
    QList<bool> counts;
    QList<int> values;
    QList<double> xs;
    layer->ResetReading();
    // Each feature returned belongs to the caller, so the loop destroys it; a null pointer ends
    // the reading.
    while (OGRFeature* f = layer->GetNextFeature()) {
        names << QString::fromUtf8(f->GetFieldAsString(0));
        // An unset Count also reads as 0 through GetFieldAsInteger, so this flag is what tells
        // "left out" from a stored 0.
        counts << f->IsFieldSetAndNotNull(1);
        values << f->GetFieldAsInteger(1);
        xs << static_cast<OGRPoint*>(f->GetGeometryRef())->getX();
        OGRFeature::DestroyFeature(f);
    }
    // The layer belongs to the dataset and goes with it. The comparisons below work on copied
    // values, so a failing one leaves nothing open.
    GDALClose(set);
    QCOMPARE(names, (QStringList{QStringLiteral("Alpha"), name, QStringLiteral("Charlie")}));
    QCOMPARE(counts, (QList<bool>{true, countSet, true}));
    QCOMPARE(values, (QList<int>{3, countSet ? 7 : 0, 11}));
    QCOMPARE(xs, (QList<double>{1.0, 3.0, 5.0}));
}

QTEST_GUILESS_MAIN(TestXShapefileWriter)
#include "tst_xshapefilewriter.moc"
