/*
 * Lists a site's major-ion samples in a read-only table. Populate rebuilds the rows from the
 * samples that pass InCurrentTimePeriod, a static test that needs no model. The source is only
 * read during that call and not kept.
 */
#include "layers/groundwater/gwpipermodel.h"

#include "data/xutility.h"
#include "layers/wells/xwellsstate.h"
#include "service/dbpiperdiagramdata.h"

namespace {
QList<GWTableModel::Column> PiperColumns()
{
    QList<GWTableModel::Column> columns{{100, GWTableModel::PlainText, {}}, {120, GWTableModel::DateTime, {}}};
    // The nine ions from CACO3 to K take columns 2 to 10, which puts the comments at 11, the index
    // GWPiperProxyModel relies on.
    for (int i = 0; i < 9; ++i)
        columns.append({60, GWTableModel::IonValue, {}});
    columns.append({140, GWTableModel::PlainText, {}});
    return columns;
}
} // namespace

GWPiperModel::GWPiperModel(QObject* parent)
    : GWRecordTableModel(parent, QString(), QString(), PiperColumns(), {})
{
    Initialize();
}

GWPiperModel::~GWPiperModel() = default;

void GWPiperModel::SetColumnTitles()
{
    SetTitles({QStringLiteral("Sample ID"), QStringLiteral("Date/Time"), QStringLiteral("CACO3"),
               QStringLiteral("CO3"), QStringLiteral("HCO3"), QStringLiteral("SO4"), QStringLiteral("Cl"),
               QStringLiteral("Ca"), QStringLiteral("Mg"), QStringLiteral("Na"), QStringLiteral("K"),
               QStringLiteral("Comments")});
}

bool GWPiperModel::InCurrentTimePeriod(const SampleResultForPiperDiagram& sample)
{
    QDateTime start, end;
    if (!XWellsState::Current().CurrentTimePeriod(&start, &end))
        return true;
    // Sample times are in milliseconds and the period's ends in seconds. Both ends count as
    // inside.
    const double t = sample.SampleDateTime / 1000.0;
    return t >= XUtility::DateTimeToSeconds(start) && t <= XUtility::DateTimeToSeconds(end);
}

void GWPiperModel::Populate(const DBPiperDiagramData* source, const void*)
{
    Rebuild([&] {
        if (!source)
            return;
        for (const SampleResultForPiperDiagram& s : source->Samples) {
            if (InCurrentTimePeriod(s))
                AppendRow({s.SampleID, s.SampleDateTime, s.CACO3, s.CO3, s.HCO3, s.SO4, s.Cl, s.Ca, s.Mg, s.Na,
                           s.K, s.Comments});
        }
    });
}

// Refuses each edit, whatever the role.
bool GWPiperModel::setData(const QModelIndex&, const QVariant&, int)
{
    return false;
}

// Reports success without writing anything, as the model has no database table behind it.
bool GWPiperModel::UpdateRecord(const QString&, const QString&, const QString&)
{
    return true;
}
