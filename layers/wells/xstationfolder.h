#pragma once
// The Wells folder of the object tree: the way in to the well collections.
// Its Add command runs the well import dialog and makes a collection of the
// chosen wells, its import command makes one of a well-ID file, and a
// document's rows under the key "Well" come back to it as collections. It
// passes a change of the project time period on to the collections' open
// viewers and remembers its expanded and checked state for the document.

#include "layers/common/xsitefolder.h"

#include <QStringList>

#include <functional>

class QMenu;
class XStationItem;
class ZStationData;

class XStationFolder : public XSiteFolder
{
    Q_OBJECT
public:
    static constexpr int kTypeId = 3003;

    XStationFolder(XFolder* parent, const QString& name);
    XStationFolder(XObjectList* tree, const QString& name);
    ~XStationFolder() override;

    // Registers the folder class with the object tree (before the tree is
    // made).
    static void Register();

    int TypeId() override { return kTypeId; }
    void TimePeriodChanged(int timePeriodId) override;
    // The user's lists first (the record checks its wells against them).
    void CreateItemFromStream(QDataStream& in) override;
    std::unique_ptr<ZObjectData> CreateData(const QString& key) override;
    XObjectItem* MakeItem(std::unique_ptr<ZObjectData> data) override;

    // Redraws the open cross-section viewer of every collection.
    void UpdateCrossSectionViewers();
    // The collections, in tree order.
    QList<XStationItem*> Collections() const;
    // The wells folder that holds a collection, or null.
    static XStationFolder* Holding(const XStationItem* item);

    // Runs the well import dialog on a new data object; true when the user
    // accepted it, with the ids of the wells to be displayed in row order.
    virtual bool RunImportDialog(ZStationData* data, QStringList* ids);
    // Reads a well-ID file chosen by the user into ids; false when nothing
    // was read.
    virtual bool ImportIdsFromFile(ZStationData* data, QStringList* ids);

    // Stand-ins a test or the dialogs' subsystem may install for the two
    // steps above; unset, the steps use the program's dialogs.
    static std::function<bool(ZStationData* data, QStringList* ids)>& ImportDialogHook();
    static std::function<bool(ZStationData* data, QStringList* ids)>& FileImportHook();

public slots:
    void AddXItem() override;
    void importWellsFromFile();

protected:
    // "Import from File...".
    void AddKindEntries(QMenu* menu) override;

private:
    void Init();
    void AcceptCollection(XStationItem* item, bool checkAncestors, const QString& logName);
};
