#pragma once
// The single-station Piper diagram of a surface-water station collection:
// every sample of the picked station in the current time period, one
// symbol each, kept in the collection's single-station symbol map. Caller
// id 5; its own announcements are ignored. The collection's tree item
// connects its station pick signal to StationPickedSlot.

#include "layers/piper/xpipersamplesdialog.h"

class ZSWStationData;

class XSsPiperDiagramDialog : public XPiperSamplesDialog
{
    Q_OBJECT
    Q_PROPERTY(QString currentStationID READ CurrentStationID)
public:
    static constexpr int kCallerId = 5;

    // data: the collection's data object, which outlives the dialog.
    XSsPiperDiagramDialog(QWidget* parent, ZSWStationData* data, Qt::WindowFlags flags = Qt::WindowFlags());
    ~XSsPiperDiagramDialog() override;

    // Offers the dialog to the station collections: made on a collection's
    // data, it follows the collection's map picks.
    static void Register();

    QString CurrentStationID() const { return CurrentSiteId(); }
    int callerId = kCallerId;

public slots:
    void SetStation(QString id, bool force);
    void StationPickedSlot(int stationId, int CallerID);
    DBPiperDiagramData* GetPiperData(QString id);
    int SampleCount(QString id);

protected:
    XPiperSamplesPlot* MakePlot(QWidget* parent) override;
    PiperWorkbookVariant ExportVariant() const override;

private:
    ZSWStationData* m_data;
};
