#pragma once
// The rows the stream-flow, effluent and water-parameter viewers show in the
// demo project beside the reports' and charts': station ViewerStation (open
// to everybody) with daily stream flows and effluent of 2022 (one dubious of
// each), nitrate (analyte 1) under methods 1 and 2, results stored as
// -999999 with and without a qualifier, and two results that need
// attention; station LongSeriesStation with 100,000 hourly stream flows from
// 2012 on.

#include <QString>

namespace DsDemoSWViewers {

constexpr int ViewerStation = 2514;
constexpr int LongSeriesStation = 2521;
constexpr int LongSeriesCount = 100000;

bool Write(const QString& projectFile, QString* error);

} // namespace DsDemoSWViewers
