/*
 * Draws a scale bar with a metric and an imperial length into the overlay renderer. It measures
 * the ground distance across 120 pixels at the lower left of the map, picks a round length near it
 * for each unit, and projects that length back to pixels to find where the bar ends. BuildScaleBar
 * forgets the previous actors without taking them out of the overlay, so RemoveScaleActors has to
 * run before it, as Update and Rebuild do. Only Update renders.
 */
#include "map/vscale.h"

#include "data/xutility.h"
#include "data/zpoint2d.h"
#include "map/xmapstate.h"

#include <vtkActor2D.h>
#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper2D.h>
#include <vtkProperty2D.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkTextMapper.h>
#include <vtkTextProperty.h>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kFeetPerMetre = 3.2808399;
constexpr double kBarColour[3] = {125.0 / 255.0, 173.0 / 255.0, 223.0 / 255.0};
const QString kWGE = QStringLiteral("WGE");

// One row of a step table: a measured span greater than above gets a bar of the given length and
// its label. Both numbers are in the table's unit, metres or feet.
struct Step
{
    double above;
    double length;
    const char* label;
};

// clang-format off
const Step kMetricSteps[] = {
    {1500000, 2000000, "2000 km"}, {750000, 1000000, "1000 km"}, {350000, 500000, "500 km"},
    {150000, 200000, "200 km"},    {75000, 100000, "100 km"},     {35000, 50000, "50 km"},
    {15000, 20000, "20 km"},       {7500, 10000, "10 km"},        {3500, 5000, "5000 m"},
    {1500, 2000, "2000 m"},        {750, 1000, "1000 m"},         {350, 500, "500 m"},
    {150, 200, "200 m"},           {75, 100, "100 m"},            {35, 50, "50 m"},
    {15, 20, "20 m"},              {7.5, 10, "10 m"},             {3.5, 5, "5 m"},
    {1.5, 2, "2 m"}};
// Lengths are in feet even where the label is in miles: 10560 is 2 mi at 5280 feet each.
const Step kImperialSteps[] = {
    {7500000, 10560000, "2000 mi"}, {3500000, 5280000, "1000 mi"}, {1500000, 2640000, "500 mi"},
    {750000, 1056000, "200 mi"},    {350000, 528000, "100 mi"},    {150000, 264000, "50 mi"},
    {75000, 105600, "20 mi"},       {35000, 52800, "10 mi"},       {15000, 26400, "5 mi"},
    {7500, 10560, "2 mi"},          {3500, 5280, "1 mi"},          {1500, 2000, "2000 ft"},
    {750, 1000, "1000 ft"},         {350, 500, "500 ft"},          {150, 200, "200 ft"},
    {75, 100, "100 ft"},            {35, 50, "50 ft"},             {15, 20, "20 ft"},
    {7.5, 10, "10 ft"},             {3.5, 5, "5 ft"},              {1.5, 2, "2 ft"}};
// clang-format on

template <size_t N>
QString ChooseStep(const Step (&steps)[N], double& value, double lastLength, const char* lastLabel)
{
    // The first match wins, so the rows must run from the largest threshold down. A span of 800
    // passes 750 and becomes 1000; exactly 750 does not and becomes 500. Spans over 750 and up to
    // 1500 share the length 1000, which keeps that bar between about 80 and 160 pixels.
    for (const Step& step : steps) {
        if (value > step.above) {
            value = step.length;
            return QString::fromLatin1(step.label);
        }
    }
    value = lastLength;
    return QString::fromLatin1(lastLabel);
}

// World x and y of a display point of the renderer.
void DisplayToWorld(vtkRenderer* renderer, double x, double y, double& wx, double& wy)
{
    renderer->SetDisplayPoint(x, y, 0.0);
    renderer->DisplayToWorld();
    const double* w = renderer->GetWorldPoint();
    // World points are homogeneous, so x and y count only after division by the fourth component;
    // a zero there is replaced by 1 to avoid dividing by it.
    const double h = w[3] != 0.0 ? w[3] : 1.0;
    wx = w[0] / h;
    wy = w[1] / h;
}

// The display x of the point at ground distance `metres` due east of the map
// point (x, y); false when a conversion fails.
bool EastwardEnd(vtkRenderer* renderer, double x, double y, double metres, double& displayX)
{
    double latitude = 0, longitude = 0;
    if (XUtility::MapToGeodetic(x, y, kWGE, latitude, longitude, kWGE) != 0)
        return false;
    ZPoint2D start;
    start.x = longitude * kPi / 180.0;
    start.y = latitude * kPi / 180.0;
    // Works in radians with x as longitude: the bearing of pi / 2 is due east, and dividing metres
    // by the radius gives the angle travelled, about 0.000157 for 1000 m. Going over the ground
    // keeps the bar right where map units are not true metres.
    const ZPoint2D end = XUtility::DestinationPoint(start, kPi / 2.0, metres / 6378137.0);
    double ex = 0, ey = 0;
    if (XUtility::GeodeticToMap(end.y * 180.0 / kPi, end.x * 180.0 / kPi, kWGE, ex, ey, kWGE) != 0)
        return false;
    renderer->SetWorldPoint(ex, ey, 0.0, 1.0);
    renderer->WorldToDisplay();
    displayX = renderer->GetDisplayPoint()[0];
    return true;
}

vtkSmartPointer<vtkActor2D> Label(const QString& text, int fontSize, double x, double y)
{
    vtkNew<vtkTextMapper> mapper;
    const QByteArray latin1 = text.toLatin1();
    mapper->SetInput(latin1.constData());
    vtkTextProperty* property = mapper->GetTextProperty();
    property->SetFontSize(fontSize);
    property->BoldOn();
    auto actor = vtkSmartPointer<vtkActor2D>::New();
    actor->SetMapper(mapper);
    property->SetColor(kBarColour[0], kBarColour[1], kBarColour[2]);
    actor->GetProperty()->SetColor(kBarColour[0], kBarColour[1], kBarColour[2]);
    actor->SetPosition(x, y);
    return actor;
}
} // namespace

VScale::VScale() = default;

VScale::~VScale()
{
    // The overlay holds its own references to the actors, so without this the bar would stay on
    // screen after the object is gone. The map state must still exist at this point.
    RemoveScaleActors();
}

// Replaces the measured span with the chosen length and returns its label. Spans of 1.5 or less
// fall through the table to 1 m.
QString VScale::MetricScaleStep(double& metres)
{
    return ChooseStep(kMetricSteps, metres, 1, "1 m");
}

QString VScale::ImperialScaleStep(double& feet)
{
    return ChooseStep(kImperialSteps, feet, 1, "1 ft");
}

void VScale::RemoveScaleActors()
{
    vtkRenderer* overlay = XMapState::Get()->overlayRenderer;
    for (vtkActor2D* actor : {m_bar.GetPointer(), m_metricLabel.GetPointer(), m_imperialLabel.GetPointer()})
        if (actor && overlay)
            overlay->RemoveActor2D(actor);
}

void VScale::Update()
{
    // The window is rendered even when no new bar could be built, so that the old one disappears.
    RemoveScaleActors();
    BuildScaleBar();
    if (vtkRenderWindow* window = XMapState::Get()->renderWindow)
        window->Render();
}

bool VScale::Create(bool render, int /*reserved*/)
{
    if (render) {
        Update();
        return true;
    }
    return Rebuild();
}

bool VScale::Rebuild()
{
    RemoveScaleActors();
    return BuildScaleBar();
}

bool VScale::BuildScaleBar()
{
    // Reset before the first early return, so a failed build leaves no actors, empty texts and
    // zero ends.
    m_bar = nullptr;
    m_metricLabel = nullptr;
    m_imperialLabel = nullptr;
    m_metricText.clear();
    m_imperialText.clear();
    m_metricEnd = m_imperialEnd = 0;

    XMapState* state = XMapState::Get();
    vtkRenderer* renderer = state->renderer;
    vtkRenderer* overlay = state->overlayRenderer;
    if (!renderer || !overlay)
        return false;
    const double s = std::max(1, state->imageMagnification);

    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    DisplayToWorld(renderer, 6.0, 6.0, x0, y0);
    DisplayToWorld(renderer, 126.0, 6.0, x1, y1);
    double lat0 = 0, lon0 = 0, lat1 = 0, lon1 = 0;
    if (XUtility::MapToGeodetic(x0, y0, kWGE, lat0, lon0, kWGE) != 0
        || XUtility::MapToGeodetic(x1, y1, kWGE, lat1, lon1, kWGE) != 0)
        return false;
    double metres = XUtility::HaversineDistance(lat0, lon0, lat1, lon1);
    double feet = metres * kFeetPerMetre;
    // From here metres and feet hold the bar lengths, no longer the measured span. A span of 800 m
    // becomes 1000 m, and its 2625 ft become 2000 ft.
    const QString metricText = MetricScaleStep(metres);
    const QString imperialText = ImperialScaleStep(feet);

    double metricX = 0, imperialX = 0;
    // Both bars start at the same map point; the imperial length goes back to metres first. In the
    // example the ends lie near pixels 156 and 97.
    if (!EastwardEnd(renderer, x0, y0, metres, metricX) || !EastwardEnd(renderer, x0, y0, feet / kFeetPerMetre, imperialX))
        return false;
    // An end at or left of the starting pixel would give a bar without length.
    if (metricX <= 6.0 || imperialX <= 6.0)
        return false;
    const int xm = int(metricX);
    const int xi = int(imperialX);

    vtkNew<vtkPoints> points;
    points->InsertNextPoint(6 * s, 6 * s, 0);
    points->InsertNextPoint(6 * s, 20 * s, 0);
    points->InsertNextPoint(6 * s, 34 * s, 0);
    points->InsertNextPoint(s * xm, 20 * s, 0);
    points->InsertNextPoint(s * xm, 6 * s, 0);
    points->InsertNextPoint(s * xi, 20 * s, 0);
    points->InsertNextPoint(s * xi, 34 * s, 0);
    vtkNew<vtkCellArray> lines;
    // Points 0 to 2 form the left edge. The metric bar runs along the middle and ends in a tick
    // down (3 to 4), the imperial one in a tick up (5 to 6), so each tick is on the side of its
    // label.
    const vtkIdType segments[6][2] = {{0, 1}, {1, 2}, {1, 3}, {3, 4}, {1, 5}, {5, 6}};
    for (const auto& segment : segments)
        lines->InsertNextCell(2, segment);
    vtkNew<vtkPolyData> bar;
    bar->SetPoints(points);
    bar->SetLines(lines);

    vtkNew<vtkPolyDataMapper2D> mapper;
    mapper->SetInputData(bar);
    mapper->ScalarVisibilityOff();
    m_bar = vtkSmartPointer<vtkActor2D>::New();
    m_bar->SetMapper(mapper);
    m_bar->SetVisibility(true);
    m_bar->GetProperty()->SetLineWidth(float(2 * s));
    m_bar->GetProperty()->SetColor(kBarColour[0], kBarColour[1], kBarColour[2]);
    m_bar->SetPickable(false);
    overlay->AddActor2D(m_bar);

    m_metricLabel = Label(metricText, int(13 * s), 11 * s, 5 * s);
    m_imperialLabel = Label(imperialText, int(13 * s), 11 * s, 24 * s);
    overlay->AddActor2D(m_metricLabel);
    overlay->AddActor2D(m_imperialLabel);
    overlay->ResetCameraClippingRange();

    m_metricText = metricText;
    m_imperialText = imperialText;
    // The ends are kept in unmagnified pixels.
    m_metricEnd = xm;
    m_imperialEnd = xi;
    return true;
}

QString VScale::GetClassName()
{
    return QStringLiteral("VScale");
}
