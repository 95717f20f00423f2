/*
 * Adds two spin boxes to the base area dialog and carries their values to and from the layer's
 * data object. The pointer wells must be set before initialize(), which shows the object's counts;
 * TakeBox writes them back after the base has taken the area. With no object set, both steps leave
 * the counts alone.
 */
#include "layers/geotracker/gtwelldialog.h"

#include "layers/geotracker/zgtwells.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>

GTWellDialog::GTWellDialog(QWidget* parent, Qt::WindowFlags flags)
    : XCleanupSiteDialog(parent, Form{QStringLiteral("GTWellDialog"), QStringLiteral("GeoTracker Monitoring Wells"),
                                      QStringLiteral("Display monitoring wells in the following area:"),
                                      QSize(492, 281), QStringLiteral("GTWellDialogGeometry")})
{
    if (flags)
        setWindowFlags(flags);
    groupBox_2 = new QGroupBox(this);
    groupBox_2->setObjectName(QStringLiteral("groupBox_2"));
    gridLayout_2 = new QGridLayout(groupBox_2);
    gridLayout_2->setObjectName(QStringLiteral("gridLayout"));
    labelMinValueCountWL = new QLabel(groupBox_2);
    labelMinValueCountWL->setObjectName(QStringLiteral("labelMinValueCountWL"));
    gridLayout_2->addWidget(labelMinValueCountWL, 0, 0);
    sbMinValueCountWL = new QSpinBox(groupBox_2);
    sbMinValueCountWL->setObjectName(QStringLiteral("sbMinValueCountWL"));
    sbMinValueCountWL->setRange(0, 999999);
    gridLayout_2->addWidget(sbMinValueCountWL, 0, 1);
    labelMinValueCountWL_2 = new QLabel(groupBox_2);
    labelMinValueCountWL_2->setObjectName(QStringLiteral("labelMinValueCountWL_2"));
    gridLayout_2->addWidget(labelMinValueCountWL_2, 1, 0);
    sbMinValueCountWQ = new QSpinBox(groupBox_2);
    sbMinValueCountWQ->setObjectName(QStringLiteral("sbMinValueCountWQ"));
    sbMinValueCountWQ->setRange(0, 999999);
    gridLayout_2->addWidget(sbMinValueCountWQ, 1, 1);
    StackWithGroup(groupBox_2);
    languageChange();
}

GTWellDialog::~GTWellDialog() = default;

void GTWellDialog::languageChange()
{
    XCleanupSiteDialog::languageChange();
    // The group is null until the constructor body makes it, and this one test stands for the
    // labels too, as they are made in the same body.
    if (!groupBox_2)
        return;
    groupBox_2->setTitle(Translated("Data Availability"));
    labelMinValueCountWL->setText(Translated("Minimum Value Count of Groundwater Elevation Data:"));
    labelMinValueCountWL_2->setText(Translated("Minimum Value Count of Groundwater Parameter Data:"));
}

void GTWellDialog::initialize()
{
    // Set ahead of the base's initialize(), so that the layer's data object is already in place
    // when that runs.
    siteData = wells;
    XCleanupSiteDialog::initialize();
    if (wells) {
        // A spin box holds a value to its range, so a stored count of 1000000 would show as 999999
        // and be written back as that.
        sbMinValueCountWL->setValue(wells->MinLevelCount);
        sbMinValueCountWQ->setValue(wells->MinQualityCount);
    }
}

void GTWellDialog::TakeBox(const Box& box)
{
    XCleanupSiteDialog::TakeBox(box);
    if (!wells)
        return;
    wells->MinLevelCount = sbMinValueCountWL->value();
    wells->MinQualityCount = sbMinValueCountWQ->value();
}
