#pragma once

#include "midas/RemoteConnection.h"

#include <QString>

// ConnType "DCOM" names a Windows-only transport. The connection keeps its
// settings so they read as written, and every attempt to connect says plainly
// that this platform cannot offer it.
class TDCOMConnection : public RemoteConnection
{
public:
    TDCOMConnection();
    ~TDCOMConnection() override;

    const QString& ComputerName() const { return m_computerName; }
    void SetComputerName(const QString& computerName) { m_computerName = computerName; }

protected:
    std::unique_ptr<QIODevice> connectDevice(QDeadlineTimer deadline) override;

private:
    QString m_computerName = QStringLiteral("localhost");
};
