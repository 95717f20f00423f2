#pragma once
// The object tree ("Table of Objects"): the list of everything on the map.
// It makes every folder of the program at start-up, gives document rows back
// to the folder whose key they carry, removes entries on the user's request,
// and routes clicks, check-box changes, expansion and the current entry to
// the entries. It is also what the document reader and writer see of the
// tree (XDocumentTree).
//
// The data kinds' folder classes live with their kinds, above this library;
// a kind registers its class by name (RegisterFolder) and the tree makes it
// in its place in the list. A kind not registered gets an XKindFolder with
// the same name, key and kind number.

#include "store/xdocumenttree.h"

#include <QList>
#include <QTreeWidget>

#include <functional>

class QContextMenuEvent;
class XFolder;
class XItem;
class XObjectItem;

class XObjectList : public QTreeWidget, public XDocumentTree
{
    Q_OBJECT
public:
    // The folders, in the order the tree makes them.
    enum FolderRow {
        ViewFolderRow, CaptionFolderRow, OSMFolderRow, POIFolderRow, QMFolderRow, MapFolderRow, ShapeFolderRow,
        StationFolderRow, SWStationFolderRow, WeatherStationFolderRow, DMFolderRow, RMFolderRow, LSFolderRow,
        PiperFolderRow, StiffFolderRow, GTFolderRow, GTSiteFolderRow, GTUSTFolderRow, GTWellFolderRow,
        ESSiteFolderRow, NWISFolderRow, NWISWellFolderRow, NWISStationFolderRow, NWQMCFolderRow,
        NWQMCSiteFolderRow, WQPDMFolderRow, FolderRowCount
    };

    // One row of the folder table.
    struct FolderEntry
    {
        const char* className;
        const char* name;
        int parentRow; // -1: placed in the tree
        const char* icon;
        const char* key;
        const char* secondKey;
        int typeId;
        bool group;
        const char* toolTip;
    };
    static const FolderEntry& Entry(FolderRow row);

    // Makes a kind's own folder class in its row of the table: tree is set
    // for a folder placed in the tree, parent for one inside a group.
    using FolderFactory = std::function<XFolder*(XObjectList* tree, XFolder* parent, const QString& name)>;
    // Registered before the tree is made; null removes a registration.
    static void RegisterFolder(const QString& className, FolderFactory factory);

    explicit XObjectList(QWidget* parent = nullptr);
    ~XObjectList() override;

    // Every folder, group folders and the folders inside them included, in
    // creation order; Folder() by row.
    const QList<XFolder*>& Folders() const { return m_folders; }
    XFolder* Folder(FolderRow row) const;
    // The first folder (never a group folder) that keeps rows of this key;
    // for "My Places" the places folder.
    XFolder* FolderForKey(const QString& key) const;
    bool IsReady() const { return m_ready; }

    void TimePeriodChanged(int timePeriodId);
    void RestoreFolderStates();
    QTreeWidgetItem* GetSelectedItem() const;
    XItem* SelectedXItem() const;
    bool SnapLegendEdge(int edge, XItem* moving, double* value, double tolerance);

    // The canvas's passes over the layers (the application's map state calls
    // them): the aerial-photo and base-map folders stop loading tiles; the
    // heaviest point layers leave the renderer before a camera move (only
    // the last, surface-water stations, renders); every ticked item of the
    // ticked data folders rebuilds for the view, in the canvas's order
    // (captions, base maps and aerial photos are not part of it).
    void AbortTileLoads();
    void RemoveHeavyLayers(bool render);
    void UpdateLayerItems();

    // XDocumentTree.
    int FolderCount() const override;
    bool IsExcludedFromDocument(int folder) const override;
    QList<ZObjectData*> LayerData(int folder) const override;
    std::unique_ptr<ZObjectData> CreateData(const QString& typeKey) override;
    void AddItem(const QString& typeKey, std::unique_ptr<ZObjectData> data) override;
    void ClearFolders() override;
    void ShowCurrentPanes() override;

    // The key of the places of older releases, each kept as a row of its own.
    static QString MyPlacesKey();

public slots:
    void addObject(QString ObjectType, QDataStream& in);
    void removeObject();
    void expandedItem(QTreeWidgetItem* item);
    void collapsedItem(QTreeWidgetItem* item);
    void ClickedItem(QTreeWidgetItem* item, int column);
    void ChangedItem(QTreeWidgetItem* item, int column);
    void currentItemChanged_Slot(QTreeWidgetItem* current, QTreeWidgetItem* previous);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    XFolder* MakeFolder(FolderRow row);
    // A layer item's data object keeps its expanded state; a folder records
    // its own (the group folders in the application state).
    void RecordExpanded(QTreeWidgetItem* item, bool expanded);
    // The places item of older releases' rows, made when missing.
    XObjectItem* MyPlacesItem();

    bool m_ready = false;
    QList<XFolder*> m_folders;
};
