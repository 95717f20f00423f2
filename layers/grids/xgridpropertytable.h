#pragma once
// What the property panes of the class-coloured grid layers share: the last
// shown cell, a map pick shown as its cell, and the groups opened or closed
// by their headers, whose flags the data object keeps.
//
// Library quillmere_grids.

#include "tree/xpropertytablewidget.h"

class XGridPropertyTable : public XPropertyTableWidget
{
    Q_OBJECT
public:
    explicit XGridPropertyTable(QWidget* parent);
    ~XGridPropertyTable() override;

    // The cell's figures; -1 shows the last cell again.
    virtual void ShowCell(int cellId) = 0;
    // featureId is the cell number as decimal text; empty: the last cell.
    void ShowFeature(QString featureId) override;
    void Refresh() override;

    // The item is going: every handler returns at once from now on.
    void SetDestroying() { m_destroying = true; }
    int LastCell() const { return m_lastCell; }

public slots:
    void CellClicked(int row, int column) override;

protected:
    // Hides what closed groups hide.
    virtual void ApplyVisibility() = 0;
    // A group header opens or closes as its saved flag says (*open takes
    // the state for the rows below it) and answers true; false for a row
    // that is no header.
    bool FollowSavedSection(int row, bool* open);

    bool m_destroying = false;
    int m_lastCell = -1;
};
