/*
 * Gives the shared chemistry request dialog its Piper wording, size and geometry key, and loads
 * its fields from the ZPiper it is set to.
 */
#include "layers/piper/piperdialog.h"

#include "layers/piper/zpiper.h"

PiperDialog::PiperDialog(QWidget* parent) : XChemistryRequestDialog(parent, Texts()) {}

PiperDialog::~PiperDialog() = default;

// Static because it supplies a base constructor argument, before this object's own members exist.
XChemistryRequestDialog::Variant PiperDialog::Texts()
{
    return {QStringLiteral("Piper Diagram"),
            QSize(445, 322),
            QStringLiteral("Type:"),
            {QStringLiteral("Groundwater"), QStringLiteral("Surface Water"),
             QStringLiteral("Groundwater and Surface Water ")},
            QStringLiteral("PiperDialogGeometry")};
}

void PiperDialog::SetData(ZPiper* piper)
{
    data = piper;
    SetFields(Fields::Of(piper));
}
