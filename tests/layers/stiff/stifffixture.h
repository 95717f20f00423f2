#pragma once
// Shared by the Stiff map tests: samples made to order (ions given in meq/L,
// stored as mg/L as the service returns them) and a signed-in user with the
// program's label font.

#include "layers/stiff/sampleresultforstiffdiagram.h"
#include "map/xbitmapfont.h"
#include "piperstifffixture.h"
#include "qmxtest.h"

#include <QImage>

#include <memory>

namespace stifftest {

// A sample of a station at (x, y) whose ions are meq/L: Cl, HCO3, SO4, Mg,
// Ca and Na (K 0); both balances as given.
inline SampleResultForStiffDiagram Sample(int station, int sampleId, double x, double y, bool ionOk = true,
                                          bool tdsOk = true, double cl = 2, double hco3 = 1, double so4 = 2,
                                          double mg = 2, double ca = 2, double na = 2)
{
    SampleResultForStiffDiagram s;
    s.stationId = station;
    s.sampleId = sampleId;
    s.x = x;
    s.y = y;
    s.chloride = cl * 35.45;
    s.bicarbonate = hco3 * 61.01;
    s.sulfate = so4 * 96 / 2;
    s.magnesium = mg * 24.31 / 2;
    s.calcium = ca * 40.08 / 2;
    s.sodium = na * 22.99;
    s.ionBalanceOk = ionOk;
    s.tdsBalanceOk = tdsOk;
    s.stationName = QStringLiteral("Station %1").arg(station);
    return s;
}

// A user of the demo rights with the label font of the program.
class FontUser : public qmxtest::UserState
{
public:
    FontUser() : qmxtest::UserState(1, 1, {33, 34, 43, 44})
    {
        font = std::make_unique<XBitmapFont>(QStringLiteral("calibri"), 20);
        font->Load(qmxtest::SourceDir() + QStringLiteral("/resources/runtime/Fonts/calibri20.fnt"));
        labelFont = font.get();
        QImage white(8, 8, QImage::Format_ARGB32);
        white.fill(Qt::white);
        labelFontImage = white;
    }

    std::unique_ptr<XBitmapFont> font;
};

} // namespace stifftest
