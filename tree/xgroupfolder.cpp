/*
 * Sets the base's group flag after XRememberedFolder is built; layer passes skip such folders.
 */
#include "tree/xgroupfolder.h"

XGroupFolder::XGroupFolder(XObjectList* tree, const QString& name, XTreeState::FolderFlag flag, int typeId,
                           bool restoreShows)
    : XRememberedFolder(tree, name, flag, typeId, restoreShows)
{
    m_group = true;
}

XGroupFolder::~XGroupFolder() = default;
