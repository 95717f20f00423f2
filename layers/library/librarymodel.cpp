/*
 * Fetches the current project's reference files and keeps them as rows of raw values. LoadData
 * runs the query with the type, limit and condition set beforehand, makes sure the columns exist
 * and hands the result to Fill. Ids and byte counts become readable text only in data, and only
 * for the display role, so other roles still get the raw values.
 */
#include "layers/library/librarymodel.h"

#include "data/xserviceoutage.h"
#include "data/xutility.h"
#include "layers/library/xlibrarystate.h"
#include "service/dbreferencefiletable.h"

LibraryModel::LibraryModel(QObject* parent) : XBaseTableModel(parent) {}

LibraryModel::~LibraryModel() = default;

// The columns must be added in the order of the Column enum, because data and AppendRow go by
// position. The flag keeps a second load of the same model from adding them again.
bool LibraryModel::SetupColumns()
{
    if (m_columnsDefined)
        return true;
    AddColumn(QStringLiteral("File Type"), QStringLiteral("File Type"), XEnum::ET_ReadOnly, 120, XEnum::DT_int);
    AddColumn(QStringLiteral("File Name"), QStringLiteral("File Name"), XEnum::ET_ReadOnly, 120);
    AddColumn(QStringLiteral("File Size"), QStringLiteral("File Size"), XEnum::ET_ReadOnly, 80, XEnum::DT_int);
    AddColumn(QStringLiteral("Description"), QStringLiteral("Description"), XEnum::ET_ReadOnly, 120);
    AddColumn(QStringLiteral("Full Path"), QStringLiteral("Full Path"), XEnum::ET_ReadOnly, 120);
    AddColumn(QStringLiteral("File Provider"), QStringLiteral("File Provider"), XEnum::ET_ReadOnly, 120, XEnum::DT_int);
    for (int c = 0; c < ColumnCount; ++c)
        columnToolTips.append(QString());
    m_columnsDefined = true;
    columnsReady = true;
    return true;
}

bool LibraryModel::LoadData()
{
    XLibraryState& state = XLibraryState::Current();
    // A service out of reach costs one short wait and one message; the
    // table then shows what arrived.
    const XServiceOutage::Scope outage;
    DBReferenceFileTable files(state.MainWindow());
    files.ObjectID = state.ProjectID();
    // XFileViewerDialog::FileTypeQuery uses the same kind 2 for files linked to a project, which
    // fits the project id given as ObjectID.
    files.ObjectType = 2;
    files.FileTypeID = fileTypeID;
    files.MaxRecords = maxRecords;
    files.MatchPattern = condition;
    files.LoadThumbnail = 0;
    files.showProgress = false;
    files.run();
    outage.TellUser(state.AppTitle());
    SetupColumns();
    Fill(&files.Files, nullptr);
    return true;
}

// The pointer comes untyped and must point to a QVector of ZReferenceFile, as the cast cannot
// check it. Null leaves an empty table.
void LibraryModel::Fill(void* records, void*)
{
    const auto* files = static_cast<const QVector<ZReferenceFile>*>(records);
    beginResetModel();
    cells.clear();
    if (files) {
        cells.reserve(files->size() * (ColumnCount + 1));
        for (const ZReferenceFile& f : *files)
            AppendRow({f.FileTypeID, f.originalFilename, f.fileSize, f.description, f.path, f.ProviderID});
    }
    endResetModel();
}

// 1023 gives "1023 Bytes" and 1536 gives "1.50 KB". The unit is chosen before rounding, so 1048575
// gives "1024.00 KB" and not "1.00 MB". MB is the largest unit.
QString LibraryModel::SizeText(qint64 bytes)
{
    if (bytes < 1024)
        return QStringLiteral("%1 Bytes").arg(bytes);
    if (bytes < 1048576)
        return QStringLiteral("%1 KB").arg(XUtility::Round(double(bytes) / 1024.0, 2), 0, 'f', 2);
    return QStringLiteral("%1 MB").arg(XUtility::Round(double(bytes) / 1048576.0, 2), 0, 'f', 2);
}

QVariant LibraryModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return XBaseTableModel::data(index, role);
    switch (index.column()) {
    case FileType:
        return XLibraryState::Current().FileTypeName(Cell(index.row(), FileType).toString());
    case FileSize:
        return SizeText(Cell(index.row(), FileSize).toLongLong());
    case FileProvider:
        // The provider's id is looked up as text, so the cell goes through a number first to get a
        // plain decimal form.
        return XLibraryState::Current().OrganizationName(QString::number(Cell(index.row(), FileProvider).toInt()));
    default:
        return XBaseTableModel::data(index, role);
    }
}

// Refuses whatever is entered, in keeping with the read-only columns.
bool LibraryModel::AcceptEdit(const QModelIndex&, const QVariant&)
{
    return false;
}

bool LibraryModel::TextPairHook1(QString, QString)
{
    return false;
}

bool LibraryModel::TextPairHook2(QString, QString)
{
    return false;
}
