#include "layers/surfacewater/swstations_ui.h"

#include "layers/common/xsitedialogform.h"
#include "layers/common/xsiteimportdialog.h"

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

void SWStations::setupUi(QDialog* dialog)
{
    dialog->setObjectName(QStringLiteral("SWStations"));
    dialog->resize(990, 684);
    dialog->setFont(QFont(QStringLiteral("Segoe UI"), 9));
    dialog->setSizeGripEnabled(true);
    dialog->setModal(false);

    auto* top = new QVBoxLayout(dialog);
    splitter = new QSplitter(Qt::Horizontal, dialog);
    splitter->setObjectName(QStringLiteral("splitter"));
    top->addWidget(splitter);

    gbFilters = new QGroupBox(splitter);
    gbFilters->setObjectName(QStringLiteral("gbFilters"));
    auto* filters = new QVBoxLayout(gbFilters);
    filterToolbox = new QToolBox(gbFilters);
    filterToolbox->setObjectName(QStringLiteral("filterToolbox"));
    filterToolbox->setFrameShape(QFrame::NoFrame);
    filters->addWidget(filterToolbox, 1);

    page = new QWidget;
    page->setObjectName(QStringLiteral("page"));
    {
        auto* layout = new QVBoxLayout(page);
        cbArea = MakeCheck(page, "cbArea");
        comboArea = new QComboBox(page);
        comboArea->setObjectName(QStringLiteral("comboArea"));
        comboArea->addItem(QString());
        comboArea->addItem(QString());
        layout->addWidget(cbArea);
        layout->addWidget(comboArea);
        layout->addStretch(1);
    }
    AccessModePage = ListPage(cbAccessMode, lbAccessMode, "cbAccessMode", "lbAccessMode");
    AccessModePage->setObjectName(QStringLiteral("AccessModePage"));
    StationTypePage = ListPage(cbStationType, lbStationType, "cbStationType", "lbStationType");
    StationTypePage->setObjectName(QStringLiteral("StationTypePage"));
    StationGroupPage = ListPage(cbStationGroup, lbStationGroup, "cbStationGroup", "lbStationGroup");
    StationGroupPage->setObjectName(QStringLiteral("StationGroupPage"));
    CountyPage = ListPage(cbCounty, lbCounty, "cbCounty", "lbCounty");
    CountyPage->setObjectName(QStringLiteral("CountyPage"));
    DataPage = new QWidget;
    DataPage->setObjectName(QStringLiteral("DataPage"));
    {
        auto* layout = new QVBoxLayout(DataPage);
        groupBox_5 = DataGroup(DataPage, cbFlowDataExist, cbUseTimeConstrainFlow, "cbFlowDataExist",
                               "cbUseTimeConstrainFlow");
        groupBox_5->setObjectName(QStringLiteral("groupBox_5"));
        groupBox_4 = DataGroup(DataPage, cbWaterQualityDataExist, cbUseTimeConstrainWQ, "cbWaterQualityDataExist",
                               "cbUseTimeConstrainWQ");
        groupBox_4->setObjectName(QStringLiteral("groupBox_4"));
        layout->addWidget(groupBox_5);
        layout->addWidget(groupBox_4);
        layout->addStretch(1);
    }
    MatchPage = new QWidget;
    MatchPage->setObjectName(QStringLiteral("MatchPage"));
    {
        auto* layout = new QVBoxLayout(MatchPage);
        groupBox_6 =
            MatchGroup(MatchPage, cbMatchStationID, leStationIDPattern, "cbMatchStationID", "leStationIDPattern");
        groupBox_6->setObjectName(QStringLiteral("groupBox_6"));
        groupBox_7 = MatchGroup(MatchPage, cbMatchStationName, leStationNamePattern, "cbMatchStationName",
                                "leStationNamePattern");
        groupBox_7->setObjectName(QStringLiteral("groupBox_7"));
        textLabel1_2 = new QLabel(MatchPage);
        textLabel1_2->setObjectName(QStringLiteral("textLabel1_2"));
        textLabel1_2->setWordWrap(false);
        layout->addWidget(groupBox_6);
        layout->addWidget(groupBox_7);
        layout->addWidget(textLabel1_2);
        layout->addStretch(1);
    }
    for (QWidget* p : {page, AccessModePage, StationTypePage, StationGroupPage, CountyPage, DataPage, MatchPage})
        filterToolbox->addItem(p, QString());
    filterToolbox->setCurrentIndex(0);

    AddApplyRow(gbFilters, filters, cbAutoApplyFilters, pbApplyFilters, pbClearFilters);

    const SitePanes panes =
        AddSitePanes(dialog, splitter, top, 2,
                     {"gbFilteredStations", "table_filteredStations", "pushButton", "gbDisplayedStations",
                      "table_displayedStations", "pushButton_2"},
                     true);
    TakeStationPanes(this, panes);
    table_filteredStations->setTextElideMode(Qt::ElideNone);
    table_filteredStations->horizontalHeader()->setHighlightSections(false);
    // The stations arrive in ascending id order; the list shows them so.
    for (QTableWidget* table : {table_filteredStations, table_displayedStations})
        table->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);

    retranslateUi(dialog);
}

void SWStations::retranslateUi(QDialog* dialog)
{
    auto tr = [](const char* text) { return QCoreApplication::translate("SWStations", text); };
    dialog->setWindowTitle(tr("Stations"));
    gbFilters->setTitle(tr("Filters"));
    static const char* const titles[PageCount] = {"Area",          "Access Mode",       "Station Type",
                                                  "Station Group", "County",            "Data Availability",
                                                  "Matching ID/Name"};
    for (int i = 0; i < PageCount; ++i)
        filterToolbox->setItemText(i, tr(titles[i]));
    for (QCheckBox* active : {cbArea, cbAccessMode, cbStationType, cbStationGroup, cbCounty})
        active->setText(tr("Active"));
    comboArea->setItemText(0, tr("Current View"));
    comboArea->setItemText(1, tr("Project Area"));
    groupBox_5->setTitle(tr("Flow Data"));
    groupBox_4->setTitle(tr("Water Parameter Data"));
    for (QCheckBox* data : {cbFlowDataExist, cbWaterQualityDataExist})
        data->setText(tr("Check Presence of Data"));
    for (QCheckBox* period : {cbUseTimeConstrainFlow, cbUseTimeConstrainWQ}) {
        period->setText(tr("Within Current Time Period Only"));
        period->setToolTip(
            tr("Presence of data will be checked only for the current time period if this box is checked."));
    }
    TranslateStationTexts("SWStations", this);
}

} // namespace Ui
