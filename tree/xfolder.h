#pragma once
// Base of every folder of the object tree. It runs the bulk operations over
// its children (show, hide, remove, update, abort), answers the names and
// object ids other subsystems ask for, carries the key under which its items
// are stored in documents, and builds items back from document rows.
//
// Building an item from a row is written once here: the folder's kind says
// which data object reads a record (CreateData) and which item shows it
// (MakeItem); the folder reads, checks and keeps or drops the item.

#include "tree/xitem.h"

#include <QStringList>

#include <functional>

#include <memory>

class QMenu;
class XObjectList;

class XFolder : public XItem
{
    Q_OBJECT
public:
    // A folder placed directly in the tree.
    XFolder(XObjectList* tree, const QString& name);
    // A folder inside a group folder.
    XFolder(XFolder* parent, const QString& name);
    ~XFolder() override;

    void Show(bool render) override;
    void Hide(bool render) override;
    // Empties both docks and clears the map pick.
    void MakeCurrent() override;

    virtual void ShowAll();
    virtual void HideAll();
    virtual void DeleteAllChildren();
    virtual bool IsLegendWidgetActive();
    virtual void DiscardData();
    virtual void AbortAll();
    virtual void RestoreState();
    virtual QStringList Names(bool checkedOnly);
    virtual QStringList ObjectIds(bool checkedOnly);
    // One item from a document row whose key was read already: the folder's
    // data object reads the rest; a record that does not read whole makes
    // no item.
    virtual void ItemFromStream(QDataStream& in);
    virtual void RefreshVisuals();
    virtual void UpdateItems();
    virtual void RemoveVisuals(bool render);

    // The data object that reads a record of this key; null when the folder
    // keeps no items of it (the default).
    virtual std::unique_ptr<ZObjectData> CreateData(const QString& key);
    // A layer item for a data object that has read its record; null when the
    // folder makes none (the default). The item owns the data object.
    virtual XObjectItem* MakeItem(std::unique_ptr<ZObjectData> data);
    // A record that adds to an existing item rather than making one (older
    // documents kept each place as a row of its own); nothing by default.
    virtual void MergeData(XObjectItem* item, std::unique_ptr<ZObjectData> data);
    // Keeps the item made of a document record when it is valid (its object
    // id copied from the data object, current when the folder is expanded),
    // else deletes it. Null when nothing was kept.
    XObjectItem* ItemFromData(std::unique_ptr<ZObjectData> data);

    // The folder menu's entries after its own commands, when the folder
    // holds items: "Show All Items", "Hide All Items" and (unless the tree
    // is busy) "Remove All Items".
    void AddCollectionEntries(QMenu* menu, bool hasItems);

public slots:
    virtual void removeAllObjects();
    virtual void showAllObjects();
    virtual void hideAllObjects();

public:
    // The first child whose data object has this object id.
    XItem* FindChildById(const QString& id);
    bool SnapLegendEdge(int edge, XItem* moving, double* value, double tolerance);

    QString Key() const { return m_folderKey; }
    QString SecondKey() const { return m_secondKey; }
    // The folder keeps rows of this key.
    bool AcceptsKey(const QString& key) const;
    bool IsGroup() const { return m_group; }
    void SetGroup(bool group) { m_group = group; }
    bool IsBulkOperation() const { return m_bulkOperation; }
    bool IsRemovingAll() const { return m_removingAll; }
    XObjectList* Tree() const;

    // The children, in tree order.
    QList<XItem*> Children() const;

protected:
    // What the folder's add command does once a new item is made: keeps a
    // valid item (checks and opens the folder, makes the item current, asks
    // the Report menu to update and logs "<class>::AddXItem"), deletes an
    // invalid one. False when it was not valid.
    bool AcceptNewItem(XObjectItem* item, const QString& logName);

    QString m_folderKey;
    QString m_secondKey;
    bool m_group = false;
    bool m_bulkOperation = false;
    bool m_removingAll = false;

private:
    void Init();
    void ShowOrHideChildren(bool show, bool render);
    // A layer pass over the checked items, run only when the folder and
    // every folder above it are checked and it is no group folder; the busy
    // flag is set meanwhile and an exception ends the pass quietly. False
    // when it did not run.
    bool RunLayerPass(const std::function<void(XObjectItem*)>& pass);
    // The bulk menu commands first stop every tile load.
    void StopTileLoads();
};
