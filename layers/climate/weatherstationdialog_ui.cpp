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

    // Pane 2: the filtered stations.
    gbFilteredStations = new QGroupBox(splitter);
    gbFilteredStations->setObjectName(QStringLiteral("gbFilteredStations"));
    gbFilteredStations->setMinimumWidth(225);
    auto* filtered = new QVBoxLayout(gbFilteredStations);
    table_filteredStations = MakeTable(gbFilteredStations, "table_filteredStations", 2);
    textLabelFW = new QLabel(gbFilteredStations);
    textLabelFW->setObjectName(QStringLiteral("textLabelFW"));
    // A long count wraps rather than being cut at the pane's default width.
    textLabelFW->setWordWrap(true);
    auto* addRow = new QHBoxLayout;
    pushButton = MakeButton(gbFilteredStations, "pushButton");
    pbAdd = MakeButton(gbFilteredStations, "pbAdd");
    addRow->addStretch(1);
    addRow->addWidget(pushButton);
    addRow->addWidget(pbAdd);
    filtered->addWidget(table_filteredStations, 1);
    filtered->addWidget(textLabelFW);
    filtered->addLayout(addRow);

    // Pane 3: the stations to be displayed.
    gbDisplayedStations = new QGroupBox(splitter);
    gbDisplayedStations->setObjectName(QStringLiteral("gbDisplayedStations"));
    gbDisplayedStations->setMinimumWidth(225);
    auto* displayed = new QVBoxLayout(gbDisplayedStations);
    table_displayedStations = MakeTable(gbDisplayedStations, "table_displayedStations", 2);
    textLabelWD = new QLabel(gbDisplayedStations);
    textLabelWD->setObjectName(QStringLiteral("textLabelWD"));
    textLabelWD->setWordWrap(true);
    auto* removeRow = new QHBoxLayout;
    pbRemove = MakeButton(gbDisplayedStations, "pbRemove");
    pbRemove->setMaximumWidth(35);
    pushButton_2 = MakeButton(gbDisplayedStations, "pushButton_2");
    pushButton_2->setMaximumWidth(35);
    pbSave = MakeButton(gbDisplayedStations, "pbSave");
    pbImport = MakeButton(gbDisplayedStations, "pbImport");
    removeRow->addWidget(pbRemove);
    removeRow->addWidget(pushButton_2);
    removeRow->addStretch(1);
    removeRow->addWidget(pbSave);
    removeRow->addWidget(pbImport);
    displayed->addWidget(table_displayedStations, 1);
    // The lists start sorted by id as text, the order stations come in.
    for (QTableWidget* table : {table_filteredStations, table_displayedStations})
        table->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    displayed->addWidget(textLabelWD);
    displayed->addLayout(removeRow);

    auto* buttons = new QHBoxLayout;
    pbOK = MakeButton(dialog, "pbOK");
    pbCancel = MakeButton(dialog, "pbCancel");
    buttons->addStretch(1);
    buttons->addWidget(pbOK);
    buttons->addWidget(pbCancel);
    top->addLayout(buttons);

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
    groupBox_6->setTitle(tr("Station ID"));
    cbMatchStationID->setText(tr("Match Station ID with the Pattern below"));
    groupBox_7->setTitle(tr("Station Name"));
    cbMatchStationName->setText(tr("Match Station Name with the Pattern below"));
    textLabel1_2->setText(tr("Enter the desired match pattern then press Enter.\n\nUse * or % to match any "
                             "substring.\n\nUse _ to match any single character."));
    cbAutoApplyFilters->setText(tr("Auto Apply Filters"));
    cbAutoApplyFilters->setToolTip(tr("Check this box to automatically update the list of Filtered Stations"));
    pbApplyFilters->setText(tr("Apply Filters"));
    pbApplyFilters->setToolTip(tr("Apply selected filters and update the list of Filtered Stations"));
    pbClearFilters->setText(tr("Clear Filters"));
    pbClearFilters->setToolTip(tr("Clear all filters"));

    gbFilteredStations->setTitle(tr("Filtered Stations"));
    gbDisplayedStations->setTitle(tr("Stations to be Displayed"));
    for (QTableWidget* table : {table_filteredStations, table_displayedStations})
        table->setHorizontalHeaderLabels({tr("Station ID"), tr("Name")});
    textLabelFW->setText(tr("Number of stations in this list: 0"));
    textLabelWD->setText(tr("Number of stations in this list: 0"));
    pushButton->setText(tr("Add All >>"));
    pushButton->setToolTip(tr("Add all stations to the display list"));
    pbAdd->setText(tr("&Add >"));
    pbAdd->setShortcut(QKeySequence(tr("Alt+A")));
    pbAdd->setToolTip(tr("Add highlighted stations to the display list"));
    pbRemove->setText(tr("<"));
    pbRemove->setShortcut(QKeySequence(tr("Alt+R")));
    pbRemove->setToolTip(tr("Remove highlighted stations from the dispaly list"));
    pushButton_2->setText(tr("<<"));
    pushButton_2->setToolTip(tr("Remove all stations from the dispaly list"));
    pbSave->setText(tr("&Save"));
    pbSave->setShortcut(QKeySequence(tr("Alt+S")));
    pbSave->setToolTip(tr("Save station identifiers in a file"));
    pbImport->setText(tr("&Import"));
    pbImport->setShortcut(QKeySequence(tr("Alt+I")));
    pbImport->setToolTip(tr("Import stations from a file containing station identifiers"));
    pbOK->setText(tr("&OK"));
    pbOK->setShortcut(QKeySequence(tr("Alt+O")));
    pbCancel->setText(tr("&Cancel"));
    pbCancel->setShortcut(QKeySequence(tr("Alt+C")));
}

} // namespace Ui
