#include "charts/comboboxdelegate.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QSignalBlocker>
#include <QSize>

ComboBoxDelegate::ComboBoxDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

QWidget* ComboBoxDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* combo = new QComboBox(parent);
    editor = combo;
    for (int i = 0; i < entries.size(); ++i) {
        combo->insertItem(i, entries.at(i).first.toString());
        combo->setItemData(i, entries.at(i).second, Qt::UserRole);
        combo->setItemData(i, QSize(100, 20), Qt::SizeHintRole);
    }
    combo->setFixedHeight(24);
    connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &ComboBoxDelegate::itemSelected);
    return combo;
}

void ComboBoxDelegate::setEditorData(QWidget* editorWidget, const QModelIndex& index) const
{
    auto* combo = qobject_cast<QComboBox*>(editorWidget);
    if (!combo)
        return;
    // Showing the cell's value is not a choice: without the blocker a model
    // update under an open editor would commit and close it.
    const QSignalBlocker blocker(combo);
    combo->setCurrentIndex(index.data(Qt::EditRole).toInt());
}

void ComboBoxDelegate::setModelData(QWidget* editorWidget, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* combo = qobject_cast<QComboBox*>(editorWidget);
    if (!combo || !model)
        return;
    model->setData(index, combo->itemData(combo->currentIndex(), Qt::UserRole), Qt::EditRole);
}

void ComboBoxDelegate::updateEditorGeometry(QWidget* editorWidget, const QStyleOptionViewItem& option,
                                            const QModelIndex&) const
{
    editorWidget->setGeometry(option.rect);
}

QString ComboBoxDelegate::displayText(const QVariant& value, const QLocale&) const
{
    bool ok = false;
    const int position = value.toInt(&ok);
    if (!ok || position < 0 || position >= entries.size())
        return QString();
    return entries.at(position).first.toString();
}

void ComboBoxDelegate::itemSelected()
{
    // The combo that changed, not just the last one made: a view may hold
    // several (persistent editors).
    auto* combo = qobject_cast<QComboBox*>(sender());
    if (!combo)
        return;
    emit commitData(combo);
    emit closeEditor(combo);
}
