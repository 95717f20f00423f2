#pragma once
// "Select Analytes": picks the analytes of a report, either as one of the
// service's analyte groups (exactly the group's analytes) or one by one from
// all analytes (a custom list, group "-1"). The caller sets analyteIDs, the
// "Show Selected Analytes Only" box and analyteGroupGUID, calls initialize()
// and runs the dialog; after "&OK" it reads the three back.

#include <QDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class XTableWidget;

class SelectAnalytesDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SelectAnalytesDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~SelectAnalytesDialog() override;

    // In: the report's analyte text; out: the checked ids joined by ",".
    QString analyteIDs;
    // In and out: the chosen group's GUID, "-1" for a custom list.
    QString analyteGroupGUID;

    QGroupBox* AnalyteGroupBox = nullptr;
    QLabel* LabelAnalyteGroup = nullptr;
    QComboBox* cbAnalyteGroup = nullptr;
    QLabel* textLabel2 = nullptr;
    QLabel* groupDescrption = nullptr;
    QGroupBox* groupBox = nullptr;
    XTableWidget* pTableWidget = nullptr;
    QCheckBox* cbShowSelectedAnalytesOnly = nullptr;
    QPushButton* pbSelectAll = nullptr;
    QPushButton* pbClear = nullptr;
    QPushButton* buttonOk = nullptr;
    QPushButton* buttonCancel = nullptr;

    // The analyte ids of a group as the service lists them (the membership
    // query); empty when the group has none or the service did not answer.
    static QStringList GroupAnalyteIDs(const QString& groupGUID);
    // The ids of a typed text: split at commas and white space.
    static QStringList SplitIDs(const QString& text);

public slots:
    void initialize();
    void accept() override;
    void selectAllClicked();
    void clearClicked();
    void analyteGroupChanged(const QString& groupName);
    void cbShowSelectedAnalytesOnlyClicked();
    void populateTable(const QStringList& analyteIDList);
    void ValueChanged(int row, int column);
    virtual void languageChange();

private:
    void ConnectCells(bool on);
    void SetAllChecks(int value);
    // The ids of the checked rows, in row order.
    QStringList CheckedIDs() const;
    QString GroupComments(const QString& guid) const;
    QString GroupName(const QString& guid) const;
    QString GroupGUID(const QString& name) const;

    bool m_cellsConnected = false;
};
