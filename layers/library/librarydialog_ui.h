#pragma once
// The form of the project library: the record filters on the left of a
// splitter, the records on the right, Download and Close below. Built in
// code in the shape a designer form has, so the dialog and its tests reach
// every widget as a public member.

class QCheckBox;
class QComboBox;
class QDateEdit;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class XTableView;

namespace Ui {

class LibraryDialog
{
public:
    void setupUi(QDialog* dialog);

    QSplitter* splitter = nullptr;
    QGroupBox* groupBox = nullptr;
    QLabel* label = nullptr;
    QComboBox* cbFileType = nullptr;
    QGroupBox* groupBox_4 = nullptr;
    QCheckBox* cbAddedAfter = nullptr;
    QDateEdit* deAddedAfter = nullptr;
    QCheckBox* cbAddedBefore = nullptr;
    QDateEdit* deAddedBefore = nullptr;
    QGroupBox* groupBox_3 = nullptr;
    QCheckBox* cbMatchProvider = nullptr;
    QLineEdit* leMatchProvider = nullptr;
    QCheckBox* cbMatchName = nullptr;
    QLineEdit* leMatchName = nullptr;
    QCheckBox* cbMatchComments = nullptr;
    QLineEdit* leMatchComments = nullptr;
    QLabel* label_4 = nullptr;
    QGroupBox* groupBox_5 = nullptr;
    QLabel* label_3 = nullptr;
    QComboBox* cbMaxRecords = nullptr;
    QLabel* label_2 = nullptr;
    QCheckBox* cbAutoApply = nullptr;
    QPushButton* pbApplyFilters = nullptr;
    QPushButton* pbReset = nullptr;
    QGroupBox* groupBox_2 = nullptr;
    XTableView* table = nullptr;
    QPushButton* pbDownload = nullptr;
    QPushButton* pbOK = nullptr;
};

} // namespace Ui
