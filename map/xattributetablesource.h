#pragma once
// A data object whose features fill a layer's attribute table. The map owns
// the table, so the data objects that have one take this side as well; the
// table of any other data object stays empty.

class AttributeTableModel;

class XAttributeTableSource
{
public:
    // The columns and one row per feature.
    virtual void FillAttributeTable(AttributeTableModel* model) = 0;

protected:
    ~XAttributeTableSource() = default;
};
