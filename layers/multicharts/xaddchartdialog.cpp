/*
 * Holds the analyte choice and the window geometry for dialogs that add a chart. LoadAnalytes
 * fills the derived dialog's combo box and remembers it, and GetAnalyteID later answers from that
 * box. The geometry is written on accept, reject and close; the constructor does not read it back,
 * so a derived dialog calls RestoreSettings itself.
 */
#include "layers/multicharts/xaddchartdialog.h"

#include "data/xsettings.h"
#include "map/ensurewidgetonscreen.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QSettings>
#include <QtDebug>

XAddChartDialog::XAddChartDialog(QWidget* parent, const QString& sqlPrefix, const QString& settingsGroup)
    : XDialog(parent, Qt::WindowFlags()), m_sqlPrefix(sqlPrefix), m_analyteList(-1), m_settingsGroup(settingsGroup)
{
}

XAddChartDialog::~XAddChartDialog() = default;

QString XAddChartDialog::GetAnalyteID() const
{
    if (!m_analyteBox || m_analyteBox->count() == 0)
        return QString();
    return m_analyteBox->currentData(Qt::UserRole).toString();
}

void XAddChartDialog::LoadAnalytes(const QStringList& pieces, QComboBox* analytes, QLabel* status)
{
    // Remembered before the fetch, so that after a failure GetAnalyteID still has a box to ask.
    m_analyteBox = analytes;
    m_analyteList.sql = m_sqlPrefix + pieces.join(QString());
    m_analyteList.useCache = true;
    m_analyteList.run(true);
    m_fetched = m_analyteList.status == TaskStatus::Done;
    if (!m_fetched) {
        // Sites without samples give an empty list too: tell the two apart.
        status->setText(tr("The parameter list could not be fetched from the data service."));
        status->show();
        qWarning().noquote() << metaObject()->className()
                             << QStringLiteral(": the analyte list could not be fetched (status %1)")
                                    .arg(m_analyteList.status);
        return;
    }
    // Stops at the shorter list: 5 ids with 4 names give 4 entries. The id becomes the entry's
    // user data, which GetAnalyteID reads.
    for (int i = 0; i < m_analyteList.ids.size() && i < m_analyteList.names.size(); ++i)
        analytes->addItem(m_analyteList.names.at(i), m_analyteList.ids.at(i));
}

void XAddChartDialog::accept()
{
    SaveSettings();
    XDialog::accept();
}

void XAddChartDialog::reject()
{
    SaveSettings();
    XDialog::reject();
}

void XAddChartDialog::closeEvent(QCloseEvent* event)
{
    SaveSettings();
    XDialog::closeEvent(event);
}

void XAddChartDialog::SaveSettings()
{
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    settings.setValue(WidgetSettingsPath(m_settingsGroup) + QStringLiteral("geometry"), saveGeometry());
}

void XAddChartDialog::RestoreSettings()
{
    QSettings settings(XSettings::FilePath(), QSettings::IniFormat);
    const QByteArray geometry = settings.value(WidgetSettingsPath(m_settingsGroup) + QStringLiteral("geometry")).toByteArray();
    if (!geometry.isEmpty())
        restoreGeometry(geometry);
    // Comes after the restore, since the saved position may lie on a screen that is gone.
    EnsureWidgetOnScreen(this);
}
