// The text exports of a rectilinear grid, in km² or in acres: metadata, the
// time series, then the area, sum, average and observation matrices of the
// selected window, each under a header in the keywords of the grid file
// import. Steps are read one at a time as their line or matrix is written.
#include "layers/grids/zrg.h"

#include "data/xutility.h"
#include "layers/grids/xgridsstate.h"
#include "map/xenum.h"

#include <QFile>
#include <QLocale>
#include <QTextStream>

namespace {
const char* const kDash =
    "--------------------------------------------------------------------------------------------------\r\n";

// The precision counts significant digits, not decimals. Filling in %1 ignores the user's locale,
// so the decimal sign is a point everywhere.
QString G(double value, int precision)
{
    return QStringLiteral("%1").arg(value, 0, 'G', precision);
}
} // namespace

void ZRG::ExportMetric(const QString& path, bool)
{
    WriteRectilinearText(path, true);
}

void ZRG::ExportUS(const QString& path, bool)
{
    WriteRectilinearText(path, false);
}

// Writes both layouts, with metric choosing units and a few differing lines. All matrices cover
// the window minCol to maxCol and minRow to maxRow, and cells in it that are not selected show the
// no-data value, except in the area matrix.
void ZRG::WriteRectilinearText(const QString& requestedPath, bool metric)
{
    XGridsState& state = XGridsState::Current();
    const QStringList keys = RasterKeys();
    QFile file;
    bool cursorSet = false;
    // Sums without cached steps are enough to export; the time series and the single observations
    // then come out empty.
    if (!BeginExport(!keys.isEmpty() || !grid.cellSums.isEmpty(), requestedPath, file, &cursorSet))
        return;

    QString label;
    // Works on a copy of the number, so the stored sums stay as they are. ConvertForExport also
    // receives label, which is why totalSum is converted before the unit line is written. The
    // second argument is how many values the number sums up.
    const auto convert = [&](double value, int n) {
        ConvertForExport(metric, value, label, n);
        return value;
    };
    const auto step = [this](const QString& key) { return CachedStep(key); };
    const QString noData = G(grid.nodata, 15);
    const QString intervalName = IntervalName(timeInterval);
    const double totalSum = convert(grid.totalSum, grid.totalCount);
    // With sums but no cached step the span is the layer's own.
    QDate spanStart = timeSpanStart.date(), spanEnd = timeSpanEnd.date();
    if (!keys.isEmpty()) {
        const GridResult first = step(keys.first()), last = step(keys.last());
        spanStart = QDate(first.year, first.month, 1);
        // Widens the span to whole months, taking the keys to be in date order: a last step in
        // February 2004 gives 1 February, then 1 March, then 29 February.
        spanEnd = QDate(last.year, last.month, 1).addMonths(1).addDays(-1);
    }
    const QString dateFormat = QLocale().dateFormat(QLocale::ShortFormat);

    const int columns = dx.size();
    const int w = maxCol - minCol + 1, h = maxRow - minRow + 1;
    double cornerLat = 0, cornerLon = 0;
    // Rows count from the top, so the window's lower-left cell is in maxRow, and entry 3 of its
    // polygon is the bottom-left point. Without a polygon the corner is written as 0, 0.
    const QList<ZPoint2D> cell = CellPolygon(minCol, maxRow);
    if (cell.size() == 4)
        XUtility::MapToGeodetic(cell[3].x, cell[3].y, QStringLiteral("WGE"), cornerLat, cornerLon,
                                QStringLiteral("WGE"));
    cornerLon = XUtility::Round(cornerLon, 6);
    cornerLat = XUtility::Round(cornerLat, 6);

    QTextStream out(&file);
    const auto header = [&](bool withUnit) {
        out << "ncols  " << w << "\r\n" << "nrows  " << h << "\r\n";
        out << "xllcorner  " << G(cornerLon, 15) << "\r\n" << "yllcorner  " << G(cornerLat, 15) << "\r\n";
        // No single cell size applies, so -1 is written and the widths and heights of the window's
        // columns and rows follow as lists.
        out << "cellsize  -1\r\n" << "NODATA_value  " << noData << "\r\n";
        if (withUnit)
            out << "unit " << grid.unitAbbreviation << "\r\n";
        out << "azimuth " << grid.azimuth << "\r\n";
        out << "ndx " << w << "\r\n" << "dx ";
        for (int c = minCol; c <= maxCol; ++c)
            out << dx.value(c) << ' ';
        out << "\r\n" << "ndy " << h << "\r\n" << "dy ";
        for (int r = minRow; r <= maxRow; ++r)
            out << dy.value(r) << ' ';
        out << "\r\n" << "matrix\r\n";
    };
    // Walks the window row by row; a selected cell is handed its position
    // in the per-cell lists, any other cell -1.
    const auto matrix = [&](const std::function<QString(int)>& text) {
        // Both the walk and selectedCells ascend, so k only moves forward and one pass is enough.
        // With 5 columns and cells {6, 8} selected, indexes 6, 7 and 8 are handed 0, -1 and 1.
        int k = 0;
        for (int r = minRow; r <= maxRow; ++r) {
            for (int c = minCol; c <= maxCol; ++c) {
                const int index = r * columns + c;
                while (k < selectedCells.size() && selectedCells.at(k) < index)
                    ++k;
                const bool selected = k < selectedCells.size() && selectedCells.at(k) == index;
                out << text(selected ? k : -1) << ' ';
            }
            out << "\r\n";
        }
    };

    out << kDash << "[Metadata]\r\n";
    GridTypeRecord record;
    if (gridTypeId > 0 && state.GridType(gridTypeId, &record))
        out << record.Name << "\r\n";
    out << "Exported by Quillmere Explorer\r\n" << kDash;
    const bool interval = timeInterval != XEnum::Undefined;
    if (interval) {
        out << QStringLiteral("Observation Time Span = %1 to %2")
                   .arg(spanStart.toString(dateFormat), spanEnd.toString(dateFormat))
            << "\r\n";
        out << "Observation Interval = " << intervalName << "\r\n";
        out << "Number of Observations = " << keys.size() << "\r\n";
        out << "Unit of Observed Cell Values = " << label << "\r\n";
    }
    out << "NODATA_value = " << noData << "\r\n";
    // Guards the division below; with no values the average line is left out.
    if (grid.totalCount != 0) {
        if (!metric)
            out << "Average Cell Value = ";
        else
            out << (interval ? intervalName : QString()) << " Average Cell Value = ";
        out << G(totalSum / grid.totalCount, 15) << "\r\n";
    }

    out << kDash << "[Time Series]\r\n"
        << "Time series data of the grid over the time span. Cells with NODATA_Values are excluded.\r\n"
        << "Format:\r\n" << "Year Month Day SumOfCellValues NumberOfCellValues AverageCellValue\r\n" << kDash;
    for (const QString& key : keys) {
        const GridResult s = step(key);
        // The sum is converted together with its count and only then divided, so the average comes
        // out in the unit of the export.
        const double sum = convert(s.sum, s.count);
        out << s.year << '\t' << s.month << '\t' << s.day << '\t' << G(sum, 15) << '\t' << s.count << '\t';
        if (s.count == 0)
            out << "N/A \r\n";
        else
            out << G(sum / s.count, 15) << "\r\n";
    }

    out << kDash << "[Cell Area] " << (metric ? "[km^2]" : "[acre]") << "\r\n" << kDash;
    header(false);
    for (int r = minRow; r <= maxRow; ++r) {
        for (int c = minCol; c <= maxCol; ++c) {
            // Indexed by grid cell number and not by position in the selection, so unselected
            // cells show their area too. A cell of 250 by 400 metres is 100000 square metres,
            // written as 0.1 km² or 24.7105381 acres.
            const double area = cellAreas.value(r * columns + c);
            out << (metric ? G(XUtility::Round(area * 1e-6, 6), 12) : G(area * 0.000247105381, 15)) << ' ';
        }
        out << "\r\n";
    }

    // False for the -1 of an unselected cell and for a cell without observations. Both then show
    // the no-data value, and the average below never divides by 0.
    const auto hasCount = [&](int k) { return k >= 0 && k < grid.cellCounts.size() && grid.cellCounts.at(k) >= 1; };
    if (aggregateSum) {
        out << kDash << "Sum of observed values at individual cells over the time span\r\n" << kDash;
        // Only the acre layout has a unit line in the header of the sums; the averages carry it in
        // both.
        header(!metric);
        matrix([&](int k) {
            return hasCount(k) ? G(convert(grid.cellSums.value(k), grid.cellCounts.at(k)), 15) : noData;
        });
    }
    out << "\r\n" << kDash << "Average Cell Values over the time span\r\n" << kDash;
    header(true);
    matrix([&](int k) {
        if (!hasCount(k))
            return noData;
        const qint32 n = grid.cellCounts.at(k);
        return G(convert(grid.cellSums.value(k), n) / n, 15);
    });

    // The km² layout leaves out the single observations when the interval is undefined; the acre
    // layout has them regardless.
    if (interval || !metric) {
        out << "\r\n" << kDash
            << (metric ? "[Cell Values of individual observations within the time span]\r\n"
                       : "[Cell Values of individual observations within the Time Span]\r\n")
            << "Format: \r\n" << "Repeat the following records for each individual observation.\r\n"
            << "  Year Month Day\r\n" << "  Matrix of cell values\r\n" << kDash;
        for (const QString& key : keys) {
            const GridResult s = step(key);
            out << s.year << ' ' << s.month << ' ' << s.day << "\r\n";
            matrix([&](int k) {
                // The stored value is compared with a tolerance of 0.001, so a no-data value that
                // is slightly off is still recognised and is not converted like a measurement.
                if (k < 0 || k >= s.cells.size() || XUtility::FuzzyEqual(s.cells.at(k), grid.nodata, 0.001))
                    return noData;
                return G(convert(s.cells.at(k), 1), 15);
            });
        }
    }
    out.flush();
    XUtility::RestoreCursor(&cursorSet);
    file.close();
}
