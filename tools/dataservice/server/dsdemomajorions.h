#pragma once
// Major-ion samples of the wells of Sutter and Yuba counties: one to three
// yearly samples a well, the last in the default period ("Fall 2022"), each
// with the nine ions of a Piper diagram and the dissolved solids. A well
// keeps its water type from sample to sample; cations and anions balance
// within a few percent, carbonate is mostly a non-detect. Written last; it
// changes none of the other writers' rows.

#include <QString>

class DsDemoMajorIons
{
public:
    DsDemoMajorIons() = delete;

    // The counties whose wells are sampled.
    static const char* const Counties[2];

    static bool Write(const QString& projectFile, unsigned seed, QString* error);
};
