#pragma once
// The analytes a Piper diagram needs, by the ids of the service's Analyte
// table, in the order of a Piper sample's fields.

namespace DsPiperIons {

enum Analyte {
    Chloride = 4,
    Sulfate = 5,
    Calcium = 6,
    Magnesium = 7,
    Sodium = 8,
    Potassium = 9,
    Bicarbonate = 10,
    Carbonate = 11,
    AlkalinityAsCaCO3 = 21,
};

// CACO3, SO4, Cl, Ca, Mg, Na, K, CO3, HCO3.
constexpr int Order[9] = {AlkalinityAsCaCO3, Sulfate, Chloride, Calcium, Magnesium,
                          Sodium,            Potassium, Carbonate, Bicarbonate};

} // namespace DsPiperIons
