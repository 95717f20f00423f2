#pragma once
// What the setting panes of the chemistry map layers (Piper and Stiff) share:
// their editors in column 1 (combo boxes, sliders, check boxes) read and set
// alike, and the on-map legend's four rows ("Visible", "Opacity", "Width",
// "Reset Legend") with what each edit does to the legend.

#include "tree/xpropertytablewidget.h"

#include <QStringList>

class LogoData;
class XObjectItem;

class XChemistrySettingTable : public XPropertyTableWidget
{
    Q_OBJECT
public:
    ~XChemistrySettingTable() override;

    // The combo index, slider value or check (1/0), 0 for a button; -1
    // without an editor.
    int EditorValue(int row) const;

protected:
    explicit XChemistrySettingTable(QWidget* parent);

    void AddCombo(int row, const QStringList& entries, int current);
    void AddSlider(int row, int minimum, int maximum, int value);
    void AddCheck(int row, bool checked);
    // Sets a slider without running the change handler.
    void SetSliderValue(int row, int value);

    // The legend group: its header at headerRow, then the four rows.
    void AddLegendRows(int headerRow, const LogoData& legend);
    // A change of one of the legend rows below headerRow carried out on the
    // item's legend; false for another row. A width of 0 is refused (the
    // legend's size scales by new / old width, and nothing is drawn 0 wide).
    bool LegendRowChanged(int headerRow, int row, int value, LogoData* legend, XObjectItem* item);
};
