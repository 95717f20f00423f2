/*
 * Lays out the form shared by the reports over a period and answers the base dialog's questions
 * about date format, stored options and default window. The constructor stacks the period group, a
 * stretching gap and the button row in one grid. The overrides only select which part of the
 * collection's data is used.
 */
#include "layers/groundwater/xgwperiodreportdialog.h"

#include "data/book/book.h"
#include "data/book/format.h"
#include "layers/wells/zstationdata.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSpacerItem>

XGWPeriodReportDialog::XGWPeriodReportDialog(QWidget* parent, Qt::WindowFlags flags, const QString& objectName,
                                             const QSize& size, const Titles& titles, const QString& gridName)
    : XGWReportDialog(parent, flags, objectName, size, titles)
{
    QGridLayout* grid = CreateGrid();
    if (!gridName.isEmpty())
        grid->setObjectName(gridName);
    grid->addWidget(CreatePeriodGroup(), 0, 0);
    // Takes up spare height, so the buttons stay at the bottom when the dialog is enlarged.
    grid->addItem(new QSpacerItem(16, 82, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);
    QHBoxLayout* buttons = CreateButtonRow();
    buttons->addWidget(cbDisplayResult);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons->addWidget(buttonSaveReport);
    buttons->addWidget(buttonCancel);
    grid->addLayout(buttons, 2, 0);
}

XGWPeriodReportDialog::~XGWPeriodReportDialog() = default;

Spreadsheet::Format* XGWPeriodReportDialog::MakeDateFormat(Spreadsheet::Book* book)
{
    Spreadsheet::Format* format = book->AddFormat();
    format->SetNumFormat(Spreadsheet::Format::NumFormatDate);
    return format;
}

// Returns a reference, not a copy, so a change made through it reaches the collection's own
// options.
WellReportData& XGWPeriodReportDialog::ReportOptions(ZStationData& data) const
{
    return data.levelReportData;
}

const chartOptions& XGWPeriodReportDialog::DefaultWindow(const ZStationData& data) const
{
    return data.productionChartOptions;
}
