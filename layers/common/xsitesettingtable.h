#pragma once
// Base of the site collections' setting panes: the editors a row can hold
// (combo box, slider, check box, name cell, button) with the value an edit
// reports, the foldable sections over flags the data object keeps, the
// counts of displayed and selected sites, and the on-map legend's four rows
// (visible, opacity, width, reset) with what an edit of them does.

#include "tree/xpropertytablewidget.h"

#include <QString>
#include <QStringList>

class LogoData;
class XObjectItem;
class XSiteCollectionItem;

class XSiteSettingTable : public XPropertyTableWidget
{
    Q_OBJECT
public:
    // The on-map legend's rows of a pane, in order after their header.
    struct LegendRows
    {
        int header = -1;
        int visible = -1;
        int opacity = -1;
        int width = -1;
        int reset = -1;
    };

    // The rows of how the sites are drawn.
    struct DrawingRows
    {
        int label = -1;
        int labelDisplay = -1;
        int opacity = -1;
        int layer = -1;
    };

    // The rows every site collection's pane begins with: the General
    // section's header, the name, the label field and when labels show.
    // The kind's rows follow from FirstKindRow.
    enum GeneralRows { GeneralHeader, NameRow, LabelRow, LabelDisplayRow, FirstKindRow };

    // item: the site collection the pane edits (null for a pane of another
    // layer).
    XSiteSettingTable(QWidget* parent, int rows, XSiteCollectionItem* item = nullptr);
    ~XSiteSettingTable() override;

    // A setting pane shows no feature.
    void ShowFeature(QString featureId) override;
    // The item is being destroyed: the pane no longer reaches it.
    void ItemGone() { m_site = nullptr; }

public slots:
    // A click on a header folds or unfolds its section with its flag.
    void CellClicked(int row, int column) override;

signals:
    void NameChanged(QString oldName, QString newName);

protected:
    // The name typed into the row's value cell, when it is not blank and no
    // other entry of the holding folder has it: NameChanged is emitted, then
    // *name and the item's text take it (the tree not told of that edit).
    // Otherwise *name goes back into the cell and the warning (notUnique
    // for a taken name) is shown; false.
    bool TakeTypedName(int nameRow, QString* name, const QString& notUnique);
    // The general rows: the header, the name, the label field's entries
    // with the current one, and when labels show.
    void FillGeneralRows(const QString& name, const QStringList& labelEntries, int labelField, int labelDisplay);
    // "Display Label": when labels show.
    void FillDisplayLabelRow(int row, int labelDisplay);
    // "Opacity" (0 to 100) and "Layer" (the drawing level, 1000 to 2000).
    void FillOpacityAndLayerRows(int opacityRow, int layerRow, double opacity, int layer);
    // What a map layer's pane keeps of how its symbols are drawn: the
    // label field and when labels show, the opacity and the drawing layer.
    struct DrawingFields
    {
        qint32* labelField = nullptr;
        qint32* labelDisplay = nullptr;
        double* opacity = nullptr;
        qint32* layer = nullptr;
    };
    // An edit of the label rows (a change only), the opacity row or the
    // layer row into its field, and the collection redrawn; false for any
    // other row.
    bool ApplyDrawingRow(int row, int value, int opacityRow, int layerRow, const DrawingFields& fields);
    // An edit of a value cell taken: the document marked modified and
    // *value the row's editor value. False for another column, without the
    // data object or the collection, or for a row without an editor.
    bool TakeEdit(int row, int column, bool hasData, int* value);

    void AddHeader(int row, const QString& text);
    void AddLabel(int row, const QString& text);
    void AddCombo(int row, const QStringList& entries, int current);
    void AddSlider(int row, int minimum, int maximum, int value);
    void AddCheck(int row, bool on);
    void AddNameCell(int row, const QString& name);
    // The value of a row's editor: the combo index, the slider value or the
    // check box (1 on, 0 off), 0 for the button; -1 without an editor.
    int EditorValue(int row) const;
    void SetSliderValue(int row, int value);
    // A cell's text put back without reacting to that change.
    void SetTextQuietly(int row, const QString& text);
    // The two counts, read-only, without reacting to the change.
    void SetCounts(int displayedRow, int shown, int selectedRow, int selected);

    void FillLegendRows(const LegendRows& rows, const LogoData& legend);
    // An edit of one of the legend rows applied to the legend and the
    // item's on-map legend; false for another row. A width of 0 is refused
    // (the box is scaled by the ratio of the widths: from 0 there is nothing
    // to scale back from).
    bool ApplyLegendRow(const LegendRows& rows, int row, int value, LogoData& legend, XObjectItem* item);
    // The start of an edit of a map layer's pane: the document modified,
    // the name row taken (the item's on-map legend retitled) and the legend
    // rows applied. The editor's value of any other row; -1 when the edit
    // is done.
    int TakeLayerEdit(int row, int nameRow, const LegendRows& rows, QString* name, LogoData& legend,
                      XObjectItem* item);

    // The drawing rows: the label field and when labels show (the collection
    // redrawn only on a change), the opacity and the drawing level (redrawn
    // always). False for another row.
    bool ApplyDrawingRow(const DrawingRows& rows, int row, int value, int* labelField, int* labelDisplay,
                         double* opacity, int* layer);

    static void Warn(const QString& text);

    // The collection; null once it is gone.
    XSiteCollectionItem* m_site = nullptr;
};
