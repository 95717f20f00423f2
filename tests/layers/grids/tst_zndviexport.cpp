// The Landsat index export of a small layer (three cells, one without data;
// two images of one date, one of a later date, a SceneID longer than its
// column) against its golden file, line for line, with CR LF endings; the
// current step is as before afterwards, and a layer without values says so.
#include "gridsfixture.h"
#include "layers/grids/zndvi.h"
#include "qmxtest.h"

#include <QBuffer>
#include <QFile>

using gridstest::Document;

namespace {
const QString kGuid = QStringLiteral("{6b1c0e52-3a5d-4c1e-9a7b-2f0d8e4c1a55}");
const QString kLong = QStringLiteral("LC08_L1TP_044033_20200402_20200410_01_T1");

void Put(Document& document, const QDate& date, const QString& scene, const QList<double>& values)
{
    NDVIResult r;
    r.acquisitionDate = date;
    r.sceneId = scene;
    r.values = values;
    r.ComputeStatistics();
    ObjectStore store(document.documentPath);
    QVERIFY(store.WriteBlob(ZNDVI::CacheKey(kGuid, 1, date, scene), r.ToByteArray(), QStringLiteral("tempRasters")));
}

void Fill(ZNDVI& layer)
{
    layer.guid = kGuid;
    layer.imageTypeId = 1;
    NDVIGridData& g = layer.grid;
    g.xllCorner = 550000;
    g.yllCorner = 4180000;
    g.xCellSize = g.yCellSize = 30;
    g.nCols = 3;
    g.nRows = 2;
    g.wrsPath = 44;
    g.wrsRow = 33;
    g.utmZone = 10;
    g.cells = {0, 1, 3};
    g.cellSum = {1.5, 0.425, 0};
    g.cellCount = {3, 2, 0};
    g.count = 5;
    // The current step as the View menu left it.
    g.stepSum = {0.5, 0.125, 0};
    g.stepCellCount = {1, 1, 0};
    g.stepMax = {0.5, 0.125, 0};
    g.stepMin = {0.5, 0.125, 0};
    layer.stepTotal = 0.625;
    layer.stepValueCount = 2;
    layer.stepMean = 0.3125;
}
} // namespace

class TestZNDVIExport : public QObject
{
    Q_OBJECT
private slots:
    void goldenFile();
    void nothingToExport();
};

void TestZNDVIExport::goldenFile()
{
    Document document;
    gridstest::State state;
    state.content = [](const QString& sql, int) {
        return sql == QLatin1String("Select Name from ImageType where ImageTypeID = 1") ? QStringList{"NDVI"}
                                                                                        : QStringList();
    };
    const double nd = ZNDVI::kNoData;
    Put(document, QDate(2020, 4, 2), kLong, {0.25, 0.3, nd});
    Put(document, QDate(2020, 4, 2), QStringLiteral("B"), {0.75, nd, nd});
    Put(document, QDate(2020, 4, 18), QStringLiteral("C"), {0.5, 0.125, nd});
    ZNDVI layer;
    Fill(layer);
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QVERIFY(layer.WriteExport(buffer));
    const QByteArray written = buffer.data();
    QFile out(qmxtest::TestOutputDir() + QStringLiteral("/ndvi-export.txt"));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(written);
    out.close();
    QFile golden(qmxtest::SourceDir() + QStringLiteral("/tests/layers/grids/data/ndvi-export.golden"));
    QVERIFY(golden.open(QIODevice::ReadOnly));
    // The golden file keeps plain line ends; the export ends each with CR LF.
    const QList<QByteArray> expected = golden.readAll().split('\n');
    const QList<QByteArray> lines = written.split('\n');
    QCOMPARE(lines.size(), expected.size());
    for (int i = 0; i + 1 < lines.size(); ++i) {
        QVERIFY2(lines.at(i).endsWith('\r'), qPrintable(QString::number(i)));
        QCOMPARE(QString::fromLocal8Bit(lines.at(i).chopped(1)), QString::fromLocal8Bit(expected.at(i)));
    }
    // The step the layer showed is back.
    QCOMPARE(layer.grid.stepSum, (QList<double>{0.5, 0.125, 0}));
    QCOMPARE(layer.grid.stepCellCount, (QList<qint32>{1, 1, 0}));
    QCOMPARE(layer.stepValueCount, 2);
    QCOMPARE(layer.stepTotal, 0.625);
}

void TestZNDVIExport::nothingToExport()
{
    ZNDVI layer;
    qmxtest::MessageCapture messages;
    layer.ExportData();
    QCOMPARE(messages.Texts(), QStringList{QStringLiteral("No data to be exported.\n")});
}

QMX_TEST_MAIN(TestZNDVIExport)
#include "tst_zndviexport.moc"
