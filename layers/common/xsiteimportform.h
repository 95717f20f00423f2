#pragma once
// The form every site import dialog is built on: filters on the left in a
// tool box of pages, the filtered sites in the middle, the sites to be
// displayed on the right, OK and Cancel below. The kind's form derives it,
// adds its pages and names its panes; the widgets every form has are
// public members under the same names in each.

#include "layers/common/xsitedialogform.h"

class QCheckBox;
class QComboBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTableWidget;
class QToolBox;
class QVBoxLayout;
class QWidget;

namespace Ui {

class XSiteImportForm
{
public:
    virtual ~XSiteImportForm() = default;

    // The kind's texts, in its own translation context.
    virtual void retranslateUi(QDialog* dialog) = 0;

    QSplitter* splitter = nullptr;
    QGroupBox* gbFilters = nullptr;
    QToolBox* filterToolbox = nullptr;
    QCheckBox* cbArea = nullptr;
    QComboBox* comboArea = nullptr;
    QCheckBox* cbAutoApplyFilters = nullptr;
    QPushButton* pbApplyFilters = nullptr;
    QPushButton* pbClearFilters = nullptr;
    QLabel* textLabelFW = nullptr;
    QPushButton* pbAdd = nullptr;
    QLabel* textLabelWD = nullptr;
    QPushButton* pbRemove = nullptr;
    QPushButton* pbSave = nullptr;
    QPushButton* pbImport = nullptr;
    QPushButton* pbOK = nullptr;
    QPushButton* pbCancel = nullptr;
    // The filtered and displayed panes, which the kind's form also holds
    // under its own names.
    XSiteDialogForm::SitePanes sitePanes;

protected:
    // The dialog named and sized (Segoe UI 9, a size grip, not modal), its
    // layout with the splitter (of that stretch) and the filter group on
    // the splitter; the filter group's layout.
    QVBoxLayout* SetupFilterPane(QDialog* dialog, const char* name, int width, int height, int splitterStretch);
    // The frameless tool box of the filter pages, taking the room left in
    // the filter group's layout.
    void AddToolbox(QVBoxLayout* filters);
    // The first page: its "Active" box over the area choice of two entries.
    QWidget* AreaPage();
    // The pages into the tool box, the first one open.
    void AddPages(const QList<QWidget*>& pages);
    // The filtered and displayed panes and the OK and Cancel row below the
    // splitter (see XSiteDialogForm::AddSitePanes).
    void SetupSitePanes(QDialog* dialog, int columns, const XSiteDialogForm::SitePaneNames& names, bool spacerFirst);
    // The texts every form's filters show, translated in the form's
    // context: the group's title, the pages' titles, the "Active" boxes,
    // the area entries, the presence boxes and the period boxes.
    void TranslateFilters(const char* context, const QList<const char*>& pageTitles,
                          const QList<QCheckBox*>& activeBoxes, const QList<QCheckBox*>& dataBoxes,
                          const QList<QCheckBox*>& periodBoxes);

private:
    QVBoxLayout* m_top = nullptr;
};

// The form of a station kind's import dialog: the station kinds name their
// pane widgets and their id and name pattern page alike, and show the same
// texts on them.
class XStationImportForm : public XSiteImportForm
{
public:
    // The two data-presence groups of the data page.
    QGroupBox* groupBox_5 = nullptr;
    QGroupBox* groupBox_4 = nullptr;
    QGroupBox* groupBox_6 = nullptr;
    QCheckBox* cbMatchStationID = nullptr;
    QLineEdit* leStationIDPattern = nullptr;
    QGroupBox* groupBox_7 = nullptr;
    QCheckBox* cbMatchStationName = nullptr;
    QLineEdit* leStationNamePattern = nullptr;
    QLabel* textLabel1_2 = nullptr;
    QGroupBox* gbFilteredStations = nullptr;
    QTableWidget* table_filteredStations = nullptr;
    QPushButton* pushButton = nullptr;
    QGroupBox* gbDisplayedStations = nullptr;
    QTableWidget* table_displayedStations = nullptr;
    QPushButton* pushButton_2 = nullptr;

protected:
    // The data page: the two groups of a presence box with its period box,
    // named by the boxes' names in order.
    QWidget* StationDataPage(QCheckBox*& firstData, QCheckBox*& firstPeriod, QCheckBox*& secondData,
                             QCheckBox*& secondPeriod, const char* const names[4]);
    // The station id and name groups over the pattern hint (wrapped or not).
    QWidget* StationMatchPage(bool wrapHint);
    // The filtered and displayed panes of two columns (id, name) under the
    // station names.
    void SetupStationPanes(QDialog* dialog, bool spacerFirst);
    // The texts of the pattern page, the apply row and the panes,
    // translated in the form's own context.
    void TranslateStationTexts(const char* context);
};

} // namespace Ui
