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
class QPushButton;
class QSplitter;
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

private:
    QVBoxLayout* m_top = nullptr;
};

} // namespace Ui
