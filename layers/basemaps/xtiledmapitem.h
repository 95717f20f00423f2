#pragma once
// One aerial photograph in the tree: its data object, its visual and its two
// panes. It receives the download threads' completion events and decides
// whether the tile goes on the map: only while the tile is held and near
// the view and the view's level is the tile's (or two finer); the last
// outstanding tile of the photograph prunes the tiles outside the view once
// and renders once. Checking it lets tiles load (the update timer asks for
// them 200 ms later); unchecking stops all tile work and takes its tiles off
// the map.

#include "tree/xobjectitem.h"

#include <memory>

class AerialPhotoData;
class QMenu;
class VTiledMap;
class XMapFolder;
class ZTiledMapData;

class XTiledMapItem : public XObjectItem
{
    Q_OBJECT
public:
    // From an entry of the project's list (not owned).
    XTiledMapItem(XMapFolder* folder, AerialPhotoData& entry);
    // From a document row the data object has read; invalid when the
    // project no longer lists its photograph.
    XTiledMapItem(XMapFolder* folder, std::unique_ptr<ZTiledMapData> data);
    ~XTiledMapItem() override;

    int TypeId() override { return 101; }
    void SetVisible(bool visible) override;
    void Show(bool render) override;
    void Hide(bool render) override;
    // The abort of tile work: pending count 0, completions not yet handled
    // dropped (their tiles stay held).
    void AbortWork() override;
    void ShowContextMenu() override;
    void MakeCurrent() override;
    void Rebuild(bool render) override;

    // The item menu as it is built now; the caller runs and deletes it.
    QMenu* MakeContextMenu();

    ZTiledMapData* TiledMap() const { return m_tiledMap; }
    VTiledMap* Tiles() const;
    QString Uid() const { return m_uid; }
    // The item shows this entry of the project's list.
    bool Shows(const AerialPhotoData& entry) const;

public slots:
    void ZoomToAerialPhoto();

protected:
    bool event(QEvent* event) override;

private:
    // The visual made and built, the panes made; false when the build failed.
    bool Build(bool fromDocument);
    void HandleCompletion(int tile, int level);

    ZTiledMapData* m_tiledMap = nullptr;
    QString m_uid;
    QString m_name; // the photograph's, as the project's list names it
    // The check state SetVisible last acted on: the tree also reports a
    // changed text as a changed check box.
    int m_lastVisible = -1;
};
