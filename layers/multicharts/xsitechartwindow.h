#pragma once
// The chart window over one kind of site record: what the frame asks of a
// collection's sites (present, charted, selected, the table's "On", colour
// and symbol columns, the map position) read from the collection's record
// map keyed by the id as text. Every record kind keeps the same fields for
// it: IsSelected, IsShown, ChartShown, ChartColor, ChartValue, MapX, MapY.

#include "charts/xchart.h"
#include "layers/multicharts/multichartcurves.h"
#include "layers/multicharts/xmultichartwindow.h"

#include <QColor>
#include <QMap>
#include <QString>
#include <QStringList>

template <typename Record>
class XSiteChartWindow : public XMultiChartWindow
{
public:
    using Records = QMap<QString, Record>;

    // records (may be null) is the collection's map; it outlives the window.
    XSiteChartWindow(QWidget* parent, const Config& config, Qt::WindowFlags flags, Records* records)
        : XMultiChartWindow(parent, config, flags), m_records(records)
    {
    }

protected:
    bool HasSite(const QString& siteId) const override { return m_records && m_records->contains(siteId); }
    // The selected and shown sites, in map order.
    QStringList ChartedSites() const override
    {
        QStringList ids;
        if (!m_records)
            return ids;
        for (auto it = m_records->constBegin(); it != m_records->constEnd(); ++it)
            if (it->IsSelected && it->IsShown)
                ids << it.key();
        return ids;
    }
    // The charted sites and the current one, in map order.
    QStringList ChartedAndCurrent() const
    {
        QStringList ids;
        if (!m_records)
            return ids;
        const QString current = CurrentSiteId();
        for (auto it = m_records->constBegin(); it != m_records->constEnd(); ++it)
            if ((it->IsSelected && it->IsShown) || it.key() == current)
                ids << it.key();
        return ids;
    }
    // One chart's curves of the charted sites and the current one drawn
    // again by draw(site id), after the chart's measurement method changed;
    // the current site highlighted.
    template <typename Draw>
    void RedrawChartSites(XChart* chart, const Draw& draw)
    {
        MultiChartCurves::WaitCursor wait;
        RunAsOneAction([&] {
            for (const QString& id : ChartedAndCurrent()) {
                chart->RemoveGraph(id);
                draw(id);
            }
        });
        HighlightCurrentSite();
    }
    bool IsSiteSelected(const QString& siteId) const override
    {
        const Record* record = Find(siteId);
        return record && record->IsSelected;
    }
    int SiteOn(const QString& siteId) const override
    {
        const Record* record = Find(siteId);
        return record ? record->ChartShown : 0;
    }
    void SetSiteOn(const QString& siteId, int on) override
    {
        if (HasSite(siteId))
            (*m_records)[siteId].ChartShown = on;
    }
    QColor SiteColor(const QString& siteId) const override
    {
        const Record* record = Find(siteId);
        return record ? record->ChartColor : QColor(Qt::black);
    }
    void SetSiteColor(const QString& siteId, const QColor& color) override
    {
        if (HasSite(siteId))
            (*m_records)[siteId].ChartColor = color;
    }
    int SiteSymbol(const QString& siteId) const override
    {
        const Record* record = Find(siteId);
        return record ? record->ChartValue : 0;
    }
    void SetSiteSymbol(const QString& siteId, int symbol) override
    {
        if (HasSite(siteId))
            (*m_records)[siteId].ChartValue = symbol;
    }
    bool SiteMapPosition(const QString& siteId, double* x, double* y) const override
    {
        const Record* record = Find(siteId);
        if (!record)
            return false;
        *x = record->MapX;
        *y = record->MapY;
        return true;
    }

private:
    // The site's record in place, null without one: a copy of a record
    // (its dates) costs more than the field read, and the table asks for
    // every row's "On" while each site is drawn.
    const Record* Find(const QString& siteId) const
    {
        if (!m_records)
            return nullptr;
        const auto it = m_records->constFind(siteId);
        return it == m_records->constEnd() ? nullptr : &it.value();
    }

    Records* m_records = nullptr;
};
