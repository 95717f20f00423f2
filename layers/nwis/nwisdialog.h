#pragma once
// The NWIS site search dialog: the user finds the wells or stations of an
// area (the current view, the project's area or a saved view) through the
// site search and chooses, in two lists, the sites of an NWIS collection.
// initialize() starts from the collection (its stored search, its sites and
// the saved window geometry); OK writes the search and the chosen sites
// into the collection, new sites coloured by their place in the list and
// sites kept from before with their earlier styles; Cancel leaves the
// collection as it was.
//
// Library quillmere_nwis. Errors: area messages and the cap warning go
// through XMessageSink; strips that could not be read are counted in the
// filtered list's count line.

#include "layers/nwis/nwisdialog_ui.h"
#include "layers/nwis/nwissite.h"
#include "map/xdialog.h"

#include <QMap>
#include <QString>
#include <QStringList>

class NWISSiteSearch;
class QCloseEvent;
class ZNWISData;

class NWISDialog : public XDialog, public Ui_NWISDialog
{
    Q_OBJECT
public:
    NWISDialog(ZNWISData* collection, QWidget* parent, Qt::WindowFlags flags = Qt::WindowFlags());
    ~NWISDialog() override;

    ZNWISData* collection = nullptr;
    QStringList areaKeys;
    NWISSiteSearch* search = nullptr;
    // The sites of the last search (the search's own list).
    QMap<QString, NWISSite>& foundSites;
    QMap<QString, NWISSite> chosenSites;
    bool initialized = false;

    // "NWISDialogGeometry"
    static QString SettingsGroup();

signals:
    void closed();

public slots:
    void initialize();
    void applyFiltersClicked();
    void accept() override;
    void selectedStationSelectionChanged();
    void clearFiltersClicked();
    void filterChanged();
    void filteredSiteSelectionChanged();
    void saveSettings();

protected slots:
    void languageChange();
    void cancelDownload();
    void AutoApplyFiltersStateChanged();
    void addAllClicked();
    void addClicked();
    void removeAllClicked();
    void removeClicked();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void AddSavedViews();
    void MarkPages();
    void ShowFilteredCount();
    void ShowDisplayedCount();
    // The filtered rows (all, or the selected ones) not displayed yet.
    void AddRows(bool selectedOnly);
    void RemoveRows(bool selectedOnly);
};
