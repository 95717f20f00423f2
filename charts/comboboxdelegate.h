#pragma once
// A combo-box cell editor whose entries pair a display text with the value
// stored in the model (the control tables' symbol column). A choice in the
// open combo is written to the model at once, without leaving the cell.

#include <QList>
#include <QPair>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QVariant>

class QComboBox;

class ComboBoxDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit ComboBoxDelegate(QObject* parent = nullptr);

    // (display text, stored value) per entry, in entry order; the table
    // builder fills it after construction. The cell's value is the position
    // of its entry.
    QList<QPair<QVariant, QVariant>> entries;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;
    QString displayText(const QVariant& value, const QLocale& locale) const override;

    // The last editor made; the view owns it (and may have deleted it).
    QComboBox* Editor() const { return editor; }

private slots:
    void itemSelected();

private:
    mutable QPointer<QComboBox> editor;
};
