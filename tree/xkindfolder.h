#pragma once
// A data folder of the tree whose kind keeps its own folder class elsewhere
// (in the layers). Until that class is registered with the tree
// (XObjectList::RegisterFolder) the tree makes this one in its place, with
// the kind's name, key, older key and kind number, so the folder list, the
// document keys and the kind numbers stay whole; it makes no items.

#include "tree/xfolder.h"

class XKindFolder : public XFolder
{
    Q_OBJECT
public:
    XKindFolder(XObjectList* tree, const QString& name, const QString& key, const QString& secondKey, int typeId);
    XKindFolder(XFolder* parent, const QString& name, const QString& key, const QString& secondKey, int typeId);
    ~XKindFolder() override;

    int TypeId() override { return m_typeId; }

private:
    int m_typeId;
};
