#pragma once
// The rows of a layer's attribute table: the layer's data object fills the
// columns and one row per feature (FillAttributeTable), and says which
// columns hold latitude, longitude and the feature id, which are numbers and
// which stay hidden. The model finds a feature's row through an id-to-row
// map made once after filling, and writes itself to a workbook.

#include "map/xbasetablemodel.h"

#include <QHash>
#include <QList>
#include <QString>

class ZObjectData;

class AttributeTableModel : public XBaseTableModel
{
    Q_OBJECT
public:
    // Filled by the data object at once (none: an empty table).
    explicit AttributeTableModel(ZObjectData* data = nullptr, QObject* parent = nullptr);
    ~AttributeTableModel() override;

    // Fills the model again from its data object.
    bool SetupColumns() override;
    void Fill(void* records, void* range) override;
    bool AcceptEdit(const QModelIndex& index, const QVariant& value) override;
    bool TextPairHook1(QString first, QString second) override;
    bool TextPairHook2(QString first, QString second) override;

    int RowCount() const { return rowCount(); }
    // The model row of a feature id (the first such row), or -1.
    int RowOfFeature(const QString& featureId) const;
    // The id-to-row map again, for code that filled the cells itself.
    void IndexFeatures();

    // Asks for a file and writes the workbook there, then opens it; tells
    // the user when the write fails.
    void SaveToWorkbook();
    // Writes the visible columns, the header row in bold on yellow, then the
    // rows in model order (numeric columns as numbers). The book's format
    // follows the name; ".xlsx" is appended to a name of neither suffix.
    // False with the reason in *error when the book cannot be written.
    bool WriteWorkbook(QString& fileName, QString* error) const;

    int latitudeColumn = -1;
    int longitudeColumn = -1;
    int idColumn = -1;
    QList<int> hiddenColumns;
    QList<int> numericColumns;
    // Columns that sort as text even when they hold only numbers, for the
    // layers whose ids are ordered as text (station 10 before station 9).
    QList<int> textOrderColumns;
    ZObjectData* dataObject = nullptr;

private:
    QHash<QString, int> m_rowOfId;
};
