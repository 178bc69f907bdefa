// qntrsvr: the application server the client connects to.
#include "DateTime.h"
#include "Exceptions.h"
#include "RequestHandler.h"
#include "ServerListener.h"
#include "ServerLog.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace QntrsvrMain {

int signalPipe[2] = {-1, -1};

// Only async-signal-safe work here: the event loop picks the byte up.
void onStopSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

constexpr int GetServerDateCall = 15;

// Serves what needs no session until the modules are wired in: the server's date.
class ServerDateHandler : public RequestHandler
{
public:
    Reply handle(const Request& request) override
    {
        if (request.module == QLatin1String("rdmMain") && request.isNumberedCall()
            && request.method.toInt() == GetServerDateCall) {
            Reply reply;
            reply.result = TDateTime::now();
            return reply;
        }
        throw Exception(QStringLiteral("El servidor de aplicaciones no atiende %1.").arg(request.describe()));
    }
};

quint16 parsePort(const QString& text)
{
    bool ok = false;
    const uint port = text.toUInt(&ok);
    if (!ok || port > 65535)
        throw Exception(QStringLiteral("Puerto inválido: \"%1\".").arg(text));
    return quint16(port);
}

void installStopSignals(QCoreApplication& app)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        throw Exception(QStringLiteral("No se pudo preparar la atención de señales."));
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [notifier] {
        notifier->setEnabled(false);
        char byte;
        [[maybe_unused]] const ssize_t got = ::read(signalPipe[0], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace QntrsvrMain

int main(int argc, char* argv[])
{
    using namespace QntrsvrMain;
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qntrsvr"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Servidor de aplicaciones de Quentar."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Puerto TCP (0: cualquiera libre)."), QStringLiteral("puerto"),
                                        QString::number(DefaultServerPort));
    const QCommandLineOption databaseOption(QStringLiteral("database"), QStringLiteral("Base de datos."),
                                            QStringLiteral("archivo"));
    const QCommandLineOption certOption(QStringLiteral("cert"), QStringLiteral("Certificado TLS (PEM)."),
                                        QStringLiteral("archivo"));
    const QCommandLineOption keyOption(QStringLiteral("key"), QStringLiteral("Clave privada TLS (PEM)."),
                                       QStringLiteral("archivo"));
    parser.addOptions({portOption, databaseOption, certOption, keyOption});
    parser.process(app);

    ServerOptions options;
    try {
        options.port = parsePort(parser.value(portOption));
        options.certificateFile = parser.value(certOption);
        options.privateKeyFile = parser.value(keyOption);
        installStopSignals(app);
    } catch (const Exception& error) {
        std::fprintf(stderr, "qntrsvr: %s\n", error.what());
        return 2;
    }

    ServerListener listener(options, [](const ConnectionInfo&) { return std::make_unique<ServerDateHandler>(); });
    try {
        listener.start();
    } catch (const Exception& error) {
        std::fprintf(stderr, "qntrsvr: %s\n", error.what());
        return 1;
    }
    if (!listener.usesTls())
        ServerLog(QStringLiteral("Atención: el tráfico no está cifrado (no se indicaron certificado y clave)."));
    // Tests and the run script read the port from this line.
    std::printf("qntrsvr escucha en el puerto %u\n", unsigned(listener.serverPort()));
    std::fflush(stdout);

    const int status = app.exec();
    listener.stop();
    ServerLog(QStringLiteral("Servidor detenido."));
    return status;
}
