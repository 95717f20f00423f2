// Well collections from files of well ids or of one alias source's aliases.
#include "layers/wells/zstationdata.h"

#include "data/xmessagesink.h"
#include "layers/common/xsiteidfile.h"
#include "layers/wells/xwellsstate.h"
#include "service/xutility_service.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QSet>
#include <QTextStream>

namespace {

// Turns a text file of identifiers into a list of well ids in stages: read, translate aliases if
// needed, keep the accessible ids, then drop those the service does not know. The file dialog's
// chosen filter carries the identifier kind, so the filter texts built here are also parsed here.
// User, access and alias source data come from the shared XWellsState, and the collection's own
// members are not touched.
const char* const kWellIdKind = "QM Well ID";
// Appended to build each filter and removed again to recover the kind, so both uses must share
// this text.
const char* const kAnyFile = " (*.*)";

void Warn(const QString& text)
{
    XMessageSink::Show(XMessageSink::Warning, text, XWellsState::Current().appTitle);
}

// Appends the well ids of the aliases found in the alias source's list.
void TranslateAliases(const QString& kind, const QStringList& aliases, QStringList& ids)
{
    const XWellsState& state = XWellsState::Current();
    // Looks the source up backwards, from its name to its id; an unknown name gives an empty id
    // and ends in the log entry below.
    const QString sourceId = state.wellAliasSources.key(kind).simplified();
    bool numeric = false;
    // Converted to a number so that nothing but an integer is put into the query text.
    const int source = sourceId.toInt(&numeric);
    if (sourceId.isEmpty() || !numeric) {
        XUtility::WriteRunTimeLog(QStringLiteral("ZStationData::importFromFile(QStringList & ImportedWellID, QWidget * "
                                                 "parentWidget): WellAliasSourceID is empty"));
        return;
    }
    WellAliasList list;
    list.sql = QStringLiteral("select wellid, alias from wellAlias where wellaliassourceid = ") + QString::number(source)
               + QStringLiteral(" order by wellid");
    if (!list.run(true))
        return;
    for (const QString& alias : aliases) {
        // An alias missing from the source's list gives an empty id and is passed over without a
        // message.
        const QString id = list.nameToId.value(alias);
        if (!id.isEmpty())
            ids << id;
    }
}

// Removes the ids the service does not know. The ids enter the query as
// integers, whatever their written form.
void DropUnknownWells(QStringList& ids)
{
    if (ids.isEmpty())
        return;
    QString sql = QStringLiteral("DECLARE @t table (wellID int); ");
    for (const QString& id : qAsConst(ids))
        sql += QStringLiteral("insert into @t values(") + QString::number(id.toInt()) + QStringLiteral(");");
    // Returns the ids that are missing from the well table, so an empty answer leaves the list as
    // it is.
    sql += QStringLiteral("select t.wellid from @t as t where t.wellid not in (select wellid from well);");
    QSet<int> unknown;
    for (const QString& row : XWellsState::Current().Content(sql, 1, true))
        unknown.insert(row.trimmed().toInt());
    // Compared as numbers, so an id written 007 is removed when the service reports 7. erase()
    // returns the next position, which is why the loop header does not advance.
    for (auto it = ids.begin(); it != ids.end();)
        it = unknown.contains(it->toInt()) ? ids.erase(it) : it + 1;
}

} // namespace

QStringList ZStationData::WellIdFileFilters()
{
    QStringList filters{QLatin1String(kWellIdKind) + QLatin1String(kAnyFile)};
    for (const auto& source : XWellsState::Current().OrderedWellAliasSources())
        filters << source.second + QLatin1String(kAnyFile);
    return filters;
}

bool ZStationData::importFromFile(QStringList& ImportedWellID, QWidget* parentWidget)
{
    QString selectedFilter;
    const QString fileName = QFileDialog::getOpenFileName(
        parentWidget, QCoreApplication::translate("ZStationData", "Import Wells"), QString(),
        WellIdFileFilters().join(QStringLiteral(";;")), &selectedFilter);
    if (fileName.isEmpty())
        return false;
    // What remains must equal kWellIdKind or an alias source's name, as ImportWellIdFile compares
    // it with the first and TranslateAliases looks up the second.
    const QString kind = QString(selectedFilter).remove(QLatin1String(kAnyFile)).simplified();
    return ImportWellIdFile(fileName, kind, ImportedWellID);
}

bool ZStationData::ImportWellIdFile(const QString& fileName, const QString& kind, QStringList& ImportedWellID)
{
    QFile file(fileName);
    if (!XSiteIdFile::OpenForReading(&file, Warn))
        return false;
    const bool wellIds = kind == QLatin1String(kWellIdKind);
    QTextStream text(&file);
    const QStringList taken = XSiteIdFile::ReadIdentifiers(text, wellIds);
    if (wellIds)
        ImportedWellID = taken;
    else if (!taken.isEmpty())
        TranslateAliases(kind, taken, ImportedWellID);

    // Only wells the user may see, and only wells that exist.
    const QList<int>& accessibleList = XWellsState::Current().accessibleWellIds;
    // A set, because the list would otherwise be searched once for each imported id.
    const QSet<int> accessible(accessibleList.cbegin(), accessibleList.cend());
    for (auto it = ImportedWellID.begin(); it != ImportedWellID.end();) {
        bool ok = false;
        const int id = it->toInt(&ok);
        // Text that is not a number goes here as well, which must happen before DropUnknownWells,
        // where toInt would turn it into 0. An empty access list removes everything.
        it = ok && accessible.contains(id) ? it + 1 : ImportedWellID.erase(it);
    }
    DropUnknownWells(ImportedWellID);

    if (ImportedWellID.isEmpty()) {
        Warn(QStringLiteral("Could not import any well from the selected file.\nThe selected file does not contain "
                            "any valid well ID.\n\n"));
        return false;
    }
    return true;
}
