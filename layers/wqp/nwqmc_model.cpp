#include "layers/wqp/nwqmc_model.h"

#include "charts/chartoptions.h"
#include "data/xutility.h"
#include "layers/wqp/nwqmctimeseries.h"
#include "map/xenum.h"

#include <QLocale>

namespace {
constexpr int kColumns = 15;
} // namespace

NWQMC_Model::NWQMC_Model(QObject* parent) : XBaseTableModel(parent)
{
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
    return QStringLiteral("%1").arg(XUtility::Round(value, 3), 0, 'g', 9);
}

QVariant NWQMC_Model::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    if (role == Qt::DisplayRole) {
        const QVariant cell = Cell(index.row(), index.column());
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

void NWQMC_Model::Fill(const NWQMCTimeSeries& series, const chartOptions& options, bool clear)
{
    beginResetModel();
    if (clear)
        cells.clear();
    for (const NWQMCTimeSeriesRecord& r : series.records) {
        const double seconds = XUtility::DateAndTimeToSeconds(r.sampleDate, r.sampleTime);
        if (seconds < options.x0 || seconds > options.x1 || r.characteristicName != options.propertyCode
            || r.unitCode != options.unit)
            continue;
        cells << 0 << series.siteId << series.siteName << r.characteristicName << seconds
              << (r.sampleDate.toString(QStringLiteral("MM/dd/yyyy")) + QLatin1Char(' ')
                  + r.sampleTime.toString(QStringLiteral("hh:mm:ss")))
              << r.value << r.unitCode << r.detectionCondition << r.sampleFraction << r.laboratoryName
              << r.qualifierCode << r.methodIdentifier << r.depthValue << r.depthUnitCode << r.depthReferencePoint;
    }
    endResetModel();
}
