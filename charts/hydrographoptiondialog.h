#pragma once
// The "Chart Options" dialog: edits one chartOptions record (titles, ranges
// and steps of the three axes, grid lines, background, symbol size and the
// right axis's extra curve). The caller may adjust the form's widgets before
// SetData; the viewer applies the record to its plot afterwards.

#include <QDialog>
#include <QString>

#include "ui_HydrographOptionDialog.h"

class XTimeSeriesPlot;
class chartOptions;

class HydrographOptionDialog : public QDialog, public Ui::HydrographOptionDialog
{
    Q_OBJECT
public:
    // kind "GW" (blanks around it allowed) shows "Display Well Profile".
    HydrographOptionDialog(QWidget* parent = nullptr, const QString& kind = QString(),
                           Qt::WindowFlags flags = Qt::WindowFlags());
    ~HydrographOptionDialog() override;

    // The site viewers' Options: the dialog (the well-profile group hidden,
    // title and system menu only) over the record; once accepted the record
    // read back and the plot given its title, grid, axis titles (font "Arial"),
    // canvas colour and the record's bottom and left scales (a left maximum
    // equal to the minimum raised by 1 and kept). False when cancelled.
    static bool EditViewerOptions(QWidget* parent, XTimeSeriesPlot* plot, chartOptions* options);

    // Why the shown values cannot be accepted, naming the field; empty when
    // they can.
    QString InvalidInput(QWidget** field = nullptr) const;

public slots:
    virtual void OKClicked();
    virtual void init();
    virtual void SetData(chartOptions* options);
    virtual void GetData(chartOptions* options);
    virtual void XRangeModeChanged();
    virtual void YRangeModeChanged();
    virtual void YRightRangeModeChanged();
    virtual void YRightAxisChanged();
    virtual void PlotTitleYRightChanged();

protected slots:
    virtual void languageChange();

private:
    QString kindText;
    QString yRightTitle1Buffer;
    QString yRightTitle2Buffer;
    double periodStart = 0;
    double periodEnd = 0;
    double dataX0 = 0;
    double dataX1 = 0;
    double dataY0 = 0;
    double dataY1 = 0;
    double dataYRight0 = 0;
    double dataYRight1 = 0;
};
