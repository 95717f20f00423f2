#pragma once
// The sort of the stream-flow viewer's data table: the level table's.
//
// Library quillmere_nwis.

#include "layers/nwis/nwisgwlproxymodel.h"

class NWISFlowProxyModel : public NWISGWLProxyModel
{
    Q_OBJECT
public:
    explicit NWISFlowProxyModel(QObject* parent = nullptr);
    ~NWISFlowProxyModel() override;
};
