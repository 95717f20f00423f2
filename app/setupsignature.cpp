/*
 * Checks a file against a detached signature with OpenSSL's digest-verify calls, and works out
 * where the public key file lies. The key and the signature are loaded whole before the file is
 * opened; the file is then hashed piece by piece. Each failure in Verify leaves through one helper
 * that stores a reason and returns false.
 */
#include "app/setupsignature.h"

#include "data/xsettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace {
bool Fail(QString* why, const QString& text)
{
    if (why)
        *why = text;
    return false;
}
} // namespace

bool SetupSignature::Verify(const QString& filePath, const QString& signaturePath, const QString& publicKeyPath,
                            QString* why)
{
    QFile keyFile(publicKeyPath);
    if (!keyFile.open(QIODevice::ReadOnly))
        return Fail(why, QStringLiteral("the publisher's key %1 cannot be read").arg(publicKeyPath));
    const QByteArray pem = keyFile.readAll();
    // The BIO reads straight from pem's memory without copying it, so pem has to outlive it.
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.constData(), pem.size()), BIO_free);
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr, EVP_PKEY_free);
    if (!key)
        return Fail(why, QStringLiteral("the publisher's key %1 is not a PEM public key").arg(publicKeyPath));

    QFile signatureFile(signaturePath);
    if (!signatureFile.open(QIODevice::ReadOnly))
        return Fail(why, QStringLiteral("the signature %1 cannot be read").arg(signaturePath));
    const QByteArray signature = signatureFile.readAll();
    if (signature.isEmpty())
        return Fail(why, QStringLiteral("the signature %1 is empty").arg(signaturePath));

    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(why, QStringLiteral("%1 cannot be read").arg(filePath));

    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1)
        return Fail(why, QStringLiteral("the signature check cannot start"));
    // Reading 64 KiB at a time keeps memory use independent of the file's size. A file of 100000
    // bytes takes reads of 65536 and 34464, then a 0 that ends the loop.
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(chunk.data(), chunk.size());
        if (n < 0)
            return Fail(why, QStringLiteral("%1 cannot be read").arg(filePath));
        if (n == 0)
            break;
        if (EVP_DigestVerifyUpdate(context.get(), chunk.constData(), size_t(n)) != 1)
            return Fail(why, QStringLiteral("the signature check failed"));
    }
    const int verified = EVP_DigestVerifyFinal(
        context.get(), reinterpret_cast<const unsigned char*>(signature.constData()), size_t(signature.size()));
    // OpenSSL returns 1 for a match, 0 for a mismatch and possibly a negative value for other
    // errors, so a test for nonzero would accept an error.
    if (verified != 1)
        return Fail(why, QStringLiteral("%1 does not carry the publisher's signature").arg(filePath));
    return true;
}

QString SetupSignature::PublisherKeyFile()
{
    const QString name = XSettings::Value(QStringLiteral("Update/PublisherKeyFile")).toString();
    // An empty setting comes back empty; filePath would turn it into the program's folder.
    if (name.isEmpty() || QDir::isAbsolutePath(name))
        return name;
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}
