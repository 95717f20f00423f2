#pragma once
// The group folder of Water Quality Portal sites and scatter maps.

#include "tree/xgroupfolder.h"

class XNWQMCFolder : public XGroupFolder
{
    Q_OBJECT
public:
    XNWQMCFolder(XObjectList* tree, const QString& name)
        : XGroupFolder(tree, name, XTreeState::NWQMCGroupFlag, 3022, true)
    {
    }
};
