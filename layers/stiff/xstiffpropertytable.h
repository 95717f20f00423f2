#pragma once
// The property pane of a Stiff pattern map, in the properties dock while the
// map is the current tree item: the sample last picked on the map, its
// station, date, ions in mg/L and meq/L and its measured and calculated
// dissolved solids. The folds of its four groups are kept in the map's data
// object.

#include "tree/xpropertytablewidget.h"

class ZStiff;

class XStiffPropertyTable : public XPropertyTableWidget
{
    Q_OBJECT
public:
    enum Row {
        GeneralHeader,
        StationIdRow,
        StationNameRow,
        SampleIdRow,
        SampleDateRow,
        CationHeader,
        SodiumRow,
        PotassiumRow,
        CalciumRow,
        MagnesiumRow,
        AnionHeader,
        ChlorideRow,
        AlkalinityRow,
        BicarbonateRow,
        CarbonateRow,
        SulfateRow,
        TdsHeader,
        MeasuredTdsRow,
        CalculatedTdsRow,
        RowCount
    };

    XStiffPropertyTable(ZStiff* data, QWidget* parent);

    // Fills the pane from a sample; an index outside the samples empties it.
    void ShowSample(int index);
    void ShowFeature(QString featureId) override;
    // A number as the pane writes it: 6 decimals, then 6 significant digits
    // with an upper-case exponent.
    static QString Number(double value);
    // The map's data object is going: the pane no longer reaches it.
    void Orphan() { m_stiff = nullptr; }

public slots:
    void CellClicked(int row, int column) override;

private:
    QList<Section> Sections() const override;

    ZStiff* m_stiff;
};
