#pragma once
// Base of the folders that hold a kind's site collections (Wells, Surface
// Water Stations, Weather Stations) and of the chemistry map folders (Piper
// Diagrams, Stiff Pattern Maps): a remembered folder whose expanded and
// checked states live in the kind's state across document loads (the kind
// says where), restored with notification so that the map follows. Its menu
// is one for every kind: "Add...", the kind's own entries, then the entries
// over its collections.

#include "tree/xrememberedfolder.h"

class QMenu;

class XSiteFolder : public XRememberedFolder
{
    Q_OBJECT
public:
    ~XSiteFolder() override;

    // "Add..." (the folder's AddXItem), the kind's entries (AddKindEntries),
    // then, when the folder holds collections, "Show All Items", "Hide All
    // Items" and (unless the tree is busy) "Remove All Items".
    QMenu* MakeContextMenu() override;
    // The folder's menu, built anew; the caller runs and deletes it.
    QMenu* BuildContextMenu() { return MakeContextMenu(); }

    // One collection from a document row: the record is read whole into a
    // data object before an item is made of it, as for every folder.
    virtual void CreateItemFromStream(QDataStream& in);
    void ItemFromStream(QDataStream& in) override { CreateItemFromStream(in); }

protected:
    // place: where the kind keeps the folder's remembered flags.
    XSiteFolder(XFolder* parent, const QString& name, FlagPlace place);
    XSiteFolder(XObjectList* tree, const QString& name, FlagPlace place);

    // The kind's entries after "Add..."; none by default.
    virtual void AddKindEntries(QMenu* menu);
};
