#pragma once
// What the dialogs that choose a site collection's sites from the server
// database share: the three panes (filters, filtered sites, sites to be
// displayed) with their settings, the tool-box page marks, the delayed
// refresh after list selections, the area box from the view, the project or
// a saved view with the outline test, the count-then-pages fetch with
// progress, cap and warning, and the two site tables with add and remove.
// Each dialog keeps its own form, fields and texts.

#include "map/xdialog.h"

#include <QList>
#include <QStringList>
#include <QTimer>

#include <functional>

class QBoxLayout;
class QCheckBox;
class QCloseEvent;
class QDialog;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSplitter;
class QTableWidget;
class QTableWidgetItem;
class QToolBox;
class QWidget;
class XSiteCollectionState;
class ZPolygon2D;

namespace Ui {
class XSiteImportForm;
}

class XSiteImportDialog : public XDialog
{
    Q_OBJECT
public:
    XSiteImportDialog(QWidget* parent, Qt::WindowFlags flags);
    ~XSiteImportDialog() override;

    // The list holding exactly names, in their order.
    static void FillList(QListWidget* list, const QStringList& names);
    // Site ids are numbers: held as such, the column sorts 99 before 989.
    static QTableWidgetItem* IdItem(const QString& id);

    // "Current View", "Project Area", then the saved views' identifiers.
    QStringList m_AreaKeys;
    int m_bInitialized = 0;
    QTimer m_FilterTimer;

public slots:
    // Called once by the constructor: the saved views into the area
    // choice and the settings (RestoreSettings); not initialized yet.
    virtual void init();
    // The lists and the stored filters of the collection being edited.
    virtual void initialize() = 0;
    // With the check box on, the condition that fieldName is one of the
    // ids (through pNameToId, an unknown name giving an empty id; without
    // it, the names) of the list's selected entries.
    virtual void buildCondition(QCheckBox* pCheck, QListWidget* pList, QString& sCondition, QString fieldName,
                                const QMap<QString, QString>* pNameToId);
    virtual void languageChange();
    // Cancel and closing keep the dialog's settings.
    void reject() override;
    // Checking the auto-apply box applies the filters.
    virtual void AutoApplyFiltersStateChanged();
    // The add and remove buttons are enabled while their table has a
    // selected site.
    virtual void filteredStationSelectionChanged();
    virtual void selectedStationSelectionChanged();
    // The highlighted or all filtered sites to the displayed table; the
    // highlighted or all displayed sites out of it.
    virtual void addClicked();
    virtual void addAllClicked();
    virtual void removeClicked();
    virtual void removeAllClicked();
    // What each kind's dialog does with its own filters and files.
    virtual void applyFiltersClicked() = 0;
    virtual void clearFiltersClicked() = 0;
    virtual void filterChanged() = 0;
    virtual void importClicked() = 0;
    virtual void SaveClicked() = 0;

protected:
    // Called by the derived dialog once its form is built: the buttons,
    // the auto-apply box, the area choice and the two tables are connected
    // to the slots above, OK and Cancel to accept and reject, the filter
    // timer to applyFiltersClicked. numericIds: the tables hold the ids as
    // numbers (IdItem); otherwise as text, which sorts "10" before "9".
    // settingsGroup: where the dialog keeps its settings.
    void SetForm(Ui::XSiteImportForm& form, const QString& settingsGroup, bool numericIds = true);
    void closeEvent(QCloseEvent* event) override;
    // What reject and closing keep: the table headers and the geometry
    // under the settings group (SaveSettings).
    virtual void SaveDialogSettings();
    // A filter run begins: the pending delayed run dropped and the filtered
    // table emptied; false, with the count at 0, when none of the filter
    // boxes is checked.
    bool StartFilterRun(const QList<QCheckBox*>& filters);
    // The lists' selections and the boxes cleared and the area choice back
    // to its first entry, then filterChanged, the auto-apply box on
    // meanwhile so that the filters run as they change.
    void ClearFilters(const QList<QListWidget*>& lists, const QList<QCheckBox*>& boxes);
    // The program state the dialog's kind reads: the view, the project, the
    // saved views, the service and the application's title.
    virtual const XSiteCollectionState& SiteState() const = 0;
    // "Number of ... in this list: n".
    // The station kinds' text by default; a kind of other sites names them.
    virtual QString CountText(int n) const;

    // The saved views into the area choice from position 2 and the keys.
    void AddSavedViews();
    // Header states, geometry (800 x 600 centred with panes 300, 220, 220
    // when none is stored) from the settings group; SaveSettings writes them
    // and marks the document modified.
    void RestoreSettings(const QString& group);
    void SaveSettings(const QString& group);

    // Starts the 300 ms single shot when the list's filter and auto-apply are on.
    void DeferFilter(QCheckBox* active);
    // Page i gets the check icon when on[i], else the uncheck icon.
    void MarkPages(const QList<bool>& on);

    // The longitude/latitude box of the area choice; false, after the
    // critical box, when its extent cannot be determined.
    bool AreaBox(double* west, double* south, double* east, double* north);
    bool FindSavedView(const QString& key, double* left, double* top, double* width, double* height,
                       ZPolygon2D* outline) const;

    struct PagedQuery
    {
        QString countSql;
        std::function<QString(int first, int last)> pageSql;
        int pageSize = 1000;
        int cap = 20000;
        QString failureText; // a failed page (and, with countFailureIsError, a failed count)
        QString capWarning;
        bool countFailureIsError = false;
        bool failureSetsLabel = true; // the count label shows the rows kept after a failed page
        // The row's cells from its id and name.
        std::function<QStringList(const QString& id, const QString& name)> cells;
    };
    // Counts, then fills the filtered table page by page; rows not split
    // into name, longitude and latitude, or outside a saved view's outline,
    // are left out. Restores *cursor on every path.
    void FillFiltered(const PagedQuery& query, bool* cursor);

    void SetRow(QTableWidget* table, int row, const QStringList& cells);
    // Copies the filtered rows (the selected ones only, or all) not yet
    // displayed into the displayed table.
    void AddRows(bool selectedOnly);
    void RemoveRows(bool selectedOnly);
    // Adds the rows whose id is not displayed yet; the number added.
    int AddDisplayedRows(const QList<QStringList>& rows);
    void UpdateDisplayedCount();
    // The displayed table's count label (and the save button).

private:
    Ui::XSiteImportForm* m_form = nullptr;
    QString m_settingsGroup;
    bool m_numericIds = true;
};
