#pragma once
// The dialog in which the user chooses the stations of a surface-water
// station collection from the server database: filters narrow the server's
// stations to the "Filtered Stations" list, from which stations move to the
// "Stations to be Displayed" list (or come from a station-ID file). The
// filter settings live in the collection's SWStationFiltrationOptions, so
// the next opening shows them again.

#include "layers/common/wellaliaslist.h"
#include "layers/common/xsiteimportdialog.h"
#include "layers/surfacewater/swstations_ui.h"

#include <QMap>
#include <QStringList>

class QCheckBox;
class QCloseEvent;
class QListWidget;
class ZSWStationData;

class SWStations : public XSiteImportDialog, public Ui::SWStations
{
    Q_OBJECT
public:
    explicit SWStations(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~SWStations() override;

    // The settings group of the dialog, under the application version.
    static QString SettingsGroup();

    // Set by the opener before initialize(); not owned.
    ZSWStationData* m_pStationData = nullptr;
    // The counties holding stations the user may see.
    WellAliasList m_DBCountyList;

    // The ids of "Stations to be Displayed", top to bottom as shown.
    QStringList DisplayedStationIDs() const;

public slots:
    void initialize() override;
    void clearFiltersClicked() override;
    void applyFiltersClicked() override;
    void filterChanged() override;
    virtual void filterchangedCounty();
    virtual void filterchangedStationType();
    virtual void filterchangedStationGroup();
    virtual void filterchangedAccessMode();
    void importClicked() override;
    void SaveClicked() override;

    void accept() override;

protected:
    const XSiteCollectionState& SiteState() const override;

private:
    QList<QCheckBox*> FilterBoxes() const;
    // Told once per dialog that the period limits are left out.
    bool m_toldNoPeriod = false;
};
