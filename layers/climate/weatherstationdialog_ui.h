#pragma once
// The form of the weather-station dialog: filters on the left, the filtered
// stations in the middle, the stations to be displayed on the right, OK and
// Cancel below. Built in code in the shape a designer form has, so the
// dialog and its callers reach every widget as a public member.

#include "layers/common/xsiteimportform.h"

namespace Ui {

class WeatherStationDialog : public XStationImportForm
{
public:
    enum { PageCount = 4 };

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog) override;

    QWidget* pages[PageCount] = {};
    QCheckBox* cbNetwork = nullptr;
    QListWidget* lbNetwork = nullptr;
    QCheckBox* cbPrecipitationDataExist = nullptr;
    QCheckBox* cbUseTimeConstrainPrecip = nullptr;
    QCheckBox* cbSnowDepthDataExist = nullptr;
    QCheckBox* cbUseTimeConstrainSnowDepth = nullptr;
};

} // namespace Ui
