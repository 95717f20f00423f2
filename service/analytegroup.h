#pragma once
// A named set of water-quality analytes of the database.

#include <QDataStream>
#include <QString>

class AnalyteGroup
{
public:
    AnalyteGroup();
    virtual ~AnalyteGroup();

    int AnalyteGroupID = 0;
    QString GUID;
    QString Name;
    QString comments;
    QString Version = QStringLiteral("1.0");
};

// Cache layout: format text, id, name, GUID, comments.
QDataStream& operator<<(QDataStream& out, const AnalyteGroup& group);
QDataStream& operator>>(QDataStream& in, AnalyteGroup& group);
