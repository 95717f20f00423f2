#pragma once
// What the property panes of the classed point maps share (the data maps
// and the Portal scatter maps): the two columns, the one section "Data"
// with a line per property of the record shown (label and value, each with
// its tooltip where it has one), folding with the flag the map's data
// object keeps for it.
//
// Library quillmere_datamaps.

#include "tree/xpropertytablewidget.h"

#include <QList>
#include <QString>

class XClassMapItem;

class XClassMapPropertyTable : public XPropertyTableWidget
{
    Q_OBJECT
public:
    // fixedLabelColumn: the label column 130 pixels wide, the column titles
    // on the left.
    XClassMapPropertyTable(XClassMapItem* item, QWidget* parent, bool fixedLabelColumn);
    ~XClassMapPropertyTable() override;

    // No rows, the two column titles.
    void Clear();
    // The item is being destroyed: the pane no longer reaches it.
    void Orphan() { m_mapItem = nullptr; }

public slots:
    void CellClicked(int row, int column) override;

protected:
    struct Line
    {
        QString label;
        QString value;
        QString labelTip;
        QString valueTip;
    };
    // The "Data" section of the record's lines, folded as the map keeps it.
    void ShowLines(const QList<Line>& lines);
    // The flag the "Data" section folds with (null without a data object).
    virtual bool* SectionFlag() const = 0;

    XClassMapItem* m_mapItem;

private:
    QList<Section> Sections() const override;

    bool m_fixedLabelColumn;
};
