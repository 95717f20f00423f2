#pragma once
// The menus of the view tests as texts ("-" for a separator), and an entry
// found by its text.

#include <QAction>
#include <QMenu>
#include <QStringList>

namespace viewtest {

inline QStringList Texts(QMenu* menu)
{
    QStringList texts;
    if (menu)
        for (QAction* a : menu->actions())
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

inline QAction* Find(QMenu* menu, const QString& text)
{
    for (QAction* a : menu ? menu->actions() : QList<QAction*>())
        if (a->text() == text)
            return a;
    return nullptr;
}

} // namespace viewtest
