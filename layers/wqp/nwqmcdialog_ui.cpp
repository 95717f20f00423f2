/*
 * Builds the widgets of the site search form and gives them their texts. setupUi sets up the
 * filter pane first, fills its tool box with one page per filter, adds the apply row and the two
 * site panes, and calls retranslateUi last. Everything built is kept in public members, which
 * retranslateUi then reads, so it can run again on its own after a language change but never
 * before setupUi.
 */
#include "layers/wqp/nwqmcdialog_ui.h"

#include "layers/common/xsitedialogform.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace Ui {

using namespace XSiteDialogForm;

namespace {
// A wrapped note below the page's widgets, above the room left.
QLabel* AddNote(QWidget* page, const char* name)
{
    // The note goes in front of a spacer that ends the layout, so it stays close to the widgets:
    // with a check box, a list and a spacer, last is 2, the note is inserted at 2 and the spacer
    // moves to 3. Without such a spacer it is appended. A page with no QVBoxLayout keeps the note
    // as a plain child that no layout places.
    auto* note = new QLabel(page);
    note->setObjectName(QString::fromLatin1(name));
    note->setWordWrap(true);
    auto* layout = qobject_cast<QVBoxLayout*>(page->layout());
    const int last = layout ? layout->count() - 1 : -1;
    if (last >= 0 && layout->itemAt(last)->spacerItem())
        layout->insertWidget(last, note);
    else if (layout)
        layout->addWidget(note);
    return note;
}
} // namespace

void NWQMCDialog::setupUi(QDialog* dialog)
{
    QVBoxLayout* filters = SetupFilterPane(dialog, "NWQMCDialog", 998, 659, 1);
    AddToolbox(filters);
    // Indexed by Page, so the enum sets the order in the tool box, not the order of the calls
    // below. A Page value added without a page here would leave a null pointer in the array.
    QWidget* pages[PageCount] = {};
    pages[AreaPageIndex] = AreaPage();
    areaNote = AddNote(pages[AreaPageIndex], "areaNote");
    pages[AnalyteNamePage] = ListPage(cbAnalyteName, lbAnalyteName, "cbAnalyteName", "lbAnalyteName");
    pages[AnalyteTypePage] = ListPage(cbAnalyteType, lbAnalyteType, "cbAnalyteType", "lbAnalyteType");
    pages[SiteTypePage] = ListPage(cbSiteType, lbSiteType, "cbSiteType", "lbSiteType");
    pages[ProviderPage] = ListPage(cbProvider, lbProvider, "cbProvider", "lbProvider");
    providerNote = AddNote(pages[ProviderPage], "providerNote");
    pages[SampleMediaPage] = ListPage(cbSampleMedia, lbSampleMedia, "cbSampleMedia", "lbSampleMedia");
    // One provider at a time: the Portal takes one.
    lbProvider->setSelectionMode(QAbstractItemView::SingleSelection);
    // The code lists come sorted, "All others" last among the site types.
    for (QListWidget* list : {lbAnalyteName, lbAnalyteType, lbSiteType, lbProvider, lbSampleMedia})
        list->setSortingEnabled(false);
    AddPages({pages, pages + PageCount});
    AddApplyRow(gbFilters, filters, cbAutoApplyFilters, pbApplyFilters, pbClearFilters, true);

    // Fills sitePanes, which the assignments below and retranslateUi read, so it has to come
    // before both.
    SetupSitePanes(dialog, 2,
                   {"gbFilteredStations", "table_filteredSites", "pbAddAll", "gbDisplayedStations",
                    "table_displayedSites", "pbRemoveAll"},
                   true);
    // These members are second names for widgets the shared form already holds in sitePanes; both
    // pointers reach the same widget.
    gbFilteredStations = sitePanes.filteredBox;
    table_filteredSites = sitePanes.filtered;
    pbAddAll = sitePanes.addAll;
    gbDisplayedStations = sitePanes.displayedBox;
    table_displayedSites = sitePanes.displayed;
    pbRemoveAll = sitePanes.removeAll;
    // Portal sites come from a search only: no id files.
    pbSave->hide();
    pbImport->hide();
    pbRemove->setMaximumWidth(35);
    pbRemoveAll->setMaximumWidth(35);
    for (QTableWidget* table : {table_filteredSites, table_displayedSites}) {
        table->setColumnWidth(0, 100);
        table->setColumnWidth(1, 150);
    }
    for (QLabel* count : {textLabelFW, textLabelWD})
        count->setWordWrap(true);

    // Has to stay last: it dereferences the notes, check boxes and panes created above.
    retranslateUi(dialog);
}

void NWQMCDialog::retranslateUi(QDialog* dialog)
{
    const char* context = "NWQMCDialog";
    auto tr = [context](const char* text) { return QCoreApplication::translate(context, text); };
    dialog->setWindowTitle(tr("Sites"));
    // Titles and check boxes both follow the order of Page; a new page needs its entry at the same
    // position in each list.
    TranslateFilters(context,
                     {"Area", "Characteristic/Analyte Name", "Characteristic/Analyte Type", "Site Type", "Provider",
                      "Sample Media"},
                     {cbArea, cbAnalyteName, cbAnalyteType, cbSiteType, cbProvider, cbSampleMedia}, {}, {});
    areaNote->setText(tr("\"Area\" is the master filter and must be activated."));
    providerNote->setText(tr("Note: Only one provider may be selected at a time."));
    cbAutoApplyFilters->setText(tr("Auto Apply Filters"));
    cbAutoApplyFilters->setToolTip(tr("Check this box to automatically update the list of Filtered Wells"));
    pbApplyFilters->setText(tr("Apply Filters"));
    pbApplyFilters->setToolTip(tr("Apply selected filters and update the list of Filtered Wells"));
    pbClearFilters->setText(tr("Clear Filters"));
    pbClearFilters->setToolTip(tr("Clear all filters"));

    const SitePanes& p = sitePanes;
    p.filteredBox->setTitle(tr("Filtered Sites"));
    p.displayedBox->setTitle(tr("Sites to be Displayed"));
    for (QTableWidget* table : {p.filtered, p.displayed})
        table->setHorizontalHeaderLabels({tr("Site ID"), tr("Name")});
    // Both counts go back to 0 whatever the tables hold, so after retranslating a filled form the
    // caller has to set them anew.
    p.filteredCount->setText(tr("Number of sites in this list: 0"));
    p.displayedCount->setText(tr("Number of sites in this list: 0"));
    p.addAll->setText(tr("Add All >>"));
    p.add->setText(tr("&Add >"));
    // The shortcut is set after the text because setText on a button replaces any shortcut with
    // the one its ampersand gives, or clears it.
    p.add->setShortcut(QKeySequence(tr("Alt+A")));
    p.add->setToolTip(tr("Add highlighted wells to the display list"));
    p.remove->setText(tr("<"));
    p.remove->setShortcut(QKeySequence(tr("Alt+R")));
    p.remove->setToolTip(tr("Remove highlighted wells from the dispaly list"));
    p.removeAll->setText(tr("<<"));
    p.ok->setText(tr("&OK"));
    p.ok->setShortcut(QKeySequence(tr("Alt+O")));
    p.cancel->setText(tr("&Cancel"));
    p.cancel->setShortcut(QKeySequence(tr("Alt+C")));
}

} // namespace Ui
