/*
 * Turns the pump tests of one source into rows of seventeen columns. EfficiencyColumns, the titles
 * and the row appended in Populate share one order and must change together. Populate keeps the
 * source for ApplyFlag and SourceWellId.
 */
#include "layers/groundwater/wellefficiencymodel.h"

#include "charts/chartoptions.h"
#include "service/dbwellefficiencydata.h"

namespace {
// One date column, twelve numbers, then the tracking id, the dubious mark, the comments and the
// record id. That puts the dubious mark at column 1 + 12 + 1 = 14, the index the constructor
// names.
QList<GWTableModel::Column> EfficiencyColumns()
{
    QList<GWTableModel::Column> columns{{130, GWTableModel::DateTime, {}}};
    const int widths[12] = {130, 100, 100, 100, 100, 100, 130, 100, 100, 100, 100, 100};
    for (int width : widths)
        columns.append({width, GWTableModel::Number, {}});
    columns.append({100, GWTableModel::PlainText, {}});
    columns.append({60, GWTableModel::StoredValue, {}});
    columns.append({60, GWTableModel::PlainText, {}});
    columns.append({100, GWTableModel::PlainText, {}});
    return columns;
}
} // namespace

// The two 14s are unrelated: the first is the column index, which moves when columns are added
// before it, the second the user right.
WellEfficiencyModel::WellEfficiencyModel(QObject* parent)
    : XSourcedTableModel(parent, QStringLiteral("WellEfficiency"), QStringLiteral(" where WellEfficiencyID = "),
                   EfficiencyColumns(), {{14, 14, QStringLiteral("IsDubious")}})
{
    Initialize();
}

WellEfficiencyModel::~WellEfficiencyModel() = default;

void WellEfficiencyModel::SetColumnTitles()
{
    // The units are fixed text because Populate copies the values without conversion and ignores
    // the user's unit system.
    SetTitles({QStringLiteral("Date/Time"), QStringLiteral("Discharge Pressure [PSI]"),
               QStringLiteral("Static Level [ft]"), QStringLiteral("Pumping Level [ft]"),
               QStringLiteral("Friction Loss [ft]"), QStringLiteral("Pumping Rate [GPM]"), QStringLiteral("Input [KW]"),
               QStringLiteral("Motor Efficiency [%]"), QStringLiteral("Motor HP"), QStringLiteral("Motor Load [%]"),
               QStringLiteral("Total head [ft]"), QStringLiteral("Pump Efficiency [%]"),
               QStringLiteral("Overall Efficiency [%]"), QStringLiteral("DataTrackingID"), QStringLiteral("Dubious"),
               QStringLiteral("Comments"), QStringLiteral("WellEfficiencyID")});
}

void WellEfficiencyModel::Populate(const QSharedPointer<DBWellEfficiencyData>& source, const chartOptions& window)
{
    m_source = source;
    Rebuild([&] {
        if (!source)
            return;
        for (const WellEfficiencyRecord& r : source->records) {
            // The mark is turned into 0 or 1 here and in the row below, the integer form in which
            // flags are handled.
            if (!Listed(r.TestDate, r.IsDubious ? 1 : 0, window.x0, window.x1))
                continue;
            // The casts put the twelve measurements into the row as doubles, whatever numeric type
            // the record holds.
            AppendRow({r.TestDate, double(r.DischargePressure), double(r.StaticLevel), double(r.PumpingLevel),
                       double(r.FrictionLoss), double(r.PumpingRate), double(r.KWInput), double(r.MotorEfficiency),
                       double(r.MotorHP), double(r.MotorLoad), double(r.TotalHead), double(r.PumpEfficiency),
                       double(r.OverallEfficiency), r.DataTrackingID, r.IsDubious ? 1 : 0, r.Comments,
                       r.WellEfficiencyID});
        }
    });
}

void WellEfficiencyModel::ApplyFlag(int recordId, const QString&, int flag)
{
    // The lambda tells FlagDubious which field identifies a record. A source must have been stored
    // by Populate before.
    FlagDubious(m_source->records, recordId, flag, [](const WellEfficiencyRecord& r) { return r.WellEfficiencyID; });
}

int WellEfficiencyModel::SourceWellId() const
{
    return m_source ? m_source->wellId : 0;
}
