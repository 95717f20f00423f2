#include "data/xutility.h"

#include "data/xscramblecodec.h"
#include "data/xsettings.h"

namespace {
const QString kPassPhraseKey = QStringLiteral("Security/PassPhrase");

// The phrase is never shown or logged. A blank setting cannot match the
// service's phrase, so the documented default is used instead.
QString ServicePassPhrase()
{
    const QString phrase = XSettings::Value(kPassPhraseKey).toString();
    if (!phrase.isEmpty())
        return phrase;
    return XSettings::Default(kPassPhraseKey).toString();
}
} // namespace

QString XUtility::Scramble(const QString& text, const QString& passPhrase)
{
    return XScrambleCodec::Scramble(text, passPhrase);
}

QString XUtility::Scramble(const QString& text)
{
    return XScrambleCodec::Scramble(text, ServicePassPhrase());
}

QByteArray XUtility::ScrambledContent(const QString& text)
{
    return XScrambleCodec::ScrambledContent(text, ServicePassPhrase());
}

QByteArray XUtility::ScrambledUtf8Content(const QString& text)
{
    return XScrambleCodec::ScrambledUtf8Content(text, ServicePassPhrase());
}

QByteArray XUtility::ClearCodeContent(const QString& text)
{
    return XScrambleCodec::ClearCodeContent(text);
}
