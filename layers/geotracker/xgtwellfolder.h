#pragma once
// The "Monitoring Wells" folder of the object tree: its Add asks for the
// area and minimum value counts of a new monitoring-well layer, a document's
// rows under the key "GeoTracker Wells" come back to it as layers, and a
// change of the time period reaches its layers' open viewers. It remembers
// its own expanded and checked states.
//
// Library quillmere_geotracker.

#include "layers/geotracker/xcleanupsitefolder.h"

class XGTWellFolder : public XCleanupSiteFolder
{
    Q_OBJECT
public:
    static constexpr int kTypeId = 3012;

    XGTWellFolder(XFolder* parent, const QString& name);
    ~XGTWellFolder() override;

    static void Register();

    std::unique_ptr<ZObjectData> CreateData(const QString& key) override;
    XObjectItem* MakeItem(std::unique_ptr<ZObjectData> data) override;
    // The checked layers updated, then only the viewers that are open told.
    void TimePeriodChanged(int periodId) override;

public slots:
    void AddXItem() override;
};
