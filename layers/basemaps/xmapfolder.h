#pragma once
// The folder "Aerial Photos" (under "Quillmere"): the project's aerial
// photographs on the map. Its items follow the project's list: the
// photographs marked DefaultOn when a project is set up without a document,
// the user's choice in the selection dialog, and document rows ("Aerial
// Photo") of photographs the project still lists. After every pan or zoom
// the checked photographs load the tiles of the new view; unchecking the
// folder stops every download.
//
// Library quillmere_basemaps. Errors: nothing throws.

#include "tree/xrememberedfolder.h"

#include <functional>

class AerialPhotoData;
class QMenu;
class XTiledMapItem;

class XMapFolder : public XRememberedFolder
{
    Q_OBJECT
public:
    XMapFolder(XFolder* parent, const QString& name);
    XMapFolder(XObjectList* tree, const QString& name);
    ~XMapFolder() override;

    // Puts the folder in its row of the object tree; call before the tree
    // is made.
    static void Register();

    int TypeId() override { return 3000; }
    void SetVisible(bool visible) override;
    QMenu* MakeContextMenu() override;
    // Every photograph's abort of tile work (at the start of each pan or
    // zoom); the document does not change by it.
    void AbortAll() override;
    // The canvas's update of all layers: UpdateTilesForView.
    void UpdateItems() override;
    std::unique_ptr<ZObjectData> CreateData(const QString& key) override;
    XObjectItem* MakeItem(std::unique_ptr<ZObjectData> data) override;

    // A project set up without a document: the photographs marked
    // DefaultOn are on the map, the others not. True when photographs were
    // added (the folder is then checked and open).
    bool UpdateAerialPhotoItems();
    // The canvas's zoom to the whole world: every tile of the checked
    // photographs goes.
    void RemoveAllTiles();
    // The checked photographs load the tiles of the view.
    void UpdateTilesForView();

    // The photographs, in tree order.
    QList<XTiledMapItem*> Photos() const;
    // The item that shows an entry of the project's list, or null.
    XTiledMapItem* ItemOf(const AerialPhotoData& entry) const;

public slots:
    // The selection dialog "Aerial Photos" over the project's list; nothing
    // before the list has loaded.
    void AddXItem() override;

private:
    // Items made for entries chosen without one and removed for entries
    // cleared; the level-0 tiles of the new ones, which the progress bar
    // counts. Returns that count.
    int FollowSelection(QList<AerialPhotoData>& photos);
    void ForCheckedPhotos(const std::function<void(XTiledMapItem*)>& step);
};
