#pragma once
// The multiple-well Piper diagram of a well collection ("Piper Diagram" ->
// "Multiple Selected Wells"): the collection's selected and shown wells in
// one diagram, each well's colour, symbol, flags and comments kept in its
// well record, the options in the collection's multi-well PiperOptions, so
// that a saved document shows the same diagram again. Caller id 3.

#include "layers/piper/xpipersitesdialog.h"

#include <QPointer>

#include "layers/wells/xstationitem.h"
class ZStationData;

class XMwPiperDiagramDialog : public XPiperSitesDialog
{
    Q_OBJECT
    Q_PROPERTY(QString currentWellID READ CurrentWellID)
public:
    static constexpr int kCallerId = 3;

    XMwPiperDiagramDialog(QWidget* parent, XStationItem* item, Qt::WindowFlags flags = Qt::WindowFlags());
    ~XMwPiperDiagramDialog() override;

    // The well collections open this dialog for "Multiple Selected Wells".
    static void Register();

    XStationItem* Item() const { return m_item; }
    QString CurrentWellID() const { return CurrentRowSiteId(); }
    // How many wells' samples the dialog holds.
    int CachedWellCount() const { return CachedSiteCount(); }

public slots:
    bool AddWell(QString id);
    bool RemoveWell(QString id, bool dropData);
    bool RemoveWells(QStringList ids, bool dropData);
    bool SelectWellRow(QString id);
    void SetCurrentWell(QString id, bool force);
    void SynchronizeWells();
    void WellPickedSlot(int wellId, int CallerID);
    // The well's samples, fetched on the first request and kept.
    DBPiperDiagramData* GetPiperData(QString id);

protected:
    XPiperSitesPlot* MakePlot(QWidget* parent) override;
    PiperWorkbookVariant ExportVariant() const override;
    // Organisation 14: the "AGCY XREF ID:" row, the sheet named by the
    // well's cross-reference id or "NA_" + row.
    void CompleteWorkbookSite(PiperWorkbookSite& site, int row) const override;

private:
    ZStationData* Data() const;

    QPointer<XStationItem> m_item;
};
