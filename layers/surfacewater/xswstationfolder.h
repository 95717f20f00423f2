#pragma once
// The Surface Water Stations folder of the object tree: the way in to the
// station collections. Its Add command runs the station dialog and makes a
// collection of the chosen stations; a document's rows under the key
// "SWStation" come back to it as collections. It passes a change of the
// project time period on to the collections' open windows and remembers
// its expanded and checked state for the document.

#include "layers/common/xsitefolder.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>

class QMenu;
class XSWStationItem;
class ZSWStationData;

class XSWStationFolder : public XSiteFolder
{
    Q_OBJECT
public:
    static constexpr int kTypeId = 3006;

    XSWStationFolder(XFolder* parent, const QString& name);
    XSWStationFolder(XObjectList* tree, const QString& name);
    ~XSWStationFolder() override;

    // Registers the folder class with the object tree (before the tree is
    // made), in place of its stand-in.
    static void Register();

    int TypeId() override { return kTypeId; }
    void TimePeriodChanged(int timePeriodId) override;
    std::unique_ptr<ZObjectData> CreateData(const QString& key) override;
    XObjectItem* MakeItem(std::unique_ptr<ZObjectData> data) override;

    // The collections, in tree order.
    QList<XSWStationItem*> Collections() const;

    // Runs the station dialog on a new data object; true when the user
    // accepted it, with the chosen ids in table order.
    virtual bool RunStationDialog(ZSWStationData* data, QStringList* ids);
    // A stand-in a test may install for the step above; unset, the step
    // runs SWStations.
    static std::function<bool(ZSWStationData* data, QStringList* ids)>& StationDialogHook();

public slots:
    void AddXItem() override;

private:
    void Init();
};
