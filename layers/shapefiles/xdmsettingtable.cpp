/*
 * Builds the setting pane of a data map and writes its edits back into the map's data object. The
 * constructor fills the rows from that object; later edits reach ValueChanged, which stores the
 * value and has the item rebuild the map. A new display type or time span changes the records
 * themselves, so those two paths call Reload before Rebuild and then refresh the property pane.
 * Symbol type and sizes go to both the entire-span and the time-step classification, so the look
 * stays the same whichever of them is active.
 */
#include "layers/shapefiles/xdmsettingtable.h"

#include "layers/shapefiles/vdm.h"
#include "layers/shapefiles/xdmitem.h"
#include "layers/shapefiles/xdmpropertytable.h"
#include "layers/shapefiles/zdm.h"
#include "layers/shapefiles/zshapedata.h"
#include "map/xmapstate.h"
#include "tree/xcombobox.h"
#include "tree/xtreestate.h"

#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QPixmap>

XDMSettingTable::XDMSettingTable(XDMItem* item, QWidget* parent)
    : XClassMapSettingTable(parent, RowCount, item)
{
    setWordWrap(false);
    if (ZDM* data = Data()) {
        FillGeneralRows(data->name, LabelEntries(data->dataType), data->labelContent, data->labelMode);
        FillOpacityAndLayerRows(OpacityRow, LayerRow, data->opacity, data->layer);
        SetSectionLabel(DisplayTypeRow, tr("Display Type"));
        auto* types = new XComboBox(this, DisplayTypeRow, 1);
        for (const auto& option : ValueOptions(data->dataType)) {
            types->addItem(option.first, option.second);
            // The entry is found by its code, not its position: for data type 7 the codes 6 and 7
            // sit at positions 0 and 1.
            if (option.second == data->valueOption)
                types->setCurrentIndex(types->count() - 1);
        }
        setCellWidget(DisplayTypeRow, 1, types);
        FillLegendRows(Legend(), data->legend);

        const ClassificationParameters& classes = data->ActiveClassification();
        SetSectionHeader(SymbolHeader, tr("Symbol"));
        AddColorScale(ColorsRow, classes);
        SetSectionLabel(SymbolTypeRow, tr("Symbol type"));
        AddSymbolTypeCombo(SymbolTypeRow, classes.SymbolType);
        SetSectionLabel(MinimumSizeRow, tr("Minimum Size"));
        AddCombo(MinimumSizeRow, SymbolSizes(), classes.MinSymbolSize);
        SetSectionLabel(MaximumSizeRow, tr("Maximum Size"));
        AddCombo(MaximumSizeRow, SymbolSizes(), classes.MaxSymbolSize);

        AddSpanRows(TimeHeader, StartDateRow, EndDateRow);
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

// The codes do not overlap between data types: 0 to 2 cover the entire span and 3 to 5 the current
// time step, while 6 and 7 are the sums for span and step. The stored code alone therefore tells
// both the statistic and the period.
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

void XDMSettingTable::AddSymbolTypeCombo(int row, int current)
{
    // The position of a name is the number passed to GetSymbolImage and stored as item data, so a
    // name moved here would label another shape.
    static const char* const kNames[VDM::kSymbolCount] = {"triangle", "triangle (left)", "triangle (down)",
                                                          "triangle (right)", "diamond", "square", "pentagon",
                                                          "hexagon", "circle", "star"};
    auto* combo = new XComboBox(this, row, 1);
    for (int i = 0; i < VDM::kSymbolCount; ++i) {
        // The symbol's shape in the map's blue.
        QImage image = ZShapeData::GetSymbolImage(i).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            // Reading the line as QRgb is valid only because the image was converted to 32-bit
            // ARGB above.
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            // Every pixel that is not entirely zero becomes opaque blue, whatever its former
            // colour or alpha; zero pixels stay transparent.
            for (int x = 0; x < image.width(); ++x)
                if (line[x] != 0)
                    line[x] = qRgba(55, 170, 253, 255);
        }
        // Scaling comes after the colouring so that the smoothed edges survive; done first, its
        // half-transparent edge pixels would be turned solid by the loop above.
        image = image.scaledToHeight(13, Qt::SmoothTransformation);
        combo->addItem(QIcon(QPixmap::fromImage(image)), tr(kNames[i]), i);
    }
    // Items were added in symbol order, so the symbol number is also the position in the list.
    combo->setCurrentIndex(current);
    setCellWidget(row, 1, combo);
}

XDMItem* XDMSettingTable::Item() const
{
    return static_cast<XDMItem*>(m_mapItem);
}

ZDM* XDMSettingTable::Data() const
{
    return Item() ? Item()->MapData() : nullptr;
}

QList<XPropertyTableWidget::Section> XDMSettingTable::Sections() const
{
    ZDM* data = Data();
    if (!data)
        return {};
    // The sections point straight at flags in the data object, so the folding state outlives this
    // pane and the pointers hold only as long as that object does.
    return {{GeneralHeader, &data->generalSectionOpen},
            {LegendHeader, &data->legendSectionExpanded},
            {SymbolHeader, &data->symbolSectionOpen},
            {TimeHeader, &data->timeSpanSectionOpen}};
}

void XDMSettingTable::ValueChanged(int row, int column)
{
    ZDM* data = Data();
    if (column != 1 || !data || !Item() || !m_ready)
        return;
    // The name and legend settings are handed over along with the edit; a negative result ends the
    // edit below, and any other value is left for the switch to store.
    const int value = TakeLayerEdit(row, NameRow, Legend(), &data->name, data->legend, Item());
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
        // The same mode again returns here and spares a rebuild.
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
        // The value is a position in the list, and the code is in the item's data: position 1
        // means code 1 for most data types but code 7 for type 7.
        const int code = combo ? combo->itemData(value).toInt() : data->valueOption;
        if (code == data->valueOption)
            return;
        // Stored before Reload, which downloads for the display type now set. The legend, the
        // attribute table and the property pane follow last because they show the new records and
        // classes.
        data->valueOption = code;
        const XMapState::WaitCursor wait;
        columnWidthChanged(0);
        Item()->Reload();
        Item()->Rebuild(true);
        Item()->BuildLegendItems();
        Item()->UpdateOnMapLegend();
        Item()->RefreshAttributeTable();
        RefreshPropertyPane();
        // The map is already rebuilt; leaving the switch with a break would do it a second time.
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
    Item()->Rebuild(true);
}

void XDMSettingTable::RefreshPropertyPane()
{
    auto* pane = Item() ? qobject_cast<XDMPropertyTable*>(Item()->PropertyPane()) : nullptr;
    if (!pane)
        return;
    // The owner is tested for null first, otherwise a map without a visual would match when
    // nothing is picked.
    if (XMapState::Get()->pickedOwner && XMapState::Get()->pickedOwner == Item()->Visual()) {
        // -1 makes the pane search by site ID, as the site's index may differ after a reload.
        pane->ShowRecord(-1);
    } else {
        pane->clearContents();
        pane->setRowCount(0);
    }
}

QDateTime XDMSettingTable::SpanStart() const
{
    return Data()->periodStart;
}

QDateTime XDMSettingTable::SpanEnd() const
{
    return Data()->periodEnd;
}

void XDMSettingTable::TakeSpan(const QDateTime& start, const QDateTime& end)
{
    ZDM* data = Data();
    const XMapState::WaitCursor wait;
    data->periodStart = start;
    data->periodEnd = end;
    // Marked before the download, so the new span counts as a document change whatever Reload
    // returns.
    XTreeState::Current().SetDocumentModified();
    Item()->Reload();
    Item()->Rebuild(true);
    RefreshPropertyPane();
}

void XDMSettingTable::ClassesEdited()
{
    // The base class takes the edit first, so the attribute table is refreshed afterwards.
    XClassMapSettingTable::ClassesEdited();
    Item()->RefreshAttributeTable();
}
