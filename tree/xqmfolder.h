#pragma once
// The group folder of the program's own data kinds.

#include "tree/xgroupfolder.h"

class XQMFolder : public XGroupFolder
{
    Q_OBJECT
public:
    XQMFolder(XObjectList* tree, const QString& name)
        : XGroupFolder(tree, name, XTreeState::QMGroupFlag, 3017, true)
    {
    }
};
