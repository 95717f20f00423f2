#pragma once
// The top-level folder "Views": saved areas of the map. It adds the current
// view, builds views from document rows (key "View") and from polygons that
// other layers hand it.
//
// Library quillmere_views (a layer kind; over quillmere_charts).
//
// Errors: nothing throws; a step that can fail returns false and, where the
// caller needs the reason, gives it through a QString* why; messages for the
// user go to XMessageSink.

#include "tree/xrememberedfolder.h"

#include "data/zpolygon2d.h"

class QMenu;
class XViewItem;

class XViewFolder : public XRememberedFolder
{
    Q_OBJECT
public:
    XViewFolder(XObjectList* tree, const QString& name);
    ~XViewFolder() override;

    // Puts the folder in its row of the object tree; call before the tree
    // is made.
    static void Register();

    QMenu* MakeContextMenu() override;
    std::unique_ptr<ZObjectData> CreateData(const QString& key) override;
    XObjectItem* MakeItem(std::unique_ptr<ZObjectData> data) override;

    // A view of a polygon of plain corners (a shape of a shapefile layer).
    virtual XViewItem* AddViewFromPolygon(const ZPolygon2D& polygon);

public slots:
    void AddXItem() override;

private:
    // Keeps a valid new view (the folder checked and open, the view
    // current); deletes one that is not.
    XViewItem* Accept(XViewItem* item);
};
