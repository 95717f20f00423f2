#pragma once
// One marked place of the push-pin set: its key in the set, where it is in
// map coordinates, and two texts that are kept and streamed but not drawn.

#include <QDataStream>
#include <QString>

class ZSinglePushPinData
{
public:
    ZSinglePushPinData() = default;
    ZSinglePushPinData(const QString& pinId, double pinX, double pinY);
    virtual ~ZSinglePushPinData();
    ZSinglePushPinData(const ZSinglePushPinData&) = default;
    ZSinglePushPinData& operator=(const ZSinglePushPinData&) = default;

    // The pin's fields in their record order.
    void Write(QDataStream& out) const;
    void Read(QDataStream& in);

    QString version = QStringLiteral("1.00");
    QString id;
    double x = 0.0;
    double y = 0.0;
    QString text1;
    QString text2;
};
