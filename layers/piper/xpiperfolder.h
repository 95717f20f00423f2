#pragma once
// The folder "Piper Diagrams": makes a Piper layer from the request dialog
// (the wells and stations with complete major-ion samples of an area and a
// time span) and restores layers from document rows ("Piper Diagram"). Its
// expanded and checked states are remembered across document loads.

#include "layers/common/xsitefolder.h"

#include <functional>

class ZPiper;

class XPiperFolder : public XSiteFolder
{
    Q_OBJECT
public:
    static constexpr int kTypeId = 3024;

    XPiperFolder(XFolder* parent, const QString& name);
    XPiperFolder(XObjectList* tree, const QString& name);
    ~XPiperFolder() override;

    // Puts the folder in its row of the object tree; call before the tree
    // is made.
    static void Register();
    // Runs the request dialog on a new layer's data object; true when it
    // was accepted. Tests put their own answer here.
    static std::function<bool(ZPiper*)>& RequestHook();

    int TypeId() override { return kTypeId; }
    void TimePeriodChanged(int timePeriodId) override;
    std::unique_ptr<ZObjectData> CreateData(const QString& key) override;
    XObjectItem* MakeItem(std::unique_ptr<ZObjectData> data) override;

public slots:
    void AddXItem() override;
};
