// The level viewer's workbook: a "Wells" sheet of the exported wells and a
// sheet of levels per well (GTGWLWorkbook), in the viewers' shared workbook
// frame.
#include "layers/geotracker/xgtgwlviewerdialog.h"

#include "charts/chartoptions.h"
#include "data/xmessagesink.h"
#include "layers/common/xsitecollectionitem.h"
#include "layers/geotracker/gtgwlworkbook.h"
#include "layers/geotracker/gtwellrecord.h"
#include "layers/geotracker/vgtwells.h"
#include "layers/geotracker/xgeotrackerstate.h"
#include "layers/geotracker/xgtwellitem.h"
#include "layers/geotracker/zgtwells.h"
#include "map/xmapstate.h"

QStringList XGTGWLViewerDialog::ExportedWells() const
{
    QStringList ids;
    const ZGTWells* wells = Wells();
    if (!wells)
        return ids;
    // The map's pick counts only when it is this layer's (the viewer's own
    // hand-over rule).
    const QString picked =
        m_item->VisualWells() && XMapState::Get()->pickedOwner == m_item->VisualWells() ? XSiteItemHost::PickedFeatureId()
                                                                                       : QString();
    for (auto it = wells->Wells.constBegin(); it != wells->Wells.constEnd(); ++it)
        if (it->Selected || (!picked.isEmpty() && it.key() == picked))
            ids << it.key();
    return ids;
}

bool XGTGWLViewerDialog::FillWorkbook(Spreadsheet::Book* book, const Spreadsheet::ReportFormats& formats,
                                      QStringList* unconverted)
{
    QList<const GTWellRecord*> wells;
    for (const QString& id : ExportedWells())
        wells << Well(id);
    const chartOptions& o = Options();
    GTGWLWorkbook::Window window;
    window.x0 = o.x0;
    window.x1 = o.x1;
    window.everything = o.xRangeMode == 1;
    return GTGWLWorkbook::Fill(book, formats, wells, window, [this](const QString& id) { return GetLevelData(id); },
                               unconverted);
}

void XGTGWLViewerDialog::Export_Clicked()
{
    XGeoTrackerState& state = XGeoTrackerState::Current();
    QStringList unconverted;
    const bool saved = XSiteViewerWorkbook::Export(
        this, state, !curves.isEmpty() || focusCurve,
        [this, &unconverted](Spreadsheet::Book* book, const Spreadsheet::ReportFormats& formats) {
            return FillWorkbook(book, formats, &unconverted);
        });
    if (saved && !unconverted.isEmpty())
        XMessageSink::Show(XMessageSink::Warning,
                           QStringLiteral("The unit table cannot convert the length unit of these wells to your unit "
                                          "system; their levels are exported as stored: ")
                               + unconverted.join(QStringLiteral(", ")),
                           state.appTitle);
}
