/*
 * Binds the dialogs' names by reference to a ReportSetting, which must outlive this object because
 * writes go straight through. The groundwater flag chooses the stored fields behind the last five
 * references.
 */
#include "layers/reports/reportsettingfields.h"

ReportSettingFields::ReportSettingFields(ReportSetting& s, bool groundwater)
    : outputFormat(s.format),
      deliveryMethod(s.choiceIndex),
      recipients(s.text2),
      startDate(s.startDate),
      endDate(s.endDate),
      analyteIDs(s.text3),
      collection(groundwater ? s.wellCollection : s.swStationCollection),
      aliasSource(groundwater ? s.gwOption1 : s.swOption1),
      selectedOnly(groundwater ? s.selectedOnly : s.swOption4),
      showSelectedAnalytesOnly(groundwater ? s.gwOption4 : s.swOption5),
      analyteGroupGUID(groundwater ? s.gwGroup : s.swGroup)
{
}
