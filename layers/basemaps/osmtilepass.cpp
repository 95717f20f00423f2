/*
 * Holds the visiting order of a tile range and the widening of the view before pruning.
 */
#include "layers/basemaps/osmtilepass.h"

#include <QSet>
#include <QPair>

namespace OSMTilePass {

void WalkFromCentre(int xW, int xE, int yN, int yS, const std::function<void(int x, int y)>& visit,
                    QList<int>* perRing)
{
    // Rounds towards the north-west: columns 0 to 3 have their centre at 1. In a single row the
    // rings then pass 1, 2, 1 and 0 cells.
    const int cx = xW + (xE - xW) / 2, cy = yN + (yS - yN) / 2;
    // Each ring scans its whole square again, and this set keeps inner cells from being visited
    // twice.
    QSet<QPair<int, int>> met;
    for (int k = 0;; ++k) {
        int passed = 0;
        for (int y = cy - k; y <= cy + k; ++y) {
            for (int x = cx - k; x <= cx + k; ++x) {
                if (x < xW || x > xE || y < yN || y > yS)
                    continue;
                const QPair<int, int> cell(x, y);
                if (met.contains(cell))
                    continue;
                met.insert(cell);
                ++passed;
                visit(x, y);
            }
        }
        if (perRing)
            perRing->append(passed);
        // An empty range ends here at the first ring, without a visit.
        if (passed == 0)
            return;
    }
}

double Clamp(double value)
{
    return value < -kClamp ? -kClamp : (value > kClamp ? kClamp : value);
}

void WidenForPrune(double& xmin, double& xmax, double& ymin, double& ymax)
{
    xmin -= (xmax - xmin) / 4.0;
    // Uses the xmin just moved: 0 to 100 becomes -25 to 131.25.
    xmax += (xmax - xmin) / 4.0;
    ymin -= (ymax - ymin) / 4.0;
    ymax += (ymax - ymin) / 4.0;
    xmin = Clamp(xmin);
    xmax = Clamp(xmax);
    ymin = Clamp(ymin);
    ymax = Clamp(ymax);
}

} // namespace OSMTilePass
