#pragma once
// The map visual of one surface-water station collection: a textured square
// per station in its class's symbol (type or group), one actor per class,
// class labels, the arrows of the flow network, selection squares, document
// and photo marks, the pick marker and the picked station's label. Zoomed
// in with one of its stations picked, it fans the stations crowding the pick
// out on a circle with leader lines to where they are.
//
// Nothing is drawn once a symbol would span more than 1000 map units
// (p x symbolSize). The crowd around the pick is gathered and placed once
// per refresh, and a pick is answered from the cell-to-station table each
// class actor was built with, so it names the station under the cursor
// whatever the camera did since.

#include "map/vsitevisual.h"

#include <QList>
#include <QString>

class SWStationData;
class XSiteCollectionItem;
class ZPoint3D;
class ZSWStationData;
class vtkProp;

class VSWStation : public VSiteVisual
{
public:
    // p x symbolSize above this draws nothing.
    static constexpr double kNothingAbove = 1000.0;
    // h below this: the fan-out and the "When Zoomed In" labels.
    static constexpr double kZoomedIn = 7.0;
    // Depth of the flow network's arrows.
    static constexpr double kNetworkDepth = -11000.0;

    VSWStation(XSiteCollectionItem* item, ZSWStationData* data);
    ~VSWStation() override;

    // Rebuilds every prop for the current view; the caller adds the props to
    // the renderer.
    bool Refresh(bool render) override;
    virtual void HighlightSelection();
    virtual void AddDocumentIndicators();
    virtual void AddPhotoIndicators();
    // The picked station's label (yellow, above the symbol); false when
    // there is none to show.
    virtual bool LabelFeature(QString id);

    QString GetFeatureID(vtkProp* prop, int cellId) override;
    void BringToFront() override { ReAddSymbols(); }
    void UpdateSelection(bool render) override;
    void ShowFeatureProperties(QString id) override;
    void MarkFeature(QString id, bool render) override;
    bool ShowFeatureLabel(QString id) override { return LabelFeature(id); }
    void CreateSelectionSymbols() override { HighlightSelection(); }

    // One class's symbols and labels; the flow network's arrows.
    void BuildClassSymbols(int classId);
    void BuildFlowNetwork();
    QString GetLabel(const SWStationData& station) const;
    // The class ids of the symbol mode, in the order of the type or group
    // list; none under another mode.
    QList<int> ClassIds() const;

    // Depth of every symbol, label and mark: -20 x displayLevel.
    double Depth() const;
    ZSWStationData* StationData() const { return m_stationData; }
    XSiteCollectionItem* StationItem() const { return m_item; }

private:
    // The shown stations in view of one class, in map order, with their
    // labels when labels are drawn.
    struct ClassSquares;
    // Whether class labels are drawn at the refresh's scale.
    bool ClassLabelsShown() const;
    void AddToClass(ClassSquares& squares, const QString& id, const SWStationData& station, bool labels) const;
    void AddClassSymbols(int classId, const ClassSquares& squares, bool labels);
    // Display positions back to the true ones, then the fan-out around the
    // pick with its leader lines.
    void PlaceStations(double h);
    // Squares of half-size 16 h at the shown stations in view that meet a
    // condition, into the marks.
    template <typename Condition>
    void MarkStations(Condition condition, int image, const double* colour);
    void AddMarks(const QList<ZPoint3D>& centres, int image, const double* colour);
    using VSiteVisual::InView;
    bool InView(const SWStationData& station) const;

    XSiteCollectionItem* m_item = nullptr;
    ZSWStationData* m_stationData = nullptr;
    // h of the current refresh.
    double m_h = 1.0;
};
