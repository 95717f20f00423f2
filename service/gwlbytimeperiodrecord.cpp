#include "service/gwlbytimeperiodrecord.h"

GWLByTimePeriodRecord::~GWLByTimePeriodRecord() = default;
