#pragma once
// The widgets the site import dialogs' forms are built of, set up as those
// forms want them: read-only sorted lists with extended selection, tables
// with whole-row selection and no grid, and the "Active", data-presence and
// pattern groups of the filter pages.

class QCheckBox;
class QGroupBox;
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
// A group box of a presence box with its period box indented below it.
QGroupBox* DataGroup(QWidget* parent, QCheckBox*& data, QCheckBox*& period, const char* dataName,
                     const char* periodName);
// A group box of a match box over its pattern's line edit.
QGroupBox* MatchGroup(QWidget* parent, QCheckBox*& check, QLineEdit*& edit, const char* checkName,
                      const char* editName);

} // namespace XSiteDialogForm
