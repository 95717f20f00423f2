#pragma once
// The map layer of a Portal site collection: every shown site a textured
// square of the collection's symbol (half side symbolSize x u, u the map
// units a pixel at depth -20 x layer, at least 0.1), all squares one
// pickable actor coloured by site type through a lookup table built at
// every refresh (a pick names its site from the cell table made with the
// actor). A site is shown when its type is and it lies in the widened view
// (edges included). Around the pick, while symbolSize exceeds u, crowding
// sites fan out (gathered within 15 u, spread to 30 u) with white leader
// lines. Labels by the label field (Always, or When Zoomed In while
// symbolSize exceeds u), selection squares, the pick marker and the yellow
// label of the picked site. Nothing is drawn at 1500 map units a pixel or
// more, and a pick the layer holds is then cleared.
//
// Library quillmere_wqp.

#include "map/vsitevisual.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVector>

#include <vtkNew.h>

class XMapItem;
class ZNWQMCData;
class NWQMCSite;
class vtkLookupTable;

class VNWQMC : public VSiteVisual
{
public:
    VNWQMC(XMapItem* item, ZNWQMCData* data);
    ~VNWQMC() override;

    static constexpr double kDrawingLimit = 1500;

    // The picture of a symbol index 0-9 (the circle for any other): white
    // shapes that the lookup table colours.
    static QImage SymbolImage(int index);
    static QString SymbolImagePath(int index);

    double Depth() const;
    double UnitsPerPixel();

    bool Refresh(bool render) override;
    QString GetFeatureID(vtkProp* prop, int cellId) override;
    void UpdateSelection(bool render) override;
    void HighlightFeature(QString featureId, bool render) override;
    bool ShowFeatureLabel(QString featureId) override;
    QString GetClassName() override { return QStringLiteral("VNWQMC"); }

    // The label of a site by the label field, white space simplified.
    QString LabelText(const NWQMCSite& site) const;
    // The lookup table of the last refresh (one colour per site type).
    vtkLookupTable* LookupTable() { return m_lookupTable; }
    // The layer's pickable actor of the last build, or null.
    vtkProp* SymbolActor() const { return m_symbolActor; }
    int BuildCount() const { return m_builds; }

private:
    void BuildLookupTable();
    void BuildSymbols();
    void AddSelectionSquares();
    // The squares as one actor coloured by their scalars; its cell table.
    void AddSymbolActor(const QStringList& ids, const QVector<double>& centresXY, const QVector<float>& scalars,
                        double z, double h);

    ZNWQMCData* m_data;
    vtkNew<vtkLookupTable> m_lookupTable;
    vtkProp* m_symbolActor = nullptr; // held by the first collection
    QStringList m_symbolIds;          // the site of each cell of it
    int m_builds = 0;
};
