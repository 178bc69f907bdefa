#include "QntrsvrProcess.h"

#include "midas/AppServer.h"
#include "midas/SocketConnection.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStringList>

#include <csignal>

#include <sys/prctl.h>

namespace QntrsvrProcessDetail {

// A "Vm..." line of /proc/<pid>/status, in bytes; -1 when it cannot be read.
qint64 statusBytes(qint64 processId, const QByteArray& key)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(processId));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

void setOrRemove(QProcessEnvironment& environment, const QString& name, const QString& value)
{
    if (value.isEmpty())
        environment.remove(name);
    else
        environment.insert(name, value);
}

} // namespace QntrsvrProcessDetail

const QString QntrsvrProcess::AdminPassword = u"Clave de prueba 7"_qs;
const QString QntrsvrProcess::ClerkPassword = u"Clave de caja 8"_qs;

QntrsvrProcess::QntrsvrProcess(const QString& databaseFile)
    : QntrsvrProcess(databaseFile, {AdminPassword, ClerkPassword})
{
}

QntrsvrProcess::QntrsvrProcess(const QString& databaseFile, const DemoPasswords& passwords, const QString& settingsFile)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    QntrsvrProcessDetail::setOrRemove(environment, u"QNTR_ADMIN_PASSWORD"_qs, passwords.admin);
    QntrsvrProcessDetail::setOrRemove(environment, u"QNTR_CLERK_PASSWORD"_qs, passwords.clerk);
    m_process.setProcessEnvironment(environment);
    // A test that crashes or is killed takes its server with it.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    // ctest names the program it built (QNTRSVR_PATH).
    QStringList arguments{u"--port"_qs, u"0"_qs, u"--settings"_qs, settingsFile};
    if (!databaseFile.isEmpty())
        arguments << u"--database"_qs << databaseFile;
    m_process.start(qEnvironmentVariable("QNTRSVR_PATH"), arguments);
    if (!m_process.waitForStarted(-1))
        return;
    const QRegularExpression portLine(u"escucha en el puerto (\\d+)"_qs);
    // A first start migrates the file and hashes the demo passwords first,
    // and on a loaded machine, or behind another server's migration, that
    // takes as long as it takes: the port line or the end of the process
    // answers, never a clock. The port line and the generated passwords
    // leave in one flush.
    while (m_process.waitForReadyRead(-1)) {
        m_output += m_process.readAllStandardOutput();
        const QRegularExpressionMatch match = portLine.match(QString::fromUtf8(m_output));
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

qint64 QntrsvrProcess::residentBytes() const
{
    return QntrsvrProcessDetail::statusBytes(processId(), "VmRSS");
}

qint64 QntrsvrProcess::peakResidentBytes() const
{
    return QntrsvrProcessDetail::statusBytes(processId(), "VmHWM");
}

QString QntrsvrProcess::output()
{
    m_output += m_process.readAllStandardOutput();
    return QString::fromUtf8(m_output);
}

QString QntrsvrProcess::errors()
{
    return QString::fromUtf8(m_process.readAllStandardError());
}

QString QntrsvrProcess::generatedPassword(const QString& user)
{
    const QRegularExpressionMatch line =
        QRegularExpression(u"Contraseña inicial del usuario %1: (\\S+)"_qs.arg(user)).match(output());
    return line.hasMatch() ? line.captured(1) : QString();
}

bool QntrsvrProcess::stop()
{
    // Already ended (a test stopped it): how it ended is the answer.
    if (m_process.state() == QProcess::NotRunning)
        return m_port != 0 && m_process.exitStatus() == QProcess::NormalExit && m_process.exitCode() == 0;
    // Without a process, kill() would signal the whole process group.
    if (m_process.processId() <= 0)
        return false;
    ::kill(pid_t(m_process.processId()), SIGTERM);
    return m_process.waitForFinished(-1) && m_process.exitStatus() == QProcess::NormalExit &&
           m_process.exitCode() == 0;
}

Variant LoginAsAdmin(SocketConnection& connection)
{
    VariantArray arguments{u"admin"_qs, QntrsvrProcess::AdminPassword,
                           Variant::arrayOf({u"1.0"_qs, u"1.0"_qs, u"PC-PRUEBA"_qs, u"127.0.0.1"_qs})};
    return connection.GetServer().Call(1, arguments);
}
