#include "layers/climate/cdtimeseriesmodel.h"

#include "data/xutility.h"
#include "service/cdtimeseriesrecord.h"

namespace {
const double kMissing = -999999;
const int kWidths[5] = {120, 140, 100, 100, 100};
} // namespace

CDTimeSeriesModel::CDTimeSeriesModel(QObject* parent, int dataTypeId, int unitId)
    : XBaseTableModel(parent), m_dataTypeId(dataTypeId), m_unitId(unitId)
{
    SetupColumns();
}

CDTimeSeriesModel::~CDTimeSeriesModel() = default;

void CDTimeSeriesModel::SetColumnTitles()
{
    const QStringList titles = {QStringLiteral("Measurement DateTime"),
                                QStringLiteral("Value [%1]").arg(m_conversion.label),
                                QStringLiteral("Measurement\nFlag"), QStringLiteral("Quality\nFlag"),
                                QStringLiteral("DataTrackingID")};
    columnNames = titles;
    columnTitles = titles;
}

bool CDTimeSeriesModel::SetupColumns()
{
    SetColumnTitles();
    if (!m_setUp) {
        columnTexts.clear();
        columnWidths.clear();
        for (int c = 0; c < 5; ++c) {
            columnTexts << QString();
            columnWidths << kWidths[c];
        }
        SetColumnTypes();
    }
    m_setUp = true;
    columnsReady = true;
    return true;
}

void CDTimeSeriesModel::SetColumnTypes()
{
    columnEditorTypes.clear();
    columnDataTypes.clear();
    for (int c = 0; c < 5; ++c) {
        columnEditorTypes << XEnum::ET_ReadOnly;
        columnDataTypes << XEnum::DT_varchar;
    }
}

void CDTimeSeriesModel::SetDataType(int dataTypeId, int unitId)
{
    m_dataTypeId = dataTypeId;
    m_unitId = unitId;
}

QVariant CDTimeSeriesModel::ValueCell(double value, const QByteArray& qualityFlag, const CDViewerScaling::Conversion& c)
{
    if (value == 99999.0)
        return value;
    if (value == kMissing || qualityFlag.contains('M'))
        return QString();
    return c.Apply(value);
}

QString CDTimeSeriesModel::ValueText(const QVariant& cell)
{
    if (cell.type() == QVariant::String || !cell.isValid())
        return QString();
    return QStringLiteral("%1").arg(XUtility::Round(cell.toDouble(), 4), 0, 'G', 12);
}

void CDTimeSeriesModel::Populate(const QList<CDTimeSeriesRecord>& records, double x0, double x1)
{
    SetColumnTitles();
    beginResetModel();
    cells.clear();
    for (const CDTimeSeriesRecord& r : records) {
        const double t = r.ObservationDateTime / 1000.0;
        if (t < x0 || t > x1)
            continue;
        cells << 0 << r.ObservationDateTime << ValueCell(r.Value, r.QualityFlag, m_conversion) << r.MeasurementFlag
              << r.QualityFlag << r.CInt3;
    }
    endResetModel();
    emit headerDataChanged(Qt::Horizontal, 0, 4);
}

QVariant CDTimeSeriesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return QVariant();
    if (role != Qt::DisplayRole)
        return XBaseTableModel::data(index, role);
    const QVariant cell = Cell(index.row(), index.column());
    switch (index.column()) {
    case 0:
        return XUtility::SecondsToDateTime(cell.toDouble() / 1000.0).toString(QStringLiteral("MM/dd/yyyy hh:mm:ss"));
    case 1:
        return ValueText(cell);
    case 2:
    case 3:
        return QString::fromUtf8(cell.toByteArray());
    default:
        return cell.toString();
    }
}

bool CDTimeSeriesModel::setData(const QModelIndex&, const QVariant&, int)
{
    return false;
}

QVariant CDTimeSeriesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!m_setUp || orientation == Qt::Vertical)
        return QVariant();
    return XBaseTableModel::headerData(section, orientation, role);
}

bool CDTimeSeriesProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const QAbstractItemModel* source = sourceModel();
    const int column = left.column();
    if (column == 0 || column == 1)
        return source->data(left, Qt::EditRole).toDouble() < source->data(right, Qt::EditRole).toDouble();
    if (column == 4)
        return source->data(left, Qt::EditRole).toInt() < source->data(right, Qt::EditRole).toInt();
    return QSortFilterProxyModel::lessThan(left, right);
}
