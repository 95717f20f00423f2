// The gridded-map text export: both layouts and the short form against
// golden files of a small grid under a pinned locale, the refusals, steps
// shorter than the grid, cell sums without cached steps, every step read
// once, and a demo export whose matrices GDAL's ESRI ASCII grid driver reads
// back as the layer's own cells.
#include "qmxtest.h"
#include "qmxserviceuser.h"
#include "gridsfixture.h"

#include "data/xmessagesink.h"
#include "layers/grids/zrm.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <gdal_priv.h>

#include <cmath>

using gridstest::Document;
using gridstest::State;

namespace {
// Counts the blobs read from the document.
class ReadLog : public XDocumentRows
{
public:
    // Takes the place of the installed rows for its own lifetime. The pointer Install hands back
    // is kept and installed again by the destructor, so a log has to be destroyed before the
    // Document whose rows it wraps; declaring it after the Document gives that order.
    explicit ReadLog(XDocumentRows* inner) : m_inner(inner) { m_previous = XDocumentRows::Install(this); }
    ~ReadLog() override { XDocumentRows::Install(m_previous); }
    void PruneRasterRows(const QString& g, const QDate& f, const QDate& t) override { m_inner->PruneRasterRows(g, f, t); }
    void DropRasterRows(const QString& g) override { m_inner->DropRasterRows(g); }
    bool RasterDateRange(const QString& g, QDate& f, QDate& l) override { return m_inner->RasterDateRange(g, f, l); }
    QStringList RasterKeys(const QString& g) override { return m_inner->RasterKeys(g); }
    bool ReadBlob(const QString& key, QByteArray& data, const QString& table) override
    {
        // The key is noted before the read is forwarded, so a read that fails counts too, and a
        // key asked for twice stands in the list twice.
        read << key;
        return m_inner->ReadBlob(key, data, table);
    }
    bool WriteBlob(const QString& key, const QByteArray& data, const QString& table) override
    {
        return m_inner->WriteBlob(key, data, table);
    }
    QStringList read;

private:
    // Forwarded calls go to m_inner, which the log does not own; m_previous serves just to put the
    // earlier rows back.
    XDocumentRows* m_inner;
    XDocumentRows* m_previous = nullptr;
};

// Stores a step under the key made from the layer's current guid, so the guid must not change
// between caching and exporting. The cell list is written as given, even when it is shorter than
// the grid. A failing QVERIFY here marks the test as failed but returns from this helper alone,
// and the caller runs on.
void CacheStep(ZRM& rm, int year, int month, double sum, int count, const QList<double>& cells)
{
    GridResult step;
    step.year = year;
    step.month = month;
    step.sum = sum;
    step.count = count;
    step.cells = cells;
    QVERIFY(rm.WriteDocumentBlob(step.CacheKey(rm.guid), step.ToByteArray(), ZRM::kRasterTable));
}

// A 2 x 2 grid of monthly depths in mm just north of the equator, with two
// cached steps (March and April 2015), a cell that never had a value, a
// cell missing in April and a May without any value.
void FillSmallGrid(ZRM& rm)
{
    // The same id under which layoutsMatchGoldenFiles registers its grid type record; the other
    // tests that fill this grid register none.
    rm.gridTypeId = 7;
    rm.timeInterval = 32;
    rm.timeSpanStart = QDateTime(QDate(2015, 3, 1), QTime(0, 0));
    rm.timeSpanEnd = QDateTime(QDate(2015, 4, 30), QTime(23, 59, 59, 999));
    GridData& g = rm.grid;
    g.xllcorner = -120.0000004;
    g.yllcorner = 0.0;
    g.cellsize = 0.5;
    g.ncols = 2;
    g.nrows = 2;
    g.nodata = -9999;
    g.unitId = 105;
    g.unitAbbreviation = QStringLiteral("mm");
    // Row 0 is the southern row: cells 0 and 1; row 1 the northern: 2 and 3.
    g.cellSums = {10.5, 20.0, -9999.0, 7.25};
    // Sums and counts agree with the steps cached below: cell 0 is 4.5 + 6 = 10.5 from two steps,
    // cell 1 is 12 + 8 = 20, cell 2 has no value and count 0, cell 3 has March's 7.25 alone.
    // Together that is 37.75 from 5 values. Change a step and these lines must follow.
    g.cellCounts = {2, 2, 0, 1};
    g.totalSum = 37.75;
    g.totalCount = 5;
    rm.displayUnitId = 105;
    // Called after the corner, cell size and dimensions have been set.
    rm.ComputeCellAreas();
    // The step's own sum and count leave out the missing cell: 4.5 + 12 + 7.25 = 23.75 from 3
    // values.
    CacheStep(rm, 2015, 3, 23.75, 3, {4.5, 12.0, -9999.0, 7.25});
    CacheStep(rm, 2015, 4, 14.0, 2, {6.0, 8.0, -9999.0, -9999.0});
    // Lies after the end of the layer's time span and holds no value, so it adds nothing to the
    // grid's sums above.
    CacheStep(rm, 2015, 5, 0.0, 0, {-9999.0, -9999.0, -9999.0, -9999.0});
}

// Gives an empty array both for a file that cannot be opened and for an empty one, so a caller
// comparing two files must also check that the expected one is not empty.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines of one matrix block (the grid header and its rows) that follows
// the line title, as an ESRI ASCII grid file.
QByteArray MatrixBlock(const QByteArray& text, const QByteArray& title, int rows)
{
    const int at = text.indexOf(title);
    if (at < 0)
        return QByteArray();
    // The search starts at the title, because the text holds several grid headers and the one
    // wanted is the first after it.
    const int header = text.indexOf("ncols  ", at);
    int end = header;
    // Each pass moves end just behind the next CR LF: six header lines, then one line per row, so
    // a grid of 2 rows takes 8 passes. If no header was found, end is -1 and the loop does not
    // run.
    for (int n = 0; n < 6 + rows && end >= 0; ++n)
        end = text.indexOf("\r\n", end) + 2;
    return header < 0 || end < 2 ? QByteArray() : text.mid(header, end - header);
}

// The cells of an ESRI ASCII grid as GDAL reads them, row 0 the southern.
QVector<double> ReadAsciiGrid(const QString& path, int* cols, int* rows, double* nodata)
{
    // The drivers must be registered before a dataset can be opened; registering them again in a
    // later call does no harm.
    GDALAllRegister();
    QVector<double> cells;
    GDALDataset* ds = static_cast<GDALDataset*>(GDALOpenEx(path.toUtf8().constData(), GDAL_OF_RASTER, nullptr,
                                                           nullptr, nullptr));
    // The output arguments stay untouched when the file cannot be opened. Callers set them to 0
    // first, so their size checks then fail instead of reading stray values.
    if (!ds)
        return cells;
    *cols = ds->GetRasterXSize();
    *rows = ds->GetRasterYSize();
    *nodata = ds->GetRasterBand(1)->GetNoDataValue();
    QVector<double> lines(*cols * *rows);
    // The buffer has the size of the raster, so GDAL copies cell for cell without resampling. If
    // the read fails, the result stays empty and the caller's size comparison reports it.
    if (ds->GetRasterBand(1)->RasterIO(GF_Read, 0, 0, *cols, *rows, lines.data(), *cols, *rows, GDT_Float64, 0, 0)
        == CE_None) {
        cells.resize(lines.size());
        // GDAL delivers the northern line first while the layer counts rows from the south, so the
        // lines are turned over. With 2 rows and 2 columns, cell 0 comes from lines[2] and cell 2
        // from lines[0].
        for (int r = 0; r < *rows; ++r)
            for (int c = 0; c < *cols; ++c)
                cells[r * *cols + c] = lines[(*rows - 1 - r) * *cols + c];
    }
    GDALClose(ds);
    return cells;
}
} // namespace

// Each test builds its own Document, State and ZRM on the stack, so no cached step or message
// passes from one to the next. The one thing shared is the default locale, pinned for the whole
// run.
class TestZRMExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void layoutsMatchGoldenFiles_data();
    void layoutsMatchGoldenFiles();
    void nothingToExportIsRefused();
    void unwritableFileIsRefused();
    void emptyPathAsksForFile_data();
    void emptyPathAsksForFile();
    void shortStepWritesNoData();
    void sumsWithoutStepsShowLayerSpan();
    void everyStepIsReadOnce();
    void demoMatricesReadBackWithGdal();

private:
    QLocale m_locale;
};

void TestZRMExport::initTestCase()
{
    // Must be read before setDefault, since a default-constructed QLocale is a copy of the default
    // in force at that moment.
    m_locale = QLocale();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestZRMExport::cleanupTestCase()
{
    QLocale::setDefault(m_locale);
}

// The golden column names both the expected file and the file the test writes. The two long US
// rows differ in aggregateSum alone, so their golden files show what that flag adds to the text.
void TestZRMExport::layoutsMatchGoldenFiles_data()
{
    QTest::addColumn<int>("unitSystem");
    QTest::addColumn<bool>("full");
    QTest::addColumn<bool>("aggregateSum");
    QTest::addColumn<QString>("golden");
    QTest::newRow("metric") << 2 << true << false << QStringLiteral("export_metric.txt");
    QTest::newRow("US customary without sums") << 1 << true << false << QStringLiteral("export_us.txt");
    QTest::newRow("US customary with sums") << 1 << true << true << QStringLiteral("export_us_sums.txt");
    QTest::newRow("metric short form") << 2 << false << false << QStringLiteral("export_metric_short.txt");
    QTest::newRow("US short form") << 1 << false << false << QStringLiteral("export_us_short.txt");
}

void TestZRMExport::layoutsMatchGoldenFiles()
{
    QFETCH(int, unitSystem);
    QFETCH(bool, full);
    QFETCH(bool, aggregateSum);
    QFETCH(QString, golden);
    Document document;
    State state;
    state.unitSystem = unitSystem;
    // Factor from unit 105, the grid's mm, to unit 93: 25.4 mm make 1, so March's 12 mm become
    // about 0.472.
    state.factors.insert(qMakePair(105, 93), 1.0 / 25.4);
    GridTypeRecord record;
    record.Name = QStringLiteral("Equator test depths");
    state.gridTypes.insert(7, record);
    ZRM rm;
    FillSmallGrid(rm);
    rm.aggregateSum = aggregateSum;
    QTemporaryDir dir;
    const QString path = dir.filePath(golden);
    rm.ExportText(path, full);
    const QByteArray written = ReadAll(path);
    const QByteArray expected = ReadAll(qmxtest::TestDataDir() + QStringLiteral("/grids/") + golden);
    // The written text is saved before the checks below, because a failing check leaves the
    // function and the temporary folder goes with it. The old copy is removed first, as
    // QFile::copy does not overwrite a file.
    if (written != expected) {
        QFile::remove(qmxtest::TestOutputDir() + QLatin1Char('/') + golden);
        QFile::copy(path, qmxtest::TestOutputDir() + QLatin1Char('/') + golden);
    }
    // Without this a missing golden file and an export that wrote nothing would compare as equal.
    QVERIFY(!expected.isEmpty());
    QCOMPARE(QString::fromUtf8(written), QString::fromUtf8(expected));
    // Nothing is left beside the file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{golden});
}

// A fresh layer has neither sums nor steps. Comparing the whole message list proves that exactly
// one message was given, and the last check that the refusal leaves no empty file behind.
void TestZRMExport::nothingToExportIsRefused()
{
    Document document;
    State state;
    qmxtest::MessageCapture messages;
    ZRM rm;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.txt"));
    rm.ExportText(path, true);
    QCOMPARE(messages.Texts(), QStringList{QStringLiteral("No data to be exported.\n")});
    QVERIFY(!QFile::exists(path));
}

// The grid is filled so that the export gets past the check for missing data, and the folder does
// not exist, so opening the file fails whatever rights the user running the test has.
void TestZRMExport::unwritableFileIsRefused()
{
    Document document;
    State state;
    qmxtest::MessageCapture messages;
    ZRM rm;
    FillSmallGrid(rm);
    QTemporaryDir dir;
    rm.ExportText(dir.filePath(QStringLiteral("no/such/folder/export.txt")), true);
    QCOMPARE(messages.Texts(), QStringList{QStringLiteral("Could not open the selected file for writing.\n")});
}

void TestZRMExport::emptyPathAsksForFile_data()
{
    QTest::addColumn<bool>("chosen");
    QTest::newRow("file chosen") << true;
    QTest::newRow("dialog cancelled") << false;
}

void TestZRMExport::emptyPathAsksForFile()
{
    QFETCH(bool, chosen);
    Document document;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("asked.txt"));
    // Stands in for the file dialog: it records each question and returns a prepared answer, where
    // an empty string means the dialog was cancelled. The list is mutable because the overridden
    // method is const.
    struct Asking : State
    {
        QString SaveFileName(const QString& caption, const QString& filter) const override
        {
            asked << caption + QLatin1Char('|') + filter;
            return answer;
        }
        QString answer;
        mutable QStringList asked;
    } state;
    state.answer = chosen ? path : QString();
    ZRM rm;
    FillSmallGrid(rm);
    rm.ExportData();
    // Caption and filter are joined into one string, so this line checks both and also that the
    // question was asked exactly once.
    QCOMPARE(state.asked, QStringList{QStringLiteral("Save|All files (*)")});
    QCOMPARE(QFile::exists(path), chosen);
}

void TestZRMExport::shortStepWritesNoData()
{
    Document document;
    State state;
    state.unitSystem = 2;
    ZRM rm;
    FillSmallGrid(rm);
    // Clears the three full steps but leaves the grid at 2 x 2, so the step cached next is the
    // last and sole matrix in the file.
    rm.DropRasterRows();
    // One cell for a grid of four: index 0 is the south-western cell, and indexes 1 to 3 must be
    // written as the nodata value rather than read past the end of the list.
    CacheStep(rm, 2016, 1, 3.0, 1, {3.0});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("short.txt"));
    rm.ExportText(path, true);
    const QByteArray text = ReadAll(path);
    // Northern row first: both cells missing, then the southern row.
    QVERIFY2(text.endsWith("2016 1\r\n-9999 -9999 \r\n3 -9999 \r\n"), text.right(80).constData());
}

void TestZRMExport::sumsWithoutStepsShowLayerSpan()
{
    Document document;
    State state;
    state.unitSystem = 2;
    ZRM rm;
    FillSmallGrid(rm);
    // The grid keeps its sums and counts while its steps are gone, so the export has to take the
    // time span from the layer itself.
    rm.DropRasterRows();
    rm.timeSpanStart = QDateTime(QDate(2014, 10, 1), QTime(0, 0));
    rm.timeSpanEnd = QDateTime(QDate(2015, 9, 30), QTime(23, 59, 59, 999));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sums.txt"));
    rm.ExportText(path, true);
    const QByteArray text = ReadAll(path);
    QVERIFY(text.contains("Observation Time Span = 10/1/14 to 9/30/15\r\n"));
    // This number counts cached steps, of which there are none, whereas the average below still
    // comes from the grid's totals: 37.75 / 5 = 7.55.
    QVERIFY(text.contains("Number of Observations = 0\r\n"));
    QVERIFY(text.contains("Average Cell Value = 7.55\r\n"));
}

void TestZRMExport::everyStepIsReadOnce()
{
    Document document;
    State state;
    ZRM rm;
    FillSmallGrid(rm);
    // May is written again under the key FillSmallGrid used, so there are ten keys in the end,
    // March to December, and not eleven.
    for (int month = 5; month <= 12; ++month)
        CacheStep(rm, 2015, month, 1.0, 1, {1.0, -9999, -9999, -9999});
    // Installed after the steps are cached and declared after the document, so it goes away first
    // and puts the document's rows back.
    ReadLog log(XDocumentRows::Installed());
    QTemporaryDir dir;
    rm.ExportText(dir.filePath(QStringLiteral("once.txt")), true);
    QStringList keys = rm.RasterKeys();
    QStringList read = log.read;
    // Both lists are sorted because the order of reading is not under test; a step read twice or
    // left out still makes them differ.
    keys.sort();
    read.sort();
    QCOMPARE(read, keys);
}

void TestZRMExport::demoMatricesReadBackWithGdal()
{
    QMX_REQUIRE(qmxtest::DataService::Built(), "the local data service quillmere-dataservice is not built in this tree");
    qmxtest::DataService server;
    QVERIFY2(server.Start(), qPrintable(server.Output()));
    DataServiceClient client(server.Endpoint());
    qmxtest::ServiceUser user(&client, 2);
    Document document;
    State state;
    state.unitSystem = 2;
    GridTypeRecord record;
    // Asks for the matrix of sums, the second of the two titles looked up below.
    record.AggregateSum = 1;
    record.Name = QStringLiteral("Sacramento Valley PRISM precipitation");
    state.gridTypes.insert(601, record);
    ZRM rm;
    rm.gridTypeId = 601;
    rm.timeSpanStart = QDateTime(QDate(2013, 1, 1), QTime(0, 0));
    rm.timeSpanEnd = QDateTime(QDate(2013, 6, 30), QTime(23, 59, 59, 999));
    rm.areaBounds[0] = -125;
    rm.areaBounds[1] = -115;
    rm.areaBounds[2] = 35;
    rm.areaBounds[3] = 42;
    QVERIFY(rm.LoadData());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("demo.txt"));
    rm.ExportText(path, true);
    const QByteArray text = ReadAll(path);
    // From here on the test works on the exported text and the steps cached in the document, so
    // the service is no longer needed.
    server.Stop();

    const GridData& g = rm.grid;
    // The order matters: block 0 is compared with sum divided by count, block 1 with the sum
    // itself.
    const QList<QByteArray> titles{"Average cell values over the time span\r\n",
                                   "Sum of cell values over the time span.\r\n"};
    for (int block = 0; block < titles.size(); ++block) {
        const QString asc = dir.filePath(QStringLiteral("block%1.asc").arg(block));
        QFile out(asc);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(MatrixBlock(text, titles.at(block), g.nrows));
        // Closing writes out Qt's buffer; GDAL opens the file by its path and would otherwise find
        // it incomplete.
        out.close();
        int cols = 0, rows = 0;
        double nodata = 0;
        const QVector<double> cells = ReadAsciiGrid(asc, &cols, &rows, &nodata);
        QCOMPARE(cols, g.ncols);
        QCOMPARE(rows, g.nrows);
        QCOMPARE(nodata, g.nodata);
        QCOMPARE(cells.size(), g.CellCount());
        for (int i = 0; i < cells.size(); ++i) {
            const double expected = g.cellCounts.at(i) > 0
                                        ? (block == 0 ? g.cellSums.at(i) / g.cellCounts.at(i) : g.cellSums.at(i))
                                        : g.nodata;
            // The text rounds values, so half a unit of the third decimal is allowed: 12.34567
            // written as 12.346 is off by 0.00033. The relative part covers the floating-point
            // error of large sums. Cells without observations are compared with the nodata value
            // in the same way.
            QVERIFY2(std::fabs(cells.at(i) - expected) <= 0.0005 + 1e-9 * std::fabs(expected),
                     qPrintable(QStringLiteral("block %1 cell %2: %3, not %4").arg(block).arg(i).arg(cells.at(i)).arg(expected)));
        }
    }
    // The step matrices follow in key order, each under its "year month" line.
    const QStringList keys = rm.RasterKeys();
    QVERIFY(!keys.isEmpty());
    QByteArray blob;
    QVERIFY(rm.ReadDocumentBlob(keys.first(), blob, ZRM::kRasterTable));
    // Year and month come from the stored step, so the test does not assume which month the first
    // key stands for.
    const GridResult first(blob);
    const QByteArray stepTitle = QByteArray::number(first.year) + ' ' + QByteArray::number(first.month) + "\r\n";
    // The search begins at the heading of the step matrices, so that the same characters earlier
    // in the text are not taken for the step's title.
    const int at = text.indexOf(stepTitle, text.indexOf("Matrix of cell values"));
    QVERIFY(at > 0);
    // A step matrix has no grid header of its own in the export, just the title and its rows. The
    // test puts one in front so that the ASCII grid driver can read it, with corner and cell size
    // at 12 significant digits.
    const QByteArray header = "ncols  " + QByteArray::number(g.ncols) + "\r\nnrows  " + QByteArray::number(g.nrows)
                              + "\r\nxllcorner  " + QByteArray::number(g.xllcorner, 'g', 12) + "\r\nyllcorner  "
                              + QByteArray::number(g.yllcorner, 'g', 12) + "\r\ncellsize  "
                              + QByteArray::number(g.cellsize, 'g', 12) + "\r\nNODATA_value  -9999\r\n";
    int end = at + stepTitle.size();
    // Moves end behind one CR LF per row, starting after the title, so the slice written below
    // holds exactly the rows of this step.
    for (int r = 0; r < g.nrows; ++r)
        end = text.indexOf("\r\n", end) + 2;
    const QString asc = dir.filePath(QStringLiteral("step.asc"));
    QFile out(asc);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(header + text.mid(at + stepTitle.size(), end - at - stepTitle.size()));
    out.close();
    int cols = 0, rows = 0;
    double nodata = 0;
    const QVector<double> cells = ReadAsciiGrid(asc, &cols, &rows, &nodata);
    // Also catches a file GDAL could not read, which gives an empty list, before the loop compares
    // cell by cell.
    QCOMPARE(cells.size(), first.cells.size());
    for (int i = 0; i < cells.size(); ++i)
        QVERIFY2(std::fabs(cells.at(i) - first.cells.at(i)) <= 0.0005 + 1e-9 * std::fabs(first.cells.at(i)),
                 qPrintable(QStringLiteral("step cell %1: %2, not %3").arg(i).arg(cells.at(i)).arg(first.cells.at(i))));
}

QMX_TEST_MAIN(TestZRMExport)
#include "tst_zrmexport.moc"
