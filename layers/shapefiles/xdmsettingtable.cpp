#include "layers/shapefiles/xdmsettingtable.h"

#include "charts/datamappingclassesdialog.h"
#include "charts/xcolorpushbutton.h"
#include "layers/shapefiles/vdm.h"
#include "layers/shapefiles/xdmitem.h"
#include "layers/shapefiles/xdmpropertytable.h"
#include "layers/shapefiles/zdm.h"
#include "layers/shapefiles/zshapedata.h"
#include "map/xmapstate.h"
#include "tree/xcombobox.h"
#include "tree/xtreestate.h"

#include <QDateEdit>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QPixmap>

XDMSettingTable::XDMSettingTable(XDMItem* item, QWidget* parent)
    : XSiteSettingTable(parent, RowCount, item), m_item(item)
{
    setWordWrap(false);
    if (ZDM* data = Data()) {
        FillGeneralRows(data->name, LabelEntries(data->dataType), data->labelContent, data->labelMode);
        FillOpacityAndLayerRows(OpacityRow, LayerRow, data->opacity, data->layer);
        SetSectionLabel(DisplayTypeRow, tr("Display Type"));
        auto* types = new XComboBox(this, DisplayTypeRow, 1);
        for (const auto& option : ValueOptions(data->dataType)) {
            types->addItem(option.first, option.second);
            if (option.second == data->valueOption)
                types->setCurrentIndex(types->count() - 1);
        }
        setCellWidget(DisplayTypeRow, 1, types);
        FillLegendRows(Legend(), data->legend);

        const ClassificationParameters& classes = data->ActiveClassification();
        SetSectionHeader(SymbolHeader, tr("Symbol"));
        SetSectionLabel(ColorsRow, tr("Colors"));
        m_colorScale = new XColorPushButton(this);
        connect(m_colorScale, &XColorPushButton::changeColorClicked, this, &XDMSettingTable::changeColor);
        setCellWidget(ColorsRow, 1, m_colorScale);
        m_colorScale->SetColorScale(classes.Classes);
        SetSectionLabel(SymbolTypeRow, tr("Symbol type"));
        AddSymbolTypeCombo(SymbolTypeRow, classes.SymbolType);
        SetSectionLabel(MinimumSizeRow, tr("Minimum Size"));
        AddCombo(MinimumSizeRow, SymbolSizes(), classes.MinSymbolSize);
        SetSectionLabel(MaximumSizeRow, tr("Maximum Size"));
        AddCombo(MaximumSizeRow, SymbolSizes(), classes.MaxSymbolSize);

        SetSectionHeader(TimeHeader, tr("Time Span"));
        SetSectionLabel(StartDateRow, tr("Start Date"));
        SetSectionLabel(EndDateRow, tr("End Date"));
        m_start = new QDateEdit(data->periodStart.date(), this);
        m_start->setMinimumDate(QDate(1900, 1, 1));
        m_start->setMaximumDate(data->periodEnd.date());
        m_end = new QDateEdit(data->periodEnd.date(), this);
        m_end->setMinimumDate(data->periodStart.date());
        for (QDateEdit* editor : {m_start, m_end}) {
            editor->setToolTip(tr("You may edit the date and then press Enter to update the map."));
            editor->setCalendarPopup(true);
        }
        setCellWidget(StartDateRow, 1, m_start);
        setCellWidget(EndDateRow, 1, m_end);
        connect(m_start, &QDateEdit::editingFinished, this, &XDMSettingTable::startDateEditFinished);
        connect(m_end, &QDateEdit::editingFinished, this, &XDMSettingTable::endDateEditFinished);
        for (int row = 0; row < RowCount; ++row)
            if (cellWidget(row, 1))
                resizeRowToContents(row);
        // Sections folded before (the flags live in the data object) start folded.
        CloseSections();
    }
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int) { columnWidthChanged(column); });
    FinishTable();
}

XDMSettingTable::~XDMSettingTable() = default;

QStringList XDMSettingTable::LabelEntries(int dataType)
{
    if (dataType == 7)
        return {tr("None"), tr("Well ID"), tr("Production volume")};
    return {tr("None"), tr("Well ID"), tr("Average Value"), tr("Minimum Value"), tr("Maximum Value")};
}

QList<QPair<QString, int>> XDMSettingTable::ValueOptions(int dataType)
{
    if (dataType == 7)
        return {{tr("Sum (entire time span)"), 6}, {tr("Sum (current time step)"), 7}};
    return {{tr("Average (entire time span)"), 0},  {tr("Min Value (entire time span)"), 1},
            {tr("Max Value (entire time span)"), 2}, {tr("Average (current time step)"), 3},
            {tr("Min Value (current time step)"), 4}, {tr("Max Value (current time step)"), 5}};
}

QStringList XDMSettingTable::SymbolSizes()
{
    return {tr("XXS"), tr("XS"), tr("Small"), tr("Medium"), tr("Large"),
            tr("XL"),  tr("XXL"), tr("3XL"),  tr("4XL"),    tr("5XL")};
}

std::function<bool(ClassificationParameters*)>& XDMSettingTable::ClassesHook()
{
    static std::function<bool(ClassificationParameters*)> hook;
    return hook;
}

void XDMSettingTable::AddSymbolTypeCombo(int row, int current)
{
    static const char* const kNames[VDM::kSymbolCount] = {"triangle", "triangle (left)", "triangle (down)",
                                                          "triangle (right)", "diamond", "square", "pentagon",
                                                          "hexagon", "circle", "star"};
    auto* combo = new XComboBox(this, row, 1);
    for (int i = 0; i < VDM::kSymbolCount; ++i) {
        // The symbol's shape in the map's blue.
        QImage image = ZShapeData::GetSymbolImage(i).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if (line[x] != 0)
                    line[x] = qRgba(55, 170, 253, 255);
        }
        image = image.scaledToHeight(13, Qt::SmoothTransformation);
        combo->addItem(QIcon(QPixmap::fromImage(image)), tr(kNames[i]), i);
    }
    combo->setCurrentIndex(current);
    setCellWidget(row, 1, combo);
}

ZDM* XDMSettingTable::Data() const
{
    return m_item ? m_item->MapData() : nullptr;
}

QList<XPropertyTableWidget::Section> XDMSettingTable::Sections() const
{
    ZDM* data = Data();
    if (!data)
        return {};
    return {{GeneralHeader, &data->generalSectionOpen},
            {LegendHeader, &data->legendSectionExpanded},
            {SymbolHeader, &data->symbolSectionOpen},
            {TimeHeader, &data->timeSpanSectionOpen}};
}

void XDMSettingTable::ValueChanged(int row, int column)
{
    ZDM* data = Data();
    if (column != 1 || !data || !m_item || !m_ready)
        return;
    const int value = TakeLayerEdit(row, NameRow, Legend(), &data->name, data->legend, m_item);
    // The cell shows the name as it is kept (blanks collapsed).
    if (row == NameRow)
        SetTextQuietly(NameRow, data->name);
    if (value < 0)
        return;
    switch (row) {
    case LabelRow:
        data->labelContent = value;
        break;
    case DisplayLabelRow:
        if (value == data->labelMode)
            return;
        data->labelMode = value;
        break;
    case OpacityRow:
        data->opacity = value;
        break;
    case LayerRow:
        data->layer = value;
        break;
    case DisplayTypeRow: {
        const auto* combo = qobject_cast<XComboBox*>(cellWidget(row, 1));
        const int code = combo ? combo->itemData(value).toInt() : data->valueOption;
        if (code == data->valueOption)
            return;
        data->valueOption = code;
        const XMapState::WaitCursor wait;
        columnWidthChanged(0);
        m_item->Reload();
        m_item->Rebuild(true);
        m_item->BuildLegendItems();
        m_item->UpdateOnMapLegend();
        m_item->RefreshAttributeTable();
        RefreshPropertyPane();
        return;
    }
    case SymbolTypeRow:
        data->entireSpanClasses.SymbolType = data->timeStepClasses.SymbolType = value;
        break;
    case MinimumSizeRow:
        data->entireSpanClasses.MinSymbolSize = data->timeStepClasses.MinSymbolSize = value;
        break;
    case MaximumSizeRow:
        data->entireSpanClasses.MaxSymbolSize = data->timeStepClasses.MaxSymbolSize = value;
        break;
    default:
        return;
    }
    m_item->Rebuild(true);
}

void XDMSettingTable::RefreshPropertyPane()
{
    auto* pane = m_item ? qobject_cast<XDMPropertyTable*>(m_item->PropertyPane()) : nullptr;
    if (!pane)
        return;
    if (XMapState::Get()->pickedOwner && XMapState::Get()->pickedOwner == m_item->Visual()) {
        pane->ShowRecord(-1);
    } else {
        pane->clearContents();
        pane->setRowCount(0);
    }
}

void XDMSettingTable::TakeSpan(const QDateTime& start, const QDateTime& end)
{
    ZDM* data = Data();
    const XMapState::WaitCursor wait;
    data->periodStart = start;
    data->periodEnd = end;
    XTreeState::Current().SetDocumentModified();
    m_item->Reload();
    m_item->Rebuild(true);
    RefreshPropertyPane();
}

bool XDMSettingTable::AcceptSpanEdit(bool startEdited)
{
    ZDM* data = Data();
    if (!data || !m_item || !m_start || !m_end)
        return false;
    const QDate start = data->periodStart.date(), end = data->periodEnd.date();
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

void XDMSettingTable::startDateEditFinished()
{
    if (AcceptSpanEdit(true))
        TakeSpan(QDateTime(m_start->date(), QTime(0, 0, 0)), Data()->periodEnd);
}

void XDMSettingTable::endDateEditFinished()
{
    if (AcceptSpanEdit(false))
        TakeSpan(Data()->periodStart, QDateTime(m_end->date(), QTime(23, 59, 59)));
}

void XDMSettingTable::changeColor()
{
    ZDM* data = Data();
    if (!data || !m_item)
        return;
    ClassificationParameters classes = data->ActiveClassification();
    bool accepted = false;
    if (ClassesHook()) {
        accepted = ClassesHook()(&classes);
    } else {
        DataMappingClassesDialog dialog(this, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                                  | Qt::WindowCloseButtonHint);
        dialog.SetClassificationParameters(classes);
        accepted = dialog.exec() == QDialog::Accepted;
        if (accepted)
            classes = dialog.GetClassificationParameters();
    }
    // The owner may have gone while the dialog ran.
    if (accepted && m_item) {
        // Only the classes shown change: the other option's keep theirs.
        data->ActiveClassification() = classes;
        columnWidthChanged(0);
        m_item->Rebuild(true);
        m_item->BuildLegendItems();
        m_item->UpdateOnMapLegend();
        m_item->RefreshAttributeTable();
    }
    columnWidthChanged(0);
}

void XDMSettingTable::adjustColorScaleWidth(int)
{
    columnWidthChanged(0);
}

void XDMSettingTable::columnWidthChanged(int)
{
    ZDM* data = Data();
    if (!m_item || !m_colorScale || !data)
        return;
    m_colorScale->SetColorScale(data->ActiveClassification().Classes);
}

void XDMSettingTable::paintEvent(QPaintEvent* event)
{
    columnWidthChanged(1);
    XSiteSettingTable::paintEvent(event);
}

void XDMSettingTable::resizeEvent(QResizeEvent* event)
{
    columnWidthChanged(0);
    resizeRowsToContents();
    XSiteSettingTable::resizeEvent(event);
}
