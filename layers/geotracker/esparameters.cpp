/*
 * Keeps the fixed table of EnviroStor site types and the per-type visibility flags. A type's row
 * number in kTypes is its index everywhere: for its name, its colour and its place in the visible
 * list.
 */
#include "layers/geotracker/esparameters.h"

#include "map/xutility_map.h"

#include <vtkOpenGLTexture.h>
#include <vtkTexture.h>

namespace {
struct TypeRow
{
    const char* name;
    int r, g, b;
};
// Row order matters: OthersIndex is 12, the last row, and moving a row would give stored flags to
// other types.
const TypeRow kTypes[ESParameters::TypeCount] = {
    {"Border Zone / Haz Waste Evaluation", 255, 128, 128},
    {"Corrective Action", 163, 49, 191},
    {"Evaluation", 48, 252, 46},
    {"Federal Superfund", 252, 48, 46},
    {"Historical", 160, 160, 164},
    {"Military Evaluation", 50, 48, 29},
    {"School Cleanup", 252, 252, 46},
    {"School Investigation", 64, 255, 64},
    {"State Response", 0, 0, 255},
    {"Tiered Permit", 253, 253, 252},
    {"Voluntary Cleanup", 246, 142, 38},
    {"Hazardous Waste Facility", 128, 0, 0},
    {"Others", 255, 0, 255},
};
} // namespace

ESParameters::ESParameters()
{
    for (int i = 0; i < TypeCount; ++i)
        visible << true;
    // Take adopts the texture's existing reference without adding one, so the smart pointer's
    // release frees it.
    texture = vtkSmartPointer<vtkTexture>::Take(
        XUtility::LoadImageTexture(QStringLiteral(":/images/GeoTracker/DTSCHazWastePermit.png")));
}

ESParameters::~ESParameters() = default;

QString ESParameters::TypeName(int index)
{
    return index >= 0 && index < TypeCount ? QString::fromLatin1(kTypes[index].name) : QString();
}

QColor ESParameters::TypeColor(int index)
{
    if (index < 0 || index >= TypeCount)
        return QColor();
    return QColor(kTypes[index].r, kTypes[index].g, kTypes[index].b, 255);
}

int ESParameters::TypeIndex(const QString& name)
{
    for (int i = 0; i < TypeCount; ++i) {
        if (name == QLatin1String(kTypes[i].name))
            return i;
    }
    // An empty or differently cased name ends here too, so the result is a valid row number.
    return OthersIndex;
}

void ESParameters::TakeVisible(const QList<bool>& flags)
{
    visible = flags;
    // Pads short lists only: 10 stored flags gain three true ones.
    while (visible.size() < TypeCount)
        visible << true;
}
