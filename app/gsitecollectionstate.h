#pragma once
// What every site collection reads of the program, answered once for all
// kinds from GAppData: the signed-in user's unit system, the unit-conversion
// table, the current time period, the visible map, the saved views and the
// project extent, the main window and its progress widget, the label font
// and the marker pictures. Read when asked (they change with the user and
// the project). A kind's program state derives from it over the kind's own
// state interface: GSiteCollectionState<XWellsState>, ...

#include "app/gsubsystemstate.h"

#include <QDateTime>
#include <QImage>
#include <QList>

class QWidget;
class RetrieverProgress;
class XBitmapFont;
struct XSiteSavedView;

template <class KindState>
class GSiteCollectionState : public KindState, public GSubsystemState
{
public:
    explicit GSiteCollectionState(GAppData& app);
    ~GSiteCollectionState() override;

    using KindState::UnitFactor;
    int UnitSystem() const override;
    bool UnitFactor(int fromUnit, int toUnit, double* factor) const override;
    bool CurrentTimePeriod(QDateTime* start, QDateTime* end) const override;
    bool GetViewBounds(double* x0, double* y0, double* x1, double* y1, bool clamp) const override;
    QList<XSiteSavedView> SavedViews() const override;
    bool ProjectExtent(double* x0, double* y0, double* x1, double* y1) const override;
    QWidget* MainWindow() const override;
    bool AskRadiusInMetres(double* metres) const override;
    RetrieverProgress* Progress() const override;
    const XBitmapFont* LabelFont() const override;
    QImage LabelFontImage() const override;
    QImage SelectionMarkerImage() const override;
    QImage PickMarkerImage() const override;
    // The project's analytes and analyte groups as the application read
    // them.
    QList<QPair<QString, QString>> Analytes() const override;
    QList<typename KindState::AnalyteGroup> AnalyteGroups() const override;
};
