/*
 * Turns one site's time series into the rows of the result table. Fill picks the records that
 * match the chart options and appends each to the flat cells store as sixteen values: a leading 0,
 * then the fifteen columns. The cells keep the numbers unrounded; data() shapes the elapsed
 * seconds and the value only when display text is asked for, and hands other roles to the base
 * class. The constructor sets the columns up, and headerData gives nothing until that is done.
 */
#include "layers/wqp/nwqmc_model.h"

#include "charts/chartoptions.h"
#include "data/xutility.h"
#include "layers/wqp/nwqmctimeseries.h"
#include "map/xenum.h"

#include <QLocale>

#include <vector>

namespace {
// The columns a view sees. The title list, the setup loops and the row writer in Fill must all
// agree with this number.
constexpr int kColumns = 15;
} // namespace

NWQMC_Model::NWQMC_Model(QObject* parent) : XBaseTableModel(parent)
{
    // A virtual call in a constructor reaches this class's version, so a subclass's override of
    // Initialize is not run from here.
    Initialize();
}

NWQMC_Model::~NWQMC_Model() = default;

void NWQMC_Model::SetColumnTitles()
{
    columnTitles = QStringList{QStringLiteral("Site ID"),
                               QStringLiteral("Site Name"),
                               QStringLiteral("Characteristic\nName"),
                               QStringLiteral("ElapsedSeconds"),
                               QStringLiteral("Measurement\nDate/Time"),
                               QStringLiteral("Measure Value"),
                               QStringLiteral("Unit"),
                               QStringLiteral("Result\nDetection Condition"),
                               QStringLiteral("Result\nSample Fraction"),
                               QStringLiteral("Laboratory\nName"),
                               QStringLiteral("Measure \nQualifier Code"),
                               QStringLiteral("Result \nAnalytical Method"),
                               QStringLiteral("Measure\nDepth or Height"),
                               QStringLiteral("Depth/Height\nUnit"),
                               QStringLiteral("Depth/Height\nReference Point")};
    columnNames = columnTitles;
}

void NWQMC_Model::SetColumnTypes()
{
    columnEditorTypes.clear();
    for (int c = 0; c < kColumns; ++c)
        columnEditorTypes << XEnum::ET_ReadOnly;
}

void NWQMC_Model::Initialize()
{
    SetColumnTitles();
    // Titles are set again on each call, but tips, widths and editor types only once, so a later
    // SetupColumns leaves changed widths alone.
    if (!columnsReady) {
        columnToolTips.clear();
        columnWidths.clear();
        for (int c = 0; c < kColumns; ++c) {
            columnToolTips << QString();
            columnWidths << 120;
        }
        columnWidths[4] = 160;
        SetColumnTypes();
    }
    columnsReady = true;
}

QString NWQMC_Model::ValueText(double value)
{
    // 12.34567 gives 12.346; 1234567.891 would need ten digits and comes out with nine, as
    // 1234567.89.
    return QStringLiteral("%1").arg(XUtility::Round(value, 3), 0, 'g', 9);
}

QVariant NWQMC_Model::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::DisplayRole) {
        const QVariant cell = Cell(index.row(), index.column());
        // The shortest text that reads back as the same double. With the usual six digits,
        // 1234567890 and 1234567891 would both show as 1.23457e+09.
        if (index.column() == 3)
            return QString::number(cell.toDouble(), 'g', QLocale::FloatingPointShortest);
        if (index.column() == 5)
            return ValueText(cell.toDouble());
        return cell;
    }
    return XBaseTableModel::data(index, role);
}

bool NWQMC_Model::setData(const QModelIndex&, const QVariant&, int)
{
    return false;
}

QVariant NWQMC_Model::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section < 0 || !columnsReady || orientation != Qt::Horizontal)
        return QVariant();
    return XBaseTableModel::headerData(section, orientation, role);
}

namespace {
// "MM/dd/yyyy hh:mm:ss" as QDate and QTime write it; written by hand for
// the years of four digits (Qt's formatter asks the locale for every call,
// which cost more than the rest of a row).
QString MeasurementText(const QDate& date, const QTime& time)
{
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    // The code below needs a century of two digits. An invalid date yields year 0 and so goes to
    // Qt, which returns an empty text for it.
    if (year < 1000 || year > 9999 || !time.isValid())
        return date.toString(QStringLiteral("MM/dd/yyyy")) + QLatin1Char(' ')
            + time.toString(QStringLiteral("hh:mm:ss"));
    const auto two = [](ushort* out, int value) {
        out[0] = ushort('0' + value / 10);
        out[1] = ushort('0' + value % 10);
    };
    // The buffer starts uninitialised, so each of its 19 positions must be written below. 7 March
    // 2021, 09:05:00 becomes 03/07/2021 09:05:00, the year written as 20 and 21.
    QString text(19, Qt::Uninitialized);
    auto* out = reinterpret_cast<ushort*>(text.data());
    two(out, month);
    out[2] = '/';
    two(out + 3, day);
    out[5] = '/';
    two(out + 6, year / 100);
    two(out + 8, year % 100);
    out[10] = ' ';
    two(out + 11, time.hour());
    out[13] = ':';
    two(out + 14, time.minute());
    out[16] = ':';
    two(out + 17, time.second());
    return text;
}
} // namespace

void NWQMC_Model::Fill(const NWQMCTimeSeries& series, const chartOptions& options, bool clear)
{
    beginResetModel();
    // Without clear the new rows follow the old ones, so the table can hold several series.
    if (clear)
        cells.clear();
    // The rows chosen first, so that the cells are made room for once and
    // written in place.
    std::vector<int> shown;
    std::vector<double> shownSeconds;
    for (int i = 0; i < series.records.size(); ++i) {
        const NWQMCTimeSeriesRecord& r = series.records.at(i);
        const double seconds = XUtility::DateAndTimeToSeconds(r.sampleDate, r.sampleTime);
        if (seconds < options.x0 || seconds > options.x1 || r.characteristicName != options.propertyCode
            || r.unitCode != options.unit)
            continue;
        shown.push_back(i);
        shownSeconds.push_back(seconds);
    }
    const int first = cells.size();
    // Sixteen entries a row: three matches add 48. The write pointer is taken after the resize,
    // which may move the storage, and the loop must write exactly sixteen values per row.
    cells.resize(first + int(shown.size()) * (kColumns + 1));
    QVariant* out = cells.data() + first;
    const QVariant siteId(series.siteId), siteName(series.siteName);
    for (size_t k = 0; k < shown.size(); ++k) {
        const NWQMCTimeSeriesRecord& r = series.records.at(shown[k]);
        *out++ = QVariant(0);
        *out++ = siteId;
        *out++ = siteName;
        *out++ = QVariant(r.characteristicName);
        *out++ = QVariant(shownSeconds[k]);
        *out++ = QVariant(MeasurementText(r.sampleDate, r.sampleTime));
        *out++ = QVariant(r.value);
        *out++ = QVariant(r.unitCode);
        *out++ = QVariant(r.detectionCondition);
        *out++ = QVariant(r.sampleFraction);
        *out++ = QVariant(r.laboratoryName);
        *out++ = QVariant(r.qualifierCode);
        *out++ = QVariant(r.methodIdentifier);
        *out++ = QVariant(r.depthValue);
        *out++ = QVariant(r.depthUnitCode);
        *out++ = QVariant(r.depthReferencePoint);
    }
    endResetModel();
}
