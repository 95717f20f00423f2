#pragma once
// The "EnviroStor Sites" folder of the object tree: its Add asks for the
// area of a new EnviroStor site layer, and a document's rows under the key
// "EnviroStor Site Map" come back to it as layers.
//
// Library quillmere_geotracker.

#include "layers/geotracker/xcleanupsitefolder.h"

class XESSiteFolder : public XCleanupSiteFolder
{
    Q_OBJECT
public:
    XESSiteFolder(XFolder* parent, const QString& name);
    ~XESSiteFolder() override;

    // Registers the folder class with the object tree (before the tree is
    // made).
    static void Register();

    std::unique_ptr<ZObjectData> CreateData(const QString& key) override;
    XObjectItem* MakeItem(std::unique_ptr<ZObjectData> data) override;

public slots:
    void AddXItem() override;
};
