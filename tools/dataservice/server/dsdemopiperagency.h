#pragma once
// The demo's Piper samples of the organisation-14 agency's wells that share
// a cross-reference id (X4140, wells 1 and 2): copies of well 3's samples
// and results, so that a multi-well major-ion workbook of wells 1, 2 and 3
// asks for the sheet "X4140" twice and for "NA_1", the name well 3's own
// cross-reference id holds. Written after the other Piper writers; it
// changes none of their rows.

#include <QString>

class DsDemoPiperAgency
{
public:
    DsDemoPiperAgency() = delete;

    static constexpr int SourceWellID = 3;
    static constexpr int SharedXrefWells[2] = {1, 2};

    static bool Write(const QString& projectFile, QString* error);
};
