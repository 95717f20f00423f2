#pragma once
// The form of the station selection dialog: filters on the left, the
// filtered stations in the middle, the stations to be displayed on the
// right, OK and Cancel below. Built in code in the shape a designer form
// has, so the dialog and its callers reach every widget as a public member.

#include "layers/common/xsiteimportform.h"

namespace Ui {

class SWStations : public XStationImportForm
{
public:
    enum { PageCount = 7 };

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog) override;

    QWidget* page = nullptr;
    QWidget* AccessModePage = nullptr;
    QWidget* StationTypePage = nullptr;
    QWidget* StationGroupPage = nullptr;
    QWidget* CountyPage = nullptr;
    QWidget* DataPage = nullptr;
    QWidget* MatchPage = nullptr;
    QCheckBox* cbAccessMode = nullptr;
    QListWidget* lbAccessMode = nullptr;
    QCheckBox* cbStationType = nullptr;
    QListWidget* lbStationType = nullptr;
    QCheckBox* cbStationGroup = nullptr;
    QListWidget* lbStationGroup = nullptr;
    QCheckBox* cbCounty = nullptr;
    QListWidget* lbCounty = nullptr;
    QCheckBox* cbFlowDataExist = nullptr;
    QCheckBox* cbUseTimeConstrainFlow = nullptr;
    QCheckBox* cbWaterQualityDataExist = nullptr;
    QCheckBox* cbUseTimeConstrainWQ = nullptr;
};

} // namespace Ui
