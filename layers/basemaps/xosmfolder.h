#pragma once
// The top-level folder "Base Maps": the web-tile base maps on the map. Its
// items follow the project's base-map list (the maps marked DefaultOn when a
// project is set up, the user's choice in the selection dialog), custom maps
// the user enters, and document rows ("Base Map", "Street Map"). A row of a
// project map the project no longer lists is dropped; custom maps stay.
// Each pan or zoom suspends and then resumes the checked maps' tile loading.
//
// Library quillmere_basemaps. Errors: nothing throws; what the user must
// read goes to XMessageSink.

#include "tree/xrememberedfolder.h"

#include <functional>

class OSMData;
class QMenu;
class XOSMItem;

class XOSMFolder : public XRememberedFolder
{
    Q_OBJECT
public:
    XOSMFolder(XObjectList* tree, const QString& name);
    ~XOSMFolder() override;

    // Puts the folder in its row of the object tree; call before the tree
    // is made.
    static void Register();

    int TypeId() override { return 3007; }
    void SetVisible(bool visible) override;
    QMenu* MakeContextMenu() override;
    void DeleteAllChildren() override;
    void AbortAll() override;
    void UpdateItems() override;
    std::unique_ptr<ZObjectData> CreateData(const QString& key) override;
    XObjectItem* MakeItem(std::unique_ptr<ZObjectData> data) override;

    // The project's list was (re)loaded: the maps marked DefaultOn are on
    // the map, the others not; custom maps stay. False when the folder is
    // empty then.
    bool UpdateBaseMapItems();
    // The stop flag of every checked map.
    void SetStopLoading(bool stop);

    // The maps, in tree order.
    QList<XOSMItem*> Maps() const;

public slots:
    // The project's maps: the one there is, or the user's choice.
    void AddXItem() override;
    void AddCustomXOSMItem();
    // Stored tiles older than their server's last update go.
    void ClearCache();

private:
    // A new item of a record, null when it did not build.
    XOSMItem* AddItem(OSMData& record);
    // Flagged records without item get one; unflagged ones lose theirs.
    void FollowSelection(QList<OSMData>& maps);
    void ShowFolder();
    void ForCheckedMaps(const std::function<void(XOSMItem*)>& step);
};
