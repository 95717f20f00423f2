#pragma once
// The Weather Stations folder of the object tree: the way in to the
// weather-station collections. Its Add command runs the station dialog and
// makes a collection of the chosen stations, and a document's rows under the
// key "Weather Stations" come back to it as collections. It passes a change
// of the project time period on to the collections' open viewers and
// remembers its expanded and checked state for the document.

#include "layers/common/xsitefolder.h"

#include <QStringList>

#include <functional>

class QMenu;
class XWeatherStationItem;
class ZWeatherStation;

class XWeatherStationFolder : public XSiteFolder
{
    Q_OBJECT
public:
    static constexpr int kTypeId = 3020;

    XWeatherStationFolder(XFolder* parent, const QString& name);
    XWeatherStationFolder(XObjectList* tree, const QString& name);
    ~XWeatherStationFolder() override;

    // Registers the folder class with the object tree (before the tree is
    // made).
    static void Register();

    int TypeId() override { return kTypeId; }
    void TimePeriodChanged(int timePeriodId) override;
    std::unique_ptr<ZObjectData> CreateData(const QString& key) override;
    XObjectItem* MakeItem(std::unique_ptr<ZObjectData> data) override;

    // The collections, in tree order.
    QList<XWeatherStationItem*> Collections() const;

    // Runs the station dialog on a new data object; true when the user
    // accepted it, with the ids of the stations to be displayed in row order.
    virtual bool RunStationDialog(ZWeatherStation* data, QStringList* ids);
    // A stand-in for the dialog that a test may install; unset, the step
    // runs WeatherStationDialog.
    static std::function<bool(ZWeatherStation* data, QStringList* ids)>& StationDialogHook();

public slots:
    void AddXItem() override;

private:
    void Init();
};
