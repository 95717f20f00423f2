// The rectilinear grid exports: golden files of a clipped service grid and
// of an imported grid in the km² and acre layouts under a pinned locale,
// and the span of a grid with sums but no cached step.
#include "qmxtest.h"
#include "gridsfixture.h"

#include "layers/grids/zrg.h"
#include "map/xenum.h"

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

using gridstest::Document;
using gridstest::State;

namespace {
// Three columns by two rows; the window of columns 1-2 holds the selected
// cells 1, 2 and 4 (cell 5 lies outside the area).
void ClippedServiceGrid(ZRG& rg)
{
    // Fills the layer by hand as a finished load would leave it, with three steps in the document.
    // Sums, counts and step cells follow the order of selectedCells, so they hold three entries
    // and not six.
    rg.gridTypeId = 621;
    rg.timeInterval = XEnum::Monthly;
    rg.aggregateSum = true;
    rg.grid.xllcorner = -121.8;
    rg.grid.yllcorner = 39.0;
    rg.grid.azimuth = 90;
    rg.grid.nodata = -9999;
    rg.grid.unitId = 105;
    rg.grid.unitAbbreviation = QStringLiteral("mm");
    rg.dx = {100, 200, 300};
    rg.dy = {150, 250};
    rg.grid.ncols = 3;
    rg.grid.nrows = 2;
    // Comes after the corner, azimuth, spacings and counts, from which the nodes are built.
    rg.BuildNodePoints();
    rg.ComputeCellAreas();
    rg.selectedCells = {1, 2, 4};
    rg.minCol = 1;
    rg.maxCol = 2;
    rg.minRow = 0;
    rg.maxRow = 1;
    // Totals of the steps below: 1.5 + 2 = 3.5 for cell 1, nothing for cell 2, 4 + 3.25 = 7.25 for
    // cell 4. Change a step and these have to follow.
    rg.grid.cellSums = {3.5, 0, 7.25};
    rg.grid.cellCounts = {2, 0, 2};
    rg.grid.totalSum = 10.75;
    rg.grid.totalCount = 4;
    rg.guid = QStringLiteral("{clipped}");
    GridResult march;
    march.year = 2001;
    march.month = 3;
    march.sum = 5.5;
    march.count = 2;
    march.cells = {1.5, -9999, 4};
    // Copied from March for its year, then emptied: a step that exists but holds no value at all.
    GridResult april = march;
    april.month = 4;
    april.sum = 0;
    april.count = 0;
    april.cells = {-9999, -9999, -9999};
    // The count of 2 carries over from March, as the same two cells have values.
    GridResult may = march;
    may.month = 5;
    may.sum = 5.25;
    may.cells = {2, -9999, 3.25};
    for (const GridResult& step : {march, april, may})
        rg.WriteDocumentBlob(step.CacheKey(rg.guid), step.ToByteArray(), ZRM::kRasterTable);
}

// The second cell has a value in February only, so the two cells differ in their number of
// observations as well as in their sums.
const char* const kImported = "ncols 2\nnrows 1\nxllcorner -117.5\nyllcorner 34.0\nnodata_value -9999\nazimuth 90\n"
                              "unit mm\nndx 2\ndx 100 200\nndy 1\ndy 50\nmatrix\ndate 1/31/2020\n1.5 -9999\n"
                              "date 2/29/2020\nconstant 2\nend\n";
} // namespace

class TestZRGExport : public QObject
{
    Q_OBJECT

private slots:
    void layoutsMatchGoldenFiles_data();
    void layoutsMatchGoldenFiles();
    void sumsWithoutStepsUseLayerSpan();

private:
    // Held as a member so that the locale stays pinned through every test; dates and numbers in
    // the exported text would otherwise follow the machine.
    gridstest::PinnedLocale m_locale;
};

void TestZRGExport::layoutsMatchGoldenFiles_data()
{
    QTest::addColumn<bool>("imported");
    QTest::addColumn<int>("unitSystem");
    QTest::addColumn<QString>("golden");
    QTest::newRow("clipped service grid, km2") << false << 2 << QStringLiteral("rg_export_service_km2.txt");
    QTest::newRow("clipped service grid, acres") << false << 1 << QStringLiteral("rg_export_service_acre.txt");
    QTest::newRow("imported grid, km2") << true << 2 << QStringLiteral("rg_export_imported_km2.txt");
    QTest::newRow("imported grid, acres") << true << 1 << QStringLiteral("rg_export_imported_acre.txt");
}

void TestZRGExport::layoutsMatchGoldenFiles()
{
    QFETCH(bool, imported);
    QFETCH(int, unitSystem);
    QFETCH(QString, golden);
    Document document;
    State state;
    state.unitSystem = unitSystem;
    // Millimetres to inches: 25.4 becomes 1. The first id of the pair, 105, is the unit the
    // service grid carries.
    state.factors.insert(qMakePair(105, 93), 1.0 / 25.4);
    GridTypeRecord record;
    record.Name = QStringLiteral("Sutter Basin model recharge");
    state.gridTypes.insert(621, record);
    QTemporaryDir dir;
    ZRG rg;
    if (imported) {
        const QString source = dir.filePath(QStringLiteral("grid.txt"));
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kImported);
        file.close();
        QVERIFY(rg.ImportGridFile(source));
    } else {
        ClippedServiceGrid(rg);
    }
    const QString path = dir.filePath(golden);
    rg.ExportText(path, true);
    const QPair<QString, QString> texts = gridstest::WrittenAndGolden(path, golden);
    // Guards the comparison below, since an empty golden text would match an empty export.
    QVERIFY(!texts.second.isEmpty());
    QCOMPARE(texts.first, texts.second);
}

void TestZRGExport::sumsWithoutStepsUseLayerSpan()
{
    Document document;
    State state;
    state.unitSystem = 2;
    ZRG rg;
    ClippedServiceGrid(rg);
    // Removes the cached steps while the sums stay, so the layer still has something to export.
    rg.DropRasterRows();
    rg.timeSpanStart = QDateTime(QDate(2001, 2, 10), QTime(0, 0));
    rg.timeSpanEnd = QDateTime(QDate(2001, 6, 20), QTime(23, 59, 59, 999));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("span.txt"));
    rg.ExportText(path, true);
    const QString text = QString::fromUtf8(gridstest::ReadAll(path));
    // The dates must be those of the layer's span, February to June, and not March to May as the
    // steps had. Lines end in CR LF.
    QVERIFY2(text.contains(QLatin1String("Observation Time Span = 2/10/01 to 6/20/01\r\n")), qPrintable(text.left(400)));
    QVERIFY(text.contains(QLatin1String("Number of Observations = 0\r\n")));
}

QMX_TEST_MAIN(TestZRGExport)
#include "tst_zrgexport.moc"
