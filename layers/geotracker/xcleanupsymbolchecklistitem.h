#pragma once
// What the legend entries of the GeoTracker and EnviroStor site layers
// share: one child of the layer's tree entry per site type, whose check box
// is the type's visibility flag. Until it is armed (after the owner has
// built it and set its box from the flag) a check change reaches the flag
// only; armed, it redraws the layer and its on-map legend. The entry stands
// for its layer and offers no menu of its own.
//
// Library quillmere_geotracker.

#include "layers/common/xsitesymbolchecklistitem.h"

#include <QList>

class XCleanupSymbolCheckListItem : public XSiteSymbolCheckListItem
{
    Q_OBJECT
public:
    ~XCleanupSymbolCheckListItem() override;

    int TypeId() override { return 0; }
    QMenu* BuildContextMenu() override { return nullptr; }
    void SetVisible(bool on) override;

    // The check box from the type's flag (SetVisible runs with it); the
    // owner calls it before arming the entry.
    void SyncFromType();

    int TypeIndex() const { return m_type; }

protected:
    // flags: the type visibility flags of the owner's type table (not
    // owned; they live as long as the owner).
    XCleanupSymbolCheckListItem(int type, XSiteCollectionItem* owner, QList<bool>* flags, const QString& label);

private:
    QList<bool>* m_flags;
    int m_type;
};
