#pragma once
// The form of both NWIS viewers: the parameter list and the manual-values
// switch above, the chart tab and the site and data tabs in a vertical
// splitter, the action buttons below. Built in code in the shape a designer
// form has, so the viewers reach every widget as a public member.
//
// Library quillmere_nwis.

class QCheckBox;
class QComboBox;
class QDialog;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSplitter;
class QTabWidget;
class QVBoxLayout;
class QWidget;
class XTableView;
class XTableWidget;

class Ui_XNWISViewer
{
public:
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* OptionsLayout = nullptr;
    QLabel* labelAnalyte = nullptr;
    QComboBox* cbProperty = nullptr;
    QCheckBox* cbShowManualValues = nullptr;
    QSplitter* splitter = nullptr;
    QWidget* horizontalLayoutWidget = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QTabWidget* ChartTabWidget = nullptr;
    QWidget* horizontalLayoutWidget_2 = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QTabWidget* DataTabWidget = nullptr;
    QWidget* siteTab = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    XTableWidget* pControlTable = nullptr;
    QWidget* dataTab = nullptr;
    QVBoxLayout* verticalLayout_4 = nullptr;
    QLabel* DataLabel = nullptr;
    XTableView* pDataTable = nullptr;
    QHBoxLayout* ButtonLayout = nullptr;
    QPushButton* pbPanto = nullptr;
    QPushButton* pbGoto = nullptr;
    QPushButton* pbOptions = nullptr;
    QPushButton* pbAction = nullptr;
    QPushButton* buttonOk = nullptr;

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);
};

namespace Ui {
class XNWISViewer : public Ui_XNWISViewer
{
};
} // namespace Ui
