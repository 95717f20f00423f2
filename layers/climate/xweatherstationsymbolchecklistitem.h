#pragma once
// The legend entry of one station network of a weather-station collection:
// a child of the collection's tree item with the network's picture and name
// and a check box. Clearing the box hides the network's stations on the map
// and takes its selected stations out of the open viewer (they stay
// selected in the collection); setting it brings them back. The state lives
// in the collection's display parameters, by network position.

#include "layers/common/xsitesymbolchecklistitem.h"

#include <QString>

class XSiteCollectionItem;
class ZWeatherStation;

class XWeatherStationSymbolCheckListItem : public XSiteSymbolCheckListItem
{
    Q_OBJECT
public:
    static constexpr int kTypeId = 133;

    // An entry of a collection item, over its data object.
    XWeatherStationSymbolCheckListItem(int networkPosition, XSiteCollectionItem* owner, ZWeatherStation* data,
                                       const QString& name);
    ~XWeatherStationSymbolCheckListItem() override;

    // The picture of a network position (the generic one from position 4 on).
    static QString PicturePath(int networkPosition);

    void SetVisible(bool checked) override;
    int TypeId() override { return kTypeId; }

    // The check box from the network's flag, with SetVisible run.
    void SyncCheckState();
    // The network menu: no selection of its stations.
    QMenu* BuildContextMenu() override;

    int NetworkPosition() const { return m_position; }
    // Off, a check change reaches the display parameters only.
    void SetCheckReaction(bool on) { SetReady(on); }
    bool CheckReaction() const { return IsReady(); }

private:
    // The data object, null once the collection is going.
    ZWeatherStation* Data() const;

    ZWeatherStation* m_data = nullptr;
    int m_position = 0;
};
