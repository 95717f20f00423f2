#pragma once
// The display parameters of one weather-station collection: the symbol size
// choice, one legend-entry visibility flag per station network, and the
// networks' icon textures that the map visual draws stations with. The
// textures are owned and made once, at construction.

#include <vtkSmartPointer.h>

#include <QList>
#include <QString>

class vtkOpenGLTexture;

class CDParameters
{
public:
    CDParameters();
    CDParameters(const CDParameters&) = delete;
    CDParameters& operator=(const CDParameters&) = delete;
    virtual ~CDParameters();

    static constexpr int SymbolSizeCount = 10;
    static constexpr int NetworkTextureCount = 4;
    // The icon pictures of the networks ghcnd, coop, cimis and cdec.
    static QString NetworkImagePath(int index);
    // The picture a network's stations and legend entry show: its icon, or
    // the generic weather-station picture for the networks past the icons.
    static QString NetworkPicturePath(int index);

    // The flag of the network at that position of the network list; a
    // network past the stored flags counts as visible.
    bool LegendEntryVisible(int networkIndex) const;
    void SetLegendEntryVisible(int networkIndex, bool visible);
    // One flag per network of the list, whatever count a document stored:
    // missing ones are visible, surplus ones go. Nothing changes for an
    // unknown (empty) network list.
    void FitLegendEntries(int networkCount);

    // The icon texture of the networks with icons; null past them.
    vtkOpenGLTexture* NetworkTexture(int index) const;
    // The texture of NetworkPicturePath: never null for a position >= 0.
    vtkOpenGLTexture* NetworkPictureTexture(int index) const;

    QString version = QStringLiteral("1.00");
    qint32 symbolSizeIndex = 3;
    qint32 legendEntryCount = 10;
    const double symbolSizes[SymbolSizeCount] = {1, 2, 4, 6, 8, 12, 24, 30, 36, 42};
    QList<bool> legendEntryVisible;

private:
    void CreateNetworkTextures();

    vtkSmartPointer<vtkOpenGLTexture> m_networkTextures[NetworkTextureCount];
    vtkSmartPointer<vtkOpenGLTexture> m_genericTexture;
};
