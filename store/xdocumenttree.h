#pragma once
// What the document reader and writer need of the object tree. The tree's
// top-level folders are numbered in tree order; each folder's layer items are
// the children from its first one on, as long as each is a layer item.

#include <QList>
#include <QString>

#include <memory>

class QDataStream;
class ZObjectData;

class XDocumentTree
{
public:
    virtual ~XDocumentTree();

    virtual int FolderCount() const = 0;
    // The product folder is counted but never written.
    virtual bool IsExcludedFromDocument(int folder) const = 0;
    // The data objects of the folder's layer items, in tree order.
    virtual QList<ZObjectData*> LayerData(int folder) const = 0;
    // A new data object of the first folder (not excluded from documents)
    // that rebuilds items of this type key; null when no folder does.
    virtual std::unique_ptr<ZObjectData> CreateData(const QString& typeKey) = 0;
    // Makes a layer item of a data object that has read its record.
    virtual void AddItem(const QString& typeKey, std::unique_ptr<ZObjectData> data) = 0;
    // Empties every folder that is not excluded from documents: withdraws its
    // tile requests, aborts its loads, deletes its children, unchecks and
    // collapses it.
    virtual void ClearFolders() = 0;
    // The current item's panes shown in the docks, as a click on it shows
    // them: an opened document leaves an item current.
    virtual void ShowCurrentPanes() {}
};
