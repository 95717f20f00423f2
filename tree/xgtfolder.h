#pragma once
// The group folder of GeoTracker and EnviroStor sites.

#include "tree/xgroupfolder.h"

class XGTFolder : public XGroupFolder
{
    Q_OBJECT
public:
    XGTFolder(XObjectList* tree, const QString& name)
        : XGroupFolder(tree, name, XTreeState::GTGroupFlag, 3009, false)
    {
    }
};
