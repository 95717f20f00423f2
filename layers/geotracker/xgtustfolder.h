#pragma once
// The "Permitted UST Facilities" folder of the object tree: its Add asks for
// the area of a new permitted-UST layer, and a document's rows under the key
// "GeoTracker Permitted UST Map" come back to it as layers. It remembers its
// own expanded and checked states.
//
// Library quillmere_geotracker.

#include "layers/geotracker/xcleanupsitefolder.h"

class XGTUSTFolder : public XCleanupSiteFolder
{
    Q_OBJECT
public:
    static constexpr int kTypeId = 3011;

    XGTUSTFolder(XFolder* parent, const QString& name);
    ~XGTUSTFolder() override;

    // Registers the folder class with the object tree (before the tree is made).
    static void Register();

    std::unique_ptr<ZObjectData> CreateData(const QString& key) override;
    XObjectItem* MakeItem(std::unique_ptr<ZObjectData> data) override;

public slots:
    void AddXItem() override;
};
