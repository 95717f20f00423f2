#pragma once
// The top-level folder "Places": place collections, added by its menu or
// made of document rows ("Places"); the single places of older documents
// ("My Places") are merged into the one collection of that title.
//
// Library quillmere_places. Errors: nothing throws; what the user must read
// goes to XMessageSink.

#include "tree/xrememberedfolder.h"

class QMenu;
class XPOIItem;

class XPOIFolder : public XRememberedFolder
{
    Q_OBJECT
public:
    XPOIFolder(XObjectList* tree, const QString& name);
    ~XPOIFolder() override;

    // Puts the folder in its row of the object tree; call before the tree
    // is made.
    static void Register();

    int TypeId() override { return 3018; }
    QMenu* MakeContextMenu() override;
    std::unique_ptr<ZObjectData> CreateData(const QString& key) override;
    XObjectItem* MakeItem(std::unique_ptr<ZObjectData> data) override;
    // An older document's single place appended to the collection.
    void MergeData(XObjectItem* item, std::unique_ptr<ZObjectData> data) override;

    // The collections, in tree order.
    QList<XPOIItem*> Collections() const;

public slots:
    void AddXItem() override;
};
