#pragma once
// The setting pane of a gridded map, in the setting dock while the map is
// the current tree item: name, opacity, layer, display type, class colours,
// grid lines, picking, the on-map legend and the observation time span.
// Every edit goes into the map's data object at once and the item redraws
// what depends on it. A new span reloads the map; a failed reload keeps the
// old span, steps and picture.
//
// Library quillmere_grids.

#include "layers/grids/xgridsettingtable.h"

class QDateEdit;
class XColorPushButton;
class XRMItem;
class ZRM;

class XRMSettingTable : public XGridSettingTable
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
        ShowGridRow,
        GridColorRow,
        PickableRow,
        LegendHeader,
        LegendVisibleRow,
        LegendOpacityRow,
        LegendWidthRow,
        LegendResetRow,
        TimeSpanHeader,
        StartRow,
        EndRow,
        RowCount
    };

    XRMSettingTable(XRMItem* item, QWidget* parent);

    XColorPushButton* ColorButton() const { return m_colorButton; }
    QDateEdit* StartEdit() const { return m_startEdit; }
    QDateEdit* EndEdit() const { return m_endEdit; }
    // The display-type entry values offered, in order.
    QList<int> DisplayTypeValues() const;

public slots:
    virtual void startDateEditFinished();
    virtual void endDateEditFinished();
    virtual void changeColor();
    virtual void adjustColorScaleWidth(int w);
    virtual void columnWidthChanged(int col);

protected:
    // showTimeSpan false: the time-span rows stay hidden and no date edits
    // are made (grids imported from files).
    XRMSettingTable(XRMItem* item, QWidget* parent, bool showTimeSpan);
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void ValueChanged(int row, int column) override;

private:
    ZRM* Data() const;
    void Fill();
    QList<Section> Sections() const override;
    QDateEdit* MakeDateEdit(int row, const QDateTime& shown, const QDate& minimum, const QDate& maximum);
    // A new span start or end: true when the map took it.
    bool ChangeSpan(const QDate& date, bool start);
    // The start's (else the end's) date edit finished: a date past the
    // other edge is refused, a new one bounds the other edit and goes to
    // ChangeSpan; one the map does not take goes back.
    void TakeSpanEdge(bool start);
    void ChangeDisplayType(int value);

    XRMItem* m_item;
    bool m_showTimeSpan = true;
    XColorPushButton* m_colorButton = nullptr;
    QDateEdit* m_startEdit = nullptr;
    QDateEdit* m_endEdit = nullptr;
};
