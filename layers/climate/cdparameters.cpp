#include "layers/climate/cdparameters.h"

#include "map/xutility_map.h"

#include <vtkOpenGLTexture.h>

#include <QImage>

CDParameters::CDParameters()
{
    for (int i = 0; i < legendEntryCount; ++i)
        legendEntryVisible << true;
    CreateNetworkTextures();
}

CDParameters::~CDParameters() = default;

QString CDParameters::NetworkImagePath(int index)
{
    static const char* const paths[NetworkTextureCount] = {":/images/ghcnd.png", ":/images/coop.png",
                                                           ":/images/cimis.png", ":/images/cdec.png"};
    if (index < 0 || index >= NetworkTextureCount)
        return QString();
    return QLatin1String(paths[index]);
}

QString CDParameters::NetworkPicturePath(int index)
{
    const QString path = NetworkImagePath(index);
    return path.isEmpty() ? QStringLiteral(":/images/weatherstation.png") : path;
}

void CDParameters::CreateNetworkTextures()
{
    m_genericTexture.TakeReference(XUtility::QImageToTexture(QImage(NetworkPicturePath(NetworkTextureCount))));
    for (int i = 0; i < NetworkTextureCount; ++i) {
        vtkSmartPointer<vtkOpenGLTexture> texture;
        texture.TakeReference(XUtility::QImageToTexture(QImage(NetworkImagePath(i))));
        m_networkTextures[i] = texture;
    }
}

vtkOpenGLTexture* CDParameters::NetworkTexture(int index) const
{
    return index >= 0 && index < NetworkTextureCount ? m_networkTextures[index].Get() : nullptr;
}

vtkOpenGLTexture* CDParameters::NetworkPictureTexture(int index) const
{
    if (index < 0)
        return nullptr;
    return index < NetworkTextureCount ? m_networkTextures[index].Get() : m_genericTexture.Get();
}

bool CDParameters::LegendEntryVisible(int networkIndex) const
{
    return networkIndex < 0 || networkIndex >= legendEntryVisible.size() || legendEntryVisible.at(networkIndex);
}

void CDParameters::SetLegendEntryVisible(int networkIndex, bool visible)
{
    if (networkIndex < 0)
        return;
    while (legendEntryVisible.size() <= networkIndex)
        legendEntryVisible << true;
    legendEntryVisible[networkIndex] = visible;
    legendEntryCount = legendEntryVisible.size();
}

void CDParameters::FitLegendEntries(int networkCount)
{
    if (networkCount <= 0)
        return;
    while (legendEntryVisible.size() < networkCount)
        legendEntryVisible << true;
    while (legendEntryVisible.size() > networkCount)
        legendEntryVisible.removeLast();
    legendEntryCount = legendEntryVisible.size();
}
