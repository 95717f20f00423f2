#pragma once
// Shared by the map tests: an application that sets the VTK widget's surface
// format before it starts, and a map state that records what the canvas asks
// of the layers above it.

#include "map/xcanvas3d.h"
#include "map/xmapstate.h"
#include "qmxtest.h"

#include <QApplication>
#include <QStringList>

#include <functional>

class CanvasTestApplication : public QApplication
{
public:
    CanvasTestApplication(int& argc, char** argv)
        : QApplication((XCanvas3D::PrepareSurfaceFormat(), argc), argv)
    {
    }
};

#define QMX_CANVAS_TEST_MAIN(TestObject) QMX_TEST_MAIN_IMPL(TestObject, CanvasTestApplication, true)

// Installed for the life of the object; every hook is written down in order.
class RecordingMapState : public XMapState
{
public:
    RecordingMapState() { m_previous = XMapState::Install(this); }
    ~RecordingMapState() override { XMapState::Install(m_previous); }

    void AbortTileLoads() override { calls << QStringLiteral("AbortTileLoads"); }
    void RemoveHeavyLayers(bool render) override
    {
        calls << (render ? QStringLiteral("RemoveHeavyLayers(render)") : QStringLiteral("RemoveHeavyLayers"));
    }
    void UpdateLayerItems() override
    {
        calls << QStringLiteral("UpdateLayerItems");
        if (onUpdateLayerItems)
            onUpdateLayerItems();
    }
    void UpdateTileLayers() override { calls << QStringLiteral("UpdateTileLayers"); }
    void DropAerialTiles() override { calls << QStringLiteral("DropAerialTiles"); }
    bool CurrentProjectExtent(double& xmin, double& ymin, double& xmax, double& ymax) override
    {
        if (!hasProject)
            return false;
        xmin = project[0];
        ymin = project[1];
        xmax = project[2];
        ymax = project[3];
        return true;
    }
    int ZoomStepCount() const override { return zoomSteps; }
    void ClearCoordinateTexts() override { calls << QStringLiteral("ClearCoordinateTexts"); }
    void SetLngLatText(const QString& text) override { calls << QStringLiteral("LngLat ") + text; }
    void SetUTMText(const QString& text) override { calls << QStringLiteral("UTM ") + text; }
    void ShowEmptyProperties() override { calls << QStringLiteral("ShowEmptyProperties"); }
    bool IsStopLoading() const override
    {
        if (stopAfterChecks >= 0 && ++checks > stopAfterChecks)
            return true;
        return XMapState::IsStopLoading();
    }

    QStringList calls;
    std::function<void()> onUpdateLayerItems;
    bool hasProject = false;
    double project[4] = {};
    int zoomSteps = 80;
    // The stop-loading flag reads as set after this many checks (-1: never).
    int stopAfterChecks = -1;
    mutable int checks = 0;

private:
    XMapState* m_previous = nullptr;
};
