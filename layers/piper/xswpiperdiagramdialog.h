#pragma once
// The single-well Piper diagram of a well collection ("Piper Diagram" ->
// "Individual Wells"): every sample of the picked well in the current time
// period, one symbol each, kept in the collection's single-well symbol map.
// Ignores picks announced with caller id 2.

#include "layers/piper/xpipersamplesdialog.h"
#include "layers/wells/xstationitem.h"

#include <QPointer>

class ZStationData;

class XSwPiperDiagramDialog : public XPiperSamplesDialog
{
    Q_OBJECT
    Q_PROPERTY(QString currentWellID READ CurrentWellID)
public:
    static constexpr int kIgnoredCallerId = 2;

    XSwPiperDiagramDialog(QWidget* parent, XStationItem* item, Qt::WindowFlags flags = Qt::WindowFlags());
    ~XSwPiperDiagramDialog() override;

    // The well collections open this dialog for "Individual Wells".
    static void Register();

    QString CurrentWellID() const { return CurrentSiteId(); }
    int CachedWellCount() const;

public slots:
    void SetWell(QString id, bool force);
    void WellPickedSlot(int wellId, int CallerID);
    DBPiperDiagramData* GetPiperData(QString id);
    int SampleCount(QString id);

protected:
    XPiperSamplesPlot* MakePlot(QWidget* parent) override;
    PiperWorkbookVariant ExportVariant() const override;

private:
    ZStationData* Data() const;

    QPointer<XStationItem> m_item;
};
