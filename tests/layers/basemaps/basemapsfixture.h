#pragma once
// What the base-map tests share: a base-map state whose online and stop
// flags, cache store, project list and view a test sets, installed for as
// long as it lives, and a temporary cache store with its tile table.

#include "layers/basemaps/xbasemapsstate.h"
#include "store/objectstore.h"

#include <QTemporaryDir>

#include <memory>

namespace basemapstest {

class State : public XBaseMapsState
{
public:
    State() { m_previous = XBaseMapsState::Install(this); }
    ~State() override { XBaseMapsState::Install(m_previous); }

    bool IsOnline() const override { return online; }
    bool StopLoading() const override { return stop; }
    ObjectStore* CacheStore() const override { return store; }
    QList<OSMData> ProjectBaseMaps() const override { return projectMaps; }
    bool ViewWidths(int* pixels, double* mapUnits) const override
    {
        if (viewPixels <= 0)
            return false;
        *pixels = viewPixels;
        *mapUnits = viewMapUnits;
        return true;
    }
    int TileTimeout() const override { return timeout > 0 ? timeout : XBaseMapsState::TileTimeout(); }
    QString OpenStreetMapTileDomain() const override
    {
        return domain.isNull() ? XBaseMapsState::OpenStreetMapTileDomain() : domain;
    }

    bool online = true;
    bool stop = false;
    ObjectStore* store = nullptr;
    QList<OSMData> projectMaps;
    int viewPixels = 0;
    double viewMapUnits = 0;
    int timeout = 0;
    QString domain; // null: the setting

private:
    XBaseMapsState* m_previous = nullptr;
};

// A cache store of its own with the tile table "Maps".
class TileStore
{
public:
    TileStore() : store(std::make_unique<ObjectStore>(m_dir.filePath(QStringLiteral("QMXCache"))))
    {
        store->CreateTable(QStringLiteral("Maps"));
    }
    QString Path() const { return store->FilePath(); }

private:
    QTemporaryDir m_dir; // made before the store, gone after it

public:
    std::unique_ptr<ObjectStore> store;
};

} // namespace basemapstest
