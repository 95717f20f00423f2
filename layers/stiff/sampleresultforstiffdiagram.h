#pragma once
// One water sample of a Stiff pattern map: its major ions (mg/L) as the
// sample batch returns them, where its well or station lies, and whether it
// passes the ion-balance and dissolved-solids checks; with the chemistry of
// those checks.

#include <QString>

class SampleResultForStiffDiagram
{
public:
    SampleResultForStiffDiagram() = default;
    virtual ~SampleResultForStiffDiagram();
    SampleResultForStiffDiagram(const SampleResultForStiffDiagram&) = default;
    SampleResultForStiffDiagram& operator=(const SampleResultForStiffDiagram&) = default;

    // Milliequivalents per litre of the ions (mg/L x charge / formula mass).
    static double CalciumMeq(double mgL) { return mgL * 2 / 40.08; }
    static double MagnesiumMeq(double mgL) { return mgL * 2 / 24.31; }
    static double SodiumMeq(double mgL) { return mgL / 22.99; }
    static double PotassiumMeq(double mgL) { return mgL / 39.1; }
    static double CarbonateMeq(double mgL) { return mgL * 2 / 60.01; }
    static double BicarbonateMeq(double mgL) { return mgL / 61.01; }
    static double SulfateMeq(double mgL) { return mgL * 2 / 96; }
    static double ChlorideMeq(double mgL) { return mgL / 35.45; }
    static double FluorideMeq(double mgL) { return mgL / 19; }
    static double NitrateNMeq(double mgL) { return mgL / 14; }
    static double AlkalinityMeq(double mgL) { return mgL * 2 / 100.09; }

    double Cations() const;
    double Anions() const;
    // (cations - anions) x 100 / (cations + anions); 0 when the sum is 0.
    double IonBalancePercent() const;
    // 0.6 alkalinity + 4.43 NO3-N + Ca + Mg + Na + K + Cl + SO4 + F + silica.
    double CalculatedTds() const;
    // The sum is not 0 and |balance| <= tolerance (percent).
    bool IonBalancePasses(double tolerance) const;
    // Calculated TDS not 0 and 0.99 <= measured / calculated <= 1 +
    // tolerance / 100; a sample without a measured TDS (-1) fails.
    bool TdsBalancePasses(double tolerance) const;

    int sampleId = 0;
    int stationId = 0;
    double sampleDate = 0; // seconds since 1900-01-01 00:00
    double alkalinity = 0;
    double sulfate = 0;
    double chloride = 0;
    double calcium = 0;
    double magnesium = 0;
    double sodium = 0;
    double potassium = 0;
    double carbonate = 0;
    double bicarbonate = 0;
    double tds = -1;
    double fluoride = 0;
    double nitrateN = 0;
    double silica = 0;
    double x = 0, y = 0;
    bool ionBalanceOk = false;
    bool tdsBalanceOk = false;
    QString stationName;
    bool drawn = false;
};
