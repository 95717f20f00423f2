#pragma once
// The lithology pattern table: one atlas picture holding every pattern, the
// rectangle of each material code's pattern in it, and the codes with their
// descriptions for legends and pickers. Both files lie in the folder
// "lithology" beside the program.

#include <QImage>
#include <QMap>
#include <QRect>
#include <QString>
#include <QStringList>

class ZLithologySymbol
{
public:
    // Loads <program folder>/lithology/material_symbols_100c.png and
    // material_definition_100.txt; what cannot be read stays empty.
    ZLithologySymbol();
    virtual ~ZLithologySymbol();

    // Reads a definition file in place of the table (rules in the .cpp). False
    // when the file cannot be opened or a rectangle field is not a number
    // (that field reads as 0); *error names the first problem.
    bool LoadDefinitions(const QString& path, QString* error = nullptr);

    QStringList GetCodes() const { return codes; }
    QStringList GetDescriptions() const { return descriptions; }
    // The code's part of the atlas (exact match); a white 100 x 100 picture
    // for a code the table does not know or whose rectangle lies off the atlas.
    QImage GetPatternImage(const QString& code) const;

    QImage atlas;
    QMap<QString, QRect> symbolRects; // material code in capitals -> rectangle in the atlas
    QStringList codes;                // in file order
    QStringList descriptions;         // same positions as codes
};
