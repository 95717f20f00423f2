#pragma once
// Base of the folders that hold a kind's site collections (Wells, Surface
// Water Stations): the expanded and checked states remembered in the
// application state across document loads (the kind says where), and the
// registration of the folder class with the tree in place of the tree's
// stand-in for the kind.

#include "tree/xfolder.h"
#include "tree/xobjectlist.h"

class QMenu;

class XSiteFolder : public XFolder
{
    Q_OBJECT
public:
    ~XSiteFolder() override;

    // Each remembers its flag, then does what the tree's folder does.
    void setExpanded(bool expanded) override;
    void SetVisible(bool checked) override;
    // The remembered flags applied again: expanded, then checked with
    // notification (the map follows).
    void RestoreState() override;

    // The folder menu's entries after its add commands, when the folder
    // holds collections: "Show All Items", "Hide All Items" and (unless the
    // tree is busy) "Remove All Items".
    void AddCollectionEntries(QMenu* menu, bool hasCollections);

    // Makes the tree make this folder class in its row.
    template <typename Folder>
    static void RegisterClass(const char* className)
    {
        XObjectList::RegisterFolder(QString::fromLatin1(className),
                                    [](XObjectList* tree, XFolder* parent, const QString& name) -> XFolder* {
                                        if (parent)
                                            return new Folder(parent, name);
                                        return new Folder(tree, name);
                                    });
    }

protected:
    XSiteFolder(XFolder* parent, const QString& name);
    XSiteFolder(XObjectList* tree, const QString& name);

    // Where the kind's remembered flags live.
    virtual bool& RememberedExpanded() = 0;
    virtual bool& RememberedChecked() = 0;
};
