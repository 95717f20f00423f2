#pragma once
// The folder "Scatter Maps": makes a data map from the set-up dialog (what
// is mapped, where and over which span) and restores maps from document
// rows ("Data Map"). Its expanded and checked states are remembered across
// document loads; it tells the main window how many shown maps follow the
// View menu's time step.
//
// Library quillmere_datamaps; the application through XDataMapsState.

#include "layers/common/xsitefolder.h"

#include <functional>

class ZDM;

class XDMFolder : public XSiteFolder
{
    Q_OBJECT
public:
    static constexpr int kTypeId = 3008;

    XDMFolder(XFolder* parent, const QString& name);
    XDMFolder(XObjectList* tree, const QString& name);
    ~XDMFolder() override;

    // Puts the folder in its row of the object tree; call before the tree
    // is made.
    static void Register();
    // Runs the set-up dialog on a new map's data object; true when it was
    // accepted. Tests put their own answer here.
    static std::function<bool(ZDM*)>& RequestHook();

    int TypeId() override { return kTypeId; }
    std::unique_ptr<ZObjectData> CreateData(const QString& key) override;
    XObjectItem* MakeItem(std::unique_ptr<ZObjectData> data) override;

    // The maps shown (with every folder above) whose value option follows
    // the time step.
    int CountTimeStepItems();

public slots:
    void AddXItem() override;
};
