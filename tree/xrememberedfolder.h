#pragma once
// A top-level folder that remembers its expanded and checked states in the
// application state (the document's global data saves them): the group
// folders, the caption folder and the views folder.

#include "tree/xfolder.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"

class QMenu;

class XRememberedFolder : public XFolder
{
    Q_OBJECT
public:
    ~XRememberedFolder() override;

    int TypeId() override { return m_typeId; }
    void setExpanded(bool expanded) override;
    void SetVisible(bool visible) override;
    void RestoreState() override;

    // "<base> #n": n starts at the number of names and grows while taken.
    static QString NumberedName(const QString& base, const QStringList& names);
    // The folder menu: the add entry, then, with children, "Show All
    // Items", "Hide All Items" and (unless busy) "Remove All Items".
    QMenu* MakeFolderMenu(const QString& addText);
    // An item menu's ending: "Remove Item", then "Move Up" and "Move Down"
    // where the item has a neighbour that way.
    static void AddRemoveAndMoveEntries(QMenu* menu, XItem* item);
    // Makes the item the tree's current entry unless it or one of its
    // children already is.
    static void MakeCurrentEntry(XItem* item);
    // Makes the tree make this folder class in its row.
    template <typename Folder>
    static void RegisterClass(const char* className)
    {
        XObjectList::RegisterFolder(QString::fromLatin1(className),
                                    [](XObjectList* tree, XFolder*, const QString& name) -> XFolder* {
                                        return tree ? new Folder(tree, name) : nullptr;
                                    });
    }

protected:
    // restoreShows: RestoreState checks the folder with notification (the
    // map follows); otherwise it only sets the check box.
    XRememberedFolder(XObjectList* tree, const QString& name, XTreeState::FolderFlag flag, int typeId,
                      bool restoreShows);

private:
    XTreeState::FolderFlag m_flag;
    int m_typeId;
    bool m_restoreShows;
};
