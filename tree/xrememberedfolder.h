#pragma once
// A top-level folder that remembers its expanded and checked states in the
// application state (the document's global data saves them): the group
// folders, the caption folder and the views folder.

#include "tree/xfolder.h"
#include "tree/xtreestate.h"

class XRememberedFolder : public XFolder
{
    Q_OBJECT
public:
    ~XRememberedFolder() override;

    int TypeId() override { return m_typeId; }
    void setExpanded(bool expanded) override;
    void SetVisible(bool visible) override;
    void RestoreState() override;

protected:
    // restoreShows: RestoreState checks the folder with notification (the
    // map follows); otherwise it only sets the check box.
    XRememberedFolder(XObjectList* tree, const QString& name, XTreeState::FolderFlag flag, int typeId,
                      bool restoreShows);

private:
    XTreeState::FolderFlag m_flag;
    int m_typeId;
    bool m_restoreShows;
};
