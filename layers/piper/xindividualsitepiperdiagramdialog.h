#pragma once
// The single-site Piper diagram of a Piper map layer ("Piper Diagram" ->
// "Individual Sites"): every sample of the picked well or station in the
// current time period, one symbol each, kept in the layer's symbol map; the
// site's colour-ramp choice in its site record. Caller id 51: its own
// announcements and the shown site's are ignored; other picks on the layer
// switch the site.
//
// Opened while the map holds no pick of this layer, the dialog stays
// unbuilt and builds itself on the layer's first pick.

#include "layers/piper/xpipersamplesdialog.h"
#include "layers/piper/xpiperitem.h"

#include <QPointer>

class XIndividualSitePiperPlot;
class ZPiper;

class XIndividualSitePiperDiagramDialog : public XPiperSamplesDialog
{
    Q_OBJECT
public:
    static constexpr int kCallerId = 51;

    XIndividualSitePiperDiagramDialog(QWidget* parent, XPiperItem* owner, Qt::WindowFlags flags = Qt::WindowFlags());
    ~XIndividualSitePiperDiagramDialog() override;

    // The Piper layers open this dialog for "Individual Sites".
    static void Register();

    XPiperItem* Owner() const { return m_owner; }
    QString SiteId() const { return CurrentSiteId(); }
    int callerId = kCallerId;

    // The text of column 4 ("Sample ID") of a row; empty beyond the last.
    QString SampleIdOfRow(int row) const;
    // Rows whose "Sample ID" cell is selected.
    int CountSelectedRows() const;

public slots:
    void FeaturePickedSlot(QString SiteID, int CallerID);
    void ShowSiteData(QString id, bool force);
    // The site's samples, fetched on the first request and kept; null for
    // an id with neither "W" nor "S".
    DBPiperDiagramData* GetSiteSamples(QString id);
    int SampleCount(QString id);
    void ControlTableClicked(int row, int column);

protected:
    QString LabelText(const QString& id) const override;
    XPiperSamplesPlot* MakePlot(QWidget* parent) override;
    PiperWorkbookVariant ExportVariant() const override;

private:
    ZPiper* Data() const;

    QPointer<XPiperItem> m_owner;
};
