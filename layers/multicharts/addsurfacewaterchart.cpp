/*
 * Builds the dialog in which the user picks a surface-water chart type and, for a parameter chart,
 * an analyte. The constructor creates the widgets, restores settings, matches the analyte box to
 * the current type and loads the analytes sampled at the given stations. The type box is connected
 * inside setupUi, so ChartTypeChanged can already run while settings are being restored. Rows and
 * chart codes differ here: ChartTypeChanged works with rows, while GetChartType translates the row
 * into the code callers receive.
 */
#include "layers/multicharts/addsurfacewaterchart.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>

void Ui::AddSurfaceWaterChart::setupUi(QDialog* dialog)
{
    dialog->setObjectName(QStringLiteral("AddSurfaceWaterChart"));
    dialog->resize(487, 276);
    dialog->setFont(QFont(QStringLiteral("Segoe UI"), 9));
    gridLayout = new QGridLayout(dialog);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    label = new QLabel(dialog);
    label->setObjectName(QStringLiteral("label"));
    gridLayout->addWidget(label, 0, 0);
    cbChartType = new QComboBox(dialog);
    cbChartType->setObjectName(QStringLiteral("cbChartType"));
    cbChartType->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Three empty rows for retranslateUi to fill by index. A further type also needs a text there,
    // a code in GetChartType and wider bounds in both index checks.
    cbChartType->addItem(QString());
    cbChartType->addItem(QString());
    cbChartType->addItem(QString());
    gridLayout->addWidget(cbChartType, 0, 1);
    labelStatus = new QLabel(dialog);
    labelStatus->setObjectName(QStringLiteral("labelStatus"));
    labelStatus->setWordWrap(true);
    // While hidden, the label leaves no gap between the type row and the analyte row.
    labelStatus->hide();
    gridLayout->addWidget(labelStatus, 1, 0, 1, 2);
    labelAnalyte = new QLabel(dialog);
    labelAnalyte->setObjectName(QStringLiteral("labelAnalyte"));
    gridLayout->addWidget(labelAnalyte, 2, 0);
    cbAnalyte = new QComboBox(dialog);
    cbAnalyte->setObjectName(QStringLiteral("cbAnalyte"));
    cbAnalyte->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    cbAnalyte->setMaxVisibleItems(30);
    gridLayout->addWidget(cbAnalyte, 2, 1);
    gridLayout->addItem(new QSpacerItem(20, 59, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 1);
    // Created without a parent because addLayout below puts it under gridLayout, which then owns
    // it.
    horizontalLayout_4 = new QHBoxLayout();
    horizontalLayout_4->setObjectName(QStringLiteral("horizontalLayout_4"));
    horizontalLayout_4->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pbOK = new QPushButton(dialog);
    pbOK->setObjectName(QStringLiteral("pbOK"));
    pbOK->setAutoDefault(true);
    pbOK->setDefault(true);
    horizontalLayout_4->addWidget(pbOK);
    pbCancel = new QPushButton(dialog);
    pbCancel->setObjectName(QStringLiteral("pbCancel"));
    pbCancel->setAutoDefault(true);
    horizontalLayout_4->addWidget(pbCancel);
    gridLayout->addLayout(horizontalLayout_4, 4, 0, 1, 2);
    // The chain gives the order type, OK, Cancel, analyte, so the analyte box comes last although
    // it sits above the buttons.
    QWidget::setTabOrder(cbChartType, pbOK);
    QWidget::setTabOrder(pbOK, pbCancel);
    QWidget::setTabOrder(pbCancel, cbAnalyte);
    retranslateUi(dialog);
    // Connected after the rows are added, so filling the box does not call the slot. The slot is
    // looked up by name at run time: the dialog passed in must declare ChartTypeChanged(), or the
    // connection fails with only a warning.
    QObject::connect(cbChartType, SIGNAL(currentIndexChanged(int)), dialog, SLOT(ChartTypeChanged()));
}

void Ui::AddSurfaceWaterChart::retranslateUi(QDialog* dialog)
{
    auto tr = [](const char* text) { return QCoreApplication::translate("AddSurfaceWaterChart", text); };
    dialog->setWindowTitle(tr("Add Chart"));
    label->setText(tr("Chart Type:"));
    cbChartType->setItemText(0, tr("Discharge/Stream Flow"));
    cbChartType->setItemText(1, tr("Effluent "));
    // The trailing blank is part of the key for the translation lookup, so changing it here alone
    // would lose an existing translation.
    cbChartType->setItemText(2, tr("Parameter"));
    labelAnalyte->setText(tr("Parameter:"));
    pbOK->setText(tr("&OK"));
    pbCancel->setText(tr("&Cancel"));
    pbCancel->setShortcut(QKeySequence(tr("Alt+C")));
}

AddSurfaceWaterChart::AddSurfaceWaterChart(QWidget* parent, const QString& sqlPrefix)
    : XAddChartDialog(parent, sqlPrefix, QStringLiteral("Dialogs/AddSurfaceWaterChart"))
{
    setupUi(this);
    RestoreSettings();
    // Still needed although the signal is connected: if restoring leaves the row as it was, no
    // signal is sent and the analyte box would keep its initial enabled state.
    ChartTypeChanged();
    // Lists each analyte once, by name, if it has a result from a station in @t. The joins use the
    // surface-water tables and StationID, so the prefix must declare @t with that column and run
    // in the same batch.
    LoadAnalytes({QStringLiteral(" SELECT a.AnalyteId, a.Name FROM  Analyte AS a "),
                  QStringLiteral(" INNER JOIN SWSampleResult AS sr ON a.AnalyteId = sr.AnalyteId "),
                  QStringLiteral(" INNER JOIN [SWSample] AS s  ON sr.SWSampleId = s.ID "),
                  QStringLiteral(" INNER JOIN @t ON [@t].StationID = s.SWStationID "),
                  QStringLiteral(" group by a.AnalyteId, a.Name ORDER BY a.Name")},
                 cbAnalyte, labelStatus);
    connect(pbOK, SIGNAL(clicked()), this, SLOT(accept()));
    connect(pbCancel, SIGNAL(clicked()), this, SLOT(reject()));
}

AddSurfaceWaterChart::~AddSurfaceWaterChart() = default;

int AddSurfaceWaterChart::GetChartType() const
{
    // Indexed by row: row 0 gives 5, row 1 gives 6 and row 2 gives 4. Reordering the texts means
    // reordering these codes too.
    static const int kinds[] = {5, 6, 4};
    const int index = cbChartType->currentIndex();
    return index >= 0 && index < 3 ? kinds[index] : -1;
}

void AddSurfaceWaterChart::ChartTypeChanged()
{
    const int index = cbChartType->currentIndex();
    if (index < 0 || index > 2)
        return;
    // Compares the row, not the code from GetChartType: the parameter chart is row 2 but code 4.
    labelAnalyte->setEnabled(index == 2);
    cbAnalyte->setEnabled(index == 2);
}
