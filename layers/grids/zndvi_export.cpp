/*
 * Turns the aggregated grid and the cached images into a fixed-width text report. ExportData deals
 * with the user: it checks that there is data, gets a path, opens the file and reports failures,
 * while WriteExport produces the text on the device it is given. The sections run from metadata
 * through images and dates to single cells, and each line goes through Lines, which remembers the
 * first failed write. The per-date figures borrow the grid's step fields, one AggregateTimeStep
 * call per date, so those passes must be finished before the two by-date sections are written.
 */
#include "layers/grids/zndvi.h"

#include "data/xmessagesink.h"
#include "data/xutility.h"
#include "layers/grids/xgridsstate.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryFile>

#include <algorithm>

namespace {

const QString kDashes = QString(98, QLatin1Char('-'));

QString Cell(const QString& value, int width)
{
    // Pads but does not cut: a value longer than its width is kept whole and pushes the rest of
    // the line to the right.
    return value.leftJustified(width, QLatin1Char(' '));
}

QString Printf(const char* format, double value)
{
    // The format must hold exactly one conversion, and it must take a double.
    return QString::asprintf(format, value);
}

QString Date(const QDate& date)
{
    return date.toString(QStringLiteral("MM/dd/yyyy"));
}

// Writes lines in the platform's 8-bit encoding, each ended by CR LF.
class Lines
{
public:
    explicit Lines(QIODevice& out) : m_out(out) {}
    void operator<<(const QString& line)
    {
        // After one failed write the short circuit skips all later ones, so callers need to ask
        // Ok() only once, at the end.
        m_ok = m_ok && m_out.write(line.toLocal8Bit() + "\r\n") >= 0;
    }
    void Section(const QString& title)
    {
        *this << QString();
        *this << kDashes;
        *this << title;
        *this << kDashes;
    }
    bool Ok() const { return m_ok; }

private:
    // Held by reference, so the device must outlive this object.
    QIODevice& m_out;
    bool m_ok = true;
};

QWidget* MainWindow()
{
    // Matched by class name, subclasses included. Without a main window the null result leaves the
    // file dialog without a parent.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->inherits("QMainWindow"))
            return widget;
    return nullptr;
}

// Width in bytes of one date field. The header cells, the scratch file's fields and the offsets
// used to read them back all depend on it; a ten-character date leaves two blanks.
const int kDateWidth = 12;

} // namespace

bool ZNDVI::WriteExport(QIODevice& out)
{
    Lines lines(out);
    // An alias, not a copy: after each AggregateTimeStep call the step lists read through it are
    // those of that pass.
    const NDVIGridData& g = grid;
    const QStringList keys = RasterKeys();
    QList<QDate> dates;
    for (const QString& key : keys) {
        // Splitting the key at "_" puts year, month and day at positions 2 to 4 and the scene from
        // 5 on. Shorter keys are skipped, and parts that are not numbers become 0, which makes no
        // valid date.
        const QStringList parts = key.split(QLatin1Char('_'));
        if (parts.size() <= 5)
            continue;
        const QDate d(parts.at(2).toInt(), parts.at(3).toInt(), parts.at(4).toInt());
        // Two images of one day share one entry, and therefore one column.
        if (d.isValid() && !dates.contains(d))
            dates << d;
    }
    // This order is the column order of the scratch file and of the last section's header, so the
    // list must not change from here on.
    std::sort(dates.begin(), dates.end());

    lines << XGridsState::Current()
                 .Content(QStringLiteral("Select Name from ImageType where ImageTypeID = %1").arg(imageTypeId), 1)
                 .value(0);
    lines << QStringLiteral("Exported by Quillmere Explorer");
    lines << QString();
    lines << kDashes;
    lines << QStringLiteral("[Metadata]");
    lines << kDashes;
    lines << QStringLiteral("Number of columns: %1").arg(g.nCols);
    lines << QStringLiteral("Number of rows: %1").arg(g.nRows);
    // Fifteen significant digits, because arg() with a plain double keeps six and would turn a
    // northing of 3763200.5 into 3.7632e+06.
    lines << QStringLiteral("Column width: %1 [m]").arg(Printf("%.15G", g.xCellSize));
    lines << QStringLiteral("Row width: %1 [m]").arg(Printf("%.15G", g.yCellSize));
    lines << QStringLiteral("WRS Path: %1").arg(g.wrsPath);
    lines << QStringLiteral("WRS Row: %1").arg(g.wrsRow);
    lines << QStringLiteral("Datum: \"WGS84\"");
    lines << QStringLiteral("Ellipsoid: \"WGS84\"");
    lines << QStringLiteral("MAP_Projection: \"UTM\"");
    lines << QStringLiteral("UTM Zone Number: %1").arg(g.utmZone);
    lines << QStringLiteral("UTM Hemisphere: %1").arg(g.hemisphere);
    lines << QStringLiteral("UTM Coordinates of the Lower-left of the grid: %1, %2")
                 .arg(Printf("%.15G", g.xllCorner), Printf("%.15G", g.yllCorner));
    for (const char* definition :
         {"The variables used in this file are defined below:", "[Date] is the acquisition date of the Landsat image",
          "[SceneID] is the unique identifier of a Landsat image", "[Longitude] and [Latitude] are given in WGS84",
          "[Column] and [Row] are the column and row index, respectively. Rows are numbered from top-down. Columns "
          "are numbered from left to right",
          "[Count] is the number of valid values", "[std(X)] is standard deviation", "[var(X)] is variance",
          "[Scale Factor]: Actual index values = displayed values x [Scale Factor]"})
        lines << QLatin1String(definition);

    lines.Section(QStringLiteral("[Statistics of Index Values of the Region of Interest by Image]"));
    lines << Cell(QStringLiteral("SceneID"), 25) + Cell(QStringLiteral("Date"), 12) + Cell(QStringLiteral("Mean"), 15)
                 + Cell(QStringLiteral("Median"), 12) + Cell(QStringLiteral("Count"), 7)
                 + Cell(QStringLiteral("std(X)"), 15) + Cell(QStringLiteral("var(X)"), 15)
                 + Cell(QStringLiteral("Scale Factor"), 15);
    // An image whose blob is missing or unreadable gets no row here, though the date in its key
    // still gets a column in the last section.
    for (const QString& key : keys) {
        QByteArray blob;
        if (!ReadDocumentBlob(key, blob, kRasterTable))
            continue;
        NDVIResult r;
        if (!r.FromByteArray(blob) || !r.acquisitionDate.isValid())
            continue;
        lines << Cell(r.sceneId, 25) + Cell(Date(r.acquisitionDate), 12) + Cell(Printf("%.3f", r.mean), 15)
                     + Cell(Printf("%.6g", r.median), 12) + Cell(QString::number(r.count), 7)
                     + Cell(Printf("%.12G", r.stdDev), 15) + Cell(Printf("%.12G", r.variance), 15)
                     + Cell(Printf("%.12G", r.scaleFactor), 15);
    }

    // The current step as it stands, given back after the per-date passes.
    const QList<double> keptMax = g.stepMax, keptMin = g.stepMin, keptSum = g.stepSum;
    const QList<qint32> keptCount = g.stepCellCount;
    const double keptTotal = stepTotal, keptMean = stepMean;
    const qint32 keptValues = stepValueCount;

    // One pass per date: the region mean for its section, and the cells'
    // column for the last section into a scratch file of fixed-width fields.
    const int nCells = g.cells.size();
    // Opened before the first pass, so a failure here returns with the current step untouched.
    QTemporaryFile columns;
    if (!columns.open())
        return false;
    struct DateMean {
        QDate date;
        qint32 count;
        double total;
    };
    QList<DateMean> means;
    for (const QDate& d : qAsConst(dates)) {
        AggregateTimeStep(d, d);
        // A date without values gets no row among the means, which also keeps the later division
        // by the count away from zero; its column is still written.
        if (stepValueCount > 0)
            means << DateMean{d, stepValueCount, stepTotal};
        QByteArray column;
        column.reserve(nCells * kDateWidth);
        for (int i = 0; i < nCells; ++i) {
            // The count test prevents a division by zero, and "NA" keeps a cell without values
            // apart from a real mean of 0.
            const bool has = i < g.stepCellCount.size() && g.stepCellCount.at(i) > 0;
            const QString value =
                has ? Printf("%.6G", XUtility::Round(g.stepSum.at(i) / g.stepCellCount.at(i), 3)) : QStringLiteral("NA");
            // Padded and cut again as bytes, so that each field takes exactly kDateWidth bytes
            // whatever the encoding does.
            column += Cell(value, kDateWidth).toLocal8Bit().leftJustified(kDateWidth, ' ', true);
        }
        // A short write would shift every field after it, so it ends the export.
        if (columns.write(column) != column.size())
            return false;
    }
    grid.stepMax = keptMax;
    grid.stepMin = keptMin;
    grid.stepSum = keptSum;
    grid.stepCellCount = keptCount;
    stepTotal = keptTotal;
    stepMean = keptMean;
    stepValueCount = keptValues;

    lines.Section(QStringLiteral("[Mean Index Values of the Region of Interest by Date]"));
    lines << Cell(QStringLiteral("Date"), 12) + Cell(QStringLiteral("Count"), 7) + Cell(QStringLiteral("Mean"), 12);
    for (const DateMean& m : qAsConst(means))
        lines << Cell(Date(m.date), 12) + Cell(QString::number(m.count), 7)
                     + Cell(Printf("%.6G", XUtility::Round(m.total / m.count, 3)), 12);

    const QString place = Cell(QStringLiteral("Longitude"), 16) + Cell(QStringLiteral("Latitude"), 16)
                          + Cell(QStringLiteral("Column"), 8) + Cell(QStringLiteral("Row"), 8);
    // Takes a position in the region's cell list, not a grid index. The grid index k counts row by
    // row from 0: with 200 columns, k = 1234 gives column 34 and row 6.
    const auto cellPlace = [&](int i) {
        const int k = g.cells.at(i);
        const ZPoint2D lonLat = CellCentreLonLat(k);
        return Cell(Printf("%.6f", XUtility::Round(lonLat.x, 6)), 16) + Cell(Printf("%.6f", XUtility::Round(lonLat.y, 6)), 16)
               + Cell(QString::number(g.nCols > 0 ? k % g.nCols : 0), 8)
               + Cell(QString::number(g.nCols > 0 ? k / g.nCols : 0), 8);
    };
    lines.Section(QStringLiteral("[Mean Index Values at Individual Cells]"));
    lines << place + Cell(QStringLiteral("Index Value"), 16);
    for (int i = 0; i < nCells; ++i) {
        // Cells without a valid value are left out here, while the by-date table below has a row
        // for each cell of the region.
        if (i >= g.cellCount.size() || g.cellCount.at(i) <= 0)
            continue;
        lines << cellPlace(i) + Cell(Printf("%.6G", XUtility::Round(g.cellSum.at(i) / g.cellCount.at(i), 9)), 16);
    }

    lines.Section(QStringLiteral("[Mean Index Values at Individual Cells by Date]"));
    QString header = place;
    for (const QDate& d : qAsConst(dates))
        header += Cell(Date(d), kDateWidth);
    lines << header;
    // The scratch file holds one date after another but is read cell by cell, and mapping it
    // allows those jumps without loading it whole. An empty file is not mapped; the loops below
    // then never touch the null pointer.
    const uchar* map = nCells > 0 && !dates.isEmpty() ? columns.map(0, columns.size()) : nullptr;
    if (nCells > 0 && !dates.isEmpty() && !map)
        return false;
    for (int i = 0; i < nCells; ++i) {
        QString line = cellPlace(i);
        QByteArray values;
        // With 100 cells, date 2 and cell 5 start at (2 * 100 + 5) * 12 = byte 2460. The qint64
        // cast comes before the multiplication so that large regions with many dates do not
        // overflow an int.
        for (int d = 0; d < dates.size(); ++d)
            values += QByteArray(reinterpret_cast<const char*>(map + (qint64(d) * nCells + i) * kDateWidth), kDateWidth);
        lines << line + QString::fromLocal8Bit(values);
    }
    return lines.Ok();
}

void ZNDVI::ExportData()
{
    QWidget* window = MainWindow();
    const QString title = QApplication::applicationDisplayName();
    if (grid.count == 0) {
        XMessageSink::Show(XMessageSink::Warning, QStringLiteral("No data to be exported.\n"), title);
        return;
    }
    const QString path =
        QFileDialog::getSaveFileName(window, QStringLiteral("Save"), QString(), QStringLiteral("All files (*)"));
    // An empty path means the dialog was cancelled, which needs no message.
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        XMessageSink::Show(XMessageSink::Warning, QStringLiteral("Could not open the selected file for writing.\n"),
                           title);
        return;
    }
    bool cursor = XUtility::SetWaitCursor();
    // The result is kept rather than acted on at once, so the cursor is restored and the file
    // closed on success and failure alike, before a message box can appear.
    const bool written = WriteExport(file);
    XUtility::RestoreCursor(&cursor);
    file.close();
    if (!written)
        XMessageSink::Show(XMessageSink::Warning, QStringLiteral("Could not write the selected file.\n"), title);
}
