#pragma once
// A rectilinear grid in the object tree: a gridded-map item with the
// rectilinear data object, visual and panes. A grid read from a file (grid
// type -1) is restored without a project check.
//
// Library quillmere_grids.

#include "layers/grids/xrmitem.h"

class ZRG;

class XRGItem : public XRMItem
{
    Q_OBJECT
public:
    XRGItem(XRMFolder* folder, std::unique_ptr<ZRG> data);
    ~XRGItem() override;

    bool Restore(bool knownTypes) override;
    // A new grid from a text file the user chooses, named after the file;
    // false (the item stays invalid) when the import was given up or failed.
    bool ConstructFromFile();

protected:
    std::unique_ptr<VRM> MakeVisual() override;
    void MakePanes() override;
};
