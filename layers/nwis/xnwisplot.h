#pragma once
// The chart of an NWIS viewer and its zoomer, for groundwater levels
// (XNWISGWLPlot, XNWISGWLZoomer) or stream flow (XNWISWFPlot,
// XNWISWFZoomer). The chart takes its look from the collection's chart
// options, with the value-axis title's unit rewritten for the user's unit
// system and kept in the options; the level chart also shows the stored
// axis ranges. The zoomer turns a click (a press and release without a
// drag) into a pick of the nearest curve's site, reported to the owning
// item, and a right-button release into the viewer's own rescale.
//
// Library quillmere_nwis. Errors: nothing throws.

#include "charts/xscrollzoomer.h"
#include "charts/xtimeseriesplot.h"
#include "layers/nwis/nwisdisplayunits.h"

class XObjectItem;
class ZNWISData;
class chartOptions;

class XNWISZoomer : public XScrollZoomer
{
    Q_OBJECT
public:
    XNWISZoomer(QWidget* canvas, NWISDisplayUnits::Quantity quantity);
    ~XNWISZoomer() override;

    bool eventFilter(QObject* object, QEvent* event) override;

protected:
    void StillClicked(const QPoint& position, Qt::KeyboardModifiers modifiers) override;
    // The viewer's rescale, made the zoom base.
    void RightButtonReleased() override;

private:
    NWISDisplayUnits::Quantity m_quantity;
};

class XNWISPlot : public XTimeSeriesPlot
{
    Q_OBJECT
public:
    ~XNWISPlot() override;

    // The owning collection item (the chart's owner) and its data.
    XObjectItem* item = nullptr;
    ZNWISData* Collection() const;

    // The value-axis title with the unit of the unit system (metric or
    // not): "[ft]" and "[m]" for levels, "[cfs]" and "[m^3/s]" for flows
    // ("[m^3/sec]" read as "[m^3/s]").
    static QString TitleForUnits(const QString& title, NWISDisplayUnits::Quantity quantity, bool metric);

protected:
    XNWISPlot(QWidget* parent, XObjectItem* owningItem, NWISDisplayUnits::Quantity quantity);
};

class XNWISGWLZoomer : public XNWISZoomer
{
    Q_OBJECT
public:
    explicit XNWISGWLZoomer(QWidget* canvas);
    ~XNWISGWLZoomer() override;
};

class XNWISWFZoomer : public XNWISZoomer
{
    Q_OBJECT
public:
    explicit XNWISWFZoomer(QWidget* canvas);
    ~XNWISWFZoomer() override;
};

class XNWISGWLPlot : public XNWISPlot
{
    Q_OBJECT
public:
    XNWISGWLPlot(QWidget* parent, XObjectItem* owningItem);
    ~XNWISGWLPlot() override;
};

class XNWISWFPlot : public XNWISPlot
{
    Q_OBJECT
public:
    XNWISWFPlot(QWidget* parent, XObjectItem* owningItem);
    ~XNWISWFPlot() override;
};
