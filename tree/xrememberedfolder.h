#pragma once
// A folder that remembers its expanded and checked states across document
// loads: the group folders, the caption folder and the views folder keep
// them in the tree's state (the document's global data saves them), the site
// collections' folders (XSiteFolder) in their kind's state.

#include "tree/xfolder.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"

#include <type_traits>

class QMenu;

class XRememberedFolder : public XFolder
{
    Q_OBJECT
public:
    ~XRememberedFolder() override;

    int TypeId() override { return m_typeId; }
    // Each remembers its flag, then does what the tree's folder does.
    void setExpanded(bool expanded) override;
    void SetVisible(bool visible) override;
    // The remembered flags applied again: expanded, then checked (with
    // notification when the folder restores what it shows).
    void RestoreState() override;

    // The folder menu: the add entry, then the entries over the folder's
    // items (XFolder::AddCollectionEntries).
    QMenu* MakeFolderMenu(const QString& addText);
    // An item menu's ending: "Remove Item", then "Move Up" and "Move Down"
    // where the item has a neighbour that way.
    static void AddRemoveAndMoveEntries(QMenu* menu, XItem* item);
    // Makes the item the tree's current entry unless it or one of its
    // children already is.
    static void MakeCurrentEntry(XItem* item);
    // Makes the tree make this folder class in its row: inside its group
    // folder when the row has one and the class can stand there, else at the
    // top of the tree.
    template <typename Folder>
    static void RegisterClass(const char* className)
    {
        XObjectList::RegisterFolder(QString::fromLatin1(className),
                                    [](XObjectList* tree, XFolder* parent, const QString& name) -> XFolder* {
                                        if constexpr (std::is_constructible_v<Folder, XFolder*, const QString&>) {
                                            if (parent)
                                                return new Folder(parent, name);
                                        }
                                        return tree ? new Folder(tree, name) : nullptr;
                                    });
    }

protected:
    // A top-level folder whose flags the tree's state keeps. restoreShows:
    // RestoreState checks the folder with notification (the map follows);
    // otherwise it only sets the check box.
    XRememberedFolder(XObjectList* tree, const QString& name, XTreeState::FolderFlag flag, int typeId,
                      bool restoreShows);
    // A folder whose kind keeps its flags (it overrides the two below);
    // RestoreState checks it with notification.
    XRememberedFolder(XFolder* parent, const QString& name);
    XRememberedFolder(XObjectList* tree, const QString& name);

    // Where the remembered flags live (a folder without a flag of the tree's
    // state and without its kind's keeps them itself).
    virtual bool& RememberedExpanded();
    virtual bool& RememberedChecked();

private:
    XTreeState::FolderFlag m_flag = XTreeState::FolderFlagCount;
    bool m_expanded = false;
    bool m_checked = false;
    int m_typeId = -1;
    bool m_restoreShows = true;
};
