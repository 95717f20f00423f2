#pragma once
// The Piper diagram of many sites of a collection, one colour and symbol per
// site: the frame, every drawn site's samples of the current time period
// (highlighted sites drawn again on top, with a wider outline), a legend
// table of the sites, and while a mouse button is held a read-out of the
// sample nearest to the pointer; releasing the button reports that sample's
// site. The wells' and the stations' plots differ only in where their sites
// come from and in the word that names a site ("Well", "Station").
//
// Painting asks no service: the samples are those the owning dialog has
// already fetched (Source::KeptSamples). A site's points are computed once
// and kept until its samples or the time period change, so a repaint while
// the button is held (one per mouse move) is one pass over kept points.

#include <QColor>
#include <QString>
#include <QVector>

#include <QMap>

#include <functional>
#include <map>
#include <vector>

#include "layers/piper/pipercomposition.h"
#include "layers/piper/piperrecordfields.h"
#include "layers/piper/xpiperplotwidget.h"
#include "layers/piper/pipertimeperiod.h"

class DBPiperDiagramData;
class PiperOptions;
class QPainter;

class XPiperSitesPlot : public XPiperPlotWidget
{
    Q_OBJECT
public:
    // A drawn site (selected, shown and on), with its row's settings.
    struct Site
    {
        QString id;
        QString name;
        QColor color;
        int highlighted = 0;
        int symbol = 2;
        QString comments;
    };

    class Source
    {
    public:
        virtual ~Source();
        // Whether the collection holds any site at all.
        virtual bool HasSites() const = 0;
        // The drawn sites in ascending order of their id texts.
        virtual QVector<Site> DrawnSites() const = 0;
        virtual const PiperOptions* Options() const = 0;
        // The samples fetched for a site so far; null when none were.
        virtual const DBPiperDiagramData* KeptSamples(const QString& id) const = 0;
    };

    // siteWord: "Well" or "Station", for the legend and the read-out.
    XPiperSitesPlot(QWidget* parent, const QString& siteWord);
    ~XPiperSitesPlot() override;

    void SetSource(Source* source) { m_source = source; }
    Source* PlotSource() const { return m_source; }

    QString PickedSiteId() const { return PickedId(); }
    // Kept points of a site go (its samples were dropped).
    void ForgetSite(const QString& id);

    // The drawing members; DrawSamples, DrawLegend and DrawReadOut set up the
    // diagram space themselves, DrawSiteSamples draws in the current one.
    void DrawSamples(QPainter* painter) override;
    void DrawSiteSamples(QPainter* painter, const QString& siteId, const QColor& fill, const QColor& outline,
                         int size, int outlineWidth, int symbol);
    void DrawLegend(QPainter* painter) override;
    void DrawReadOut(QPainter* painter) override;

protected:
    const PiperOptions& Options() const override;
    // The read-out's first line for the picked site.
    virtual QString ReadOutSiteLine(const QString& id) const;

private:
    struct KeptPoint
    {
        int index; // in the site's sample list
        PiperDiagramPoints points;
    };
    struct KeptSite
    {
        const DBPiperDiagramData* data = nullptr;
        size_t count = 0;
        bool bounded = false;
        double start = 0, end = 0;
        std::vector<KeptPoint> points;
    };
    struct Period
    {
        bool bounded = false;
        double start = 0, end = 0;
    };
    static Period CurrentPeriod();
    // The kept points of a site in the period, computed when they are stale.
    const std::vector<KeptPoint>* PointsOf(const QString& id, const Period& period);

    QString m_siteWord;
    Source* m_source = nullptr;
    std::map<QString, KeptSite> m_kept;
};

// The sites of a collection's record map (wells or stations, keyed by their
// id texts) as a plot draws them; the samples are those the dialog that
// holds the plot has fetched.
template <class Record>
class XPiperRecordSites : public XPiperSitesPlot::Source
{
public:
    std::function<const QMap<QString, Record>*()> records;
    std::function<const PiperOptions*()> options;
    std::function<const DBPiperDiagramData*(const QString&)> keptSamples;

    bool HasSites() const override
    {
        const QMap<QString, Record>* map = records ? records() : nullptr;
        return map && !map->isEmpty();
    }
    QVector<XPiperSitesPlot::Site> DrawnSites() const override
    {
        QVector<XPiperSitesPlot::Site> sites;
        const QMap<QString, Record>* map = records ? records() : nullptr;
        if (!map)
            return sites;
        for (auto it = map->constBegin(); it != map->constEnd(); ++it) {
            const PiperSiteSettings::Values v = PiperSiteSettings::ValuesOf(it.value());
            if (!it->IsSelected || !it->IsShown || v.on == 0)
                continue;
            sites.push_back({it.key(), it->Name, v.color, v.highlight, v.symbol, v.comments});
        }
        return sites;
    }
    const PiperOptions* Options() const override { return options ? options() : nullptr; }
    const DBPiperDiagramData* KeptSamples(const QString& id) const override
    {
        return keptSamples ? keptSamples(id) : nullptr;
    }
};
