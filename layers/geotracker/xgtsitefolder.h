#pragma once
// The "Cleanup Program Sites" folder of the object tree: its Add asks for
// the area of a new GeoTracker site layer, and a document's rows under the
// keys "GeoTracker Site Map" and the older "GeoTracker Map" come back to it
// as layers.
//
// Library quillmere_geotracker.

#include "layers/geotracker/xcleanupsitefolder.h"

class XGTSiteFolder : public XCleanupSiteFolder
{
    Q_OBJECT
public:
    XGTSiteFolder(XFolder* parent, const QString& name);
    ~XGTSiteFolder() override;

    // Registers the folder class with the object tree (before the tree is
    // made).
    static void Register();

    std::unique_ptr<ZObjectData> CreateData(const QString& key) override;
    XObjectItem* MakeItem(std::unique_ptr<ZObjectData> data) override;

public slots:
    void AddXItem() override;
};
