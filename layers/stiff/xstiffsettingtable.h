#pragma once
// The setting pane of a Stiff pattern map, in the settings dock while the
// map is the current tree item: name, labels, opacity and drawing level, the
// on-map legend, the time span, the balance checks and the pattern's look.
// Every edit goes into the map's data object at once; a check or tolerance
// change redraws from the samples held, only a new time span queries the
// service again.

#include "layers/common/xsitesettingtable.h"

class QDateEdit;
class XStiffItem;
class ZStiff;

class XStiffSettingTable : public XSiteSettingTable
{
    Q_OBJECT
public:
    enum Row {
        GeneralHeader,
        NameRow,
        MainLabelRow,
        SecondaryLabelRow,
        DisplayLabelRow,
        OpacityRow,
        LayerRow,
        LegendHeader,
        LegendVisibleRow,
        LegendOpacityRow,
        LegendWidthRow,
        LegendResetRow,
        TimeHeader,
        StartDateRow,
        EndDateRow,
        VerificationHeader,
        CheckIonRow,
        IonToleranceRow,
        CheckTdsRow,
        TdsToleranceRow,
        PatternHeader,
        CenterAxisRow,
        ColorRow,
        SizeRow,
        ShapeRow,
        RowCount
    };

    XStiffSettingTable(XStiffItem* item, QWidget* parent);

    // The item is being destroyed: the pane no longer reaches it.
    void Orphan() { m_item = nullptr; }
    QDateEdit* StartEditor() const { return m_start; }
    QDateEdit* EndEditor() const { return m_end; }
    // The value of a row's editor, as the base reads it.
    using XSiteSettingTable::EditorValue;

public slots:
    void startDateEditFinished();
    void endDateEditFinished();

protected:
    void ValueChanged(int row, int column) override;

private:
    static LegendRows Legend()
    {
        return {LegendHeader, LegendVisibleRow, LegendOpacityRow, LegendWidthRow, LegendResetRow};
    }
    ZStiff* Data() const;
    QList<Section> Sections() const override;
    // A new span edge after the checks; reloads the samples.
    void TakeSpan(const QDateTime& start, const QDateTime& end);

    XStiffItem* m_item;
    QDateEdit* m_start = nullptr;
    QDateEdit* m_end = nullptr;
};
