#include "app/gclimatestate.h"

#include "app/gappdata.h"
#include "app/gmapareas.h"
#include "app/mainform.h"
#include "app/preferencesdata.h"
#include "app/radiusdialog.h"
#include "app/userdata.h"

GClimateState::GClimateState(GAppData& app) : GSubsystemState(app)
{
    appTitle = app.appTitle;
}

GClimateState::~GClimateState() = default;

int GClimateState::UnitSystem() const
{
    return m_app.userData ? m_app.userData->unitSystemID : 1;
}

double GClimateState::UnitFactor(int fromUnit, int toUnit) const
{
    return m_app.m_DBUnitConversionTable.GetConversionFactor(fromUnit, toUnit);
}

bool GClimateState::CurrentTimePeriod(QDateTime* start, QDateTime* end) const
{
    const ZTimePeriod* period = m_app.m_DBTimePeriod.GetTimePeriod(m_app.currentTimePeriodID);
    if (!period || !period->Start.isValid() || !period->End.isValid())
        return false;
    *start = period->Start;
    *end = period->End;
    return true;
}

int GClimateState::TimeSeriesSymbolSize() const
{
    return gPreferencesData.TimeSeriesSymbolSizeID;
}

QWidget* GClimateState::MainWindow() const
{
    return m_app.mainWindow;
}

bool GClimateState::GetViewBounds(double* x0, double* y0, double* x1, double* y1, bool clamp) const
{
    return m_app.GetViewBounds(*x0, *y0, *x1, *y1, clamp);
}

QList<XSiteSavedView> GClimateState::SavedViews() const
{
    return GSavedMapViews();
}

bool GClimateState::ProjectExtent(double* x0, double* y0, double* x1, double* y1) const
{
    return GProjectExtent(m_app, x0, y0, x1, y1);
}

bool& GClimateState::WeatherFolderExpanded()
{
    return m_app.folderExpanded[GAppData::WeatherStationFolder];
}

bool& GClimateState::WeatherFolderChecked()
{
    return m_app.folderChecked[GAppData::WeatherStationFolder];
}

int GClimateState::SelectionCap() const
{
    return m_app.maxSelected;
}

bool GClimateState::AskRadiusInMetres(double* metres) const
{
    return RadiusDialog::AskRadiusInMetres(m_app.mainWindow, metres);
}

const XBitmapFont* GClimateState::LabelFont() const
{
    return m_app.labelFont;
}

QImage GClimateState::LabelFontImage() const
{
    return m_app.labelFontImage;
}

QImage GClimateState::SelectionMarkerImage() const
{
    return m_app.selectionImages[GAppData::SelectionSquareImage];
}

QImage GClimateState::PickMarkerImage() const
{
    return m_app.selectionImages[GAppData::SelectionCrossImage];
}

namespace {
QSet<int> UnitIds(const DBGetMappedList& list)
{
    QSet<int> ids;
    for (const QString& id : list.ids)
        ids.insert(id.toInt());
    return ids;
}
} // namespace

QSet<int> GClimateState::LengthUnits() const
{
    return UnitIds(m_app.m_DBLengthUnitList);
}

QSet<int> GClimateState::SpeedUnits() const
{
    return UnitIds(m_app.m_DBSpeedUnitList);
}
