#pragma once
// The multiple-station Piper diagram of a surface-water station collection
// ("Piper Diagram" -> "Multiple Selected Stations"): the collection's
// selected and shown stations in one diagram, each station's colour,
// symbol, flags and comments kept in its station record, the options in the
// collection's multi-station PiperOptions. Caller id 3123; the collection's
// tree item connects its station pick signal to StationPickedSlot and the
// dialog's FeaturePickedSignal to its FeaturePicked.

#include "layers/piper/xpipersitesdialog.h"

class ZSWStationData;

class XMsPiperDiagramDialog : public XPiperSitesDialog
{
    Q_OBJECT
    Q_PROPERTY(QString currentStationID READ CurrentStationID)
public:
    static constexpr int kCallerId = 3123;

    // data: the collection's data object, which outlives the dialog.
    XMsPiperDiagramDialog(QWidget* parent, ZSWStationData* data, Qt::WindowFlags flags = Qt::WindowFlags());
    ~XMsPiperDiagramDialog() override;

    // Offers the dialog to the station collections: made on a collection's
    // data, it follows the collection's map picks and hands its own picks
    // back to the collection.
    static void Register();

    QString CurrentStationID() const { return CurrentRowSiteId(); }
    int CachedStationCount() const { return CachedSiteCount(); }

public slots:
    bool AddStation(QString id);
    bool RemoveStation(QString id, bool dropSamples);
    bool RemoveStations(QStringList ids, bool dropSamples);
    bool SelectStationRow(QString id);
    void SetCurrentStation(QString id, bool force);
    void SynchronizeStations();
    bool HasStation(QString id);
    void StationPickedSlot(int StationID, int CallerID);
    // The station's samples, fetched on the first request and kept.
    DBPiperDiagramData* GetStationData(QString id);

protected:
    XPiperSitesPlot* MakePlot(QWidget* parent) override;
    PiperWorkbookVariant ExportVariant() const override;
    QString SiteLabelText(const QString& id) const override;

private:
    ZSWStationData* m_data;
};
