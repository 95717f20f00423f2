#include "tree/xgroupfolder.h"

XGroupFolder::XGroupFolder(XObjectList* tree, const QString& name, XTreeState::FolderFlag flag, int typeId,
                           bool restoreShows)
    : XFolder(tree, name), m_flag(flag), m_typeId(typeId), m_restoreShows(restoreShows)
{
    m_group = true;
}

XGroupFolder::~XGroupFolder() = default;

void XGroupFolder::setExpanded(bool expanded)
{
    XTreeState::Current().ExpandedFlag(m_flag) = expanded;
    XFolder::setExpanded(expanded);
}

void XGroupFolder::SetVisible(bool visible)
{
    XTreeState::Current().CheckedFlag(m_flag) = visible;
    XFolder::SetVisible(visible);
}

void XGroupFolder::RestoreState()
{
    XTreeState& state = XTreeState::Current();
    setExpanded(state.ExpandedFlag(m_flag));
    const bool checked = state.CheckedFlag(m_flag);
    if (m_restoreShows)
        SetChecked(checked, true);
    else
        setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}
