#include "layers/climate/weatherstationdialog_ui.h"

#include "layers/common/xsitedialogform.h"

#include <QCheckBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace Ui {

using namespace XSiteDialogForm;

void WeatherStationDialog::setupUi(QDialog* dialog)
{
    QVBoxLayout* filters = SetupFilterPane(dialog, "WeatherStationDialog", 1017, 684, 1);
    AddToolbox(filters);
    pages[0] = AreaPage();
    pages[1] = ListPage(cbNetwork, lbNetwork, "cbNetwork", "lbNetwork");
    static const char* const dataNames[4] = {"cbPrecipitationDataExist", "cbUseTimeConstrainPrecip",
                                             "cbSnowDepthDataExist", "cbUseTimeConstrainSnowDepth"};
    pages[2] = StationDataPage(cbPrecipitationDataExist, cbUseTimeConstrainPrecip, cbSnowDepthDataExist,
                               cbUseTimeConstrainSnowDepth, dataNames);
    pages[3] = StationMatchPage(true);
    AddPages({pages, pages + PageCount});

    // Auto Apply above the buttons, so that neither is cut at the pane's
    // default width.
    AddApplyRow(gbFilters, filters, cbAutoApplyFilters, pbApplyFilters, pbClearFilters, true);

    SetupStationPanes(dialog, false);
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
    TranslateFilters("WeatherStationDialog", {"Area", "Network", "Data Availability", "Matching ID/Name"},
                     {cbArea, cbNetwork}, {cbPrecipitationDataExist, cbSnowDepthDataExist},
                     {cbUseTimeConstrainPrecip, cbUseTimeConstrainSnowDepth});
    groupBox_5->setTitle(tr("Precipitation"));
    groupBox_4->setTitle(tr("Snow Depth"));
    TranslateStationTexts("WeatherStationDialog");
}

} // namespace Ui
