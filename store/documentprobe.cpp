#include "store/documentprobe.h"

#include "data/xutility.h"
#include "store/xdocumentstate.h"
#include "data/zobjectdata.h"
#include "store/cppsqlite3db.h"
#include "store/cppsqlite3exception.h"

#include <QByteArray>
#include <QDataStream>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace {
constexpr double kVersionEpsilon = 1e-9;

QByteArray ReadDataColumn(CppSQLite3DB& db, const char* table, const char* key)
{
    const QByteArray sql = QByteArray("select Data from ") + table + " where GuidKey = ?";
    CppSQLite3Statement statement = db.prepareStatement(sql.constData());
    statement.bindText(1, key);
    CppSQLite3Query cursor = statement.execQuery();
    QByteArray value;
    if (!cursor.eof()) {
        int length = 0;
        const unsigned char* data = cursor.blobValue(0, length);
        if (data && length > 0)
            value = QByteArray(reinterpret_cast<const char*>(data), length);
    }
    cursor.finalize();
    statement.finalize();
    return value;
}
// Whether SQLite finds every page of the file in order: "ok" from its quick
// check, which reads the whole file once without writing it.
bool PagesHoldTogether(CppSQLite3DB& db)
{
    CppSQLite3Query cursor = db.query("PRAGMA quick_check(1);");
    const bool ok = !cursor.eof() && qstrcmp(cursor.textValue(0), "ok") == 0;
    cursor.finalize();
    return ok;
}
} // namespace

bool DocumentProbe::IsCutShort(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    static const char kMagic[] = "SQLite format 3";
    constexpr int kMagicSize = sizeof kMagic; // with its terminating zero
    constexpr int kHeaderSize = 100;
    const QByteArray head = file.read(kHeaderSize);
    const qint64 size = file.size();
    if (head.isEmpty() || !QByteArray::fromRawData(kMagic, kMagicSize).startsWith(head.left(kMagicSize)))
        return false;
    if (head.size() < kHeaderSize)
        return true;
    const auto word = [&head](int at, int bytes) {
        quint32 value = 0;
        for (int i = 0; i < bytes; ++i)
            value = value << 8 | quint8(head.at(at + i));
        return value;
    };
    const quint32 pageSize = word(16, 2) == 1 ? 65536u : word(16, 2);
    // The page count in the header is only kept by writers that also keep
    // the "version valid for" number equal to the change counter.
    if (pageSize < 512 || word(24, 4) != word(92, 4))
        return false;
    return size < qint64(pageSize) * qint64(word(28, 4));
}

int DocumentProbe::StreamVersionFor(const QString& magicNumber)
{
    bool ok = false;
    const int number = magicNumber.toInt(&ok, 10);
    return (ok && number == int(0xA0A00100u)) ? 6 : 12;
}

DocumentProbe::DocumentProbe(const QString& path) : m_path(path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        m_result = Missing;
        return;
    }
    // A save that was cut off mid-way leaves its rollback journal beside the
    // file, and the file itself half rewritten: its header may already count
    // pages not yet written. SQLite puts the file back from the journal on
    // its first read, so the file is read once before its length is judged.
    if (QFileInfo(path + QStringLiteral("-journal")).size() > 0) {
        try {
            CppSQLite3DB db;
            db.open(QFile::encodeName(path).constData());
            db.tableExists("Objects");
        } catch (const CppSQLite3Exception&) {
            // Judged below, as any other file.
        }
    }
    if (IsCutShort(path)) {
        m_result = Truncated;
        return;
    }
    QByteArray globalData;
    try {
        CppSQLite3DB db;
        db.open(QFile::encodeName(path).constData());
        // The first read of the schema fails on a file that is not a database.
        const bool objects = db.tableExists("Objects");
        const bool versionControl = db.tableExists("VersionControl");
        m_allTables = objects && versionControl && db.tableExists("Rasters") && db.tableExists("tempRasters");
        if (!objects || !versionControl) {
            m_result = MissingTables;
            return;
        }
        if (!PagesHoldTogether(db)) {
            m_result = Corrupt;
            return;
        }
        m_streamVersion = StreamVersionFor(QString::fromUtf8(ReadDataColumn(db, "VersionControl", "Magic Number")));
        globalData = ReadDataColumn(db, "Objects", "GlobalData");
    } catch (const CppSQLite3Exception& e) {
        // A file SQLite takes for a database, whose pages it cannot read, is
        // a damaged document rather than a file of another kind.
        m_result = (e.errorCode() & 0xff) == SQLITE_CORRUPT ? Corrupt : NotADatabase;
        return;
    }

    const QByteArray record = XUtility::BoundedUncompress(globalData);
    QDataStream in(record);
    in.setVersion(m_streamVersion);
    QString fileName, documentPath, ignored;
    in >> fileName >> documentPath >> ignored >> m_version;
    if (in.status() != QDataStream::Ok) {
        m_result = Damaged;
        return;
    }
    const double v = ZObjectData::VersionNumber(m_version);
    if (v > ZObjectData::VersionNumber(XDocumentState::GlobalDataVersion()) + kVersionEpsilon) {
        m_result = NewerVersion;
        return;
    }
    // Database and project exactly as the global data reader derives them.
    if (v >= 1.03 - kVersionEpsilon) {
        qint32 userID = 0, project = 0;
        QString fullName;
        in >> userID >> fullName >> project;
        m_projectID = project;
    }
    qint32 stored = 1;
    if (v >= 1.13 - kVersionEpsilon) {
        in >> stored;
        m_databaseID = (stored == 1 && m_projectID == 79) ? 2 : stored;
    } else {
        m_databaseID = m_projectID == 79 ? 2 : 1;
    }
    m_result = in.status() == QDataStream::Ok ? Document : Damaged;
}

QString DocumentProbe::Message() const
{
    switch (m_result) {
    case Missing:
    case NotADatabase:
        return QStringLiteral("The format of file %1 is not supported.").arg(m_path);
    case MissingTables:
        return QStringLiteral("Cannot open file %1 for reading").arg(m_path);
    case NewerVersion:
        return QStringLiteral("The file %1 was saved by a newer version of Quillmere Explorer (document version %2) "
                              "and cannot be opened with this version.")
            .arg(m_path, m_version);
    case Truncated:
        return QStringLiteral("The file %1 is cut short: it ends before the end of its data. The file was not "
                              "opened.")
            .arg(m_path);
    case Corrupt:
        return QStringLiteral("The file %1 is damaged: its database cannot be read. The file was not opened.")
            .arg(m_path);
    case Damaged:
        return QStringLiteral("The file %1 is damaged: its document settings are incomplete. The file was not "
                              "opened.")
            .arg(m_path);
    case Document:
        break;
    }
    return QString();
}
