/*
 * Turns text into scrambled or plain content and back. Scrambling XORs the text's UTF-8 bytes with
 * the repeating phrase; the result leaves either as raw bytes or widened to characters and encoded
 * as UTF-8 again. Each reader undoes its writer's steps in reverse order, so content must be read
 * by the counterpart of the method that made it, with the same phrase.
 */
#include "data/xscramblecodec.h"

namespace {
// QString::fromUtf8(QByteArray) stops at the first NUL byte; scrambled text
// holds one wherever the text matches the phrase.
QString FromUtf8(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes.constData(), bytes.size());
}

// A scrambled character back to its byte: U+0000..U+007F and U+FF80..U+FFFF
// are the only ones Scramble makes; anything else keeps its low byte.
char ByteOf(QChar c)
{
    return char(c.unicode() & 0xFF);
}

QString BytesToScrambledText(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    // Byte 0xC3 is -61 as qint8 and widens to U+FFC3; ByteOf's mask brings 0xC3 back.
    for (int i = 0; i < bytes.size(); ++i)
        out[i] = QChar(ushort(qint16(qint8(bytes[i]))));
    return text;
}

QByteArray ScrambledTextToBytes(const QString& scrambled)
{
    QByteArray bytes(scrambled.size(), Qt::Uninitialized);
    for (int i = 0; i < scrambled.size(); ++i)
        bytes[i] = ByteOf(scrambled[i]);
    return bytes;
}
} // namespace

QByteArray XScrambleCodec::ScrambleBytes(const QByteArray& bytes, const QByteArray& passPhrase)
{
    const int n = passPhrase.size();
    // With n at 0 the wrap below would never happen and j would run past the phrase's end.
    if (n == 0)
        return bytes;
    QByteArray out(bytes.size(), Qt::Uninitialized);
    const char* in = bytes.constData();
    const char* phrase = passPhrase.constData();
    char* o = out.data();
    for (int i = 0, j = 0; i < bytes.size(); ++i) {
        o[i] = char(in[i] ^ phrase[j]);
        // With a phrase of 3 bytes, input bytes 0 to 4 meet phrase bytes 0, 1, 2, 0, 1.
        if (++j == n)
            j = 0;
    }
    return out;
}

QString XScrambleCodec::Scramble(const QString& text, const QString& passPhrase)
{
    return BytesToScrambledText(ScrambleBytes(text.toUtf8(), passPhrase.toUtf8()));
}

QString XScrambleCodec::Unscramble(const QString& scrambled, const QString& passPhrase)
{
    return FromUtf8(ScrambleBytes(ScrambledTextToBytes(scrambled), passPhrase.toUtf8()));
}

QByteArray XScrambleCodec::ScrambledContent(const QString& text, const QString& passPhrase)
{
    return ScrambleBytes(text.toUtf8(), passPhrase.toUtf8());
}

QByteArray XScrambleCodec::ScrambledUtf8Content(const QString& text, const QString& passPhrase)
{
    return Scramble(text, passPhrase).toUtf8();
}

QByteArray XScrambleCodec::ClearCodeContent(const QString& text)
{
    return text.toUtf8();
}

QString XScrambleCodec::ReadScrambledContent(const QByteArray& content, const QString& passPhrase)
{
    return FromUtf8(ScrambleBytes(content, passPhrase.toUtf8()));
}

QString XScrambleCodec::ReadScrambledUtf8Content(const QByteArray& content, const QString& passPhrase)
{
    // The outer UTF-8 is decoded first, as one scrambled byte may span three bytes of content.
    return Unscramble(FromUtf8(content), passPhrase);
}

QString XScrambleCodec::ReadClearCodeContent(const QByteArray& content)
{
    return FromUtf8(content);
}
