#pragma once
// A menu that shows the tooltip of its highlighted entry (a plain QMenu
// shows none), for entries whose text needs more words.

#include <QMenu>

class XMenu : public QMenu
{
    Q_OBJECT
public:
    XMenu(const QString& title, QWidget* parent);
    ~XMenu() override;

protected:
    bool event(QEvent* event) override;
};
