/*
 * Builds the dialog in which the user picks a groundwater chart type and, depending on it, an
 * analyte or a reporting interval. The constructor lays out the widgets, restores settings,
 * matches the enabled boxes to the current type, fills the analyte list and only then connects the
 * signals. The combo boxes hold the choice, and the getters read it from their current rows. Row
 * numbers therefore carry meaning: the item counts in setupUi, the texts in retranslateUi and the
 * comparisons in ChartTypeChanged have to change together.
 */
#include "layers/multicharts/addgroundwaterchart.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>

void Ui::AddGroundwaterChart::setupUi(QDialog* dialog)
{
    dialog->setObjectName(QStringLiteral("AddGroundwaterChart"));
    dialog->resize(530, 240);
    dialog->setFont(QFont(QStringLiteral("Segoe UI"), 9));
    gridLayout_2 = new QGridLayout(dialog);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    label = new QLabel(dialog);
    label->setObjectName(QStringLiteral("label"));
    gridLayout_2->addWidget(label, 0, 0);
    cbChartType = new QComboBox(dialog);
    cbChartType->setObjectName(QStringLiteral("cbChartType"));
    cbChartType->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Empty rows that retranslateUi fills by index. setItemText ignores an index that does not
    // exist, so a text without a row here would never appear.
    for (int i = 0; i < 3; ++i)
        cbChartType->addItem(QString());
    gridLayout_2->addWidget(cbChartType, 0, 1);
    labelAnalyte = new QLabel(dialog);
    labelAnalyte->setObjectName(QStringLiteral("labelAnalyte"));
    gridLayout_2->addWidget(labelAnalyte, 1, 0);
    cbAnalyte = new QComboBox(dialog);
    cbAnalyte->setObjectName(QStringLiteral("cbAnalyte"));
    cbAnalyte->setMaxVisibleItems(30);
    cbAnalyte->setToolTip(QString());
    gridLayout_2->addWidget(cbAnalyte, 1, 1);
    labelInterval = new QLabel(dialog);
    labelInterval->setObjectName(QStringLiteral("labelInterval"));
    gridLayout_2->addWidget(labelInterval, 2, 0);
    cbInterval = new QComboBox(dialog);
    cbInterval->setObjectName(QStringLiteral("cbInterval"));
    // Seven rows, one for each entry of the intervals array in retranslateUi.
    for (int i = 0; i < 7; ++i)
        cbInterval->addItem(QString());
    gridLayout_2->addWidget(cbInterval, 2, 1);
    // The expanding spacer in row 3 takes up extra height, which keeps the inputs at the top and
    // the buttons at the bottom.
    gridLayout_2->addItem(new QSpacerItem(20, 28, QSizePolicy::Minimum, QSizePolicy::Expanding), 3, 0, 1, 2);
    gridLayout = new QGridLayout();
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0);
    pbOK = new QPushButton(dialog);
    pbOK->setObjectName(QStringLiteral("pbOK"));
    pbOK->setAutoDefault(true);
    pbOK->setDefault(true);
    gridLayout->addWidget(pbOK, 0, 1);
    pbCancel = new QPushButton(dialog);
    pbCancel->setObjectName(QStringLiteral("pbCancel"));
    pbCancel->setAutoDefault(true);
    gridLayout->addWidget(pbCancel, 0, 2);
    gridLayout_2->addLayout(gridLayout, 4, 0, 1, 2);
    labelStatus = new QLabel(dialog);
    labelStatus->setObjectName(QStringLiteral("labelStatus"));
    labelStatus->setWordWrap(true);
    // A hidden widget takes no room in the layout. The constructor hands this label to
    // LoadAnalytes together with the analyte box.
    labelStatus->hide();
    gridLayout_2->addWidget(labelStatus, 5, 0, 1, 2);
    // Each call places its second widget right after its first, so the calls form a chain: type,
    // OK, Cancel, interval, analyte.
    QWidget::setTabOrder(cbChartType, pbOK);
    QWidget::setTabOrder(pbOK, pbCancel);
    QWidget::setTabOrder(pbCancel, cbInterval);
    QWidget::setTabOrder(cbInterval, cbAnalyte);
    retranslateUi(dialog);
    // Quarterly is the starting choice. It is set before the constructor calls RestoreSettings, so
    // it cannot overwrite anything restored there.
    cbInterval->setCurrentIndex(2);
}

void Ui::AddGroundwaterChart::retranslateUi(QDialog* dialog)
{
    auto tr = [](const char* text) { return QCoreApplication::translate("AddGroundwaterChart", text); };
    dialog->setWindowTitle(tr("Add Chart"));
    label->setText(tr("Chart Type:"));
    cbChartType->setItemText(0, tr("Groundwater Level Elevation"));
    cbChartType->setItemText(1, tr("GW Quality/Subsurface Parameter"));
    cbChartType->setItemText(2, tr("Production"));
    labelAnalyte->setText(tr("Parameter:"));
    labelInterval->setText(tr("Production Reporting Interval:"));
    // The order defines the interval codes, because GetIntervalIndex returns the row.
    // GWProductionTotals reads 0 to 2 as weeks, months and quarters, and 3 to 6 as years starting
    // in January, April, July and October.
    const char* const intervals[] = {"Weekly",
                                     "Monthly",
                                     "Quarterly",
                                     "Annually (January to December)",
                                     "Annually (April to March)",
                                     "Annually (July to June)",
                                     "Annually (October to September)"};
    for (int i = 0; i < 7; ++i)
        cbInterval->setItemText(i, tr(intervals[i]));
    pbOK->setText(tr("&OK"));
    pbCancel->setText(tr("&Cancel"));
    // Must follow setText, which replaces a button's shortcut with the one its text defines.
    pbCancel->setShortcut(QKeySequence(tr("Alt+C")));
}

AddGroundwaterChart::AddGroundwaterChart(QWidget* parent, const QString& sqlPrefix)
    : XAddChartDialog(parent, sqlPrefix, QStringLiteral("Dialogs/AddGroundwaterChart"))
{
    setupUi(this);
    RestoreSettings();
    // Called directly because the type box is not connected yet, so no signal has set the enabled
    // states.
    ChartTypeChanged();
    // The inner joins keep only analytes with a result at one of the wells in @t, and the grouping
    // reduces repeated samples to one row per analyte. @t is a table variable, so sqlPrefix has to
    // run in the same batch. T-SQL needs the brackets in [@t] when a table variable qualifies a
    // column.
    LoadAnalytes({QStringLiteral(" SELECT a.AnalyteId, a.Name FROM  Analyte AS a "),
                  QStringLiteral(" INNER JOIN SampleResult AS sr ON a.AnalyteId = sr.AnalyteId "),
                  QStringLiteral(" INNER JOIN [Sample] AS s  ON sr.SampleId = s.SampleId "),
                  QStringLiteral(" INNER JOIN @t ON [@t].WellId = s.WellId "),
                  QStringLiteral(" group by a.AnalyteId, a.Name ORDER BY a.Name")},
                 cbAnalyte, labelStatus);
    connect(pbOK, SIGNAL(clicked()), this, SLOT(accept()));
    connect(pbCancel, SIGNAL(clicked()), this, SLOT(reject()));
    connect(cbChartType, SIGNAL(currentIndexChanged(int)), this, SLOT(ChartTypeChanged()));
}

AddGroundwaterChart::~AddGroundwaterChart() = default;

int AddGroundwaterChart::GetChartType() const
{
    // Here the row is the chart type itself, unlike in the surface-water dialog, which maps rows
    // to other codes.
    const int index = cbChartType->currentIndex();
    return index >= 0 && index < 3 ? index : -1;
}

int AddGroundwaterChart::GetIntervalIndex() const
{
    // Gives the row even while the box is disabled, so it means something only for chart type 2.
    // It is -1 when nothing is selected, which GWProductionTotals::Interval turns into 3.
    return cbInterval->currentIndex();
}

void AddGroundwaterChart::ChartTypeChanged()
{
    const int index = cbChartType->currentIndex();
    if (index < 0 || index > 2)
        return;
    // Row 1 needs an analyte and row 2 an interval; row 0 disables both. Disabling a box keeps its
    // selection, so switching back finds the earlier choice.
    labelAnalyte->setEnabled(index == 1);
    cbAnalyte->setEnabled(index == 1);
    labelInterval->setEnabled(index == 2);
    cbInterval->setEnabled(index == 2);
}
