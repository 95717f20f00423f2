#pragma once
// The map visual of one well collection. Every well is a textured square of
// its legend group's symbol; all squares of a group are one actor, so the
// renderer sees a handful of actors however many wells there are. Beside the
// symbols it writes the well labels and the stored levels of the current
// time period, marks selected wells, stored levels and wells with documents,
// photos or lithology, spreads the wells that crowd the picked one onto a
// circle, and answers the canvas's pick and hover.
//
// Nothing is drawn beyond 300 map units per pixel; markers only at 100 or
// less. A pick is answered from the cell-to-well table each group actor was
// built with, so it names the well under the cursor whatever the camera did
// since the build.

#include "map/vsitevisual.h"
#include "service/welldata.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QVector>
#include <QSet>
#include <QString>
#include <QStringList>

class XSiteCollectionItem;
class ZPoint3D;
class ZStationData;
class vtkProp;
class vtkTexture;

class VStation : public VSiteVisual
{
public:
    static constexpr int kGroupCount = 100;
    // Zoom limits in map units per screen pixel.
    static constexpr double kNothingAbove = 300.0;
    static constexpr double kMarkersUpTo = 100.0;
    static constexpr double kSpreadBelow = 32.0;
    // Labels in the "When Zoomed In" mode appear while the label scale is
    // below this.
    static constexpr double kZoomedInLabelScale = 8.0;

    VStation(XSiteCollectionItem* item, ZStationData* data);
    ~VStation() override;

    // Rebuilds every prop for the current view; the caller adds the props to
    // the renderer.
    bool Refresh(bool render) override;
    // The well of a picked cell of a group actor; empty when none.
    virtual QString GetFeatureId(vtkProp* prop, int cellId);
    // Takes the symbols off the renderer and adds them again on top, then
    // renders.
    virtual void ReAddToRenderer();
    // Draws the five marker kinds again (whatever the zoom and the
    // indicator setting) and puts them on the renderer.
    virtual void RefreshMarkers(bool render);
    virtual void HighlightFeature(QString id, bool render);
    void ShowFeatureProperties(QString id) override;
    bool ShowFeatureLabel(QString id) override;
    virtual void DrawSelectionMarkers();
    virtual void DrawPeriodLevelMarkers();
    virtual void DrawDocumentIndicators();
    virtual void DrawPhotoIndicators();
    virtual void DrawLithologyIndicators();

    // The base's names of the same operations.
    QString GetFeatureID(vtkProp* prop, int cellId) override { return GetFeatureId(prop, cellId); }
    void BringToFront() override { ReAddToRenderer(); }
    void UpdateSelection(bool render) override { RefreshMarkers(render); }
    void MarkFeature(QString featureId, bool render) override { HighlightFeature(featureId, render); }
    void CreateSelectionSymbols() override { DrawSelectionMarkers(); }

    // Builds one legend group's symbols and labels.
    void BuildGroup(int code);
    // The group code whose actor a prop is; 0 when none.
    int GroupOfActor(vtkProp* prop) const;
    QString GetWellLabel(const WellData& well) const;
    // A length times the label-size factor (1, 1.25, 1.5, 1.75).
    double ScaleByLabelSize(double length) const;

    // Depth of every prop of the collection.
    double Depth() const;

    ZStationData* StationData() const { return m_stationData; }
    XSiteCollectionItem* StationItem() const { return m_item; }
    // The group actor of a code; null when the last refresh built none.
    vtkProp* GroupActor(int code) const { return ClassActor(code); }
    // The wells of a group actor's cells, cell by cell.
    QStringList CellWells(vtkProp* prop) const { return CellSites(prop); }

private:
    // Display positions back to the loaded ones, then the spread around the
    // pick; leader lines once per spread well.
    void PlaceWells(double u);
    void SpreadAroundPick(double u);
    // The points of the shown wells within the extent that meet a
    // condition, as textured squares into the marker collection.
    template <typename Condition>
    void DrawMarkers(Condition condition, int image, const double* color);
    // The shown wells within the widened view.
    bool InExtent(const WellData& well) const { return InView(well.MapX, well.MapY); }
    // The label scale L, and the shift of a selected well's label.
    double LabelScale(double unitsPerPixel) const;
    double SelectedShift(const WellData& well, double labelScale) const;
    const WellData* PeriodLevelWell(int wellId) const;
    void AddLabels(const QStringList& labels, const QList<ZPoint3D>& positions, double scale, const double* color);

    using WellIterator = QMap<QString, WellData>::const_iterator;
    // The drawn wells (shown, in the view) of each group code, in map
    // order: one pass over the wells per refresh instead of one per group.
    void SortIntoGroups();
    QHash<int, QVector<WellIterator>> m_groupWells;
    bool m_sorted = false;

    XSiteCollectionItem* m_item = nullptr;
    ZStationData* m_stationData = nullptr;
    double m_unitsPerPixel = 1.0;
};
