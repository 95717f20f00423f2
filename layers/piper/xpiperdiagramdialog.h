#pragma once
// The multi-site Piper diagram of a Piper map layer ("Piper Diagram" ->
// "Multiple Selected Sites"): the layer's selected and shown wells and
// stations ("W"/"S" + number) in one diagram, each site's colour, symbol,
// flags and comments kept in its site record, the options in the layer's
// multi-site PiperOptions. Caller id 52. The layer item tells it of every
// selection change through its slots; its picks go to the item and back.
//
// Opened while the map holds no pick of this layer, it stays unbuilt and
// builds itself on the layer's first pick; until then the item's calls do
// nothing and answer false.

#include "layers/piper/xpipersitesdialog.h"
#include "layers/piper/xpiperitem.h"

#include <QPointer>

class ZPiper;

class XPiperDiagramDialog : public XPiperSitesDialog
{
    Q_OBJECT
    Q_PROPERTY(QString currentSiteID READ CurrentSiteID)
public:
    static constexpr int kCallerId = 52;

    XPiperDiagramDialog(QWidget* parent, XPiperItem* item, Qt::WindowFlags flags = Qt::WindowFlags());
    ~XPiperDiagramDialog() override;

    // The Piper layers open this dialog for "Multiple Selected Sites".
    static void Register();

    XPiperItem* Item() const { return m_item; }
    QString CurrentSiteID() const { return CurrentRowSiteId(); }

public slots:
    bool AddSite(QString id);
    void AddSites(QStringList ids);
    bool RemoveSite(QString id, bool dropSamples) override;
    bool RemoveSites(QStringList ids, bool dropSamples) override;
    bool SelectSiteRow(QString id);
    bool HasSite(QString id) const;
    void SetCurrentSite(QString id, bool force);
    void FeaturePickedSlot(QString SiteID, int CallerID);
    // The site's samples, fetched on the first request and kept; null for
    // an id with neither "W" nor "S".
    DBPiperDiagramData* GetPiperData(QString id);

protected:
    XPiperSitesPlot* MakePlot(QWidget* parent) override;
    QString SiteLabelText(const QString& id) const override;
    void LoadSites(const QStringList& ids) override;
    PiperWorkbookVariant ExportVariant() const override;

private:
    ZPiper* Data() const;

    QPointer<XPiperItem> m_item;
};
