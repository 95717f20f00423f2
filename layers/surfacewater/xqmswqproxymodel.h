#pragma once
// The surface-water quality viewer's data table order: time, result and
// detection limit as numbers (a missing value is -999999), "Doc_No",
// "DataTrackingID" and "SampleResultID" as integers (parsed once per refill).

#include "layers/common/gwcolumnsortproxymodel.h"

class XQMSWQProxyModel : public GWColumnSortProxyModel
{
    Q_OBJECT
public:
    explicit XQMSWQProxyModel(QObject* parent = nullptr);
    ~XQMSWQProxyModel() override;
};
