#pragma once
// The setting pane of a shapefile layer: general settings (name, the field
// a pick identifies features by, opacity, drawing layer, line weight, the
// symbology's colours, pickable), the on-map legend, labels, and the point,
// polyline and polygon settings, each section foldable with its flag kept
// in the layer's data object. Every edit is applied at once; "Colors"
// opens the symbology dialog.
//
// Library quillmere_shapefolder.

#include "layers/common/xsitesettingtable.h"

class XColorPushButton2;
class XComboBox;
class XShapeItem;
class ZShapeData;

class XShapeSettingTable : public XSiteSettingTable
{
    Q_OBJECT
public:
    enum Rows {
        GeneralRow, NameRow, IdentifyByRow, OpacityRow, LayerRow, LineWeightRow, ColorsRow, PickableRow,
        LegendHeaderRow, LegendVisibleRow, LegendOpacityRow, LegendWidthRow, LegendResetRow,
        LabelHeaderRow, LabelVisibleRow, LabelFieldRow, DisplayLabelRow, LabelSizeRow, LabelColorRow,
        PointHeaderRow, PointTypeRow, PointSizeRow, PolylineHeaderRow, LabelDistanceRow, PolygonHeaderRow,
        FillPolygonRow, RowCount
    };

    XShapeSettingTable(XShapeItem* item, QWidget* dock);
    ~XShapeSettingTable() override;

    // The symbol-type combo of row 20: the ten point symbols in the pane's
    // blue, 13 pixels high, with their names.
    XComboBox* BuildSymbolTypeCombo(int current);
    XColorPushButton2* ColorButton() const { return m_colors; }
    // The item is going: the pane reaches nothing of it from now on.
    void Forget() { m_item = nullptr; }

public slots:
    void ValueChanged(int row, int column) override;
    void changeColor();

protected:
    QList<Section> Sections() const override;
    void paintEvent(QPaintEvent* event) override;

private:
    ZShapeData* Shapes() const;
    void PaintColors();

    XShapeItem* m_item;
    XColorPushButton2* m_colors = nullptr;
};
