#include "layers/wqp/xwqp_dmsettingtable.h"

#include "charts/datamappingclassesdialog.h"
#include "charts/xcolorpushbutton.h"
#include "layers/shapefiles/xdmsettingtable.h"
#include "layers/wqp/xnwqmcsettingtable.h"
#include "layers/wqp/xwqp_dmitem.h"
#include "layers/wqp/xwqp_dmpropertytable.h"
#include "layers/wqp/zwqp_dm.h"
#include "map/xmapstate.h"
#include "tree/xcombobox.h"
#include "tree/xtreestate.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QIcon>
#include <QSignalBlocker>

XWQP_DMSettingTable::XWQP_DMSettingTable(XWQP_DMItem* item, QWidget* parent)
    : XSiteSettingTable(parent, RowCount, item), m_item(item)
{
    setWordWrap(false);
    if (ZWQP_DM* data = Data()) {
        AddHeader(GeneralHeader, tr("General"));
        AddLabel(NameRow, tr("Name"));
        AddNameCell(NameRow, data->name);
        AddLabel(UnitRow, tr("Unit"));
        FillUnits();
        AddLabel(LabelRow, tr("Label"));
        AddCombo(LabelRow, {tr("None"), tr("Well ID"), tr("Average Value"), tr("Minimum Value"), tr("Maximum Value")},
                 data->labelField);
        FillDisplayLabelRow(DisplayLabelRow, data->labelDisplay);
        FillOpacityAndLayerRows(OpacityRow, LayerRow, data->opacity, data->layer);
        FillLegendRows(Legend(), data->legend);

        const ClassificationParameters& classes = data->classification;
        AddHeader(SymbolHeader, tr("Symbol"));
        AddLabel(ColorsRow, tr("Colors"));
        m_colorScale = new XColorPushButton(this);
        connect(m_colorScale, &XColorPushButton::changeColorClicked, this, &XWQP_DMSettingTable::changeColor);
        setCellWidget(ColorsRow, 1, m_colorScale);
        m_colorScale->SetColorScale(classes.Classes);
        AddLabel(SymbolTypeRow, tr("Symbol type"));
        AddCombo(SymbolTypeRow,
                 {tr("triangle"), tr("triangle (left)"), tr("triangle (down)"), tr("triangle (right)"), tr("diamond"),
                  tr("square"), tr("pentagon"), tr("hexagon"), tr("circle"), tr("star")},
                 classes.SymbolType);
        if (auto* combo = qobject_cast<QComboBox*>(cellWidget(SymbolTypeRow, 1)))
            for (int i = 0; i < combo->count(); ++i)
                combo->setItemIcon(i, QIcon(XNWQMCSettingTable::SymbolIcon(i)));
        AddLabel(ScaleByRow, tr("Scale Symbol Size by"));
        AddCombo(ScaleByRow, {tr("Average Value"), tr("Minimum Value"), tr("Maximum Value")}, data->valueStatistic);
        AddLabel(MinimumSizeRow, tr("Minimum Size"));
        AddCombo(MinimumSizeRow, SymbolSizes(), classes.MinSymbolSize);
        AddLabel(MaximumSizeRow, tr("Maximum Size"));
        AddCombo(MaximumSizeRow, SymbolSizes(), classes.MaxSymbolSize);

        AddHeader(TimeHeader, tr("Time Span"));
        AddLabel(StartDateRow, tr("Start Date"));
        AddLabel(EndDateRow, tr("End Date"));
        m_start = new QDateEdit(data->startDate.date(), this);
        m_start->setMinimumDate(QDate(1900, 1, 1));
        m_start->setMaximumDate(data->endDate.date());
        m_end = new QDateEdit(data->endDate.date(), this);
        m_end->setMinimumDate(data->startDate.date());
        for (QDateEdit* editor : {m_start, m_end}) {
            editor->setToolTip(tr("You may edit the date and then press Enter to update the map."));
            editor->setCalendarPopup(true);
        }
        setCellWidget(StartDateRow, 1, m_start);
        setCellWidget(EndDateRow, 1, m_end);
        connect(m_start, &QDateEdit::editingFinished, this, &XWQP_DMSettingTable::startDateEditFinished);
        connect(m_end, &QDateEdit::editingFinished, this, &XWQP_DMSettingTable::endDateEditFinished);
        CloseSections();
    }
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int) { columnWidthChanged(column); });
    FinishTable();
    hide();
}

XWQP_DMSettingTable::~XWQP_DMSettingTable() = default;

QStringList XWQP_DMSettingTable::SymbolSizes()
{
    return {tr("Dot"), tr("Tiny"), tr("Small"), tr("Medium"), tr("Large"), tr("XL"), tr("XXL")};
}

ZWQP_DM* XWQP_DMSettingTable::Data() const
{
    return m_item ? m_item->MapData() : nullptr;
}

QList<XPropertyTableWidget::Section> XWQP_DMSettingTable::Sections() const
{
    ZWQP_DM* data = Data();
    if (!data)
        return {};
    return {{GeneralHeader, &data->settingsGeneralOpen},
            {LegendHeader, &data->legendSectionExpanded},
            {SymbolHeader, &data->settingsSymbolOpen},
            {TimeHeader, &data->settingsTimeSpanOpen}};
}

void XWQP_DMSettingTable::FillUnits()
{
    ZWQP_DM* data = Data();
    auto* combo = qobject_cast<QComboBox*>(cellWidget(UnitRow, 1));
    if (!combo) {
        AddCombo(UnitRow, data->units, 0);
        combo = qobject_cast<QComboBox*>(cellWidget(UnitRow, 1));
    } else {
        const QSignalBlocker quiet(combo);
        combo->clear();
        combo->addItems(data->units);
    }
    // A unit no longer among them shows the first.
    const QSignalBlocker quiet(combo);
    combo->setCurrentIndex(qMax(0, data->units.indexOf(data->unit)));
}

void XWQP_DMSettingTable::ValueChanged(int row, int column)
{
    ZWQP_DM* data = Data();
    if (column != 1 || !data || !m_item || !m_ready)
        return;
    const int value = TakeLayerEdit(row, NameRow, Legend(), &data->name, data->legend, m_item);
    if (row == NameRow)
        SetTextQuietly(NameRow, data->name);
    if (value < 0)
        return;
    switch (row) {
    case UnitRow: {
        const auto* combo = qobject_cast<QComboBox*>(cellWidget(row, 1));
        if (!combo)
            return;
        data->unit = combo->currentText();
        Recompute(true);
        return;
    }
    case LabelRow:
        data->labelField = value;
        break;
    case DisplayLabelRow:
        if (value == data->labelDisplay)
            return;
        data->labelDisplay = value;
        break;
    case OpacityRow:
        data->opacity = value;
        break;
    case LayerRow:
        data->layer = value;
        break;
    case SymbolTypeRow:
        data->classification.SymbolType = value;
        break;
    case ScaleByRow: {
        data->valueStatistic = value;
        double minimum = 0, maximum = 0;
        if (data->GetValueRange(value, minimum, maximum)) {
            data->classification.MinValue = data->classification.DefaultMinValue = minimum;
            data->classification.MaxValue = data->classification.DefaultMaxValue = maximum;
        }
        data->classification.Classify();
        columnWidthChanged(0);
        m_item->BuildLegendItems();
        break;
    }
    case MinimumSizeRow:
        data->classification.MinSymbolSize = value;
        break;
    case MaximumSizeRow:
        data->classification.MaxSymbolSize = value;
        break;
    default:
        return;
    }
    m_item->Rebuild(true);
}

void XWQP_DMSettingTable::Recompute(bool unitChanged)
{
    ZWQP_DM* data = Data();
    const XMapState::WaitCursor wait;
    const QString picked = m_item->PickedSiteId();
    data->ComputeSiteStatistics();
    if (unitChanged) {
        data->classification.Classify();
        columnWidthChanged(0);
        m_item->BuildLegendItems();
    }
    FillUnits();
    m_item->Rebuild(true);
    // The pick stays on its site (record numbers of the old statistics name
    // other sites now).
    if (m_item->FollowPickedSite(picked, unitChanged) < 0 && !unitChanged)
        if (auto* pane = qobject_cast<XWQP_DMPropertyTable*>(m_item->PropertyPane()))
            pane->Clear();
}

bool XWQP_DMSettingTable::AcceptSpanEdit(bool startEdited)
{
    ZWQP_DM* data = Data();
    if (!data || !m_item || !m_start || !m_end)
        return false;
    const QDate start = data->startDate.date(), end = data->endDate.date();
    const QDate d = startEdited ? m_start->date() : m_end->date();
    if (d == (startEdited ? start : end))
        return false;
    if (startEdited ? d > end : d < start) {
        Warn(tr("Start Date may not be later than End Date."));
        m_start->setFocus();
        return false;
    }
    if (startEdited)
        m_end->setMinimumDate(d);
    else
        m_start->setMaximumDate(d);
    return true;
}

void XWQP_DMSettingTable::startDateEditFinished()
{
    if (!AcceptSpanEdit(true))
        return;
    Data()->startDate = QDateTime(m_start->date(), QTime(0, 0, 0, 0));
    XTreeState::Current().SetDocumentModified();
    Recompute(false);
}

void XWQP_DMSettingTable::endDateEditFinished()
{
    if (!AcceptSpanEdit(false))
        return;
    Data()->endDate = QDateTime(m_end->date(), QTime(23, 59, 59, 0));
    XTreeState::Current().SetDocumentModified();
    Recompute(false);
}

void XWQP_DMSettingTable::changeColor()
{
    ZWQP_DM* data = Data();
    if (!data || !m_item)
        return;
    ClassificationParameters classes = data->classification;
    bool accepted = false;
    // The data maps' answer for tests serves the scatter maps too.
    if (XDMSettingTable::ClassesHook()) {
        accepted = XDMSettingTable::ClassesHook()(&classes);
    } else {
        DataMappingClassesDialog dialog(this, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                                  | Qt::WindowCloseButtonHint);
        dialog.SetClassificationParameters(classes);
        accepted = dialog.exec() == QDialog::Accepted;
        if (accepted)
            classes = dialog.GetClassificationParameters();
    }
    if (accepted && m_item) {
        data->classification = classes;
        columnWidthChanged(0);
        m_item->Rebuild(true);
        m_item->BuildLegendItems();
        m_item->UpdateOnMapLegend();
    }
    columnWidthChanged(0);
}

void XWQP_DMSettingTable::adjustColorScaleWidth(int)
{
    columnWidthChanged(0);
}

void XWQP_DMSettingTable::columnWidthChanged(int)
{
    ZWQP_DM* data = Data();
    if (!m_item || !m_colorScale || !data || m_item->IsBeingDestroyed())
        return;
    m_colorScale->SetColorScale(data->classification.Classes);
    ++m_swatchPaints;
}

void XWQP_DMSettingTable::paintEvent(QPaintEvent* event)
{
    columnWidthChanged(1);
    XSiteSettingTable::paintEvent(event);
}

void XWQP_DMSettingTable::resizeEvent(QResizeEvent* event)
{
    columnWidthChanged(0);
    resizeRowsToContents();
    XSiteSettingTable::resizeEvent(event);
}
