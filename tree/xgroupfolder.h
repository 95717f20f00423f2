#pragma once
// The shape of the four group folders, which hold only other folders and
// remember their expanded and checked states in the application state (the
// document's global data saves them).

#include "tree/xfolder.h"
#include "tree/xtreestate.h"

class XGroupFolder : public XFolder
{
    Q_OBJECT
public:
    ~XGroupFolder() override;

    int TypeId() override { return m_typeId; }
    void setExpanded(bool expanded) override;
    void SetVisible(bool visible) override;
    void RestoreState() override;

protected:
    // restoreShows: RestoreState checks the folder with notification (the
    // map follows); otherwise it only sets the check box.
    XGroupFolder(XObjectList* tree, const QString& name, XTreeState::FolderFlag flag, int typeId, bool restoreShows);

private:
    XTreeState::FolderFlag m_flag;
    int m_typeId;
    bool m_restoreShows;
};
