#pragma once

#include "local/LocalConnection.h"

#include <QString>

// ConnType "LOCAL" over a SQLite file that qntrsvr created. A missing file is
// refused when connecting, in words a clerk can act on, instead of being
// created empty and failing on its first query.
class TLocalServerConnection : public LocalConnection
{
public:
    explicit TLocalServerConnection(const QString& databaseFile);

    const QString& DatabaseFile() const { return m_databaseFile; }

protected:
    std::unique_ptr<QIODevice> connectDevice(QDeadlineTimer deadline) override;

private:
    QString m_databaseFile;
};
