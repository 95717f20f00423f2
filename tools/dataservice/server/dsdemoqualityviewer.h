#pragma once
// The water-quality viewer's demo rows: results marked as needing
// attention, and right 17 (marking them) for the first demo user only.

#include <QString>

class DsDemoQualityViewer
{
public:
    DsDemoQualityViewer() = delete;
    static bool Write(const QString& projectFile, QString* error);
};
