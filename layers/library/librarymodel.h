#pragma once
// The project library's table: one read-only row per reference file of the
// current project, in the order the service lists them, with the file
// type's and the provider's names and the size as "Bytes", "KB" or "MB".
// The dialog sets the file type (0 all), the record limit and the extra
// conditions, then loads.

#include "map/xbasetablemodel.h"

class LibraryModel : public XBaseTableModel
{
    Q_OBJECT
public:
    enum Column { FileType, FileName, FileSize, Description, FullPath, FileProvider, ColumnCount };

    explicit LibraryModel(QObject* parent);
    ~LibraryModel() override;

    qint32 fileTypeID = 0;
    qint32 maxRecords = 0;
    QString condition;

    // Fetches the records and fills the rows; true (what arrived is shown,
    // possibly nothing, when the service fails).
    bool LoadData();
    // The rows of a list of records, as a load fills them (a model reset).
    void Fill(void* records, void* range) override;

    QVariant data(const QModelIndex& index, int role) const override;

    // "%1 Bytes" below 1024, then "%1 KB" and "%1 MB" with two decimals
    // rounded half up.
    static QString SizeText(qint64 bytes);

    bool SetupColumns() override;
    bool AcceptEdit(const QModelIndex& index, const QVariant& value) override;
    bool TextPairHook1(QString first, QString second) override;
    bool TextPairHook2(QString first, QString second) override;

private:
    bool m_columnsDefined = false;
};
