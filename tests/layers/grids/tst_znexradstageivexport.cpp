// The NEXRAD Stage IV export: golden files of a small layer (a cell without
// observations, a step without values) in the metric and the US form under
// a pinned locale, the sections an interval leaves out, and the refusal of
// a layer without steps.
#include "qmxtest.h"
#include "gridsfixture.h"

#include "data/xmessagesink.h"
#include "layers/grids/znexradstageiv.h"
#include "map/xenum.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

using gridstest::Document;
using gridstest::State;

namespace {
// Three cells of one grid row and the row above, hourly steps of 3 June and
// 5 June, the second without any value; the third cell never has data.
void FillSmallLayer(ZNEXRADStageIV& st4, int interval)
{
    st4.gridTypeId = 641;
    st4.timeInterval = interval;
    GridData& g = st4.precipGrid;
    g.ncols = 1121;
    g.nrows = 881;
    g.nodata = -9999;
    g.unitId = 105;
    g.unitAbbreviation = QStringLiteral("mm");
    // The totals agree with the cell lists below: 2.5 + 5.0 = 7.5 and 1 + 2 = 3.
    g.totalSum = 7.5;
    g.totalCount = 3;
    st4.selectedCells = {452 * 1121 + 60, 452 * 1121 + 61, 453 * 1121 + 60};
    st4.selectedCellCount = 3;
    st4.cellMask = QByteArray(1121 * 881, '\0');
    for (int c : qAsConst(st4.selectedCells))
        st4.cellMask[c] = 1;
    // The selection and its mask are filled in before the nodes and areas are built, the same
    // order as after a real selection.
    st4.BuildPolarNodePoints(1121, 881);
    st4.ComputeCellAreas();
    // Set directly and not derived from the steps below: the second cell has 5.0 over two values
    // here, but a single 2.75 in the steps.
    g.cellSums = {2.5, 5.0, 0};
    g.cellCounts = {1, 2, 0};
    // The steps are stored under keys made from this id, so it has to be set before they are
    // written.
    st4.guid = QStringLiteral("{nexrad-export}");
    GridResult first;
    first.year = 2017;
    first.month = 6;
    first.day = 3;
    first.hour = 7;
    first.sum = 5.25;
    first.count = 2;
    first.cells = {2.5, 2.75, -9999};
    // Starts as a copy, so year and month carry over. Sum and count must be reset along with the
    // cells, or the step would claim values it lacks.
    GridResult second = first;
    second.day = 5;
    second.hour = 23;
    second.sum = 0;
    second.count = 0;
    second.cells = {-9999, -9999, -9999};
    for (const GridResult& step : {first, second})
        QVERIFY(st4.WriteDocumentBlob(step.CacheKey(st4.guid), step.ToByteArray(), ZRM::kRasterTable));
}
} // namespace

class TestZNEXRADStageIVExport : public QObject
{
    Q_OBJECT

private slots:
    void formsMatchGoldenFiles_data();
    void formsMatchGoldenFiles();
    void monthlyDataHasNoSeriesAndNoHour();
    void layerWithoutStepsIsRefused();

private:
    // Lives as long as the test object, so number and date formats stay pinned through every test.
    gridstest::PinnedLocale m_locale;
};

void TestZNEXRADStageIVExport::formsMatchGoldenFiles_data()
{
    QTest::addColumn<int>("unitSystem");
    QTest::addColumn<QString>("golden");
    QTest::newRow("metric") << 2 << QStringLiteral("nexrad_export_metric.txt");
    QTest::newRow("US customary") << 1 << QStringLiteral("nexrad_export_us.txt");
}

void TestZNEXRADStageIVExport::formsMatchGoldenFiles()
{
    QFETCH(int, unitSystem);
    QFETCH(QString, golden);
    Document document;
    State state;
    state.unitSystem = unitSystem;
    // Converts unit 105, the layer's mm, to unit 93 at 25.4 mm to the inch: 5 mm becomes about
    // 0.197.
    state.factors.insert(qMakePair(105, 93), 1.0 / 25.4);
    GridTypeRecord record;
    record.Name = QStringLiteral("NEXRAD Stage IV precipitation (hourly)");
    state.gridTypes.insert(641, record);
    ZNEXRADStageIV st4;
    FillSmallLayer(st4, XEnum::Hourly);
    QTemporaryDir dir;
    const QString path = dir.filePath(golden);
    st4.ExportTo(path);
    const QPair<QString, QString> texts = gridstest::WrittenAndGolden(path, golden);
    // The second text is the golden one. Checking it first keeps two empty texts from passing as
    // equal.
    QVERIFY(!texts.second.isEmpty());
    QCOMPARE(texts.first, texts.second);
}

void TestZNEXRADStageIVExport::monthlyDataHasNoSeriesAndNoHour()
{
    Document document;
    State state;
    state.unitSystem = 2;
    ZNEXRADStageIV st4;
    FillSmallLayer(st4, XEnum::Monthly);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("monthly.txt"));
    st4.ExportTo(path);
    const QString text = QString::fromUtf8(gridstest::ReadAll(path));
    // The line ends are part of the expected text: the export writes CR LF.
    QVERIFY(text.contains(QLatin1String("Observation Interval = Monthly\r\n")));
    QVERIFY(!text.contains(QLatin1String("[Time Series]")));
    // The hour is left out but the space before it stays. The step is stored with hour 7, so the
    // next check would find it if it were written.
    QVERIFY(text.contains(QLatin1String("\r\n2017 6 3 \r\n")));
    QVERIFY(!text.contains(QLatin1String("2017 6 3 7")));
}

void TestZNEXRADStageIVExport::layerWithoutStepsIsRefused()
{
    Document document;
    State state;
    QStringList shown;
    const XMessageSink::Handler previous =
        XMessageSink::SetHandler([&](XMessageSink::Kind, const QString&, const QString& text) { shown << text; });
    ZNEXRADStageIV st4;
    // No step was ever stored under this id, so the export finds nothing to write.
    st4.guid = QStringLiteral("{empty}");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("none.txt"));
    st4.ExportTo(path);
    // The handler refers to a local list and QCOMPARE returns from the test on failure, so the
    // previous handler is put back before anything is checked.
    XMessageSink::SetHandler(previous);
    QCOMPARE(shown, QStringList{QStringLiteral("No data to be exported.\n")});
    // The refusal comes without leaving even an empty file at the path.
    QVERIFY(!QFile::exists(path));
}

QMX_TEST_MAIN(TestZNEXRADStageIVExport)
#include "tst_znexradstageivexport.moc"
