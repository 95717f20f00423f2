/*
 * Builds the widgets that the site import dialogs share and gives them translated texts, while a
 * derived form supplies the pages and names. The building steps depend on one another:
 * SetupFilterPane makes the layout, splitter and filter group, AddToolbox puts the tool box in
 * that group, AddPages fills it, and SetupSitePanes uses the same splitter and layout. They hand
 * widgets on through member pointers that start out null, so the order matters. The translate
 * methods come last and only set texts on existing widgets, so they can run again when the
 * language changes.
 */
#include "layers/common/xsiteimportform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFont>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QToolBox>
#include <QVBoxLayout>

namespace Ui {

using namespace XSiteDialogForm;

QVBoxLayout* XSiteImportForm::SetupFilterPane(QDialog* dialog, const char* name, int width, int height,
                                              int splitterStretch)
{
    dialog->setObjectName(QString::fromLatin1(name));
    dialog->resize(width, height);
    dialog->setFont(QFont(QStringLiteral("Segoe UI"), 9));
    dialog->setSizeGripEnabled(true);
    dialog->setModal(false);

    // Constructed on the dialog, the layout becomes its top-level layout; m_top keeps it so that
    // SetupSitePanes can add to it later.
    m_top = new QVBoxLayout(dialog);
    splitter = new QSplitter(Qt::Horizontal, dialog);
    splitter->setObjectName(QStringLiteral("splitter"));
    m_top->addWidget(splitter, splitterStretch);

    // A QSplitter lines up its children in the order they are created, so making the filter group
    // first keeps it leftmost.
    gbFilters = new QGroupBox(splitter);
    gbFilters->setObjectName(QStringLiteral("gbFilters"));
    return new QVBoxLayout(gbFilters);
}

void XSiteImportForm::AddToolbox(QVBoxLayout* filters)
{
    filterToolbox = new QToolBox(gbFilters);
    filterToolbox->setObjectName(QStringLiteral("filterToolbox"));
    filterToolbox->setFrameShape(QFrame::NoFrame);
    filters->addWidget(filterToolbox, 1);
}

// The page has no parent here; the tool box takes ownership once AddPages inserts it, so a page
// that is never passed on must be deleted by the caller.
QWidget* XSiteImportForm::AreaPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    cbArea = MakeCheck(page, "cbArea");
    comboArea = new QComboBox(page);
    comboArea->setObjectName(QStringLiteral("comboArea"));
    // Two blank entries reserve positions 0 and 1: TranslateFilters only renames existing entries,
    // and the saved views follow from position 2.
    comboArea->addItem(QString());
    comboArea->addItem(QString());
    layout->addWidget(cbArea);
    layout->addWidget(comboArea);
    layout->addStretch(1);
    return page;
}

void XSiteImportForm::AddPages(const QList<QWidget*>& pages)
{
    // The order of the list fixes the page indexes, which the titles in TranslateFilters must
    // match.
    for (QWidget* page : pages)
        filterToolbox->addItem(page, QString());
    filterToolbox->setCurrentIndex(0);
}

void XSiteImportForm::SetupSitePanes(QDialog* dialog, int columns, const SitePaneNames& names, bool spacerFirst)
{
    // The members below are second pointers to the widgets in sitePanes, not copies, so a change
    // through either name shows in both.
    sitePanes = AddSitePanes(dialog, splitter, m_top, columns, names, spacerFirst);
    textLabelFW = sitePanes.filteredCount;
    pbAdd = sitePanes.add;
    textLabelWD = sitePanes.displayedCount;
    pbRemove = sitePanes.remove;
    pbSave = sitePanes.save;
    pbImport = sitePanes.import;
    pbOK = sitePanes.ok;
    pbCancel = sitePanes.cancel;
}

void XSiteImportForm::TranslateFilters(const char* context, const QList<const char*>& pageTitles,
                                       const QList<QCheckBox*>& activeBoxes, const QList<QCheckBox*>& dataBoxes,
                                       const QList<QCheckBox*>& periodBoxes)
{
    auto tr = [context](const char* text) { return QCoreApplication::translate(context, text); };
    gbFilters->setTitle(tr("Filters"));
    // Titles go by page index: with three titles, pages 0, 1 and 2 are named, and a fourth page
    // would keep its blank title.
    for (int i = 0; i < pageTitles.size(); ++i)
        filterToolbox->setItemText(i, tr(pageTitles[i]));
    for (QCheckBox* active : activeBoxes)
        active->setText(tr("Active"));
    // Renaming in place, rather than clearing and refilling, keeps the current choice and the
    // saved views behind these two entries.
    comboArea->setItemText(0, tr("Current View"));
    comboArea->setItemText(1, tr("Project Area"));
    for (QCheckBox* data : dataBoxes)
        data->setText(tr("Check Presence of Data"));
    for (QCheckBox* period : periodBoxes) {
        period->setText(tr("Within Current Time Period Only"));
        period->setToolTip(
            tr("Presence of data will be checked only for the current time period if this box is checked."));
    }
}

// The boxes are reference parameters, so the derived form's own pointers get set. The names go in
// pairs: 0 and 1 for the first data and period box, 2 and 3 for the second.
QWidget* XStationImportForm::StationDataPage(QCheckBox*& firstData, QCheckBox*& firstPeriod, QCheckBox*& secondData,
                                             QCheckBox*& secondPeriod, const char* const names[4])
{
    groupBox_5 = DataGroup(nullptr, firstData, firstPeriod, names[0], names[1], "groupBox_5");
    groupBox_4 = DataGroup(nullptr, secondData, secondPeriod, names[2], names[3], "groupBox_4");
    return StackPage({groupBox_5, groupBox_4});
}

QWidget* XStationImportForm::StationMatchPage(bool wrapHint)
{
    groupBox_6 =
        MatchGroup(nullptr, cbMatchStationID, leStationIDPattern, "cbMatchStationID", "leStationIDPattern", "groupBox_6");
    groupBox_7 = MatchGroup(nullptr, cbMatchStationName, leStationNamePattern, "cbMatchStationName",
                            "leStationNamePattern", "groupBox_7");
    textLabel1_2 = new QLabel;
    textLabel1_2->setObjectName(QStringLiteral("textLabel1_2"));
    // The label is still empty here; its text, with line breaks of its own, comes from
    // TranslateStationTexts.
    textLabel1_2->setWordWrap(wrapHint);
    return StackPage({groupBox_6, groupBox_7, textLabel1_2});
}

void XStationImportForm::SetupStationPanes(QDialog* dialog, bool spacerFirst)
{
    // The two columns match the two header labels set in TranslateStationTexts. The names run pane
    // by pane: box, table, then the button that moves the whole list.
    SetupSitePanes(dialog, 2,
                   {"gbFilteredStations", "table_filteredStations", "pushButton", "gbDisplayedStations",
                    "table_displayedStations", "pushButton_2"},
                   spacerFirst);
    gbFilteredStations = sitePanes.filteredBox;
    table_filteredStations = sitePanes.filtered;
    pushButton = sitePanes.addAll;
    gbDisplayedStations = sitePanes.displayedBox;
    table_displayedStations = sitePanes.displayed;
    pushButton_2 = sitePanes.removeAll;
}

// Needs StationMatchPage and SetupStationPanes to have run, and the derived form to have set the
// auto-apply box and the apply and clear buttons, since their pointers are used unchecked.
void XStationImportForm::TranslateStationTexts(const char* context)
{
    auto tr = [context](const char* text) { return QCoreApplication::translate(context, text); };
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

    const SitePanes& p = sitePanes;
    p.filteredBox->setTitle(tr("Filtered Stations"));
    p.displayedBox->setTitle(tr("Stations to be Displayed"));
    for (QTableWidget* table : {p.filtered, p.displayed})
        table->setHorizontalHeaderLabels({tr("Station ID"), tr("Name")});
    // Both counts are written as a fixed 0, so after a retranslation with filled tables the labels
    // need counting anew.
    p.filteredCount->setText(tr("Number of stations in this list: 0"));
    p.displayedCount->setText(tr("Number of stations in this list: 0"));
    // A long count wraps rather than being cut at the panes' default widths.
    for (QLabel* count : {p.filteredCount, p.displayedCount})
        count->setWordWrap(true);
    p.addAll->setText(tr("Add All >>"));
    p.addAll->setToolTip(tr("Add all stations to the display list"));
    p.add->setText(tr("&Add >"));
    // The shortcut must follow setText, which replaces a button's shortcut with the one from the
    // ampersand in its text, or clears it if there is none.
    p.add->setShortcut(QKeySequence(tr("Alt+A")));
    p.add->setToolTip(tr("Add highlighted stations to the display list"));
    p.remove->setText(tr("<"));
    // The text "<" has no ampersand, so Alt+R comes from this call alone and would be lost if
    // setText ran after it.
    p.remove->setShortcut(QKeySequence(tr("Alt+R")));
    p.remove->setToolTip(tr("Remove highlighted stations from the dispaly list"));
    p.removeAll->setText(tr("<<"));
    p.removeAll->setToolTip(tr("Remove all stations from the dispaly list"));
    p.save->setText(tr("&Save"));
    p.save->setShortcut(QKeySequence(tr("Alt+S")));
    p.save->setToolTip(tr("Save station identifiers in a file"));
    p.import->setText(tr("&Import"));
    p.import->setShortcut(QKeySequence(tr("Alt+I")));
    p.import->setToolTip(tr("Import stations from a file containing station identifiers"));
    p.ok->setText(tr("&OK"));
    p.ok->setShortcut(QKeySequence(tr("Alt+O")));
    p.cancel->setText(tr("&Cancel"));
    p.cancel->setShortcut(QKeySequence(tr("Alt+C")));
}

} // namespace Ui
