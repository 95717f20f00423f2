#pragma once
// The legend entry of one site type (wells or stations) of a Piper layer: a
// child of the layer's tree item with the type's symbol and a check box that
// shows or hides every site of the type. The state lives in the layer's data
// object, so it survives the entries being made anew.

#include "tree/xitem.h"

#include <QString>

class XPiperItem;

class XPiperSymbolCheckListItem : public XItem
{
    Q_OBJECT
public:
    XPiperSymbolCheckListItem(int siteType, XPiperItem* owner, const QString& text);
    ~XPiperSymbolCheckListItem() override;

    XObjectItem* AsObjectItem() override;
    // Records the type's state and the sites' shown flags; once ready, the
    // selected sites of the type go back into (or leave) the open diagram
    // and the map and on-map legend follow.
    void SetVisible(bool checked) override;
    void Show(bool) override {}
    void Hide(bool) override {}
    void MakeCurrent() override;

    int SiteType() const { return m_siteType; }
    bool IsReady() const { return m_ready; }
    void SetReady(bool ready) { m_ready = ready; }

private:
    int m_siteType = 0;
    XPiperItem* m_owner = nullptr;
    bool m_ready = false;
};
