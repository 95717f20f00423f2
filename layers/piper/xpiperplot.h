#pragma once
// The multi-site Piper diagram of a Piper map layer: the layer's selected,
// shown and switched-on wells and stations in ascending order of their id
// texts ("S10" before "S2" before "W1"), with the samples its multi-site
// dialog has fetched. The legend lists "Site ID", "Site Name" and
// "Comments" in the map layer's columns; the read-out names the picked site
// as a well or a station by its type.

#include "layers/piper/xpipersitesplot.h"
#include "layers/piper/xpiperitem.h"

#include <QPointer>

#include <memory>

class ZPiper;

class XPiperPlot : public XPiperSitesPlot
{
    Q_OBJECT
public:
    XPiperPlot(QWidget* parent, XPiperItem* owner);
    ~XPiperPlot() override;

    XPiperItem* Owner() const { return m_owner; }

    void DrawSites(QPainter* painter) { DrawSamples(painter); }
    void DrawPickReadout(QPainter* painter) { DrawReadOut(painter); }
    QImage GrabImage() { return GetImage(); }
    // Offers the image in the "Save Image" dialog.
    void SaveImage();

    // "Well ID = " or "Station ID = " and the id without its prefix; empty
    // for a site of another type.
    static QString SiteTitle(const ZPiper* data, const QString& id);
    // The dialogs' data-table label: "Well ID = [<n>]  Well Name = [<name>]"
    // or the station form; for another type two blanks and the name.
    static QString SiteLabel(const ZPiper* data, const QString& id, const QString& name);

protected:
    QString ReadOutSiteLine(const QString& id) const override;

private:
    class LayerSites;
    ZPiper* Data() const;

    QPointer<XPiperItem> m_owner;
    std::unique_ptr<LayerSites> m_sites;
};
