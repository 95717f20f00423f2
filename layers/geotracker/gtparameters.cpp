/*
 * Loads the twelve symbol pictures into textures when the table is built and later hands them out
 * by type and case state. A picture pair's place in kImages is its type number, so reordering the
 * pairs would change the symbols of existing types.
 */
#include "layers/geotracker/gtparameters.h"

#include "map/xutility_map.h"

#include <QImage>

#include <vtkOpenGLTexture.h>
#include <vtkTexture.h>

namespace {
// Each type's open and closed pictures.
const char* const kImages[GTParameters::TypeCount][2] = {
    {":/images/GeoTracker/landdisposal.png", ":/images/GeoTracker/x_landdisposal.png"},
    {":/images/GeoTracker/militaryPrivatizedSite.png", ":/images/GeoTracker/x_militaryPrivatizedSite.png"},
    {":/images/GeoTracker/militaryUSTSite.png", ":/images/GeoTracker/x_militaryUSTSite.png"},
    {":/images/GeoTracker/militaryCleanUpSite.png", ":/images/GeoTracker/x_militaryCleanUpSite.png"},
    {":/images/GeoTracker/other.png", ":/images/GeoTracker/x_other.png"},
    {":/images/GeoTracker/lust.png", ":/images/GeoTracker/x_lust.png"},
};
} // namespace

GTParameters::GTParameters()
{
    for (int i = 0; i < FlagCount; ++i)
        visible << true;
    for (int t = 0; t < TextureCount; ++t) {
        // Index 8, for example, is type 8 % 6 = 2 in its closed form, since 8 >= 6; Texture finds
        // it again as 2 + 6.
        const QImage image(ImagePath(t % TypeCount, t >= TypeCount));
        // Take adopts the returned reference without adding one, whereas a plain assignment would
        // count it twice.
        textures[t] = vtkSmartPointer<vtkTexture>::Take(XUtility::QImageToTexture(image));
    }
}

GTParameters::~GTParameters() = default;

QString GTParameters::ImagePath(int type, bool closed)
{
    if (type < 0 || type >= TypeCount)
        return QString();
    return QString::fromLatin1(kImages[type][closed ? 1 : 0]);
}

vtkTexture* GTParameters::Texture(int type, bool closed) const
{
    if (type < 0 || type >= TypeCount)
        return nullptr;
    return textures[type + (closed ? TypeCount : 0)];
}

void GTParameters::TakeVisible(const QList<bool>& flags)
{
    visible = flags;
    // Padding stops at the six types, not at the ten stored flags: four flags read become six,
    // twelve stay twelve.
    while (visible.size() < TypeCount)
        visible << true;
}
