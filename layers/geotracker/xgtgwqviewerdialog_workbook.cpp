// The GeoTracker quality viewer's workbook (GTGWQWorkbook::Fill): the wells
// it draws, their results of the applied parameter, of every unit, within
// the chart's time window.

#include "layers/geotracker/xgtgwqviewerdialog.h"

#include "charts/chartoptions.h"
#include "layers/common/xsiteviewerworkbook.h"
#include "layers/geotracker/gtgwqworkbook.h"
#include "layers/geotracker/xgeotrackerstate.h"
#include "layers/geotracker/vgtwells.h"
#include "layers/geotracker/xgtwellitem.h"
#include "layers/geotracker/zgtwells.h"
#include "map/xmapstate.h"
#include "service/dbgtgwqdata.h"

void XGTGWQViewerDialog::Export_Clicked()
{
    ZGTWells* data = Data();
    XGeoTrackerState& state = XGeoTrackerState::Current();
    // The wells drawn: the selected ones and the map's pick when it is this
    // layer's (another layer's pick is no well of this one).
    const QString picked = PickOfThisLayer();
    const QString parameter = m_applied;
    const chartOptions& o = Options();
    XSiteViewerWorkbook::Export(
        this, state, data && (!curves.isEmpty() || focusCurve),
        [&](Spreadsheet::Book* book, const Spreadsheet::ReportFormats& formats) {
            QList<const GTWellRecord*> wells;
            for (auto it = data->Wells.cbegin(); it != data->Wells.cend(); ++it)
                if (it->Selected || it.key() == picked)
                    wells << &it.value();
            return GTGWQWorkbook::Fill(book, formats, wells, parameter, o.x0, o.x1,
                                       [data, &parameter](const QString& id) {
                                           return data->GetQualityRetriever(id, parameter);
                                       });
        });
}
