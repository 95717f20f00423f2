#pragma once
// The well-efficiency viewer's demo rows: yearly pump tests, a few dubious,
// for every tenth county well ending in 9 (Yuba County), so the collection has
// curves; the first such well's tests are all dubious, the second has no
// ground-surface elevation and the third a profile of zero height (its
// depth and perforated depths 0).

#include <QString>

class DsDemoEfficiencyViewer
{
public:
    DsDemoEfficiencyViewer() = delete;
    static bool Write(const QString& projectFile, QString* error);
};
