#pragma once
// The legend entry of one station network of a weather-station collection:
// a child of the collection's tree item with the network's picture and name
// and a check box. Clearing the box hides the network's stations on the map
// and takes its selected stations out of the open viewer (they stay
// selected in the collection); setting it brings them back. The state lives
// in the collection's display parameters, by network position.

#include "tree/xitem.h"

#include <QString>

class QMenu;
class XSiteCollectionItem;
class ZWeatherStation;

class XWeatherStationSymbolCheckListItem : public XItem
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

    XObjectItem* AsObjectItem() override;
    void SetVisible(bool checked) override;
    void Show(bool) override {}
    void Hide(bool) override {}
    int TypeId() override { return kTypeId; }
    void ShowContextMenu() override;
    void MakeCurrent() override;

    // The check box from the network's flag, with SetVisible run.
    void SyncCheckState();
    // The group menu, built anew; the caller runs and deletes it.
    QMenu* BuildContextMenu();

    int NetworkPosition() const { return m_position; }
    XSiteCollectionItem* Owner() const { return m_owner; }
    // Off, a check change reaches the display parameters only.
    void SetCheckReaction(bool on) { m_reacting = on; }
    bool CheckReaction() const { return m_reacting; }

private:
    // The data object, null once the collection is going.
    ZWeatherStation* Data() const;

    XSiteCollectionItem* m_owner = nullptr;
    ZWeatherStation* m_data = nullptr;
    int m_position = 0;
    bool m_reacting = false;
};
