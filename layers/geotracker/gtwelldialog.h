#pragma once
// The query of a new monitoring-well layer: the area, as every GeoTracker
// layer asks it, and the "Data Availability" group of the two minimum value
// counts (0 to 999999, 0 for no minimum), read from and written back to the
// layer's data object. Its geometry group is "GTWellDialogGeometry".

#include "layers/geotracker/xcleanupsitedialog.h"

class QGridLayout;
class QGroupBox;
class QLabel;
class QSpinBox;
class ZGTWells;

class GTWellDialog : public XCleanupSiteDialog
{
    Q_OBJECT
public:
    explicit GTWellDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~GTWellDialog() override;

    // Not owned; set before initialize().
    ZGTWells* wells = nullptr;

    QSpinBox* sbMinValueCountWL = nullptr;
    QSpinBox* sbMinValueCountWQ = nullptr;

public slots:
    void initialize() override;
    void languageChange() override;

protected:
    void TakeBox(const Box& box) override;

private:
    QGroupBox* groupBox_2 = nullptr;
    QGridLayout* gridLayout_2 = nullptr;
    QLabel* labelMinValueCountWL = nullptr;
    QLabel* labelMinValueCountWL_2 = nullptr;
};
