/*
 * Fills a two-column table from a shapefile layer's data object and writes edits straight back
 * into it. The constructor lays out the rows; ValueChanged then stores the edited value and, where
 * the drawing depends on it, has the layer item rebuild its visual. The symbology colours take
 * another path: the colour button opens a modal dialog, and changeColor refreshes the legend and
 * the map once it is accepted. After construction the data is reached through Shapes(), which is
 * null after Forget(), so a pane that outlives its item does nothing.
 */
#include "layers/shapefiles/xshapesettingtable.h"

#include "charts/xcolorpicker.h"
#include "charts/xcolorpushbutton2.h"
#include "data/logodata.h"
#include "layers/shapefiles/shapesymboldialog.h"
#include "layers/shapefiles/xshapeitem.h"
#include "layers/shapefiles/zshapedata.h"
#include "map/vobject.h"
#include "map/xmapstate.h"
#include "tree/xcombobox.h"
#include "tree/xtreestate.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include "charts/qtcolorpicker.h"

namespace {
// The rows are given by position: header, visible, opacity, width, reset. FillLegendRows and
// TakeLayerEdit both get this table, so filling and editing agree on the rows.
const XSiteSettingTable::LegendRows kLegendRows{XShapeSettingTable::LegendHeaderRow,
                                                 XShapeSettingTable::LegendVisibleRow,
                                                 XShapeSettingTable::LegendOpacityRow,
                                                 XShapeSettingTable::LegendWidthRow, XShapeSettingTable::LegendResetRow};

// No field is left out, so a combo index equals the field's index in shapes.fields;
// identifyByField and labelField are stored as such indexes.
QStringList FieldNames(const ZShapeData& shapes)
{
    QStringList names;
    for (const DbfField& field : shapes.fields)
        names << QString::fromLatin1(field.name);
    return names;
}

// Dereferences symbology without a test, so the caller must have checked it, as PaintColors does.
ShapeSymbology SwatchOf(const ZShapeData& shapes)
{
    ShapeSymbology swatch;
    const ZSymbolData& symbols = *shapes.symbology;
    swatch.mode = symbols.mode;
    swatch.uniqueValueCount = symbols.uniqueValues.size();
    swatch.uniqueValueColors = symbols.uniqueColors;
    swatch.classCount = symbols.classColors.size();
    swatch.classColors = symbols.classColors;
    swatch.singleColor = shapes.color;
    return swatch;
}
} // namespace

XShapeSettingTable::XShapeSettingTable(XShapeItem* item, QWidget* dock)
    : XSiteSettingTable(dock, RowCount), m_item(item)
{
    // The item must already have its data object, since the reference is taken before anything is
    // tested.
    ZShapeData& shapes = *item->Shapes();
    const QStringList fields = FieldNames(shapes);
    AddHeader(GeneralRow, tr("General"));
    AddLabel(NameRow, tr("Name"));
    AddNameCell(NameRow, shapes.name);
    AddLabel(IdentifyByRow, tr("Identify By"));
    AddCombo(IdentifyByRow, fields, shapes.identifyByField);
    AddLabel(OpacityRow, tr("Opacity"));
    AddSlider(OpacityRow, 0, 100, int(shapes.opacity));
    AddLabel(LayerRow, tr("Layer"));
    AddSlider(LayerRow, 1000, 2000, shapes.layer);
    AddLabel(LineWeightRow, tr("Line Weight"));
    AddSlider(LineWeightRow, 1, 10, shapes.lineWeight);
    AddLabel(ColorsRow, tr("Colors"));
    m_colors = new XColorPushButton2(this);
    setCellWidget(ColorsRow, 1, m_colors);
    connect(m_colors, &XColorPushButton2::changeColorClicked, this, &XShapeSettingTable::changeColor);
    AddLabel(PickableRow, tr("Pickable"));
    AddCheck(PickableRow, shapes.pickable);
    FillLegendRows(kLegendRows, shapes.legend);
    AddHeader(LabelHeaderRow, tr("Label"));
    AddLabel(LabelVisibleRow, tr("Visible"));
    AddCheck(LabelVisibleRow, shapes.labelVisible != 0);
    AddLabel(LabelFieldRow, tr("Field"));
    AddCombo(LabelFieldRow, fields, shapes.labelField);
    AddLabel(DisplayLabelRow, tr("Display Label"));
    // The stored displayLabelMode is the index in this list, so the order of the entries is part
    // of what a saved value means. The label size, label distance and point size combos work the
    // same way.
    AddCombo(DisplayLabelRow, {tr("When Mouseover a Feature"), tr("When Zoomed In"), tr("Always"), tr("Never")},
             shapes.displayLabelMode);
    AddLabel(LabelSizeRow, tr("Size"));
    AddCombo(LabelSizeRow, {tr("Small"), tr("Regular"), tr("Large"), tr("Extra Large")}, shapes.labelSize);
    AddLabel(LabelColorRow, tr("Color"));
    auto* picker = new XColorPicker(this, LabelColorRow, 1);
    picker->setCurrentColor(shapes.labelColor);
    setCellWidget(LabelColorRow, 1, picker);
    AddHeader(PointHeaderRow, tr("Point Feature"));
    AddLabel(PointTypeRow, tr("Type"));
    setCellWidget(PointTypeRow, 1, BuildSymbolTypeCombo(shapes.pointSymbol));
    AddLabel(PointSizeRow, tr("Size"));
    AddCombo(PointSizeRow, {tr("Dot"), tr("Tiny"), tr("Small"), tr("Medium"), tr("Large"), tr("XL"), tr("XXL")},
             shapes.pointSizeIndex);
    AddHeader(PolylineHeaderRow, tr("Polyline Feature"));
    AddLabel(LabelDistanceRow, tr("Label Distance"));
    AddCombo(LabelDistanceRow, {tr("Short"), tr("Regular"), tr("Long"), tr("Very long")}, shapes.labelDistance);
    AddHeader(PolygonHeaderRow, tr("Polygon Feature"));
    AddLabel(FillPolygonRow, tr("Fill Polygon"));
    AddCheck(FillPolygonRow, shapes.fillPolygons);
    PaintColors();
    // Heights are taken once the editors are in place; rows without a widget in column 1 keep
    // theirs.
    for (int r = 0; r < RowCount; ++r)
        if (cellWidget(r, 1))
            resizeRowToContents(r);
    CloseSections();
    FinishTable();
}

XShapeSettingTable::~XShapeSettingTable() = default;

ZShapeData* XShapeSettingTable::Shapes() const
{
    return m_item ? m_item->Shapes() : nullptr;
}

// Hands out pointers to the fold flags inside the data object, so a fold is kept with the layer.
// The list is empty once the item has been forgotten.
QList<XPropertyTableWidget::Section> XShapeSettingTable::Sections() const
{
    ZShapeData* shapes = Shapes();
    if (!shapes)
        return {};
    return {{GeneralRow, &shapes->sectionState12},     {LegendHeaderRow, &shapes->legendSectionExpanded},
            {LabelHeaderRow, &shapes->labelSection},   {PointHeaderRow, &shapes->pointSection},
            {PolylineHeaderRow, &shapes->polylineSection}, {PolygonHeaderRow, &shapes->polygonSection}};
}

XComboBox* XShapeSettingTable::BuildSymbolTypeCombo(int current)
{
    static const char* const names[] = {"triangle", "triangle (left)", "triangle (down)", "triangle (right)",
                                        "diamond",  "square",          "pentagon",        "hexagon",
                                        "circle",   "star"};
    auto* combo = new XComboBox(this, PointTypeRow, 1);
    const QColor blue(55, 170, 253);
    for (int i = 0; i < 10; ++i) {
        // ARGB32 makes each pixel one QRgb that can be overwritten through the scan line. Pixels
        // equal to 0 are fully transparent and stay so; the others become opaque blue. Tinting
        // comes before the smooth scaling to 13 pixels, because scaling first would leave
        // half-transparent edge pixels that the tint would then make solid.
        QImage image = ZShapeData::GetSymbolImage(i).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                if (line[x] != 0)
                    line[x] = blue.rgb();
        }
        combo->addItem(QIcon(QPixmap::fromImage(image.scaledToHeight(13, Qt::SmoothTransformation))),
                       tr(names[i]), i);
    }
    combo->setCurrentIndex(current);
    return combo;
}

void XShapeSettingTable::PaintColors()
{
    if (ZShapeData* shapes = Shapes(); shapes && m_colors && shapes->symbology)
        m_colors->SetSymbolColors(SwatchOf(*shapes));
}

// The swatches are read again at each paint, so a symbology changed outside the pane shows up at
// the next repaint without a signal.
void XShapeSettingTable::paintEvent(QPaintEvent* event)
{
    XSiteSettingTable::paintEvent(event);
    PaintColors();
}

void XShapeSettingTable::ValueChanged(int row, int column)
{
    ZShapeData* shapes = Shapes();
    if (column != 1 || !shapes || !m_item || !IsReady())
        return;
    // A colour does not fit the integer that the cases below work with, so this row is taken first
    // and marks the document modified itself.
    if (row == LabelColorRow) {
        XTreeState::Current().SetDocumentModified();
        if (auto* picker = qobject_cast<XColorPicker*>(cellWidget(row, 1))) {
            shapes->labelColor = picker->picker->currentColor();
            m_item->Rebuild(true);
        }
        return;
    }
    // The name and the legend settings are passed in so that those rows can be dealt with there; a
    // negative result means nothing is left to store here.
    const int value = TakeLayerEdit(row, NameRow, kLegendRows, &shapes->name, shapes->legend, m_item);
    if (value < 0)
        return;
    bool rebuild = true;
    switch (row) {
    case IdentifyByRow:
        shapes->identifyByField = value;
        rebuild = false;
        break;
    case OpacityRow:
        shapes->opacity = value;
        // Opacity is set on the existing visual, which spares a rebuild. The percentage becomes a
        // fraction capped at 0.99: 50 gives 0.5 and 100 gives 0.99.
        if (VObject* visual = m_item->Visual())
            visual->SetOpacity(XMapState::Get()->renderer, std::clamp(value / 100.0, 0.0, 0.99), true);
        rebuild = false;
        break;
    case LayerRow:
        shapes->layer = value;
        break;
    case LineWeightRow:
        shapes->lineWeight = value;
        break;
    case PickableRow:
        shapes->pickable = value != 0;
        break;
    case LabelVisibleRow:
        shapes->labelVisible = value;
        break;
    case LabelFieldRow:
        shapes->labelField = value;
        break;
    case DisplayLabelRow:
        // Compared before the new value is stored; after the assignment the two would always be
        // equal.
        rebuild = value != shapes->displayLabelMode;
        shapes->displayLabelMode = value;
        break;
    case LabelSizeRow:
        shapes->labelSize = value;
        break;
    case PointTypeRow:
        shapes->pointSymbol = value;
        break;
    case PointSizeRow:
        shapes->pointSizeIndex = value;
        break;
    case LabelDistanceRow:
        shapes->labelDistance = value;
        break;
    case FillPolygonRow:
        shapes->fillPolygons = value != 0;
        break;
    default:
        rebuild = false;
        break;
    }
    if (rebuild)
        m_item->Rebuild(true);
}

void XShapeSettingTable::changeColor()
{
    ZShapeData* shapes = Shapes();
    if (!shapes || !m_item)
        return;
    ShapeSymbolDialog dialog(shapes, XTreeState::Current().MainWindow(),
                             Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                 | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    dialog.setModal(true);
    dialog.show();
    dialog.FillColorRampCombo();
    dialog.ShowFillColor();
    dialog.SetReady(true);
    if (dialog.exec() != QDialog::Accepted)
        return;
    XTreeState::Current().SetDocumentModified();
    // The number of entries depends on the mode and its classes, so the tree's legend is remade
    // rather than recoloured, before the map and the on-map legend follow.
    m_item->BuildLegendItems();
    PaintColors();
    m_item->Rebuild(true);
    m_item->UpdateOnMapLegend();
}
