#pragma once
// The flow viewer's data table order: time and flow as numbers; "Doc No",
// "DataTrackingID" and "FlowID" as integers (text that is not a number
// counts 0), parsed once per refill by the model.

#include "layers/common/gwcolumnsortproxymodel.h"

class XQMFlowProxyModel : public GWColumnSortProxyModel
{
    Q_OBJECT
public:
    explicit XQMFlowProxyModel(QObject* parent = nullptr);
    ~XQMFlowProxyModel() override;
};
