#include "service/recordstreams.h"

#include <QIODevice>
#include <QtEndian>

#include <cstring>

double RecordStreams::VersionNumber(const QString& version)
{
    bool ok = false;
    const double number = version.trimmed().toDouble(&ok);
    return ok ? number : 0.0;
}

QString RecordStreams::ReadUtf8(QDataStream& in)
{
    QByteArray bytes;
    in >> bytes;
    return QString::fromUtf8(bytes);
}

bool RecordStreams::FitsInRemaining(QDataStream& in, quint32 count, int minimumRecordBytes)
{
    const QIODevice* device = in.device();
    if (!device || device->isSequential())
        return count < 0x7fffffffU / quint32(qMax(1, minimumRecordBytes));
    const qint64 left = device->size() - device->pos();
    return qint64(count) * qMax(1, minimumRecordBytes) <= left;
}

QBuffer* RecordStreams::InMemory(QDataStream& in)
{
    if (in.version() != 12 || in.byteOrder() != QDataStream::BigEndian
        || in.floatingPointPrecision() != QDataStream::DoublePrecision || in.status() != QDataStream::Ok)
        return nullptr;
    auto* buffer = qobject_cast<QBuffer*>(in.device());
    if (!buffer || !buffer->isOpen() || !buffer->isReadable() || buffer->pos() > buffer->buffer().size())
        return nullptr;
    return buffer;
}

const char* RecordBlobReader::Take(quint64 bytes)
{
    if (quint64(m_end - m_at) < bytes) {
        Fail(PastEnd);
        return nullptr;
    }
    const char* at = m_at;
    m_at += bytes;
    return at;
}

qint32 RecordBlobReader::Int32()
{
    const char* at = Take(4);
    return at ? qFromBigEndian<qint32>(at) : 0;
}

double RecordBlobReader::Double()
{
    const char* at = Take(8);
    if (!at)
        return 0;
    const quint64 bits = qFromBigEndian<quint64>(at);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool RecordBlobReader::TextBytes(const char** bytes, quint32* length)
{
    const char* at = Take(4);
    if (!at)
        return false;
    *length = qFromBigEndian<quint32>(at);
    if (*length == 0xFFFFFFFFu) {
        *bytes = nullptr;
        *length = 0;
        return true;
    }
    // As QDataStream: an odd length is no UTF-16 text; one beyond the bytes
    // left is cut short.
    if (*length & 1u) {
        Fail(Corrupt);
        return false;
    }
    *bytes = Take(*length);
    return *bytes != nullptr;
}

QString RecordBlobReader::Text(int slot)
{
    const char* bytes = nullptr;
    quint32 length = 0;
    if (!TextBytes(&bytes, &length) || !bytes)
        return QString();
    if (length == 0)
        return QString(QLatin1String(""));
    if (slot != NoSlot) {
        const QByteArray& last = m_lastBytes[slot];
        if (last.size() == int(length) && std::memcmp(last.constData(), bytes, length) == 0)
            return m_lastText[slot];
    }
    QString text(int(length / 2), Qt::Uninitialized);
    qFromBigEndian<quint16>(bytes, length / 2, text.data());
    if (slot != NoSlot) {
        m_lastBytes[slot] = QByteArray(bytes, int(length));
        m_lastText[slot] = text;
    }
    return text;
}

QString RecordBlobReader::PlainText()
{
    return Text(NoSlot);
}

void RecordBlobReader::SkipText()
{
    const char* bytes = nullptr;
    quint32 length = 0;
    TextBytes(&bytes, &length);
}

double RecordBlobReader::VersionNumber()
{
    const char* bytes = nullptr;
    quint32 length = 0;
    if (!TextBytes(&bytes, &length))
        return 0;
    if (!bytes)
        return RecordStreams::VersionNumber(QString());
    if (m_versionBytes.size() == int(length) && !m_versionBytes.isNull()
        && std::memcmp(m_versionBytes.constData(), bytes, length) == 0)
        return m_versionNumber;
    QString text(int(length / 2), Qt::Uninitialized);
    qFromBigEndian<quint16>(bytes, length / 2, text.data());
    m_versionBytes = QByteArray(bytes, int(length));
    m_versionNumber = RecordStreams::VersionNumber(text);
    return m_versionNumber;
}

double RecordBlobReader::Layout(double newest)
{
    const double v = VersionNumber();
    if (!Ok())
        return 0;
    if (v > newest || v <= 0) {
        Fail(Corrupt);
        return 0;
    }
    return v;
}
