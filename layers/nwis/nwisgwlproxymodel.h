#pragma once
// The sort of an NWIS viewer's data table: times as times, values as
// numbers, the texts as Qt compares them. The flow table's proxy
// (NWISFlowProxyModel) sorts the same way.
//
// Library quillmere_nwis.

#include <QSortFilterProxyModel>

class NWISGWLProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit NWISGWLProxyModel(QObject* parent = nullptr);
    ~NWISGWLProxyModel() override;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};
