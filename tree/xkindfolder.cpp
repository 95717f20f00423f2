/*
 * Both constructors differ only in where the folder hangs. The keys are assigned in the body
 * because they are members of XFolder, which an initializer list here cannot set.
 */
#include "tree/xkindfolder.h"

XKindFolder::XKindFolder(XObjectList* tree, const QString& name, const QString& key, const QString& secondKey,
                         int typeId)
    : XFolder(tree, name), m_typeId(typeId)
{
    m_folderKey = key;
    m_secondKey = secondKey;
}

XKindFolder::XKindFolder(XFolder* parent, const QString& name, const QString& key, const QString& secondKey,
                         int typeId)
    : XFolder(parent, name), m_typeId(typeId)
{
    m_folderKey = key;
    m_secondKey = secondKey;
}

XKindFolder::~XKindFolder() = default;
