/*
 * Turns one voucher into a MIME mail message and leaves it as an .eml file in the outbox folder,
 * then stamps the voucher's FEC_MAIL. SendMail drives it all: it matches the client's server
 * against MAIL_SERVER, checks the recipients, fetches the stored PDF, assembles the headers and
 * two base64 parts, writes the file and updates CBTES last. Some refusals return a [false, "",
 * message] array, while malformed addresses and folder or file failures throw. The configured
 * folder is the state shared between calls, guarded by a mutex. The migrations create the server
 * table and seal its passwords with the same helper SendMail runs before each lookup.
 */
#include "server/reports/MailOutbox.h"

#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/Migrations.h"
#include "server/ServerModule.h"
#include "server/SqlDialect.h"
#include "server/TableDecl.h"
#include "server/core/UserAssignmentsSchema.h"
#include "server/persons/ServicePasswords.h"
#include "server/reports/VoucherDocuments.h"
#include "server/vouchers/VouchersSchema.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlQuery>
#include <QUuid>

namespace MailOutboxDetail {

// Guards configuredFolder, which SetFolder writes and Folder reads; hold it for either access.
QMutex folderLock;
QString configuredFolder;

const Variant& argument(const CallContext& context, int index)
{
    // Static, so the reference returned for a missing argument stays valid after the call; a short
    // argument list then reads as unassigned values.
    static const Variant none;
    return index < context.arguments.size() ? context.arguments.at(index) : none;
}

Variant notSent(const QString& message)
{
    return Variant::arrayOf({false, u""_qs, message});
}

// An address as a header may carry it: one bare address, nothing that could
// start another header or another recipient.
bool isAddress(const QString& address)
{
    static const QRegularExpression pattern(
        u"^[A-Za-z0-9.!#$%&'*+/=?^_`{|}~-]+@[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)+$"_qs);
    return pattern.match(address).hasMatch();
}

// The addresses of a To, CC or BCC argument: an array of texts or unassigned.
QStringList addresses(const Variant& value, const QString& header)
{
    // Blank entries are skipped, but a single malformed one throws and refuses the whole message,
    // so nobody is dropped from the list unnoticed. The header name serves only the error text.
    QStringList list;
    if (value.isEmptyOrNull())
        return list;
    if (!value.isArray())
        throw Exception(u"Las direcciones %1 deben ser una lista."_qs.arg(header));
    for (int i = 0; i < value.count(); ++i) {
        const QString address = value[i].toString().trimmed();
        if (address.isEmpty())
            continue;
        if (!isAddress(address))
            throw Exception(u"La dirección de correo [%1] (%2) no es válida."_qs.arg(address, header));
        list.append(address);
    }
    return list;
}

// RFC 2047: the text as UTF-8 encoded words short enough for a header line.
QByteArray encodedWords(const QString& text)
{
    // Printable ASCII goes out as it is, at whatever length; one character outside 0x20 to 0x7E
    // puts the entire text into encoded words.
    bool plain = true;
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            plain = false;
    if (plain)
        return text.toLatin1();
    QByteArray result;
    QByteArray chunk;
    const auto flush = [&] {
        if (chunk.isEmpty())
            return;
        // Between two words go a line break and a space: the space marks the next line as a
        // continuation of the same header, and readers drop this gap when they join the words.
        if (!result.isEmpty())
            result += "\r\n ";
        result += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A character and its surrogate stay in one word.
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QString piece = text.mid(i, length);
        // A line break inside the text becomes a space before encoding, so the decoded header is
        // still a single line.
        for (QChar& c : piece)
            if (c.unicode() == u'\r' || c.unicode() == u'\n')
                c = u' ';
        const QByteArray bytes = piece.toUtf8();
        // 45 bytes give 60 base64 characters, and the 12 of "=?UTF-8?B?" and "?=" make 72, within
        // the 75 that RFC 2047 allows a word. The check comes before appending, so a character's
        // UTF-8 bytes are never split between words.
        if (chunk.size() + bytes.size() > 45)
            flush();
        chunk += bytes;
        // The loop adds one itself, so a surrogate pair needs just one more step here.
        i += length - 1;
    }
    flush();
    return result;
}

QByteArray mailbox(const QString& name, const QString& address)
{
    return name.trimmed().isEmpty() ? address.toLatin1() : encodedWords(name.trimmed()) + " <" + address.toLatin1() + ">";
}

QByteArray base64Lines(const QByteArray& bytes)
{
    const QByteArray encoded = bytes.toBase64();
    QByteArray lines;
    // MIME limits a base64 line to 76 characters. For example, 100 bytes encode to 136 characters,
    // written as one line of 76 and one of 60; empty input gives no lines.
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        lines += encoded.mid(i, 76) + "\r\n";
    return lines;
}

// The voucher as a clerk names it: "Factura A 0003-00000001.pdf".
QString attachmentName(Database& database, int cbteId)
{
    // Stays empty when the voucher or its definition is not found, and the name then falls back to
    // the voucher's id, as in "512.pdf".
    QString name;
    database.select(u"SELECT D.CBTE_DSCR, C.CBTE_LETRA, C.CBTE_PTOVTA, C.CBTE_NRO FROM CBTES C "
                    "JOIN CBTE_DEF D ON D.CBTEDEF_ID = C.CBTEDEF_ID WHERE C.CBTE_ID = ?"_qs,
                    {cbteId}, [&](const QSqlQuery& row) {
                        name = u"%1 %2 %3-%4"_qs.arg(row.value(0).toString().trimmed(), row.value(1).toString().trimmed())
                                   .arg(row.value(2).toInt(), 4, 10, QLatin1Char('0'))
                                   .arg(row.value(3).toInt(), 8, 10, QLatin1Char('0'));
                    });
    // Characters a file name cannot hold on the member's computer.
    static const QRegularExpression unsafe(u"[\\\\/:*?\"<>|\\x00-\\x1f]"_qs);
    // Each forbidden character becomes a space and simplified() then closes the gaps, also the one
    // an empty letter leaves: "N/C A 0001-00000012" turns into "N C A 0001-00000012".
    name = name.replace(unsafe, u" "_qs).simplified();
    return (name.isEmpty() ? QString::number(cbteId) : name) + u".pdf"_qs;
}

bool isPlainAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

// A header parameter's value: quoted, or in encoded words for the readers that expect them.
QByteArray headerParameter(const QString& value)
{
    return "\"" + (isPlainAscii(value) ? value.toLatin1() : encodedWords(value)) + "\"";
}

// RFC 2231 for a name beyond ASCII ("Nota de Crédito ..."), with the plain form too.
QByteArray dispositionFileName(const QString& fileName)
{
    // Just one of the two forms is written. Beyond ASCII the UTF-8 bytes are percent-encoded, so
    // "Crédito" becomes "Cr%C3%A9dito"; the name parameter of Content-Type carries the same name
    // in encoded words.
    if (isPlainAscii(fileName))
        return "filename=\"" + fileName.toLatin1() + "\"";
    return "filename*=UTF-8''" + fileName.toUtf8().toPercentEncoding();
}

// SendMail fills this by position from its SELECT, so the order of the fields must follow the
// order of the selected columns.
struct MailServerRow
{
    QString mail;
    QString name;
    QString replyMail;
    QString password; // as stored: sealed
};

// A password typed into the table in the clear is sealed where it lies.
void sealClearPasswords(Database& database)
{
    // The rows are gathered first and updated after the query has ended, so the table is not
    // changed while it is being read. Passwords already sealed are passed over, which makes
    // repeated runs harmless to them.
    QList<QPair<int, QString>> clear;
    database.select(u"SELECT MAIL_SVR_ID, PASSWORD FROM MAIL_SERVER WHERE PASSWORD IS NOT NULL AND PASSWORD <> ''"_qs,
                    {}, [&](const QSqlQuery& row) {
                        if (!ServicePasswords::IsSealed(row.value(1).toString()))
                            clear.append({row.value(0).toInt(), row.value(1).toString()});
                    });
    for (const auto& [id, password] : clear)
        database.exec(u"UPDATE MAIL_SERVER SET PASSWORD = ? WHERE MAIL_SVR_ID = ?"_qs,
                      {ServicePasswords::Seal(database, password), id});
}

} // namespace MailOutboxDetail

const TableDecl& Tables::MailServer()
{
    using namespace TableColumns;
    // One static declaration for the whole process: the migration steps keep its address, so it
    // must outlive them.
    static const TableDecl table{u"MAIL_SERVER", {
        Key(u"MAIL_SVR_ID"),
        Text(u"HOST", 30).required(),
        Integer(u"PORT").required(),
        Text(u"MAIL", 50).required(),
        Text(u"PASSWORD", 200),
        Text(u"NAME", 150),
        Text(u"REPLYMAIL", 50),
        Integer(u"CONNECTTIMEOUT"),
        Integer(u"READTIMEOUT"),
    }};
    return table;
}

void AddMailServersMigrations(Migrations& migrations)
{
    MigrationStep schema;
    schema.version = 1;
    schema.tables = {&Tables::MailServer()};
    schema.addedColumns = {{&Tables::Cbtes(), u"FEC_MAIL"_qs}};
    // The order matters: the UPDATE reads the lowest MAIL_SVR_ID, so a server row has to exist
    // first. Only a parameter still at '-1' is pointed to it; a value already chosen is kept.
    schema.statements = {
        u"INSERT INTO MAIL_SERVER (HOST, PORT, MAIL, NAME, REPLYMAIL, CONNECTTIMEOUT, READTIMEOUT) VALUES "
        "('smtp.mutual.example', 587, 'comprobantes@mutual.example', 'Mutual - Comprobantes', "
        "'administracion@mutual.example', 10000, 30000)"_qs,
        u"UPDATE PARAM_SYS SET VALOR = (SELECT CAST(MIN(MAIL_SVR_ID) AS VARCHAR(10)) FROM MAIL_SERVER) "
        "WHERE PARAM = 'CbtesMailSvrID' AND VALOR = '-1'"_qs,
    };
    MigrationStep copies;
    copies.version = 2;
    copies.addedColumns = {{&Tables::MailTpl(), u"MAIL_CC"_qs}, {&Tables::MailTpl(), u"MAIL_CCO"_qs}};
    MigrationStep sealed;
    // Seals what the table holds when the step runs. A clear password entered later is caught by
    // the same function at the next SendMail.
    sealed.version = 3;
    sealed.code = MailOutboxDetail::sealClearPasswords;
    migrations.add(u"mail_servers"_qs, {schema, copies, sealed});
}

void MailOutbox::SetFolder(const QString& folder)
{
    QMutexLocker lock(&MailOutboxDetail::folderLock);
    MailOutboxDetail::configuredFolder = folder;
}

QString MailOutbox::Folder(Database& database)
{
    {
        // The lock covers just the read of the setting and is released before the database
        // settings are consulted.
        QMutexLocker lock(&MailOutboxDetail::folderLock);
        if (!MailOutboxDetail::configuredFolder.isEmpty())
            return MailOutboxDetail::configuredFolder;
    }
    // With a database at /srv/data/club.db the result is /srv/data/outbox. The folder is only
    // named here; SendMail creates it.
    const QString file = database.settings().path;
    const QDir beside = file.isEmpty() ? QDir::current() : QFileInfo(file).absoluteDir();
    return beside.filePath(u"outbox"_qs);
}

Variant SendMail(CallContext& context)
{
    using namespace MailOutboxDetail;
    // Arguments count from zero, with the session and the kind in the first two places, so the
    // server is number 2.
    const Variant& server = argument(context, 2);
    if (!server.isArray() || server.count() < 3)
        return notSent(u"No se indicó el servidor de correo."_qs);
    MailServerRow row;
    bool known = false;
    // The account's password never comes from the client: the server keeps
    // it sealed and opens it only here, where a message leaves.
    sealClearPasswords(context.database);
    // Host, port and account must all match a stored row, and the sender's name and reply address
    // are taken from that row, not from the client.
    context.database.select(
        u"SELECT MAIL, NAME, REPLYMAIL, PASSWORD FROM MAIL_SERVER WHERE HOST = ? AND PORT = ? AND MAIL = ?"_qs,
        {server[0].toString(), server[1].toInt(), server[2].toString()}, [&](const QSqlQuery& found) {
            known = true;
            row = {found.value(0).toString(), found.value(1).toString(), found.value(2).toString(),
                   found.value(3).toString()};
        });
    if (!known)
        return notSent(u"El servidor de correo [%1] no está registrado en el servidor."_qs.arg(server[2].toString()));
    // The address is copied into the From header and its domain into the Message-ID, so it has to
    // be well formed before any header is built.
    if (!isAddress(row.mail))
        return notSent(u"La cuenta del servidor de correo [%1] no es una dirección válida."_qs.arg(row.mail));
    try {
        // Called only to prove that the password can be opened; the result is dropped, since no
        // password goes into the message.
        ServicePasswords::Open(context.database, row.password);
    } catch (const Exception&) {
        return notSent(u"La contraseña del servidor de correo [%1] no se puede leer con la clave de este servidor."_qs
                           .arg(row.mail));
    }

    const QStringList to = addresses(argument(context, 3), u"Para"_qs);
    const QStringList cc = addresses(argument(context, 4), u"CC"_qs);
    const QStringList bcc = addresses(argument(context, 5), u"CCO"_qs);
    if (to.isEmpty() && cc.isEmpty() && bcc.isEmpty())
        return notSent(u"El mensaje no tiene destinatarios."_qs);

    const Variant& attachments = argument(context, 8);
    if (!attachments.isArray() || attachments.count() < 2)
        return notSent(u"No se indicó el comprobante del mensaje."_qs);
    const int cbteId = attachments[0].toInt();
    const QString issued = SqlDialect::dateText(attachments[1].toDateTime());
    // Fetched before anything is written: without a PDF no file is left behind and FEC_MAIL keeps
    // its value.
    const QByteArray document = StoredCbtePdf(context.database, cbteId, issued);
    if (document.isEmpty())
        return notSent(u"El servidor no tiene el PDF del comprobante %1."_qs.arg(cbteId));

    const QString subject = argument(context, 6).toString();
    const QString body = argument(context, 7).toString();
    // The underscore is not in the base64 alphabet, and both parts are base64, so the boundary
    // cannot turn up inside their content.
    const QByteArray boundary = "=_qntr_" + QUuid::createUuid().toByteArray(QUuid::Id128);
    const QByteArray sender = row.mail.toLatin1();
    QByteArray message;
    message += "From: " + mailbox(row.name, row.mail) + "\r\n";
    // A missing or malformed reply address just leaves the header out; replies then go to the From
    // address.
    if (isAddress(row.replyMail))
        message += "Reply-To: " + row.replyMail.toLatin1() + "\r\n";
    if (!to.isEmpty())
        message += "To: " + to.join(u", "_qs).toLatin1() + "\r\n";
    if (!cc.isEmpty())
        message += "Cc: " + cc.join(u", "_qs).toLatin1() + "\r\n";
    // The file is the sole carrier of the recipients, so the blind copies are listed in it too.
    if (!bcc.isEmpty())
        message += "Bcc: " + bcc.join(u", "_qs).toLatin1() + "\r\n";
    message += "Subject: " + encodedWords(subject) + "\r\n";
    message += "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    // isAddress has already ensured that the sender holds an "@", so the part after it is a real
    // domain.
    message += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::Id128) + "@" + sender.mid(sender.indexOf('@') + 1)
        + ">\r\n";
    message += "MIME-Version: 1.0\r\n";
    // The empty line ends the headers; whatever follows is body.
    message += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    message += "--" + boundary + "\r\n";
    message += "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    message += base64Lines(body.toUtf8());
    message += "--" + boundary + "\r\n";
    const QString fileName = attachmentName(context.database, cbteId);
    message += "Content-Type: application/pdf; name=" + headerParameter(fileName) + "\r\n";
    message += "Content-Transfer-Encoding: base64\r\n";
    message += "Content-Disposition: attachment; " + dispositionFileName(fileName) + "\r\n\r\n";
    message += base64Lines(document);
    message += "--" + boundary + "--\r\n";

    const QString folder = MailOutbox::Folder(context.database);
    if (!QDir().mkpath(folder))
        throw Exception(u"No se pudo crear la carpeta de salida de correo \"%1\"."_qs.arg(folder));
    // The UTC time to the millisecond comes first, so names sort by time written; eight random hex
    // digits keep apart messages of the same voucher in the same millisecond.
    const QString name = u"%1-%2-%3.eml"_qs.arg(QDateTime::currentDateTimeUtc().toString(u"yyyyMMddHHmmsszzz"_qs))
                             .arg(cbteId)
                             .arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
    // QSaveFile writes to a temporary file and gives it the final name on commit, so a program
    // watching the folder never finds half a message under the .eml name.
    QSaveFile file(QDir(folder).filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(message) != message.size() || !file.commit())
        throw Exception(u"No se pudo dejar el mensaje en la carpeta de salida: %1"_qs.arg(file.errorString()));

    // The third element is optional; when it is absent or empty the stamp is the current time.
    const Variant& mailed = attachments.count() > 2 ? attachments[2] : Variant();
    const TDateTime stamp = mailed.isEmptyOrNull() ? TDateTime::now() : mailed.toDateTime();
    // Done after the commit, so a voucher is not marked as mailed while its message failed to
    // reach the folder.
    context.database.exec(u"UPDATE CBTES SET FEC_MAIL = ? WHERE CBTE_ID = ?"_qs,
                          {SqlDialect::dateTimeText(stamp), cbteId});
    // The clerk's run logs this text as the voucher's outcome.
    return Variant::arrayOf({true, u"El comprobante se envió a %1."_qs.arg((to + cc + bcc).join(u", "_qs)), u""_qs});
}
