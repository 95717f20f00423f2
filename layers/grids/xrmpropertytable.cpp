/*
 * Fills a two-column table with the grid's figures for one picked cell, over the whole time span
 * and over the current time step. ShowCell does the work: it finds the cell's position in the
 * value arrays, converts the stored numbers through UnitsFor and writes them with SetValue.
 * Entries are logical; TableRow maps them to real rows, because the rectilinear pane has fewer.
 * ApplyVisibility then hides rows by the open sections saved in the data object and by whether the
 * grid type has sums.
 */
#include "layers/grids/xrmpropertytable.h"

#include "data/xutility.h"
#include "layers/grids/xgridsstate.h"
#include "layers/grids/xrmitem.h"
#include "layers/grids/zrm.h"
#include "map/xenum.h"
#include "map/xmapstate.h"

#include <QMetaEnum>

namespace {
constexpr double kAcresPerSquareKilometre = 247.105381;
const QString kDegreeC = QStringLiteral("\u00B0C");
const QString kDegreeF = QStringLiteral("\u00B0F");

// One entry's texts; a null tooltip means none. They are translated where they are used.
struct Label
{
    const char* label;
    const char* tooltip;
};

// Indexed by Entry, so the order must match the enum and kRectilinearRows. BuildRows replaces %1
// with the name of the time interval.
const Label kEntries[XRMPropertyTable::EntryCount] = {
    {"General", nullptr},
    {"Observation Interval", nullptr},
    {"Shaded Area", "Area of the shaded region"},
    {"Cell Area", "Area of the highlighted cell"},
    {"Time Span", nullptr},
    {"Range", "This is the time frame for which the grid data\nhas been aggregated and can be displayed."},
    {"Number of Observations", nullptr},
    {"Precipitation Volume", "Volumne of precipitation in the shaded region over the entire time span."},
    {"%1 Average at the Cell", nullptr},
    {"Sum at the Cell", nullptr},
    {"Time Step", nullptr},
    {"Range", "The range of the current time step."},
    {"Number of Observations", nullptr},
    {"Precipitation Volume", "Volumne of precipitation in the shaded region over the time step."},
    {"%1 Average at the Cell", nullptr},
    {"Sum at the Cell", nullptr},
};

// Rows of the rectilinear pane: no volume or sum rows.
const int kRectilinearRows[XRMPropertyTable::EntryCount] = {0, 1, 2, 3, 4, 5, 6, -1, 7, -1, 8, 9, 10, -1, 11, -1};

// How the pane converts the grid's values into the user's unit system.
struct Units
{
    // The defaults convert nothing: factors of 1, an offset of 0 and areas in square kilometres.
    QString area = QStringLiteral("km^2");
    QString value;
    QString volume;
    double areaFactor = 1.0;
    double lengthFactor = 1.0;
    double volumeFactor = 1.0;
    // Averages of temperatures: a * v + b.
    double averageScale = 1.0;
    double averageOffset = 0.0;
};

double Factor(int from, int to)
{
    if (from == to)
        return 1.0;
    const double f = XGridsState::Current().UnitFactor(from, to);
    // A pair the table lacks leaves the value as stored.
    return f > 0 ? f : 1.0;
}

// Chooses unit texts and factors from the user's system (1 or 2) and the grid's unit id. With
// another system, or an imported rectilinear grid (type -1), values stay as stored under the
// grid's own abbreviation.
Units UnitsFor(const ZRM& data, bool rectilinear)
{
    Units u;
    const int system = XGridsState::Current().UnitSystem();
    const int unit = data.grid.unitId;
    // Grids read from files carry no unit the service knows.
    if ((system != 1 && system != 2) || (rectilinear && data.gridTypeId == -1)) {
        u.volume = QStringLiteral("km^3");
        u.value = data.grid.unitAbbreviation;
        return u;
    }
    if (system == 1) {
        u.area = QStringLiteral("acre");
        u.areaFactor = kAcresPerSquareKilometre;
    }
    // Temperatures are converted only when the stored unit differs from the user's: 20 °C becomes
    // 20 * 1.8 + 32 = 68 °F, and 50 °F becomes 10 °C. Otherwise scale and offset stay 1 and 0.
    if (unit == 9 || unit == 10) {
        u.value = system == 1 ? kDegreeF : kDegreeC;
        if (system == 1 && unit == 9) {
            u.averageScale = 1.8;
            u.averageOffset = 32;
        } else if (system == 2 && unit == 10) {
            u.averageScale = 5.0 / 9.0;
            u.averageOffset = -32.0 * 5.0 / 9.0;
        }
    } else if (ZRM::IsLengthUnit(unit)) {
        if (system == 1) {
            u.lengthFactor = Factor(unit, 93);
            u.value = QStringLiteral("inch");
            // Volumes reach this factor as depth times square kilometres, so the depth factor is
            // multiplied by the acres in a square kilometre.
            u.volumeFactor = Factor(unit, 85) * kAcresPerSquareKilometre;
            u.volume = QStringLiteral("acre-ft");
        } else {
            u.lengthFactor = Factor(unit, 105);
            u.value = QStringLiteral("mm");
            u.volumeFactor = Factor(unit, 96);
            u.volume = QStringLiteral("km^3");
        }
        // Averages of a length use the same factor as sums, with no offset.
        u.averageScale = u.lengthFactor;
    } else if (rectilinear) {
        // Here only the unit text is chosen; the value factors stay 1.
        switch (unit) {
        case 6:
            u.value = QStringLiteral("mg/L");
            break;
        case 8:
            u.value = QStringLiteral("\u00B5g/L");
            break;
        case 64:
            u.value = system == 1 ? QStringLiteral("\u00B5g/L") : QStringLiteral("ug/L");
            break;
        case 71:
            u.value = QStringLiteral("pg/L");
            break;
        default:
            u.value = QStringLiteral("-");
            break;
        }
    }
    return u;
}

// Rounds first, then prints with at most the given significant digits, so 12.34567 with 3 decimals
// and 9 digits reads "12.346 [mm]". Large numbers turn to exponent form: 1234567890 with 9 digits
// gives 1.23456789e+09.
QString WithUnit(double value, int decimals, int digits, const QString& unit)
{
    return QStringLiteral("%1 [%2]").arg(QString::number(XUtility::Round(value, decimals), 'g', digits), unit);
}

// An interval value the enum lacks gives an empty text.
QString IntervalName(int interval)
{
    const char* key = QMetaEnum::fromType<XEnum::TimeInterval>().valueToKey(interval);
    return key ? QString::fromLatin1(key) : QString();
}
} // namespace

XRMPropertyTable::XRMPropertyTable(XRMItem* item, QWidget* parent) : XRMPropertyTable(item, parent, false) {}

XRMPropertyTable::XRMPropertyTable(XRMItem* item, QWidget* parent, bool rectilinear)
    : XGridPropertyTable(parent), m_item(item), m_rectilinear(rectilinear)
{
    GridTypeRecord record;
    const ZRM* data = Data();
    // Must be set before BuildRows, whose ApplyVisibility reads it. Without data, or with an
    // unknown grid type, the sum rows stay hidden.
    m_sumRows = !rectilinear && data && XGridsState::Current().GridType(data->gridTypeId, &record)
                && record.AggregateSum != 0;
    BuildRows();
    FinishTable();
}

ZRM* XRMPropertyTable::Data() const
{
    return m_item ? m_item->GridData() : nullptr;
}

// Gives -1 for an entry this pane lacks, and callers skip it. Entry 8, for example, is row 8 in
// the plain pane but row 7 in the rectilinear one, where the volume row before it is missing.
int XRMPropertyTable::TableRow(Entry entry) const
{
    if (entry < 0 || entry >= EntryCount)
        return -1;
    return m_rectilinear ? kRectilinearRows[entry] : int(entry);
}

bool XRMPropertyTable::NeedsSumRows(Entry entry) const
{
    return entry == SpanVolumeEntry || entry == SpanSumEntry || entry == StepVolumeEntry || entry == StepSumEntry;
}

void XRMPropertyTable::BuildRows()
{
    // 12 is the number of entries in kRectilinearRows that aren't -1; change both together.
    SetUpTable(m_rectilinear ? 12 : EntryCount, tr("Property"), tr("Value"));
    for (int e = 0; e < EntryCount; ++e) {
        const Entry entry = Entry(e);
        const int row = TableRow(entry);
        if (row < 0)
            continue;
        if (e == GeneralHeader || e == SpanHeader || e == StepHeader) {
            SetSectionHeader(row, tr(kEntries[e].label));
            continue;
        }
        QString label = tr(kEntries[e].label);
        if (label.contains(QLatin1String("%1"))) {
            const ZRM* data = Data();
            const bool imported = m_rectilinear && data && data->gridTypeId == -1;
            // Without an interval name the label would begin with a blank, which the rectilinear
            // pane trims away.
            label = label.arg(data && !imported ? IntervalName(data->timeInterval) : QString());
            if (m_rectilinear)
                label = label.trimmed();
        }
        SetSectionLabel(row, label);
        if (kEntries[e].tooltip && !m_rectilinear)
            item(row, 0)->setToolTip(tr(kEntries[e].tooltip));
    }
    ApplyVisibility();
}

// The sections point straight at the data object's flags 2 to 4, so a section's open state
// outlasts the table's rows. Without data there are no sections.
QList<XPropertyTableWidget::Section> XRMPropertyTable::Sections() const
{
    ZRM* data = Data();
    if (!data)
        return {};
    bool* open = data->paneGroupOpen;
    return {{TableRow(GeneralHeader), &open[2]}, {TableRow(SpanHeader), &open[3]}, {TableRow(StepHeader), &open[4]}};
}

void XRMPropertyTable::ApplyVisibility()
{
    const ZRM* data = Data();
    bool open = true;
    for (int e = 0; e < EntryCount; ++e) {
        const Entry entry = Entry(e);
        const int row = TableRow(entry);
        if (row < 0)
            continue;
        // A header row updates open for the rows below it, so the entries must be walked in order.
        if (FollowSavedSection(row, &open))
            continue;
        bool shown = open && (m_sumRows || !NeedsSumRows(entry));
        if (entry == IntervalEntry && m_rectilinear && data && data->gridTypeId == -1)
            shown = false;
        setRowHidden(row, !shown);
    }
}

// Entries without a row are ignored, which lets ShowCell write the volume and sum values for both
// kinds of pane.
void XRMPropertyTable::SetValue(Entry entry, const QString& text, const QString& tooltip)
{
    const int row = TableRow(entry);
    if (row < 0)
        return;
    SetCell(row, 1, text, true, nullptr);
    if (!tooltip.isEmpty())
        item(row, 1)->setToolTip(tooltip);
}

QString XRMPropertyTable::ValueText(Entry entry) const
{
    const int row = TableRow(entry);
    const QTableWidgetItem* cell = row >= 0 ? item(row, 1) : nullptr;
    return cell ? cell->text() : QString();
}

// Forgets the cell as well as the rows: a later ShowCell(-1) does nothing, and the next valid pick
// builds the rows again.
void XRMPropertyTable::Empty()
{
    setRowCount(0);
    m_lastCell = -1;
}

// Shows the given cell, or with a negative id the last one again, for instance after a new period.
// It returns without touching the table when the pane is being destroyed, data is missing or the
// cell has no values.
void XRMPropertyTable::ShowCell(int cellId)
{
    ZRM* data = Data();
    if (m_destroying || !data || !m_item)
        return;
    // The plain pane follows only a map that is checked along with all its ancestors. This comes
    // before the id is stored, so a pick on a hidden map isn't remembered.
    if (!m_rectilinear && !(m_item->IsChecked() && m_item->AllAncestorsChecked()))
        return;
    if (cellId >= 0)
        m_lastCell = cellId;
    if (m_lastCell < 0)
        return;
    if (!m_rectilinear && data->classTag != QLatin1String("ZRM") && data->classTag != QLatin1String("ZCMIP")
        && data->classTag != QLatin1String("ZNEXRADStageIV"))
        return;
    // Turns the cell id into an index into the sums, counts and period arrays. Each array is
    // checked, since their lengths may differ from one another.
    const int i = data->PaneCellPosition(m_lastCell);
    const GridData& grid = data->grid;
    if (i < 0 || i >= grid.cellSums.size() || i >= grid.cellCounts.size() || i >= data->periodMeans.size()
        || i >= data->periodSums.size())
        return;
    if (rowCount() == 0)
        BuildRows();
    m_featureId = QString::number(m_lastCell);

    const double nodata = grid.nodata;
    const Units u = UnitsFor(*data, m_rectilinear);
    const bool imported = m_rectilinear && data->gridTypeId == -1;
    const auto isNoData = [nodata](double v, double tolerance) { return XUtility::FuzzyEqual(v, nodata, tolerance); };
    // Nodata passes through unconverted; scaled to Fahrenheit, -9999 would become -17966.2 and no
    // longer be recognisable.
    const auto average = [&](double v) { return isNoData(v, 0.001) ? v : v * u.averageScale + u.averageOffset; };
    const auto length = [&](double v) { return isNoData(v, 0.001) ? v : v * u.lengthFactor; };
    const auto area = [&](double squareKilometres) {
        return m_rectilinear ? WithUnit(squareKilometres * u.areaFactor, 4, 15, u.area)
                             : WithUnit(squareKilometres * u.areaFactor, 3, 9, u.area);
    };
    const auto value = [&](double v) { return WithUnit(v, 3, 9, u.value); };
    const auto volume = [&](double v) { return WithUnit(v * u.volumeFactor, 3, 9, u.volume); };
    const QString dates = QStringLiteral("MM/dd/yyyy");

    // Rectilinear grids keep an area for every grid cell, values only for
    // the cells inside the area.
    const int areaIndex = m_rectilinear ? m_lastCell : i;
    // Areas are stored in square metres: 2500000 gives 2.5 km^2, or 617.763 acres in system 1. A
    // cell without a stored area shows 0.
    const double cellArea = areaIndex < data->cellAreas.size() ? data->cellAreas.at(areaIndex) / 1e6 : 0.0;
    const double spanSum = grid.cellSums.at(i);
    const qint32 spanCount = grid.cellCounts.at(i);
    // A cell without observations gets nodata instead of a division by zero; a sum of 30 over 4
    // observations gives 7.5.
    const double spanAverage = spanCount < 1 ? nodata : spanSum / spanCount;
    const double stepAverage = data->periodMeans.at(i);
    const double stepSum = data->periodSums.at(i);
    const bool tips = !m_rectilinear;
    const auto tip = [&](Entry entry) { return tips && kEntries[entry].tooltip ? tr(kEntries[entry].tooltip) : QString(); };

    SetValue(IntervalEntry, imported ? QString() : IntervalName(data->timeInterval));
    SetValue(ShadedAreaEntry, area(data->shadedArea / 1e6), tr("Area of the shaded region"));
    SetValue(CellAreaEntry, area(cellArea), tip(CellAreaEntry));
    SetValue(SpanRangeEntry,
             data->timeSpanStart.date().toString(dates) + QStringLiteral(" - ") + data->timeSpanEnd.date().toString(dates),
             tip(SpanRangeEntry));
    SetValue(SpanCountEntry, QString::number(data->CountTimeSteps()));
    SetValue(SpanVolumeEntry, volume(data->spanVolume / 1e6), tip(SpanVolumeEntry));
    // Tested on the unconverted average, because the nodata value is in the grid's own unit.
    if (m_rectilinear && isNoData(spanAverage, 0.0001))
        SetValue(SpanAverageEntry, QStringLiteral("N/A"));
    else
        SetValue(SpanAverageEntry, value(average(spanAverage)));
    SetValue(SpanSumEntry, value(length(spanSum)));
    QDate from, to;
    XMapState::Get()->DisplayedPeriod(from, to);
    SetValue(StepRangeEntry, from.toString(dates) + QStringLiteral(" - ") + to.toString(dates), tip(StepRangeEntry));
    SetValue(StepCountEntry, QString::number(data->periodStepCount));
    SetValue(StepVolumeEntry,
             data->periodStepCount == 0 ? QStringLiteral("N/A") : volume(data->stepVolume / 1e6), tip(StepVolumeEntry));
    SetValue(StepAverageEntry, isNoData(stepAverage, 0.0001) ? QStringLiteral("N/A") : value(average(stepAverage)));
    // Adding up temperatures gives no meaningful figure, so their step sum reads N/A whatever is
    // stored.
    const bool temperature = grid.unitId == 9 || grid.unitId == 10;
    SetValue(StepSumEntry,
             temperature || isNoData(stepSum, 0.0001) ? QStringLiteral("N/A") : value(length(stepSum)));
    // Comes last so that rows just rebuilt or filled again follow the saved sections.
    ApplyVisibility();
}
