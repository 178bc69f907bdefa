/*
 * Tests how bank transfers are marked as exported, kept unchanged afterwards and made exportable
 * again, driving the server through numbered calls and record providers and then reading the
 * tables back. The shared state is FEC_EXPORT in VAL_TRANSFERENCIAS, where null means still to
 * send. Call 79 of rdmMDC sets it while logging a file; call 12 of rdmMDS, or a supervisor's edit,
 * clears it. The tests start from demo transfers: DEMO9201 is already exported, DEMO9202 and
 * DEMO9203 are not. The last two tests read the lines of the bank file and the payee's bank data.
 */
#include "server/treasury/TransferExport.h"

#include "ClerkSessionTest.h"
#include "ProviderTestSupport.h"
#include "common/Exceptions.h"
#include "packet/ApplyResult.h"
#include "packet/DataPacket.h"
#include "server/CoreSchema.h"
#include "server/ProviderEngine.h"

#include <QSqlQuery>

namespace TransferExportTests {

using namespace AppServerTestSupport;

// Operator passed as the third argument of Condition; the value beside it is null because this
// test has no operand.
constexpr int IsNotNull = 15;

class TransferExportTest : public ClerkSessionTest
{
protected:
    const ProviderDecl& provider(const QString& module, const QString& name)
    {
        return m_modules->find(module).providers().find(name);
    }

    DataPacket records(const QString& module, const QString& name, const VariantArray& params,
                       const Variant& conditions = Variant())
    {
        // The engine gets the session that m_sessionId names, so the records are read on behalf of
        // that session. edit() builds its engine without one and names the user in the
        // ApplyRequest instead.
        ProviderEngine engine(db(), nullptr, &m_session.require(m_sessionId));
        return decodePacket(
            engine.getRecords(provider(module, name), -1, Variant(params), RequestEnvelope(Variant(), conditions)).packet);
    }

    int transfer(const QString& reference)
    {
        // Looks the transfer up by its current reference, so a test that changes REFERENCIA has to
        // fetch the id beforehand.
        return db().scalar(u"SELECT VAL_TRF_ID FROM VAL_TRANSFERENCIAS WHERE REFERENCIA = ?"_qs, {reference}).toInt();
    }
    int valueOf(int transferId)
    {
        return db().scalar(u"SELECT VAL_ID FROM VAL_TRANSFERENCIAS WHERE VAL_TRF_ID = ?"_qs, {transferId}).toInt();
    }
    bool exported(int transferId)
    {
        return !db().scalar(u"SELECT FEC_EXPORT FROM VAL_TRANSFERENCIAS WHERE VAL_TRF_ID = ?"_qs, {transferId}).isNull();
    }
    int user(const QString& name)
    {
        return db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = ?"_qs, {name}).toInt();
    }
    QStringList reenablingLogs()
    {
        QStringList logs;
        // The text of LOG_DESCRIPCION is part of the filter: if the server words it differently,
        // this list comes back empty. Each entry reads "message | user name", in the order the
        // logs were written.
        db().select(u"SELECT L.LOG_MSG, U.USR_NAME FROM PRCLOGS L JOIN USUARIOS U ON U.USR_ID = L.USR_ID "
                    "WHERE L.PRC_ID = 49 AND L.LOG_DESCRIPCION = 'Transferencias habilitadas para exportar' "
                    "ORDER BY L.PRC_LOG_ID"_qs,
                    {}, [&](const QSqlQuery& row) {
                        logs.append(row.value(0).toString() + u" | "_qs + row.value(1).toString());
                    });
        return logs;
    }

    // Edits the transfer as its dialog does: the row as read, then the
    // changes; the first refusal, empty when saved.
    QString edit(int transferId, const Values& changes, const QString& userName)
    {
        const ProviderDecl& record = provider(u"rdmMDO"_qs, u"prValTrfEdit"_qs);
        // The provider is parameterised by VAL_ID, not by the transfer's own VAL_TRF_ID, hence the
        // step through valueOf(). The read must return a row, because row 0 is used next.
        const DataPacket read = records(u"rdmMDO"_qs, u"prValTrfEdit"_qs,
                                        {Variant::arrayOf({u"VAL_ID"_qs, valueOf(transferId)})});
        const Values stored = ReadValues(read.levels[0].store, 0);
        ProviderDelta delta(record);
        delta.add(0, rsOriginal, stored);
        // Starts as a full copy of the stored row, so columns not listed in changes go back with
        // the value they were read with. A change that names a column missing from the row is
        // dropped without notice, so a misspelled name makes the edit a plain save.
        Values modified = stored;
        for (const auto& [name, value] : changes)
            for (auto& [storedName, storedValue] : modified)
                if (storedName == name)
                    storedValue = value;
        // The modified row follows its original in the delta, giving the server both the values as
        // read and the values wanted.
        delta.add(0, rsModified, modified);
        ProviderEngine engine(db());
        const ApplyResult outcome = engine.applyUpdates(record, delta.packet, -1, ApplyRequest{user(userName), Variant()});
        // An empty result stands for a saved edit, which lets the tests compare refusals and
        // successes in the same way.
        return outcome.errors.isEmpty() ? QString() : outcome.errors.front().message;
    }
};

// Only the annulment group sends an exported transfer to the bank again,
// and each time its user and transfers are logged.
TEST_P(TransferExportTest, ReenablingAnExportedTransferNeedsTheAnnulmentGroupAndIsLogged)
{
    const int sent = transfer(u"DEMO9201"_qs);
    const int pending = transfer(u"DEMO9202"_qs);
    // Both premises stop the test if the demo data differs: with nothing exported, re-enabling
    // would have no effect and no log to check.
    ASSERT_TRUE(exported(sent));
    ASSERT_FALSE(exported(pending));
    const Variant ids = Variant::arrayOf({sent, pending});
    try {
        // The list mixes an exported and a pending transfer; the clerk's call must be refused as a
        // whole.
        callInSession(u"rdmMDS"_qs, 12, {ids, true});
        ADD_FAILURE() << "a clerk re-enabled a transfer";
    } catch (const Exception& error) {
        EXPECT_TRUE(error.message().contains(u"grupo de anulaciones"_qs)) << error.message().toStdString();
    }
    // The refusal leaves no trace: the export date is still set and no log has been written.
    EXPECT_TRUE(exported(sent));
    EXPECT_TRUE(reenablingLogs().isEmpty());

    logInAs(QString::fromUtf16(DemoSupervisorUser), ClerkPassword);
    EXPECT_TRUE(callInSession(u"rdmMDS"_qs, 12, {ids, true}).toBool());
    EXPECT_FALSE(exported(sent));
    EXPECT_FALSE(exported(pending));
    // Both ids were passed, but the log names just the one that had an export date to clear; the
    // pending one is left out.
    EXPECT_EQ(reenablingLogs(), QStringList{u"VAL_TRF_ID: %1 | supervisor"_qs.arg(sent)});
    // Nothing exported among them: nothing changes, nothing is logged.
    EXPECT_TRUE(callInSession(u"rdmMDS"_qs, 12, {ids, true}).toBool());
    EXPECT_EQ(reenablingLogs().size(), 1);
}

// The server logs the cashier's transfer file and takes its transfers out of
// the next one; "Solo Exportados" then lists them.
TEST_P(TransferExportTest, LoggingTheTransferFileMarksItsTransfersExported)
{
    const int first = transfer(u"DEMO9202"_qs);
    const int second = transfer(u"DEMO9203"_qs);
    const auto exportedList = [&] {
        // Goes through the list's own provider rather than the table, so the condition the client
        // sends is tested as well.
        QStringList references = ColumnTexts(
            records(u"rdmMDO"_qs, u"prValTrfs"_qs, {},
                    Variant::arrayOf({Condition(u"VALTRF.FEC_EXPORT"_qs, Variant::null(), IsNotNull)})),
            u"REFERENCIA"_qs);
        // Sorted so that the comparison does not depend on the order in which the provider returns
        // its rows.
        references.sort();
        return references;
    };
    EXPECT_EQ(exportedList(), QStringList{u"DEMO9201"_qs});
    // The first argument is the process the log belongs to, 49 here, and the array near the end
    // holds the ids of the transfers written to the file. Together they make this call set the
    // export dates.
    callInSession(u"rdmMDC"_qs, 79, {49, 5, 1, 0, u"Log de transferencias masivas homebanking"_qs, u"l1\r\nl2\r\n"_qs,
                                     true, Variant::arrayOf({first, second}), false});
    EXPECT_TRUE(exported(first));
    EXPECT_TRUE(exported(second));
    EXPECT_EQ(exportedList(), (QStringList{u"DEMO9201"_qs, u"DEMO9202"_qs, u"DEMO9203"_qs}));
    // A second file with one of them is not logged: that transfer would be paid twice.
    const auto logs = [&] { return db().scalar(u"SELECT COUNT(*) FROM PRCLOGS WHERE PRC_ID = 49"_qs).toInt(); };
    // Counted before and after, because the refused file must leave no PRCLOGS row behind as well
    // as raise the exception.
    const int before = logs();
    EXPECT_THROW(callInSession(u"rdmMDC"_qs, 79, {49, 5, 1, 0, u"Otro archivo"_qs, u"l2\r\n"_qs, true,
                                                  Variant::arrayOf({second, 999999}), false}),
                 Exception);
    EXPECT_EQ(logs(), before);
    // Another process's log with the same data leaves transfers alone.
    const int another = transfer(u"DEMO9201"_qs);
    // DEMO9201 starts out exported, so a supervisor has to re-enable it first. Without that the
    // final check could not tell whether the log of process 8 had touched it.
    logInAs(QString::fromUtf16(DemoSupervisorUser), ClerkPassword);
    callInSession(u"rdmMDS"_qs, 12, {Variant::arrayOf({another}), true});
    callInSession(u"rdmMDC"_qs, 79, {8, 5, 1, 0, u"Otro"_qs, u"x"_qs, true, Variant::arrayOf({another}), false});
    EXPECT_FALSE(exported(another));
}

// What the bank was sent stays as sent until the transfer is made exportable
// again; the rest of the record is the clerk's to correct.
TEST_P(TransferExportTest, AnExportedTransferKeepsWhatTheBankWasSent)
{
    // The ids are fetched up front because a case below renames DEMO9202 to NUEVA, after which the
    // old reference would no longer find it.
    const int sent = transfer(u"DEMO9201"_qs);
    const int pending = transfer(u"DEMO9202"_qs);
    const QString clerk = QString::fromUtf16(DemoClerkUser);
    const QString supervisor = QString::fromUtf16(DemoSupervisorUser);
    const QString keepSent = u"La transferencia ya fue exportada: habilite su exportación antes de cambiar la fecha, el "
                             "CBU, el motivo, la referencia o el concepto."_qs;
    // The cases run in order on the same database and build on each other. The transfer already
    // sent must stay exported up to the last case, where the supervisor clears FEC_EXPORT and
    // changes CONCEPTO in one edit. Before that, the clerk may still correct its bank account
    // number and type, but not its reference or date. For the pending transfer it is the other way
    // round: date and reference can change, while an export date entered by hand is refused.
    const struct
    {
        int transfer;
        Values changes;
        QString user;
        QString refusal;
    } cases[] = {
        {sent, {{u"REFERENCIA"_qs, u"OTRA"_qs}}, clerk, keepSent},
        {sent, {{u"FECHA"_qs, TDateTime::encodeDate(2026, 12, 9)}}, clerk, keepSent},
        {sent, {{u"FEC_EXPORT"_qs, Variant::null()}}, clerk,
         u"El usuario no pertenece al grupo de anulaciones: no puede volver a habilitar la exportación de la "
         "transferencia."_qs},
        {pending, {{u"FEC_EXPORT"_qs, TDateTime::encodeDate(2026, 12, 9)}}, clerk,
         u"La fecha de exportación la registra el archivo de transferencias."_qs},
        {pending, {{u"BCO_CTA_TIPO"_qs, u"XX"_qs}}, clerk, u"El tipo de cuenta debe ser CA o CC."_qs},
        {pending, {{u"MOTIVO"_qs, u"ZZZ"_qs}}, clerk, u"El motivo de transferencia ZZZ no existe."_qs},
        {sent, {{u"BCO_CTA_NRO"_qs, u"999"_qs}, {u"BCO_CTA_TIPO"_qs, u""_qs}}, clerk, QString()},
        {pending, {{u"FECHA"_qs, TDateTime::encodeDate(2026, 12, 9)}, {u"REFERENCIA"_qs, u"NUEVA"_qs}}, clerk,
         QString()},
        {sent, {{u"FEC_EXPORT"_qs, Variant::null()}, {u"CONCEPTO"_qs, u"Reenvío"_qs}}, supervisor, QString()},
    };
    int n = 0;
    for (const auto& [id, changes, userName, refusal] : cases)
        EXPECT_EQ(edit(id, changes, userName), refusal) << ++n;
    EXPECT_EQ(db().scalar(u"SELECT BCO_CTA_NRO FROM VAL_TRANSFERENCIAS WHERE VAL_TRF_ID = ?"_qs, {sent}).toString(),
              u"999"_qs);
    // The edit sent an empty text for the account type, which is stored as null and passes the
    // rule that asks for CA or CC.
    EXPECT_TRUE(db().scalar(u"SELECT BCO_CTA_TIPO FROM VAL_TRANSFERENCIAS WHERE VAL_TRF_ID = ?"_qs, {sent}).isNull());
    // The first ten characters are the date, so any time of day after it does not matter.
    EXPECT_EQ(db().scalar(u"SELECT FECHA FROM VAL_TRANSFERENCIAS WHERE VAL_TRF_ID = ?"_qs, {pending})
                  .toString()
                  .left(10),
              u"2026-12-09"_qs);
    EXPECT_FALSE(exported(sent));
    EXPECT_EQ(db().scalar(u"SELECT CONCEPTO FROM VAL_TRANSFERENCIAS WHERE VAL_TRF_ID = ?"_qs, {sent}).toString(),
              u"Reenvío"_qs);
    // Clearing the date through an edit writes the same log entry as call 12 does, with the
    // supervisor as its user.
    EXPECT_EQ(reenablingLogs(), QStringList{u"VAL_TRF_ID: %1 | supervisor"_qs.arg(sent)});
    // The list dates the transfer by the clerk's day.
    const DataPacket ninth = records(
        u"rdmMDO"_qs, u"prValTrfs"_qs, {},
        Variant::arrayOf({Condition(u"VALORES.FECHA"_qs,
                                    Variant::arrayOf({TDateTime::encodeDate(2026, 12, 9), TDateTime::encodeDate(2026, 12, 9)}),
                                    11)}));
    // The condition is on VALORES.FECHA, whereas the check further up read
    // VAL_TRANSFERENCIAS.FECHA. Both must give 9 December for the edited transfer, which is also
    // listed under its new reference.
    EXPECT_EQ(ColumnTexts(ninth, u"REFERENCIA"_qs), QStringList{u"NUEVA"_qs});
}

// The bank's file for the demo account: one line per transfer still to send.
TEST_P(TransferExportTest, TheDemoAccountsTransferFileListsTheTransfersToSend)
{
    const int account = db().scalar(u"SELECT CTA_ID FROM CTA_CONV_ARCH WHERE ARCH_CLASIF_ID = 2"_qs).toInt();
    // The query that builds the file is not fixed in the test: it is found through the sections of
    // the file layout assigned to the account.
    const int query = db().scalar(u"SELECT S.QRY_ID FROM ARCH_SEC S JOIN CTA_CONV_ARCH C ON C.ARCH_ID = S.ARCH_ID "
                                  "WHERE C.ARCH_CLASIF_ID = 2"_qs)
                          .toInt();
    const Variant rows = callInSession(u"rdmMDS"_qs, 8, {query, account, TDateTime::encodeDate(2026, 12, 1),
                                                         TDateTime::encodeDate(2026, 12, 31)});
    const DataPacket packet = decodePacket(rows.toBytes());
    // DEMO9201 is absent because it already has an export date.
    EXPECT_EQ(ColumnTexts(packet, u"O_RESULTADO"_qs),
              (QStringList{u"0110001300000123456784;4835050;DEMO9202"_qs, u"0110001300000123456784;990000;DEMO9203"_qs}));
    // Each line comes with the id of its transfer, the kind of id that call 79 needs to mark the
    // transfers once the file is logged.
    EXPECT_EQ(ColumnTexts(packet, u"O_VAL_TRF_ID"_qs),
              (QStringList{QString::number(transfer(u"DEMO9202"_qs)), QString::number(transfer(u"DEMO9203"_qs))}));
}

// Orders to pay by transfer carry the payee's default bank account.
TEST_P(TransferExportTest, OrdersToPayByTransferCarryThePayeesDefaultAccount)
{
    // C.ID is matched with a supplier's id just where the definition's BZO_ID is 2, since the same
    // number can identify another kind of owner under a different BZO_ID.
    const int order = db().scalar(u"SELECT MIN(C.CBTE_ID) FROM CBTES C JOIN CBTE_DEF D ON D.CBTEDEF_ID = C.CBTEDEF_ID "
                                  "JOIN PROVEEDORES PV ON D.BZO_ID = 2 AND PV.PROV_ID = C.ID JOIN PERSONAS P ON "
                                  "P.PER_ID = PV.PER_ID WHERE D.CBTETIPO_ID = 7 AND P.RZ_SOC = 'Distribuidora del Sur S.A.'"_qs)
                          .toInt();
    // MIN over no rows gives null, which toInt() turns into 0, so a missing demo order stops the
    // test here.
    ASSERT_GT(order, 0);
    const DataPacket rows = records(u"rdmMDQ"_qs, u"prCbtesPorPagarTrf"_qs, {},
                                    Variant::arrayOf({Condition(u"CBTE.CBTE_ID"_qs, Variant::arrayOf({order}), 12)}));
    EXPECT_EQ(ColumnTexts(rows, u"CBU_NRO"_qs), QStringList{u"0110001300000123456784"_qs});
    EXPECT_EQ(ColumnTexts(rows, u"CBU_ALIAS"_qs), QStringList{u"DIST.SUR.PAGOS"_qs});
    EXPECT_EQ(ColumnTexts(rows, u"SELEC"_qs), QStringList{u"N"_qs});
}

INSTANTIATE_TEST_SUITE_P(Backends, TransferExportTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace TransferExportTests
