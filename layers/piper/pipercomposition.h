#pragma once
// The arithmetic every Piper diagram rests on: a sample's major ions (mg/L)
// become milliequivalents, an alkalinity, four percentages and three points
// in diagram space (x right, y down, top-left (-1100, -1000), 2200 units
// square). The constants and the order of operations are the ones the
// diagrams have always used (1.1547 x 8.66 is 9.999702, not 10), so stored
// images and exported read-outs keep matching.
//
// Library quillmere_piper (over quillmere_charts and quillmere_service).
//
// Errors: nothing throws and nothing fails; a sum of 0 or one that is not
// finite leaves the points that depend on it out (PiperDiagramPoints::Has).

#include <QPointF>

class SampleResultForPiperDiagram;

class PiperComposition
{
public:
    // Milliequivalents per litre.
    double Ca = 0, Mg = 0, Na = 0, K = 0, Cl = 0, SO4 = 0, CaCO3 = 0, HCO3 = 0, CO3 = 0;
    double alkalinity = 0;
    double cationSum = 0; // K + Na + Ca + Mg, in that order
    double anionSum = 0;  // alkalinity + SO4 + Cl, in that order
    double CaPercent = 0, MgPercent = 0, SO4Percent = 0, ClPercent = 0;

    // Whether the sum divides to finite shares: not 0 and finite.
    bool HasCations() const;
    bool HasAnions() const;
};

// The nine concentrations in mg/L, in the order of a Piper sample record.
PiperComposition ComputePiperComposition(double CaCO3, double SO4, double Cl, double Ca, double Mg, double Na,
                                         double K, double CO3, double HCO3);
PiperComposition ComputePiperComposition(const SampleResultForPiperDiagram& sample);

class PiperDiagramPoints
{
public:
    enum Which { Cation = 0, Anion = 1, Diamond = 2 };

    PiperDiagramPoints() = default;
    // The three points of the four percentages; a point whose coordinates
    // are not finite is left out.
    PiperDiagramPoints(double CaPercent, double MgPercent, double SO4Percent, double ClPercent);
    // The points of a composition; the cation point (anion point) and the
    // diamond point are left out when the cation (anion) sum cannot divide.
    static PiperDiagramPoints Of(const PiperComposition& composition);

    QPointF cation, anion, diamond;

    QPointF At(Which which) const;
    // Whether the point may be drawn, picked or carry a read-out.
    bool Has(Which which) const { return (m_present & (1u << which)) != 0; }

private:
    unsigned m_present = 0;
};
