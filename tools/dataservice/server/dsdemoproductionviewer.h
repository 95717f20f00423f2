#pragma once
// The production viewer's demo rows: monthly production periods, a few of
// them dubious, for every tenth county well that has water levels, so the
// same wells chart both.

#include <QString>

class DsDemoProductionViewer
{
public:
    DsDemoProductionViewer() = delete;
    static bool Write(const QString& projectFile, QString* error);
};
