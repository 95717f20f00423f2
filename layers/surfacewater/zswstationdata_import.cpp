// Station collections from files of station ids, and the stations written
// out as tab-separated text.
#include "layers/surfacewater/zswstationdata.h"

#include "data/xmessagesink.h"
#include "data/xutility.h"
#include "layers/common/xsiteattributetable.h"
#include "layers/common/xsiteidfile.h"
#include "layers/common/xsitelookupstate.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QSaveFile>
#include <QSet>
#include <QTextStream>

namespace {

// Also handed to XSiteIdFile::OpenForReading as its reporter, so messages about opening the file
// carry the same application title.
void Warn(const QString& text)
{
    XMessageSink::Show(XMessageSink::Warning, text, XSiteLookupState::Current().appTitle);
}

// A field of the export: a tab or line break inside it would shift the
// columns of the line, so it becomes a blank.
QString Field(QString text)
{
    // Works on the by-value copy, one character for one: a CRLF inside a name becomes two blanks,
    // and the station itself is unchanged.
    for (QChar& c : text)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    return text;
}

} // namespace

// A cancelled dialog returns false with `ids` untouched, whereas ReadStationIDFile empties the
// list before it reads.
bool ZSWStationData::ImportStationIDs(QStringList& ids, QWidget* parent)
{
    const QString fileName =
        QFileDialog::getOpenFileName(parent, QCoreApplication::translate("ZSWStationData", "Open File"), QString(),
                                     QCoreApplication::translate("ZSWStationData", "All Files (*.*)"));
    if (fileName.isEmpty())
        return false;
    return ReadStationIDFile(fileName, ids);
}

// Reads all identifiers first and then filters them by access. Every false return leaves `ids`
// empty, so a caller never sees unchecked ids.
bool ZSWStationData::ReadStationIDFile(const QString& fileName, QStringList& ids)
{
    ids.clear();
    QFile file(fileName);
    if (!XSiteIdFile::OpenForReading(&file, Warn))
        return false;
    QTextStream text(&file);
    ids = XSiteIdFile::ReadIdentifiers(text, true);
    file.close();

    const XSiteLookupState& state = XSiteLookupState::Current();
    if (!state.stationAccessKnown) {
        // Without the list every id would be called invalid.
        ids.clear();
        Warn(QStringLiteral("The stations you may access could not be determined, so station IDs cannot be "
                            "checked and imported.\nPlease try again when the data service can be reached.\n\n"));
        return false;
    }
    // A set, so that each id of a long file is checked without walking the whole list of
    // accessible stations.
    const QSet<int> accessible(state.accessibleStationIds.cbegin(), state.accessibleStationIds.cend());
    // erase() already gives the next position, so the iterator advances only past an id that is
    // kept. Text that is no number converts to 0 and stays only if 0 is accessible.
    for (auto it = ids.begin(); it != ids.end();)
        it = accessible.contains(it->simplified().toInt()) ? it + 1 : ids.erase(it);
    if (ids.isEmpty()) {
        Warn(QStringLiteral("Could not import any stations from the selected file.\nThe selected file does not "
                            "contain any valid IDs.\n\n"));
        return false;
    }
    return true;
}

// Writes every held station, hidden or unselected ones too, unlike FillAttributeTable, which skips
// hidden ones. Rows follow the text order of the keys, so station 10 comes before station 9.
// Latitude precedes longitude here, the reverse of the attribute table.
QString ZSWStationData::ExportText() const
{
    const XSiteLookupState& state = XSiteLookupState::Current();
    const auto nameOf = [](const XSiteLookupState::LookupList& list, int id) {
        // An id below 1 or one missing from the list gives an empty field, which keeps the later
        // columns in place.
        return id < 1 ? QString() : list.idToName.value(QString::number(id));
    };
    const QString tab = QStringLiteral("\t");
    const QString end = QStringLiteral("\r\n");
    QString text = QStringLiteral("StationID\tStationName\tLatitude\tLongitude\tStationGroup\tStationType") + end;
    for (const SWStationData& station : stations) {
        text += QString::number(station.SWStationID) + tab + Field(station.Name) + tab
                + XSiteAttributeTable::Fixed(station.Latitude, 6) + tab
                + XSiteAttributeTable::Fixed(station.Longitude, 6) + tab
                + Field(nameOf(state.stationGroups, station.StationGroupID)) + tab
                + Field(nameOf(state.stationTypes, station.StationTypeID)) + tab + end;
    }
    return text;
}

// QSaveFile writes to a temporary file and replaces the target only on commit, so a failed export
// leaves an existing file as it was.
bool ZSWStationData::WriteExportFile(const QString& fileName) const
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        Warn(QStringLiteral("Could not open the selected file for writing.\n"));
        return false;
    }
    bool cursor = XUtility::SetWaitCursor();
    file.write(ExportText().toUtf8());
    // commit() also reports an earlier failed write, which is why the result of write() is not
    // tested separately.
    const bool written = file.commit();
    // Restored on success and failure alike, and before the warning, so the message does not
    // appear under the wait cursor.
    XUtility::RestoreCursor(&cursor);
    if (!written)
        Warn(QStringLiteral("Could not open the selected file for writing.\n"));
    return written;
}

// A cancelled dialog writes nothing. The result of WriteExportFile can be dropped because it has
// already shown its own warning.
void ZSWStationData::ExportData()
{
    const QString fileName = QFileDialog::getSaveFileName(QApplication::activeWindow(), QStringLiteral("Save"), QString(),
                                                          QStringLiteral("Tab-separated files (*.tsv)"));
    if (!fileName.isEmpty())
        WriteExportFile(fileName);
}
