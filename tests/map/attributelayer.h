#pragma once
// A layer for the attribute-table tests: n features with an id, a name,
// longitude and latitude, a depth and a column the table hides.

#include "data/zobjectdata.h"
#include "map/attributetablemodel.h"
#include "map/xattributetablesource.h"

#include <QStringList>

class AttributeLayer : public ZObjectData, public XAttributeTableSource
{
public:
    explicit AttributeLayer(int features) : count(features) { typeKey = QStringLiteral("Test Layer"); }

    void FillAttributeTable(AttributeTableModel* model) override
    {
        const QStringList names = {"Well ID", "Name", "Longitude", "Latitude", "Depth", "Internal"};
        model->columnNames = names;
        model->columnTitles = names;
        model->columnEditorTypes.clear();
        model->columnWidths.clear();
        model->columnDataTypes.clear();
        for (int c = 0; c < names.size(); ++c) {
            model->columnEditorTypes << XEnum::ET_ReadOnly;
            model->columnWidths << 70 + 10 * c;
            model->columnDataTypes << XEnum::DT_varchar;
        }
        model->idColumn = 0;
        model->longitudeColumn = 2;
        model->latitudeColumn = 3;
        model->numericColumns = {2, 3, 4};
        model->hiddenColumns = {5};
        model->cells.clear();
        for (int i = 0; i < count; ++i) {
            // Ids run 1000 upwards; names and depths in another order, so
            // sorting by each gives a different order.
            const int k = (i * 7919) % count;
            const QVariant id = i < ids.size() ? ids.at(i) : QString::number(1000 + i);
            const QVariant depth = i < depths.size() ? QVariant(depths.at(i)) : QVariant((count - i) * 1.5);
            model->cells << 0 << id << QStringLiteral("Well %1").arg(k, 5, 10, QLatin1Char('0'))
                         << QString::number(-120.0 + i * 0.0001, 'f', 6) << QString::number(36.0 + i * 0.0001, 'f', 6)
                         << depth << QStringLiteral("x%1").arg(i);
        }
    }

    int count;
    // Texts that replace the first ids and depths, as a layer that keeps
    // them as text gives them.
    QStringList ids;
    QStringList depths;
};
