#include "QntrsvrProcess.h"

#include "AppServer.h"
#include "SocketConnection.h"

#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>

const QString QntrsvrProcess::AdminPassword = u"Clave de prueba 7"_qs;
const QString QntrsvrProcess::ClerkPassword = u"Clave de caja 8"_qs;

QntrsvrProcess::QntrsvrProcess(const QString& databaseFile)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QNTR_ADMIN_PASSWORD"_qs, AdminPassword);
    environment.insert(u"QNTR_CLERK_PASSWORD"_qs, ClerkPassword);
    m_process.setProcessEnvironment(environment);
    m_process.start(QStringLiteral(QNTRSVR_PATH),
                    {u"--port"_qs, u"0"_qs, u"--database"_qs, databaseFile, u"--settings"_qs, u"/nonexistent"_qs});
    if (!m_process.waitForStarted(10000))
        return;
    QByteArray output;
    const QRegularExpression portLine(u"escucha en el puerto (\\d+)"_qs);
    // A first start migrates the file and hashes the demo passwords first.
    while (m_process.waitForReadyRead(30000)) {
        output += m_process.readAllStandardOutput();
        const QRegularExpressionMatch match = portLine.match(QString::fromUtf8(output));
        if (match.hasMatch()) {
            m_port = quint16(match.captured(1).toUInt());
            return;
        }
    }
}

QntrsvrProcess::~QntrsvrProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

QString QntrsvrProcess::errors()
{
    return QString::fromUtf8(m_process.readAllStandardError());
}

Variant LoginAsAdmin(SocketConnection& connection)
{
    VariantArray arguments{u"admin"_qs, QntrsvrProcess::AdminPassword,
                           Variant::arrayOf({u"1.0"_qs, u"1.0"_qs, u"PC-PRUEBA"_qs, u"127.0.0.1"_qs})};
    return connection.GetServer().Call(1, arguments);
}
