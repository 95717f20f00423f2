// The text export of a gridded map: metadata, the time series of the cached
// steps, the cell areas, the span's average and sum matrices under the ESRI
// ASCII grid header, and every step's matrix; metric or US customary.
//
// Every step blob is read once: the pass over the steps gathers the time
// series and writes the step matrices to a file beside the target, which is
// appended once the head (which needs the whole series) is written.
#include "layers/grids/zrm.h"

#include "data/xmessagesink.h"
#include "data/xutility.h"
#include "layers/grids/xgridsstate.h"
#include "map/xenum.h"
#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "tree/xtreestate.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMetaEnum>
#include <QTemporaryFile>
#include <QWidget>

#include <charconv>
#include <cmath>

namespace {
// Handed to FuzzyEqual when a step cell is compared with grid.nodata; a match is written as the
// no-data text and not converted.
constexpr double kNoDataTolerance = 0.001;
// 1 << 20 is 1,048,576 bytes. TextSink writes once its buffer reaches this size, and the step file
// is copied back in reads of four times as much.
constexpr qint64 kFlushSize = 1 << 20;

// Text collected in memory and handed to its file in large pieces.
class TextSink
{
public:
    // The sink does not own the device, which must outlive it because the destructor still
    // flushes. The 4096 spare bytes let a short piece cross the flush threshold without making the
    // buffer grow.
    explicit TextSink(QIODevice* device) : m_device(device) { m_buffer.reserve(int(kFlushSize) + 4096); }
    // A failed write can't be reported from here, so WriteGridText calls Flush itself and reads
    // the result while the sink still exists.
    ~TextSink() { Flush(); }
    // A copy would hold the same pending text, and both destructors would write it.
    TextSink(const TextSink&) = delete;
    TextSink& operator=(const TextSink&) = delete;

    TextSink& operator<<(const char* text)
    {
        m_buffer.append(text);
        return Check();
    }
    TextSink& operator<<(const QString& text)
    {
        m_buffer.append(text.toUtf8());
        return Check();
    }
    TextSink& operator<<(const QByteArray& text)
    {
        m_buffer.append(text);
        return Check();
    }
    TextSink& Append(const char* data, int size)
    {
        m_buffer.append(data, size);
        return Check();
    }
    // A short write sets m_failed for good, so one check of the last Flush also covers the earlier
    // ones made by Check. The buffer is emptied even on failure, which keeps memory bounded.
    bool Flush()
    {
        if (!m_buffer.isEmpty() && m_device->write(m_buffer) != m_buffer.size())
            m_failed = true;
        m_buffer.clear();
        return !m_failed;
    }
    bool Failed() const { return m_failed; }

private:
    // Runs after each append, so the buffer can exceed kFlushSize by the last piece. A piece is
    // never split between two writes.
    TextSink& Check()
    {
        if (m_buffer.size() >= kFlushSize)
            Flush();
        return *this;
    }
    QIODevice* m_device;
    QByteArray m_buffer;
    bool m_failed = false;
};

// A number rounded to that many decimals, then in the general format with 12
// significant digits (upper-case exponent), as QString::number(v, 'G', 12).
int FormatRounded(double value, int decimals, char* out)
{
    // With 3 decimals 1234.56789 becomes 1234.568, and 2.5 stays 2.5 since the general format
    // drops trailing zeros. Twelve digits still cap large values: 1234567890123.456 comes out as
    // 1.23456789012E+12.
    const double rounded = XUtility::Round(value, decimals);
    // The caller's buffer must hold 40 characters. Twelve digits with sign, point and exponent
    // need at most 19, so the conversion can't run out of room. No terminating zero is written,
    // which is why callers work with the returned length.
    const std::to_chars_result r = std::to_chars(out, out + 40, rounded, std::chars_format::general, 12);
    for (char* p = out; p < r.ptr; ++p) {
        if (*p == 'e')
            *p = 'E';
    }
    return int(r.ptr - out);
}

QByteArray Rounded(double value, int decimals)
{
    char text[48];
    return QByteArray(text, FormatRounded(value, decimals, text));
}

QByteArray Integer(qint64 value)
{
    return QByteArray::number(value);
}

const char* const kDash =
    "--------------------------------------------------------------------------------------------------\r\n";

// What differs between the metric and the US customary layouts.
struct Form
{
    bool metric;
    const char* separator;
    // Takes the place of both the average and the line end, so it carries its own line break.
    const char* noAverage;
    const char* areaTitle;
    // Multiplies a cell area in square metres: 1,000,000 gives 1 with the metric factor and
    // 247.105381 with the acre factor.
    double areaFactor;
    const char* averageTitle;
    const char* stepsTitle;
};

const Form kMetric{true, "\t", "N/A \r\n", "Cell Area [km^2]\r\n", 1e-6,
                   "Average cell values over the time span\r\n",
                   "Cell values of individual observations within the time span.\r\n"};
const Form kUS{false, " ", " N/A \r\n", "[Cell Area] [acre]\r\n", 0.000247105381,
               "[Average cell values over the time span]\r\n",
               "[Cell values of individual observations within the Time Span]\r\n"};

const char* const kCoordinateLines =
    "The coordinates of the lower-left corner of the grid (xllcorner, yllcorner) are expressed in\r\n"
    "WGS84 (longitude, latitude). The cell size (cellsize) of the grid is expressed in decimal degree.\r\n";
const char* const kSeriesHeader = "Year Month SumOfCellValues NumberOfCellValues AverageCellValue\r\n";

// One step's line of the time series.
struct SeriesLine
{
    qint32 year = 0;
    qint32 month = 0;
    double sum = 0;
    qint32 count = 0;
};

} // namespace

// valueToKey returns null for a number the enum lacks; the name is then empty.
QString ZRM::IntervalName(int interval)
{
    const char* key = QMetaEnum::fromType<XEnum::TimeInterval>().valueToKey(interval);
    return key ? QString::fromLatin1(key) : QString();
}

GridResult ZRM::CachedStep(const QString& key)
{
    QByteArray blob;
    ReadDocumentBlob(key, blob, kRasterTable);
    return GridResult(blob);
}

// Checks for data before asking for a path, so an empty map opens no dialog. The wait cursor is
// set only after the file is open, so a false return leaves nothing for the caller to restore;
// after a true return each exit of the caller has to restore it.
bool ZRM::BeginExport(bool hasData, const QString& requestedPath, QFile& file, bool* cursorSet)
{
    const QString title = XTreeState::Current().AppTitle();
    if (!hasData) {
        XMessageSink::Show(XMessageSink::Warning, QStringLiteral("No data to be exported.\n"), title);
        return false;
    }
    QString path = requestedPath;
    if (path.isEmpty())
        path = XGridsState::Current().SaveFileName(QStringLiteral("Save"), QStringLiteral("All files (*)"));
    // No path was chosen: the export ends without a message.
    if (path.isEmpty())
        return false;
    file.setFileName(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        XMessageSink::Show(XMessageSink::Warning, QStringLiteral("Could not open the selected file for writing.\n"),
                           title);
        return false;
    }
    *cursorSet = XUtility::SetWaitCursor();
    if (XMapState* map = XMapState::Get(); map && map->canvas)
        map->canvas->setFocus();
    // Lets pending repaints and the focus change through before the long write. User input stays
    // queued, so a click can't start another action in the middle of the export.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return true;
}

void ZRM::ExportData()
{
    // The empty path makes BeginExport ask for a file name.
    ExportText(QString(), true);
}

void ZRM::ExportText(const QString& path, bool full)
{
    // Unit system 2 is metric; any other value gives the US customary layout.
    if (XGridsState::Current().UnitSystem() == 2)
        ExportMetric(path, full);
    else
        ExportUS(path, full);
}

void ZRM::ExportMetric(const QString& path, bool full)
{
    WriteGridText(path, full, true);
}

void ZRM::ExportUS(const QString& path, bool full)
{
    WriteGridText(path, full, false);
}

// Changes value in place and sets the unit label. The callers pass as n how many cell values are
// summed in value, 1 for a single cell, because a conversion with an offset has to shift a sum
// once for each value in it.
void ZRM::ConvertForExport(bool metric, double& value, QString& label, int n)
{
    if (metric)
        ToMetricUnits(grid.unitId, value, label, n);
    else
        ToUSCustomaryUnits(grid.unitId, value, label, n);
}

bool ZRM::WriteGridText(const QString& requestedPath, bool full, bool metric)
{
    const Form& form = metric ? kMetric : kUS;
    const QString title = XTreeState::Current().AppTitle();
    const QStringList keys = RasterKeys();
    QFile file;
    bool cursorSet = false;
    // Cached steps or span sums are each enough to export; with sums alone the series is empty and
    // the matrices are still written.
    if (!BeginExport(!keys.isEmpty() || !grid.cellSums.isEmpty(), requestedPath, file, &cursorSet))
        return false;
    const QString path = file.fileName();

    // Formatted once and reused for the headers and the empty cells, so the marker in a matrix
    // matches its NODATA_value line character for character.
    const QByteArray noData = Rounded(grid.nodata, 12);

    // The step matrices go to a file beside the target while the series is
    // gathered; a short form needs only the series.
    std::unique_ptr<QTemporaryFile> stepFile;
    // Declared after stepFile and so destroyed before it: the sink's last flush still finds its
    // device.
    std::unique_ptr<TextSink> stepText;
    // Without step matrices the loop below still reads each blob, but only for its line of the
    // series.
    const bool writeSteps = full && VersionNumber(version) > 1.0;
    if (writeSteps) {
        // Qt replaces the XXXXXX with a unique suffix and removes the file when the object is
        // destroyed, so the early returns leave no temporary file behind.
        stepFile = std::make_unique<QTemporaryFile>(QFileInfo(path).absolutePath()
                                                    + QStringLiteral("/.gridexport_XXXXXX"));
        if (!stepFile->open()) {
            XUtility::RestoreCursor(&cursorSet);
            XMessageSink::Show(XMessageSink::Warning,
                               QStringLiteral("Could not open the selected file for writing.\n"), title);
            return false;
        }
        stepText = std::make_unique<TextSink>(stepFile.get());
    }
    // Step cells convert with n = 1, which is affine in the value.
    QString ignored;
    // Converting 0 yields the offset, and converting 1 yields scale plus offset. For Celsius to
    // Fahrenheit that is 32 and 33.8, hence a scale of 1.8, and 10 becomes 10 * 1.8 + 32 = 50. The
    // cell loop then needs one multiplication and one addition instead of a call with a label.
    double offset = 0, scale = 1;
    ConvertForExport(metric, offset, ignored, 1);
    ConvertForExport(metric, scale, ignored, 1);
    scale -= offset;

    QVector<SeriesLine> series;
    series.reserve(keys.size());
    QByteArray blob;
    char number[48];
    for (const QString& key : keys) {
        blob.clear();
        const uchar* values = nullptr;
        int valueCount = 0;
        GridResult step;
        // A step that can't be read keeps its place: the fields of the default GridResult go into
        // the series, and a value count of 0 turns its whole matrix into no data. The series thus
        // has as many lines as there are keys.
        if (ReadDocumentBlob(key, blob, kRasterTable))
            step = GridResult::ParseFields(blob, &values, &valueCount);
        else
            valueCount = 0;
        series.append({step.year, step.month, step.sum, step.count});
        if (!writeSteps)
            continue;
        *stepText << Integer(step.year) << " " << Integer(step.month) << "\r\n";
        // Rows from the north; cells the step lacks are written as no data.
        for (int r = grid.nrows - 1; r >= 0; --r) {
            for (int c = 0; c < grid.ncols; ++c) {
                // Row 0 is the southernmost. With 3 rows of 4 columns the first line written holds
                // cells 8 to 11 and the last one cells 0 to 3.
                const int i = r * grid.ncols + c;
                if (i >= valueCount) {
                    stepText->Append(noData.constData(), noData.size()).Append(" ", 1);
                    continue;
                }
                const double v = GridResult::CellAt(values, i);
                // Tested on the raw value, since conversion would move the marker: with scale 1.8
                // and offset 32, -9999 would become -17966.2 and pass for data.
                if (XUtility::FuzzyEqual(v, grid.nodata, kNoDataTolerance)) {
                    stepText->Append(noData.constData(), noData.size());
                } else {
                    stepText->Append(number, FormatRounded(v * scale + offset, 3, number));
                }
                stepText->Append(" ", 1);
            }
            stepText->Append("\r\n", 2);
        }
    }
    // Flushed here so that a failed step write ends the export before the head is written. The
    // cursor is restored before the message is shown.
    if (stepText && !stepText->Flush()) {
        XUtility::RestoreCursor(&cursorSet);
        XMessageSink::Show(XMessageSink::Warning, QStringLiteral("Could not open the selected file for writing.\n"),
                           title);
        return false;
    }

    // Declared after file, so its destructor runs while the file object still exists.
    TextSink out(&file);
    const auto writeSeries = [&] {
        for (const SeriesLine& line : qAsConst(series)) {
            // A copy is converted; the series keeps the stored sums.
            double sum = line.sum;
            QString label;
            ConvertForExport(metric, sum, label, line.count);
            out << Integer(line.year) << form.separator << Integer(line.month) << form.separator << Rounded(sum, 3)
                << form.separator << Integer(line.count) << form.separator;
            // A step without counted cells has no average, and dividing by its count would print
            // inf or nan. Otherwise a sum of 10.5 over 4 cells gives 2.625.
            if (line.count == 0)
                out << form.noAverage;
            else
                out << Rounded(sum / line.count, 3) << "\r\n";
        }
    };
    if (!full) {
        out << kSeriesHeader;
        writeSeries();
    } else {
        const QString interval = IntervalName(timeInterval);
        double total = grid.totalSum;
        QString unitLabel;
        // Serves two lines of the metadata: the converted total gives the average cell value, and
        // the label filled in on the way names the unit.
        ConvertForExport(metric, total, unitLabel, grid.totalCount);
        // The span runs over the whole months of the first and last step;
        // without cached steps it is the layer's own span.
        QDate first, last;
        if (series.isEmpty()) {
            first = timeSpanStart.date();
            last = timeSpanEnd.date();
        } else {
            // First and last are taken by position, so the span is right only as long as
            // RasterKeys returns the keys in time order.
            const SeriesLine& a = series.first();
            const SeriesLine& b = series.last();
            first = QDate(a.year, a.month, 1);
            last = QDate(b.year, b.month, 1);
            // Goes to the first of the next month and one day back: February 2020 becomes 1 March,
            // then 29 February. An invalid year or month gives an invalid date, which is left
            // alone.
            if (last.isValid())
                last = last.addMonths(1).addDays(-1);
        }
        GridTypeRecord record;
        // The record is read only when the lookup succeeds; otherwise the name line stays blank.
        const QString typeName = XGridsState::Current().GridType(gridTypeId, &record) ? record.Name : QString();
        // Only the two dates follow the default locale. The numbers come from to_chars and
        // QByteArray::number, which write a decimal point whatever the locale.
        const QLocale locale;
        out << kDash << "[Metadata]\r\n" << typeName << "\r\n" << "Exported by Quillmere Explorer\r\n" << kDash;
        out << QStringLiteral("Observation Time Span = %1 to %2")
                   .arg(locale.toString(first, QLocale::ShortFormat), locale.toString(last, QLocale::ShortFormat))
            << "\r\n";
        out << "Observation Interval = " << interval << "\r\n";
        out << "Number of Observations = " << Integer(keys.size()) << "\r\n";
        out << "Unit of Observed Cell Values = " << unitLabel << "\r\n";
        out << "NODATA_value = " << noData << "\r\n";
        // Without counted cells the average line is left out, as it would divide by zero.
        if (grid.totalCount != 0) {
            if (metric)
                out << "Average Cell Value = ";
            else
                out << (timeInterval == 0 ? QString() : interval) << " Average Cell Value = ";
            out << Rounded(total / grid.totalCount, 3) << "\r\n";
        }
        out << kDash << "[Time Series]\r\n"
            << "Time series data of the grid over the time span. Cells with NODATA_Values are excluded.\r\n"
            << "Format:\r\n"
            << kSeriesHeader << kDash;
        writeSeries();

        // Repeated before each span matrix, so that each can be cut out as a grid of its own. The
        // cell size gets nine decimals because its error grows with the columns: 1/120 degree cut
        // to 0.008333 would be off by about 0.00033 degree after 1000 columns.
        const auto header = [&] {
            out << "ncols  " << Integer(grid.ncols) << "\r\n"
                << "nrows  " << Integer(grid.nrows) << "\r\n"
                << "xllcorner  " << Rounded(grid.xllcorner, 6) << "\r\n"
                << "yllcorner  " << Rounded(grid.yllcorner, 6) << "\r\n"
                << "cellsize  " << Rounded(grid.cellsize, 9) << "\r\n"
                << "NODATA_value  " << noData << "\r\n";
        };
        // Rows from the north, each value followed by a blank.
        const auto matrix = [&](const std::function<QByteArray(int)>& cell) {
            for (int r = grid.nrows - 1; r >= 0; --r) {
                for (int c = 0; c < grid.ncols; ++c)
                    out << cell(r * grid.ncols + c) << " ";
                out << "\r\n";
            }
        };
        out << kDash << form.areaTitle << kDash;
        header();
        // Cells past the end of cellAreas are written as no data, which keeps the matrix at nrows
        // by ncols.
        matrix([&](int i) { return i < cellAreas.size() ? Rounded(cellAreas.at(i) * form.areaFactor, 6) : noData; });

        // The sums and counts may be shorter than the grid, and a cell may have no observation;
        // both give no data, which also rules out a division by zero. The sum is converted with
        // its count before it is divided: where no conversion changes it, 30 over 12 observations
        // averages 2.5.
        const auto spanValue = [&](int i, bool average) {
            if (i >= grid.cellSums.size() || i >= grid.cellCounts.size() || grid.cellCounts.at(i) <= 0)
                return noData;
            double sum = grid.cellSums.at(i);
            QString label;
            ConvertForExport(metric, sum, label, grid.cellCounts.at(i));
            return Rounded(average ? sum / grid.cellCounts.at(i) : sum, 3);
        };
        out << kDash << form.averageTitle << kCoordinateLines << kDash;
        header();
        matrix([&](int i) { return spanValue(i, true); });
        // The metric layout always has the sum matrix, the US one only for layers that aggregate
        // by sum.
        if (metric || aggregateSum) {
            out << kDash
                << (metric ? "Sum of cell values over the time span.\r\n" : "[Sum of Cell Values over the Time Span]\r\n")
                << kCoordinateLines << kDash;
            header();
            matrix([&](int i) { return spanValue(i, false); });
        }
        if (writeSteps) {
            out << kDash << form.stepsTitle << "Format: \r\n"
                << "Repeat the following records for each individual observation.\r\n"
                << "  Year Month\r\n"
                << "  Matrix of cell values\r\n"
                << kDash;
            out.Flush();
            // The sink goes before the seek: text it still held would otherwise be written at the
            // start, over the first matrices. It was flushed above, so nothing is left to write.
            stepText.reset();
            stepFile->seek(0);
            QByteArray piece;
            // Each full piece is 4 MiB, above the flush size, so it goes straight on to the target
            // and the step matrices are never in memory together.
            while (!(piece = stepFile->read(kFlushSize * 4)).isEmpty())
                out << piece;
        }
    }
    // Flushed before the close, which leaves the sink's destructor nothing to write to a closed
    // file. The result also covers earlier failed writes.
    const bool written = out.Flush();
    file.close();
    XUtility::RestoreCursor(&cursorSet);
    if (!written)
        XMessageSink::Show(XMessageSink::Warning, QStringLiteral("Could not open the selected file for writing.\n"),
                           title);
    return written;
}
