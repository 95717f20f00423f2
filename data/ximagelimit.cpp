/*
 * Tests a picture's pixel count against a fixed ceiling and words the refusal, which the second
 * function also shows.
 */
#include "data/ximagelimit.h"

#include "data/xmessagesink.h"

#include <QLocale>

#include <cmath>

bool XImageLimit::Allows(double width, double height, QString* why)
{
    // Part pixels count whole: 16384 x 16384 just passes, 16384.2 x 16384 does not.
    const double w = std::ceil(width);
    const double h = std::ceil(height);
    // Only too many pixels is refused here; an empty picture is the caller's.
    if (!(w * h > double(kMostPixels)))
        return true;
    // Clamping to 0..1e15 keeps huge sizes within qint64 for the conversion; %3 comes out as 268.
    if (why) {
        const QLocale locale;
        *why = QStringLiteral("The picture would be %1 x %2 pixels, more than the %3 million pixels that can be "
                              "made at once. Choose a smaller size or a lower resolution.")
                   .arg(locale.toString(qint64(std::max(0.0, std::min(w, 1e15)))),
                        locale.toString(qint64(std::max(0.0, std::min(h, 1e15)))))
                   .arg(kMostPixels / 1000000);
    }
    return false;
}

bool XImageLimit::AllowsOrSays(double width, double height)
{
    QString why;
    if (Allows(width, height, &why))
        return true;
    XMessageSink::Show(XMessageSink::Warning, why);
    return false;
}
