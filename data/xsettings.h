#pragma once
// The program's settings file, "QuillmereExplorer.ini" in the folder "Quillmere"
// under the user's home folder. Values that the program needs but that must not
// be built into its code (service account, endpoints, pass phrases, web keys)
// are read through Value(), which falls back to the documented default.

#include <QString>
#include <QVariant>

class QSettings;

class XSettings
{
public:
    XSettings() = delete;

    static QString FolderPath();   // <home>/Quillmere
    static QString FilePath();     // <home>/Quillmere/QuillmereExplorer.ini

    // A top-level key of the settings file, or its default when it is not set.
    static QVariant Value(const QString& key);
    static void SetValue(const QString& key, const QVariant& value);
    // The documented default of a key; an invalid QVariant for unknown keys.
    static QVariant Default(const QString& key);
};
