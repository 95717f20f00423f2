#include "layers/geotracker/gtparameters.h"

#include "map/xutility_map.h"

#include <QImage>

#include <vtkOpenGLTexture.h>
#include <vtkTexture.h>

namespace {
const char* const kImages[GTParameters::TypeCount] = {"landdisposal", "militaryPrivatizedSite", "militaryUSTSite",
                                                      "militaryCleanUpSite", "other", "lust"};
} // namespace

GTParameters::GTParameters()
{
    for (int i = 0; i < FlagCount; ++i)
        visible << true;
    for (int t = 0; t < TextureCount; ++t) {
        const QImage image(ImagePath(t % TypeCount, t >= TypeCount));
        textures[t] = vtkSmartPointer<vtkTexture>::Take(XUtility::QImageToTexture(image));
    }
}

GTParameters::~GTParameters() = default;

QString GTParameters::ImagePath(int type, bool closed)
{
    if (type < 0 || type >= TypeCount)
        return QString();
    return QStringLiteral(":/images/GeoTracker/%1%2.png")
        .arg(closed ? QStringLiteral("x_") : QString(), QString::fromLatin1(kImages[type]));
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
    while (visible.size() < TypeCount)
        visible << true;
}
