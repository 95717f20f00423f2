#pragma once
// The analytes a Piper diagram needs, by the ids of the service's Analyte
// table, in the order of a Piper sample's fields.

#include "dsdemoanalytes.h"

namespace DsPiperIons {

enum Analyte {
    Chloride = DsDemoAnalytes::Chloride,
    Sulfate = DsDemoAnalytes::Sulfate,
    Calcium = DsDemoAnalytes::Calcium,
    Magnesium = DsDemoAnalytes::Magnesium,
    Sodium = DsDemoAnalytes::Sodium,
    Potassium = DsDemoAnalytes::Potassium,
    Bicarbonate = DsDemoAnalytes::Bicarbonate,
    Carbonate = DsDemoAnalytes::Carbonate,
    AlkalinityAsCaCO3 = DsDemoAnalytes::AlkalinityAsCaCO3,
};

// CACO3, SO4, Cl, Ca, Mg, Na, K, CO3, HCO3.
constexpr int Order[9] = {AlkalinityAsCaCO3, Sulfate, Chloride, Calcium, Magnesium,
                          Sodium,            Potassium, Carbonate, Bicarbonate};

} // namespace DsPiperIons
