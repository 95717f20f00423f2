#pragma once
// The setting pane of a map caption: name, text, interaction, opacity,
// colour, font and shadow. Every change goes to the caption at once.

#include "tree/xpropertytablewidget.h"

class XCaptionItem;
class XSliderControl;

class XCaptionSettingTable : public XPropertyTableWidget
{
    Q_OBJECT
public:
    enum Row {
        GeneralRow, NameRow, TextRow, InteractionRow, OpacityRow, ColourRow, FamilyRow, WeightRow, StyleRow,
        AlignmentRow, ShadowRow, RowCount
    };

    XCaptionSettingTable(XCaptionItem* item, QWidget* parent);
    ~XCaptionSettingTable() override;

    XSliderControl* OpacitySlider() const { return m_opacity; }
    bool IsGeneralOpen() const { return m_generalOpen; }

public slots:
    void CellClicked(int row, int column) override;

protected:
    void ValueChanged(int row, int column) override;

private:
    void AddChoices(int row, const QStringList& choices, int current);

    XCaptionItem* m_item;
    XSliderControl* m_opacity = nullptr;
    bool m_generalOpen = true;
};
