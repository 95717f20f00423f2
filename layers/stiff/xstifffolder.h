#pragma once
// The folder "Stiff Pattern Maps": makes a Stiff pattern map from the request
// dialog (the wells or stations of an area with their samples of a time
// span) and restores maps from document rows ("Stiff Pattern Map"). Its
// expanded and checked states are remembered across document loads.

#include "layers/common/xsitefolder.h"

#include <functional>

class ZStiff;

class XStiffFolder : public XSiteFolder
{
    Q_OBJECT
public:
    static constexpr int kTypeId = 3008;

    XStiffFolder(XFolder* parent, const QString& name);
    XStiffFolder(XObjectList* tree, const QString& name);
    ~XStiffFolder() override;

    // Puts the folder in its row of the object tree; call before the tree
    // is made.
    static void Register();
    // Runs the request dialog on a new map's data object; true when it was
    // accepted. Tests put their own answer here.
    static std::function<bool(ZStiff*)>& RequestHook();

    int TypeId() override { return kTypeId; }
    std::unique_ptr<ZObjectData> CreateData(const QString& key) override;
    XObjectItem* MakeItem(std::unique_ptr<ZObjectData> data) override;

public slots:
    void AddXItem() override;
};
