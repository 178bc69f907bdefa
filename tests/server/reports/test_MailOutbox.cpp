/*
 * Sends vouchers by mail through the server's own calls and checks what ends up in the outbox
 * folder and in the database. SetUp points the outbox at a temporary folder, logs a clerk in and
 * picks one voucher and the mail server's data. A test then stores a PDF with call 2 of rdmMDR and
 * mails it with call 4, in that order, since mailing without a stored PDF is refused. The outbox
 * folder and the key file are set through static functions rather than on the fixture, so whoever
 * sets them clears them again.
 */
#include "server/reports/MailOutbox.h"

#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"
#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "server/AppServerModules.h"
#include "server/ServerModules.h"
#include "server/Session.h"
#include "server/SqlDialect.h"
#include "server/persons/ServicePasswords.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace MailOutboxTests {

using namespace AppServerTestSupport;

// The clerk's session on the demo database, a voucher with its stored PDF
// and the outbox in a temporary folder.
class MailOutboxTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
        MailOutbox::SetFolder(outbox.path());
        VariantArray arguments = LoginArguments(u"cajero"_qs, ClerkPassword);
        CallContext context{db(), m_session, *m_modules, arguments};
        // The first element of the login reply is the session id, which mdr puts before the
        // arguments of every later call.
        m_sessionId = m_modules->find(u"rdmMain"_qs).call(1, context)[0].toString();
        cbteId = db().scalar(u"SELECT MIN(CBTE_ID) FROM CBTES"_qs).toInt();
        issued = SqlDialect::parseDateTimeText(
            db().scalar(u"SELECT FEC_EMISION FROM CBTES WHERE CBTE_ID = ?"_qs, {cbteId}).toString(), u"FEC_EMISION"_qs);
        // The row is rearranged into the array that the mail call takes: host, port and account
        // first, and an empty text in the fourth place. The password is not read here, so the
        // caller never passes it.
        db().select(u"SELECT HOST, PORT, MAIL, NAME, REPLYMAIL FROM MAIL_SERVER"_qs, {}, [&](const QSqlQuery& row) {
            server = Variant::arrayOf({row.value(0).toString(), row.value(1).toInt(), row.value(2).toString(), u""_qs,
                                       row.value(3).toString(), row.value(4).toString(), 10000, 30000});
        });
        // With no row in the table the callback never runs and server stays unset, which would
        // make every later send fail for the wrong reason.
        ASSERT_TRUE(server.isArray()) << "the demo has a mail server";
    }
    void TearDown() override
    {
        // Cleared here so that a later test does not write into a folder that is deleted with this
        // fixture.
        MailOutbox::SetFolder(QString());
        StorageTest::TearDown();
    }

    // The arguments are taken by value, so putting the session id in front leaves the caller's
    // array as it was.
    Variant mdr(int number, VariantArray arguments)
    {
        arguments.prepend(m_sessionId);
        CallContext context{db(), m_session, *m_modules, arguments};
        return m_modules->find(u"rdmMDR"_qs).call(number, context);
    }
    // The empty value between to and bcc keeps bcc in its place. The last array names the voucher
    // by id and issue date and carries the day that is stamped as mailed. In the reply, element 0
    // tells success and element 2 holds the message.
    Variant send(const Variant& mailServer, const Variant& to, const Variant& bcc = Variant())
    {
        return mdr(4, {39, mailServer, to, Variant(), bcc, u"Factura Nº 0003-00000001 – ¡gracias!"_qs,
                       u"Estimado socio:\nadjuntamos su comprobante."_qs,
                       Variant::arrayOf({cbteId, issued, TDateTime::encodeDate(2026, 6, 1)})});
    }
    QStringList messages() const { return QDir(outbox.path()).entryList({u"*.eml"_qs}, QDir::Files); }

    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
    // The login and the calls after it share this one session object.
    ConnectionSession m_session;
    QString m_sessionId;
    QTemporaryDir outbox;
    int cbteId = 0;
    TDateTime issued;
    Variant server;
};

TEST_P(MailOutboxTest, AMailedVoucherLeavesOneMessageWithItsPdfAndIsStamped)
{
    // The attachment is named after the voucher, accents and all.
    db().exec(u"UPDATE CBTES SET CBTEDEF_ID = 3, CBTE_LETRA = 'A', CBTE_PTOVTA = 3, CBTE_NRO = 40 WHERE CBTE_ID = ?"_qs,
              {cbteId});
    ASSERT_TRUE(mdr(2, {cbteId, issued, QByteArray("%PDF-1.4 comprobante 0003-00000001")})[0].toBool());
    const Variant reply = send(server, Variant::arrayOf({u"socio@example.com"_qs}), Variant::arrayOf({u"archivo@mutual.example"_qs}));
    EXPECT_TRUE(reply[0].toBool()) << reply[2].toString().toStdString();
    ASSERT_EQ(messages().size(), 1);

    // Read as a mail program would.
    QProcess python;
    // The script prints one item per line, so the checks below go by line number; line breaks
    // inside the body become "|" to keep it on one line. Unpacking into body and pdf fails unless
    // the message has exactly two parts that are not containers.
    python.start(u"python3"_qs, {u"-c"_qs, uR"(
import sys, email, email.policy
m = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=email.policy.default)
print(m['From']); print(m['Reply-To']); print(m['To']); print(m['Bcc']); print(m['Subject'])
body, pdf = [p for p in m.walk() if not p.is_multipart()]
print(body.get_content().strip().replace('\n', '|'))
print(pdf.get_filename()); print(pdf.get_content().decode('latin-1'))
)"_qs, QDir(outbox.path()).filePath(messages().first())});
    ASSERT_TRUE(python.waitForFinished(60000));
    const QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split(u'\n');
    // If the script stops at the unpacking, only the five header lines and an empty end are there,
    // and its error output explains the failure.
    ASSERT_GE(lines.size(), 8) << python.readAllStandardError().toStdString();
    EXPECT_EQ(lines[0], u"Mutual - Comprobantes <comprobantes@mutual.example>"_qs);
    EXPECT_EQ(lines[1], u"administracion@mutual.example"_qs);
    EXPECT_EQ(lines[2], u"socio@example.com"_qs);
    EXPECT_EQ(lines[3], u"archivo@mutual.example"_qs);
    EXPECT_EQ(lines[4], u"Factura Nº 0003-00000001 – ¡gracias!"_qs);
    EXPECT_EQ(lines[5], u"Estimado socio:|adjuntamos su comprobante."_qs);
    // The name comes from the voucher row and not from the PDF: letter A, point of sale 3 padded
    // to 0003 and number 40 padded to 00000040, while the stored bytes mention number 1.
    EXPECT_EQ(lines[6], u"Nota de Crédito A 0003-00000040.pdf"_qs);
    EXPECT_EQ(lines[7], u"%PDF-1.4 comprobante 0003-00000001"_qs);
    // The first ten characters are the date, so a time after it does not matter.
    EXPECT_EQ(db().scalar(u"SELECT FEC_MAIL FROM CBTES WHERE CBTE_ID = ?"_qs, {cbteId}).toString().left(10),
              u"2026-06-01"_qs);
}

TEST_P(MailOutboxTest, NothingIsWrittenForAnUnknownServerNoRecipientNoDocumentOrABadAddress)
{
    const Variant to = Variant::arrayOf({u"socio@example.com"_qs});
    // This has to run before the PDF is stored below, as it expects the refusal for a missing
    // document.
    EXPECT_EQ(send(server, to)[2].toString(), u"El servidor no tiene el PDF del comprobante %1."_qs.arg(cbteId));
    ASSERT_TRUE(mdr(2, {cbteId, issued, QByteArray("%PDF-1.4")})[0].toBool());
    // Only the host changes; the account in the error is still the registered one, so a known
    // address on another host is refused too.
    Variant relay = server;
    relay[0] = u"smtp.otro.example"_qs;
    EXPECT_EQ(send(relay, to)[2].toString(), u"El servidor de correo [comprobantes@mutual.example] no está registrado en el servidor."_qs);
    EXPECT_EQ(send(server, Variant())[2].toString(), u"El mensaje no tiene destinatarios."_qs);
    // A line break that would add a header of its own, an address without an at sign, and a domain
    // without a dot. These throw, whereas the refusals above come back in the reply.
    for (const QString& bad : {u"socio@example.com\r\nBcc: todos@example.com"_qs, u"sin-arroba"_qs, u"a@b"_qs}) {
        try {
            send(server, Variant::arrayOf({bad}));
            ADD_FAILURE() << bad.toStdString();
        } catch (const Exception& error) {
            EXPECT_TRUE(error.message().startsWith(u"La dirección de correo ["_qs)) << error.message().toStdString();
        }
    }
    // Checked once after all the refusals: none left a file or stamped the voucher as mailed.
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_TRUE(db().scalar(u"SELECT FEC_MAIL FROM CBTES WHERE CBTE_ID = ?"_qs, {cbteId}).isNull());
}

// The account's password is kept sealed: one typed into the table in the
// clear is sealed when mail is next sent, never goes into a message, and
// one this server cannot open sends nothing.
TEST_P(MailOutboxTest, TheMailPasswordIsKeptSealedAndOpenedOnlyToSend)
{
    QTemporaryDir keys;
    ServicePasswords::SetKeyFile(keys.filePath(u"qntrsvr.key"_qs));
    // Declared after the folder, so it runs before the folder is removed, and it also runs when a
    // failed ASSERT leaves the test early.
    const auto unset = qScopeGuard([] { ServicePasswords::SetKeyFile(QString()); });
    // Queries the table at each call, so it sees what the send has just rewritten.
    const auto stored = [&] { return db().scalar(u"SELECT PASSWORD FROM MAIL_SERVER"_qs).toString(); };
    db().exec(u"UPDATE MAIL_SERVER SET PASSWORD = 'secreto-del-servidor'"_qs);
    ASSERT_TRUE(mdr(2, {cbteId, issued, QByteArray("%PDF-1.4")})[0].toBool());
    const Variant to = Variant::arrayOf({u"socio@example.com"_qs});
    const Variant sent = send(server, to);
    EXPECT_TRUE(sent[0].toBool()) << sent[2].toString().toStdString();
    EXPECT_TRUE(ServicePasswords::IsSealed(stored()));
    EXPECT_EQ(ServicePasswords::Open(db(), stored()), u"secreto-del-servidor"_qs);
    ASSERT_EQ(messages().size(), 1);
    QFile message(QDir(outbox.path()).filePath(messages().first()));
    ASSERT_TRUE(message.open(QIODevice::ReadOnly));
    // Looks for a fragment of the password in the raw file, headers included.
    EXPECT_FALSE(message.readAll().contains("secreto"));

    // Has the form of a sealed password but does not open with this server's key.
    db().exec(u"UPDATE MAIL_SERVER SET PASSWORD = 'sbx1:QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVphYmNkZWZnaGlqa2xtbm9w'"_qs);
    EXPECT_EQ(send(server, to)[2].toString(),
              u"La contraseña del servidor de correo [comprobantes@mutual.example] no se puede leer con la clave de este "
              "servidor."_qs);
    // Still the one message of the first send; the refused one added none.
    EXPECT_EQ(messages().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Backends, MailOutboxTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace MailOutboxTests
