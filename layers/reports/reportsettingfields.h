#pragma once
// The values a report dialog keeps per server report, by the names the
// dialogs use, over the stored record (ReportSetting), whose fields carry
// older names. The stored record and its stream stay as documents hold
// them; this is the one place that says which stored field holds which
// value:
//
//   outputFormat                     format
//   deliveryMethod                   choiceIndex
//   recipients                       text2
//   analyteIDs (both dialogs)        text3
//   wellCollection                   wellCollection
//   wellAliasSource                  gwOption1
//   selectedWellsOnly                selectedOnly
//   wellShowSelectedAnalytesOnly     gwOption4
//   wellAnalyteGroupGUID             gwGroup
//   stationCollection                swStationCollection
//   stationAliasSource               swOption1
//   selectedStationsOnly             swOption4
//   stationShowSelectedAnalytesOnly  swOption5
//   stationAnalyteGroupGUID          swGroup
//
// Each value sits on a stored field with the same default, so that a record
// made before the dialog wrote it reads as the dialog's default: swOption3
// (default 1) holds none of them, the selected-only flags default to 0.
// text1 is the report's GUID and spareInt the report list's in-use mark
// (DBReportTable); neither is the dialog's.

#include "service/reportsetting.h"

#include <QString>

class ReportSettingFields
{
public:
    // The fields of one twin: the well fields for groundwater, the station
    // fields for surface water.
    ReportSettingFields(ReportSetting& setting, bool groundwater);

    QString& outputFormat;
    int& deliveryMethod;
    QString& recipients;
    QDate& startDate;
    QDate& endDate;
    QString& analyteIDs;
    QString& collection;
    QString& aliasSource;
    int& selectedOnly;
    int& showSelectedAnalytesOnly;
    QString& analyteGroupGUID;
};
