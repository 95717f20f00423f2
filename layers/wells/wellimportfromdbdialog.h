#pragma once
// The dialog in which the user chooses the wells of a well collection from
// the server database: filters narrow the server's wells to the "Filtered
// Wells" list, from which wells move to the "Wells to be Displayed" list
// (or come from a file of well ids). The filter settings live in the
// collection's WellFiltrationOptions, so the next opening shows them again.

#include "layers/common/wellaliaslist.h"
#include "layers/common/xsiteimportdialog.h"
#include "layers/wells/wellimportfromdbdialog_ui.h"

#include <QStringList>

class QCheckBox;
class QCloseEvent;
class QResizeEvent;
class ZPolygon2D;
class QListWidget;
class XStationItem;
class ZStationData;

class WellImportFromDBDialog : public XSiteImportDialog, public Ui::WellImportFromDBDialog
{
    Q_OBJECT
public:
    explicit WellImportFromDBDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~WellImportFromDBDialog() override;

    // Makes this dialog the one the Wells folder's Add command and a
    // collection's "Modify..." open.
    static void InstallLinks();

    // The settings group of the dialog, under the application version.
    static QString SettingsGroup();

    WellAliasList m_DBWellAliasList;
    XStationItem* m_pStationItem = nullptr; // not owned
    ZStationData* m_pStationData = nullptr; // not owned
    WellAliasList m_DBCountyList;
    int m_MaxWellCount = 50000;

public slots:
    void initialize() override;
    void clearFiltersClicked() override;
    void applyFiltersClicked() override;
    void filterChanged() override;
    virtual void filterchangedAccessMode();
    virtual void filterchangedManagementZone();
    virtual void filterchangedCounty();
    virtual void filterchangedGroundwaterBasin();
    virtual void filterchangedStatus();
    virtual void filterchangedWellUse();
    virtual void filterchangedWellOwner();
    virtual void showAliasAsClicked(int i);
    void importClicked() override;
    void SaveClicked() override;

    void accept() override;

protected:
    void resizeEvent(QResizeEvent* event) override;

    QString CountText(int n) const override;
    const XSiteCollectionState& SiteState() const override;

private:
    QString AliasSourceId() const;
    // The area condition into sCondition; false (after its message) when the
    // area cannot be determined.
    bool AreaCondition(QString& sCondition);
    QList<QCheckBox*> FilterBoxes() const;
};
