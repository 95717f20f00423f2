#pragma once
// A site-collection state for the Portal search tests: the current view
// shows a chosen longitude and latitude box, and saved views can be added
// with an outline of their own. Base: the state it is (the Portal layer's
// own, for the dialog).

#include "data/xutility.h"
#include "layers/common/xsitecollectionstate.h"

namespace wqptest {

inline void ToMap(double longitude, double latitude, double* x, double* y)
{
    XUtility::GeodeticToMap(latitude, longitude, QStringLiteral("WGE"), *x, *y, QStringLiteral("WGE"));
}

template <typename Base = XSiteCollectionState>
class AreaStateOf : public Base
{
public:
    using SavedView = typename Base::SavedView;
    double west = -121.5, south = 38.5, east = -121, north = 39;
    QList<SavedView> views;

    bool GetViewBounds(double* x0, double* y0, double* x1, double* y1, bool) const override
    {
        ToMap(west, south, x0, y0);
        ToMap(east, north, x1, y1);
        return true;
    }
    QList<SavedView> SavedViews() const override { return views; }
    bool ProjectExtent(double*, double*, double*, double*) const override { return false; }

    // A saved view over the box whose outline is the box's western half.
    SavedView HalfView(const QString& guid) const
    {
        SavedView view;
        view.name = QStringLiteral("West half");
        view.guid = guid;
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0, xm = 0, ym = 0;
        ToMap(west, south, &x0, &y0);
        ToMap(east, north, &x1, &y1);
        ToMap((west + east) / 2, north, &xm, &ym);
        view.left = x0;
        view.top = y1;
        view.width = x1 - x0;
        view.height = y1 - y0;
        view.outline.partStarts << 0;
        view.outline.vertices << ZPoint2D(x0, y0) << ZPoint2D(xm, y0) << ZPoint2D(xm, y1) << ZPoint2D(x0, y1);
        return view;
    }
};

using AreaState = AreaStateOf<>;

} // namespace wqptest
