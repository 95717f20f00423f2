#pragma once
// The head of a site collection's document record: the four strings
// (name, type name, class tag, version) and the data object's base block.
// The strings are read aside and taken only once the whole record has read,
// so a cut record leaves the collection's name and version as they were.

#include "data/zobjectdata.h"

#include <QDataStream>
#include <QString>

struct XSiteRecordHead
{
    QString name;
    QString typeName;
    QString classTag;
    QString version;

    // The strings, then the base block into object; false when either did
    // not read whole.
    bool Read(QDataStream& in, ZObjectData& object)
    {
        in >> name >> typeName >> classTag >> version;
        if (in.status() != QDataStream::Ok)
            return false;
        object.ZObjectData::Read(in);
        return in.status() == QDataStream::Ok;
    }
    void ApplyTo(ZObjectData& object) const
    {
        object.name = name;
        object.typeName = typeName;
        object.classTag = classTag;
        object.version = version;
    }
};
