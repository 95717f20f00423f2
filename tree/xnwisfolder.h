#pragma once
// The group folder of USGS NWIS wells and stations.

#include "tree/xgroupfolder.h"

class XNWISFolder : public XGroupFolder
{
    Q_OBJECT
public:
    XNWISFolder(XObjectList* tree, const QString& name)
        : XGroupFolder(tree, name, XTreeState::NWISGroupFlag, 3013, false)
    {
    }
};
