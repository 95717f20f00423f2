#pragma once
// The top-level folder "Captions": blocks of text the user places on the
// map's overlay. It adds captions, builds them from document rows (key
// "Caption") and lines their edges up when one is dragged near another.
//
// Library quillmere_captions (a layer kind; over quillmere_charts).
//
// Errors: nothing throws; a step that can fail returns false and, where the
// caller needs the reason, gives it through a QString* why; messages for the
// user go to XMessageSink.

#include "tree/xrememberedfolder.h"

class QMenu;
class XCaptionItem;

class XCaptionFolder : public XRememberedFolder
{
    Q_OBJECT
public:
    XCaptionFolder(XObjectList* tree, const QString& name);
    ~XCaptionFolder() override;

    // Puts the folder in its row of the object tree; call before the tree
    // is made.
    static void Register();

    // The folder's menu as ShowContextMenu pops it up.
    QMenu* MakeContextMenu() override;

    std::unique_ptr<ZObjectData> CreateData(const QString& key) override;
    XObjectItem* MakeItem(std::unique_ptr<ZObjectData> data) override;

    // Snaps an edge (0 top, 1 right, 2 bottom, 3 left; *value normalised)
    // of the moving caption to the same edge of another caption shown on the
    // map, when they lie within tolerance pixels.
    bool SnapCaptionEdge(int edge, XCaptionItem* moving, double* value, double tolerance);

public slots:
    void AddXItem() override;
};
