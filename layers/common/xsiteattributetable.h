#pragma once
// The attribute-table columns every site kind fills the same way: read-only
// text columns 70 pixels wide with the header's sorting tooltip, and
// coordinates written with a fixed number of decimals.

#include "map/attributetablemodel.h"

#include <QStringList>

#include <cmath>

namespace XSiteAttributeTable {

// Sets the column lists for titles; the caller widens columns after. Every
// header gets the sorting tooltip unless sortTips is false (no tooltips).
inline void SetColumns(AttributeTableModel* model, const QStringList& titles, bool sortTips = true)
{
    model->columnNames = titles;
    model->columnTitles = titles;
    model->columnEditorTypes.clear();
    model->columnWidths.clear();
    model->columnDataTypes.clear();
    model->columnToolTips.clear();
    for (int i = 0; i < titles.size(); ++i) {
        model->columnEditorTypes << 5;
        model->columnWidths << 70;
        model->columnDataTypes << 3;
        if (sortTips)
            model->columnToolTips << QStringLiteral("Click header to sort\nDrag header to move column");
    }
}

// The columns of a list of sites with coordinates: the titles (without
// sorting tooltips) at their widths, the site's id in column 0, both
// coordinate columns numeric and none hidden; the rows still to come.
inline void SetSiteColumns(AttributeTableModel* model, const QStringList& titles, const QList<int>& widths,
                           int longitudeColumn, int latitudeColumn)
{
    SetColumns(model, titles, false);
    model->columnWidths = widths;
    model->latitudeColumn = latitudeColumn;
    model->longitudeColumn = longitudeColumn;
    model->idColumn = 0;
    model->hiddenColumns.clear();
    model->numericColumns = {latitudeColumn, longitudeColumn};
    model->cells.clear();
}

// The value rounded half up to decimals and written with exactly that many.
inline QString Fixed(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    return QString::number(std::floor(value * scale + 0.5) / scale, 'f', decimals);
}

} // namespace XSiteAttributeTable
