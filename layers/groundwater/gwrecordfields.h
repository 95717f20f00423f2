#pragma once
// The fields of the groundwater records under the names the data tables and
// reports give them. The records keep the names of their payload slots
// (GWLElevationRecord, GWProductionRecord and GWQRecord are read from the
// service's packed replies and stored in the cache in that layout); this is
// the one place that says which slot holds what.

#include "service/gwlelevationrecord.h"
#include "service/gwproductionrecord.h"
#include "service/gwqrecord.h"

#include <QString>

namespace GWRecordFields {

// Water levels: comments, data tracking id (text) and data provider
// (organisation id, -1 none) travel in the auxiliary slots.
inline const QString& Comments(const GWLElevationRecord& r) { return r.AuxText1; }
inline const QString& DataTrackingId(const GWLElevationRecord& r) { return r.AuxText2; }
inline int DataProviderId(const GWLElevationRecord& r) { return r.AuxTag; }

// Production periods: the record id (WellProductionID) is the first id of
// the reply, the well id the second; the data tracking id is the integer
// slot, the comments the text.
inline int RecordId(const GWProductionRecord& r) { return r.IdB; }
inline int& RecordIdRef(GWProductionRecord& r) { return r.IdB; }
inline int DataTrackingId(const GWProductionRecord& r) { return r.AuxCode; }
inline const QString& Comments(const GWProductionRecord& r) { return r.Text; }

// Water-quality results (one SampleResult row each; RecordId is its
// SampleResultID): the qualifier and analysis type ids, the need-attention
// mark, detection limit and sample depth (-999999 when missing) in the
// numbered slots; the trailing texts hold the data tracking id, comments,
// the measurement method id (QSelector, "1" by default) and the data
// provider (QTag, -1 none).
inline int QualifierId(const GWQRecord& r) { return r.QInt1; }
inline int NeedAttention(const GWQRecord& r) { return r.QInt2; }
inline int AnalysisTypeId(const GWQRecord& r) { return r.QInt3; }
inline double DetectionLimit(const GWQRecord& r) { return r.QValue1; }
inline double SampleDepth(const GWQRecord& r) { return r.QValue2; }
inline const QString& DataTrackingId(const GWQRecord& r) { return r.QText1; }
inline const QString& Comments(const GWQRecord& r) { return r.QText2; }
inline const QString& MeasurementMethodId(const GWQRecord& r) { return r.QSelector; }
inline int DataProviderId(const GWQRecord& r) { return r.QTag; }

} // namespace GWRecordFields
