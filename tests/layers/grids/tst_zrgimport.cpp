// The import of rectilinear grids from text files: refused files with the
// line and detail of their message (nothing left in the document), the
// spacing, unit and matrix forms, and the format's two-column example read
// back cell by cell and step by step.
#include "qmxtest.h"
#include "gridsfixture.h"

#include "data/xmessagesink.h"
#include "layers/grids/zrg.h"

#include <QFile>
#include <QTemporaryDir>

using gridstest::Document;
using gridstest::State;

namespace {
// Widths are listed one for each column. January leaves the second cell without data and February
// is filled by one constant, so the two cells end with different counts.
const char* const kExample = "#two columns, one row\n"
                             "ncols 2\n"
                             "nrows 1\n"
                             "xllcorner -117.5\n"
                             "yllcorner 34.0\n"
                             "nodata_value -9999\n"
                             "azimuth 90\n"
                             "unit mm\n"
                             "ndx 2\n"
                             "dx 100 200\n"
                             "ndy 1\n"
                             "dy 50\n"
                             "matrix\n"
                             "date 1/31/2020\n"
                             "1.5 -9999\n"
                             "date 2/29/2020\n"
                             "constant 2\n"
                             "end\n";

// A 3 x 2 grid of 10 m cells up to its "matrix" line.
const char* const kHeader = "ncols 3\nnrows 2\nxllcorner -121.8\nyllcorner 39\ncellsize 10\nmatrix\n";

// Opened without text mode, so the bytes reach the disk unchanged and the character counts in the
// expected messages hold on each platform.
QString Write(const QTemporaryDir& dir, const QByteArray& text)
{
    const QString path = dir.filePath(QStringLiteral("grid.txt"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text);
    return path;
}

// Decodes the step stored in the document instead of using the layer's sums, which leave out
// no-data cells and so cannot show them.
QList<double> StepCells(ZRG& rg, const QString& key)
{
    QByteArray blob;
    rg.ReadDocumentBlob(key, blob, ZRM::kRasterTable);
    return GridResult(blob).cells;
}

// Collects message texts for as long as it lives, then puts the earlier handler back. The handler
// writes into this object, so it must not stay installed after the object is gone.
class Messages
{
public:
    Messages()
    {
        m_previous = XMessageSink::SetHandler(
            [this](XMessageSink::Kind, const QString&, const QString& text) { shown << text; });
    }
    ~Messages() { XMessageSink::SetHandler(m_previous); }
    QStringList shown;

private:
    // What SetHandler returned on installation, kept for the destructor.
    XMessageSink::Handler m_previous;
};
} // namespace

class TestZRGImport : public QObject
{
    Q_OBJECT

private slots:
    void refusedFiles_data();
    void refusedFiles();
    void headerForms_data();
    void headerForms();
    void matrixForms_data();
    void matrixForms();
    void exampleCellByCell();
    void cancelledDialogReadsNothing();
};

void TestZRGImport::refusedFiles_data()
{
    // Lines count from 1 and include blank and comment lines. The detail is empty where the
    // message gives only the line number.
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("detail");
    const QString positive = QStringLiteral("\nExpects a positive value after '%1'");
    QTest::newRow("ncols 0") << QByteArray("ncols 0\n") << 1 << positive.arg(QLatin1String("ncols"));
    // The keyword is found in capitals, yet the message names it in lower case.
    QTest::newRow("ncols without value, after a comment and a blank line")
        << QByteArray("# grid\n\nNCOLS\n") << 3 << positive.arg(QLatin1String("ncols"));
    QTest::newRow("nrows negative") << QByteArray("ncols 2\nnrows -1\n") << 2 << positive.arg(QLatin1String("nrows"));
    // Counts the file cannot hold values for are refused on their line,
    // before anything is sized by them (here files of 19 to 30 bytes).
    const QString most = QStringLiteral("\nExpects at most %1 cells, as many as the file has characters");
    // The 25 characters are both lines with their line ends, 17 + 8. Two billion columns could
    // never have values in so short a file.
    QTest::newRow("ncols past the file") << QByteArray("ncols 2000000000\nnrows 1\n") << 1 << most.arg(25);
    // 3e9 exceeds the int range of 2147483647, so the limit has to apply before the number is
    // narrowed to an int.
    QTest::newRow("nrows past int") << QByteArray("ncols 2\n\nnrows 3e9\ncellsize 1\n") << 3 << most.arg(30);
    // Six rows alone pass the limit of 34; the refusal comes on the line where the product is
    // known, 6 x 6 = 36.
    QTest::newRow("columns times rows past the file")
        << QByteArray("nrows 6\nncols 6\ncellsize 1\nmatrix\n") << 2 << most.arg(34);
    QTest::newRow("a number first") << QByteArray("ncols 2\n12 13\n") << 2
                                    << QStringLiteral("\nExpects the word 'matrix'");
    QTest::newRow("an empty file") << QByteArray() << 0 << QStringLiteral("\nExpects the word 'matrix'");
    // An error found at the end of the file carries the number of the last line, here a comment.
    QTest::newRow("a header without matrix")
        << QByteArray("ncols 2\nnrows 3\n# no widths\n") << 3 << QStringLiteral("\nExpects the word 'matrix'");
    // ndx may be 1 or the number of columns, nothing between; it is refused on its own line,
    // before the widths.
    QTest::newRow("ndx 2 with 3 columns") << QByteArray("ncols 3\nnrows 1\nndx 2\ndx 1 2\n") << 3 << QString();
    QTest::newRow("widths that are not numbers") << QByteArray("ncols 2\nnrows 1\nndx 2\ndx a b\n") << 4 << QString();
    // The file ends with two of three widths read.
    QTest::newRow("too few widths at the end") << QByteArray("ncols 3\nnrows 1\nndx 3\ndx 1 2\n") << 4 << QString();
    QTest::newRow("no widths at matrix")
        << QByteArray("ncols 2\nnrows 1\nndy 1\ndy 5\nmatrix\n") << 5
        << QStringLiteral("\nExpects a width for each column (ndx and dx, or cellsize) before 'matrix'");
    // cellsize fills only the directions whose count is already known. The columns get their
    // widths, but nrows comes too late, and the gap shows at 'matrix'.
    QTest::newRow("cellsize before nrows leaves no heights")
        << QByteArray("ncols 2\ncellsize 10\nnrows 1\nmatrix\n") << 4
        << QStringLiteral("\nExpects a height for each row (ndy and dy, or cellsize) before 'matrix'");
    QTest::newRow("a value line instead of a date") << QByteArray(kHeader) + "1 2 3\n" << 7 << QString();
    // Dates are month, day, year, which makes 13 an impossible month.
    QTest::newRow("month 13") << QByteArray(kHeader) + "date 13/1/2020\n" << 7 << QString();
    QTest::newRow("year first") << QByteArray(kHeader) + "date 2020/1/31\n" << 7 << QString();
    QTest::newRow("a word among the values") << QByteArray(kHeader) + "date 1/2/2020\n1 2 x 4 5 6\n" << 8 << QString();
    QTest::newRow("ends inside a matrix") << QByteArray(kHeader) + "date 1/2/2020\n1 2 3\n4 5\n\n# more\n" << 11
                                          << QString();
    // constant stands for a whole matrix, so it cannot complete one that already has two values.
    QTest::newRow("constant after values")
        << QByteArray(kHeader) + "date 1/2/2020\n1 2\nconstant 3\n" << 9
        << QStringLiteral("\nExpects 'constant' only as the first line of a matrix");
    // Dates are compared by value and not by spelling: 1/2/2020 and 01/02/2020 are the same day.
    QTest::newRow("the same date twice")
        << QByteArray(kHeader) + "date 1/2/2020\nconstant 1\ndate 01/02/2020\nconstant 2\n" << 9
        << QStringLiteral("\nExpects each date only once");
}

void TestZRGImport::refusedFiles()
{
    QFETCH(QByteArray, text);
    QFETCH(int, line);
    QFETCH(QString, detail);
    Document document;
    State state;
    Messages messages;
    QTemporaryDir dir;
    ZRG rg;
    QVERIFY(!rg.ImportGridFile(Write(dir, text)));
    QCOMPARE(messages.shown,
             QStringList{QStringLiteral("The selected file does not contain valid data.\nError found in line number "
                                        "%1%2\n\n")
                             .arg(line)
                             .arg(detail)});
    // The type id is already -1 after a refused file, whereas a cancelled dialog leaves it at 0.
    QCOMPARE(rg.gridTypeId, -1);
    QVERIFY(rg.grid.cellSums.isEmpty());
    // The steps read before the error went with the layer.
    QVERIFY(document.Keys(QStringLiteral("raster.%")).isEmpty());
}

void TestZRGImport::headerForms_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<double>>("dx");
    QTest::addColumn<QList<double>>("dy");
    QTest::addColumn<QString>("unit");
    const QByteArray matrix("matrix\ndate 1/1/2020\nconstant 1\n");
    QTest::newRow("ndx 1 gives every column the width")
        << QByteArray("ncols 3\nnrows 1\nndx 1\ndx 250\nndy 1\ndy 40\n") + matrix << QList<double>{250, 250, 250}
        << QList<double>{40} << QStringLiteral("");
    // Commas and spaces both separate, and reading goes on over the next line until three widths
    // are found; what remains on that line is dropped.
    QTest::newRow("widths over two lines, the fourth ignored")
        << QByteArray("ncols 3\nnrows 1\nNDX 3\ndx 1, 2\n3 4\nndy 1\ndy 5\n") + matrix << QList<double>{1, 2, 3}
        << QList<double>{5} << QStringLiteral("");
    // Once cellsize has set the widths, the dx lines are passed over, including their
    // continuation. A unit line without a value gives a dash, no unit line at all an empty text.
    QTest::newRow("cellsize before ndx skips the dx lines")
        << QByteArray("ncols 3\nnrows 2\ncellsize 10\nndx 3\ndx 1 2\n3\nunit\n") + matrix
        << QList<double>{10, 10, 10} << QList<double>{10, 10} << QStringLiteral("-");
    // The column count is cut to 2. 'cellsize:' with its colon is another word to the reader, so
    // 99 has no effect and 5 does. The unit is stored in lower case.
    QTest::newRow("2.7 columns, unit in capitals, a keyword with a colon ignored")
        << QByteArray("ncols 2.7\nnrows 1\ncellsize: 99\ncellsize 5\nUnit MM/Day\n") + matrix << QList<double>{5, 5}
        << QList<double>{5} << QStringLiteral("mm/day");
}

void TestZRGImport::headerForms()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<double>, dx);
    QFETCH(QList<double>, dy);
    QFETCH(QString, unit);
    Document document;
    State state;
    QTemporaryDir dir;
    ZRG rg;
    QVERIFY(rg.ImportGridFile(Write(dir, text)));
    QCOMPARE(rg.dx, dx);
    QCOMPARE(rg.dy, dy);
    QCOMPARE(rg.grid.ncols, dx.size());
    QCOMPARE(rg.grid.unitAbbreviation, unit);
    QCOMPARE(rg.selectedCells.size(), dx.size() * dy.size());
    // One line more than cells in each direction: three columns and one row give 4 x 2 = 8 nodes.
    QCOMPARE(rg.nodePoints.size(), (dx.size() + 1) * (dy.size() + 1));
}

void TestZRGImport::matrixForms_data()
{
    QTest::addColumn<QByteArray>("matrices");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QList<double>>("firstCells");
    QTest::addColumn<int>("totalCount");
    QTest::newRow("one value a line") << QByteArray("date 1/2/2020\n1\n2\n3\n4\n5\n6\n") << 1
                                      << QList<double>{1, 2, 3, 4, 5, 6} << 6;
    // The keyword may be written in any case, and text after # is ignored on a line with data as
    // well.
    QTest::newRow("one line, a seventh value ignored") << QByteArray("Date 1/2/2020 # first\n1 2 3 4 5 6 7\n") << 1
                                                       << QList<double>{1, 2, 3, 4, 5, 6} << 6;
    // The header has no nodata_value line, so -9999 is no data by default. The first matrix counts
    // nothing and the second five of its six cells.
    QTest::newRow("constant no data adds nothing")
        << QByteArray("date 1/2/2020\nCONSTANT -9999\ndate 1/3/2020\n1 -9999 3 4 5 6\n") << 2
        << QList<double>{-9999, -9999, -9999, -9999, -9999, -9999} << 5;
    // Reading stops at 'end'; the sentence after it would otherwise be refused for not being a
    // date.
    QTest::newRow("end, then text that is not read")
        << QByteArray("date 1/2/2020\nconstant 2\nEND\nthis is not read\n") << 1 << QList<double>{2, 2, 2, 2, 2, 2}
        << 6;
    QTest::newRow("blank and comment lines after the last matrix")
        << QByteArray("date 1/2/2020\nconstant 2\n\n# done\n\n") << 1 << QList<double>{2, 2, 2, 2, 2, 2} << 6;
}

void TestZRGImport::matrixForms()
{
    QFETCH(QByteArray, matrices);
    QFETCH(int, steps);
    QFETCH(QList<double>, firstCells);
    QFETCH(int, totalCount);
    Document document;
    State state;
    QTemporaryDir dir;
    ZRG rg;
    QVERIFY(rg.ImportGridFile(Write(dir, QByteArray(kHeader) + matrices)));
    const QStringList keys = rg.RasterKeys();
    QCOMPARE(keys.size(), steps);
    // Files give no hour, so the key ends in 0. The date 1/2/2020 is 2 January.
    QCOMPARE(StepCells(rg, GridResult::CacheKey(rg.guid, 2020, 1, 2, 0)), firstCells);
    QCOMPARE(rg.grid.totalCount, totalCount);
}

void TestZRGImport::exampleCellByCell()
{
    Document document;
    State state;
    QTemporaryDir dir;
    ZRG rg;
    QVERIFY(rg.ImportGridFile(Write(dir, kExample)));
    QCOMPARE(rg.name, QStringLiteral("grid.txt"));
    QCOMPARE(rg.gridTypeId, -1);
    QCOMPARE(rg.displayUnitId, 0);
    QCOMPARE(rg.grid.ncols, 2);
    QCOMPARE(rg.grid.nrows, 1);
    QCOMPARE(rg.grid.xllcorner, -117.5);
    QCOMPARE(rg.grid.yllcorner, 34.0);
    QCOMPARE(rg.grid.unitAbbreviation, QStringLiteral("mm"));
    QCOMPARE(rg.dx, (QList<double>{100, 200}));
    QCOMPARE(rg.dy, (QList<double>{50}));
    QCOMPARE(rg.cellAreas, (QList<double>{5000, 10000}));
    QCOMPARE(rg.selectedCells, (QList<int>{0, 1}));
    QCOMPARE(rg.minCol, 0);
    QCOMPARE(rg.maxCol, 1);
    QCOMPARE(rg.maxRow, 0);
    // Step by step: no data stays in the step, sums and counts skip it.
    QCOMPARE(rg.RasterKeys().size(), 2);
    QCOMPARE(StepCells(rg, GridResult::CacheKey(rg.guid, 2020, 1, 31, 0)), (QList<double>{1.5, -9999}));
    QCOMPARE(StepCells(rg, GridResult::CacheKey(rg.guid, 2020, 2, 29, 0)), (QList<double>{2, 2}));
    // 1.5 + 2 for the first cell; the second has only February's 2.
    QCOMPARE(rg.grid.cellSums, (QList<double>{3.5, 2}));
    QCOMPARE(rg.grid.cellCounts, (QList<qint32>{2, 1}));
    // Three values over both steps: 1.5 + 2 + 2.
    QCOMPARE(rg.grid.totalSum, 5.5);
    QCOMPARE(rg.grid.totalCount, 3);
    QCOMPARE(rg.grid.minValue, 1.5);
    QCOMPARE(rg.grid.maxValue, 2.0);
    QCOMPARE(rg.timeSpanStart.date(), QDate(2020, 1, 31));
    // The span runs to the last millisecond of the last step's day.
    QCOMPARE(rg.timeSpanEnd, QDateTime(QDate(2020, 2, 29), QTime(23, 59, 59, 999)));
    // The second column lies 100 m to 300 m east of the corner.
    double lon = 0, lat = 0;
    QVERIFY(rg.CellCentre(1, 0, &lon, &lat));
    // One degree of longitude shrinks with the cosine of the latitude, to about 92.3 km at 34
    // degrees. The second column's centre lies 100 + 200 / 2 = 200 m from the corner.
    const double metresPerDegree = 6378137.0 * M_PI / 180 * std::cos(34.0 * M_PI / 180);
    QVERIFY(std::fabs((lon + 117.5) * metresPerDegree - 200) < 1.0);
    // The span classes' ranges come from the cells' averages and sums.
    QCOMPARE(rg.averageSpanClasses.MinValue, 1.75);
    // The averages are 3.5 / 2 = 1.75 and 2 / 1 = 2, so the higher one belongs to the cell with
    // the smaller sum.
    QCOMPARE(rg.averageSpanClasses.MaxValue, 2.0);
    QCOMPARE(rg.sumSpanClasses.MaxValue, 3.5);
}

void TestZRGImport::cancelledDialogReadsNothing()
{
    Document document;
    State state;
    Messages messages;
    ZRG rg;
    // An empty name from the file dialog means it was cancelled: the import fails without a
    // message, and the layer is left as it was built.
    state.openFile = QString();
    QVERIFY(!rg.ImportGridFile());
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(state.openFileCalls, 1);
    QCOMPARE(rg.gridTypeId, 0);
}

QMX_TEST_MAIN(TestZRGImport)
#include "tst_zrgimport.moc"
