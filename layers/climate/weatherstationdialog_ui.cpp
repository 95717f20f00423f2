#include "layers/climate/weatherstationdialog_ui.h"

#include "layers/common/xsitedialogform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QToolBox>
#include <QVBoxLayout>

namespace Ui {

using namespace XSiteDialogForm;

void WeatherStationDialog::setupUi(QDialog* dialog)
{
    QVBoxLayout* filters = SetupFilterPane(dialog, "WeatherStationDialog", 1017, 684, 1);
    AddToolbox(filters);
    pages[0] = AreaPage();
    pages[1] = ListPage(cbNetwork, lbNetwork, "cbNetwork", "lbNetwork");
    groupBox_5 = DataGroup(nullptr, cbPrecipitationDataExist, cbUseTimeConstrainPrecip, "cbPrecipitationDataExist",
                           "cbUseTimeConstrainPrecip", "groupBox_5");
    groupBox_4 = DataGroup(nullptr, cbSnowDepthDataExist, cbUseTimeConstrainSnowDepth, "cbSnowDepthDataExist",
                           "cbUseTimeConstrainSnowDepth", "groupBox_4");
    pages[2] = StackPage({groupBox_5, groupBox_4});
    pages[3] = StationMatchPage(this, true);
    AddPages({pages, pages + PageCount});

    // Auto Apply above the buttons, so that neither is cut at the pane's
    // default width.
    AddApplyRow(gbFilters, filters, cbAutoApplyFilters, pbApplyFilters, pbClearFilters, true);

    SetupSitePanes(dialog, 2,
                   {"gbFilteredStations", "table_filteredStations", "pushButton", "gbDisplayedStations",
                    "table_displayedStations", "pushButton_2"},
                   false);
    TakeStationPanes(this);
    // A long count wraps rather than being cut at the pane's default width.
    for (QLabel* count : {textLabelFW, textLabelWD})
        count->setWordWrap(true);
    // The lists start sorted by id as text, the order stations come in.
    for (QTableWidget* table : {table_filteredStations, table_displayedStations})
        table->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);

    retranslateUi(dialog);
}

void WeatherStationDialog::retranslateUi(QDialog* dialog)
{
    auto tr = [](const char* text) { return QCoreApplication::translate("WeatherStationDialog", text); };
    dialog->setWindowTitle(tr("Weather Stations"));
    gbFilters->setTitle(tr("Filters"));
    static const char* const titles[PageCount] = {"Area", "Network", "Data Availability", "Matching ID/Name"};
    for (int i = 0; i < PageCount; ++i)
        filterToolbox->setItemText(i, tr(titles[i]));
    cbArea->setText(tr("Active"));
    cbNetwork->setText(tr("Active"));
    comboArea->setItemText(0, tr("Current View"));
    comboArea->setItemText(1, tr("Project Area"));
    groupBox_5->setTitle(tr("Precipitation"));
    groupBox_4->setTitle(tr("Snow Depth"));
    for (QCheckBox* data : {cbPrecipitationDataExist, cbSnowDepthDataExist})
        data->setText(tr("Check Presence of Data"));
    for (QCheckBox* period : {cbUseTimeConstrainPrecip, cbUseTimeConstrainSnowDepth}) {
        period->setText(tr("Within Current Time Period Only"));
        period->setToolTip(
            tr("Presence of data will be checked only for the current time period if this box is checked."));
    }
    TranslateStationTexts("WeatherStationDialog", this);
}

} // namespace Ui
