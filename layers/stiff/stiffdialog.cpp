/*
 * Gives the shared chemistry request dialog the texts, size and data types of a Stiff map and
 * connects its fields to the caller's ZStiff through Fields::Of.
 */
#include "layers/stiff/stiffdialog.h"

#include "layers/stiff/zstiff.h"

StiffDialog::StiffDialog(QWidget* parent) : XChemistryRequestDialog(parent, Texts()) {}

StiffDialog::~StiffDialog() = default;

XChemistryRequestDialog::Variant StiffDialog::Texts()
{
    return {QStringLiteral("Stiff Pattern Map"), QSize(445, 312), QStringLiteral("Data Type:"),
            {QStringLiteral("Groundwater"), QStringLiteral("Surface Water")}, QStringLiteral("StiffDialogGeometry")};
}

void StiffDialog::SetData(ZStiff* stiff)
{
    data = stiff;
    SetFields(Fields::Of(stiff));
}
