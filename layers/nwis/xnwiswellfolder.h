#pragma once
// The folder of NWIS well collections ("NWISWELL") under "USGS - NWIS":
// its Add runs the site search "NWIS - Wells", and a document's rows under its
// key come back to it as collections.
//
// Library quillmere_nwis.

#include "layers/nwis/xnwiscollectionfolder.h"

class XNWISWellFolder : public XNWISCollectionFolder
{
    Q_OBJECT
public:
    XNWISWellFolder(XFolder* parent, const QString& name);
    ~XNWISWellFolder() override;

    // Registers the folder class with the object tree (before the tree is
    // made).
    static void Register();

    std::unique_ptr<ZObjectData> CreateData(const QString& key) override;
    XObjectItem* MakeItem(std::unique_ptr<ZObjectData> data) override;

public slots:
    void AddXItem() override;
};
