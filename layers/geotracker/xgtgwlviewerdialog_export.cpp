// The level viewer's workbook: a "Wells" sheet of the exported wells and a
// sheet of levels per well, in the viewers' shared workbook frame.
#include "layers/geotracker/xgtgwlviewerdialog.h"

#include "charts/chartoptions.h"
#include "data/book/book.h"
#include "data/book/sheet.h"
#include "data/xmessagesink.h"
#include "data/xutility.h"
#include "layers/common/xsitecollectionitem.h"
#include "layers/geotracker/gtgwlmodel.h"
#include "layers/geotracker/gtwellrecord.h"
#include "layers/geotracker/vgtwells.h"
#include "layers/geotracker/xgeotrackerstate.h"
#include "layers/geotracker/xgtwellitem.h"
#include "layers/geotracker/zgtwells.h"
#include "map/xmapstate.h"
#include "service/dbgtgwlelevationdata.h"

#include <QDateTime>

// Writes the viewer's wells and their levels into a workbook when the user exports. Export_Clicked
// hands the shared export routine a callback to FillWorkbook, which takes its wells from the list
// built here and reads each one's levels, unit factor and the chart's time window. The list walks
// the layer's wells map, so it follows the map's key order, and a picked well that is also
// selected appears once. Without a wells collection it is empty. Wells whose unit cannot be
// converted are gathered along the way and named to the user after a successful save.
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

// Returns false once any write fails. With no wells to export, only the "Wells" sheet is asked
// for, without rows.
bool XGTGWLViewerDialog::FillWorkbook(Spreadsheet::Book* book, const Spreadsheet::ReportFormats& formats,
                                      QStringList* unconverted)
{
    using HeadRow = XSiteViewerWorkbook::HeadRow;
    const QStringList ids = ExportedWells();
    QList<QVariantList> rows;
    for (const QString& id : ids) {
        // The ids were just read from the layer's own wells map, so the lookup is dereferenced
        // without a null test. Keep it that way only while the list comes from there.
        const GTWellRecord& w = *Well(id);
        rows << QVariantList{id, w.GlobalID + QStringLiteral(":") + w.WellName, XUtility::Round(w.Longitude, 6),
                             XUtility::Round(w.Latitude, 6), w.County};
    }
    bool ok = XSiteViewerWorkbook::AddSitesSheet(book, formats, QStringLiteral("Wells"),
                                                 {QStringLiteral("ID"), QStringLiteral("Name"),
                                                  QStringLiteral("Longitude"), QStringLiteral("Latitude"),
                                                  QStringLiteral("County")},
                                                 rows, 4);
    const chartOptions& o = Options();
    const QString range = XUtility::SecondsToDateTime(o.x0).toString(QStringLiteral("MM/dd/yyyy"))
                          + QStringLiteral(" to ")
                          + XUtility::SecondsToDateTime(o.x1).toString(QStringLiteral("MM/dd/yyyy"));
    const QString u = GTGWLModel::LengthTag();
    const QStringList headings{QStringLiteral("GWL Measurement Date"), QStringLiteral("GWL Elevation ") + u,
                               QStringLiteral("Depth to GWL ") + u,    QStringLiteral("Well Activity"),
                               QStringLiteral("GS Datum"),             QStringLiteral("GS Elevation ") + u,
                               QStringLiteral("Riser Height ") + u,    QStringLiteral("GS Survey Date")};
    // Both ends of the chart's window count (compared in milliseconds, as
    // the records keep their times).
    const bool everything = o.xRangeMode == 1;
    // The window is kept in seconds: x0 = 86400 becomes from = 86400000, and a record stamped
    // exactly 86400000 is kept, because only smaller or larger times are dropped.
    const double from = o.x0 * 1000.0, to = o.x1 * 1000.0;
    for (const QString& id : ids) {
        const GTWellRecord& w = *Well(id);
        const QSharedPointer<DBGTGWLElevationData> records = GetLevelData(id);
        bool converted = true;
        // Asks the record directly rather than going through FactorOf, which names a well only
        // once; the list filled here belongs to this export, so a later export names the same well
        // again.
        const double f = w.GetLengthUnitFactor(&converted);
        if (!converted)
            unconverted->append(id);
        int row = 0;
        Spreadsheet::Sheet* sheet = XSiteViewerWorkbook::AddSiteSheet(
            book, formats, id, QStringLiteral("Groundwater Elevation"),
            {HeadRow{QStringLiteral("Time Range"), range, HeadRow::Plain},
             HeadRow{QStringLiteral("Well ID:"), id, HeadRow::Left},
             HeadRow{QStringLiteral("Well Name:"), w.GlobalID + QStringLiteral(":") + w.WellName, HeadRow::Left},
             HeadRow{QStringLiteral("County:"), w.County, HeadRow::Left}},
            headings, &row, 7);
        // A sheet that cannot be made ends the export at once, whereas a failed cell write only
        // clears ok and the remaining wells are still written.
        if (!sheet)
            return false;
        // Tests for records as a whole, before the time window is applied. The well keeps its
        // sheet and heading block either way.
        if (!records || records->records.empty()) {
            ok = sheet->WriteStr(row, 0, QStringLiteral("no data")) && ok;
            continue;
        }
        for (const GTGWLElevationRecord& r : records->records) {
            if (!everything && (r.MeasurementDateTime < from || r.MeasurementDateTime > to))
                continue;
            // ok stands last in the chain so that an earlier failure does not stop this row from
            // being written; within the row, the first failed cell skips the cells after it.
            ok = sheet->WriteNum(row, 0, XUtility::SecondsToExcelDate(r.MeasurementDateTime / 1000.0), formats.date)
                 && sheet->WriteNum(row, 1, XUtility::Round(r.GWLElevation * f, 2))
                 && sheet->WriteNum(row, 2, XUtility::Round(r.DTW * f, 2))
                 && sheet->WriteStr(row, 3, QString::fromUtf8(r.WellActivity))
                 && sheet->WriteStr(row, 4, QString::fromUtf8(r.VerticalDatum))
                 && sheet->WriteNum(row, 5, XUtility::Round(r.GSElevation * f, 2))
                 && sheet->WriteNum(row, 6, XUtility::Round(r.RiserHeight * f, 2))
                 && sheet->WriteNum(row, 7, XUtility::SecondsToExcelDate(r.SurveyDate / 1000.0), formats.date) && ok;
            // Moves on only for records that were written, so those outside the window leave no
            // blank rows.
            ++row;
        }
    }
    return ok;
}

void XGTGWLViewerDialog::Export_Clicked()
{
    XGeoTrackerState& state = XGeoTrackerState::Current();
    QStringList unconverted;
    // The third argument tells whether the chart holds anything, be it a listed curve or the focus
    // curve. The callback fills unconverted by reference, so the list is read only after Export
    // has returned.
    const bool saved = XSiteViewerWorkbook::Export(
        this, state, !curves.isEmpty() || focusCurve,
        [this, &unconverted](Spreadsheet::Book* book, const Spreadsheet::ReportFormats& formats) {
            return FillWorkbook(book, formats, &unconverted);
        });
    // Without a saved workbook the warning is left out, since it speaks of levels that were
    // exported.
    if (saved && !unconverted.isEmpty())
        XMessageSink::Show(XMessageSink::Warning,
                           QStringLiteral("The unit table cannot convert the length unit of these wells to your unit "
                                          "system; their levels are exported as stored: ")
                               + unconverted.join(QStringLiteral(", ")),
                           state.appTitle);
}
