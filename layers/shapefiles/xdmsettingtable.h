#pragma once
// The setting pane of a data map, in the settings dock while the map is the
// current tree item: name, labels, opacity and drawing level, the value
// shown (the display type), the on-map legend, the symbols with their class
// colours, and the time span. Every edit goes into the map's data object at
// once and the map is rebuilt; a new display type or span downloads the
// sites again.
//
// Library quillmere_datamaps.

#include "layers/shapefiles/xclassmapsettingtable.h"

#include <QList>
#include <QPair>
#include <QStringList>

class XDMItem;
class ZDM;

class XDMSettingTable : public XClassMapSettingTable
{
    Q_OBJECT
public:
    enum Row {
        GeneralHeader,
        NameRow,
        LabelRow,
        DisplayLabelRow,
        OpacityRow,
        LayerRow,
        DisplayTypeRow,
        LegendHeader,
        LegendVisibleRow,
        LegendOpacityRow,
        LegendWidthRow,
        LegendResetRow,
        SymbolHeader,
        ColorsRow,
        SymbolTypeRow,
        MinimumSizeRow,
        MaximumSizeRow,
        TimeHeader,
        StartDateRow,
        EndDateRow,
        RowCount
    };

    XDMSettingTable(XDMItem* item, QWidget* parent);
    ~XDMSettingTable() override;

    using XSiteSettingTable::EditorValue;

    // The entries of the lists by data type: labels, and the value options
    // as (text, code).
    static QStringList LabelEntries(int dataType);
    static QList<QPair<QString, int>> ValueOptions(int dataType);
    static QStringList SymbolSizes();

    // The property pane shows the picked site again, or nothing when the
    // map does not hold the pick.
    void RefreshPropertyPane();

protected:
    void ValueChanged(int row, int column) override;
    QDateTime SpanStart() const override;
    QDateTime SpanEnd() const override;
    // The span's new edges: the sites downloaded again, the map rebuilt.
    void TakeSpan(const QDateTime& start, const QDateTime& end) override;
    // The attribute table follows the new classes too.
    void ClassesEdited() override;

private:
    static LegendRows Legend()
    {
        return {LegendHeader, LegendVisibleRow, LegendOpacityRow, LegendWidthRow, LegendResetRow};
    }
    XDMItem* Item() const;
    ZDM* Data() const;
    QList<Section> Sections() const override;
    void AddSymbolTypeCombo(int row, int current);
};
