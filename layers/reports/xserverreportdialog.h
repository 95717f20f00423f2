#pragma once
// The server report dialog: the user picks one of the project's server
// reports, fills the parameters the report asks for, the output format and
// the delivery, and presses "&Create Report". The groundwater and the
// surface-water dialogs are this one class told apart by a Twin (their
// table of differences); the report menu reads the accepted dialog's
// reportPath, reportName, parameterNames, parameterValues, output format,
// delivery index and recipients.
//
// The values last used with each report are kept in the application's
// report settings (by report GUID, saved with the document); the dialog's
// geometry, splitter sizes, hint choice and last report in the settings
// file under "<version>/<Twin::settingsGroup>".

#include "map/xdialog.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSplitter;
class QTextBrowser;
class ReportData;
class XFolder;
class XItem;

class XServerReportDialog : public XDialog
{
    Q_OBJECT
public:
    // What tells the two dialogs apart.
    struct Twin
    {
        bool groundwater;
        QString settingsGroup;
        int reportType;
        QString collectionLabel;
        QString selectedOnlyText;
        QString idParameter;
        QString analyteParameter;
        QString noIdsMessage;
    };
    static Twin Groundwater();
    static Twin SurfaceWater();

    XServerReportDialog(const Twin& twin, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~XServerReportDialog() override;

    // Fills the lists and dates and selects the last used report.
    virtual void initialize();

    // Set by Create Report.
    QString currentReportGUID;
    QString reportPath;
    QString reportName;
    QString analyteGroupGUID;
    QString parameterNames;
    QString parameterValues;
    bool showSelectedAnalytesOnly = false;
    bool showHint = true;
    bool initialized = false;

    // The form.
    QSplitter* splitter = nullptr;
    QGroupBox* gbReport = nullptr;
    QListWidget* ReportListWidget = nullptr;
    QGroupBox* gbReportDetails = nullptr;
    QGroupBox* gbDescription = nullptr;
    QTextBrowser* tbDescription = nullptr;
    QGroupBox* gbParameterValues = nullptr;
    QLabel* labelTimeSpan = nullptr;
    QLabel* LabelDate1 = nullptr;
    QDateEdit* dateEdit1 = nullptr;
    QLabel* LabelDate2 = nullptr;
    QDateEdit* dateEdit2 = nullptr;
    QLabel* LabelAnalyteID = nullptr;
    QLineEdit* leAnalyteIDs = nullptr;
    QPushButton* pbAnalyteIDs = nullptr;
    QLabel* labelCollection = nullptr;
    QComboBox* cbCollection = nullptr;
    QCheckBox* cbUseSelectedOnly = nullptr;
    QLabel* LabelAliasID = nullptr;
    QComboBox* cbAliasID = nullptr;
    QGroupBox* gbReportDelivery = nullptr;
    QLabel* labelOutputFormat = nullptr;
    QComboBox* cbOutputFormat = nullptr;
    QLabel* labelDeliveryMethod = nullptr;
    QComboBox* cbDeliveryMethod = nullptr;
    QLabel* labelRecipients = nullptr;
    QLineEdit* leRecipients = nullptr;
    QPushButton* buttonOk = nullptr;
    QPushButton* buttonCancel = nullptr;

    const Twin& twin() const { return m_twin; }

    // Copies the current widget values into the settings of
    // currentReportGUID (only once initialized, and only into an entry the
    // report list made).
    void StoreReportSetting();
    void loadSettings();
    void saveSettings();

    // The decimal ids of the shown (and, with selectedOnly, selected)
    // members of the checked collection shown as name, in the collection's
    // order; empty when there is none.
    QStringList CollectionIDs(const QString& name, bool selectedOnly) const;

public slots:
    virtual void languageChange();

private slots:
    void OKClicked();
    void CancelClicked();
    void ReportChanged(int row);
    void pbAnalyteIDClicked();
    void CollectionChanged(const QString& name);
    void deliveryMethodChanged(int index);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildForm();
    XFolder* CollectionFolder() const;
    // The checked collection item shown as name (by its position among the
    // checked items, then its data GUID); null when there is none.
    XItem* CheckedCollection(const QString& name) const;
    const ReportData* ReportOfRow(int row) const;
    void UpdateCreateButton();

    Twin m_twin;
};
