#pragma once
// The sort order of the water-quality viewer's data table: date, result and
// detection limit as numbers (results without a value, -999999, first),
// the data provider as text, the tracking and record ids as integers.

#include "layers/common/gwcolumnsortproxymodel.h"

class XGWQProxyModel : public GWColumnSortProxyModel
{
    Q_OBJECT
public:
    explicit XGWQProxyModel(QObject* parent = nullptr);
    ~XGWQProxyModel() override;
};
