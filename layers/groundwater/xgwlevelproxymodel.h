#pragma once
// The sort order of the level viewer's data table: dates and levels as
// numbers, the data provider as text, the tracking and record ids as
// integers.

#include "layers/common/gwcolumnsortproxymodel.h"

class XGWLevelProxyModel : public GWColumnSortProxyModel
{
    Q_OBJECT
public:
    explicit XGWLevelProxyModel(QObject* parent = nullptr);
    ~XGWLevelProxyModel() override;
};
