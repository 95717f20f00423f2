#include "tree/xrememberedfolder.h"

XRememberedFolder::XRememberedFolder(XObjectList* tree, const QString& name, XTreeState::FolderFlag flag,
                                     int typeId, bool restoreShows)
    : XFolder(tree, name), m_flag(flag), m_typeId(typeId), m_restoreShows(restoreShows)
{
}

XRememberedFolder::~XRememberedFolder() = default;

void XRememberedFolder::setExpanded(bool expanded)
{
    XTreeState::Current().ExpandedFlag(m_flag) = expanded;
    XFolder::setExpanded(expanded);
}

void XRememberedFolder::SetVisible(bool visible)
{
    XTreeState::Current().CheckedFlag(m_flag) = visible;
    XFolder::SetVisible(visible);
}

void XRememberedFolder::RestoreState()
{
    XTreeState& state = XTreeState::Current();
    setExpanded(state.ExpandedFlag(m_flag));
    const bool checked = state.CheckedFlag(m_flag);
    if (m_restoreShows)
        SetChecked(checked, true);
    else
        setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}
