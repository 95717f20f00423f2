#pragma once
// Shared by the tests of the collection's visual, panes, item and folder: the
// application state a collection sees (lookup lists with symbol pictures,
// marker textures, the label font), installed for the life of the object,
// and well records made to order.

#include "layers/wells/xwellsstate.h"
#include "layers/wells/zstationdata.h"
#include "map/xbitmapfont.h"
#include "qmxtest.h"

#include <QImage>

#include <memory>

namespace wellstest {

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
        // Status groups of the demo: 1 active, 2 inactive, 3 destroyed; 4 has
        // no picture.
        lookups[StatusList].Add("1", "Active", Picture(Qt::green));
        lookups[StatusList].Add("2", "Inactive", Picture(Qt::blue));
        lookups[StatusList].Add("3", "Destroyed", Picture(Qt::black));
        lookups[StatusList].Add("4", "Abandoned");
        lookups[FrequencyList].Add("1", "Monthly", Picture(Qt::red));
        lookups[FrequencyList].Add("2", "Annual", Picture(Qt::cyan));
        lookups[UseList].Add("1", "Irrigation", Picture(Qt::yellow));
        lookups[TypeList].Add("1", "Production", Picture(Qt::magenta));
        lookups[AccessModeList].Add("1", "Public", Picture(Qt::darkGreen));
        lookups[AccessModeList].Add("2", "Private", Picture(Qt::darkRed));
        xyMethodNames.insert("1", "GPS");
        managementZoneNames.insert("3", "North Zone");
        countyNames.insert("7", "Alpine");
        unitConversion.insert(qMakePair(85, 86), 0.3048);
        unitConversion.insert(qMakePair(86, 85), 3.28084);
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

    const DBGWLByTimePeriodData* StoredLevels() const override { return levels; }

    std::unique_ptr<XBitmapFont> font;
    const DBGWLByTimePeriodData* levels = nullptr;

private:
    XWellsState* m_previous = nullptr;
};

inline WellData Well(int id, double x, double y, int status = 1, bool selected = false)
{
    WellData w;
    w.WellID = id;
    w.WellSiteID = 1000 + id;
    w.MapX = w.PickX = x;
    w.MapY = w.PickY = y;
    w.StatusID = status;
    w.MeasurementFrequencyID = 1;
    w.IsShown = true;
    w.IsSelected = selected;
    w.Name = QStringLiteral("Well %1").arg(id);
    return w;
}

inline void Add(ZStationData& data, const WellData& w)
{
    data.wellDataMap.insert(QString::number(w.WellID), w);
    data.wellIdList << QString::number(w.WellID);
}

} // namespace wellstest
