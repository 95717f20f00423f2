#pragma once
// The check a downloaded setup program must pass before it is started: a
// detached signature ("<file>.sig", as `openssl dgst -sha256 -sign` writes it)
// made with the publisher's key and verified against the publisher's public
// key (PEM). It stands in for the platform's code-signature check.

#include <QString>

namespace SetupSignature {
// True only when the key reads, the signature verifies over the whole file
// with SHA-256, and every file could be read. *why says what failed.
bool Verify(const QString& filePath, const QString& signaturePath, const QString& publicKeyPath,
            QString* why = nullptr);
// The publisher's key file the setting "Update/PublisherKeyFile" names; a
// relative name lies in the program's folder.
QString PublisherKeyFile();
} // namespace SetupSignature
