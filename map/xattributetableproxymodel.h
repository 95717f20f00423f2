#pragma once
// Sorts an attribute table by the values its model gives for the display
// role; it adds nothing else to QSortFilterProxyModel.

#include <QSortFilterProxyModel>

class XAttributeTableProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit XAttributeTableProxyModel(QObject* parent = nullptr);
    ~XAttributeTableProxyModel() override;
};
