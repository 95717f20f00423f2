#pragma once
// What the retriever tests share: a progress widget that records what it is
// told, and the service's text form of a time.

#include "service/retrieverprogress.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>

class RecordingProgress : public RetrieverProgress
{
public:
    bool visible = false;
    QStringList calls;
    int steps = 0;
    bool IsVisible() const override { return visible; }
    void SetText(const QString& t) override { calls << "text " + t; }
    void Show() override { visible = true; calls << "show"; }
    void Hide() override { visible = false; calls << "hide"; }
    void ShowMainBar(bool s) override { calls << QString("main %1").arg(s); }
    void ShowSecondary(bool s) override { calls << QString("secondary %1").arg(s); }
    void SetSecondaryRange(int a, int b) override { calls << QString("range %1 %2").arg(a).arg(b); }
    void SetSecondaryText(const QString& t) override { calls << "secondary text " + t; }
    void StepSecondary(int s) override { steps += s; }
};

inline QString ServiceTime(const QDateTime& t)
{
    return QLocale::c().toString(t, QStringLiteral("M/d/yyyy h:mm:ss AP"));
}
