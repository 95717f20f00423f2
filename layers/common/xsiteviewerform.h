#pragma once
// The form of the site viewers that show one parameter of a collection's
// sites (NWIS levels and flows, Portal sample results): the parameter list
// with the viewer's own choices beside it above, the chart tab and the
// site and data tabs in a vertical splitter, the action buttons below. Built
// in code in the shape a designer form has, so the viewers reach every
// widget as a public member; a viewer's form adds its own choices to the
// top row (AddChoices) and names them (NameChoices).
//
// Library quillmere_siteviewer.

#include <QSize>
#include <QString>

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

class XSiteViewerForm
{
public:
    virtual ~XSiteViewerForm() = default;

    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* OptionsLayout = nullptr;
    QLabel* labelAnalyte = nullptr;
    QComboBox* cbProperty = nullptr;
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

protected:
    // The dialog named objectName, of that size, the parameter list labelled
    // analyteLabel.
    void BuildForm(QDialog* dialog, const QString& objectName, const QSize& size, const QString& analyteLabel);
    // The viewer's own choices after the parameter list; the last of them
    // in the tab order (null: none).
    virtual QWidget* AddChoices(QDialog* dialog, QHBoxLayout* row) = 0;
    virtual void NameChoices() = 0;

private:
    QString m_analyteLabel;
    QString m_context;
};
