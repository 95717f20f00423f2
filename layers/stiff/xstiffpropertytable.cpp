/*
 * Shows one sample of the map's data object as a two-column table in four foldable sections. A
 * pick arrives as text in ShowFeature, which turns it into an index for ShowSample, and that
 * rebuilds the rows from the sample. The values are written as text and do not follow later
 * changes to the sample list.
 */
#include "layers/stiff/xstiffpropertytable.h"

#include "data/xutility.h"
#include "layers/stiff/zstiff.h"

XStiffPropertyTable::XStiffPropertyTable(ZStiff* data, QWidget* parent) : XPropertyTableWidget(parent), m_stiff(data)
{
    SetUpTable(0, tr("Property"), tr("Value"));
    FinishTable();
}

QString XStiffPropertyTable::Number(double value)
{
    // Rounding comes first, so tiny values lose digits: 0.00001234 becomes 0.000012 and is written
    // "1.2E-05", while 1234567 is written "1.23457E+06".
    return QString::number(XUtility::Round(value, 6), 'G', 6);
}

QList<XPropertyTableWidget::Section> XStiffPropertyTable::Sections() const
{
    if (!m_stiff)
        return {};
    // The sections point straight into the data object's flags, so the list is valid only while
    // that object lives. After Orphan() it is empty.
    bool* open = m_stiff->propertyGroupExpanded;
    return {{GeneralHeader, &open[0]}, {CationHeader, &open[1]}, {AnionHeader, &open[2]}, {TdsHeader, &open[3]}};
}

void XStiffPropertyTable::ShowFeature(QString featureId)
{
    bool ok = false;
    const int index = featureId.toInt(&ok);
    // Text that is no integer becomes -1, which ShowSample treats like any index outside the list.
    ShowSample(ok ? index : -1);
}

void XStiffPropertyTable::ShowSample(int index)
{
    clearSpans();
    if (!m_stiff || index < 0 || index >= m_stiff->samples.size()) {
        m_featureId.clear();
        // clear() also drops the header labels, so they are set again below.
        clear();
        setHorizontalHeaderLabels({tr("Property"), tr("Value")});
        setRowCount(0);
        setColumnCount(2);
        return;
    }
    m_featureId = QString::number(index);
    using S = SampleResultForStiffDiagram;
    const S& s = m_stiff->samples.at(index);
    setRowCount(RowCount);
    setColumnCount(2);
    const auto ion = [](double mgL, double meq) {
        return QStringLiteral("%1 (%2)").arg(Number(mgL), Number(meq));
    };
    struct Line
    {
        int row;
        QString label;
        QString value;
    };
    // Each line carries its own row number, so the order in this list does not matter, only the
    // Row enum does.
    const QList<Line> lines{
        {StationIdRow, tr("Well/Station ID"), QString::number(s.stationId)},
        {StationNameRow, tr("Well/Station Name"), s.stationName},
        {SampleIdRow, tr("Sample ID"), QString::number(s.sampleId)},
        {SampleDateRow, tr("Sample Date"),
         XUtility::SecondsToDateTime(s.sampleDate).toString(QStringLiteral("MM/dd/yyyy"))},
        {SodiumRow, tr("Sodium [Na+]"), ion(s.sodium, S::SodiumMeq(s.sodium))},
        {PotassiumRow, tr("Potassium [K+]"), ion(s.potassium, S::PotassiumMeq(s.potassium))},
        {CalciumRow, tr("Calcium [Ca 2+]"), ion(s.calcium, S::CalciumMeq(s.calcium))},
        {MagnesiumRow, tr("Magnesium [Mg 2+]"), ion(s.magnesium, S::MagnesiumMeq(s.magnesium))},
        {ChlorideRow, tr("Chloride [Cl-]"), ion(s.chloride, S::ChlorideMeq(s.chloride))},
        {AlkalinityRow, tr("Alkalinity [CACO3]"), ion(s.alkalinity, S::AlkalinityMeq(s.alkalinity))},
        {BicarbonateRow, tr("Bicarbonate [HCO3-]"), ion(s.bicarbonate, S::BicarbonateMeq(s.bicarbonate))},
        {CarbonateRow, tr("Carbonate [CO3 2-]"), ion(s.carbonate, S::CarbonateMeq(s.carbonate))},
        {SulfateRow, tr("Sulfate [SO4 2-]"), ion(s.sulfate, S::SulfateMeq(s.sulfate))},
        {MeasuredTdsRow, tr("Measured TDS "), QStringLiteral("%1").arg(Number(s.tds))},
        {CalculatedTdsRow, tr("Calculated TDS"), QStringLiteral("%1").arg(Number(s.CalculatedTds()))}};
    SetSectionHeader(GeneralHeader, tr("General"));
    SetSectionHeader(CationHeader, tr("Cation mg/L (meq/L)"));
    SetSectionHeader(AnionHeader, tr("Anion mg/L (meq/L)"));
    SetSectionHeader(TdsHeader, tr("TDS mg/L"));
    for (const Line& line : lines) {
        SetSectionLabel(line.row, line.label);
        SetCell(line.row, 1, line.value, true, nullptr);
    }
    // Comes last, when the headers and rows it folds are in place.
    CloseSections();
}

void XStiffPropertyTable::CellClicked(int row, int column)
{
    if (FlipClickedSection(row, column))
        ToggleSection(row);
}
