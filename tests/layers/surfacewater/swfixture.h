#pragma once
// Shared by the tests of the station collection's visual, panes, item and
// folder: the application state a collection sees (station type and group
// lists with symbol pictures, counties, marker textures, the label font),
// installed for the life of the object, and station records made to order.

#include "layers/surfacewater/zswstationdata.h"
#include "layers/wells/xwellsstate.h"
#include "map/xbitmapfont.h"
#include "qmxtest.h"

#include <QImage>

#include <memory>

namespace swtest {

inline QImage Picture(const QColor& colour)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

class State : public XWellsState
{
public:
    State()
    {
        stationTypes.Add("1", "Stream Gauge", Picture(Qt::red));
        stationTypes.Add("2", "Outfall", Picture(Qt::green));
        stationTypes.Add("3", "Diversion", Picture(Qt::blue));
        stationGroups.Add("1", "Upper Basin", Picture(Qt::cyan));
        stationGroups.Add("2", "Lower Basin", Picture(Qt::magenta));
        countyNames.insert("3", "Sacramento, CA");
        defaultSymbol = Picture(Qt::gray);
        for (int i = 0; i < MarkerImageCount; ++i)
            markerImages[i] = Picture(Qt::white);
        font = std::make_unique<XBitmapFont>(QStringLiteral("calibri"), 20);
        font->Load(qmxtest::SourceDir() + QStringLiteral("/resources/runtime/Fonts/calibri20.fnt"));
        labelFont = font.get();
        labelFontImage = Picture(Qt::white);
        m_previous = XWellsState::Install(this);
    }
    ~State() override { XWellsState::Install(m_previous); }

    std::unique_ptr<XBitmapFont> font;

private:
    XWellsState* m_previous = nullptr;
};

inline SWStationData Station(int id, double x, double y, int type = 1, int group = 1, bool selected = false)
{
    SWStationData s;
    s.SWStationID = id;
    s.MapX = s.PickX = x;
    s.MapY = s.PickY = y;
    s.StationTypeID = type;
    s.StationGroupID = group;
    s.IsShown = true;
    s.IsSelected = selected;
    s.Name = QStringLiteral("Station %1").arg(id);
    return s;
}

inline void Add(ZSWStationData& data, const SWStationData& s)
{
    const QString id = QString::number(s.SWStationID);
    data.stations.insert(id, s);
    data.stationIDs << id;
    data.typeShown[s.StationTypeID] = data.typeShown.value(s.StationTypeID, 1);
    data.groupShown[s.StationGroupID] = data.groupShown.value(s.StationGroupID, 1);
    data.InvalidateClassIndex();
}

} // namespace swtest
