#pragma once
// The form of the weather-station dialog: filters on the left, the filtered
// stations in the middle, the stations to be displayed on the right, OK and
// Cancel below. Built in code in the shape a designer form has, so the
// dialog and its callers reach every widget as a public member.

#include "layers/common/xsiteimportform.h"

namespace Ui {

class WeatherStationDialog : public XSiteImportForm
{
public:
    enum { PageCount = 4 };

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog) override;

    QWidget* pages[PageCount] = {};
    QCheckBox* cbNetwork = nullptr;
    QListWidget* lbNetwork = nullptr;
    QGroupBox* groupBox_5 = nullptr;
    QCheckBox* cbPrecipitationDataExist = nullptr;
    QCheckBox* cbUseTimeConstrainPrecip = nullptr;
    QGroupBox* groupBox_4 = nullptr;
    QCheckBox* cbSnowDepthDataExist = nullptr;
    QCheckBox* cbUseTimeConstrainSnowDepth = nullptr;
    QGroupBox* groupBox_6 = nullptr;
    QCheckBox* cbMatchStationID = nullptr;
    QLineEdit* leStationIDPattern = nullptr;
    QGroupBox* groupBox_7 = nullptr;
    QCheckBox* cbMatchStationName = nullptr;
    QLineEdit* leStationNamePattern = nullptr;
    QLabel* textLabel1_2 = nullptr;
    QGroupBox* gbFilteredStations = nullptr;
    QTableWidget* table_filteredStations = nullptr;
    QPushButton* pushButton = nullptr;
    QGroupBox* gbDisplayedStations = nullptr;
    QTableWidget* table_displayedStations = nullptr;
    QPushButton* pushButton_2 = nullptr;
};

} // namespace Ui
