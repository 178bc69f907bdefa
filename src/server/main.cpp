// qntrsvr: the application server the client connects to.
#include "server/vouchers/SimulatedDigitalPayment.h"
#include "server/vouchers/SimulatedNotaryRegistry.h"
#include "server/AppServerHandler.h"
#include "server/AppServerModules.h"
#include "server/CoreSchema.h"
#include "server/Database.h"
#include "common/Exceptions.h"
#include "common/SysToolBox.h"
#include "server/LocalTimeZone.h"
#include "server/PasswordHash.h"
#include "server/ServerListener.h"
#include "server/ServerLog.h"
#include "server/ServerMigrations.h"
#include "server/ServerModules.h"
#include "server/ServerSettings.h"
#include "server/core/GeneralCatalogsSchema.h"
#include "server/core/WebUsers.h"
#include "server/persons/ServicePasswords.h"
#include "server/fiscal/SimulatedTaxAuthority.h"
#include "server/reports/MailOutbox.h"
#include "server/core/AlertRuns.h"
#include "server/core/DocumentSizeLimit.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHash>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>

#include <sodium.h>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace QntrsvrMain {

// Both ends stay -1 until installStopSignals fills them. They are global because a signal handler
// receives no pointer to data of its own: the handler writes to end 1 and the event loop reads
// from end 0.
int signalPipe[2] = {-1, -1};

// Only async-signal-safe work here: the event loop picks the byte up.
void onStopSignal(int)
{
    // The value of the byte carries no meaning; its arrival alone asks for the stop. A failed
    // write is ignored, since a handler has no way to report it.
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

// A demo password nobody configured: random, shown once on the console for
// the person starting the server, and never written to the log.
QString generatedPassword()
{
    // sodium_init returns 0 the first time, 1 when the library is already set up and -1 on
    // failure. Calling it again for a second demo user is therefore fine, and a negative result
    // alone is an error.
    if (sodium_init() < 0)
        throw Exception(QStringLiteral("No se pudo iniciar la biblioteca criptográfica del servidor."));
    // Twelve bytes are 96 random bits, and as 12 is a multiple of 3 they encode to exactly 16
    // Base64 characters with nothing to pad. The URL alphabet uses - and _ in place of + and /.
    unsigned char bytes[12];
    randombytes_buf(bytes, sizeof bytes);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Creates the schema and demo rows of a new database, and brings an older one
// up to date. Returns the console lines of passwords generated for demo users.
QStringList prepareDatabase(const ServerSettings& settings)
{
    QStringList notices;
    // A transaction run again after a conflict gets the password it was given.
    QHash<QString, QString> generated;
    // A configured password wins and produces no notice. An empty one counts as not configured, as
    // does that of a user who is neither of the two demo users, and leads to a generated password.
    const auto demoPassword = [&](const QString& userName) {
        const QString configured = userName == QStringView(DemoAdminUser)   ? settings.adminPassword
                                   : userName == QStringView(DemoClerkUser) ? settings.clerkPassword
                                                                            : QString();
        if (!configured.isEmpty())
            return configured;
        // The notice is added together with the password, so asking twice for the same user still
        // gives one console line, and that line shows the password that was returned both times.
        if (!generated.contains(userName)) {
            generated.insert(userName, generatedPassword());
            notices << QStringLiteral("Contraseña inicial del usuario %1: %2 (no se volverá a mostrar)")
                           .arg(userName, generated.value(userName));
        }
        return generated.value(userName);
    };
    Database database(settings.databaseSettings());
    MigrateServerDatabase(database, demoPassword);
    // Runs after the migration, so that the schema and the demo rows are already in place.
    NameDemoTillComputer(database, ComputerNameOf(settings.demoTillComputer));
    return notices;
}

// Turns SIGTERM and SIGINT into a normal end of the event loop, so that main goes on to stop the
// listener. A signal that comes before the loop runs is not lost: its byte waits in the socket
// until the notifier can see it.
void installStopSignals(QCoreApplication& app)
{
    // The pair must exist before the handlers are installed below, or an early signal would write
    // to descriptor -1.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        throw Exception(QStringLiteral("No se pudo preparar la atención de señales."));
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [notifier] {
        // One stop request is enough. With the notifier off, the bytes of further signals stay
        // unread and cause no second quit.
        notifier->setEnabled(false);
        char byte;
        [[maybe_unused]] const ssize_t got = ::read(signalPipe[0], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // With SA_RESTART, system calls that support it resume after the handler instead of failing
    // with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace QntrsvrMain

// Exit codes: 2 when the settings or the signal setup fail, 1 when the database cannot be prepared
// or the listener cannot start, otherwise the status of the event loop.
int main(int argc, char* argv[])
{
    using namespace QntrsvrMain;
    KeepLocalTimeZoneLoaded();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qntrsvr"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Servidor de aplicaciones de Quentar."));
    parser.addHelpOption();
    // applicationDirPath needs the application object, so this option has to be built after it.
    const QCommandLineOption settingsOption(
        QStringLiteral("settings"), QStringLiteral("Archivo de configuración (por omisión qntrsvr.ini junto al programa)."),
        QStringLiteral("archivo"), QCoreApplication::applicationDirPath() + QStringLiteral("/qntrsvr.ini"));
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Puerto TCP (0: cualquiera libre)."),
                                        QStringLiteral("puerto"));
    const QCommandLineOption addressOption(QStringLiteral("address"),
                                           QStringLiteral("Dirección IP en la que escucha (por omisión todas)."),
                                           QStringLiteral("dirección"));
    const QCommandLineOption databaseOption(QStringLiteral("database"), QStringLiteral("Base de datos SQLite."),
                                            QStringLiteral("archivo"));
    const QCommandLineOption postgresOption(QStringLiteral("postgres"),
                                            QStringLiteral("Conexión PostgreSQL (\"host=... dbname=... user=...\")."),
                                            QStringLiteral("conexión"));
    const QCommandLineOption certOption(QStringLiteral("cert"), QStringLiteral("Certificado TLS (PEM)."),
                                        QStringLiteral("archivo"));
    const QCommandLineOption keyOption(QStringLiteral("key"), QStringLiteral("Clave privada TLS (PEM)."),
                                       QStringLiteral("archivo"));
    parser.addOptions({settingsOption, portOption, addressOption, databaseOption, postgresOption, certOption, keyOption});
    // Prints the help or an error and ends the process itself for --help or an unknown option.
    parser.process(app);

    ServerSettings settings;
    QStringList notices;
    try {
        // Later sources override earlier ones: the settings file, then the environment, then the
        // command line.
        settings = ServerSettings::load(parser.value(settingsOption));
        settings.applyEnvironment();
        if (parser.isSet(portOption))
            settings.port = ParsePort(parser.value(portOption));
        if (parser.isSet(addressOption))
            settings.address = ParseListenAddress(parser.value(addressOption));
        if (parser.isSet(databaseOption)) {
            settings.databaseFile = parser.value(databaseOption);
            // Naming an SQLite file drops a PostgreSQL connection that came from the file or the
            // environment. The --postgres option is read afterwards, so it is kept when both are
            // given.
            settings.postgres.clear();
        }
        if (parser.isSet(postgresOption))
            settings.postgres = parser.value(postgresOption);
        if (parser.isSet(certOption))
            settings.certificateFile = parser.value(certOption);
        if (parser.isSet(keyOption))
            settings.privateKeyFile = parser.value(keyOption);
        installStopSignals(app);
    } catch (const Exception& error) {
        std::fprintf(stderr, "qntrsvr: %s\n", error.what());
        return 2;
    }
    try {
        // These settings belong to the whole process, so they are in place before the database is
        // prepared and before the listener takes its first connection.
        ServicePasswords::SetKeyFile(settings.secretKeyFile);
        MailOutbox::SetFolder(settings.mailOutbox);
        AlertRuns::SetIntervalMinutes(settings.alertIntervalMinutes);
        DocumentSizeLimit::SetMaxBytes(settings.documentMaxBytes);
        WebUsers::SetEnabledApis(settings.enabledWebApis);
        SimulatedTaxAuthority::SetRefusedPointsOfSale(settings.einvoiceRefusedPointsOfSale);
        SimulatedNotaryRegistry::SetRefusedSeries(settings.legalizationRefusedSeries);
        SimulatedDigitalPayment::Configure(settings.digitalPaymentApiKey, settings.digitalPaymentRefusedAccounts);
        notices = prepareDatabase(settings);
        PasswordHash::prepare();
    } catch (const Exception& error) {
        std::fprintf(stderr, "qntrsvr: %s\n", error.what());
        return 1;
    }

    const std::shared_ptr<const ServerModules> modules = MakeAppServerModules();
    ServerListener listener(settings.listenerOptions(), AppServerHandlerFactory(modules, settings.databaseSettings()));
    try {
        listener.start();
    } catch (const Exception& error) {
        std::fprintf(stderr, "qntrsvr: %s\n", error.what());
        return 1;
    }
    // Running without TLS is allowed; it leaves a warning in the log and the server carries on.
    if (!listener.usesTls())
        ServerLog(QStringLiteral("Atención: el tráfico no está cifrado (no se indicaron certificado y clave)."));
    // Tests and the run script read the port from this first line.
    std::printf("qntrsvr escucha en el puerto %u\n", unsigned(listener.serverPort()));
    // Printed after the port line, which must stay first, and with printf instead of ServerLog
    // because the notices contain passwords.
    for (const QString& notice : notices)
        std::printf("%s\n", notice.toUtf8().constData());
    // Output to a pipe or a file is buffered in blocks; without the flush a script waiting for the
    // port would see nothing.
    std::fflush(stdout);

    QTimer alertTimer;
    // An interval of zero or less leaves the timer stopped, so no alerts are evaluated on a
    // schedule.
    if (AlertRuns::IntervalMinutes() > 0) {
        QObject::connect(&alertTimer, &QTimer::timeout, &app, [&settings] {
            // An exception must not leave a slot and enter the Qt event loop. A failed run is
            // logged and the next timeout tries again with a new Database.
            try {
                Database database(settings.databaseSettings());
                AlertRuns::EvaluateAll(database);
            } catch (const Exception& error) {
                ServerLog(QStringLiteral("No se pudieron evaluar las alertas: %1").arg(error.message()));
            }
        });
        // Minutes to milliseconds: 5 gives 300000. The first evaluation comes one full interval
        // after the start, not at once.
        alertTimer.start(AlertRuns::IntervalMinutes() * 60 * 1000);
    }

    const int status = app.exec();
    listener.stop();
    ServerLog(QStringLiteral("Servidor detenido."));
    return status;
}
