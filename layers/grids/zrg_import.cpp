// The import of a rectilinear grid from a text file: a header of keyword
// lines (size, corner, spacing, no-data value, azimuth, unit), then dated
// matrices of cell values, each cached as a step the moment it is complete,
// so that one matrix at a time is held. Value lines are read as bytes; the
// few header and date lines as text.
#include "layers/grids/zrg.h"

#include "data/xdocumentrows.h"
#include "data/xmessagesink.h"
#include "data/xutility.h"
#include "layers/grids/xgridsstate.h"
#include "tree/xtreestate.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <charconv>
#include <cmath>
#include <limits>

namespace {
// Applied to the corner pairs of the header alone; the lower-left corner and the azimuth are
// stored as the file gives them.
constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kTolerance = 0.001;

// Callers skip these in a loop, so a run of them is one gap: "1,,2" holds two values, not three
// with an empty one between.
bool IsSeparator(char c)
{
    return c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// A word of a value line converted fully, as a double in the C locale.
bool ParseValue(const char* begin, const char* end, double* value)
{
    // from_chars accepts a leading minus but no plus, so the plus is stepped over first: "+3.5"
    // gives 3.5.
    if (begin < end && *begin == '+')
        ++begin;
    const std::from_chars_result r = std::from_chars(begin, end, *value);
    // Both tests are needed. "12abc" converts to 12 without an error but stops before the end,
    // while "1e999" is read to its end and reports that it is out of range.
    return r.ec == std::errc() && r.ptr == end;
}

// The file's lines one at a time: blank lines and lines that begin with
// "#" are passed over, a "#" further on ends the line; every line counts.
class Lines
{
public:
    // The file is borrowed: it must be open and must outlive this object.
    explicit Lines(QFile* file) : m_file(file) {}

    // False means the end of the file; *line is then not a line to use, as it may be empty or
    // still hold the one before.
    bool Next(QByteArray* line)
    {
        while (!m_file->atEnd()) {
            QByteArray raw = m_file->readLine();
            // Counted before the line is judged, so that the number in an error message also takes
            // in the lines passed over.
            ++m_number;
            // The cut comes before the trim: "12 # note" becomes "12", and a line with nothing
            // before its "#" becomes empty and is skipped.
            const int hash = raw.indexOf('#');
            if (hash >= 0)
                raw.truncate(hash);
            *line = raw.trimmed();
            if (!line->isEmpty())
                return true;
        }
        return false;
    }
    int Number() const { return m_number; }
    qint64 FileSize() const { return m_file->size(); }

private:
    QFile* m_file;
    int m_number = 0;
};

// A header or date line: simplified, lower case, in words.
QStringList Words(const QString& text)
{
    // Commas and white space part words alike, and empty parts are dropped, so "1, 2" gives two
    // words. The expression is built once and shared by all calls.
    static const QRegularExpression separators(QStringLiteral("[,\\s\\t]"));
    return text.split(separators, Qt::SkipEmptyParts);
}

bool IsNumeric(const QString& word)
{
    static const QRegularExpression number(QStringLiteral("[-+]?[0-9]*.?[0-9]+([eE][-+]?[0-9]+)?"));
    return number.match(word).hasMatch();
}

double Number(const QString& word)
{
    // A word that does not convert as a whole gives 0, not an error. The C locale keeps the
    // decimal point a point whatever the user's regional settings are.
    bool ok = false;
    const double v = QLocale::c().toDouble(word, &ok);
    return ok ? v : 0.0;
}

QString Lower(const QByteArray& line)
{
    // Keywords are compared in lower case, so "NCOLS" and "ncols" are the same. Text taken from
    // the line, such as the unit, is stored in lower case too.
    return QString::fromUtf8(line).simplified().toLower();
}

// Reads one file into the layer it is given: the header fills the geometry, then the matrices fill
// the totals and the cache. An object serves one import, since the line count, the date range and
// m_atMatrix are not reset. It writes straight into the layer, so after a failure the layer is
// half filled and the caller has to clean up.
class GridFileReader
{
public:
    GridFileReader(ZRG& rg, QFile* file) : m_rg(rg), m_lines(file) {}

    // False with detail set (possibly empty) at the line that failed.
    bool Read()
    {
        // The header must come first: the matrices are sized by its columns and rows and tested
        // against its no-data value.
        if (!ReadHeader())
            return false;
        // A file that ends in its header holds no grid: nothing checked its
        // widths and heights against its columns and rows.
        if (!m_atMatrix)
            return Fail(QStringLiteral("\nExpects the word 'matrix'"));
        return ReadMatrices();
    }

    // After a failure this is the last line taken from the file: the one that could not be used,
    // or the file's last when it ended too soon.
    int LineNumber() const { return m_lines.Number(); }
    // Put directly after the line number in the message, hence the line break at the start of each
    // text.
    QString detail;
    // Earliest and latest date met, whatever the order of the matrices; both stay invalid if there
    // was none.
    QDate first, last;

private:
    bool Fail(const QString& why = QString())
    {
        detail = why;
        return false;
    }

    // Takes keyword lines until "matrix". ncols and nrows have to come before cellsize, ndx and
    // ndy, which size their lists by them. An unknown keyword is passed over. The end of the file
    // gives true with m_atMatrix still false, which Read turns into an error.
    bool ReadHeader()
    {
        GridData& g = m_rg.grid;
        QByteArray raw;
        while (m_lines.Next(&raw)) {
            const QString line = Lower(raw);
            const QStringList words = Words(line);
            if (words.isEmpty())
                continue;
            const QString& key = words.first();
            const QString second = words.value(1);
            const double value = IsNumeric(second) ? Number(second) : 0.0;
            // A line that begins with a number means that the values have started without their
            // "matrix" line.
            if (IsNumeric(key))
                return Fail(QStringLiteral("\nExpects the word 'matrix'"));
            if (key == QLatin1String("ncols") || key == QLatin1String("nrows")) {
                // The fraction is cut off: 10.7 is taken as 10, and 0.5 becomes 0 and is refused.
                if (value <= 0 || std::trunc(value) < 1)
                    return Fail(QStringLiteral("\nExpects a positive value after '%1'").arg(key));
                // Every cell of a grid takes at least one character of its
                // file (a value, or its share of a "constant" line), so a
                // grid of more cells than the file has bytes is damaged; it is
                // refused before anything is sized by it.
                // Cells are counted in an int.
                const qint64 most = qMin<qint64>(m_lines.FileSize(), std::numeric_limits<int>::max());
                // The other dimension counts as 1 while it is below 1. The product is formed as a
                // double, so it cannot overflow: with 5000 bytes and nrows 100, ncols 50 passes
                // (5000) and 51 fails (5100).
                const double other = key == QLatin1String("ncols") ? g.nrows : g.ncols;
                if (std::trunc(value) * qMax(1.0, other) > double(most))
                    return Fail(QStringLiteral("\nExpects at most %1 cells, as many as the file has characters")
                                    .arg(most));
                (key == QLatin1String("ncols") ? g.ncols : g.nrows) = int(std::trunc(value));
            } else if (key == QLatin1String("xllcorner")) {
                g.xllcorner = value;
            } else if (key == QLatin1String("yllcorner")) {
                g.yllcorner = value;
            } else if (key == QLatin1String("corners")) {
                // Eight numbers make four corners. Each pair is swapped and turned into radians:
                // "30 -90" becomes the point (-1.571, 0.524). Fewer than eight add no corner, and
                // numbers after the eighth are ignored.
                const QStringList numbers = Words(QString(line).remove(QStringLiteral("corners")));
                if (numbers.size() >= 8) {
                    for (int i = 0; i < 8; i += 2)
                        m_rg.corners.append(ZPoint2D(Number(numbers.at(i + 1)) * kDegreesToRadians,
                                                     Number(numbers.at(i)) * kDegreesToRadians));
                }
            } else if (key == QLatin1String("cellsize")) {
                g.cellsize = value;
                // One positive size gives all widths and heights at once, and also makes
                // ReadSpacing pass over the values of later dx and dy lines. If ncols or nrows is
                // not known yet, the lists come out too short and "matrix" refuses the file.
                if (value > 0) {
                    m_rg.dx = QVector<double>(qMax(0, g.ncols), value).toList();
                    m_rg.dy = QVector<double>(qMax(0, g.nrows), value).toList();
                }
            } else if (key == QLatin1String("nodata_value")) {
                g.nodata = value;
            } else if (key == QLatin1String("azimuth")) {
                g.azimuth = value;
            } else if (key == QLatin1String("unit")) {
                const QString unit = QString(line).remove(QStringLiteral("unit")).simplified();
                g.unitAbbreviation = unit.isEmpty() ? QStringLiteral("-") : unit;
            } else if (key == QLatin1String("ndx")) {
                if (!ReadSpacing(value, QStringLiteral("dx"), g.ncols, &m_rg.dx))
                    return false;
            } else if (key == QLatin1String("ndy")) {
                if (!ReadSpacing(value, QStringLiteral("dy"), g.nrows, &m_rg.dy))
                    return false;
            } else if (key == QLatin1String("matrix")) {
                // The geometry needs one width per column and one height
                // per row: a file without them is refused here.
                if (g.ncols <= 0 || m_rg.dx.size() != g.ncols)
                    return Fail(QStringLiteral("\nExpects a width for each column (ndx and dx, or cellsize) before "
                                               "'matrix'"));
                if (g.nrows <= 0 || m_rg.dy.size() != g.nrows)
                    return Fail(QStringLiteral("\nExpects a height for each row (ndy and dy, or cellsize) before "
                                               "'matrix'"));
                // Set nowhere else, so that Read can tell a header closed by "matrix" from one cut
                // off by the end of the file.
                m_atMatrix = true;
                return true;
            }
        }
        return true;
    }

    // Reads the lines that follow ndx or ndy. n is the number of values announced and must be 1,
    // for one value shared by all, or count. With a positive cell size the lines are still
    // consumed, to keep the reader in step, but their values are not used.
    bool ReadSpacing(double n, const QString& word, int count, QList<double>* spacing)
    {
        const bool sized = m_rg.grid.cellsize > 0;
        QByteArray raw;
        if (XUtility::FuzzyEqual(n, 1.0, kTolerance)) {
            if (!m_lines.Next(&raw))
                return Fail();
            const QString line = Lower(raw);
            if (!line.startsWith(word))
                return Fail();
            if (sized)
                return true;
            const QStringList words = Words(QString(line).remove(word));
            if (words.isEmpty() || !IsNumeric(words.first()))
                return Fail();
            *spacing = QVector<double>(qMax(0, count), Number(words.first())).toList();
            return true;
        }
        if (!XUtility::FuzzyEqual(n, double(count), kTolerance))
            return Fail();
        if (sized) {
            // Starts at -1 because the keyword is counted as a word. For a count of 3, "dx 10 10"
            // brings it to 2, so another line is read; "10" brings it to 3 and the loop ends.
            for (int words = -1; words < count;) {
                // No error of its own: the header then ends without "matrix", and Read reports
                // that.
                if (!m_lines.Next(&raw))
                    return true;
                const QString line = Lower(raw);
                if (words == -1 && !line.startsWith(word))
                    return Fail();
                words += Words(line).size();
            }
            return true;
        }
        spacing->clear();
        // The values may run over several lines; the keyword is asked for as long as none has been
        // stored.
        while (spacing->size() < count) {
            if (!m_lines.Next(&raw))
                return Fail();
            const QString line = Lower(raw);
            if (spacing->isEmpty() && !line.startsWith(word))
                return Fail();
            for (const QString& w : Words(QString(line).remove(word))) {
                if (!IsNumeric(w))
                    return Fail();
                spacing->append(Number(w));
                // Surplus values on the last line are dropped, so the list never grows beyond
                // count.
                if (spacing->size() == count)
                    break;
            }
        }
        return true;
    }

    // Adds one value to the totals of the grid, of its cell and of the step together, so that the
    // three agree. A no-data value changes none of them.
    void Count(GridResult& step, int cell, double v)
    {
        GridData& g = m_rg.grid;
        if (XUtility::FuzzyEqual(v, g.nodata, kTolerance))
            return;
        // ImportGridFile starts the two extremes at opposite ends of the double range, so the
        // first value counted becomes both minimum and maximum.
        g.minValue = qMin(g.minValue, v);
        g.maxValue = qMax(g.maxValue, v);
        ++g.totalCount;
        g.totalSum += v;
        ++g.cellCounts[cell];
        g.cellSums[cell] += v;
        ++step.count;
        step.sum += v;
    }

    bool ReadMatrices()
    {
        GridData& g = m_rg.grid;
        // Fits an int, because ReadHeader checked the product against that limit.
        const int n = g.ncols * g.nrows;
        g.cellSums = QVector<double>(n, 0.0).toList();
        g.cellCounts = QVector<qint32>(n, 0).toList();
        m_rg.selectedCells.clear();
        m_rg.selectedCells.reserve(n);
        for (int i = 0; i < n; ++i)
            m_rg.selectedCells.append(i);
        QSet<QDate> dates;
        GridResult step;
        QByteArray raw;
        // Each turn takes a date line, then n values, then writes the step. "end" or the end of
        // the file in a date's place finishes with success; other text there is an error.
        while (m_lines.Next(&raw)) {
            const QString line = Lower(raw);
            if (line.startsWith(QLatin1String("end")))
                return true;
            if (!line.startsWith(QLatin1String("date")))
                return Fail();
            const QStringList words = Words(QString(line).remove(QStringLiteral("date")).simplified());
            // The month comes first: "3/15/2020" is 15 March 2020. Words after the date are
            // ignored.
            const QDate date = words.isEmpty() ? QDate()
                                               : QDate::fromString(words.first(), QStringLiteral("M/d/yyyy"));
            if (!date.isValid())
                return Fail();
            // A second matrix of a date would replace the first in the cache
            // while the sums kept both.
            if (dates.contains(date))
                return Fail(QStringLiteral("\nExpects each date only once"));
            dates.insert(date);
            first = first.isValid() ? qMin(first, date) : date;
            last = last.isValid() ? qMax(last, date) : date;

            // One step object serves all matrices, so its totals and cells must be set anew for
            // each date.
            step.year = date.year();
            step.month = date.month();
            step.day = date.day();
            step.hour = 0;
            step.sum = 0;
            step.count = 0;
            step.cells = QVector<double>(n, g.nodata).toList();
            int filled = 0;
            // Counts values, not lines: a row may be broken over several lines, or several rows
            // share one. Values after the nth on the last line are ignored.
            while (filled < n) {
                if (!m_lines.Next(&raw))
                    return Fail();
                const char* p = raw.constData();
                const char* const end = p + raw.size();
                bool firstWord = true;
                while (p < end && filled < n) {
                    while (p < end && IsSeparator(*p))
                        ++p;
                    const char* wordEnd = p;
                    while (wordEnd < end && !IsSeparator(*wordEnd))
                        ++wordEnd;
                    // Reached when a line ends in commas, which trimming leaves in place: "1,2,"
                    // holds two values.
                    if (p == wordEnd)
                        break;
                    // Recognised as the first word of a line alone and in any case; further on it
                    // fails as a bad number.
                    if (firstWord && wordEnd - p == 8 && qstrnicmp(p, "constant", 8) == 0) {
                        // A constant stands for the whole matrix, not for its rest.
                        if (filled > 0)
                            return Fail(QStringLiteral("\nExpects 'constant' only as the first line of a matrix"));
                        const char* v = wordEnd;
                        while (v < end && IsSeparator(*v))
                            ++v;
                        const char* vEnd = v;
                        while (vEnd < end && !IsSeparator(*vEnd))
                            ++vEnd;
                        double value = 0;
                        if (v == vEnd || !ParseValue(v, vEnd, &value))
                            return Fail();
                        if (!XUtility::FuzzyEqual(value, g.nodata, kTolerance)) {
                            g.minValue = qMin(g.minValue, value);
                            g.maxValue = qMax(g.maxValue, value);
                        }
                        // Each cell passes through Count as if read singly: a constant of 2.5 over
                        // 4 cells adds 10 to the sum and 4 to the count.
                        for (int i = 0; i < n; ++i) {
                            step.cells[i] = value;
                            Count(step, i, value);
                        }
                        filled = n;
                        break;
                    }
                    firstWord = false;
                    double value = 0;
                    if (!ParseValue(p, wordEnd, &value))
                        return Fail();
                    // No-data values are stored as well, so that the cells after them keep their
                    // index; it is Count that leaves them out.
                    step.cells[filled] = value;
                    Count(step, filled, value);
                    ++filled;
                    p = wordEnd;
                }
            }
            if (!m_rg.WriteDocumentBlob(step.CacheKey(m_rg.guid), step.ToByteArray(), ZRM::kRasterTable))
                return Fail(QStringLiteral("\nThe step could not be kept in the document"));
        }
        return true;
    }

    ZRG& m_rg;
    Lines m_lines;
    bool m_atMatrix = false;
};
} // namespace

bool ZRG::ImportGridFile()
{
    // A cancelled dialog gives an empty path, and the layer keeps what it had.
    const QString path = XGridsState::Current().OpenFileName(QObject::tr("Open File"), QStringLiteral("All files (*.*)"));
    if (path.isEmpty())
        return false;
    return ImportGridFile(path);
}

bool ZRG::ImportGridFile(const QString& path)
{
    // The old contents go before the file is even opened, so a false return does not bring them
    // back.
    dx.clear();
    dy.clear();
    cumulativeX.clear();
    cumulativeY.clear();
    corners.clear();
    totalWidth = totalHeight = 0;
    displayUnitId = 0;
    grid.minValue = std::numeric_limits<double>::max();
    grid.maxValue = std::numeric_limits<double>::lowest();
    grid.totalCount = 0;
    grid.totalSum = 0;
    // The grid holds its results by pointer, so they are deleted before the list is emptied.
    qDeleteAll(grid.results);
    grid.results.clear();
    grid.cellSums.clear();
    grid.cellCounts.clear();
    selectedCells.clear();

    const QString title = XTreeState::Current().AppTitle();
    name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        XMessageSink::Show(XMessageSink::Warning, QStringLiteral("Could not open the selected file for reading.\n\n"),
                           title);
        return false;
    }
    gridTypeId = -1;
    bool cursorSet = XUtility::SetWaitCursor();
    // Stand for header lines that are left out. A cell size of -1 makes ReadSpacing take the
    // widths and heights from the file.
    grid.azimuth = 90;
    grid.cellsize = -1;
    GridFileReader reader(*this, &file);
    // The matrices are one transaction: kept together, or none of them.
    XDocumentRows* rows = XDocumentRows::Installed();
    if (rows)
        rows->BeginBlobs();
    bool ok = reader.Read();
    // EndBlobs is called whatever the outcome, and ok tells it whether to keep the steps. The
    // final test of ok saves the reader's own detail from being overwritten when the reading had
    // already failed.
    if (rows && !rows->EndBlobs(ok) && ok) {
        reader.detail = QStringLiteral("\nThe steps could not be kept in the document");
        ok = false;
    }
    file.close();
    XUtility::RestoreCursor(&cursorSet);
    if (!ok) {
        XMessageSink::Show(XMessageSink::Warning,
                           QStringLiteral("The selected file does not contain valid data.\nError found in line number "
                                          "%1%2\n\n")
                               .arg(reader.LineNumber())
                               .arg(reader.detail),
                           title);
        // The layer is discarded: so are the steps it read.
        DropRasterRows();
        grid.cellSums.clear();
        grid.cellCounts.clear();
        return false;
    }
    // Both ends of the column and row window are included, so at first it covers the whole grid.
    minCol = 0;
    maxCol = grid.ncols - 1;
    minRow = 0;
    maxRow = grid.nrows - 1;
    timeSpanStart.setDate(reader.first);
    // Runs to the last millisecond of the last date, so that the whole of that day lies in the
    // span.
    timeSpanEnd = QDateTime(reader.last, QTime(23, 59, 59, 999));
    // These work from the finished geometry and cell totals, so they come after a successful read.
    // The step classes start as copies of the span classes and have to follow them.
    BuildNodePoints();
    ComputeCellAreas();
    ComputeClassRange(0);
    ComputeClassRange(1);
    averageStepClasses = averageSpanClasses;
    sumStepClasses = sumSpanClasses;
    hasData = true;
    return true;
}
