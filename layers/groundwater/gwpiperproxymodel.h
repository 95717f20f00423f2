#pragma once
// The sorting proxy every Piper dialog puts over its GWPiperModel: the sample
// id and comments sort as the base class sorts them, every other column by
// the number it holds.

#include <QSortFilterProxyModel>

class GWPiperProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit GWPiperProxyModel(QObject* parent = nullptr);
    ~GWPiperProxyModel() override;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};
