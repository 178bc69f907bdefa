/*
 * Edits stored vouchers through the header provider and checks which columns are written, which
 * refusals come back, and what else changes, such as audit rows and the dates of stock movements.
 * The first fixture sorts one client's demo vouchers by state, and its edit helper turns a few
 * changed columns into an original and a modified row, runs the engine and returns the first
 * refusal. The second fixture adds provider vouchers with a payment and a fixed-fund settlement,
 * and can also call server methods by number after logging in. Results are read back from the
 * database by SQL, because the engine's answer alone does not show which columns were left out.
 */
#include "server/vouchers/VoucherHeaderEdit.h"

#include "AppServerTestSupport.h"
#include "ServerTestDatabase.h"
#include "packet/ApplyResult.h"
#include "server/ProviderEngine.h"
#include "server/core/BzoPropsSchema.h"
#include "ProviderTestSupport.h"
#include "packet/PacketCodec.h"
#include "server/AppServerModules.h"
#include "server/ServerModules.h"
#include "server/Session.h"

namespace VoucherHeaderEditTests {

using namespace AppServerTestSupport;

// The demo's shop client 000003 holds a voucher in each state the edit meets.
class VoucherHeaderEditTest : public StorageTest
{
protected:
    void SetUp() override
    {
        StorageTest::SetUp();
        MigrateCore(db());
        // Rows arrive in key order, so when two vouchers land in the same slot the later one
        // stays.
        db().select(u"SELECT CBTE_ID, CBTE_EST_ID, CBTEDEF_ID FROM CBTES WHERE ID = (SELECT CLI_ID FROM CLIENTES "
                    "WHERE COD_CLI = '000003') ORDER BY CBTE_ID"_qs,
                    {}, [&](const QSqlQuery& row) {
                        const qint64 id = row.value(0).toLongLong();
                        const int state = row.value(1).toInt();
                        // Definition 3 is taken as the note whatever its state. Definition 1 in
                        // state 1 is the paid voucher, and the rest are filed by state, so a state
                        // 1 voucher of another definition goes to m_byState instead of m_paid.
                        if (row.value(2).toInt() == 3)
                            m_note = id;
                        else if (state == 1 && row.value(2).toInt() == 1)
                            m_paid = id;
                        else
                            m_byState.insert(state, id);
                    });
    }

    // Sends a modification of the voucher's header; the first refusal, empty when saved.
    QString edit(qint64 cbteId, const Values& changes)
    {
        // The original row carries what is stored now and the modified row is a copy with the
        // changes laid over it. A name that is not a stored column is skipped without notice, so a
        // misspelt column makes the edit look accepted.
        const ProviderDecl& provider = *m_provider;
        const Values stored = StoredValues(db(), provider, u"CBTE_ID"_qs, cbteId);
        ProviderDelta delta(provider);
        delta.add(0, rsOriginal, stored);
        Values modified = stored;
        for (const auto& [name, value] : changes)
            for (auto& [storedName, storedValue] : modified)
                if (storedName == name)
                    storedValue = value;
        delta.add(0, rsModified, modified);
        ProviderEngine engine(db());
        const ApplyResult outcome = engine.applyUpdates(provider, delta.packet, -1, ApplyRequest{1, Variant()});
        return outcome.errors.isEmpty() ? QString() : outcome.errors.front().message;
    }

    QVariant column(qint64 cbteId, const QString& name)
    {
        // A column name cannot be a bound parameter, so it is put into the text and has to be a
        // plain column of CBTES; the key is bound.
        return db().scalar(u"SELECT %1 FROM CBTES WHERE CBTE_ID = ?"_qs.arg(name), {cbteId});
    }

    std::shared_ptr<const ProviderDecl> m_provider = VoucherHeaderEditProvider();
    // Voucher key by CBTE_EST_ID. Asking for a state the client has no voucher in gives 0, which
    // no test can edit.
    QHash<int, qint64> m_byState;
    // These stay 0 when the demo client has no such voucher.
    qint64 m_paid = 0, m_note = 0;
};

// Sends five changed columns in one accepted edit. The note and the number are written, while the
// definition, client and book are dropped without a refusal, so the columns have to be read back
// one by one.
TEST_P(VoucherHeaderEditTest, OnlyTheDatesNumberAndNoteAreWrittenWithAnAuditRow)
{
    const qint64 pending = m_byState.value(7);
    // Counted before both edits. The final count is one higher, so the refused edit leaves no
    // audit row and the saved one leaves a single row.
    const int audits = db().scalar(u"SELECT COUNT(*) FROM CBTE_AUDIT WHERE CBTE_ID = ?"_qs, {pending}).toInt();
    const QVariant book = column(pending, u"TAL_ID"_qs);
    // A number its book already issued is refused.
    EXPECT_EQ(edit(pending, {{u"CBTE_NRO"_qs, 7602}}), u"Ya existe un comprobante con el número 3-7602-A"_qs);
    EXPECT_EQ(edit(pending, {{u"NOTA"_qs, u"Corregida"_qs}, {u"CBTE_NRO"_qs, 9101}, {u"CBTEDEF_ID"_qs, 3},
                             {u"ID"_qs, 1}, {u"TAL_ID"_qs, 2}}),
              QString());
    EXPECT_EQ(column(pending, u"NOTA"_qs).toString(), u"Corregida");
    EXPECT_EQ(column(pending, u"CBTE_NRO"_qs).toInt(), 9101);
    EXPECT_EQ(column(pending, u"CBTEDEF_ID"_qs).toInt(), 1);
    // The client's real key is not looked up here; it is enough that the 1 that was sent did not
    // replace it.
    EXPECT_NE(column(pending, u"ID"_qs).toInt(), 1);
    EXPECT_EQ(column(pending, u"TAL_ID"_qs), book);
    EXPECT_EQ(column(pending, u"CBTE_EST_ID"_qs).toInt(), 7);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTE_AUDIT WHERE CBTE_ID = ?"_qs, {pending}).toInt(), audits + 1);
}

// Each case expects one particular message, so the test fixes the order of the checks as well as
// their texts.
TEST_P(VoucherHeaderEditTest, TheStoredRowIsJudgedInTheDialogsOrder)
{
    // These rows set the date-control properties by definition: 1 gets S with FEC_EMISION as its
    // field, 4 gets N, and the note's definition 3 gets none. Each insert selects from BZO_PROPS,
    // so a property name missing there would insert nothing.
    db().exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT BZO_ID, BZOPROP_ID, 1, ? "
              "FROM BZO_PROPS WHERE BZO_ID = ? AND PROP_NAME = ?"_qs,
              {u"S"_qs, BzoCbteDef, u"CTRL_FECHA"_qs});
    db().exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT BZO_ID, BZOPROP_ID, 4, ? "
              "FROM BZO_PROPS WHERE BZO_ID = ? AND PROP_NAME = ?"_qs,
              {u"N"_qs, BzoCbteDef, u"CTRL_FECHA"_qs});
    db().exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT BZO_ID, BZOPROP_ID, 1, ? "
              "FROM BZO_PROPS WHERE BZO_ID = ? AND PROP_NAME = ?"_qs,
              {u"FEC_EMISION"_qs, BzoCbteDef, u"CTRL_FEC_FIELD"_qs});
    db().exec(u"INSERT INTO CBL_ASIENTOS (NRO_ASIENTO, NRO_MINUTA, FECHA, CBL_ASI_TIPO_ID, CBL_ASI_EST_ID, "
              "CBL_ASI_CLASIF_ID, CBL_EJER_ID, CBL_ASIENTO_DSCR) SELECT 900, 900, '2026-11-20', 1, 1, 1, "
              "MIN(CBL_EJER_ID), 'Nota de crédito' FROM CBL_EJERCICIOS"_qs);
    // Ties the note to the entry just inserted, found by its highest key, so this must follow that
    // insert directly.
    db().exec(u"INSERT INTO CBL_ASI_CBTES (CBL_ASI_ID, CBTE_ID) VALUES ((SELECT MAX(CBL_ASI_ID) FROM CBL_ASIENTOS), ?)"_qs,
              {m_note});
    // The note has its accounting entry in both of its cases. With a due date of 19/11/2026 the
    // date refusal still comes back, which shows that the dates are judged before the entry; with
    // only a note to change, the entry is what stops it.
    const struct
    {
        const char* what;
        qint64 cbteId;
        Values changes;
        QString refusal;
    } cases[] = {
        {"annulled", m_byState.value(0), {{u"NOTA"_qs, u"x"_qs}},
         u"No es posible editar comprobantes anulados o rechazados."_qs},
        {"rejected", m_byState.value(9), {{u"NOTA"_qs, u"x"_qs}},
         u"No es posible editar comprobantes anulados o rechazados."_qs},
        {"outside every period", m_paid, {{u"NOTA"_qs, u"x"_qs}},
         u"El comprobante no se encuentra dentro de un período válido."_qs},
        {"due before issue", m_note, {{u"FEC_VENC"_qs, Variant(TDateTime::encodeDate(2026, 11, 19))}},
         u"La fecha de vencimiento del comprobante no puede ser menor que la fecha de emisión."_qs},
        {"with its entry", m_note, {{u"NOTA"_qs, u"x"_qs}}, u"No es posible editarlo.\r\nEl comprobante tiene asiento."_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Stops the test when the demo lacks a voucher for the case, since the key would then be 0
        // and the refusal would say nothing about the rule.
        ASSERT_GT(c.cbteId, 0);
        EXPECT_EQ(edit(c.cbteId, c.changes), c.refusal);
        EXPECT_TRUE(column(c.cbteId, u"NOTA"_qs).isNull() || column(c.cbteId, u"NOTA"_qs).toString() != u"x");
    }
}

// Goods move on their voucher's issue date: correcting the date moves them,
// and a voucher edited without touching its date leaves them where they are.
TEST_P(VoucherHeaderEditTest, ACorrectedIssueDateMovesTheVouchersGoods)
{
    const qint64 pending = m_byState.value(7);
    const qint64 line =
        db().scalar(u"SELECT MIN(CBTEDET_ID) FROM CBTE_DET WHERE CBTE_ID = ?"_qs, {pending}).toLongLong();
    ASSERT_GT(line, 0);
    // The movement is dated 2020-01-02, far from the voucher's issue date, so it is plain whether
    // an edit moved it.
    db().exec(u"INSERT INTO STOCK_MOV (ART_ID, DEP_ID, CBTEDET_ID, FEC_MOV, CANT_MOV, USR_ID) "
              "SELECT MIN(ART_ID), (SELECT MIN(DEP_ID) FROM DEPOSITOS), ?, '2020-01-02', -1, 1 FROM ARTICULOS"_qs,
              {line});
    // Reads the date through the dialect's own expression, so the text can be compared on each
    // backend; the first ten characters are the date, as in 2020-01-02.
    const auto moved = [&] {
        return db()
            .scalar(u"SELECT %1 FROM STOCK_MOV WHERE CBTEDET_ID = ?"_qs.arg(
                        db().dialect().selectExpression(u"FEC_MOV"_qs, ftDate)),
                    {line})
            .toString()
            .left(10);
    };
    EXPECT_EQ(edit(pending, {{u"NOTA"_qs, u"Sin mover"_qs}}), QString());
    EXPECT_EQ(moved(), u"2020-01-02"_qs);

    // One day before the stored date is sure to be a real change: 2026-03-10 would become
    // 2026-03-09. The check that follows catches a stored text that did not parse, as adding days
    // to an invalid date leaves it invalid.
    const QDate issued =
        QDate::fromString(column(pending, u"FEC_EMISION"_qs).toString().left(10), Qt::ISODate).addDays(-1);
    ASSERT_TRUE(issued.isValid());
    EXPECT_EQ(edit(pending, {{u"FEC_EMISION"_qs, Variant(TDateTime::encodeDate(issued.year(), issued.month(),
                                                                                 issued.day()))}}),
              QString());
    EXPECT_EQ(moved(), issued.toString(Qt::ISODate));
}

// Covers the tests of this fixture only; the derived fixture below is a suite of its own and needs
// its own instantiation.
INSTANTIATE_TEST_SUITE_P(Backends, VoucherHeaderEditTest, testing::ValuesIn(TestBackends()), BackendName);

Variant day(int year, int month, int dayOfMonth) { return Variant(TDateTime::encodeDate(year, month, dayOfMonth)); }

// A provider invoice on account of 1000, issued 10/3/2026 and paid by a
// payment of 20/3; and one paid from the fixed fund, covered by the
// settlement of 15/3.
class ProviderVoucherEditTest : public VoucherHeaderEditTest
{
protected:
    // The base goes first because it migrates the schema. The provider's key and the fund must
    // then exist before the vouchers that refer to them, and each voucher before the imputation
    // that names it.
    void SetUp() override
    {
        VoucherHeaderEditTest::SetUp();
        m_provider_id = db().scalar(u"SELECT MIN(PROV_ID) FROM PROVEEDORES"_qs).toLongLong();
        m_fund = db().insertReturning(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, COD_CTA, NRO_CTA, CUENTA, "
                                      "CTA_EST_ID, FEC_INI, DEFECTO) VALUES (5, 1, 104, 'FF-1', 'FF-1', "
                                      "'Fondo fijo administración', 1, '2026-01-01', 'N')"_qs,
                                      {}, u"CTA_ID"_qs)
                     .toLongLong();
        // Condition 2 sets the invoice on account apart from the other three vouchers, which use
        // 1. Only the expense carries the fund, and a null QVariant leaves that column empty.
        m_invoice = voucher(u"2026-03-10"_qs, 2, QVariant());
        imputedBy(voucher(u"2026-03-20"_qs, 1, QVariant()), m_invoice);
        m_expense = voucher(u"2026-03-10"_qs, 1, m_fund);
        m_settlement = voucher(u"2026-03-15"_qs, 1, QVariant());
        imputedBy(m_settlement, m_expense);
    }

    // Inserts directly, without the provider's checks. The one date fills both issue and
    // imputation, and the number is raised before use, so the invoice is 301, its payment 302, the
    // expense 303 and the settlement 304.
    qint64 voucher(const QString& issued, int condition, const QVariant& fund)
    {
        return db().insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_IMPUT, "
                                    "CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, USR_ID, COND_VTA_ID, "
                                    "CTA_FONDO_FIJO_ID) VALUES (116, 1, ?, ?, ?, 7, ?, 'A', 1000, 0, 1, ?, ?)"_qs,
                                    {m_provider_id, issued, issued, ++m_number, condition, fund}, u"CBTE_ID"_qs)
            .toLongLong();
    }

    // The payment comes first and the voucher it pays second; swapping them would make the invoice
    // the payer. The 1000 covers the full amount that voucher() gives.
    void imputedBy(qint64 payment, qint64 paid)
    {
        db().exec(u"INSERT INTO CBTE_IMPUT (CBTE_ID, CBTE_CANCEL_ID, CBTE_APLIC_ID, MONTO_IMPUT) VALUES (?, ?, ?, 1000)"_qs,
                  {payment, paid, payment});
    }

    // Builds its own modules and session for each call and logs in as admin first. The session id
    // the login returns is the first argument of the call, and both calls have to share the same
    // session object.
    Variant mdc(int number, qint64 cbteId)
    {
        std::unique_ptr<ServerModules> modules = MakeAppServerModules();
        ConnectionSession session;
        VariantArray login = LoginArguments(u"admin"_qs, AdminPassword);
        CallContext loginContext{db(), session, *modules, login};
        const QString sid = modules->find(u"rdmMain"_qs).call(1, loginContext)[0].toString();
        VariantArray arguments{sid, cbteId};
        CallContext context{db(), session, *modules, arguments};
        return modules->find(u"rdmMDC"_qs).call(number, context);
    }

    // m_provider_id is the supplier's key, not to be confused with the inherited m_provider, which
    // is the declaration being tested.
    qint64 m_provider_id = 0, m_fund = 0, m_invoice = 0, m_expense = 0, m_settlement = 0;
    int m_number = 300;
};

TEST_P(ProviderVoucherEditTest, TheDatesKeepBeforeWhatPaidTheVoucher)
{
    // The dates are chosen one day past each limit: 21/3 against the payment of 20/3, 16/3 against
    // the settlement of 15/3, and an entry on 9/3 against an issue on 10/3. The edits after the
    // loop use the limits themselves and are saved, so the same day is allowed.
    const struct
    {
        const char* what;
        qint64 cbteId;
        Values changes;
        QString refusal;
    } cases[] = {
        {"issued after the payment", m_invoice, {{u"FEC_EMISION"_qs, day(2026, 3, 21)}},
         u"La fecha de emisión del comprobante no puede ser mayor que la fecha del comprobante imputado mas antiguo."_qs},
        {"imputed after the payment", m_invoice, {{u"FEC_IMPUT"_qs, day(2026, 3, 21)}},
         u"La fecha de imputación del comprobante no puede ser mayor que la fecha del comprobante imputado mas "
         "antiguo."_qs},
        {"entered before issued", m_invoice, {{u"FEC_INGRESO"_qs, day(2026, 3, 9)}},
         u"La fecha de ingreso del comprobante no puede ser menor que la fecha de emisión."_qs},
        {"issued after the settlement", m_expense, {{u"FEC_EMISION"_qs, day(2026, 3, 16)}},
         u"La fecha de emisión del comprobante [16/03/2026] no debe ser mayor a la del comprobante de rendición de "
         "fondo fijo [15/03/2026]"_qs},
        {"another fund under a settlement", m_expense, {{u"CTA_FONDO_FIJO_ID"_qs, Variant::null()}},
         u"El fondo fijo de un comprobante ya rendido no se cambia."_qs},
        {"a fund that is no fixed fund", m_invoice, {{u"CTA_FONDO_FIJO_ID"_qs, 1}},
         u"La cuenta 1 no es una cuenta de fondo fijo."_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(edit(c.cbteId, c.changes), c.refusal);
    }
    // None of the refused edits may have moved the date; the accepted edit below also starts from
    // this stored value.
    EXPECT_EQ(column(m_invoice, u"FEC_EMISION"_qs).toString().left(10), u"2026-03-10"_qs);

    // Up to the payment's day, and with the provider's fiscal data, the edit is saved.
    EXPECT_EQ(edit(m_invoice, {{u"FEC_EMISION"_qs, day(2026, 3, 20)}, {u"CAE"_qs, u"71234567890123"_qs},
                               {u"NRO_CBTE"_qs, u"0007-00000301"_qs}, {u"CTA_FONDO_FIJO_ID"_qs, int(m_fund)}}),
              QString());
    EXPECT_EQ(column(m_invoice, u"CAE"_qs).toString(), u"71234567890123"_qs);
    EXPECT_EQ(column(m_invoice, u"CTA_FONDO_FIJO_ID"_qs).toLongLong(), m_fund);
    // The settlement's own day is accepted, where 16/3 was refused above.
    EXPECT_EQ(edit(m_expense, {{u"FEC_EMISION"_qs, day(2026, 3, 15)}}), QString());
}

// A client voucher's fiscal data stay as stored whatever the client sends.
TEST_P(ProviderVoucherEditTest, OnlyAProviderVouchersFiscalDataAreCorrected)
{
    const qint64 pending = m_byState.value(7);
    // The edit counts as saved although it carries a CAE: the note is written and the CAE is left
    // out without a refusal.
    EXPECT_EQ(edit(pending, {{u"CAE"_qs, u"71234567890123"_qs}, {u"NOTA"_qs, u"Corregida"_qs}}), QString());
    EXPECT_TRUE(column(pending, u"CAE"_qs).isNull() || column(pending, u"CAE"_qs).toString().isEmpty());
    EXPECT_EQ(column(pending, u"NOTA"_qs).toString(), u"Corregida"_qs);
}

// 94 names the settlement of a fixed-fund voucher only; 95 the oldest
// payment's date, 0 for a voucher nothing paid.
TEST_P(ProviderVoucherEditTest, TheEditsCallsNameTheSettlementAndTheOldestPayment)
{
    // Decodes the packet that call 94 returns and lists its voucher keys, so "no settlement" shows
    // as an empty list.
    const auto settlement = [&](qint64 cbteId) {
        return ColumnTexts(decodePacket(mdc(94, cbteId).toBytes()), u"CBTE_ID"_qs);
    };
    EXPECT_EQ(settlement(m_expense), QStringList{QString::number(m_settlement)});
    // The invoice does have a payment, but no fund, so the payment must not be reported as a
    // settlement.
    EXPECT_EQ(settlement(m_invoice), QStringList{});
    EXPECT_EQ(mdc(95, m_invoice).toDateTime(), TDateTime::encodeDate(2026, 3, 20));
    EXPECT_EQ(mdc(95, m_settlement).toInt(), 0);
}

// A line's article is corrected on a provider voucher, taking the article's
// code and class whatever the client sends; a client voucher's lines and an
// annulled voucher's stay as they are.
TEST_P(ProviderVoucherEditTest, OnlyAProviderVouchersLinesChangeTheirArticle)
{
    // Adds a line copied from the article GTOADM, so the code stored before any change is known.
    const auto line = [&](qint64 cbteId) {
        return db().insertReturning(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, SALDO, IMPORTE, "
                                    "ART_CLASIF_ID) SELECT ?, ART_ID, COD_ART, DESCRIPCION, 1, 0, 1000, ART_CLASIF_ID "
                                    "FROM ARTICULOS WHERE COD_ART = 'GTOADM'"_qs,
                                    {cbteId}, u"CBTEDET_ID"_qs)
            .toLongLong();
    };
    // Any article but GTOADM will do; its code differs, so a corrected line can be told from an
    // untouched one.
    const qint64 other = db().scalar(u"SELECT MAX(ART_ID) FROM ARTICULOS WHERE COD_ART <> 'GTOADM'"_qs).toLongLong();
    const auto changeArticle = [&](qint64 cbteId, qint64 lineId) {
        const ProviderDecl& lines = *m_provider->details.front().provider;
        ProviderDelta delta(*m_provider);
        const auto master = delta.add(0, rsUnmodified, {{u"CBTE_ID"_qs, int(cbteId)}});
        // Marks the header as unchanged but carrying detail changes, so the delta corrects a line
        // without editing the voucher itself.
        delta.packet.levels[0].rowStates[master] = quint8(rsUnmodified | rsDetailUpdates);
        Values stored = StoredValues(db(), lines, u"CBTEDET_ID"_qs, lineId);
        // The original row has to be added before the loop, which overwrites the same list to make
        // the modified row.
        delta.add(1, rsOriginal, stored, master);
        for (auto& [name, value] : stored)
            if (name == u"ART_ID")
                value = Variant(int(other));
            else if (name == u"COD_ART")
                value = Variant(u"NO-SE-CREE"_qs);
        delta.add(1, rsModified, stored, master);
        ProviderEngine engine(db());
        const ApplyResult outcome = engine.applyUpdates(*m_provider, delta.packet, -1, ApplyRequest{1, Variant()});
        return outcome.errors.isEmpty() ? QString() : outcome.errors.front().message;
    };
    const QString storedCode = u"SELECT COD_ART FROM CBTE_DET WHERE CBTEDET_ID = ?"_qs;

    const qint64 providerLine = line(m_invoice);
    EXPECT_EQ(changeArticle(m_invoice, providerLine), QString());
    // The client sent NO-SE-CREE as the code, so finding the article's own code here proves it was
    // looked up on the server.
    EXPECT_EQ(db().scalar(storedCode, {providerLine}).toString(),
              db().scalar(u"SELECT COD_ART FROM ARTICULOS WHERE ART_ID = ?"_qs, {other}).toString());

    const qint64 clientLine = db().scalar(u"SELECT MIN(CBTEDET_ID) FROM CBTE_DET WHERE CBTE_ID = ?"_qs,
                                          {m_byState.value(7)})
                                  .toLongLong();
    // This line belongs to a client voucher, so the refusal is about the kind of voucher, and the
    // code must still be GTOADM afterwards.
    EXPECT_EQ(changeArticle(m_byState.value(7), clientLine),
              u"Las líneas de un comprobante guardado no se corrigen desde su encabezado."_qs);
    EXPECT_EQ(db().scalar(storedCode, {clientLine}).toString(), u"GTOADM"_qs);

    // The expense is a provider voucher, whose lines could otherwise be corrected, so annulling it
    // makes its state the only reason for the refusal. The line is added first, while the voucher
    // is still in state 1.
    const qint64 annulledLine = line(m_expense);
    db().exec(u"UPDATE CBTES SET CBTE_EST_ID = 0 WHERE CBTE_ID = ?"_qs, {m_expense});
    EXPECT_EQ(changeArticle(m_expense, annulledLine), u"No es posible editar comprobantes anulados o rechazados."_qs);
    EXPECT_EQ(db().scalar(storedCode, {annulledLine}).toString(), u"GTOADM"_qs);
}

INSTANTIATE_TEST_SUITE_P(Backends, ProviderVoucherEditTest, testing::ValuesIn(TestBackends()), BackendName);

} // namespace VoucherHeaderEditTests
