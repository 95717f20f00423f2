#pragma once
// The one error the bridge raises internally: what went wrong and, for a
// construct we do not translate, its name, so the caller can see exactly what
// the service would need to learn. It never leaves the library as an exception.

#include <QString>

class TsqlError
{
public:
    TsqlError(QString message, int position = -1) : m_message(std::move(message)), m_position(position) {}

    const QString& Message() const { return m_message; }
    int Position() const { return m_position; }

    static TsqlError Unsupported(const QString& construct, int position = -1)
    {
        return TsqlError(QStringLiteral("unsupported T-SQL construct: %1").arg(construct), position);
    }

private:
    QString m_message;
    int m_position;
};
