/*
 * Keeps a well's results as one flat list of cells and turns them into display text on request.
 * LoadRecords refills that list between the two reset calls, Fill is the same step for callers
 * that hold untyped pointers, and data reads single cells back by row and column. The columns are
 * set up once, in the constructor, and edits are refused.
 */
#include "layers/geotracker/gtgwqmodel.h"

#include "charts/chartoptions.h"
#include "data/xutility.h"
#include "service/dbgtgwqdata.h"

namespace {
const char* const kTitles[6] = {"GWQ Log Date", "Test Result", "Qualifier", "Unit", "Analysis Method",
                                "DataTrackingID"};
constexpr int kColumns = 6;
} // namespace

GTGWQModel::GTGWQModel(QObject* parent) : XBaseTableModel(parent)
{
    SetupColumns();
}

GTGWQModel::~GTGWQModel() = default;

bool GTGWQModel::SetupColumns()
{
    if (columnsReady)
        return true;
    columnTitles.clear();
    columnNames.clear();
    columnTexts.clear();
    columnWidths.clear();
    columnEditorTypes.clear();
    columnDataTypes.clear();
    for (int c = 0; c < kColumns; ++c) {
        columnTitles << QString::fromLatin1(kTitles[c]);
        columnNames << QString::fromLatin1(kTitles[c]);
        columnTexts << QString();
        columnWidths << 80;
        columnEditorTypes << XEnum::ET_ReadOnly;
        columnDataTypes << XEnum::DT_varchar;
    }
    columnWidths[0] = columnWidths[1] = columnWidths[2] = 120;
    columnsReady = true;
    return true;
}

void GTGWQModel::ResetColumnKinds()
{
    for (int c = 0; c < columnEditorTypes.size(); ++c)
        columnEditorTypes[c] = XEnum::ET_ReadOnly;
}

void GTGWQModel::LoadRecords(DBGTGWQData* retriever, const chartOptions* options)
{
    Source = retriever;
    beginResetModel();
    cells.clear();
    if (retriever && options) {
        for (const GTGWQRecord& r : retriever->records) {
            const double t = r.MeasurementDateTime / 1000.0;
            if (t < options->x0 || t > options->x1)
                continue;
            // The leading 0 is the row's state cell, and the seven appends must keep this order:
            // the result of row 2 is then found at 2 x 7 + 1 + 1 = 16.
            cells << 0 << r.MeasurementDateTime << r.ParValue << r.Qualifier << r.Unit << r.AnalysisMethodCode
                  << r.DataTrackingID;
        }
    }
    endResetModel();
}

void GTGWQModel::Fill(void* records, void* range)
{
    // Neither cast is checked at run time, so the pointers must really be a DBGTGWQData and a
    // chartOptions, or null.
    LoadRecords(static_cast<DBGTGWQData*>(records), static_cast<const chartOptions*>(range));
}

QVariant GTGWQModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= kColumns)
        return QVariant();
    // Roles other than display, such as the edit role that GTGWQProxyModel sorts by, get the base
    // model's answer instead of the formatted text.
    if (role != Qt::DisplayRole)
        return XBaseTableModel::data(index, role);
    const QVariant cell = Cell(index.row(), index.column());
    switch (index.column()) {
    case 0:
        return XUtility::SecondsToDateTime(cell.toDouble() / 1000.0).toString(QStringLiteral("MM/dd/yyyy"));
    case 1:
        // Three decimals first, then six significant digits: 1234.5678 becomes 1234.568 and is
        // shown as 1234.57.
        return QString::number(XUtility::Round(cell.toDouble(), 3), 'g', 6);
    default:
        return cell;
    }
}

bool GTGWQModel::setData(const QModelIndex&, const QVariant&, int)
{
    return false;
}

QVariant GTGWQModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!columnsReady || orientation == Qt::Vertical)
        return QVariant();
    return XBaseTableModel::headerData(section, orientation, role);
}
