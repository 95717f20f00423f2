#include "data/xsettings.h"

#include <QDir>
#include <QHash>
#include <QSettings>

namespace {
// Defaults of the keys that stand in place of values the program must not
// carry as literals in its code. Each entry says what the key holds.
const QHash<QString, QVariant>& Defaults()
{
    static const QHash<QString, QVariant> defaults = {
        // Where the data service listens when nothing else is configured.
        // -- data service
        {QStringLiteral("Service/Endpoint"), QStringLiteral("http://127.0.0.1:8580/DataService2.asmx")},

        // -- scrambling of SQL text and credentials

        // -- web services

        // -- documents
        // Whom the refusal of a document of another project asks the user to contact.
        {QStringLiteral("Document/SupportContact"), QStringLiteral("the database administrator")},
    };
    return defaults;
}
} // namespace

QString XSettings::FolderPath()
{
    return QDir::homePath() + QStringLiteral("/Quillmere");
}

QString XSettings::FilePath()
{
    return FolderPath() + QStringLiteral("/QuillmereExplorer.ini");
}

QVariant XSettings::Value(const QString& key)
{
    QSettings settings(FilePath(), QSettings::IniFormat);
    if (settings.contains(key))
        return settings.value(key);
    return Default(key);
}

void XSettings::SetValue(const QString& key, const QVariant& value)
{
    QDir().mkpath(FolderPath());
    QSettings settings(FilePath(), QSettings::IniFormat);
    settings.setValue(key, value);
}

QVariant XSettings::Default(const QString& key)
{
    return Defaults().value(key);
}
