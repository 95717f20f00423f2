#pragma once
// The setting pane of a Landsat index layer, in the setting dock while the
// layer is the current tree item: name, opacity, layer, the two average
// display types, class colours, picking and the on-map legend. Every edit
// goes into the layer's data object at once and the item redraws what
// depends on it. The index has no unit: classes are edited as stored.
//
// Library quillmere_grids.

#include "layers/grids/xgridsettingtable.h"

class ClassificationParameters;
class XColorPushButton;
class XNDVIItem;
class ZNDVI;

class XNDVISettingTable : public XGridSettingTable
{
    Q_OBJECT
public:
    enum Row {
        GeneralHeader,
        NameRow,
        OpacityRow,
        LayerRow,
        DisplayTypeRow,
        ColorsRow,
        PickableRow,
        LegendHeader,
        LegendVisibleRow,
        LegendOpacityRow,
        LegendWidthRow,
        LegendResetRow,
        RowCount
    };

    XNDVISettingTable(XNDVIItem* item, QWidget* parent);

    XColorPushButton* ColorButton() const { return m_colorButton; }
    // Classes chosen in the colour dialog, taken as the current display
    // type's classification.
    void TakeClasses(ClassificationParameters classes);

public slots:
    void changeColor();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void ValueChanged(int row, int column) override;

private:
    ZNDVI* Data() const;
    QList<Section> Sections() const override;
    void Fill();
    void ChangeDisplayType(int value);
    void ShowColors();

    XNDVIItem* m_item;
    XColorPushButton* m_colorButton = nullptr;
};
