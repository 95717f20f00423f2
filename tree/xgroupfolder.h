#pragma once
// The shape of the four group folders, which hold only other folders and
// remember their expanded and checked states in the application state (the
// document's global data saves them).

#include "tree/xrememberedfolder.h"

class XGroupFolder : public XRememberedFolder
{
    Q_OBJECT
public:
    ~XGroupFolder() override;

protected:
    XGroupFolder(XObjectList* tree, const QString& name, XTreeState::FolderFlag flag, int typeId, bool restoreShows);
};
