#include "charts/xpiperviewerdialog.h"

#include "charts/colorramps.h"
#include "data/xutility.h"

#include <QRandomGenerator>

XPiperViewerDialog::XPiperViewerDialog(QWidget* parent, Qt::WindowFlags flags) : XDialog(parent, flags)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("XPiperViewerDialog"));
    setupUi(this);
    randomNumber = [] { return int(QRandomGenerator::global()->bounded(1 << 30)); };
}

XPiperViewerDialog::~XPiperViewerDialog() = default;

bool XPiperViewerDialog::RemoveSite(QString, bool)
{
    return false;
}

bool XPiperViewerDialog::RemoveSites(QStringList, bool)
{
    return false;
}

QColor XPiperViewerDialog::ColorFromRamp(int k, int n)
{
    const int index = cbSymbolColor->currentIndex();
    const QList<QColor> stops = index > 0 ? GetColorRamp(index - 1) : QList<QColor>();
    // Random standard colours for entry 0, no sites, or an entry without a
    // ramp behind it; GetStandardColor(0) gives the fallback, blue.
    if (index <= 0 || n == 0 || stops.size() < 2)
        return XUtility::GetStandardColor((randomNumber ? randomNumber() : 0) % 16, QColor(Qt::blue));
    return ColorAlongRamp(stops, float(k) / float(n), RampMiss::FirstSegmentLastBounds);
}

void XPiperViewerDialog::languageChange()
{
    retranslateUi(this);
}
