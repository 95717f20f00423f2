#pragma once
// The Monitoring Sites folder under "NWQMC - WQP": the way in to the Portal
// site collections. Its "Add..." runs the site search dialog on a new
// collection and makes an item of the chosen sites; it is offered once the
// Portal's five code lists are at hand. A document's rows under the key
// "NWQMCSITE" come back to it as collections, without asking the Portal.
// Its expanded and checked states live in the layer's state; a change of
// the current time period reaches the collections' viewers through it.
//
// Library quillmere_wqp.

#include "layers/common/xsitefolder.h"

#include <functional>

class XNWQMCSiteItem;
class ZNWQMCData;

class XNWQMCSiteFolder : public XSiteFolder
{
    Q_OBJECT
public:
    XNWQMCSiteFolder(XFolder* parent, const QString& name);
    ~XNWQMCSiteFolder() override;

    // Registers the folder class with the object tree (before the tree is
    // made).
    static void Register();

    QMenu* MakeContextMenu() override;
    std::unique_ptr<ZObjectData> CreateData(const QString& key) override;
    XObjectItem* MakeItem(std::unique_ptr<ZObjectData> data) override;

    // A new current time period: each collection's open viewer follows it.
    void TimePeriodChanged(int timePeriodId) override;

    // The collections, in tree order.
    QList<XNWQMCSiteItem*> Collections() const;

public slots:
    void AddXItem() override;
};
