/*
 * Makes and checks salted password hashes in a four-part text form. Hash derives a key from the
 * password and a fresh random salt; Verify splits the stored text, derives again with the salt and
 * iteration count found there, and compares the two keys. Because the derivation is slow, Verify
 * first asks a memo shared by all threads and guarded by its mutex.
 */
#include "dspasswordhash.h"

#include <QCryptographicHash>
#include <QHash>
#include <QMutex>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

const QLatin1String Scheme("pbkdf2-sha256");
constexpr int SaltBytes = 16;
constexpr int HashBytes = 32;
// Bounds the iteration count read from a stored text, so a damaged one cannot tie up a thread. A
// hash made with more iterations would never verify.
constexpr int MaxIterations = 10000000;
constexpr int MemoLimit = 4096;

// Returns an empty array when OpenSSL fails, so callers must check the size of the result.
QByteArray Derive(const QByteArray& password, const QByteArray& salt, int iterations)
{
    QByteArray out(HashBytes, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(password.constData(), password.size(),
                          reinterpret_cast<const unsigned char*>(salt.constData()), salt.size(), iterations,
                          EVP_sha256(), out.size(), reinterpret_cast<unsigned char*>(out.data()))
        != 1)
        return QByteArray();
    return out;
}

// Digests of (stored hash, password) pairs already checked, with the outcome.
struct Memo
{
    QMutex mutex;
    QHash<QByteArray, bool> outcomes;
};

Memo& TheMemo()
{
    static Memo memo;
    return memo;
}

// The stored hash is part of the key, so a changed password gets new entries and the old outcomes
// are no longer consulted.
QByteArray MemoKey(const QString& stored, const QString& password)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(stored.toUtf8());
    // The zero byte keeps pairs such as "ab" + "c" and "a" + "bc" apart; its length is given
    // because a C string would end there.
    h.addData("\0", 1);
    h.addData(password.toUtf8());
    return h.result();
}

} // namespace

QString DsPasswordHash::Hash(const QString& password, int iterations)
{
    QByteArray salt(SaltBytes, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), salt.size()) != 1)
        return QString();
    const QByteArray hash = Derive(password.toUtf8(), salt, iterations);
    if (hash.isEmpty())
        return QString();
    return QStringLiteral("%1$%2$%3$%4")
        .arg(Scheme)
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(hash.toBase64()));
}

// Checks the form only; Verify can still reject the count, salt or hash inside.
bool DsPasswordHash::IsHash(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('$'));
    return parts.size() == 4 && parts[0] == Scheme;
}

bool DsPasswordHash::Verify(const QString& stored, const QString& password)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != Scheme)
        return false;
    bool ok = false;
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1 || iterations > MaxIterations)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    // Base64 decoding skips characters it does not know, so the decoded sizes are what reveals a
    // damaged text.
    if (salt.isEmpty() || expected.size() != HashBytes)
        return false;

    const QByteArray key = MemoKey(stored, password);
    Memo& memo = TheMemo();
    {
        // The lock is released before the slow derivation, so other checks need not wait. Two
        // threads may then derive the same pair.
        QMutexLocker lock(&memo.mutex);
        const auto it = memo.outcomes.constFind(key);
        if (it != memo.outcomes.constEnd())
            return it.value();
    }
    const QByteArray actual = Derive(password.toUtf8(), salt, iterations);
    // The sizes are compared first because CRYPTO_memcmp reads the same number of bytes from both;
    // its time does not depend on where they differ.
    const bool match = actual.size() == expected.size()
                       && CRYPTO_memcmp(actual.constData(), expected.constData(), size_t(actual.size())) == 0;
    QMutexLocker lock(&memo.mutex);
    // Emptying the whole memo costs only new derivations.
    if (memo.outcomes.size() >= MemoLimit)
        memo.outcomes.clear();
    memo.outcomes.insert(key, match);
    return match;
}
