/*
 * Converts a sample's mg/L into cation and anion sums in meq/L, and judges from these and a
 * computed dissolved-solids figure whether the analysis is consistent. Each check recomputes its
 * sums from the public fields, so a changed field counts at once.
 */
#include "layers/stiff/sampleresultforstiffdiagram.h"

#include <cmath>

SampleResultForStiffDiagram::~SampleResultForStiffDiagram() = default;

double SampleResultForStiffDiagram::Cations() const
{
    return CalciumMeq(calcium) + MagnesiumMeq(magnesium) + SodiumMeq(sodium) + PotassiumMeq(potassium);
}

double SampleResultForStiffDiagram::Anions() const
{
    return CarbonateMeq(carbonate) + BicarbonateMeq(bicarbonate) + SulfateMeq(sulfate) + ChlorideMeq(chloride)
           + FluorideMeq(fluoride) + NitrateNMeq(nitrateN);
}

double SampleResultForStiffDiagram::IonBalancePercent() const
{
    const double c = Cations(), a = Anions();
    return c + a == 0 ? 0 : (c - a) * 100 / (c + a);
}

double SampleResultForStiffDiagram::CalculatedTds() const
{
    return 0.6 * alkalinity + 4.43 * nitrateN + calcium + magnesium + sodium + potassium + chloride + sulfate
           + fluoride + silica;
}

bool SampleResultForStiffDiagram::IonBalancePasses(double tolerance) const
{
    const double c = Cations(), a = Anions();
    // A sample without ions fails here, although IonBalancePercent gives 0 for it.
    return c + a != 0 && std::fabs((c - a) * 100 / (c + a)) <= tolerance;
}

bool SampleResultForStiffDiagram::TdsBalancePasses(double tolerance) const
{
    const double calculated = CalculatedTds();
    if (calculated == 0 || tds == -1)
        return false;
    // The range is lopsided: with a tolerance of 20, ratios from 0.99 to 1.2 pass.
    const double ratio = tds / calculated;
    return ratio >= 0.99 && ratio <= 1 + tolerance / 100;
}
