/*
 * Fills a property pane with one site's type, id, name and position below a foldable header. The
 * constructor only sets up the table; ShowFeature rebuilds the rows for a site and applies the
 * fold state from the layer's data, which CellClicked updates. Without a data object the group
 * counts as open.
 */
#include "layers/piper/xpiperpropertytable.h"

#include "layers/piper/zpiper.h"

#include <cmath>

namespace {

QString Degrees(double value)
{
    // Six decimals: 12.3456789 gives "12.345679".
    return QStringLiteral("%1").arg(std::round(value * 1e6) / 1e6, 0, 'f', 6);
}

} // namespace

XPiperPropertyTable::XPiperPropertyTable(ZPiper* data, QWidget* parent) : XPropertyTableWidget(parent), m_piper(data)
{
    SetUpTable(0, tr("Property"), tr("Value"));
    FinishTable();
}

XPiperPropertyTable::~XPiperPropertyTable() = default;

void XPiperPropertyTable::ShowFeature(QString featureId)
{
    m_featureId = featureId;
    clearSpans();
    setRowCount(RowCount);
    const bool open = !m_piper || m_piper->propertyGroupOpen;
    SetSectionHeader(GeneralHeader, tr("General"));
    const QStringList labels{tr("Site Type"), tr("Site ID"), tr("Site Name"), tr("Latitude"), tr("Longitude")};
    for (int i = 0; i < labels.size(); ++i)
        SetSectionLabel(TypeRow + i, labels.at(i));
    QStringList values{QString(), QString(), QString(), QString(), QString()};
    // Tested first, since operator[] on a non-const map would insert an unknown id.
    if (m_piper && m_piper->sites.contains(featureId)) {
        const PiperSite& site = m_piper->sites[featureId];
        values = QStringList{site.siteType == 1 ? tr("Station") : tr("Well"), featureId.mid(1), site.siteName,
                             Degrees(site.latitude), Degrees(site.longitude)};
    }
    for (int i = 0; i < values.size(); ++i)
        SetCell(TypeRow + i, 1, values.at(i), true, nullptr);
    // The fold comes last, after the rows have been filled.
    if (!open)
        ToggleSection(GeneralHeader);
}

void XPiperPropertyTable::CellClicked(int row, int column)
{
    if (row != GeneralHeader || column != 0 || !IsSectionHeader(row))
        return;
    ToggleSection(row);
    if (m_piper)
        m_piper->propertyGroupOpen = IsSectionOpen(row);
}
