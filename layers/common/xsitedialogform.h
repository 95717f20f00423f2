#pragma once
// The widgets the site import dialogs' forms are built of, set up as those
// forms want them: read-only sorted lists with extended selection, tables
// with whole-row selection and no grid, and the "Active", data-presence and
// pattern groups of the filter pages.

#include <QList>
#include <QString>
#include <QStringList>

class QBoxLayout;
class QCheckBox;
class QDialog;
class QGroupBox;
class QSplitter;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class QWidget;

namespace XSiteDialogForm {

QListWidget* MakeList(QWidget* parent, const char* name);
QCheckBox* MakeCheck(QWidget* parent, const char* name);
// A button that never becomes the default.
QPushButton* MakeButton(QWidget* parent, const char* name);
// Read-only, whole rows, sortable, no grid or word wrap, columns 80 wide
// with the last one stretched, no row header, rows 17 high.
QTableWidget* MakeTable(QWidget* parent, const char* name, int columns);
// A page of one "Active" box over its list.
QWidget* ListPage(QCheckBox*& check, QListWidget*& list, const char* checkName, const char* listName);
// A group box of a presence box with its period box indented below it;
// groupName, when given, names the box.
QGroupBox* DataGroup(QWidget* parent, QCheckBox*& data, QCheckBox*& period, const char* dataName,
                     const char* periodName, const char* groupName = nullptr);
// A group box of a match box over its pattern's line edit.
QGroupBox* MatchGroup(QWidget* parent, QCheckBox*& check, QLineEdit*& edit, const char* checkName,
                      const char* editName, const char* groupName = nullptr);
// A page of the widgets one below the other, the room left below them.
QWidget* StackPage(const QList<QWidget*>& widgets);

// The texts of a list's selected items, in list order; selecting exactly
// the items whose text is among names.
QStringList SelectedNames(const QListWidget* list);
void SelectNames(QListWidget* list, const QStringList& names);
// The first column's texts, row by row; whether any of its cells is
// selected.
QStringList ColumnZero(const QTableWidget* table);
bool AnySelectedInColumnZero(const QTableWidget* table);
// Removes the rows whose first cell is selected, from the last row up.
void RemoveSelectedRows(QTableWidget* table);

// The window's place and size and the splitter's sizes from the settings
// group ("x", "y", "width", "height", "spv0".."spv2"): when all four
// geometry keys exist the window takes them and the splitter defaults to
// the panes' widths; otherwise 800 x 600 centred on the first screen with
// the splitter at 300, 220, 220. The caller then keeps it on a screen.
void RestoreGeometry(QDialog* dialog, QSplitter* splitter, const QString& group, const QList<QWidget*>& panes);
void SaveGeometry(const QDialog* dialog, const QSplitter* splitter, const QString& group);

// Panes wide enough that a five-digit count stays readable in the font.
void FitCountLabels(const QList<QLabel*>& labels);
// The auto-apply box and the apply and clear buttons: in one row, or with
// boxAbove the box above the buttons' row, so that neither is cut at a
// narrow pane's width.
void AddApplyRow(QWidget* parent, QBoxLayout* layout, QCheckBox*& autoApply, QPushButton*& apply,
                 QPushButton*& clear, bool boxAbove = false);

// The filtered and displayed panes with their tables, count labels and
// buttons, and the OK and Cancel row below the splitter.
struct SitePanes
{
    QGroupBox* filteredBox = nullptr;
    QTableWidget* filtered = nullptr;
    QLabel* filteredCount = nullptr;
    QPushButton* addAll = nullptr;
    QPushButton* add = nullptr;
    QGroupBox* displayedBox = nullptr;
    QTableWidget* displayed = nullptr;
    QLabel* displayedCount = nullptr;
    QPushButton* remove = nullptr;
    QPushButton* removeAll = nullptr;
    QPushButton* save = nullptr;
    QPushButton* import = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};
// Object names: filtered box, filtered table, add-all button, displayed
// box, displayed table, remove-all button.
struct SitePaneNames
{
    const char* filteredBox;
    const char* filtered;
    const char* addAll;
    const char* displayedBox;
    const char* displayed;
    const char* removeAll;
};
// spacerFirst: the remove row starts with its spacer (else the spacer
// stands between the remove and the save buttons).
SitePanes AddSitePanes(QDialog* dialog, QSplitter* splitter, QBoxLayout* top, int columns,
                       const SitePaneNames& names, bool spacerFirst);
} // namespace XSiteDialogForm
