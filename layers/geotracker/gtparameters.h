#pragma once
// The GeoTracker type table of every GeoTracker layer kind (cleanup sites,
// permitted tanks, monitoring wells): the symbol size choice and its size
// factors, the visibility flags (ten stored; types 0 to 5 use the first
// six), and twelve symbol textures: texture t for the open sites of type t,
// t + 6 for its closed ones. The table owns its textures.

#include <QList>
#include <QString>

#include <vtkSmartPointer.h>

class vtkTexture;

class GTParameters
{
public:
    GTParameters();
    ~GTParameters();
    GTParameters(const GTParameters&) = delete;
    GTParameters& operator=(const GTParameters&) = delete;

    static constexpr int TypeCount = 6;
    static constexpr int FlagCount = 10;
    static constexpr int SizeFactorCount = 10;
    static constexpr int TextureCount = 12;
    // The type a site of a type outside 0 to 5 is read as.
    static constexpr int FallbackType = 4;

    // The resource image of a type's open or closed sites; empty outside 0 to 5.
    static QString ImagePath(int type, bool closed);

    QString version = QStringLiteral("1.00");
    qint32 symbolSizeIndex = 3;
    qint32 flagCount = FlagCount;
    QList<bool> visible;
    double sizeFactors[SizeFactorCount] = {1, 2, 4, 6, 8, 12, 24, 30, 36, 42};
    vtkSmartPointer<vtkTexture> textures[TextureCount];

    // The texture of a type's open or closed sites, or null.
    vtkTexture* Texture(int type, bool closed) const;
    bool IsVisible(int type) const { return type < 0 || type >= visible.size() || visible[type]; }
    // Flags read from a document: every type gets one (a missing one is
    // shown), extra ones are kept.
    void TakeVisible(const QList<bool>& flags);
};
