/*
 * Runs a small modal dialog in which the typed number and the unit list must stay in step: m_unit
 * is the unit the number is expressed in, and it moves only after the number has been converted.
 * initialize() loads radius and unit from gAppData, OKClicked() writes them back, and
 * AskRadiusInMetres() picks them up from there once the dialog has closed. IsWithinRadius() needs
 * no dialog and tests one site against a distance.
 */
#include "app/radiusdialog.h"

#include "app/gappdata.h"
#include "data/xmessagesink.h"
#include "data/xutility.h"
#include "map/ensurewidgetonscreen.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kGeometryGroup = QStringLiteral("RadiusDialogGeometry");

// Fixed notation with a decimal point, so that ReadRadius() can parse the text again.
QString RadiusText(double value)
{
    return QString::number(XUtility::Round(value, 2), 'f', 2);
}
} // namespace

RadiusDialog::RadiusDialog(QWidget* parent, Qt::WindowFlags flags) : XDialog(parent, flags)
{
    setObjectName(QStringLiteral("RadiusDialog"));
    resize(336, 131);
    setFont(QFont(QStringLiteral("Segoe UI"), 9));
    setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(3);
    layout->setContentsMargins(6, 6, 6, 6);

    groupBox = new QGroupBox(this);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    auto* row = new QHBoxLayout(groupBox);
    textLabel1 = new QLabel(groupBox);
    textLabel1->setObjectName(QStringLiteral("textLabel1"));
    leRadius = new QLineEdit(groupBox);
    leRadius->setObjectName(QStringLiteral("leRadius"));
    cbUnit1 = new QComboBox(groupBox);
    cbUnit1->setObjectName(QStringLiteral("cbUnit1"));
    row->addWidget(textLabel1);
    row->addWidget(leRadius);
    row->addWidget(cbUnit1);
    layout->addWidget(groupBox);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttonOk = new QPushButton(this);
    buttonOk->setObjectName(QStringLiteral("buttonOk"));
    buttonOk->setDefault(true);
    buttonCancel = new QPushButton(this);
    buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    buttons->addWidget(buttonOk);
    buttons->addWidget(buttonCancel);
    layout->addLayout(buttons);

    languageChange();
    connect(buttonOk, &QPushButton::clicked, this, &RadiusDialog::OKClicked);
    connect(buttonCancel, &QPushButton::clicked, this, &RadiusDialog::CancelClicked);
    // activated fires for the user's choice only, so the setCurrentIndex() calls in this class
    // never start a conversion.
    connect(cbUnit1, QOverload<int>::of(&QComboBox::activated), this, &RadiusDialog::unitChanged);
}

RadiusDialog::~RadiusDialog() = default;

void RadiusDialog::languageChange()
{
    setWindowTitle(tr("Radius"));
    textLabel1->setText(tr("Radius"));
    // Refilling the list loses its selection, so the index is kept and put back. On the first call
    // the list is empty, the index is -1 and m_unit is taken instead.
    const int current = cbUnit1->currentIndex();
    cbUnit1->clear();
    // The order is the unit number that ConvertLength() receives: 0 metres, 1 kilometres, 2 feet,
    // 3 miles.
    cbUnit1->addItems({tr("Meters"), tr("Kilometers"), tr("Feet"), tr("Miles")});
    cbUnit1->setCurrentIndex(current < 0 ? m_unit : current);
    buttonOk->setText(tr("&OK"));
    buttonCancel->setText(tr("&Cancel"));
}

// Call it after construction and before exec(). Without an application state the field stays empty
// and the unit stays at its default, 3 for miles.
void RadiusDialog::initialize()
{
    RestoreWidgetGeometry(this, kGeometryGroup);
    if (gAppData) {
        m_unit = gAppData->radiusUnit;
        leRadius->setText(RadiusText(gAppData->radius));
    }
    cbUnit1->setCurrentIndex(m_unit);
    EnsureWidgetOnScreen(this);
}

bool RadiusDialog::ReadRadius(double* radius) const
{
    bool ok = false;
    const double value = leRadius->text().trimmed().toDouble(&ok);
    // Written as a negated comparison so that NaN, which is not greater than 0, is refused too.
    // The output is set only on success.
    if (!ok || !(value > 0.0))
        return false;
    *radius = value;
    return true;
}

void RadiusDialog::WarnInvalid()
{
    XMessageSink::Show(XMessageSink::Warning, tr("Please enter a valid and positive numerical value for Radius"),
                       gAppData ? gAppData->appTitle : QStringLiteral("Quillmere Explorer"));
}

void RadiusDialog::unitChanged(int index)
{
    double radius = 0.0;
    if (!ReadRadius(&radius)) {
        WarnInvalid();
        // The list goes back to the unit the field is in, so that the next
        // change converts from what the user sees.
        cbUnit1->setCurrentIndex(m_unit);
        return;
    }
    if (!XUtility::ConvertLength(m_unit, index, &radius)) {
        cbUnit1->setCurrentIndex(m_unit);
        return;
    }
    // The rounded text is the source of the next conversion: 1 mile becomes 1.61 kilometres, and a
    // change to metres then gives 1610.00 and not 1609.34.
    leRadius->setText(RadiusText(radius));
    m_unit = index;
}

void RadiusDialog::OKClicked()
{
    double radius = 0.0;
    if (!ReadRadius(&radius)) {
        WarnInvalid();
        return;
    }
    // Reached only with a usable radius; until then the dialog stays open and nothing is stored.
    SaveWidgetGeometry(this, kGeometryGroup);
    if (gAppData) {
        gAppData->radiusUnit = cbUnit1->currentIndex();
        gAppData->radius = radius;
    }
    accept();
}

void RadiusDialog::CancelClicked()
{
    reject();
}

bool RadiusDialog::AskRadiusInMetres(QWidget* parent, double* metres)
{
    RadiusDialog dialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                    | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    dialog.initialize();
    // Without an application state OKClicked() had nowhere to put the radius, so even an accepted
    // dialog yields false.
    if (dialog.exec() != QDialog::Accepted || !gAppData)
        return false;
    double value = gAppData->radius;
    if (!XUtility::ConvertLength(gAppData->radiusUnit, 0, &value))
        return false;
    *metres = value;
    return true;
}

bool RadiusDialog::IsWithinRadius(double centreLatitude, double centreLongitude, double latitude, double longitude,
                                  double metres)
{
    double distance = XUtility::VincentyDistance(centreLatitude, centreLongitude, latitude, longitude);
    // A negative result means that the first formula gave no distance. It has to be replaced
    // before the comparison, since a negative number would pass for any radius. A site exactly on
    // the circle counts as inside.
    if (distance < 0.0)
        distance = XUtility::HaversineDistance(centreLatitude, centreLongitude, latitude, longitude);
    return distance <= metres;
}
