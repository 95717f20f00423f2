#pragma once
// One web-tile base map in the tree: its data object, its visual and its two
// panes. Checking it lets the tiles load (the update timer rebuilds 200 ms
// later), unchecking stops them and takes the tiles off the map. A project
// map (one with a uid) may be stored for offline use by the one account
// the setting names.

#include "tree/xobjectitem.h"

#include <memory>

class OSMData;
class QMenu;
class VOSM;
class XOSMFolder;
class ZOSM;

class XOSMItem : public XObjectItem
{
    Q_OBJECT
public:
    // From a record of the project's list or the custom-map dialog.
    XOSMItem(XOSMFolder* folder, const OSMData& record);
    // From a document row that the data object has read.
    XOSMItem(XOSMFolder* folder, std::unique_ptr<ZOSM> map);
    ~XOSMItem() override;

    int TypeId() override { return 100; }
    void SetVisible(bool visible) override;
    void Show(bool render) override;
    void Hide(bool render) override;
    void ShowContextMenu() override;
    void MakeCurrent() override;
    void Rebuild(bool render) override;

    // The item menu as it is built now; the caller runs and deletes it.
    QMenu* MakeContextMenu();

    ZOSM* Map() const { return m_map; }
    VOSM* Tiles() const;
    QString Uid() const { return m_uid; }

public slots:
    void cacheTiles();

private:
    // The visual made, built and shown; false when the build failed.
    bool Build(bool fromDocument);

    ZOSM* m_map = nullptr;
    QString m_uid;
};
