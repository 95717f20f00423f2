/*
 * Gives the record its defaulted constructor and virtual destructor, out of line.
 */
#include "layers/wqp/nwqmctimeseriesrecord.h"

NWQMCTimeSeriesRecord::NWQMCTimeSeriesRecord() = default;

NWQMCTimeSeriesRecord::~NWQMCTimeSeriesRecord() = default;
