#pragma once
// What a data object's FillAttributeTable fills for the attribute-table
// dialog: column titles and their per-column settings, the cells of all rows
// in one flat list (each row starts with its row state, then one cell per
// column), and which columns hold latitude, longitude, the feature id and
// numbers.

#include <QList>
#include <QStringList>
#include <QVariant>

class AttributeTableModel
{
public:
    AttributeTableModel();
    virtual ~AttributeTableModel();

    // Rows in the cell list (row state plus one cell per column).
    int RowCount() const;
    // The cell of a row and column (without the row state); invalid outside.
    QVariant Cell(int row, int column) const;

    QStringList columnTitles;
    QStringList headerTitles; // the second title list
    QList<int> columnKinds;
    QList<int> columnWidths;
    QList<int> columnFlags; // the third per-column list
    QStringList headerToolTips;
    QList<QVariant> cells;
    int latitudeColumn = -1;
    int longitudeColumn = -1;
    int featureIdColumn = -1;
    QList<int> numericColumns;
};
