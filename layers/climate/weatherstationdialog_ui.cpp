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
    dialog->setObjectName(QStringLiteral("WeatherStationDialog"));
    dialog->resize(1017, 684);
    dialog->setFont(QFont(QStringLiteral("Segoe UI"), 9));
    dialog->setSizeGripEnabled(true);
    dialog->setModal(false);

    auto* top = new QVBoxLayout(dialog);
    splitter = new QSplitter(Qt::Horizontal, dialog);
    splitter->setObjectName(QStringLiteral("splitter"));
    top->addWidget(splitter, 1);

    // Pane 1: the filters.
    gbFilters = new QGroupBox(splitter);
    gbFilters->setObjectName(QStringLiteral("gbFilters"));
    auto* filters = new QVBoxLayout(gbFilters);
    filterToolbox = new QToolBox(gbFilters);
    filterToolbox->setObjectName(QStringLiteral("filterToolbox"));
    filterToolbox->setFrameShape(QFrame::NoFrame);
    filters->addWidget(filterToolbox, 1);

    pages[0] = new QWidget;
    {
        auto* layout = new QVBoxLayout(pages[0]);
        cbArea = MakeCheck(pages[0], "cbArea");
        comboArea = new QComboBox(pages[0]);
        comboArea->setObjectName(QStringLiteral("comboArea"));
        comboArea->addItem(QString());
        comboArea->addItem(QString());
        layout->addWidget(cbArea);
        layout->addWidget(comboArea);
        layout->addStretch(1);
    }
    pages[1] = ListPage(cbNetwork, lbNetwork, "cbNetwork", "lbNetwork");
    pages[2] = new QWidget;
    {
        auto* layout = new QVBoxLayout(pages[2]);
        groupBox_5 = DataGroup(pages[2], cbPrecipitationDataExist, cbUseTimeConstrainPrecip,
                               "cbPrecipitationDataExist", "cbUseTimeConstrainPrecip");
        groupBox_5->setObjectName(QStringLiteral("groupBox_5"));
        groupBox_4 = DataGroup(pages[2], cbSnowDepthDataExist, cbUseTimeConstrainSnowDepth, "cbSnowDepthDataExist",
                               "cbUseTimeConstrainSnowDepth");
        groupBox_4->setObjectName(QStringLiteral("groupBox_4"));
        layout->addWidget(groupBox_5);
        layout->addWidget(groupBox_4);
        layout->addStretch(1);
    }
    pages[3] = new QWidget;
    {
        auto* layout = new QVBoxLayout(pages[3]);
        groupBox_6 =
            MatchGroup(pages[3], cbMatchStationID, leStationIDPattern, "cbMatchStationID", "leStationIDPattern");
        groupBox_6->setObjectName(QStringLiteral("groupBox_6"));
        groupBox_7 = MatchGroup(pages[3], cbMatchStationName, leStationNamePattern, "cbMatchStationName",
                                "leStationNamePattern");
        groupBox_7->setObjectName(QStringLiteral("groupBox_7"));
        textLabel1_2 = new QLabel(pages[3]);
        textLabel1_2->setObjectName(QStringLiteral("textLabel1_2"));
        textLabel1_2->setWordWrap(true);
        layout->addWidget(groupBox_6);
        layout->addWidget(groupBox_7);
        layout->addWidget(textLabel1_2);
        layout->addStretch(1);
    }
    for (int i = 0; i < PageCount; ++i)
        filterToolbox->addItem(pages[i], QString());
    filterToolbox->setCurrentIndex(0);

    // Auto Apply above the buttons, so that neither is cut at the pane's
    // default width.
    auto* applyRow = new QHBoxLayout;
    cbAutoApplyFilters = MakeCheck(gbFilters, "cbAutoApplyFilters");
    pbApplyFilters = MakeButton(gbFilters, "pbApplyFilters");
    pbClearFilters = MakeButton(gbFilters, "pbClearFilters");
    filters->addWidget(cbAutoApplyFilters);
    applyRow->addStretch(1);
    applyRow->addWidget(pbApplyFilters);
    applyRow->addWidget(pbClearFilters);
    filters->addLayout(applyRow);

    TakeStationPanes(this, AddSitePanes(dialog, splitter, top, 2,
                                        {"gbFilteredStations", "table_filteredStations", "pushButton",
                                         "gbDisplayedStations", "table_displayedStations", "pushButton_2"},
                                        false));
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
