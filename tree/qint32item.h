#pragma once
// A control-table cell holding an on/off number shown as a check box. With
// no text of its own an "on" cell shows one blank, so that sorting the column
// by its display text puts the "off" rows first.

#include <QString>
#include <QTableWidgetItem>

class QInt32Item : public QTableWidgetItem
{
public:
    QInt32Item(int value, const QString& text);

    // Display, edit and check-state roles only; anything else set on the item
    // (a tool tip, a background) is kept by the base but never shown.
    QVariant data(int role) const override;
    void setData(int role, const QVariant& value) override;

private:
    int m_value;    // values of 1 and more count as on
    QString m_text;
};
