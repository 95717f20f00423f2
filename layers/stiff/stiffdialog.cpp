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
    Fields fields;
    if (stiff)
        fields = {&stiff->dataType,     &stiff->areaOption,  &stiff->minLongitude,
                  &stiff->maxLongitude, &stiff->minLatitude, &stiff->maxLatitude,
                  &stiff->startTime,    &stiff->endTime,     &stiff->area};
    SetFields(fields);
}
