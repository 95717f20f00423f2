#pragma once
// The ids of the demo's Analyte table. The major ions, nitrate, TDS, silica
// and fluoride carry the ids the program's chemistry queries name; the other
// analytes take ids none of those use.

namespace DsDemoAnalytes {

enum Id {
    AlkalinityAsCaCO3 = 1,
    Arsenic = 2,
    Bicarbonate = 4,
    Calcium = 7,
    Carbonate = 9,
    Boron = 12,
    Uranium = 13,
    HexavalentChromium = 14,
    Tetrachloroethylene = 15,
    Trichloroethylene = 16,
    Trichloropropane = 17,
    SpecificConductance = 18,
    PH = 19,
    Turbidity = 20,
    Magnesium = 21,
    NitrateAsN = 25,
    Potassium = 32,
    Sodium = 36,
    TotalDissolvedSolids = 38,
    Sulfate = 47,
    Chloride = 49,
    Silica = 62,
    Fluoride = 65,
};

// The analytes the older demo writers sample in turn (nitrate, arsenic,
// dissolved solids, chloride, sulfate, calcium, magnesium, sodium,
// potassium, bicarbonate, carbonate): the n-th of them is Sampled[n - 1].
constexpr int Sampled[11] = {NitrateAsN, Arsenic,   TotalDissolvedSolids, Chloride,    Sulfate,  Calcium,
                             Magnesium,  Sodium,    Potassium,            Bicarbonate, Carbonate};

} // namespace DsDemoAnalytes
