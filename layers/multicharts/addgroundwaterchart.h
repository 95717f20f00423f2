#pragma once
// Asks which chart a groundwater chart window inserts: levels, a quality
// chart of an analyte sampled at the window's wells, or production totals
// per reporting interval.

#include "layers/multicharts/xaddchartdialog.h"

class QGridLayout;
class QPushButton;

namespace Ui {
class AddGroundwaterChart
{
public:
    QGridLayout* gridLayout_2 = nullptr;
    QLabel* label = nullptr;
    QComboBox* cbChartType = nullptr;
    QLabel* labelAnalyte = nullptr;
    QComboBox* cbAnalyte = nullptr;
    QLabel* labelInterval = nullptr;
    QComboBox* cbInterval = nullptr;
    QLabel* labelStatus = nullptr;
    QGridLayout* gridLayout = nullptr;
    QPushButton* pbOK = nullptr;
    QPushButton* pbCancel = nullptr;

    void setupUi(QDialog* dialog);
    void retranslateUi(QDialog* dialog);
};
} // namespace Ui

class AddGroundwaterChart : public XAddChartDialog, public Ui::AddGroundwaterChart
{
    Q_OBJECT
public:
    // sqlPrefix declares @t (WellId int) and inserts the well ids.
    AddGroundwaterChart(QWidget* parent, const QString& sqlPrefix);
    ~AddGroundwaterChart() override;

    // 0 levels, 1 quality, 2 production; -1 without a choice.
    int GetChartType() const override;
    // The production reporting interval code (0 weekly ... 6).
    int GetIntervalIndex() const;

public slots:
    void ChartTypeChanged() override;
};
