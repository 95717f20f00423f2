#pragma once
// The folder "Scatter Maps" under "NWQMC - WQP": makes a Portal scatter map
// from the query dialog (one characteristic, an area, a period) and restores
// maps from document rows ("WQP Data Map") without asking the Portal. Its
// expanded and checked states live in the layer's state across document
// loads.
//
// Library quillmere_wqpmaps.

#include "layers/common/xsitefolder.h"

#include <functional>

class XWQP_DMItem;
class ZWQP_DM;

class XWQP_DMFolder : public XSiteFolder
{
    Q_OBJECT
public:
    static constexpr int kTypeId = 3008;

    XWQP_DMFolder(XFolder* parent, const QString& name);
    ~XWQP_DMFolder() override;

    // Puts the folder in its row of the object tree; call before the tree
    // is made.
    static void Register();

    int TypeId() override { return kTypeId; }
    std::unique_ptr<ZObjectData> CreateData(const QString& key) override;
    XObjectItem* MakeItem(std::unique_ptr<ZObjectData> data) override;
    // The maps, in tree order.
    QList<XWQP_DMItem*> Maps() const;

public slots:
    void AddXItem() override;
};
