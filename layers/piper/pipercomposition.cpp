#include "layers/piper/pipercomposition.h"

#include "service/sampleresultforpiperdiagram.h"

#include <cmath>
#include <limits>

namespace {
// Charge first, mass second: c x z / M, as the stored read-outs were computed.
double Meq(double mgPerLitre, double charge, double mass)
{
    return mgPerLitre * charge / mass;
}

// max(v, 0), with a value that is not a number counted as not reported.
double AtLeastZero(double v)
{
    return v > 0 ? v : 0.0;
}

bool Divides(double sum)
{
    return std::isfinite(sum) && sum != 0.0;
}
} // namespace

bool PiperComposition::HasCations() const
{
    return Divides(cationSum);
}

bool PiperComposition::HasAnions() const
{
    return Divides(anionSum);
}

PiperComposition ComputePiperComposition(double CaCO3, double SO4, double Cl, double Ca, double Mg, double Na,
                                         double K, double CO3, double HCO3)
{
    PiperComposition c;
    c.Ca = Meq(Ca, 2, 40.08);
    c.Mg = Meq(Mg, 2, 24.31);
    c.Na = Meq(Na, 1, 22.99);
    c.K = Meq(K, 1, 39.1);
    c.Cl = Meq(Cl, 1, 35.45);
    c.SO4 = Meq(SO4, 2, 96);
    c.HCO3 = Meq(HCO3, 1, 61.01);
    c.CO3 = Meq(CO3, 2, 60.01);
    c.CaCO3 = Meq(CaCO3, 2, 100.09);
    // A reported alkalinity wins, even 0; a negative one (not measured) or
    // one that is not a number falls back on the carbonate species.
    if (c.CaCO3 >= 0)
        c.alkalinity = c.CaCO3;
    else
        c.alkalinity = AtLeastZero(c.HCO3) + AtLeastZero(c.CO3);
    c.cationSum = c.K + c.Na + c.Ca + c.Mg;
    c.CaPercent = c.Ca / c.cationSum * 100;
    c.MgPercent = c.Mg / c.cationSum * 100;
    c.anionSum = c.alkalinity + c.SO4 + c.Cl;
    c.SO4Percent = c.SO4 / c.anionSum * 100;
    c.ClPercent = c.Cl / c.anionSum * 100;
    return c;
}

PiperComposition ComputePiperComposition(const SampleResultForPiperDiagram& s)
{
    return ComputePiperComposition(s.CACO3, s.SO4, s.Cl, s.Ca, s.Mg, s.Na, s.K, s.CO3, s.HCO3);
}

PiperDiagramPoints::PiperDiagramPoints(double CaPercent, double MgPercent, double SO4Percent, double ClPercent)
{
    cation.setX((100 - CaPercent) * 10 - 1050 - MgPercent * 0.5774 * 8.66);
    cation.setY(952.6 - MgPercent * 8.66);
    anion.setX(ClPercent * 10 + 50 + SO4Percent * 0.5774 * 8.66);
    anion.setY(952.6 - SO4Percent * 8.66);
    const double a = (ClPercent + SO4Percent) * 1.1547 * 8.66 - 500;
    const double x = (500 - (MgPercent + CaPercent) * 1.1547 * 8.66 + a) * 0.5;
    diamond.setX(x);
    diamond.setY(-(a * 1.732 - x * 1.732));
    const QPointF* points[3] = {&cation, &anion, &diamond};
    for (unsigned i = 0; i < 3; ++i)
        if (std::isfinite(points[i]->x()) && std::isfinite(points[i]->y()))
            m_present |= 1u << i;
}

PiperDiagramPoints PiperDiagramPoints::Of(const PiperComposition& c)
{
    // A sum that cannot divide gives shares that are not numbers (or, for a
    // sum that is not finite, zeros that mean nothing): its points go.
    const double none = std::numeric_limits<double>::quiet_NaN();
    const bool cations = c.HasCations();
    const bool anions = c.HasAnions();
    return PiperDiagramPoints(cations ? c.CaPercent : none, cations ? c.MgPercent : none,
                              anions ? c.SO4Percent : none, anions ? c.ClPercent : none);
}

QPointF PiperDiagramPoints::At(Which which) const
{
    switch (which) {
    case Cation:
        return cation;
    case Anion:
        return anion;
    case Diamond:
        break;
    }
    return diamond;
}
