#pragma once
// The folder "Shapefiles" under the project's group: the shapefile layers on
// the map. Its items follow the project's shapefile list (the shapefiles
// marked DefaultOn when a new document is set up for the project, the
// user's choice in the selection dialog), local shapefiles the user imports
// ("Import...", for a user with right 20 once the map's spatial reference is
// set up), and document rows ("Shapefile"). An item whose files did not
// come or did not build is deleted and its record deselected.
//
// Library quillmere_shapefolder (above the kinds: it makes saved views of
// the views folder). Errors: nothing throws; what the user must read goes
// to XMessageSink.

#include "tree/xrememberedfolder.h"

class QMenu;
class ShapefileData;
class XShapeItem;

class XShapeFolder : public XRememberedFolder
{
    Q_OBJECT
public:
    XShapeFolder(XFolder* parent, const QString& name);
    XShapeFolder(XObjectList* tree, const QString& name);
    ~XShapeFolder() override;

    // Puts the folder in its row of the object tree; call before the tree
    // is made.
    static void Register();

    int TypeId() override { return 3002; }
    QMenu* MakeContextMenu() override;
    std::unique_ptr<ZObjectData> CreateData(const QString& key) override;
    XObjectItem* MakeItem(std::unique_ptr<ZObjectData> data) override;

    // The project's list was (re)loaded for a new document: the shapefiles
    // marked DefaultOn are on the map, the others not. Whether the folder
    // is checked then.
    bool UpdateShapefileItems();

    // The layers, in tree order.
    QList<XShapeItem*> Layers() const;

public slots:
    // The project's shapefiles chosen in the selection dialog.
    void AddXItem() override;
    // A shapefile of the user's own, chosen in a file dialog.
    void AddOfflineXItem();

private:
    // A new item of a record, kept as the record's item; null (the record
    // deselected) when it did not build.
    XShapeItem* AddItem(ShapefileData& record);
    // An item of a record that is no longer selected goes.
    static void RemoveItem(ShapefileData& record);
    // Every checked layer not on the map yet is put there.
    void ShowCheckedLayers();
};
