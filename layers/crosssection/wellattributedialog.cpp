/*
 * Shows a well site's bedrock choice and aquifer bottom elevation and turns the user's edits into
 * one SQL update. Load keeps what it found in m_loadedBedrock and m_loadedElevation;
 * BedrockChanged and ElevationChanged compare the controls with those two, and UpdateStatement
 * builds its text from their answers. The constructor restores the window geometry that accept,
 * reject and closeEvent save.
 */
#include "layers/crosssection/wellattributedialog.h"

#include "data/xmessagesink.h"
#include "data/xsettings.h"
#include "data/xutility.h"
#include "layers/crosssection/xcrosssectionstate.h"
#include "layers/wells/xwellsstate.h"
#include "map/ensurewidgetonscreen.h"
#include "service/welldata.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>

#include <limits>

namespace {

// Stands for an unknown elevation: Load shows it as n/a, and ElevationValue returns it for text
// that is not a number.
constexpr double kMissing = -999999;

bool IsNumber(const QString& text)
{
    return XUtility::IsValidDouble(text, std::numeric_limits<double>::lowest(), std::numeric_limits<double>::max());
}

// The general format with the fewest significant digits that read back as
// the same double, so that the service stores exactly the number the record
// keeps (2.5 million as 2.5e+06, 1234.5678 as it is).
QString Exact(double value)
{
    // 17 significant digits are enough to identify a double, so the loop stops at 16 and the last
    // return covers the rest. 1234.5678 fails with 6 digits (1234.57) and 7 (1234.568) and returns
    // at 8.
    for (int digits = 6; digits < 17; ++digits) {
        const QString text = QString::number(value, 'g', digits);
        if (text.toDouble() == value)
            return text;
    }
    return QString::number(value, 'g', 17);
}

} // namespace

WellAttributeDialog::WellAttributeDialog(QWidget* parent, WellData& well)
    : XDialog(parent), m_settingsGroup(QStringLiteral("Dialogs/WellAttributeDialog")), m_well(well)
{
    setupUi(this);
    RestoreSettings();
    WellText->setText(tr("Well ID = %1; Well Name = %2").arg(m_well.WellID).arg(m_well.Name));
    // Load leaves these two values alone when no usable row comes back, so they must be set before
    // it runs.
    m_loadedBedrock = 0;
    m_loadedElevation = QStringLiteral("n/a");
    Load();
    connect(pbOK, &QPushButton::clicked, this, &WellAttributeDialog::accept);
    connect(pbCancel, &QPushButton::clicked, this, &WellAttributeDialog::reject);
}

QString WellAttributeDialog::UpdateFailedText()
{
    return tr("The well attributes could not be saved: the data service did not change the well site. "
              "Check your connection and rights, then try again or cancel.");
}

void WellAttributeDialog::Load()
{
    QStringList rows;
    const QString sql = QStringLiteral("Select BedrockEncountered, BOAElevation from Wellsite where wellsiteid = %1")
                            .arg(m_well.WellSiteID);
    XWellsState::Current().FetchContent(sql, 2, true, &rows);
    if (!rows.isEmpty()) {
        const QStringList fields = rows.first().split(QLatin1Char('\t'));
        if (fields.size() == 2) {
            const QString bedrock = fields[0].trimmed();
            // An empty field counts as 0, the index of No; toInt also gives 0 for text that is not
            // an integer.
            m_loadedBedrock = bedrock.isEmpty() ? 0 : bedrock.toInt();
            const QString elevation = fields[1].trimmed();
            if (!elevation.isEmpty() && IsNumber(elevation)) {
                const double value = elevation.simplified().toDouble();
                // Six digits are for display: a stored 1234.5678 is shown as 1234.57. Keeping that
                // same text as the loaded state prevents an untouched field from being sent back
                // rounded.
                m_loadedElevation = value == kMissing ? QStringLiteral("n/a") : QString::number(value, 'g', 6);
            }
        }
    }
    // A stored value that names no choice shows none; it is sent only when
    // the user picks one.
    cbBedrock->setCurrentIndex(m_loadedBedrock >= 0 && m_loadedBedrock < cbBedrock->count() ? m_loadedBedrock : -1);
    leAttribute1->setText(m_loadedElevation);
}

bool WellAttributeDialog::BedrockChanged() const
{
    return cbBedrock->currentIndex() >= 0 && cbBedrock->currentIndex() != m_loadedBedrock;
}

bool WellAttributeDialog::ElevationChanged() const
{
    // The text is compared, not the number, so 250.0 typed over 250 counts as a change.
    return leAttribute1->text() != m_loadedElevation;
}

double WellAttributeDialog::ElevationValue() const
{
    const QString text = leAttribute1->text();
    return IsNumber(text) ? text.simplified().toDouble() : kMissing;
}

QString WellAttributeDialog::UpdateStatement() const
{
    const bool bedrock = BedrockChanged();
    const bool elevation = ElevationChanged();
    // Only numbers formatted here enter the statement, never the typed text.
    const QString site = QString::number(m_well.WellSiteID);
    // The list position is itself the stored code. With Yes picked, 812.5 typed and site 41, the
    // statement sets BedrockEncountered = 2, BOAElevation = 812.5 where WellsiteID = 41.
    const QString index = QString::number(cbBedrock->currentIndex());
    const QString value = Exact(ElevationValue());
    const QString head = QStringLiteral("Update Wellsite set ");
    if (bedrock && elevation)
        return head + QStringLiteral("BedrockEncountered = %1, BOAElevation = %2 where WellsiteID = %3").arg(index, value, site);
    if (elevation)
        return head + QStringLiteral("BOAElevation = %1 where WellsiteID = %2").arg(value, site);
    if (bedrock)
        return head + QStringLiteral("BedrockEncountered = %1 where WellsiteID = %2").arg(index, site);
    return QString();
}

void WellAttributeDialog::accept()
{
    const QString statement = UpdateStatement();
    if (!statement.isEmpty()) {
        // Below 1 covers -1 for a failed statement and 0 for no row changed; returning here skips
        // QDialog::accept, which would close the dialog.
        if (XCrossSectionState::Current().ExecuteNonQuery(statement) < 1) {
            XMessageSink::Show(XMessageSink::Warning, UpdateFailedText(), XWellsState::Current().appTitle);
            return;
        }
        // The loaded values are not refreshed after the update, so both tests still give the
        // answers the statement was built from.
        if (BedrockChanged())
            m_well.BedrockEncountered = cbBedrock->currentIndex();
        if (ElevationChanged())
            m_well.BaseOfAquiferElevation = ElevationValue();
    }
    SaveSettings();
    QDialog::accept();
}

void WellAttributeDialog::reject()
{
    SaveSettings();
    QDialog::reject();
}

void WellAttributeDialog::closeEvent(QCloseEvent* event)
{
    SaveSettings();
    QDialog::closeEvent(event);
}

void WellAttributeDialog::SaveSettings()
{
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    settings.setValue(WidgetSettingsPath(m_settingsGroup) + QStringLiteral("geometry"), saveGeometry());
}

void WellAttributeDialog::RestoreSettings()
{
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    // The key must match the one SaveSettings writes; until something is stored under it, the size
    // from setupUi stays.
    const QString key = WidgetSettingsPath(m_settingsGroup) + QStringLiteral("geometry");
    if (settings.contains(key))
        restoreGeometry(settings.value(key).toByteArray());
}
