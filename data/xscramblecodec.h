#pragma once
// Scrambling of the text the program sends to the data service (SQL and
// credentials), and the content bytes of the operations that carry it. Shared
// by the program and the local data service; QtCore only. The pass phrase is
// always the caller's: neither side builds one in.
//
// The text is scrambled as UTF-8 bytes, each XORed with the pass phrase's byte
// at the same position (modulo the phrase's length). For ASCII text every byte
// is one character, so the result equals the character-wise scrambling of the
// text's ISO-8859-1 codes that the service expects; any other character comes
// through as its UTF-8 bytes instead of being lost.

#include <QByteArray>
#include <QString>

class XScrambleCodec
{
public:
    XScrambleCodec() = delete;

    // XOR with the phrase, byte by byte; its own inverse. An empty phrase
    // leaves the bytes as they are.
    static QByteArray ScrambleBytes(const QByteArray& bytes, const QByteArray& passPhrase);

    // The scrambled text: one 16-bit character per scrambled byte, a byte from
    // 0x80 taken as a signed 8-bit number (U+FF80 to U+FFFF).
    static QString Scramble(const QString& text, const QString& passPhrase);
    // The text back from Scramble's result.
    static QString Unscramble(const QString& scrambled, const QString& passPhrase);

    // "content" of getContent and of the credential content (GetDatabases,
    // GetGeocodingAccountData, SetAllPassword): one byte per scrambled
    // character, the scrambled byte itself.
    static QByteArray ScrambledContent(const QString& text, const QString& passPhrase);
    // "content" of ExecuteNonQuery3UTF: the scrambled text in UTF-8 (a
    // character from U+FF80 becomes three bytes).
    static QByteArray ScrambledUtf8Content(const QString& text, const QString& passPhrase);
    // "content" of getContentClearCode: the text in UTF-8, unscrambled.
    static QByteArray ClearCodeContent(const QString& text);

    // The receiving side of the three contents.
    static QString ReadScrambledContent(const QByteArray& content, const QString& passPhrase);
    static QString ReadScrambledUtf8Content(const QByteArray& content, const QString& passPhrase);
    static QString ReadClearCodeContent(const QByteArray& content);
};
