#include "charts/xcolorcelldelegate.h"

#include "charts/qtcolorpicker.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QTableWidget>
#include <QTableWidgetItem>

QTableWidgetItem* XColorCellDelegate::NewCell(const QColor& colour)
{
    auto* item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
    item->setData(Qt::EditRole, colour);
    return item;
}

QColor XColorCellDelegate::CellColor(const QTableWidget* table, int row, int column)
{
    const QTableWidgetItem* item = table ? table->item(row, column) : nullptr;
    if (!item)
        return QColor();
    const QVariant value = item->data(Qt::EditRole);
    return value.canConvert<QColor>() ? value.value<QColor>() : QColor();
}

void XColorCellDelegate::SetCellColor(QTableWidget* table, int row, int column, const QColor& colour)
{
    if (!table || row < 0 || row >= table->rowCount() || column < 0 || column >= table->columnCount())
        return;
    if (QTableWidgetItem* item = table->item(row, column))
        item->setData(Qt::EditRole, colour);
    else
        table->setItem(row, column, NewCell(colour));
}

void XColorCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const QVariant background = index.data(Qt::BackgroundRole);
    if (background.canConvert<QBrush>())
        painter->fillRect(option.rect, background.value<QBrush>());
    // The face of the picker's button, with its icon: the colour in a grey
    // frame, as the picker shows it.
    QStyleOptionButton button;
    button.rect = option.rect;
    button.palette = option.palette;
    button.state = QStyle::State_Raised | (option.state & QStyle::State_Enabled);
    style->drawControl(QStyle::CE_PushButtonBevel, &button, painter, widget);
    const QColor colour = index.data(Qt::EditRole).value<QColor>();
    if (colour.isValid()) {
        const int side = style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, widget);
        const QRect icon(option.rect.center() - QPoint(side / 2, side / 2), QSize(side, side));
        painter->save();
        painter->setPen(Qt::gray);
        painter->setBrush(colour);
        painter->drawRect(icon.adjusted(2, 2, -3, -3));
        painter->restore();
    }
    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.rect = option.rect.adjusted(2, 2, -2, -2);
        focus.palette = option.palette;
        focus.state = option.state;
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
}

bool XColorCellDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                     const QModelIndex& index)
{
    const Qt::ItemFlags flags = index.flags();
    auto* view = qobject_cast<QAbstractItemView*>(const_cast<QWidget*>(option.widget));
    if (view && (flags & Qt::ItemIsEditable) && (flags & Qt::ItemIsEnabled)) {
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton && option.rect.contains(mouse->pos())) {
                Open(view, index);
                return true;
            }
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_F2 || key == Qt::Key_Space || key == Qt::Key_Select) {
                Open(view, index);
                return true;
            }
        }
    }
    return SingleRowBackgroundDelegate::editorEvent(event, model, option, index);
}

bool XColorCellDelegate::eventFilter(QObject* object, QEvent* event)
{
    // The focus moves to the grid's window when it drops down; the window
    // system says so before the grid holds the focus, so the view's own
    // filter sees no focus widget inside the editor and would close it. The
    // grid closing closes the picker (toggled off).
    if (event->type() == QEvent::FocusOut)
        if (const auto* picker = qobject_cast<const QtColorPicker*>(object))
            if (picker->isChecked())
                return false;
    return SingleRowBackgroundDelegate::eventFilter(object, event);
}

void XColorCellDelegate::Open(QAbstractItemView* view, const QModelIndex& index)
{
    m_opening = index;
    const QPointer<QAbstractItemView> target(view);
    const QPersistentModelIndex cell(index);
    QMetaObject::invokeMethod(
        this,
        [this, target, cell] {
            if (target && cell.isValid() && m_opening == cell)
                target->edit(cell);
            m_opening = QPersistentModelIndex();
        },
        Qt::QueuedConnection);
}

QWidget* XColorCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    // The tables enable every edit trigger: the current cell moving onto a
    // colour cell, or a key other than F2 and Space, opens nothing.
    if (!m_opening.isValid() || m_opening != index)
        return nullptr;
    m_opening = QPersistentModelIndex();
    auto* picker = new QtColorPicker(parent, -1, true);
    picker->AddStandardColors();
    // The colour goes into the cell as soon as it is chosen, the "..."
    // dialog's included, whether or not the view still counts the picker as
    // its editor by then.
    const QPersistentModelIndex cell(index);
    connect(picker, &QtColorPicker::colorChanged, picker, [cell](const QColor& colour) {
        if (cell.isValid())
            const_cast<QAbstractItemModel*>(cell.model())->setData(cell, colour, Qt::EditRole);
    });
    // The grid closed, chosen from or not: the cell is drawn again.
    auto* self = const_cast<XColorCellDelegate*>(this);
    connect(picker, &QtColorPicker::toggled, self, [self, picker](bool open) {
        if (!open)
            QMetaObject::invokeMethod(
                self,
                [self, editor = QPointer<QtColorPicker>(picker)] {
                    if (editor)
                        emit self->closeEditor(editor);
                },
                Qt::QueuedConnection);
    });
    // Dropped down once the view has placed and shown the picker.
    QMetaObject::invokeMethod(picker, &QAbstractButton::click, Qt::QueuedConnection);
    m_editor = picker;
    return picker;
}

void XColorCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* picker = qobject_cast<QtColorPicker*>(editor);
    const QColor colour = index.data(Qt::EditRole).value<QColor>();
    if (!picker || !colour.isValid())
        return;
    // Showing the cell's colour is not a choice.
    const QSignalBlocker blocker(picker);
    picker->setCurrentColor(colour);
}

void XColorCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* picker = qobject_cast<QtColorPicker*>(editor);
    if (picker && model && picker->currentColor().isValid())
        model->setData(index, picker->currentColor(), Qt::EditRole);
}

void XColorCellDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                              const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}
