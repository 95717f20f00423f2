#pragma once
// A folder that remembers its expanded and checked states across document
// loads: the group folders, the caption folder and the views folder keep
// them in the tree's state (the document's global data saves them), the site
// collections' folders (XSiteFolder) and the grids folders in their kind's
// state. It pops up the menu its kind builds (MakeContextMenu).

#include "tree/xfolder.h"
#include "tree/xobjectlist.h"
#include "tree/xtreestate.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <type_traits>

class QMenu;

class XRememberedFolder : public XFolder
{
    Q_OBJECT
public:
    // Where a kind keeps a folder's remembered flags: the flags of the
    // kind's current state.
    struct FlagPlace
    {
        bool& (*expanded)();
        bool& (*checked)();
    };

    ~XRememberedFolder() override;

    int TypeId() override { return m_typeId; }
    // Each remembers its flag, then does what the tree's folder does.
    void setExpanded(bool expanded) override;
    void SetVisible(bool visible) override;
    // The remembered flags applied again: expanded, then checked (with
    // notification when the folder restores what it shows).
    void RestoreState() override;

    // The folder's menu, built anew; the caller runs and deletes it. Null
    // (no menu) unless the kind builds one.
    virtual QMenu* MakeContextMenu();
    // Pops up MakeContextMenu's menu at the cursor.
    void ShowContextMenu() override;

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
    // top of the tree when the class can stand there (else none).
    template <typename Folder>
    static void RegisterClass(const char* className)
    {
        XObjectList::RegisterFolder(QString::fromLatin1(className),
                                    [](XObjectList* tree, XFolder* parent, const QString& name) -> XFolder* {
                                        if constexpr (std::is_constructible_v<Folder, XFolder*, const QString&>) {
                                            if (parent)
                                                return new Folder(parent, name);
                                        }
                                        if constexpr (std::is_constructible_v<Folder, XObjectList*, const QString&>)
                                            return tree ? new Folder(tree, name) : nullptr;
                                        else
                                            return nullptr;
                                    });
    }

    // The texts of the children other than self, in tree order (what a new
    // child's name must differ from).
    QStringList OtherChildNames(const XItem* self) const;

    // The children of one item class, in tree order.
    template <typename Item>
    QList<Item*> ChildrenOf() const
    {
        QList<Item*> items;
        for (XItem* child : Children())
            if (auto* item = qobject_cast<Item*>(child))
                items << item;
        return items;
    }

protected:
    // A top-level folder whose flags the tree's state keeps. restoreShows:
    // RestoreState checks the folder with notification (the map follows);
    // otherwise it only sets the check box.
    XRememberedFolder(XObjectList* tree, const QString& name, XTreeState::FolderFlag flag, int typeId,
                      bool restoreShows);
    // A folder whose kind keeps its flags where place says; RestoreState
    // checks it with notification.
    XRememberedFolder(XFolder* parent, const QString& name, FlagPlace place);
    XRememberedFolder(XObjectList* tree, const QString& name, FlagPlace place);

    // The numbered name of a new child (XItem::UniqueName from 1) among the
    // texts of the children other than self.
    QString NewChildName(const QString& base, const XItem* self) const;

    // The data object of a document row when it is of the kind's class: the
    // caller owns it from then on and data is empty; else null and data
    // keeps it.
    template <typename Data>
    static Data* TakeData(std::unique_ptr<ZObjectData>& data)
    {
        auto* kept = dynamic_cast<Data*>(data.get());
        if (kept)
            data.release();
        return kept;
    }

private:
    // Where the remembered flags live: the kind's place, else the tree's
    // state.
    bool& RememberedExpanded();
    bool& RememberedChecked();

    XTreeState::FolderFlag m_flag = XTreeState::FolderFlagCount;
    FlagPlace m_place{nullptr, nullptr};
    int m_typeId = -1;
    bool m_restoreShows = true;
};
