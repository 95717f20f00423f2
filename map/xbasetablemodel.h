#pragma once
// The table model every data table of the program derives from (attribute
// tables and the record tables of the viewers and windows). All cells live
// in one flat list of variants, row after row, each row headed by a state
// word (1 deleted, 2 edited, 4 new); the cell text, check boxes, editability
// and row-header icons follow from a per-column editor type (XEnum). The
// subclasses supply the columns and rows; the base the Qt model behaviour,
// the marking of edited rows and the hooks they override.
//
// Every per-column list holds one entry per column name; the cell store
// holds whole rows (a trailing part row does not count). A column without an
// editor type counts as ET_Unknown.

#include "map/xenum.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QList>
#include <QVector>
#include <QStringList>
#include <QVariant>

class XBaseTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum RowState { RowDeleted = 1, RowEdited = 2, RowNew = 4 };

    explicit XBaseTableModel(QObject* parent);
    ~XBaseTableModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Rows come from the subclasses' own operations.
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    virtual bool SaveChanges();
    virtual void SetReadOnly();
    virtual void SetEditable();
    virtual bool IsModified();
    // Writes one field of the database rows the condition selects.
    virtual bool UpdateField(QString fieldName, QString value, QString condition);
    virtual bool RemoveRow(int row, const QModelIndex& parent);
    virtual bool RowHook(int row);
    virtual bool IsRowValid(int row);
    virtual bool AreRowsValid();
    virtual void SetModified(bool modified);
    virtual void SetSecondText(QString text);
    virtual void SetFirstText(QString text);
    virtual void ClearRows();
    virtual bool SetupColumns() = 0;
    // Reloads the rows from a list of records (a model reset).
    virtual void Fill(void* records, void* range) = 0;
    virtual void PairHook(qint32 first, qint32 second);
    // Whether setData may store this edit in that cell.
    virtual bool AcceptEdit(const QModelIndex& index, const QVariant& value) = 0;
    virtual bool TextPairHook1(QString first, QString second) = 0;
    virtual bool TextPairHook2(QString first, QString second) = 0;

    // The stored value of a cell and a row's state word; an index outside
    // the store gives no value and state 0.
    QVariant Cell(int row, int column) const;
    int RowStateOf(int row) const;

    QList<qint32> columnEditorTypes;
    QList<qint32> columnWidths;
    QList<qint32> columnDataTypes;
    QStringList columnTexts;
    QStringList columnNames;
    QStringList columnTitles;
    QStringList columnToolTips;
    QVector<QVariant> cells;
    QList<int> columnIndexes;
    QString firstText;
    QString secondText;

signals:
    void TimeSeriesDataChanged(int id);

public slots:
    void dataChangedSlot();

protected:
    // One column as most models set it up: its name, title, editor type,
    // width, data type, an empty text and its number.
    void AddColumn(const QString& name, const QString& title, XEnum::EditorTypes editor = XEnum::ET_ReadOnly,
                   int width = 100, XEnum::DataTypes dataType = XEnum::DT_varchar);
    // A row of state 0 with one value per column (missing values empty);
    // between beginResetModel and endResetModel.
    void AppendRow(const QVariantList& values);
    int EditorType(int column) const;
    // Position of the row's state word in the store.
    int RowStart(int row) const { return row * (columnNames.size() + 1); }

    QObject* ownerWidget = nullptr;
    bool columnsReady = false;
    bool modified = false;
    QIcon newIcon;
    QIcon editedIcon;
    QIcon deletedIcon;
    QIcon warningIcon;

private:
    void MarkEdited(const QModelIndex& index);
};
