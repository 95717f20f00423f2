#pragma once
// Asks which chart a surface-water chart window inserts: stream flow,
// effluent, or a water-parameter chart of an analyte sampled at the window's
// stations.

#include "layers/multicharts/xaddchartdialog.h"

class QGridLayout;
class QHBoxLayout;
class QPushButton;
class QSpacerItem;

namespace Ui {
class AddSurfaceWaterChart
{
public:
    QGridLayout* gridLayout = nullptr;
    QLabel* label = nullptr;
    QComboBox* cbChartType = nullptr;
    QLabel* labelAnalyte = nullptr;
    QComboBox* cbAnalyte = nullptr;
    QLabel* labelStatus = nullptr;
    QHBoxLayout* horizontalLayout_4 = nullptr;
    QPushButton* pbOK = nullptr;
    QPushButton* pbCancel = nullptr;

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);
};
} // namespace Ui

class AddSurfaceWaterChart : public XAddChartDialog, public Ui::AddSurfaceWaterChart
{
    Q_OBJECT
public:
    // sqlPrefix declares @t (StationID int) and inserts the station ids.
    AddSurfaceWaterChart(QWidget* parent, const QString& sqlPrefix);
    ~AddSurfaceWaterChart() override;

    // 5 stream flow, 6 effluent, 4 water parameter; -1 without a choice.
    int GetChartType() const override;

public slots:
    void ChartTypeChanged() override;
};
