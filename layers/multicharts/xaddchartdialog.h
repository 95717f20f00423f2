#pragma once
// What the two add-chart dialogs of the multi-chart windows share: the
// analyte list of the window's sites, fetched on the data service from the
// window's batch beginning (a table variable @t of site ids) followed by the
// dialog's own query, the analyte answer, and the saved geometry.
//
// Library quillmere_multicharts (a layer kind; over quillmere_charts).
//
// Errors: nothing throws. A failed analyte fetch leaves the list empty; the
// dialog says so in its status line and writes a log line, so that an
// outage is not taken for sites without samples.

#include "map/xdialog.h"
#include "service/dbgetmappedlist.h"

#include <QString>

class QCloseEvent;
class QComboBox;
class QLabel;

class XAddChartDialog : public XDialog
{
    Q_OBJECT
public:
    ~XAddChartDialog() override;

    // The analyte id of the current analyte entry; empty without entries.
    QString GetAnalyteID() const;
    // The chart kind of the current chart-type entry; -1 without one.
    virtual int GetChartType() const = 0;

    QString SqlPrefix() const { return m_sqlPrefix; }
    // The whole batch the analyte list was asked with.
    QString AnalyteQuery() const { return m_analyteList.sql; }
    // Whether the analyte list came back (empty or not).
    bool AnalyteListFetched() const { return m_fetched; }

public slots:
    void accept() override;
    void reject() override;
    virtual void ChartTypeChanged() = 0;

protected:
    XAddChartDialog(QWidget* parent, const QString& sqlPrefix, const QString& settingsGroup);

    // Asks for the analytes with results at the prefix's sites (the query is
    // the prefix followed by pieces) and fills analytes; status shows a
    // failure.
    void LoadAnalytes(const QStringList& pieces, QComboBox* analytes, QLabel* status);
    virtual void SaveSettings();
    virtual void RestoreSettings();
    void closeEvent(QCloseEvent* event) override;

    QComboBox* m_analyteBox = nullptr;

private:
    QString m_sqlPrefix;
    DBGetMappedList m_analyteList;
    QString m_settingsGroup;
    bool m_fetched = false;
};
