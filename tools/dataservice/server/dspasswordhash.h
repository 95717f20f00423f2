#pragma once
// Users' and service accounts' passwords as the local data service keeps them:
// PBKDF2-HMAC-SHA256 (OpenSSL) with a random 16-byte salt, written as
//   pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>
// Verifying is deliberately slow; a process-wide memo of verified pairs (keyed
// by a digest, never the password itself) keeps repeated requests fast.

#include <QByteArray>
#include <QString>

class DsPasswordHash
{
public:
    DsPasswordHash() = delete;

    static constexpr int DefaultIterations = 60000;

    // A new salted hash of the password; empty when OpenSSL fails.
    static QString Hash(const QString& password, int iterations = DefaultIterations);
    // Whether the password matches a stored hash. Anything that is not one of
    // our hashes never matches.
    static bool Verify(const QString& stored, const QString& password);
    // Whether the text has the form of a stored hash.
    static bool IsHash(const QString& text);
};
