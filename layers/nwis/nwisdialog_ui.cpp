/*
 * Builds the search dialog's widgets and layouts by hand and sets their texts separately. setupUi
 * creates three panes in a splitter (filters, filtered sites, displayed sites) above an OK and
 * Cancel row, then calls retranslateUi, which can be called again later for a new language. The
 * widgets are left in member pointers that the dialog class reads and connects, and Qt's parent
 * ownership deletes them with the dialog.
 */
#include "layers/nwis/nwisdialog_ui.h"

#include "layers/common/xsitedialogform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QSplitter>
#include <QTableWidget>
#include <QToolBox>
#include <QVBoxLayout>

namespace {
// Sets name, spacing and margins of a new layout in one expression. A negative margin leaves the
// layout's own margins alone, which the nested button rows use by passing -1.
template <class Layout>
Layout* Named(Layout* layout, const char* name, int spacing, int margins)
{
    layout->setObjectName(QString::fromLatin1(name));
    layout->setSpacing(spacing);
    if (margins >= 0)
        layout->setContentsMargins(margins, margins, margins, margins);
    return layout;
}

// The widget form of the helper: it returns the pointer with its own type, so a new widget can be
// named and assigned in one statement.
template <class Widget>
Widget* Named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}
} // namespace

// Needs a fresh dialog, since it installs the top-level layout. Signals are not connected here;
// the dialog class does that after this call.
void Ui_NWISDialog::setupUi(QDialog* dialog)
{
    // A name given by the caller is kept; only an unnamed dialog gets the default.
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("NWISDialog"));
    dialog->resize(1058, 695);
    dialog->setFont(QFont(QStringLiteral("Segoe UI"), 9));
    dialog->setSizeGripEnabled(true);
    dialog->setModal(false);

    verticalLayout_3 = Named(new QVBoxLayout(dialog), "verticalLayout_3", 6, 9);
    splitter = Named(new QSplitter(dialog), "splitter");
    splitter->setOrientation(Qt::Horizontal);
    QSizePolicy expanding(QSizePolicy::Expanding, QSizePolicy::Expanding);
    expanding.setHorizontalStretch(0);
    expanding.setVerticalStretch(0);
    splitter->setSizePolicy(expanding);

    gbFilters = Named(new QGroupBox(splitter), "gbFilters");
    verticalLayout = Named(new QVBoxLayout(gbFilters), "verticalLayout", 6, 9);
    filterToolbox = Named(new QToolBox(gbFilters), "filterToolbox");
    filterToolbox->setFrameShape(QFrame::NoFrame);
    filterToolbox->setFrameShadow(QFrame::Plain);
    // Created without a parent: the toolbox takes the page over in addItem below.
    page1 = Named(new QWidget(), "page1");
    page1->setGeometry(QRect(0, 0, 358, 483));
    verticalLayout_5 = Named(new QVBoxLayout(page1), "verticalLayout_5", 6, 9);
    cbArea = Named(new QCheckBox(page1), "cbArea");
    verticalLayout_5->addWidget(cbArea);
    comboArea = Named(new QComboBox(page1), "comboArea");
    verticalLayout_5->addWidget(comboArea);
    label_2 = Named(new QLabel(page1), "label_2");
    verticalLayout_5->addWidget(label_2);
    // The expanding spacer takes up the spare height and keeps the controls at the top of the
    // page.
    verticalLayout_5->addItem(new QSpacerItem(219, 486, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // Added with an empty title, because retranslateUi supplies the text.
    filterToolbox->addItem(page1, QString());

    page7 = Named(new QWidget(), "page7");
    page7->setGeometry(QRect(0, 0, 263, 143));
    verticalLayout_4 = Named(new QVBoxLayout(page7), "verticalLayout_4", 6, 9);
    // The three radio buttons share this box as parent, which makes them exclude one another:
    // checking one unchecks the other two.
    gbGroundwaterElevationData = Named(new QGroupBox(page7), "gbGroundwaterElevationData");
    // The Maximum policy keeps the box from growing taller than its size hint, so the spacer under
    // it gets the extra height.
    gbGroundwaterElevationData->setSizePolicy(QSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum));
    verticalLayout_2 = Named(new QVBoxLayout(gbGroundwaterElevationData), "verticalLayout_2", 6, 9);
    rbAutomated = Named(new QRadioButton(gbGroundwaterElevationData), "rbAutomated");
    verticalLayout_2->addWidget(rbAutomated);
    rbManual = Named(new QRadioButton(gbGroundwaterElevationData), "rbManual");
    verticalLayout_2->addWidget(rbManual);
    rbAllAbove = Named(new QRadioButton(gbGroundwaterElevationData), "rbAllAbove");
    verticalLayout_2->addWidget(rbAllAbove);
    verticalLayout_4->addWidget(gbGroundwaterElevationData);
    verticalLayout_4->addItem(new QSpacerItem(16, 60, QSizePolicy::Minimum, QSizePolicy::Expanding));
    filterToolbox->addItem(page7, QString());
    verticalLayout->addWidget(filterToolbox);

    // Made without a parent; addLayout below hands it to the pane's layout, which then owns it.
    hboxLayout = Named(new QHBoxLayout(), "hboxLayout", 6, -1);
    cbAutoApplyFilters = Named(new QCheckBox(gbFilters), "cbAutoApplyFilters");
    hboxLayout->addWidget(cbAutoApplyFilters);
    pbApplyFilters = Named(new QPushButton(gbFilters), "pbApplyFilters");
    hboxLayout->addWidget(pbApplyFilters);
    pbClearFilters = Named(new QPushButton(gbFilters), "pbClearFilters");
    hboxLayout->addWidget(pbClearFilters);
    verticalLayout->addLayout(hboxLayout);
    // The panes go in from left to right as filters, filtered sites, displayed sites. The dialog
    // saves and restores splitter sizes by position, so a changed order would give stored widths
    // to the wrong panes.
    splitter->addWidget(gbFilters);

    gbFilteredStations = Named(new QGroupBox(splitter), "gbFilteredStations");
    gridLayout_10 = Named(new QGridLayout(gbFilteredStations), "gridLayout_10", 6, 9);
    // The dialog code relies on the column order in both tables: the site id in column 0 and the
    // name in column 1.
    table_filteredWells = XSiteDialogForm::MakeTable(gbFilteredStations, "table_filteredWells", 2);
    // Long names are cut at the cell edge and not shortened with an ellipsis.
    table_filteredWells->setTextElideMode(Qt::ElideNone);
    table_filteredWells->horizontalHeader()->setHighlightSections(false);
    table_filteredWells->verticalHeader()->setHighlightSections(true);
    gridLayout_10->addWidget(table_filteredWells, 0, 0);
    textLabelFW = Named(new QLabel(gbFilteredStations), "textLabelFW");
    textLabelFW->setWordWrap(false);
    gridLayout_10->addWidget(textLabelFW, 1, 0);
    hboxLayout1 = Named(new QHBoxLayout(), "hboxLayout1", 6, -1);
    // The expanding spacer comes first in the row and so pushes the two Add buttons to the right.
    hboxLayout1->addItem(new QSpacerItem(88, 16, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pbAddAll = Named(new QPushButton(gbFilteredStations), "pbAddAll");
    hboxLayout1->addWidget(pbAddAll);
    pbAdd = Named(new QPushButton(gbFilteredStations), "pbAdd");
    hboxLayout1->addWidget(pbAdd);
    gridLayout_10->addLayout(hboxLayout1, 2, 0);
    splitter->addWidget(gbFilteredStations);

    gbDisplayedStations = Named(new QGroupBox(splitter), "gbDisplayedStations");
    gridLayout_11 = Named(new QGridLayout(gbDisplayedStations), "gridLayout_11", 6, 9);
    table_displayedWells = XSiteDialogForm::MakeTable(gbDisplayedStations, "table_displayedWells", 2);
    gridLayout_11->addWidget(table_displayedWells, 0, 0);
    textLabelWD = Named(new QLabel(gbDisplayedStations), "textLabelWD");
    textLabelWD->setWordWrap(false);
    gridLayout_11->addWidget(textLabelWD, 1, 0);
    hboxLayout2 = Named(new QHBoxLayout(), "hboxLayout2", 6, -1);
    hboxLayout2->addItem(new QSpacerItem(35, 16, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pbRemove = Named(new QPushButton(gbDisplayedStations), "pbRemove");
    // The remove buttons carry only "<" and "<<", so their width is capped at 35 pixels to keep
    // them narrow.
    pbRemove->setMaximumWidth(35);
    hboxLayout2->addWidget(pbRemove);
    pbRemoveAll = Named(new QPushButton(gbDisplayedStations), "pbRemoveAll");
    pbRemoveAll->setMaximumWidth(35);
    hboxLayout2->addWidget(pbRemoveAll);
    gridLayout_11->addLayout(hboxLayout2, 2, 0);
    splitter->addWidget(gbDisplayedStations);
    verticalLayout_3->addWidget(splitter);

    hboxLayout3 = Named(new QHBoxLayout(), "hboxLayout3", 6, -1);
    // Keeps OK and Cancel at the right edge however wide the dialog gets.
    hboxLayout3->addItem(new QSpacerItem(190, 16, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pbOK = Named(new QPushButton(dialog), "pbOK");
    hboxLayout3->addWidget(pbOK);
    pbCancel = Named(new QPushButton(dialog), "pbCancel");
    hboxLayout3->addWidget(pbCancel);
    verticalLayout_3->addLayout(hboxLayout3);

    // Each call puts the second widget right after the first, so the calls form one chain and
    // their order matters. They come after the layouts are built because both widgets must belong
    // to the same window. The radio buttons end the chain, after Cancel.
    QWidget::setTabOrder(cbArea, comboArea);
    QWidget::setTabOrder(comboArea, cbAutoApplyFilters);
    QWidget::setTabOrder(cbAutoApplyFilters, pbApplyFilters);
    QWidget::setTabOrder(pbApplyFilters, pbClearFilters);
    QWidget::setTabOrder(pbClearFilters, table_filteredWells);
    QWidget::setTabOrder(table_filteredWells, pbAddAll);
    QWidget::setTabOrder(pbAddAll, pbAdd);
    QWidget::setTabOrder(pbAdd, table_displayedWells);
    QWidget::setTabOrder(table_displayedWells, pbRemove);
    QWidget::setTabOrder(pbRemove, pbRemoveAll);
    QWidget::setTabOrder(pbRemoveAll, pbOK);
    QWidget::setTabOrder(pbOK, pbCancel);
    QWidget::setTabOrder(pbCancel, rbAutomated);
    QWidget::setTabOrder(rbAutomated, rbManual);
    QWidget::setTabOrder(rbManual, rbAllAbove);

    // Has to follow the creation of the widgets, since it uses the member pointers without
    // checking them.
    retranslateUi(dialog);
    filterToolbox->setCurrentIndex(0);
}

// Sets the visible texts, headers, tooltips and shortcuts, and fills the area combo with its two
// fixed entries.
void Ui_NWISDialog::retranslateUi(QDialog* dialog)
{
    // Looks texts up under the context "NWISDialog", so translation files must use that same
    // context name.
    auto tr = [](const char* text) { return QCoreApplication::translate("NWISDialog", text); };
    dialog->setWindowTitle(tr("Wells"));
    gbFilters->setTitle(tr("Filters"));
    cbArea->setText(tr("Active"));
    comboArea->clear();
    // These entries take indexes 0 and 1, matching the first two area keys in the dialog, which
    // adds saved views from index 2 on.
    comboArea->insertItems(0, {tr("Current View"), tr("Project Area")});
    label_2->setText(tr("\"Area\" is the master filter and must be activated."));
    filterToolbox->setItemText(filterToolbox->indexOf(page1), tr("Area"));
    // The dialog removes this page for stations; indexOf then gives -1 and there is no title to
    // set.
    if (filterToolbox->indexOf(page7) >= 0)
        filterToolbox->setItemText(filterToolbox->indexOf(page7), tr("Data Availability"));
    gbGroundwaterElevationData->setTitle(tr("Groundwater Elevation Data"));
    rbAutomated->setText(tr("Have automated time-series data"));
    rbManual->setText(tr("Have manually collected data"));
    rbAllAbove->setText(tr("All of the above"));
    cbAutoApplyFilters->setToolTip(tr("Check this box to automatically update the list of Filtered Wells"));
    cbAutoApplyFilters->setText(tr("Auto Apply Filters"));
    pbApplyFilters->setToolTip(tr("Apply selected filters and update the list of Filtered Wells"));
    pbApplyFilters->setText(tr("Apply Filters"));
    // An empty key sequence leaves the button without a shortcut.
    pbApplyFilters->setShortcut(QKeySequence());
    pbClearFilters->setToolTip(tr("Clear all filters"));
    pbClearFilters->setText(tr("Clear Filters"));
    pbClearFilters->setShortcut(QKeySequence());
    gbFilteredStations->setTitle(tr("Filtered Sites"));
    for (QTableWidget* table : {table_filteredWells, table_displayedWells})
        table->setHorizontalHeaderLabels({tr("Site ID"), tr("Name")});
    // Both count labels start at 0 and are overwritten by the dialog once it has rows to count.
    textLabelFW->setText(tr("Number of sites in this list: 0"));
    pbAddAll->setText(tr("Add All >>"));
    pbAdd->setToolTip(tr("Add highlighted wells to the display list"));
    pbAdd->setText(tr("&Add >"));
    // Set after the text, because setText replaces a button's shortcut with the one marked by "&"
    // in the text, or with none.
    pbAdd->setShortcut(QKeySequence(tr("Alt+A")));
    gbDisplayedStations->setTitle(tr("Sites to be Displayed"));
    textLabelWD->setText(tr("Number of sites in this list: 0"));
    pbRemove->setToolTip(tr("Remove highlighted wells from the dispaly list"));
    pbRemove->setText(tr("<"));
    // The text "<" marks no shortcut letter, so Alt+R comes from this call alone and must stay
    // below setText.
    pbRemove->setShortcut(QKeySequence(tr("Alt+R")));
    pbRemoveAll->setText(tr("<<"));
    pbOK->setText(tr("&OK"));
    pbOK->setShortcut(QKeySequence(tr("Alt+O")));
    pbCancel->setText(tr("&Cancel"));
    pbCancel->setShortcut(QKeySequence(tr("Alt+C")));
}
