#pragma once
// The demo's samples as the multi-chart windows' add-chart dialogs list them:
// station samples (SWSample) that group each station's results
// (SWSampleResult.SWSampleID), and well samples beyond the major ions, so
// that sites have several analytes each, some of them shared between sites
// and some found at a few sites only. Written after the other demo writers;
// it changes none of their rows but the results' sample ids.

#include <QString>

class DsDemoMultiCharts
{
public:
    DsDemoMultiCharts() = delete;

    // Every how many wells (of the first DsDemoTimeSeries::WellCount) has
    // samples of nitrate, arsenic and dissolved solids and one analyte of
    // its own range.
    static constexpr int SampledWellEvery = 5;

    static bool Write(const QString& projectFile, unsigned seed, QString* error);
};
