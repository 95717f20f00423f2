#pragma once
// The folder "Landsat Image": the document's Landsat index layers. It adds a
// layer through the Landsat image dialog (a document with a file only) and
// restores every document row of the folder as a Landsat index item.
//
// Library quillmere_grids.

#include "layers/grids/xgridsfolder.h"

class QMenu;
class XNDVIItem;

class XLSFolder : public XGridsFolder
{
    Q_OBJECT
public:
    XLSFolder(XFolder* parent, const QString& name);
    ~XLSFolder() override;

    // Puts the folder in its row of the object tree; call before the tree
    // is made.
    static void Register();

    int TypeId() override { return 3025; }
    QMenu* MakeContextMenu() override;

    std::unique_ptr<ZObjectData> CreateData(const QString& key) override;
    XObjectItem* MakeItem(std::unique_ptr<ZObjectData> data) override;

    // "Image #1", or "Image #2" and up while a child other than self has it.
    QString NewLayerName(const XItem* self) const;
    // The layer the dialog made last (valid and kept), for the caller.
    XNDVIItem* LastAdded() const { return m_lastAdded; }

public slots:
    void AddXItem() override;

private:
    XNDVIItem* m_lastAdded = nullptr;
};
