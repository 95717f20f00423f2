#pragma once
// The window in which the user chooses the Portal sites of one collection:
// the area and the five code-list filters search the Portal strip by strip
// (NWQMCSiteSearch) into "Filtered Sites", from which sites move to "Sites
// to be Displayed". OK writes the filters with the sites found and the
// chosen sites, coloured by their position and placed on the map, into the
// collection; sites that were there before keep their selection, colours
// and symbol. The pause after list selections, the page marks and the two
// site tables with add and remove are the shared import dialog's.
//
// Library quillmere_wqp. Errors: the search's messages go through
// XMessageSink; a site without a map position is left out silently.

#include "layers/common/xsiteimportdialog.h"
#include "layers/wqp/nwqmcdialog_ui.h"
#include "layers/wqp/nwqmcsite.h"

#include <QMap>
#include <QStringList>

class NWQMCSiteSearch;
class ZNWQMCData;

class NWQMCDialog : public XSiteImportDialog, public Ui::NWQMCDialog
{
    Q_OBJECT
public:
    NWQMCDialog(ZNWQMCData* collection, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~NWQMCDialog() override;

    // "<version>/NWQMCDialogGeometry/".
    static QString SettingsGroup();
    // The trimmed ids of "Sites to be Displayed", row by row.
    QStringList DisplayedSiteIds() const;
    NWQMCSiteSearch* Search() const { return search; }

    ZNWQMCData* collection;
    QMap<QString, NWQMCSite> displayedSites;
    bool initialised = false;

signals:
    void closed();

public slots:
    void init() override;
    void initialize() override;
    void saveSettings();
    void languageChange() override;
    void filterChanged() override;
    void filterchangedAnalyteName();
    void filterchangedAnalyteType();
    void filterchangedSiteType();
    void filterchangedProvider();
    void filterchangedSampleMedia();
    void applyFiltersClicked() override;
    void clearFiltersClicked() override;
    void addClicked() override;
    void addAllClicked() override;
    void removeClicked() override;
    void removeAllClicked() override;
    void importClicked() override {}
    void SaveClicked() override {}
    void accept() override;
    // Cancel keeps nothing, the settings neither.
    void reject() override;

protected:
    const XSiteCollectionState& SiteState() const override;
    QString CountText(int n) const override;
    void closeEvent(QCloseEvent* event) override;
    void SaveDialogSettings() override { saveSettings(); }

private:
    QList<QCheckBox*> ActiveBoxes() const;
    QList<QListWidget*> Lists() const;
    // displayedSites follows the table: new rows take their found site,
    // rows gone take theirs along.
    void SyncDisplayedSites();
    void ShowFilteredCount();

    NWQMCSiteSearch* search = nullptr;
};
