// The text export of NEXRAD Stage IV precipitation: metadata, the time
// series, the selected cells' indices, areas and centres, their average and
// sum over the span, and every observation's cell values; metric or US
// customary. Steps are read one at a time as their section is written.
#include "layers/grids/znexradstageiv.h"

#include "data/xutility.h"
#include "layers/grids/xgridsstate.h"
#include "map/xenum.h"

#include <QFile>
#include <QLocale>
#include <QTextStream>

namespace {
const char* const kDash =
    "--------------------------------------------------------------------------------------------------\r\n";

// Rounds to a number of decimals, then prints with up to precision significant digits. Trailing
// zeros are dropped, and large numbers turn to an exponent: 1234567890123 with precision 12 gives
// 1.23456789012E+12.
QString G(double value, int decimals, int precision)
{
    return QString::number(XUtility::Round(value, decimals), 'G', precision);
}

// Always prints the full number of decimals, without an exponent: 2.5 with 6 gives 2.500000.
QString F(double value, int decimals)
{
    return QString::number(XUtility::Round(value, decimals), 'f', decimals);
}

} // namespace

void ZNEXRADStageIV::ExportData()
{
    ExportTo(QString());
}

// Writes the sections in a fixed order, with wording, units and some of the order depending on
// metric. The steps are fetched twice, once for the time series and once for the cell values, so
// that they need not all be held in memory.
void ZNEXRADStageIV::ExportTo(const QString& requestedPath)
{
    XGridsState& state = XGridsState::Current();
    const QStringList keys = RasterKeys();
    QFile file;
    bool cursorSet = false;
    // BeginExport is told whether there are any steps and must refuse when there are none:
    // keys.first() and keys.last() below need a list that is not empty.
    if (!BeginExport(!keys.isEmpty(), requestedPath, file, &cursorSet))
        return;

    const bool metric = state.UnitSystem() == 2;
    QString label;
    // Works on its own copy of the value and fills label as a side effect. n is how many observed
    // values are summed in it: sums pass their count, a single cell value passes 1.
    const auto convert = [&](double value, int n) {
        ConvertForExport(metric, value, label, n);
        return value;
    };
    const auto step = [this](const QString& key) { return CachedStep(key); };
    const bool withHour = timeInterval == XEnum::Hourly || timeInterval == XEnum::Six_Hourly;
    const bool withSeries = withHour || timeInterval == XEnum::Daily;
    const QString dateFormat = QLocale().dateFormat(QLocale::ShortFormat);
    const int columns = precipGrid.ncols;

    QTextStream out(&file);
    const GridResult first = step(keys.first()), last = step(keys.last());
    // The span is widened to whole months: steps from 10 March to 5 May are reported as 1 March to
    // 31 May. This relies on the keys being in time order.
    const QDate spanStart(first.year, first.month, 1);
    const QDate spanEnd = QDate(last.year, last.month, 1).addMonths(1).addDays(-1);
    const double totalSum = convert(precipGrid.totalSum, precipGrid.totalCount);
    // The unit label comes with the first conversion.
    GridTypeRecord record;
    const QString typeName = state.GridType(gridTypeId, &record) ? record.Name : QString();

    out << kDash;
    if (metric)
        out << "[Metadata]\r\n";
    out << typeName << "\r\n" << "Exported by Quillmere Explorer\r\n" << kDash;
    out << QStringLiteral("Observation Time Span = %1 to %2")
               .arg(spanStart.toString(dateFormat), spanEnd.toString(dateFormat))
        << "\r\n";
    out << "Observation Interval = " << IntervalName(timeInterval) << "\r\n";
    out << "Number of Observations = " << keys.size() << "\r\n";
    out << "Unit of Observed Cell Values = " << label << "\r\n";
    out << "NODATA_value = " << G(precipGrid.nodata, 12, 12) << "\r\n";
    // totalSum is already converted, so the quotient is in the unit named by label. The test
    // avoids a division by zero.
    if (precipGrid.totalCount > 0)
        out << " Average Cell Value = " << G(totalSum / precipGrid.totalCount, 9, 9) << "\r\n";

    // Intervals other than hourly, six-hourly and daily get no time series section.
    if (withSeries) {
        out << kDash << "[Time Series]\r\n" << "Time series data of the grid over the time span\r\n";
        out << (withHour ? "Format: Year Month Day Hour SumOfCellValues NumberOfCellValues AverageCellValue\r\n"
                         : "Format: Year Month Day SumOfCellValues NumberOfCellValues AverageCellValue\r\n");
        out << kDash;
        for (const QString& key : keys) {
            const GridResult s = step(key);
            // The sum is converted first and divided by the count afterwards; a step without
            // values has no average and prints N/A.
            const double sum = convert(s.sum, s.count);
            out << s.year << ' ' << s.month << ' ' << s.day << ' ';
            if (withHour)
                out << s.hour << ' ';
            out << G(sum, 6, 12) << ' ' << s.count;
            if (s.count == 0)
                out << "  N/A \r\n";
            else
                out << ' ' << G(sum / s.count, 9, 12) << "\r\n";
        }
    }

    out << kDash << "Cell index [COL] [ROW] pairs:\r\n";
    if (metric)
        out << "COL and ROW are zero-based.\r\n"
            << "The dimension of the original grid: NCOLS = " << columns << "; NROWS = " << precipGrid.nrows
            << "\r\n";
    else
        out << "based on the original grid with NCOLS = " << columns << " and NROWS = " << precipGrid.nrows
            << "\r\n";
    out << kDash;
    // Takes the cell number apart again: with 10 columns, cell 23 is written as 3 2.
    for (int g : qAsConst(selectedCells))
        out << g % columns << ' ' << g / columns << ' ';
    out << "\r\n";

    out << kDash << "Cell Area " << (metric ? "[km^2]" : "[acre]") << "\r\n" << kDash;
    // The factors take square metres to square kilometres or acres: 16000000 becomes 16 or about
    // 3953.69.
    for (double area : qAsConst(cellAreas))
        out << G(area * (metric ? 0.000001 : 0.000247105381), 6, 12) << ' ';
    out << "\r\n";

    out << kDash
        << (metric ? "[WGS-84 (Longitude, Latitude) Coordinates of Cell Centers]\r\n"
                   : "WGS-84 (Longitude, Latitude) coordinates of cell centers:\r\n")
        << kDash;
    // Same cell order as the index and area sections, so the nth entry of each belongs to the same
    // cell. Longitude is written first, although CellCentre returns latitude first.
    for (int g : qAsConst(selectedCells)) {
        double lat = 0, lon = 0;
        CellCentre(g % columns, g / columns, &lat, &lon);
        out << F(lon, 6) << ' ' << F(lat, 6) << ' ';
    }
    out << "\r\n";
    if (metric)
        out << "\r\n";

    // The sums and counts are separate lists, so the shorter one sets the limit and neither is
    // read past its end.
    const int cells = qMin(precipGrid.cellSums.size(), precipGrid.cellCounts.size());
    // Held as a lambda, like sums below, because the two sections change places: metric puts the
    // averages first, US customary the sums.
    const auto averages = [&] {
        out << kDash
            << (metric ? "[Average Cell Values over the time span]\r\n" : "Average Cell Values over the time span\r\n")
            << "Format: Space-separated values\r\n" << kDash;
        for (int i = 0; i < cells; ++i) {
            const qint32 n = precipGrid.cellCounts.at(i);
            // A cell never observed gets the nodata value, so that the positions of the others do
            // not shift. A converted sum of 30 over 12 observations prints 2.500000000.
            if (n < 1)
                out << G(precipGrid.nodata, 12, 12) << ' ';
            else
                out << F(convert(precipGrid.cellSums.at(i), n) / n, 9) << ' ';
        }
        out << "\r\n";
    };
    const auto sums = [&] {
        out << kDash
            << (metric ? "[Sum of observed values at individual cells over the time span]\r\n"
                       : "Sum of observed values at individual cells over the time span\r\n")
            << "Format: Space-separated values\r\n" << kDash;
        for (int i = 0; i < cells; ++i)
            out << G(convert(precipGrid.cellSums.at(i), precipGrid.cellCounts.at(i)), 9, 12) << ' ';
        out << "\r\n";
    };
    if (metric) {
        averages();
        sums();
    } else {
        sums();
        averages();
    }

    out << kDash
        << (metric ? "[Cell Values of individual observations within the Time Span]\r\n"
                   : "Cell values of individual observations within the time span.\r\n")
        << (metric ? "Format: The following records are saved for each individual observation.\r\n"
                   : "Format: The following records are saved for each individual observations.\r\n")
        << "  1. Year Month Day [Hour]\r\n" << "  2. Space-separated cell values\r\n"
        << "Note: [Hour] appears only if the Observation Interval is Hourly or 6-Hourly.\r\n" << kDash;
    // Each step is released at the end of its pass, before the next is fetched. Its cell values
    // are written with the stream's default format of six significant digits, not through G.
    for (const QString& key : keys) {
        const GridResult s = step(key);
        out << s.year << ' ' << s.month << ' ' << s.day << ' ';
        if (withHour)
            out << s.hour << ' ';
        out << "\r\n";
        for (double v : s.cells)
            out << convert(v, 1) << ' ';
        out << "\r\n";
    }
    // The stream holds text back in its own buffer, so it must be flushed before the file is
    // closed or the end of the export would be lost.
    out.flush();
    XUtility::RestoreCursor(&cursorSet);
    file.close();
}
