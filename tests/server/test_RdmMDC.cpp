/*
 * Checks, mostly once per database backend, that the rdmMDC module saves a voucher with everything
 * attached to it or saves nothing, and that its numbered calls answer from the same tables. A test
 * builds a ProviderDelta with negative temporary keys, packs the side datasets as CompanionPacket
 * bytes into fixed positions of an envelope, and sends both through ProviderEngine, the
 * multi-dataset call or the full request handler. It then takes the first error or the server's
 * keys from the ApplyResult and compares balances and row counts in the tables. The fixture's
 * SetUp has to log the clerk in first, because calls and saves use that session and the user ids
 * it looks up. Many tests run a list of cases in order, with later cases relying on what earlier
 * ones left stored.
 */
#include "server/RdmMDC.h"

#include "AppServerTestSupport.h"
#include "LockWaits.h"
#include "ProviderTestSupport.h"
#include "ServerTestDatabase.h"
#include "common/Exceptions.h"
#include "packet/ApplyResult.h"
#include "server/AppServerHandler.h"
#include "server/AppServerModules.h"
#include "packet/Protocol.h"
#include "server/ProviderEngine.h"
#include "server/ServerModules.h"
#include "server/Session.h"
#include "server/vouchers/PricingFooter.h"
#include "server/vouchers/VoucherCalls.h"
#include "server/vouchers/VoucherProviders.h"
#include "server/vouchers/VoucherSaveKey.h"
#include "server/vouchers/VoucherValues.h"
#include "server/vouchers/VoucherAnnulment.h"
#include "server/vouchers/VoucherBalances.h"
#include "server/CoreSchema.h"
#include "server/SqlDialect.h"
#include "server/vouchers/VouchersSchema.h"
#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/treasury/AccountBalances.h"
#include "server/treasury/TreasuryProviders.h"

#include <cmath>
#include <stdexcept>
#include <QMutex>
#include <QSemaphore>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>

namespace RdmMDCTests {

using namespace AppServerTestSupport;

// Demo books: 1 "Facturas A" automatic and never restarting, 3 receipts
// restarting every year, 4 delivery notes numbered by hand.
constexpr int InvoicesA = 1;
constexpr int Receipts = 3;
constexpr int DeliveryNotes = 4;
// Definition ids and book ids are separate series held in plain ints: definition 4 is issued on
// book 3 and definition 5 on book 4. Swapping the first two arguments of voucherDelta therefore
// still compiles, and asks for a different kind of voucher on a different book.
constexpr int InvoiceDefinition = 1;
constexpr int ReceiptDefinition = 4;
constexpr int DeliveryNoteDefinition = 5;
// A demo phone kept by serial number: A15-0001 and A15-0003 are in the
// central deposit, A15-0002 was sold.
constexpr int Phone = 2;
constexpr int CentralDeposit = 1;

// Amounts are written here with a dot for the decimals, while the refusals expected below print
// them with a comma: a quantity given as 1.005 is quoted back by the server as 1,005.
Currency money(const char16_t* text) { return Currency::parse(QStringView(text)); }

// The level of a provider's packet reached through a nested field.
int levelOf(const DataPacket& packet, int parent, const QString& field)
{
    // Starts at 1 because level 0 is the root and hangs from nothing. parentField is an index into
    // the parent's own fields, so the name is looked up in the parent's store; checking
    // parentLevel first keeps that index from being read against the wrong dataset.
    for (int i = 1; i < packet.levels.size(); ++i)
        if (packet.levels[i].parentLevel == parent
            && packet.levels[parent].store.field(packet.levels[i].parentField).name == field)
            return i;
    // Records a failure and carries on, since GoogleTest's fatal assertions can only be used in
    // functions that return void. The caller receives -1, which is not a usable level.
    ADD_FAILURE() << "no nested " << field.toStdString();
    return -1;
}

// A companion dataset's whole content, as the envelopes carry it.
struct CompanionPacket
{
    // Borrows ProviderDelta for its row building and linking, then clears the delta flag so that
    // the packet is encoded as plain rows instead of as a list of changes.
    explicit CompanionPacket(const ProviderDecl& provider) : rows(provider) { rows.packet.isDelta = false; }

    // Returns the new row's id so that it can be passed back as the parent of nested rows, as the
    // due date tests do for their detail. Rows at level 0 keep the default NoRow.
    RecordStore::RowId add(int level, const Values& values, RecordStore::RowId parent = RecordStore::NoRow)
    {
        const RecordStore::RowId row = rows.add(level, rsUnmodified, values, parent);
        // A plain content packet carries no row states, so whatever the add recorded for this
        // level is dropped each time. Leaving it would mix change information into a packet whose
        // delta flag is off.
        rows.packet.levels[level].rowStates.clear();
        return row;
    }
    // Encodes the rows present at the moment of the call. Rows added afterwards are not in the
    // returned value, so fill the packet completely before putting it in an envelope.
    Variant bytes() const { return Variant(encodePacket(rows.packet)); }

    ProviderDelta rows;
};

class RdmMDCTest : public StorageTest
{
protected:
    void SetUp() override
    {
        // The order matters: the base class prepares the database, the migration runs on it, and
        // only then can the login and the id lookups read users and clients from it.
        StorageTest::SetUp();
        MigrateCore(db());
        m_sessionId = login(db(), m_session);
        m_clerk = db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'cajero'"_qs).toInt();
        // The admin's id is what the deltas claim as their user, while the clerk is the one logged
        // in. Keeping the two apart lets a test see that the server stores the session's user and
        // not the one the client wrote.
        m_admin = db().scalar(u"SELECT USR_ID FROM USUARIOS WHERE USR_NAME = 'admin'"_qs).toInt();
        m_client = db().scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs).toInt();
    }

    // Runs call 1 of rdmMain and returns the session id from position 0 of its answer, filling the
    // given session on the way. Tests that change the clerk's groups call it again and replace
    // m_sessionId, so that the calls that follow run under a login made after the change.
    QString login(Database& database, ConnectionSession& session)
    {
        VariantArray arguments = LoginArguments(u"cajero"_qs, ClerkPassword);
        CallContext context{database, session, *m_modules, arguments};
        return m_modules->find(u"rdmMain"_qs).call(1, context)[0].toString();
    }

    const ProviderDecl& provider(const QString& name) const
    {
        return m_modules->find(u"rdmMDC"_qs).providers().find(name);
    }

    // Puts the session id in front, so a test lists only the call's own arguments: mdc(83,
    // {InvoicesA, 0, issued}) reaches the module as session, book, 0 and date. The arguments are
    // taken by value because the prepend changes them.
    Variant mdc(int number, VariantArray arguments)
    {
        arguments.prepend(m_sessionId);
        CallContext context{db(), m_session, *m_modules, arguments};
        return m_modules->find(u"rdmMDC"_qs).call(number, context);
    }

    // Turns a refusal into its message and an accepted call into an empty string. Only the
    // application's own Exception is caught; any other exception type escapes and fails the test,
    // so it cannot pass for a refusal.
    QString refusalOf(int number, VariantArray arguments)
    {
        try {
            mdc(number, std::move(arguments));
        } catch (const Exception& error) {
            return error.message();
        }
        return QString();
    }

    // A new voucher of a definition and book: a header under -1 with the
    // number the client proposes, and its lines, each with one tax row.
    ProviderDelta voucherDelta(int definition, int book, TDateTime issued, const QList<Currency>& lines,
                               int proposedNumber = 0, const QString& providerName = u"prCbte"_qs,
                               const QString& serialSold = QString())
    {
        // The provider decides which nested datasets the packet has, so it must be chosen before
        // any row is added; the level numbers looked up further down hold for this packet's
        // layout.
        ProviderDelta delta(provider(providerName));
        Currency total;
        for (const Currency& line : lines)
            total = total + line;
        // The state -1, point of sale 0, letter Z and admin user are values the server overrides
        // when the book numbers the voucher: the first test gets 1, 3, A and the clerk back.
        // Amount and balance are both the plain sum of the lines, so lines of 60 and 40 give 100,
        // and the tax rows add nothing to it.
        const auto header = delta.add(0, rsInserted,
                                      {{u"CBTE_ID"_qs, -1}, {u"CBTEDEF_ID"_qs, definition}, {u"CBTE_EST_ID"_qs, -1},
                                       {u"ID"_qs, m_client}, {u"FEC_EMISION"_qs, issued}, {u"TAL_ID"_qs, book},
                                       {u"CBTE_PTOVTA"_qs, 0}, {u"CBTE_NRO"_qs, proposedNumber},
                                       {u"CBTE_LETRA"_qs, u"Z"_qs}, {u"IMPORTE"_qs, total}, {u"SALDO"_qs, total},
                                       {u"USR_ID"_qs, m_admin}, {u"DISCRIMINA_IVA"_qs, u"N"_qs}});
        // Other providers get the bare header, and `lines` then only sets its total: a receipt
        // built with {5} has an amount of 5 and no line row. Receipt tests add their imputations
        // themselves, because those live in datasets of their own.
        if (providerName != u"prCbte")
            return delta;
        delta.packet.levels[0].store.setValue(header, delta.packet.levels[0].store.indexOf(u"REGISTRO_FISCAL"), u"N"_qs);
        delta.packet.levels[0].store.setValue(header, delta.packet.levels[0].store.indexOf(u"CBTE_ELECTR"), u"N"_qs);
        const int lineLevel = levelOf(delta.packet, 0, u"qrCbteDet"_qs);
        const int taxLevel = levelOf(delta.packet, lineLevel, u"qrCbteDetImpto"_qs);
        const int footerLevel = levelOf(delta.packet, 0, u"qrCbtePie"_qs);
        const int stockLevel = levelOf(delta.packet, lineLevel, u"qrStockMov"_qs);
        // Temporary keys count down from -1 and are distinct only within their own dataset: the
        // header, its first line and that line's tax row are all -1. The second line and its tax
        // row are -2. The server replaces them with real keys when it saves.
        int key = -1;
        for (const Currency& amount : lines) {
            const auto line = delta.add(lineLevel, rsInserted,
                                        {{u"CBTEDET_ID"_qs, key}, {u"CBTE_ID"_qs, -1}, {u"ART_ID"_qs, 5},
                                         {u"COD_ART"_qs, u"ART-5"_qs}, {u"DESCRIPCION"_qs, u"Cuota social"_qs},
                                         {u"CANT"_qs, money(u"1")}, {u"IMPORTE"_qs, amount}, {u"SALDO"_qs, amount},
                                         {u"ART_CLASIF_ID"_qs, 1}},
                                        header);
            delta.add(taxLevel, rsInserted,
                      {{u"CBTEDETIMPTO_ID"_qs, key}, {u"CBTEDET_ID"_qs, key}, {u"IMPTO_ID"_qs, 1},
                       {u"ALICUOTA"_qs, money(u"21")}, {u"BASE_IMPONIBLE"_qs, amount},
                       {u"MONTO_IMPTO"_qs, amount * money(u"0.21")}},
                      line);
            // Only the first line moves stock, and only when a serial is given. The stock row
            // names the phone, while the line itself keeps article 5; the link between the two is
            // the line key -1 and the parent row.
            if (key == -1 && !serialSold.isEmpty())
                delta.add(stockLevel, rsInserted,
                          {{u"STK_MOV_ID"_qs, -1}, {u"ART_ID"_qs, Phone}, {u"DEP_ID"_qs, CentralDeposit},
                           {u"CBTEDET_ID"_qs, -1}, {u"FEC_MOV"_qs, issued}, {u"CANT_MOV"_qs, -1.0},
                           {u"NRO_SERIE"_qs, serialSold}, {u"USR_ID"_qs, m_admin}},
                          line);
            --key;
        }
        delta.add(footerLevel, rsInserted,
                  {{u"CBTEPIE_ID"_qs, -1}, {u"CBTE_ID"_qs, -1}, {u"NRO_ORDEN"_qs, 0}, {u"TEXTO"_qs, u"Total"_qs},
                   {u"IMPORTE"_qs, total}},
                  header);
        return delta;
    }

    // The twelve positions of a voucher applied by itself, all empty.
    static VariantArray emptyEnvelope() { return VariantArray(12); }

    // As the clerk logged in at PC-CAJA-1 unless another computer is named.
    ApplyResult apply(const ProviderDelta& delta, const Variant& callerData, Database* database = nullptr,
                      int userId = 0, const QString& providerName = u"prCbte"_qs,
                      const QString& computer = u"PC-CAJA-1"_qs)
    {
        // Goes straight to the engine, so no session is involved: user and computer are whatever
        // the caller passes, with user 0 meaning the clerk. Code running in another thread must
        // pass its own Database, because a Qt database connection may be used only from the thread
        // that opened it.
        ProviderEngine engine(database ? *database : db());
        return engine.applyUpdates(provider(providerName), delta.packet, -1,
                                   ApplyRequest{userId ? userId : m_clerk, callerData, computer});
    }

    // AS_ApplyUpdates as a client dataset sends it, through the server's
    // request handler on a connection of its own.
    ApplyResult applyThroughServer(const ProviderDelta& delta, const Variant& callerData)
    {
        // The fixture's session lives in m_session, which this handler does not know, so it logs
        // in again on its own connection and wraps that session id with the envelope. The delta
        // crosses as encoded bytes here, so the packet encoding and the request dispatch are
        // exercised too, which apply() skips.
        std::shared_ptr<const ServerModules> modules = MakeAppServerModules();
        AppServerHandler handler(modules, db().settings(), ConnectionInfo{7, u"127.0.0.1"_qs});
        const QString session =
            handler.handle({u"rdmMain"_qs, 1, LoginArguments(u"cajero"_qs, ClerkPassword)}).result[0].toString();
        const Reply reply = handler.handle({u"rdmMDC"_qs, ProviderMethod::ApplyUpdates,
                                            {u"prCbte"_qs, Variant(encodePacket(delta.packet)), -1, 0,
                                             SessionEnvelope(session, callerData)}});
        return ApplyResult::fromVariant(reply.result);
    }

    // Call 3000 as SaveCbte and SaveRecibo make it, with a further dataset
    // of the module saved after the voucher when given; the error count.
    int applyMulti(const ProviderDelta& delta, const Variant& callerData, Variant* result = nullptr,
                   const QString& providerName = u"prCbte"_qs, const ProviderDelta* further = nullptr,
                   const QString& furtherProvider = QString())
    {
        // Deltas and providers are parallel arrays: position 0 of each belongs to the voucher and
        // position 1 to the further dataset. Appending to one without the other would save a delta
        // against the wrong provider.
        VariantArray deltas{Variant(encodePacket(delta.packet))};
        VariantArray providers{Variant::arrayOf({u"rdmMDC"_qs, providerName})};
        if (further) {
            deltas.append(Variant(encodePacket(further->packet)));
            providers.append(Variant::arrayOf({u"rdmMDC"_qs, furtherProvider}));
        }
        // The call writes its results back into the first argument, which is why the arguments are
        // a named local and the voucher's result is read from arguments[0][0] after the call. The
        // returned number is only the count of errors.
        VariantArray arguments{Variant(deltas), Variant(providers), SessionEnvelope(m_sessionId, callerData)};
        CallContext context{db(), m_session, *m_modules, arguments};
        const int errors = m_modules->find(u"rdmMDC"_qs).call(ApplyUpdatesMultiCall, context).toInt();
        if (result)
            *result = arguments[0][0];
        return errors;
    }

    // Finds a value the server changed in a sent row, by level and by the row's position among the
    // rows of that level. A null Variant means the server sent nothing back for that field, which
    // the manual numbering test relies on; it does not mean the stored value is null.
    static Variant changedValue(const ApplyResult& outcome, int level, int ordinal, const QString& field)
    {
        for (const AppliedRowValues& row : outcome.changedValues)
            if (row.level == level && row.ordinal == ordinal)
                for (const auto& [name, value] : row.values)
                    if (name == field)
                        return value;
        return Variant();
    }

    // An empty string stands for a save without errors, so tests can compare accepted and refused
    // cases with the same EXPECT_EQ. Errors after the first are not looked at.
    static QString firstError(const ApplyResult& outcome)
    {
        return outcome.errors.isEmpty() ? QString() : outcome.errors.front().message;
    }

    // A stored voucher with a pending balance, to be imputed; the demo
    // client's unless another holder is named.
    int owedVoucher(const Currency& balance, int holder = 0)
    {
        // The row is inserted with plain SQL and so passes none of the checks of a save. It has no
        // book, number or letter, which is why a refusal names such a voucher as Factura
        // 0000-00000000-. It belongs to the invoice definition and is dated before the receipts
        // that pay it.
        if (holder == 0)
            holder = m_client;
        return db()
            .insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, IMPORTE, SALDO, USR_ID) "
                             "VALUES (1, 1, ?, '2026-03-02', ?, ?, ?)"_qs,
                             {holder, balance.toDouble(), balance.toDouble(), m_clerk}, u"CBTE_ID"_qs)
            .toInt();
    }

    // Cash into the demo's box, as a voucher's values.
    Variant cash(const Currency& amount)
    {
        const int box =
            db().scalar(u"SELECT CTA_ID FROM CUENTAS WHERE BZO_ID = 5 AND ID = 1 AND CTA_TIPO_ID = 101"_qs).toInt();
        // Kept in a named local so that the declaration the packet is built on stays alive until
        // the packet has been encoded.
        const auto values = AccountValuesProvider();
        CompanionPacket packet(*values);
        packet.add(0, {{u"CTA_MOV_ID"_qs, -1}, {u"VAL_TIPO_ID"_qs, 1}, {u"CTA_ID"_qs, box},
                       {u"CTAMOV_OPER_ID"_qs, 1}, {u"IMPORTE"_qs, amount}});
        return packet.bytes();
    }

    // A receipt's own envelope carrying that cash.
    Variant receiptEnvelope(const Currency& cashAmount)
    {
        // A receipt's envelope has five positions and holds the values packet directly in position
        // 1. The twelve-position envelope of the other vouchers wraps the same packet in a pair
        // there, so the two cannot be exchanged.
        VariantArray envelope(5);
        envelope[1] = cash(cashAmount);
        return Variant(envelope);
    }

    static void setHeader(ProviderDelta& delta, const QString& field, const Variant& value)
    {
        // Row 0 of level 0 is the header, since voucherDelta adds it before anything else. Setting
        // the amount or balance here does not touch the lines or the imputations, so the caller
        // keeps the figures in agreement.
        RecordStore& header = delta.packet.levels[0].store;
        header.setValue(0, header.indexOf(field), value);
    }

    Currency balanceOf(int cbteId)
    {
        // The balance is read as text and parsed, so the comparison is made on decimal digits and
        // not on a floating-point value handed over by the database driver.
        return Currency::parse(
            db().scalar(u"SELECT CAST(SALDO AS VARCHAR(30)) FROM CBTES WHERE CBTE_ID = ?"_qs, {cbteId}).toString());
    }

    // The demo data already has rows in many of these tables, so tests take a count before acting
    // and compare with it afterwards instead of expecting fixed totals. The table name is pasted
    // into the SQL and has to be a literal from the test.
    int count(const QString& table) { return db().scalar(u"SELECT COUNT(*) FROM "_qs + table).toInt(); }

    // A line of a stored voucher with its pending balance.
    int owedLine(int cbteId, const Currency& balance)
    {
        // Amount and balance start equal, and the voucher's own balance is left alone. The caller
        // decides how the two relate: lines of 400 and 600 under a voucher of 1000 agree, while a
        // line of 1000 under one of 1030 leaves 30 that belong to no line.
        return db()
            .insertReturning(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, SALDO, IMPORTE, "
                             "ART_CLASIF_ID) VALUES (?, 5, 'ART-5', 'Cuota social', 1, ?, ?, 1)"_qs,
                             {cbteId, balance.toDouble(), balance.toDouble()}, u"CBTEDET_ID"_qs)
            .toInt();
    }

    // A receipt of 500 in cash paying an instalment of 1000 whose lines owe
    // 400 and 600: the first whole (320 + its discount of 80), 180 of the
    // other with `interestDiscount`; `discount` is the imputation's.
    ProviderDelta partPayment(int owed, int capital, int interest, TDateTime issued, const char16_t* discount,
                              const char16_t* interestDiscount)
    {
        // Built without lines, so the helper's total is zero and the amount is set by hand
        // afterwards. The balance is set to zero because the whole 500 is imputed and nothing is
        // left in the client's favour.
        ProviderDelta delta = voucherDelta(ReceiptDefinition, Receipts, issued, {}, 0, u"prRecibo"_qs);
        setHeader(delta, u"IMPORTE"_qs, money(u"500"));
        setHeader(delta, u"SALDO"_qs, Currency());
        const int imputations = levelOf(delta.packet, 0, u"qrRecImput"_qs);
        const int lines = levelOf(delta.packet, imputations, u"qrRecImputDet"_qs);
        const auto paid = delta.add(imputations, rsInserted,
                                    {{u"CBTEIMPUT_ID"_qs, -1}, {u"CBTE_ID"_qs, -1}, {u"CBTE_CANCEL_ID"_qs, owed},
                                     {u"CBTE_APLIC_ID"_qs, -1}, {u"SALDO"_qs, money(u"1000")},
                                     {u"IMP_DTO"_qs, money(discount)}, {u"MONTO_IMPUT"_qs, money(u"500")}},
                                    0);
        // A line's MONTO_IMPUT includes its discount, so 400 with a discount of 80 stands for 320
        // in cash. The 180 of the second line completes the 500 that the imputation row carries.
        delta.add(lines, rsInserted,
                  {{u"CBTEIMPUTDET_ID"_qs, -1}, {u"CBTEIMPUT_ID"_qs, -1}, {u"CBTEDET_ID"_qs, capital},
                   {u"MONTO_DTO"_qs, money(u"80")}, {u"MONTO_IMPUT"_qs, money(u"400")}},
                  paid);
        Values second{{u"CBTEIMPUTDET_ID"_qs, -2}, {u"CBTEIMPUT_ID"_qs, -1}, {u"CBTEDET_ID"_qs, interest},
                      {u"MONTO_IMPUT"_qs, money(u"180")}};
        // A null pointer leaves the field out of the row altogether, which is not the same input
        // as a discount of zero.
        if (interestDiscount)
            second.push_back({u"MONTO_DTO"_qs, money(interestDiscount)});
        delta.add(lines, rsInserted, second, paid);
        return delta;
    }

    Currency lineBalanceOf(int cbteDetId)
    {
        return Currency::parse(db().scalar(u"SELECT CAST(SALDO AS VARCHAR(30)) FROM CBTE_DET WHERE CBTEDET_ID = ?"_qs,
                                           {cbteDetId})
                                   .toString());
    }

    std::unique_ptr<ServerModules> m_modules = MakeAppServerModules();
    // Handed to each call together with m_sessionId. Both come from the same login, so a test that
    // logs in again passes this object and stores the new id at once.
    ConnectionSession m_session;
    QString m_sessionId;
    int m_clerk = 0;
    int m_admin = 0;
    int m_client = 0; // a demo client, the counterparty of the vouchers saved
};

// Sends one voucher with most of the companions it can have and then looks for each of them in the
// tables. The expected results are chosen so that a temporary key left unresolved, or a companion
// tied to the wrong voucher, shows up in a query.
TEST_P(RdmMDCTest, AVoucherIsSavedWholeAndReadBackWithTheServersNumberAndKeys)
{
    const int owed = owedVoucher(money(u"100"));
    const TDateTime issued = TDateTime::encodeDate(2026, 5, 4);
    // Call 83 previews the next number without taking it, so it has to be asked before the save.
    // The delta proposes 777, and the test passes only if the server ignores that and uses the
    // previewed number.
    const int expectedNumber = mdc(83, {InvoicesA, 0, issued}).toInt();
    ProviderDelta delta = voucherDelta(InvoiceDefinition, InvoicesA, issued, {money(u"60"), money(u"40")}, 777,
                                       u"prCbte"_qs, u"A15-0001"_qs);

    CompanionPacket counterparty(provider(u"prCbteDatos"_qs));
    counterparty.add(0, {{u"CBTE_DATO_ID"_qs, -1}, {u"CBTE_ID"_qs, -1}, {u"RZ_SOC"_qs, u"Pérez, Ana María"_qs},
                         {u"CUIT"_qs, u"27234567891"_qs}, {u"LOCALIDAD"_qs, u"Rosario"_qs}});
    // In CBTE_APLIC_ID the -1 means the voucher being saved, and the server has to turn it into
    // the new key. Imputing 30 of the 100 owed leaves the 70 checked further down.
    CompanionPacket imputations(provider(u"prCbte_Imput"_qs));
    imputations.add(0, {{u"CBTEIMPUT_ID"_qs, -1}, {u"CBTE_ID"_qs, -1}, {u"CBTE_CANCEL_ID"_qs, owed},
                        {u"CBTE_APLIC_ID"_qs, -1}, {u"MONTO_IMPUT"_qs, money(u"30")}});
    CompanionPacket discounts(provider(u"prRecImputDtoRgo"_qs));
    discounts.add(0, {{u"AUX_ID"_qs, 1}, {u"CBTE_ID"_qs, owed}, {u"ART_DTO_RGO_ID"_qs, 1}, {u"ART_ID"_qs, 5},
                      {u"COD_ART"_qs, u"ART-5"_qs}, {u"DESCRIPCION"_qs, u"Cuota social"_qs},
                      {u"ART_CLASIF_ID"_qs, 1}, {u"MONTO_DTO_RGO"_qs, money(u"5")}});
    // The first line leaves what it will move in stock once confirmed.
    delta.add(levelOf(delta.packet, levelOf(delta.packet, 0, u"qrCbteDet"_qs), u"qrCbteStock"_qs), rsInserted,
              {{u"CBTE_STK_ID"_qs, -1}, {u"CBTE_ID"_qs, -1}, {u"CBTEDET_ID"_qs, -1}, {u"ART_ID"_qs, 5},
               {u"CANT"_qs, -2.0}, {u"DEP_ORG_ID"_qs, CentralDeposit}, {u"SERIAL_ENABLED"_qs, u"N"_qs}},
              0);
    CompanionPacket global(provider(u"prCbteDtoRgo"_qs));
    global.add(0, {{u"CBTE_DTO_RGO_ID"_qs, -1}, {u"DTO_RGO_CLASIF_ID"_qs, 2}, {u"PORC_DTO_RGO"_qs, money(u"-10")},
                   {u"PORC"_qs, money(u"-10")}});
    // The detail row points at line -1 of the voucher, a key that belongs to another packet. It
    // can only be resolved once the voucher's lines have been stored, so the due dates depend on
    // the keys given there.
    CompanionPacket dueDates(provider(u"prCbteVenc"_qs));
    const auto due = dueDates.add(0, {{u"CBTE_VENC_ID"_qs, -1}, {u"CBTE_ID"_qs, -1}, {u"NRO_VENC"_qs, 1},
                                      {u"FECHA"_qs, TDateTime::encodeDate(2026, 6, 10)},
                                      {u"IMPORTE"_qs, money(u"100")}});
    dueDates.add(levelOf(dueDates.rows.packet, 0, u"qrCbteVencDet"_qs),
                 {{u"CBTE_VENC_DET_ID"_qs, -1}, {u"CBTE_VENC_ID"_qs, -1}, {u"CBTEDET_ID"_qs, -1},
                  {u"IMPORTE"_qs, money(u"60")}},
                 due);
    VariantArray envelope = emptyEnvelope();
    envelope[0] = counterparty.bytes();
    // Position 1 expects a pair with the values packet first. A packet without rows is accepted
    // there and moves no account.
    envelope[1] = Variant::arrayOf({CompanionPacket(provider(u"prCbteDatos"_qs)).bytes(), Variant()});
    envelope[5] = imputations.bytes();
    envelope[6] = dueDates.bytes();
    envelope[9] = discounts.bytes();
    envelope[10] = global.bytes();
    envelope[11] = Variant::arrayOf({u"dato del diálogo"_qs});

    const ApplyResult outcome = applyThroughServer(delta, Variant(envelope));
    ASSERT_TRUE(outcome.errors.isEmpty()) << firstError(outcome).toStdString();
    // The new key is known only from the changed values, because the client sent -1. The assertion
    // after it proves that the key is real and newer than the voucher stored beforehand; without
    // it the later queries could match nothing useful.
    const int cbteId = changedValue(outcome, 0, 0, u"CBTE_ID"_qs).toInt();
    ASSERT_GT(cbteId, owed);
    // The number, point of sale, letter, state and user come back into the client's row.
    EXPECT_EQ(changedValue(outcome, 0, 0, u"CBTE_NRO"_qs).toInt(), expectedNumber);
    EXPECT_EQ(changedValue(outcome, 0, 0, u"CBTE_PTOVTA"_qs).toInt(), 3);
    EXPECT_EQ(changedValue(outcome, 0, 0, u"CBTE_LETRA"_qs).toString(), u"A"_qs);
    EXPECT_EQ(changedValue(outcome, 0, 0, u"CBTE_EST_ID"_qs).toInt(), 1);
    EXPECT_EQ(changedValue(outcome, 0, 0, u"USR_ID"_qs).toInt(), m_clerk);

    // Reads the voucher back through the same provider that saved it, so the nested levels and
    // joined fields are checked as a client would receive them. The type fields compared below
    // were not part of the delta.
    ProviderEngine engine(db());
    const DataPacket stored = decodePacket(
        engine
            .getRecords(provider(u"prCbte"_qs), -1, Variant(VariantArray{Variant::arrayOf({u"CBTE_ID"_qs, cbteId})}),
                        RequestEnvelope(Variant()))
            .packet);
    ASSERT_EQ(stored.levels[0].store.rowCount(), 1);
    EXPECT_EQ(ColumnTexts(stored, u"CBTE_NRO"_qs), QStringList{QString::number(expectedNumber)});
    EXPECT_EQ(ColumnTexts(stored, u"CBTETIPO_ID"_qs), QStringList{u"1"_qs});
    EXPECT_EQ(ColumnTexts(stored, u"AFIP_CBTETIPO_ID"_qs), QStringList{u"1"_qs});
    const int lineLevel = levelOf(stored, 0, u"qrCbteDet"_qs);
    EXPECT_EQ(ColumnTexts(stored, u"IMPORTE"_qs, lineLevel), (QStringList{u"60"_qs, u"40"_qs}));
    // The tax rows were sent as 21 % of each line: 60 gives 12.6 and 40 gives 8.4. The expected
    // texts are made from Currency values so that both sides are formatted by the same code.
    EXPECT_EQ(ColumnTexts(stored, u"MONTO_IMPTO"_qs, levelOf(stored, lineLevel, u"qrCbteDetImpto"_qs)),
              (QStringList{Variant(money(u"12.6")).toString(), Variant(money(u"8.4")).toString()}));
    EXPECT_EQ(ColumnTexts(stored, u"TEXTO"_qs, levelOf(stored, 0, u"qrCbtePie"_qs)), QStringList{u"Total"_qs});
    EXPECT_EQ(ColumnTexts(stored, u"CANT"_qs, levelOf(stored, lineLevel, u"qrCbteStock"_qs)), QStringList{u"-2"_qs});

    EXPECT_EQ(db().scalar(u"SELECT RZ_SOC FROM CBTE_DATOS WHERE CBTE_ID = ?"_qs, {cbteId}).toString(),
              u"Pérez, Ana María"_qs);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTE_IMPUT WHERE CBTE_ID = ? AND CBTE_CANCEL_ID = ? "
                          "AND CBTE_APLIC_ID = ?"_qs,
                          {cbteId, owed, cbteId})
                  .toInt(),
              1);
    EXPECT_EQ(balanceOf(owed), money(u"70"));
    // The global discount is the saved voucher's.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTE_DTO_RGO WHERE CBTE_ID = ? AND PORC = -10"_qs, {cbteId}).toInt(), 1);
    // The discount stays the imputed voucher's, granted by the one saved.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM IMPUT_DTO_RGO WHERE CBTE_ID = ? AND CBTE_APLIC_ID = ? "
                          "AND ART_DTO_RGO_ID = 1"_qs,
                          {owed, cbteId})
                  .toInt(),
              1);
    // They are read back only by the voucher that granted them.
    const auto discountsRead = [&](const Variant& params) {
        return decodePacket(
                   engine.getRecords(provider(u"prRecImputDtoRgo"_qs), -1, params, RequestEnvelope(Variant())).packet)
            .levels[0]
            .store.rowCount();
    };
    EXPECT_EQ(discountsRead(Variant(VariantArray{Variant::arrayOf({u"CBTE_APLIC_ID"_qs, cbteId})})), 1);
    EXPECT_EQ(discountsRead(Variant(VariantArray{Variant::arrayOf({u"CBTE_APLIC_ID"_qs, owed})})), 0);
    EXPECT_EQ(discountsRead(Variant()), 0) << "a read without the voucher";
    // The due date's detail names the voucher's first line, created under -1.
    const QVariant firstLine = db().scalar(u"SELECT MIN(CBTEDET_ID) FROM CBTE_DET WHERE CBTE_ID = ?"_qs, {cbteId});
    EXPECT_EQ(db().scalar(u"SELECT d.CBTEDET_ID FROM CBTE_VENC_DET d JOIN CBTE_VENC v "
                          "ON v.CBTE_VENC_ID = d.CBTE_VENC_ID WHERE v.CBTE_ID = ?"_qs,
                          {cbteId})
                  .toInt(),
              firstLine.toInt());
    // The phone left the deposit under the voucher's first line, moved by the session's user.
    int stockMoves = 0;
    db().select(u"SELECT CBTEDET_ID, USR_ID, CANT_MOV FROM STOCK_MOV WHERE NRO_SERIE = 'A15-0001' AND CANT_MOV < 0"_qs, {},
                [&](const QSqlQuery& row) {
                    ++stockMoves;
                    EXPECT_EQ(row.value(0).toInt(), firstLine.toInt());
                    EXPECT_EQ(row.value(1).toInt(), m_clerk);
                });
    EXPECT_EQ(stockMoves, 1);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTE_STOCK WHERE CBTE_ID = ? AND CBTEDET_ID = ?"_qs, {cbteId, firstLine})
                  .toInt(),
              1);
    // Only now has the number been used, so the preview moves on by exactly one. A larger step
    // would mean that the save took more than one number.
    EXPECT_EQ(mdc(83, {InvoicesA, 0, issued}).toInt(), expectedNumber + 1);
}

// The refused sales come first and the count is checked after them, so that a voucher left behind
// by any of them is noticed before the accepted sale adds its own.
TEST_P(RdmMDCTest, ASerialNumberNoLongerInStockIsRefused)
{
    const TDateTime issued = TDateTime::encodeDate(2026, 12, 20);
    const auto sell = [&](const QString& serial) {
        return firstError(apply(
            voucherDelta(InvoiceDefinition, InvoicesA, issued, {money(u"900")}, 0, u"prCbte"_qs, serial), Variant()));
    };
    const int vouchers = count(u"CBTES"_qs);
    EXPECT_EQ(sell(u"A15-0002"_qs), u"El número de serie A15-0002 ya no está en stock."_qs);
    EXPECT_EQ(sell(u"A15-9999"_qs), u"El número de serie A15-9999 ya no está en stock."_qs);
    // One space is not an empty QString, so voucherDelta still adds the stock row, and the server
    // gets a blank serial to judge. An empty string would leave the row out and test nothing.
    EXPECT_EQ(sell(u" "_qs), u"Debe ingresar el número de serie del artículo."_qs);
    EXPECT_EQ(count(u"CBTES"_qs), vouchers);
    // This sale takes the phone out of the deposit, which is why the identical call after it is
    // refused. The two lines have to stay in this order.
    EXPECT_EQ(sell(u"A15-0003"_qs), QString());
    EXPECT_EQ(sell(u"A15-0003"_qs), u"El número de serie A15-0003 ya no está en stock."_qs);
}

// The move is sent with the 18th and the voucher with the 5th; the stored move must carry the 5th.
// The day in the stock row is therefore input that the server corrects, not one that it obeys.
TEST_P(RdmMDCTest, GoodsMoveOnTheVouchersIssueDateWhateverDayTheLineCarries)
{
    const TDateTime issued = TDateTime::encodeDate(2026, 12, 5);
    ProviderDelta delta =
        voucherDelta(InvoiceDefinition, InvoicesA, issued, {money(u"900")}, 0, u"prCbte"_qs, u"A15-0003"_qs);
    // The line was added while the header still said the 18th.
    const int stockLevel =
        levelOf(delta.packet, levelOf(delta.packet, 0, u"qrCbteDet"_qs), u"qrStockMov"_qs);
    RecordStore& moves = delta.packet.levels[stockLevel].store;
    moves.setValue(0, moves.indexOf(u"FEC_MOV"), TDateTime::encodeDate(2026, 12, 18));
    ASSERT_EQ(firstError(apply(delta, Variant())), QString());
    // The column is read through the dialect's own select expression and parsed by SqlDialect, so
    // the comparison does not depend on how each backend returns dates. Taking the date part drops
    // any time of day.
    const QVariant moved = db().scalar(
        u"SELECT %1 FROM STOCK_MOV WHERE NRO_SERIE = 'A15-0003' AND CANT_MOV < 0"_qs.arg(
            db().dialect().selectExpression(u"FEC_MOV"_qs, ftDate)));
    EXPECT_EQ(SqlDialect::parseDateTimeText(moved.toString(), u"FEC_MOV"_qs).datePart(), issued);
}

// The number of positions is what tells the server whose envelope it is reading: 11 and 2 are both
// understood here, while 7 is refused outright. Changing the length of an envelope therefore
// changes the meaning of its positions.
TEST_P(RdmMDCTest, TheEnvelopesShapeTellsItsRoadAndARefusedPositionRefusesTheWholeSave)
{
    const TDateTime issued = TDateTime::encodeDate(2026, 5, 4);
    // Built on the counterparty dataset, which gives its row no value type. That makes it a row
    // the values position must refuse, and a stray row for the settlement position, which an
    // invoice may not fill at all.
    CompanionPacket value(provider(u"prCbteDatos"_qs));
    value.add(0, {{u"CBTE_DATO_ID"_qs, -1}, {u"RZ_SOC"_qs, u"un valor"_qs}});
    CompanionPacket counterparty(provider(u"prCbteDatos"_qs));
    counterparty.add(0, {{u"CBTE_DATO_ID"_qs, -1}, {u"CBTE_ID"_qs, -1}, {u"RZ_SOC"_qs, u"Gómez"_qs}});

    const struct
    {
        const char* road;
        int positions;
        int pending; // a position this voucher refuses
        QString refusal;
    } cases[] = {
        // An invoice takes no settlement rows.
        {"SaveCbte", 11, 4, u"no llevan filas de liquidación"_qs},
        // A values packet whose value names no type refuses the save as well.
        {"SaveCbte", 11, 1, u"Debe ingresar el tipo de valor."_qs},
        {"SaveRecibo", 2, 1, u"Debe ingresar el tipo de valor."_qs},
    };
    const int counterparties = count(u"CBTE_DATOS"_qs);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        const int vouchers = count(u"CBTES"_qs);
        // Position 0 always holds the counterparty here, and that part is good. If the refusal in
        // the other position did not undo the whole save, a counterparty row would be left over
        // and the count after the loop would be too high.
        VariantArray envelope(c.positions);
        envelope[0] = counterparty.bytes();
        // The same position has two forms: in the 11-position envelope the values come as a pair,
        // in the 2-position one as the packet itself.
        envelope[c.pending] = c.pending == 1 && c.positions == 11 ? Variant::arrayOf({value.bytes(), Variant()})
                                                                   : value.bytes();
        Variant result;
        EXPECT_EQ(applyMulti(voucherDelta(InvoiceDefinition, InvoicesA, issued, {money(u"10")}), Variant(envelope),
                             &result),
                  1);
        const ApplyResult refused = ApplyResult::fromVariant(result);
        EXPECT_TRUE(firstError(refused).contains(c.refusal)) << firstError(refused).toStdString();
        EXPECT_EQ(count(u"CBTES"_qs), vouchers);

        // The same envelope with the position empty saves.
        envelope[c.pending] = Variant();
        EXPECT_EQ(applyMulti(voucherDelta(InvoiceDefinition, InvoicesA, issued, {money(u"10")}), Variant(envelope)), 0);
        EXPECT_EQ(count(u"CBTES"_qs), vouchers + 1);
    }
    // Three cases, each refused once and saved once, add exactly three counterparties. Six would
    // mean that the refused saves had left theirs behind.
    EXPECT_EQ(count(u"CBTE_DATOS"_qs), counterparties + 3);
    // An envelope of no known shape saves nothing.
    EXPECT_EQ(applyMulti(voucherDelta(InvoiceDefinition, InvoicesA, issued, {money(u"10")}), Variant(VariantArray(7))),
              1);
}

TEST_P(RdmMDCTest, AProcessOffersTheValueTypesOfItsValueStateRules)
{
    // Reads the value types offered for one process and joins three columns of each row into one
    // text. That way a wrong account type or direction fails the comparison even when the list of
    // names is right.
    const auto offered = [&](int process) {
        ProviderEngine engine(db());
        const VariantArray params{Variant::arrayOf({u"PRC_ID"_qs, process})};
        const DataPacket packet = decodePacket(
            engine.getRecords(provider(u"prValTipos"_qs), -1, Variant(params), RequestEnvelope(Variant(), Variant(), Variant()))
                .packet);
        // "type account-type direction" per rule.
        const QStringList names = ColumnTexts(packet, u"VAL_TIPO"_qs);
        const QStringList accountTypes = ColumnTexts(packet, u"CTA_TIPO_ID"_qs);
        const QStringList directions = ColumnTexts(packet, u"CTAMOV_OPER_ID"_qs);
        QStringList types;
        for (qsizetype i = 0; i < names.size(); ++i)
            types.append(u"%1 %2 %3"_qs.arg(names[i], accountTypes[i], directions[i]));
        return types;
    };
    // The comparison of string lists depends on order, so the tests also fix the order in which
    // the rules come back. The receipt's list is this one followed by its own five entries.
    const QStringList common{u"Efectivo 101 1"_qs, u"Depósito bancario 201 1"_qs, u"Tarjeta de débito 101 1"_qs};
    for (const int process : {35, 39, 58, 143}) {
        SCOPED_TRACE(process);
        EXPECT_EQ(offered(process), common);
    }
    // The receipt also takes coupons, withholdings, direct debits and savings.
    const QStringList receipt{u"Tarjeta de crédito 101 1"_qs, u"Retención 101 1"_qs, u"Débito automático 101 1"_qs,
                              u"Ahorro mutual 302 2"_qs, u"Cheque de terceros 101 1"_qs};
    EXPECT_EQ(offered(3), common + receipt);
    // A process without rules gets an empty list, not an error and not the common types.
    EXPECT_EQ(offered(44), QStringList());
}

TEST_P(RdmMDCTest, TheValuesOfASavedVoucherMoveTheirAccountsAndABadValueSavesNothing)
{
    const TDateTime issued = TDateTime::encodeDate(2026, 5, 4);
    const int box =
        db().scalar(u"SELECT CTA_ID FROM CUENTAS WHERE BZO_ID = 5 AND ID = 1 AND CTA_TIPO_ID = 101"_qs).toInt();
    ASSERT_GT(box, 0);
    // Reads the balance at the voucher's issue date and again at each use, so every comparison
    // after a save sees the account as it is at that moment.
    const auto balance = [&] { return AccountBalance(db(), box, issued, AccountBalancePart::Whole); };
    // Hides the fixture's function of the same name on purpose of its argument: the account is a
    // Variant here, so that a case can leave it null.
    const auto cash = [&](const Variant& account, const Currency& amount) {
        const auto values = AccountValuesProvider();
        CompanionPacket packet(*values);
        packet.add(0, {{u"CTA_MOV_ID"_qs, -1}, {u"VAL_TIPO_ID"_qs, 1}, {u"CTA_ID"_qs, account},
                       {u"CTAMOV_OPER_ID"_qs, 1}, {u"IMPORTE"_qs, amount}});
        return packet.bytes();
    };
    const Currency before = balance();
    const int movements = count(u"CTASMOV"_qs);

    const struct
    {
        const char* what;
        Variant account;
        Currency amount;
        QString refusal;
    } refused[] = {
        {"no account", Variant(), money(u"100"), u"Debe ingresar la cuenta."_qs},
        {"zero amount", Variant(box), Currency(), u"El importe ingresado no es válido."_qs},
    };
    // Each refusal is checked against both tables: neither the voucher nor a movement may remain.
    // The movement count was taken once before the loop, since no case in it is allowed to add
    // one.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        const int vouchers = count(u"CBTES"_qs);
        VariantArray envelope = emptyEnvelope();
        envelope[1] = Variant::arrayOf({cash(c.account, c.amount), Variant()});
        EXPECT_EQ(firstError(apply(voucherDelta(InvoiceDefinition, InvoicesA, issued, {money(u"100")}),
                                   Variant(envelope))),
                  c.refusal);
        EXPECT_EQ(count(u"CBTES"_qs), vouchers);
        EXPECT_EQ(count(u"CTASMOV"_qs), movements);
    }

    // The voucher's cash moves the box by its amount, tied to the voucher.
    VariantArray envelope = emptyEnvelope();
    envelope[1] = Variant::arrayOf({cash(box, money(u"1234.50")), Variant()});
    EXPECT_EQ(firstError(apply(voucherDelta(InvoiceDefinition, InvoicesA, issued, {money(u"1234.50")}),
                               Variant(envelope))),
              QString());
    // The comparison is with the balance read before, because the demo's box may already hold
    // money. The 1234.50 must arrive exactly once.
    EXPECT_EQ(balance(), before + money(u"1234.50"));
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CTASMOV m JOIN CBTES c ON c.CBTE_ID = m.CBTE_ID "
                          "WHERE m.CTA_ID = ? AND c.FEC_EMISION = m.FEC_MOV "
                          "AND c.CBTE_ID = (SELECT MAX(CBTE_ID) FROM CBTES)"_qs,
                          {box})
                  .toInt(),
              1);

    // Saved again, the values replace the earlier ones; once a value has moved
    // on (handed over from the box), they are no longer rewritten.
    const qint64 cbteId = db().scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toLongLong();
    // The second store is made directly with StoreVoucherValues, without a new save of the
    // voucher. Because the values are replaced, the box ends at 1000 above the start and not at
    // 1234.50 plus 1000.
    const DataPacket again = decodePacket(cash(box, money(u"1000")).toBytes());
    StoreVoucherValues(db(), cbteId, again);
    EXPECT_EQ(balance(), before + money(u"1000"));
    // Copies the voucher's movement with operation 2, which takes the same 1000 out of the box
    // again. From here on the value has a movement that the voucher does not own, and that is what
    // blocks the rewrite.
    db().exec(u"INSERT INTO CTASMOV (CTA_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE) "
              "SELECT CTA_ID, VAL_ID, 2, 1, FEC_MOV, IMPORTE FROM CTASMOV WHERE CBTE_ID = ?"_qs,
              {cbteId});
    EXPECT_THROW(StoreVoucherValues(db(), cbteId, again), Exception);
    // The 1000 in and the 1000 out cancel each other. Finding exactly the starting balance also
    // shows that the failed rewrite did not delete or replace the voucher's own movement.
    EXPECT_EQ(balance(), before);
}

// A saved voucher's values load back in the order they were saved, as the
// voucher entry holds them; the request of a new voucher finds none.
TEST_P(RdmMDCTest, ASavedVouchersValuesLoadBack)
{
    const TDateTime issued = TDateTime::encodeDate(2026, 5, 4);
    const int box =
        db().scalar(u"SELECT CTA_ID FROM CUENTAS WHERE BZO_ID = 5 AND ID = 1 AND CTA_TIPO_ID = 101"_qs).toInt();
    ASSERT_GT(box, 0);
    const ProviderDecl& values = provider(u"prFPValores"_qs);
    // The two rows differ where a default matters: the first has no date and no note, the second
    // has both. After loading, the first must show the voucher's issue date and the second its
    // own, two days later.
    CompanionPacket saved(values);
    saved.add(0, {{u"FP_VALOR_ID"_qs, 1}, {u"VAL_TIPO_ID"_qs, 1}, {u"CTA_ID"_qs, box}, {u"CTAMOV_OPER_ID"_qs, 1},
                  {u"IMPORTE"_qs, money(u"1000")}});
    saved.add(0, {{u"FP_VALOR_ID"_qs, 2}, {u"VAL_TIPO_ID"_qs, 5}, {u"CTA_ID"_qs, box}, {u"CTAMOV_OPER_ID"_qs, 1},
                  {u"IMPORTE"_qs, money(u"234.50")}, {u"FECHA"_qs, TDateTime::encodeDate(2026, 5, 6)},
                  {u"NOTA"_qs, u"Débito 4412"_qs}});
    VariantArray envelope = emptyEnvelope();
    envelope[1] = Variant::arrayOf({saved.bytes(), Variant()});
    ASSERT_EQ(firstError(apply(voucherDelta(InvoiceDefinition, InvoicesA, issued, {money(u"1234.50")}),
                               Variant(envelope))),
              QString());
    const qint64 cbteId = db().scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toLongLong();

    // A null voucher stands for one that has not been saved yet. It must yield no rows at all, not
    // the values of every voucher.
    const auto load = [&](const Variant& voucher) {
        ProviderEngine engine(db());
        const VariantArray params{Variant::arrayOf({u"CBTE_ID"_qs, voucher})};
        return decodePacket(
            engine.getRecords(values, -1, Variant(params), RequestEnvelope(Variant(), Variant(), Variant())).packet);
    };
    const DataPacket loaded = load(Variant(cbteId));
    // Composes the account's text from its number and name, which is the form the loaded CUENTA
    // column is expected to have. Reading it from the view avoids fixing the demo's account name
    // in the test.
    const QString account = db().scalar(u"SELECT NRO_CTA || '-' || CUENTA FROM VW_CTAS WHERE CTA_ID = ?"_qs, {box})
                                .toString();
    QStringList rows;
    const QStringList keys = ColumnTexts(loaded, u"FP_VALOR_ID"_qs);
    const QStringList types = ColumnTexts(loaded, u"VAL_TIPO"_qs);
    const QStringList amounts = ColumnTexts(loaded, u"IMPORTE"_qs);
    const QStringList accounts = ColumnTexts(loaded, u"CUENTA"_qs);
    const QStringList notes = ColumnTexts(loaded, u"NOTA"_qs);
    for (qsizetype i = 0; i < keys.size(); ++i)
        rows.append(u"%1 %2 %3 %4 %5"_qs.arg(keys[i], types[i], amounts[i], accounts[i], notes[i]));
    // Formats the expected amounts with the same Variant conversion that the loaded columns go
    // through, so the test compares values and not two ways of writing decimals.
    const auto text = [](const char16_t* amount) { return Variant(money(amount)).toString(); };
    EXPECT_EQ(rows, (QStringList{u"1 Efectivo %1 %2 "_qs.arg(text(u"1000"), account),
                                 u"2 Tarjeta de débito %1 %2 Débito 4412"_qs.arg(text(u"234.50"), account)}));
    const RecordStore& store = loaded.levels[0].store;
    const int date = store.indexOf(u"FECHA"_qs);
    ASSERT_EQ(store.rowCount(), 2);
    EXPECT_EQ(store.value(RecordStore::RowId(0), date).toDateTime(), issued) << "a value without a date";
    EXPECT_EQ(store.value(RecordStore::RowId(1), date).toDateTime(), TDateTime::encodeDate(2026, 5, 6));

    EXPECT_EQ(load(Variant()).levels[0].store.rowCount(), 0) << "a new voucher";
}

// A value keeps its kind's record (a card coupon's, a withholding's) and its
// further accounts as movements of its own, and takes the state its process's
// rule gives, whatever the client sent; a coupon without its card is refused.
TEST_P(RdmMDCTest, EachKindOfValueKeepsItsRecordItsAccountsAndTheRulesState)
{
    const TDateTime issued = TDateTime::encodeDate(2026, 5, 4);
    const int box =
        db().scalar(u"SELECT CTA_ID FROM CUENTAS WHERE BZO_ID = 5 AND ID = 1 AND CTA_TIPO_ID = 101"_qs).toInt();
    const int visa = db().scalar(u"SELECT TRJ_ID FROM TARJETAS WHERE TRJ_DESCRIPCION = 'Visa'"_qs).toInt();
    const int operation = db().scalar(u"SELECT MIN(IMPTO_TIPO_OPER_ID) FROM IMPTO_TIPO_OPER"_qs).toInt();
    // The box is compared before and after, because four values use it and one of them also takes
    // money out of it.
    const auto balance = [&] { return AccountBalance(db(), box, issued, AccountBalancePart::Whole); };
    // The demo's own coupons wait elsewhere.
    const int demoCoupons = count(u"VAL_TARJETAS"_qs);
    const ProviderDecl& values = provider(u"prFPValores"_qs);
    // Builds the whole envelope for a given card. The null card produces the refused case and the
    // real one the accepted case, with all other fields equal, so the card alone decides the
    // outcome.
    const auto packet = [&](const Variant& card) {
        CompanionPacket saved(values);
        const int accounts = levelOf(saved.rows.packet, 0, u"qrFPCtas"_qs);
        // The cash claims state 3 on purpose. After the save it must read 1, the state given by
        // the rule, which shows that the client's state is not taken over.
        saved.add(0, {{u"FP_VALOR_ID"_qs, 1}, {u"VAL_TIPO_ID"_qs, 1}, {u"CTA_ID"_qs, box}, {u"CTAMOV_OPER_ID"_qs, 1},
                      {u"IMPORTE"_qs, money(u"100")}, {u"VAL_EST_ID"_qs, 3}});
        // The coupon's amount contains its interest: 100 charged to the card plus 10 % makes the
        // 110 that enters the box.
        saved.add(0, {{u"FP_VALOR_ID"_qs, 2}, {u"VAL_TIPO_ID"_qs, 4}, {u"CTA_ID"_qs, box}, {u"CTAMOV_OPER_ID"_qs, 1},
                      {u"IMPORTE"_qs, money(u"110")}, {u"TRJ_ID"_qs, card}, {u"NRO_TRJ"_qs, u"4509"_qs},
                      {u"LOTE"_qs, u"12"_qs}, {u"CUPON"_qs, u"345"_qs}, {u"CANT_CUOTAS"_qs, 3},
                      {u"IMP_TRJ"_qs, money(u"100")}, {u"PORC_INT"_qs, money(u"10")}});
        saved.add(0, {{u"FP_VALOR_ID"_qs, 3}, {u"VAL_TIPO_ID"_qs, 9}, {u"CTA_ID"_qs, box}, {u"CTAMOV_OPER_ID"_qs, 1},
                      {u"IMPORTE"_qs, money(u"25")}, {u"IMPTO_TIPO_OPER_ID"_qs, operation},
                      {u"NRO_CONSTANCIA"_qs, u"R-0001"_qs}, {u"BASE_IMPONIBLE"_qs, money(u"1000")},
                      {u"ALICUOTA"_qs, money(u"2.5")}});
        // The row id is kept because the debit has a further account hanging from it. That nested
        // row takes the same 50 out again, and its FP_VALOR_ID of 4 repeats the key of this row.
        const auto debit = saved.add(0, {{u"FP_VALOR_ID"_qs, 4}, {u"VAL_TIPO_ID"_qs, 8}, {u"CTA_ID"_qs, box},
                                         {u"CTAMOV_OPER_ID"_qs, 1}, {u"IMPORTE"_qs, money(u"50")}});
        saved.add(accounts, {{u"ITEM_ID"_qs, 1}, {u"FP_VALOR_ID"_qs, 4}, {u"CTA_ID"_qs, box},
                             {u"CTAMOV_OPER_ID"_qs, 2}, {u"CTAMOV_EST_ID"_qs, 2}},
                  debit);
        VariantArray envelope = emptyEnvelope();
        envelope[1] = Variant::arrayOf({saved.bytes(), Variant()});
        return Variant(envelope);
    };
    const Currency before = balance();
    const int vouchers = count(u"CBTES"_qs);
    EXPECT_EQ(firstError(apply(voucherDelta(InvoiceDefinition, InvoicesA, issued, {money(u"285")}), packet(Variant()))),
              u"Debe seleccionar una tarjeta."_qs);
    EXPECT_EQ(count(u"CBTES"_qs), vouchers);

    // The four values are 100, 110, 25 and 50, which is the voucher's 285. The debit's 50 enters
    // and leaves the box, so the balance rises by 235 only.
    const QString saved = firstError(apply(voucherDelta(InvoiceDefinition, InvoicesA, issued, {money(u"285")}), packet(visa)));
    ASSERT_TRUE(saved.isEmpty()) << saved.toStdString();
    const qint64 cbteId = db().scalar(u"SELECT MAX(CBTE_ID) FROM CBTES"_qs).toLongLong();
    // The debit comes in and goes out again through its account row.
    EXPECT_EQ(balance(), before + money(u"235"));

    ProviderEngine engine(db());
    const VariantArray params{Variant::arrayOf({u"CBTE_ID"_qs, Variant(cbteId)})};
    const DataPacket loaded = decodePacket(
        engine.getRecords(values, -1, Variant(params), RequestEnvelope(Variant(), Variant(), Variant())).packet);
    EXPECT_EQ(ColumnTexts(loaded, u"VAL_TIPO_ID"_qs), (QStringList{u"1"_qs, u"4"_qs, u"9"_qs, u"8"_qs}));
    EXPECT_EQ(ColumnTexts(loaded, u"VAL_EST_ID"_qs), (QStringList{u"1"_qs, QString(), QString(), QString()}))
        << "cash takes its rule's state; the invoice's process has no rule for the others";
    EXPECT_EQ(ColumnTexts(loaded, u"TRJ_DSCR"_qs).value(1), u"Visa"_qs);
    EXPECT_EQ(ColumnTexts(loaded, u"NRO_TRJ"_qs).value(1) + u' ' + ColumnTexts(loaded, u"LOTE"_qs).value(1) + u' '
                  + ColumnTexts(loaded, u"CUPON"_qs).value(1) + u' ' + ColumnTexts(loaded, u"CANT_CUOTAS"_qs).value(1),
              u"4509 12 345 3"_qs);
    EXPECT_EQ(ColumnTexts(loaded, u"IMP_TRJ"_qs).value(1), Variant(money(u"100")).toString());
    EXPECT_EQ(ColumnTexts(loaded, u"NRO_CONSTANCIA"_qs).value(2), u"R-0001"_qs);
    EXPECT_EQ(ColumnTexts(loaded, u"ALICUOTA"_qs).value(2), Variant(money(u"2.5")).toString());
    EXPECT_EQ(ColumnTexts(loaded, u"BASE_IMPONIBLE"_qs).value(2), Variant(money(u"1000")).toString());
    const int accounts = levelOf(loaded, 0, u"qrFPCtas"_qs);
    EXPECT_EQ(ColumnTexts(loaded, u"FP_VALOR_ID"_qs, accounts), QStringList{u"4"_qs});
    EXPECT_EQ(ColumnTexts(loaded, u"CTAMOV_OPER_ID"_qs, accounts), QStringList{u"2"_qs});

    // Saved again, the kind records and the account rows are replaced, not doubled.
    StoreVoucherValues(db(), cbteId, decodePacket(packet(visa)[1][0].toBytes()));
    // An unchanged balance after the second store means that the earlier movements were removed
    // before the new ones were written. Doubling them would show 470 here.
    EXPECT_EQ(balance(), before + money(u"235"));
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM VAL_TARJETAS t JOIN CTASMOV m ON m.VAL_ID = t.VAL_ID "
                          "WHERE m.CBTE_ID = ?"_qs,
                          {cbteId})
                  .toInt(),
              1);
    EXPECT_EQ(count(u"VAL_TARJETAS"_qs), demoCoupons + 1);
}

// Savings pay a voucher only from its own member's account (which holds the money).
TEST_P(RdmMDCTest, MoneyLeavesAMembersAccountOnlyForThatMember)
{
    const TDateTime issued = TDateTime::encodeDate(2026, 5, 4);
    const int other = db().scalar(u"SELECT MAX(CLI_ID) FROM CLIENTES WHERE CLI_ID <> ?"_qs, {m_client}).toInt();
    ASSERT_GT(other, 0);
    // Opens a savings account for the member and puts 100 into it, dated before the voucher, so
    // that a payment of 40 is covered. Lack of money can therefore not be the cause of a refusal.
    // The account's id is read as the largest one right after the insert.
    const auto savings = [&](int member) {
        db().exec(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI, NRO_CTA, DEFECTO) "
                  "VALUES (1, ?, 302, 'Caja de ahorro', 1, '2026-01-01', ?, 'N')"_qs,
                  {member, u"CA-%1"_qs.arg(member)});
        const int account = db().scalar(u"SELECT MAX(CTA_ID) FROM CUENTAS"_qs).toInt();
        const QVariant deposit = db().insertReturning(
            u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE, VAL_EST_ID) VALUES (1, 100, 1)"_qs, {}, u"VAL_ID"_qs);
        db().exec(u"INSERT INTO CTASMOV (CTA_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE) "
                  "VALUES (?, ?, 1, 1, '2026-01-02', 100)"_qs,
                  {account, deposit});
        return account;
    };
    const struct
    {
        int member;
        QString refusal;
    } cases[] = {
        {other, u"El tipo de valor [Ahorro mutual] está asociado con una cuenta que no corresponde al asociado."_qs},
        {m_client, QString()},
    };
    // Each case opens its own account, and both accounts hold the same sum. The only difference is
    // whether the holder is the voucher's client, so the refusal can be traced to that alone.
    for (const auto& c : cases) {
        const int account = savings(c.member);
        CompanionPacket saved(provider(u"prFPValores"_qs));
        saved.add(0, {{u"FP_VALOR_ID"_qs, 1}, {u"VAL_TIPO_ID"_qs, 16}, {u"CTA_ID"_qs, account},
                      {u"CTAMOV_OPER_ID"_qs, 2}, {u"IMPORTE"_qs, money(u"40")}});
        VariantArray envelope = emptyEnvelope();
        envelope[1] = Variant::arrayOf({saved.bytes(), Variant()});
        const int vouchers = count(u"CBTES"_qs);
        EXPECT_EQ(firstError(apply(voucherDelta(InvoiceDefinition, InvoicesA, issued, {money(u"40")}),
                                   Variant(envelope))),
                  c.refusal);
        EXPECT_EQ(count(u"CBTES"_qs), vouchers + (c.refusal.isEmpty() ? 1 : 0));
    }
}

// A savings deposit numbered by hand takes a number no other deposit has,
// whatever the client checked.
TEST_P(RdmMDCTest, ASavingsDepositNumberedByHandTakesANumberOfItsOwn)
{
    const int deposit = db().scalar(u"SELECT MIN(CBTEDEF_ID) FROM CBTE_DEF WHERE PRC_ID = 20"_qs).toInt();
    ASSERT_GT(deposit, 0);
    const TDateTime issued = TDateTime::encodeDate(2026, 5, 4);
    // The passes depend on each other: the first stores number 5, and the other two collide with
    // it. They send an empty envelope and none, showing that the check on the number does not
    // depend on the envelope that comes along.
    for (const auto& [envelope, refusal] : {std::pair{Variant(), QString()},
                                            std::pair{Variant(emptyEnvelope()), u"Ya existe un comprobante con el número 0-5-Z"_qs},
                                            std::pair{Variant(), u"Ya existe un comprobante con el número 0-5-Z"_qs}}) {
        const int vouchers = count(u"CBTES"_qs);
        ProviderDelta delta = voucherDelta(deposit, 0, issued, {money(u"40")}, 5);
        RecordStore& header = delta.packet.levels[0].store;
        // Clears the book that voucherDelta filled with 0, since these deposits have none. With no
        // book to supply them, the point of sale, number and letter stay as sent, hence the 0-5-Z
        // in the refusal.
        header.setNull(RecordStore::RowId(0), header.indexOf(u"TAL_ID"));
        EXPECT_EQ(firstError(apply(delta, envelope)), refusal);
        EXPECT_EQ(count(u"CBTES"_qs), vouchers + (refusal.isEmpty() ? 1 : 0));
    }
}

// Only the annulment group frees an own cheque's number from its book, and
// only an own cheque held by a book is freed.
TEST_P(RdmMDCTest, AnOwnChequeIsReleasedFromItsBookByTheAnnulmentGroup)
{
    // Inserts the value and its cheque record with a book already set. Both cheques get book 5, so
    // the received one is refused for its type and not because its book column is empty.
    const auto cheque = [&](int type, const QVariant& book) {
        const QVariant value = db().insertReturning(u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE) VALUES (?, 100)"_qs,
                                                    {type}, u"VAL_ID"_qs);
        db().exec(u"INSERT INTO VAL_CHEQUES (VAL_ID, NRO_CHQ, CHEQUERA_ID) VALUES (?, '1001', ?)"_qs, {value, book});
        return value.toInt();
    };
    const int own = cheque(3, 5);
    const int received = cheque(2, 5);
    EXPECT_FALSE(refusalOf(75, {own}).isEmpty()) << "a clerk outside the group";
    EXPECT_EQ(db().scalar(u"SELECT CHEQUERA_ID FROM VAL_CHEQUES WHERE VAL_ID = ?"_qs, {own}).toInt(), 5);

    // The clerk's groups are changed in the table and a new login follows, so that the release
    // runs in a session opened after the clerk joined the group.
    db().exec(u"UPDATE USUARIOS SET GRUPOS = ? WHERE USR_ID = ?"_qs, {StoredGroupSet({AnnulmentGroup}), m_clerk});
    m_sessionId = login(db(), m_session);
    EXPECT_TRUE(mdc(75, {own}).toBool());
    EXPECT_TRUE(db().scalar(u"SELECT CHEQUERA_ID FROM VAL_CHEQUES WHERE VAL_ID = ?"_qs, {own}).isNull());
    // Having nothing to release is answered with false, whereas missing permission is an error.
    // The last three calls cover a cheque already released, one of another type and one that does
    // not exist.
    EXPECT_FALSE(mdc(75, {own}).toBool()) << "already released";
    EXPECT_FALSE(mdc(75, {received}).toBool()) << "a received cheque has no book of ours";
    EXPECT_FALSE(mdc(75, {999999}).toBool());
}

// Cashing an own cheque takes its money out of the bank and into the cash box
// the value names, one the clerk operates by his stored assignments: another
// clerk's box refuses the whole save.
TEST_P(RdmMDCTest, ACashedOwnChequeLeavesTheBankAndEntersTheClerksCashBox)
{
    const TDateTime issued = TDateTime::encodeDate(2026, 12, 1);
    const auto account = [&](const char* number) {
        return db().scalar(u"SELECT CTA_ID FROM CUENTAS WHERE NRO_CTA = ?"_qs, {QString::fromLatin1(number)}).toInt();
    };
    const int bank = account("1234/5");
    const int mainBox = account("1");
    const int clerksBox = account("CJ-cajero");
    const int cashing = db().scalar(u"SELECT MIN(CBTEDEF_ID) FROM CBTE_DEF WHERE PRC_ID = 10"_qs).toInt();
    const int book = db().scalar(u"SELECT MIN(TAL_ID) FROM TALONARIO_CBTEDEF WHERE CBTEDEF_ID = ?"_qs, {cashing}).toInt();
    // A missing row turns into 0 when its id is converted, so the product is greater than 0 only
    // if all five lookups found something. This stops the test here instead of letting it fail
    // later with an unrelated refusal.
    ASSERT_GT(bank * mainBox * clerksBox * cashing * book, 0);
    // Saves as the admin, whose assignments include the main box but not the clerk's. The voucher
    // has no lines, so the helper's total is zero and the header's amount has to be set to the
    // cheque's 100 by hand.
    const auto cash = [&](const char* number, int box) {
        ProviderDelta delta = voucherDelta(cashing, book, issued, {});
        RecordStore& header = delta.packet.levels[0].store;
        header.setValue(RecordStore::RowId(0), header.indexOf(u"IMPORTE"), money(u"100"));
        header.setValue(RecordStore::RowId(0), header.indexOf(u"SALDO"), Currency());
        CompanionPacket values(provider(u"prFPValores"_qs));
        // One value describes both sides of the operation: operation 2 takes the 100 out of the
        // bank account, and CTA_DST_ID names the box that receives it.
        values.add(0, {{u"FP_VALOR_ID"_qs, 1}, {u"VAL_TIPO_ID"_qs, 3}, {u"CTA_ID"_qs, bank},
                       {u"CTAMOV_OPER_ID"_qs, 2}, {u"IMPORTE"_qs, money(u"100")},
                       {u"NRO_CHQ"_qs, QString::fromLatin1(number)}, {u"FEC_EMISION"_qs, issued},
                       {u"FECHA"_qs, issued}, {u"FEC_CD"_qs, issued}, {u"CTA_DST_ID"_qs, box}});
        VariantArray envelope = emptyEnvelope();
        envelope[1] = Variant::arrayOf({values.bytes(), Variant()});
        return firstError(apply(delta, Variant(envelope), nullptr, m_admin));
    };
    const auto balance = [&](int of) { return AccountBalance(db(), of, issued, AccountBalancePart::Whole); };
    const Currency bankBefore = balance(bank);
    const Currency boxBefore = balance(mainBox);

    const int vouchers = count(u"CBTES"_qs);
    // The refused attempt comes before the accepted one and uses another cheque number. The
    // balances read earlier must still be valid afterwards, so this also checks that the bank was
    // not touched.
    const QString refused = cash("10004", clerksBox);
    EXPECT_TRUE(refused.startsWith(u"No tiene permiso para operar sobre la cuenta: CJ-cajero"_qs))
        << refused.toStdString();
    EXPECT_EQ(count(u"CBTES"_qs), vouchers);

    ASSERT_EQ(cash("10003", mainBox), QString());
    EXPECT_EQ(balance(bank), bankBefore - money(u"100"));
    EXPECT_EQ(balance(mainBox), boxBefore + money(u"100"));
    // The box of the refused attempt must still be empty, which shows that the money went only to
    // the box named in the accepted save.
    EXPECT_EQ(balance(clerksBox), Currency());
}

TEST_P(RdmMDCTest, ASaveFailingInItsLastCompanionLeavesNoRowAndTakesNoNumber)
{
    const int owed = owedVoucher(money(u"100"));
    const TDateTime issued = TDateTime::encodeDate(2026, 5, 4);
    const int next = mdc(83, {InvoicesA, 0, issued}).toInt();
    // Four tables written at different stages of the save are counted, so that a partial rollback
    // would be caught in whichever of them kept a row.
    const QList<int> before{count(u"CBTES"_qs), count(u"CBTE_DET"_qs), count(u"CBTE_IMPUT"_qs),
                            count(u"CBTE_VENC"_qs)};

    CompanionPacket imputations(provider(u"prCbte_Imput"_qs));
    imputations.add(0, {{u"CBTEIMPUT_ID"_qs, -1}, {u"CBTE_CANCEL_ID"_qs, owed}, {u"CBTE_APLIC_ID"_qs, -1},
                        {u"MONTO_IMPUT"_qs, money(u"30")}});
    CompanionPacket dueDates(provider(u"prCbteVenc"_qs));
    dueDates.add(0, {{u"CBTE_VENC_ID"_qs, -1}, {u"FECHA"_qs, issued}});
    // The discount names a voucher that does not exist.
    CompanionPacket discounts(provider(u"prRecImputDtoRgo"_qs));
    // The discount names voucher 987654, while the imputation and the due date in the same
    // envelope are good. They must be undone with it, although nothing is wrong with them.
    discounts.add(0, {{u"AUX_ID"_qs, 1}, {u"CBTE_ID"_qs, 987654}, {u"ART_DTO_RGO_ID"_qs, 2},
                      {u"MONTO_DTO_RGO"_qs, money(u"5")}});
    VariantArray envelope = emptyEnvelope();
    envelope[5] = imputations.bytes();
    envelope[6] = dueDates.bytes();
    envelope[9] = discounts.bytes();

    const ApplyResult outcome = apply(voucherDelta(InvoiceDefinition, InvoicesA, issued, {money(u"10")}),
                                      Variant(envelope));
    ASSERT_EQ(outcome.errors.size(), 1);
    EXPECT_TRUE(outcome.rolledBack);
    EXPECT_EQ((QList<int>{count(u"CBTES"_qs), count(u"CBTE_DET"_qs), count(u"CBTE_IMPUT"_qs), count(u"CBTE_VENC"_qs)}),
              before);
    EXPECT_EQ(balanceOf(owed), money(u"100"));
    // The preview must give the same number as before the failed save. Otherwise the book would
    // have a gap where the rolled-back voucher had been.
    EXPECT_EQ(mdc(83, {InvoicesA, 0, issued}).toInt(), next);
}

// A financial credit note pays owed vouchers in its own save, up to its
// concepts: above them the whole save is refused and no balance moves.
TEST_P(RdmMDCTest, ACreditNoteImputesNoMoreThanItsConcepts)
{
    // Definition and book are looked up by process, type, letter and point of sale, because the
    // demo gives them no constants here as it does for invoices and receipts.
    const int creditNoteDefinition = db().scalar(u"SELECT CBTEDEF_ID FROM CBTE_DEF WHERE PRC_ID = 72"_qs).toInt();
    const int creditNotesA = db().scalar(u"SELECT TAL_ID FROM TALONARIOS WHERE CBTETIPO_ID = 3 AND LETRA_CBTE = 'A' "
                                         "AND PTO_VTA = 3"_qs)
                                 .toInt();
    const TDateTime issued = TDateTime::encodeDate(2026, 5, 4);
    const int owed = owedVoucher(money(u"200"));
    // The note's concepts add up to 60 + 40 = 100. An imputation of 110 is above that and refused,
    // while 100 is exactly the limit and accepted, taking the owed voucher from 200 to 100. The
    // refused case runs first and must leave the 200 intact.
    for (const auto& [imputed, refused] : {std::pair{"110", true}, std::pair{"100", false}}) {
        SCOPED_TRACE(imputed);
        const int notes = count(u"CBTES"_qs);
        CompanionPacket imputations(provider(u"prCbte_Imput"_qs));
        imputations.add(0, {{u"CBTEIMPUT_ID"_qs, -1}, {u"CBTE_CANCEL_ID"_qs, owed}, {u"CBTE_APLIC_ID"_qs, -1},
                            {u"MONTO_IMPUT"_qs, Currency::parse(QString::fromLatin1(imputed))}});
        VariantArray envelope = emptyEnvelope();
        envelope[5] = imputations.bytes();
        ProviderDelta note = voucherDelta(creditNoteDefinition, creditNotesA, issued, {money(u"60"), money(u"40")});
        const ApplyResult outcome = apply(note, Variant(envelope));
        if (refused) {
            EXPECT_EQ(firstError(outcome),
                      u"El total de imputaciones no puede ser mayor que la suma de los conceptos cargados."_qs);
            EXPECT_EQ(count(u"CBTES"_qs), notes);
            EXPECT_EQ(balanceOf(owed), money(u"200"));
        } else {
            EXPECT_TRUE(outcome.errors.isEmpty()) << firstError(outcome).toStdString();
            EXPECT_EQ(balanceOf(owed), money(u"100"));
        }
    }
}

// A client's financial note of nothing is refused whole: no voucher is
// stored and its book keeps the number for the next one.
TEST_P(RdmMDCTest, AFinancialNoteOfNothingIsRefusedAndTakesNoNumber)
{
    const TDateTime issued = TDateTime::encodeDate(2026, 5, 4);
    for (const int process : {11, 72}) {
        SCOPED_TRACE(process);
        const int definition =
            db().scalar(u"SELECT CBTEDEF_ID FROM CBTE_DEF WHERE PRC_ID = ? AND BZO_ID = 1"_qs, {process}).toInt();
        // The book is taken from the assignments and not from the list of books, because a book
        // that is not assigned for the definition would be refused for that reason instead of for
        // the amount.
        const int book = db().scalar(u"SELECT MIN(TAL_ID) FROM PC_USR_TAL WHERE CBTEDEF_ID = ?"_qs, {definition}).toInt();
        ASSERT_GT(book, 0);
        // Kept as the raw column value and compared as such after the refusal. The book's counter
        // itself must not have moved, which is a stricter check than asking for a preview.
        const QVariant next = db().scalar(u"SELECT NRO_CBTE FROM TALONARIOS WHERE TAL_ID = ?"_qs, {book});
        const int vouchers = count(u"CBTES"_qs);
        // One line of a zero amount, not a note without lines, so the refusal is about the total
        // being zero.
        const ApplyResult outcome = apply(voucherDelta(definition, book, issued, {Currency()}), Variant(emptyEnvelope()));
        EXPECT_EQ(firstError(outcome), u"El importe del comprobante debe ser mayor que 0."_qs);
        EXPECT_EQ(count(u"CBTES"_qs), vouchers);
        EXPECT_EQ(db().scalar(u"SELECT NRO_CBTE FROM TALONARIOS WHERE TAL_ID = ?"_qs, {book}), next);
        // The same note charging something is saved.
        const ApplyResult charged =
            apply(voucherDelta(definition, book, issued, {money(u"605")}), Variant(emptyEnvelope()));
        EXPECT_TRUE(charged.errors.isEmpty()) << firstError(charged).toStdString();
    }
}

// A process-log row saved with the voucher names it by its temporary key
// and is stored under the voucher's own.
TEST_P(RdmMDCTest, SavingThroughTheMultiDatasetCallAnswersTheServersNumberAndKeys)
{
    const TDateTime issued = TDateTime::encodeDate(2026, 5, 4);
    const int expectedNumber = mdc(83, {InvoicesA, 0, issued}).toInt();
    // The log's ID field holds -1, the temporary key of a voucher that travels in another delta of
    // the same call. The server can resolve it only if it saves the voucher first and carries its
    // keys over to the next dataset.
    ProviderDelta log(provider(u"prCbtePrcLogs"_qs));
    log.add(0, rsInserted,
            {{u"PRC_LOG_ID"_qs, -1}, {u"PRC_ID"_qs, 106}, {u"BZO_ID"_qs, 15}, {u"ID"_qs, -1},
             {u"LOG_DESCRIPCION"_qs, u"debitos.txt"_qs}, {u"LOG_MSG"_qs, u"Registros procesados: 1"_qs},
             {u"IS_COMPRESSED"_qs, u"N"_qs}});
    Variant result;
    ASSERT_EQ(applyMulti(voucherDelta(InvoiceDefinition, InvoicesA, issued, {money(u"10")}, 777),
                         Variant(emptyEnvelope()), &result, u"prCbte"_qs, &log, u"prCbtePrcLogs"_qs),
              0);
    const ApplyResult outcome = ApplyResult::fromVariant(result);
    EXPECT_FALSE(outcome.rolledBack);
    EXPECT_EQ(changedValue(outcome, 0, 0, u"CBTE_NRO"_qs).toInt(), expectedNumber);
    const int cbteId = changedValue(outcome, 0, 0, u"CBTE_ID"_qs).toInt();
    EXPECT_EQ(db().scalar(u"SELECT CBTE_NRO FROM CBTES WHERE CBTE_ID = ?"_qs, {cbteId}).toInt(), expectedNumber);
    // Builds a delta only to ask for the number of the line level, since the one that was sent is
    // gone. The layout depends on the provider and not on the rows, so an empty list of lines is
    // enough.
    const int lineLevel = levelOf(voucherDelta(InvoiceDefinition, InvoicesA, issued, {}).packet, 0, u"qrCbteDet"_qs);
    // The line was sent with -1 as its voucher. The answer must carry the new header key in the
    // line too, so that the client's rows stay linked after it takes over the changes.
    EXPECT_EQ(changedValue(outcome, lineLevel, 0, u"CBTE_ID"_qs).toInt(), cbteId);
    EXPECT_GT(changedValue(outcome, lineLevel, 0, u"CBTEDET_ID"_qs).toInt(), 0);
    EXPECT_EQ(db().scalar(u"SELECT ID FROM PRCLOGS WHERE LOG_DESCRIPCION = 'debitos.txt'"_qs).toInt(), cbteId);
}

TEST_P(RdmMDCTest, ABookNumbersEachPeriodAndAPreviewTakesNothing)
{
    const TDateTime may = TDateTime::encodeDate(2026, 5, 4);
    const TDateTime nextYear = TDateTime::encodeDate(2027, 1, 8);
    // The demo's receipts already hold numbers of the year.
    const int first = mdc(83, {Receipts, 1, may}).toInt();
    // Asking twice gives the same number, which proves that the preview reserves nothing.
    // Everything after this builds on `first`.
    EXPECT_EQ(mdc(83, {Receipts, 1, may}).toInt(), first);
    // Saves a receipt of 5 paid with 5 in cash, so that the amounts agree and only the numbering
    // is under test. The header's balance stays at 5 because nothing is imputed and the whole
    // amount is left in the client's favour.
    const auto save = [&](TDateTime issued) {
        const ApplyResult outcome =
            apply(voucherDelta(ReceiptDefinition, Receipts, issued, {money(u"5")}, 0, u"prRecibo"_qs),
                  receiptEnvelope(money(u"5")), nullptr, 0, u"prRecibo"_qs);
        EXPECT_TRUE(outcome.errors.isEmpty()) << firstError(outcome).toStdString();
        return changedValue(outcome, 0, 0, u"CBTE_NRO"_qs).toInt();
    };
    EXPECT_EQ(save(may), first);
    EXPECT_EQ(save(may), first + 1);
    EXPECT_EQ(mdc(83, {Receipts, 1, may}).toInt(), first + 2);
    // The year 2027 has no receipts yet, so its series starts at 1 even though May's is further
    // on. The preview for May is repeated after the save in 2027 to show that the two years are
    // counted apart and that saving in the later one does not reset the earlier.
    EXPECT_EQ(mdc(83, {Receipts, 1, nextYear}).toInt(), 1);
    EXPECT_EQ(save(nextYear), 1);
    EXPECT_EQ(mdc(83, {Receipts, 1, may}).toInt(), first + 2);
    EXPECT_NE(refusalOf(83, {999, 0, may}), QString());
}

TEST_P(RdmMDCTest, AManualBooksNumberMustBeFreeInItsSeries)
{
    const TDateTime issued = TDateTime::encodeDate(2026, 5, 4);
    const auto save = [&](int number) {
        return apply(voucherDelta(DeliveryNoteDefinition, DeliveryNotes, issued, {money(u"1")}, number), Variant());
    };
    const ApplyResult first = save(1500);
    ASSERT_TRUE(first.errors.isEmpty()) << firstError(first).toStdString();
    // Nothing comes back for the number because the server kept the one typed. A manual book
    // checks the number instead of assigning it, so 1500 is free the first time, taken the second,
    // and 0 counts as not entered.
    EXPECT_EQ(changedValue(first, 0, 0, u"CBTE_NRO"_qs), Variant());
    EXPECT_EQ(firstError(save(1500)), u"Ya existe un comprobante con el número 3-1500-R"_qs);
    EXPECT_EQ(firstError(save(0)), u"Debe ingresar el número del comprobante."_qs);
    EXPECT_TRUE(save(1501).errors.isEmpty());
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTES WHERE TAL_ID = ?"_qs, {DeliveryNotes}).toInt(), 2);

    // A voucher without a book keeps what the clerk typed.
    ProviderDelta unbooked = voucherDelta(DeliveryNoteDefinition, 0, issued, {money(u"1")}, 1500);
    // voucherDelta has put 0 in the book field, and a voucher without a book needs null there.
    // Number 1500 is already used in the manual book, yet it is accepted here, because without a
    // book it belongs to no series that is checked for this definition.
    unbooked.packet.levels[0].store.setNull(0, unbooked.packet.levels[0].store.indexOf(u"TAL_ID"));
    const ApplyResult withoutBook = apply(unbooked, Variant());
    ASSERT_TRUE(withoutBook.errors.isEmpty()) << firstError(withoutBook).toStdString();
    EXPECT_EQ(db().scalar(u"SELECT CBTE_NRO FROM CBTES WHERE CBTE_ID = ?"_qs,
                          {changedValue(withoutBook, 0, 0, u"CBTE_ID"_qs).toInt()})
                  .toInt(),
              1500);
}

// A book whose next number was set back among the numbers it already issued
// refuses the save instead of issuing one of them again, and takes nothing.
TEST_P(RdmMDCTest, AnAutomaticBookNeverIssuesANumberItAlreadyGave)
{
    const TDateTime issued = TDateTime::encodeDate(2026, 5, 4);
    const auto save = [&] { return apply(voucherDelta(InvoiceDefinition, InvoicesA, issued, {money(u"10")}), Variant()); };
    const int last = db().scalar(u"SELECT MAX(CBTE_NRO) FROM CBTES WHERE TAL_ID = ?"_qs, {InvoicesA}).toInt();
    ASSERT_GT(last, 1);
    // NRO_CBTE is the next number the book will give. Setting it to the highest number already
    // issued makes the next save collide, and the column must still hold that value after the
    // refusal, since the server does not skip ahead by itself.
    db().exec(u"UPDATE TALONARIOS SET NRO_CBTE = ? WHERE TAL_ID = ?"_qs, {last, InvoicesA});
    const int vouchers = count(u"CBTES"_qs);
    EXPECT_EQ(firstError(save()), u"El número 3-%1-A ya fue emitido por el talonario «Facturas A - Punto de venta 3»: "
                                  "corrija el próximo número del talonario."_qs.arg(last));
    EXPECT_EQ(count(u"CBTES"_qs), vouchers);
    EXPECT_EQ(db().scalar(u"SELECT NRO_CBTE FROM TALONARIOS WHERE TAL_ID = ?"_qs, {InvoicesA}).toInt(), last);

    // One above the highest issued number is free again, so the save succeeds and takes exactly
    // that number. This shows that the book was blocked only by its counter.
    db().exec(u"UPDATE TALONARIOS SET NRO_CBTE = ? WHERE TAL_ID = ?"_qs, {last + 1, InvoicesA});
    const ApplyResult next = save();
    ASSERT_TRUE(next.errors.isEmpty()) << firstError(next).toStdString();
    EXPECT_EQ(changedValue(next, 0, 0, u"CBTE_NRO"_qs).toInt(), last + 1);
}

// Saves on connections of their own, each in its thread.
void OnConnections(const DatabaseSettings& settings, int connections,
                   const std::function<void(Database&, int connection)>& work)
{
    // The threads capture the settings and the work by reference. That holds because the function
    // does not return before every thread has finished, so the caller's objects outlive them.
    QList<QThread*> threads;
    for (int c = 0; c < connections; ++c)
        threads.append(QThread::create([&settings, &work, c] {
            // The connection is opened inside the thread that uses it, as Qt requires. The loop
            // index is captured by value, because the loop has moved on by the time the thread
            // runs.
            Database own(settings);
            work(own, c);
        }));
    // All threads are created before the first one starts, so that they begin close together and
    // their saves overlap.
    for (QThread* thread : threads)
        thread->start();
    for (QThread* thread : threads) {
        // A QThread must not be destroyed while it is running, so each one is waited for before it
        // is deleted.
        thread->wait();
        delete thread;
    }
}

TEST_P(RdmMDCTest, ConcurrentSavesOnOneBookTakeContiguousNumbers)
{
    // Four connections with 50 saves each make 200 vouchers on one book. The threads count their
    // failures and collect messages under a mutex; the assertions run afterwards in the main
    // thread.
    constexpr int Connections = 4;
    constexpr int SavesEach = 50;
    const TDateTime issued = TDateTime::encodeDate(2026, 5, 4);
    const int first = mdc(83, {InvoicesA, 0, issued}).toInt();
    std::atomic<int> failures{0};
    QMutex lock;
    QStringList errors;
    OnConnections(db().settings(), Connections, [&](Database& database, int) {
        for (int i = 0; i < SavesEach; ++i) {
            try {
                const ApplyResult outcome =
                    apply(voucherDelta(InvoiceDefinition, InvoicesA, issued, {money(u"10")}), Variant(), &database);
                if (!outcome.errors.isEmpty()) {
                    ++failures;
                    QMutexLocker locked(&lock);
                    errors.append(firstError(outcome));
                }
            } catch (const Exception& error) {
                ++failures;
                QMutexLocker locked(&lock);
                errors.append(error.message());
            }
        }
    });
    EXPECT_EQ(failures.load(), 0) << errors.join(u"; "_qs).toStdString();
    QList<int> numbers;
    // The demo's own invoices stand before them on the book.
    db().select(u"SELECT CBTE_NRO FROM CBTES WHERE TAL_ID = ? AND CBTE_NRO >= ? ORDER BY CBTE_NRO"_qs,
                {InvoicesA, first}, [&](const QSqlQuery& row) { numbers.append(row.value(0).toInt()); });
    // Builds the 200 numbers that follow the previewed one. Comparing whole lists catches a gap, a
    // duplicate and a missing voucher at once, where a count or a maximum would miss some of them.
    QList<int> expected;
    for (int n = 0; n < Connections * SavesEach; ++n)
        expected.append(first + n);
    EXPECT_EQ(numbers, expected);
}

// A save whose reply was lost with the connection is sent again under the
// key the client made for the voucher: the server answers with the voucher
// saved the first time, and tells a dialog asking by the key.
TEST_P(RdmMDCTest, ASaveSentAgainUnderItsKeyIsAnsweredWithTheVoucherAlreadySaved)
{
    const TDateTime issued = TDateTime::encodeDate(2026, 5, 4);
    const auto keyed = [&](const QString& key) {
        ProviderDelta delta = voucherDelta(InvoiceDefinition, InvoicesA, issued, {money(u"900")});
        delta.packet.levels[0].store.setValue(0, delta.packet.levels[0].store.indexOf(u"CLAVE_GRAB"), key);
        return delta;
    };
    // Receipts and payment orders save through their own provider.
    const ApplyResult receipt = [&] {
        // The receipt's delta is sent twice unchanged, temporary keys included, as a client would
        // that never saw the first answer. The second answer must bring the same id and number,
        // and the table must have grown by one row only.
        ProviderDelta delta = voucherDelta(ReceiptDefinition, Receipts, issued, {money(u"5")}, 0, u"prRecibo"_qs);
        delta.packet.levels[0].store.setValue(0, delta.packet.levels[0].store.indexOf(u"CLAVE_GRAB"), u"clave-r"_qs);
        const int before = count(u"CBTES"_qs);
        const ApplyResult saved = apply(delta, receiptEnvelope(money(u"5")), nullptr, 0, u"prRecibo"_qs);
        EXPECT_EQ(firstError(saved), QString());
        const ApplyResult again = apply(delta, receiptEnvelope(money(u"5")), nullptr, 0, u"prRecibo"_qs);
        EXPECT_EQ(firstError(again), QString());
        EXPECT_EQ(changedValue(again, 0, 0, u"CBTE_ID"_qs), changedValue(saved, 0, 0, u"CBTE_ID"_qs));
        EXPECT_EQ(changedValue(again, 0, 0, u"CBTE_NRO"_qs), changedValue(saved, 0, 0, u"CBTE_NRO"_qs));
        EXPECT_EQ(count(u"CBTES"_qs), before + 1);
        return saved;
    }();
    EXPECT_GT(changedValue(receipt, 0, 0, u"CBTE_ID"_qs).toInt(), 0);

    // Counted after the receipt above, so the expected totals below cover just the invoices: one
    // for clave-1 here and a second for clave-3 later.
    const int vouchers = count(u"CBTES"_qs);
    const ApplyResult first = apply(keyed(u"clave-1"_qs), Variant(emptyEnvelope()));
    ASSERT_EQ(firstError(first), QString());
    const ApplyResult again = apply(keyed(u"clave-1"_qs), Variant(emptyEnvelope()));
    ASSERT_EQ(firstError(again), QString());
    EXPECT_EQ(changedValue(again, 0, 0, u"CBTE_ID"_qs), changedValue(first, 0, 0, u"CBTE_ID"_qs));
    EXPECT_EQ(changedValue(again, 0, 0, u"CBTE_NRO"_qs), changedValue(first, 0, 0, u"CBTE_NRO"_qs));
    EXPECT_EQ(count(u"CBTES"_qs), vouchers + 1);

    // Call 186 answers an array with the voucher's id and its description, or null for an unknown
    // key. A client can therefore tell a lost save from one that was stored and only lost its
    // reply.
    const Variant saved = mdc(186, {u"clave-1"_qs});
    ASSERT_TRUE(saved.isArray());
    EXPECT_EQ(saved[0], changedValue(first, 0, 0, u"CBTE_ID"_qs));
    // The number is padded with zeros to eight digits and the point of sale to four, so number
    // 7704 would read Factura 0003-00007704-A.
    EXPECT_EQ(saved[1].toString(),
              u"Factura 0003-%1-A"_qs.arg(changedValue(first, 0, 0, u"CBTE_NRO"_qs).toInt(), 8, 10, QChar(u'0')));
    EXPECT_TRUE(mdc(186, {u"clave-2"_qs}).isNull());

    // The first save may still be running when the second arrives.
    std::atomic<int> answered{0};
    // Two connections send the same key at the same time. Both must be answered without an error
    // and only one voucher may be stored, whichever of them gets there first; hence the total of
    // two and not three.
    OnConnections(db().settings(), 2, [&](Database& database, int) {
        if (firstError(apply(keyed(u"clave-3"_qs), Variant(emptyEnvelope()), &database)).isEmpty())
            ++answered;
    });
    EXPECT_EQ(answered.load(), 2);
    EXPECT_EQ(count(u"CBTES"_qs), vouchers + 2);

    // A dialog asking while the save of its key is still running waits for
    // it, and is told of the voucher it saved.
    if (!db().dialect().isPostgres())
        return;
    // From here on the test needs PostgreSQL's advisory locks and its pg_locks view. A second
    // connection plays the part of the running save, so that the fixture's own one stays free to
    // watch the locks.
    Database saving(db().settings());
    Variant told;
    std::unique_ptr<QThread> asking;
    saving.writeTransaction([&] {
        LockVoucherSaveKey(saving, u"clave-4"_qs);
        // Stands for the running save: the key is given to a voucher that exists already, and the
        // change is invisible to others until the transaction commits. This is why the answer
        // expected at the end is the id of the first voucher.
        saving.exec(u"UPDATE CBTES SET CLAVE_GRAB = 'clave-4' WHERE CLAVE_GRAB = 'clave-1'"_qs);
        asking.reset(QThread::create([&] {
            Database own(db().settings());
            VariantArray arguments{m_sessionId, u"clave-4"_qs};
            CallContext context{own, m_session, *m_modules, arguments};
            told = m_modules->find(u"rdmMDC"_qs).call(186, context);
        }));
        asking->start();
        const QString waiting = u"SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND NOT granted "
                                "AND database = (SELECT oid FROM pg_database WHERE datname = current_database())"_qs;
        // Waits until the question is seen blocked on an advisory lock. The check for a finished
        // thread keeps the loop from running for ever if the question is answered without waiting,
        // and the expectation after it then reports that.
        while (!asking->isFinished() && db().scalar(waiting).toInt() == 0)
            QThread::yieldCurrentThread();
        EXPECT_FALSE(asking->isFinished()) << "the question was answered before the save ended";
    });
    // The transaction has committed by now and released the key, so the thread can finish. `told`
    // is written in that thread and may be read only after this wait.
    asking->wait();
    ASSERT_TRUE(told.isArray());
    EXPECT_EQ(told[0], changedValue(first, 0, 0, u"CBTE_ID"_qs));
}

// Counts the conflicts PostgreSQL broke by failing a transaction.
std::atomic<int> conflictsSeen{0};
// The handler that was installed before, kept so that messages are still passed on and can be
// restored afterwards. It must be set before the counting handler receives a message it has to
// forward.
QtMessageHandler previousHandler = nullptr;
void countConflicts(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // These are PostgreSQL's codes for a detected deadlock and for a serialization failure. They
    // are looked for in the log because a save that is retried with success reports no error to
    // its caller. Several threads may log at once, so the counter is atomic.
    if (message.contains(u"40P01") || message.contains(u"40001"))
        ++conflictsSeen;
    previousHandler(type, context, message);
}

// Clerks selling the same goods, listed in opposite orders, all save, and
// none waits on another in a cycle the database has to break.
TEST_P(RdmMDCTest, ClerksSellingTheSameArticlesInOppositeOrdersAllSaveWithoutDeadlock)
{
    constexpr int Clerks = 4;
    constexpr int SavesEach = 25;
    QList<int> articles;
    // Takes articles that keep stock but have no serial numbers, so that many sales can move the
    // same two without running into the serial checks.
    db().select(u"SELECT ART_ID FROM MERCADERIA WHERE SERIAL = 'N' AND STOCK = 'S' ORDER BY ART_ID"_qs, {},
                [&](const QSqlQuery& row) { articles.append(row.value(0).toInt()); });
    ASSERT_GE(articles.size(), 2);
    const TDateTime issued = TDateTime::encodeDate(2026, 5, 4);
    const int vouchers = count(u"CBTES"_qs);
    conflictsSeen = 0;
    previousHandler = qInstallMessageHandler(countConflicts);
    std::atomic<int> failures{0};
    QMutex lock;
    QStringList errors;
    OnConnections(db().settings(), Clerks, [&](Database& database, int clerk) {
        // Odd clerks list the two articles in reverse. If the server locked them in the order of
        // the lines, two clerks could each hold the article that the other one needs next.
        const QList<int> order = clerk % 2 ? QList<int>{articles[1], articles[0]} : QList<int>{articles[0], articles[1]};
        for (int i = 0; i < SavesEach; ++i) {
            ProviderDelta delta = voucherDelta(InvoiceDefinition, InvoicesA, issued, {money(u"10"), money(u"10")});
            const int lines = levelOf(delta.packet, 0, u"qrCbteDet"_qs);
            const int stock = levelOf(delta.packet, lines, u"qrStockMov"_qs);
            RecordStore& lineRows = delta.packet.levels[lines].store;
            for (int l = 0; l < order.size(); ++l) {
                lineRows.setValue(RecordStore::RowId(l), lineRows.indexOf(u"ART_ID"), order[l]);
                delta.add(stock, rsInserted,
                          {{u"STK_MOV_ID"_qs, -1 - l}, {u"ART_ID"_qs, order[l]}, {u"DEP_ID"_qs, CentralDeposit},
                           {u"CBTEDET_ID"_qs, -1 - l}, {u"FEC_MOV"_qs, issued}, {u"CANT_MOV"_qs, -1.0},
                           {u"NRO_SERIE"_qs, QString()}},
                          RecordStore::RowId(l));
            }
            try {
                const ApplyResult outcome = apply(delta, Variant(emptyEnvelope()), &database);
                if (!outcome.errors.isEmpty()) {
                    ++failures;
                    QMutexLocker locked(&lock);
                    errors.append(firstError(outcome));
                }
            } catch (const Exception& error) {
                ++failures;
                QMutexLocker locked(&lock);
                errors.append(error.message());
            }
        }
    });
    // The previous handler is put back before the checks, so that nothing the later tests log
    // reaches the counter.
    qInstallMessageHandler(previousHandler);
    EXPECT_EQ(failures.load(), 0) << errors.join(u"; "_qs).toStdString();
    EXPECT_EQ(count(u"CBTES"_qs), vouchers + Clerks * SavesEach);
    // A deadlock that a retry repaired would leave the failures at zero and all 100 vouchers
    // stored. This count is the part that proves no such conflict took place.
    EXPECT_EQ(conflictsSeen.load(), 0);
}

// A save that still collides after its retries tells the clerk what it
// waited for: the same articles only when another save held them.
TEST_P(RdmMDCTest, ASaveThatKeepsCollidingNamesTheArticlesOnlyWhenItWaitedForThem)
{
    if (!isPostgres())
        GTEST_SKIP() << "SQLite's one writer never makes two saves wait for each other";
    const TDateTime issued = TDateTime::encodeDate(2026, 5, 4);
    // Another save holds a row this one needs and waits for this one's key:
    // the database fails this save, the one that came to wait last. Inside a
    // transaction of its own the save is not tried again: one conflict is
    // its last. The key is held here until both wait for it, this save first.
    const auto refusalWhileHolding = [&](const QString& key, const QString& holding, const QVariantList& row,
                                         const QString& serial) {
        // The save gets a key of its own, and that key is used as the gate: the test holds it
        // first, so the save stops at a known point before it reaches the row held by the other
        // connection.
        ProviderDelta delta =
            voucherDelta(InvoiceDefinition, InvoicesA, issued, {money(u"900")}, 0, u"prCbte"_qs, serial);
        setHeader(delta, u"CLAVE_GRAB"_qs, key);
        // This text has to hash to the same advisory lock the server takes for the save key. If
        // the two differed, the save would not stop at the gate and the wait below would not see
        // it.
        const QVariantList lockKey{u"CLAVE_GRAB "_qs + key};
        // A session-level lock, which does not end with a transaction and therefore has to be
        // released explicitly further down.
        db().scalar(u"SELECT pg_advisory_lock(hashtext(?))"_qs, lockKey);
        // Two signals fix the order: `held` tells the test that the row is locked, and
        // `askForTheKey` tells the holder that the save is already waiting, so it may queue behind
        // it.
        QSemaphore held;
        QSemaphore askForTheKey;
        std::unique_ptr<QThread> holder(QThread::create([&] {
            Database other(db().settings());
            other.exec(u"BEGIN"_qs);
            // PostgreSQL lets a waiting connection look for a deadlock once its own timeout has
            // passed. Ten minutes keeps the holder from doing so during the test, so the save
            // finds the cycle and is the one that fails. SET LOCAL ends with the transaction.
            other.exec(u"SET LOCAL deadlock_timeout = '10min'"_qs);
            other.scalar(holding, row);
            held.release();
            askForTheKey.acquire();
            other.scalar(u"SELECT pg_advisory_xact_lock(hashtext(?))"_qs, lockKey);
            other.exec(u"ROLLBACK"_qs);
        }));
        holder->start();
        held.acquire();
        QString refusal;
        // The outer writeTransaction is what keeps the save from being retried. The refusal may
        // arrive as an error in the result or as an exception, depending on where the conflict
        // surfaces, so both are turned into text.
        std::unique_ptr<QThread> saving(QThread::create([&] {
            Database own(db().settings());
            try {
                own.writeTransaction([&] { refusal = firstError(apply(delta, Variant(emptyEnvelope()), &own)); });
            } catch (const Exception& error) {
                refusal = error.message();
            }
        }));
        saving->start();
        WaitUntilALockIsAwaited(db(), *saving);
        askForTheKey.release();
        // Both are now queued for the key, the save first. Releasing it gives it to the save,
        // which then needs the row of the holder, while the holder waits for the key: the cycle is
        // closed.
        WaitUntilALockIsAwaited(db(), *saving, 2);
        db().scalar(u"SELECT pg_advisory_unlock(hashtext(?))"_qs, lockKey);
        saving->wait();
        holder->wait();
        return refusal.toStdString();
    };
    const int vouchers = count(u"CBTES"_qs);
    // The same procedure runs twice and only the locked row differs. Holding the article's row
    // must give the message about the same articles, and holding the book's row, in a sale without
    // any serial, the general one.
    EXPECT_EQ(refusalWhileHolding(u"choque-articulos"_qs, u"SELECT ART_ID FROM MERCADERIA WHERE ART_ID = ? FOR UPDATE"_qs,
                                  {Phone}, u"A15-0003"_qs),
              "El servidor está ocupado grabando otro comprobante con los mismos artículos. Intente de nuevo.");
    EXPECT_EQ(refusalWhileHolding(u"choque-talonario"_qs, u"SELECT TAL_ID FROM TALONARIOS WHERE TAL_ID = ? FOR UPDATE"_qs,
                                  {InvoicesA}, QString()),
              "El servidor está ocupado grabando otra operación; intente nuevamente.");
    EXPECT_EQ(count(u"CBTES"_qs), vouchers);
}

TEST_P(RdmMDCTest, TwoReceiptsImputingOneBalanceAtOnceNeverTakeItBelowZero)
{
    // Each receipt pays 70 of the same 100, so either one fits alone and both together would take
    // the balance to -40. The second must notice what the first has stored, even when both started
    // from 100.
    const int owed = owedVoucher(money(u"100"));
    const TDateTime issued = TDateTime::encodeDate(2026, 5, 4);
    QMutex lock;
    QStringList refusals;
    std::atomic<int> saved{0};
    const Variant envelope = receiptEnvelope(money(u"70"));
    OnConnections(db().settings(), 2, [&](Database& database, int) {
        ProviderDelta delta = voucherDelta(ReceiptDefinition, Receipts, issued, {money(u"70")}, 0, u"prRecibo"_qs);
        setHeader(delta, u"SALDO"_qs, Currency());
        delta.add(levelOf(delta.packet, 0, u"qrRecImput"_qs), rsInserted,
                  {{u"CBTEIMPUT_ID"_qs, -1}, {u"CBTE_ID"_qs, -1}, {u"CBTE_CANCEL_ID"_qs, owed},
                   {u"CBTE_APLIC_ID"_qs, -1}, {u"MONTO_IMPUT"_qs, money(u"70")}},
                  0);
        const ApplyResult outcome = apply(delta, envelope, &database, 0, u"prRecibo"_qs);
        // The lock is taken after the save, so that the saves themselves still run side by side.
        // It protects the list of refusals.
        QMutexLocker locked(&lock);
        if (outcome.errors.isEmpty())
            ++saved;
        else
            refusals.append(firstError(outcome));
    });
    EXPECT_EQ(saved.load(), 1);
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_TRUE(refusals[0].startsWith(u"El comprobante Factura 0000-00000000- ya no tiene saldo para esta imputación"_qs))
        << refusals[0].toStdString();
    // One imputation of 70 leaves 30. The queries after it confirm that the losing receipt left
    // neither an imputation nor a voucher behind.
    EXPECT_EQ(balanceOf(owed), money(u"30"));
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTE_IMPUT WHERE CBTE_CANCEL_ID = ?"_qs, {owed}).toInt(), 1);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTES WHERE CBTEDEF_ID = ? AND FEC_EMISION = ?"_qs,
                          {ReceiptDefinition, SqlDialect::dateText(issued)})
                  .toInt(),
              1);
}

// A receipt pays an overdue voucher with its surcharge and a discount, uses a
// credit note in the client's favour and leaves 200 over: the voucher and its
// line owe nothing, the credit note is spent, the surcharge and discount are
// recorded, the voucher's recomputed due date is kept, and the receipt's own
// balance stays as credit listed among the client's favour vouchers.
TEST_P(RdmMDCTest, AReceiptSettlesItsImputationsAndKeepsWhatIsLeftInTheClientsFavour)
{
    const int client = db().scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs).toInt();
    const int account = db().scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE BZO_ID = 1 AND ID = ?"_qs, {client}).toInt();
    const int owed = owedVoucher(money(u"1000"), client);
    const int owedLineId = owedLine(owed, money(u"1000"));
    // A credit note of 100 inserted directly, with definition 3. Both it and the invoice get one
    // line of their full balance, because the receipt lowers vouchers and lines alike.
    const int credit = db().insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, IMPORTE, "
                                            "SALDO, USR_ID) VALUES (3, 1, ?, '2026-03-02', 100, 100, ?)"_qs,
                                            {client, m_clerk}, u"CBTE_ID"_qs)
                           .toInt();
    const int creditLine = owedLine(credit, money(u"100"));

    const TDateTime issued = TDateTime::encodeDate(2026, 5, 4);
    ProviderDelta receipt = voucherDelta(ReceiptDefinition, Receipts, issued, {}, 0, u"prRecibo"_qs);
    receipt.packet.levels[0].store.setValue(0, receipt.packet.levels[0].store.indexOf(u"ID"), client);
    receipt.packet.levels[0].store.setValue(0, receipt.packet.levels[0].store.indexOf(u"CTA_ID"), account);
    // The amount of 1230 is made up of 1130 in cash and the credit note's 100. Paying 1030 of the
    // invoice leaves the 200 given as the receipt's balance.
    receipt.packet.levels[0].store.setValue(0, receipt.packet.levels[0].store.indexOf(u"IMPORTE"), money(u"1230"));
    receipt.packet.levels[0].store.setValue(0, receipt.packet.levels[0].store.indexOf(u"SALDO"), money(u"200"));
    const int imputations = levelOf(receipt.packet, 0, u"qrRecImput"_qs);
    const int imputedLines = levelOf(receipt.packet, imputations, u"qrRecImputDet"_qs);
    // 1030 pays the balance of 1000 and the surcharge of 50, less the discount of 20.
    const auto paid = receipt.add(imputations, rsInserted,
                                  {{u"CBTEIMPUT_ID"_qs, -1}, {u"CBTE_ID"_qs, -1}, {u"CBTE_CANCEL_ID"_qs, owed},
                                   {u"CBTE_APLIC_ID"_qs, -1}, {u"SALDO"_qs, money(u"1000")},
                                   {u"IMP_RGO"_qs, money(u"50")}, {u"IMP_DTO"_qs, money(u"20")},
                                   {u"MONTO_IMPUT"_qs, money(u"1030")}},
                                  0);
    // The line carries 1000 with its discount of 20 included. The surcharge of 50 is no part of
    // the line's debt, so it appears in the imputation row only: 1030 + 20 - 50 is the 1000 that
    // both balances drop.
    receipt.add(imputedLines, rsInserted,
                {{u"CBTEIMPUTDET_ID"_qs, -1}, {u"CBTEIMPUT_ID"_qs, -1}, {u"CBTEDET_ID"_qs, owedLineId},
                 {u"MONTO_DTO"_qs, money(u"20")}, {u"MONTO_IMPUT"_qs, money(u"1000")}},
                paid);
    // Here the roles are reversed: the receipt is the voucher being cancelled, under -1, and the
    // credit note is the one applied to it. This is how a voucher in the client's favour adds to
    // what the receipt has to spend.
    const auto favour = receipt.add(imputations, rsInserted,
                                    {{u"CBTEIMPUT_ID"_qs, -2}, {u"CBTE_ID"_qs, -1}, {u"CBTE_CANCEL_ID"_qs, -1},
                                     {u"CBTE_APLIC_ID"_qs, credit}, {u"MONTO_IMPUT"_qs, money(u"100")}},
                                    0);
    receipt.add(imputedLines, rsInserted,
                {{u"CBTEIMPUTDET_ID"_qs, -2}, {u"CBTEIMPUT_ID"_qs, -2}, {u"CBTEDET_ID"_qs, creditLine},
                 {u"MONTO_IMPUT"_qs, money(u"100")}},
                favour);

    CompanionPacket charges(provider(u"prRecImputDtoRgo"_qs));
    for (const auto& [kind, amount] : {std::pair{2, u"50"}, std::pair{1, u"20"}})
        charges.add(0, {{u"CBTE_ID"_qs, owed}, {u"ART_DTO_RGO_ID"_qs, kind}, {u"ART_ID"_qs, 5},
                        {u"MONTO_DTO_RGO"_qs, money(amount)}});
    // Declares the due date dataset with its detail joined on CBTE_VENC_ID. The detail is the only
    // nested dataset, so it is level 1, the number used when its row is added below.
    const auto dueDates = [] {
        ProviderBuilder lines(u"qrCbteCancelVencDet", Tables::CbteVencDet(), u"CBTE_VENC_DET");
        ProviderBuilder header(u"prCbteCancelVenc", Tables::CbteVenc(), u"CBTE_VENC");
        return header.takeAll()
            .detail(u"qrCbteCancelVencDet", lines.takeAll().build(), {u"CBTE_VENC_ID"}, {u"CBTE_VENC_ID"})
            .build();
    };
    const auto dueDateProvider = dueDates();
    const auto newDueDate = [&](int voucher) {
        CompanionPacket packet(*dueDateProvider);
        // The recomputed due date agrees with the surcharge of the receipt: 1000 net plus 50 of
        // interest makes 1050.
        const auto row = packet.add(0, {{u"CBTE_VENC_ID"_qs, -1}, {u"CBTE_ID"_qs, voucher}, {u"NRO_VENC"_qs, 0},
                                        {u"FECHA"_qs, issued}, {u"DIAS_VENC"_qs, 54}, {u"IMP_NETO"_qs, money(u"1000")},
                                        {u"IMP_TASA"_qs, money(u"50")}, {u"IMPORTE"_qs, money(u"1050")}});
        packet.add(1, {{u"CBTE_VENC_DET_ID"_qs, -1}, {u"CBTE_VENC_ID"_qs, -1}, {u"ART_ID"_qs, 5},
                       {u"IMP_TASA"_qs, money(u"50")}},
                   row);
        return packet.bytes();
    };

    // A new due date for a voucher the receipt does not cancel saves nothing.
    const int receipts = count(u"CBTES"_qs);
    // The due date names the credit note, which the receipt applies but does not cancel. The
    // refusal must leave the balances alone, and the same delta is then sent again with the right
    // voucher, so nothing else can explain the difference.
    const ApplyResult stray =
        apply(receipt, Variant::arrayOf({Variant(), cash(money(u"1130")), charges.bytes(), Variant(), newDueDate(credit)}),
              nullptr, 0, u"prRecibo"_qs);
    EXPECT_TRUE(firstError(stray).startsWith(u"El recibo no cancela el comprobante"_qs)) << firstError(stray).toStdString();
    EXPECT_EQ(count(u"CBTES"_qs), receipts);
    EXPECT_EQ(balanceOf(owed), money(u"1000"));
    EXPECT_EQ(balanceOf(credit), money(u"100"));

    const ApplyResult saved =
        apply(receipt, Variant::arrayOf({Variant(), cash(money(u"1130")), charges.bytes(), Variant(), newDueDate(owed)}),
              nullptr, 0, u"prRecibo"_qs);
    ASSERT_TRUE(saved.errors.isEmpty()) << firstError(saved).toStdString();
    const int receiptId = changedValue(saved, 0, 0, u"CBTE_ID"_qs).toInt();
    EXPECT_EQ(balanceOf(owed), Currency());
    EXPECT_EQ(lineBalanceOf(owedLineId), Currency());
    EXPECT_EQ(balanceOf(credit), Currency());
    EXPECT_EQ(lineBalanceOf(creditLine), Currency());
    EXPECT_EQ(balanceOf(receiptId), money(u"200"));
    // Two rows, one for the surcharge and one for the discount. They are filed under the invoice
    // with the receipt as the voucher that granted them.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM IMPUT_DTO_RGO WHERE CBTE_ID = ? AND CBTE_APLIC_ID = ?"_qs,
                          {owed, receiptId})
                  .toInt(),
              2);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTE_VENC v JOIN CBTE_VENC_DET d ON d.CBTE_VENC_ID = v.CBTE_VENC_ID "
                          "WHERE v.CBTE_ID = ? AND v.PACTADO = 'N'"_qs,
                          {owed})
                  .toInt(),
              1);

    // The 200 left over is the client's to use on the account it was taken on.
    const auto param = [](const QString& name, const Variant& value) { return Variant::arrayOf({name, value}); };
    ProviderEngine engine(db());
    const DataPacket favourList = decodePacket(
        engine
            .getRecords(provider(u"prCbteSaldosImput"_qs), -1,
                        Variant(VariantArray{param(u"BZO_ID"_qs, 1), param(u"PRC_ID"_qs, 3), param(u"PRCSEC_ID"_qs, 0),
                                             param(u"SIGNO"_qs, -1)}),
                        RequestEnvelope(Variant(), Variant::arrayOf({Condition(u"VW_CBTES.ID"_qs, client, 1),
                                                                     Condition(u"CUENTAS.CTA_ID"_qs, account, 1)})))
            .packet);
    // A missing receipt gives -1 here, so the assertion has to stand before the position is used
    // to read the balance column.
    const int listed = ColumnTexts(favourList, u"CBTE_ID"_qs).indexOf(QString::number(receiptId));
    ASSERT_GE(listed, 0);
    EXPECT_EQ(ColumnTexts(favourList, u"SALDO"_qs).at(listed), u"200"_qs);

    // Annulling the receipt gives every balance back.
    db().exec(u"UPDATE USUARIOS SET GRUPOS = ? WHERE USR_NAME = 'admin'"_qs, {StoredGroupSet({AnnulmentGroup})});
    // The annulment runs as the admin in a session of its own, opened after the group was stored.
    // The clerk's session is left as it was.
    ConnectionSession adminSession;
    VariantArray login = LoginArguments(u"admin"_qs, AdminPassword);
    CallContext loginContext{db(), adminSession, *m_modules, login};
    VariantArray annul{m_modules->find(u"rdmMain"_qs).call(1, loginContext)[0].toString(), receiptId};
    CallContext context{db(), adminSession, *m_modules, annul};
    EXPECT_FALSE(m_modules->find(u"rdmMDN"_qs).call(1, context)[0].toBool());
    EXPECT_EQ(balanceOf(owed), money(u"1000"));
    EXPECT_EQ(lineBalanceOf(owedLineId), money(u"1000"));
    EXPECT_EQ(balanceOf(credit), money(u"100"));
    EXPECT_EQ(lineBalanceOf(creditLine), money(u"100"));
}

// A receipt paying part of an instalment of the demo client's loan (three
// instalments of 1000) lowers the loan's balance to what its instalments
// still owe; annulling the receipt raises it back.
TEST_P(RdmMDCTest, AReceiptPayingAnInstalmentLowersItsLoanUntilAnnulled)
{
    // Takes the first instalment by its key, and the loan through the relation stored between the
    // two. If the demo had no such pair, the id would be 0 and the assertion would stop the test.
    const int instalment =
        db().scalar(u"SELECT MIN(CBTE_ID) FROM CBTES WHERE CBTEDEF_ID = 34 AND ID = ?"_qs, {m_client}).toInt();
    const int loan = db().scalar(u"SELECT CBTE_REL_ID FROM CBTE_CBTE WHERE CBTE_ID = ? AND CBTEREL_CLASIF_ID = 2"_qs,
                                 {instalment})
                         .toInt();
    ASSERT_GT(loan, 0);
    const TDateTime issued = TDateTime::encodeDate(2026, 5, 4);
    ProviderDelta receipt = voucherDelta(ReceiptDefinition, Receipts, issued, {money(u"400")}, 0, u"prRecibo"_qs);
    setHeader(receipt, u"SALDO"_qs, Currency());
    receipt.add(levelOf(receipt.packet, 0, u"qrRecImput"_qs), rsInserted,
                {{u"CBTEIMPUT_ID"_qs, -1}, {u"CBTE_ID"_qs, -1}, {u"CBTE_CANCEL_ID"_qs, instalment},
                 {u"CBTE_APLIC_ID"_qs, -1}, {u"MONTO_IMPUT"_qs, money(u"400")}},
                0);
    const ApplyResult saved = apply(receipt, receiptEnvelope(money(u"400")), nullptr, 0, u"prRecibo"_qs);
    ASSERT_TRUE(saved.errors.isEmpty()) << firstError(saved).toStdString();
    // The instalment goes from 1000 to 600, and the loan, the sum of three instalments, from 3000
    // to 2600. The receipt names only the instalment; the server has to follow the relation to the
    // loan.
    EXPECT_EQ(balanceOf(instalment), money(u"600"));
    EXPECT_EQ(balanceOf(loan), money(u"2600"));

    // The clerk joins the annulment group and logs in again before the annulment is asked for,
    // since the session opened in SetUp began without it.
    db().exec(u"UPDATE USUARIOS SET GRUPOS = ? WHERE USR_ID = ?"_qs, {StoredGroupSet({AnnulmentGroup}), m_clerk});
    m_sessionId = login(db(), m_session);
    VariantArray annul{m_sessionId, changedValue(saved, 0, 0, u"CBTE_ID"_qs)};
    CallContext context{db(), m_session, *m_modules, annul};
    EXPECT_FALSE(m_modules->find(u"rdmMDN"_qs).call(1, context)[0].toBool());
    EXPECT_EQ(balanceOf(instalment), money(u"1000"));
    EXPECT_EQ(balanceOf(loan), money(u"3000"));
}

TEST_P(RdmMDCTest, RemovingAnImputationGivesTheBalanceBackAndAStoredNumberKeepsItsPlace)
{
    const int owed = owedVoucher(money(u"100"));
    const int owedLineId = owedLine(owed, money(u"100"));
    const TDateTime issued = TDateTime::encodeDate(2026, 5, 4);
    ProviderDelta receipt = voucherDelta(ReceiptDefinition, Receipts, issued, {money(u"40")}, 0, u"prRecibo"_qs);
    setHeader(receipt, u"SALDO"_qs, Currency());
    const int imputationLevel = levelOf(receipt.packet, 0, u"qrRecImput"_qs);
    const int imputedLineLevel = levelOf(receipt.packet, imputationLevel, u"qrRecImputDet"_qs);
    const auto imputed = receipt.add(imputationLevel, rsInserted,
                                     {{u"CBTEIMPUT_ID"_qs, -1}, {u"CBTE_ID"_qs, -1}, {u"CBTE_CANCEL_ID"_qs, owed},
                                      {u"CBTE_APLIC_ID"_qs, -1}, {u"MONTO_IMPUT"_qs, money(u"40")}},
                                     0);
    receipt.add(imputedLineLevel, rsInserted,
                {{u"CBTEIMPUTDET_ID"_qs, -1}, {u"CBTEIMPUT_ID"_qs, -1}, {u"CBTEDET_ID"_qs, owedLineId},
                 {u"MONTO_IMPUT"_qs, money(u"40")}},
                imputed);
    const ApplyResult saved = apply(receipt, receiptEnvelope(money(u"40")), nullptr, 0, u"prRecibo"_qs);
    ASSERT_TRUE(saved.errors.isEmpty()) << firstError(saved).toStdString();
    // Voucher and line fall together from 100 to 60. The receipt's answer also brings the keys of
    // the imputation and its line, found by level and position, and the removal below needs both.
    EXPECT_EQ(balanceOf(owed), money(u"60"));
    EXPECT_EQ(lineBalanceOf(owedLineId), money(u"60"));
    const int imputedLine = changedValue(saved, imputedLineLevel, 0, u"CBTEIMPUTDET_ID"_qs).toInt();
    const int receiptId = changedValue(saved, 0, 0, u"CBTE_ID"_qs).toInt();
    // The receipt records the imputation and pays it; -1 named it while new.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM CBTE_IMPUT WHERE CBTE_ID = ? AND CBTE_APLIC_ID = ? "
                          "AND CBTE_CANCEL_ID = ?"_qs,
                          {receiptId, receiptId, owed})
                  .toInt(),
              1);
    const int number = changedValue(saved, 0, 0, u"CBTE_NRO"_qs).toInt();
    const int imputation = changedValue(saved, imputationLevel, 0, u"CBTEIMPUT_ID"_qs).toInt();

    // The clerk removes the imputation from the stored receipt.
    ProviderDelta removal(provider(u"prRecibo"_qs));
    const auto header = removal.add(0, rsUnmodified, {{u"CBTE_ID"_qs, receiptId}});
    // The header itself has not changed, but its nested rows have. The extra flag says so; the
    // state is written by hand because the row was added as plainly unmodified.
    removal.packet.levels[0].rowStates[header] = quint8(rsUnmodified | rsDetailUpdates);
    // Walks the declarations the same way the levels are nested, so that the stored values of an
    // inner dataset can be read with its own provider. It returns a reference, so a missing name
    // has to throw: there is nothing it could return instead.
    const auto nested = [](const ProviderDecl& master, const QString& field) -> const ProviderDecl& {
        for (const ProviderDetail& detail : master.details)
            if (detail.fieldName == field)
                return *detail.provider;
        throw std::logic_error("no such nested dataset");
    };
    const ProviderDecl& imputations = nested(provider(u"prRecibo"_qs), u"qrRecImput"_qs);
    const ProviderDecl& imputedLines = nested(imputations, u"qrRecImputDet"_qs);
    // A deleted row is sent with the values it has in the table, as a client that had loaded the
    // receipt would hold them. The imputed line is marked as deleted too, under the deleted
    // imputation, and each gives its 40 back to its own balance.
    const auto removedImputation = removal.add(
        imputationLevel, rsDeleted, StoredValues(db(), imputations, u"CBTEIMPUT_ID"_qs, imputation), header);
    removal.add(imputedLineLevel, rsDeleted, StoredValues(db(), imputedLines, u"CBTEIMPUTDET_ID"_qs, imputedLine),
                removedImputation);
    const ApplyResult removed = apply(removal, Variant(), nullptr, 0, u"prRecibo"_qs);
    ASSERT_TRUE(removed.errors.isEmpty()) << firstError(removed).toStdString();
    EXPECT_EQ(balanceOf(owed), money(u"100"));
    EXPECT_EQ(lineBalanceOf(owedLineId), money(u"100"));

    // An automatically numbered voucher keeps its number.
    ProviderDelta renumber(provider(u"prRecibo"_qs));
    // A change is sent as a pair of rows, first the original and then the modified one. The book
    // is in both, and only the number differs, so that is the change the server has to refuse.
    renumber.add(0, rsOriginal, {{u"CBTE_ID"_qs, receiptId}, {u"CBTE_NRO"_qs, number}, {u"TAL_ID"_qs, Receipts}});
    renumber.add(0, rsModified,
                 {{u"CBTE_ID"_qs, receiptId}, {u"CBTE_NRO"_qs, number + 50}, {u"TAL_ID"_qs, Receipts}});
    EXPECT_EQ(firstError(apply(renumber, Variant(), nullptr, 0, u"prRecibo"_qs)),
              u"El número de un comprobante de un talonario automático no se puede modificar."_qs);
    EXPECT_EQ(db().scalar(u"SELECT CBTE_NRO FROM CBTES WHERE CBTE_ID = ?"_qs, {receiptId}).toInt(), number);
}

// Most of these calls only read, so one saved invoice serves them all. The expected ids and
// answers come from the demo data and change with it.
TEST_P(RdmMDCTest, TheCallsAnswerFromTheVoucherTablesAndThePendingOnesRefuse)
{
    const ApplyResult saved = apply(voucherDelta(InvoiceDefinition, InvoicesA, TDateTime::encodeDate(2026, 5, 4),
                                                 {money(u"10")}),
                                    Variant());
    const int cbteId = changedValue(saved, 0, 0, u"CBTE_ID"_qs).toInt();
    EXPECT_EQ(mdc(17, {TDateTime::encodeDate(2026, 5, 25)}).toInt(), 1);
    EXPECT_EQ(mdc(17, {TDateTime::encodeDate(2026, 5, 26)}).toInt(), 0);
    EXPECT_EQ(mdc(24, {2}).toInt(), 2);
    EXPECT_TRUE(mdc(29, {39, 21}).isNull());
    const Variant info = mdc(39, {cbteId});
    // Eight positions are returned; the ones checked are the definition at 0, the voucher's id at
    // 4 and its printed number at 7. Clients read them by position, so the order is part of the
    // contract.
    ASSERT_EQ(info.count(), 8);
    EXPECT_EQ(info[0].toInt(), InvoiceDefinition);
    EXPECT_EQ(info[4].toInt(), cbteId);
    // The number after the demo's invoices A on the book.
    EXPECT_EQ(info[7].toString(), u"0003-00007704-A"_qs);
    // The answers have three forms: an id for the till's computer, -2 for one name and -1 for
    // another. The negative ones are results and not errors, so a caller has to tell them apart.
    EXPECT_EQ(mdc(47, {u"PC-CAJA-1"_qs}).toInt(), 1);
    EXPECT_EQ(mdc(47, {u"PC-ADMIN"_qs}).toInt(), -2);
    EXPECT_EQ(mdc(47, {u"PC-DESCONOCIDA"_qs}).toInt(), -1);
    EXPECT_EQ(mdc(50, {InvoicesA}).toInt(), -1);
    // Calls 77 and 80 are checked as a pair: type 1 with letter B gives 6, and asking for 6 gives
    // the letter B back.
    EXPECT_EQ(mdc(77, {1, u"B"_qs}).toInt(), 6);
    EXPECT_EQ(mdc(80, {6}).toString(), u"B"_qs);
    EXPECT_EQ(mdc(81, {cbteId}).toInt(), InvoiceDefinition);
    // The log row is the session user's, not the one the client names.
    mdc(79, {39, 15, cbteId, m_admin, u"Factura"_qs, Variant(QByteArray("generada")), false, Variant(), false});
    EXPECT_EQ(db().scalar(u"SELECT USR_ID FROM PRCLOGS WHERE ID = ?"_qs, {cbteId}).toInt(), m_clerk);
}

// The client's top-level voucher datasets: each reads "pr" and its name
// without "tb", but for two.
const QStringList& VoucherDatasets()
{
    static const QStringList datasets{
        u"tbCbte"_qs, u"tbCbteDatos"_qs, u"tbCbteNotas"_qs, u"tbCbteImagen"_qs, u"tbCbteGtias"_qs,
        u"tbCbteDtoRgo"_qs, u"tbCbteAux"_qs, u"tbCbteCuota"_qs, u"tbCbteLeg"_qs, u"tbCbteRever"_qs,
        u"tbCbteRetenc"_qs, u"tbCbteRet"_qs, u"tbCbteDetCbteRel"_qs, u"tbCbteUpd"_qs, u"tbCbteRelUpd"_qs,
        u"tbCbteEdit"_qs, u"tbCbteEditar"_qs, u"tbVwCbtes"_qs, u"tbCbtesDetGrup"_qs, u"tbCbteVenc"_qs,
        u"tbCbteCancelVenc"_qs, u"tbRecibo"_qs, u"tbRecImputDtoRgo"_qs, u"tbCbteCaja"_qs, u"tbFPValores"_qs,
        u"tbValTipos"_qs, u"tbChqByEst"_qs, u"tbCtasMovVal"_qs, u"tbCtasMovTrj"_qs, u"tbCtasMovConc"_qs,
        u"tbCbteBcoConcil"_qs, u"tbCbteSaldos"_qs, u"tbCbteSaldosImput"_qs, u"tbCbte_Imput"_qs,
        u"tbCbtesAecImputDet"_qs, u"tbCbteLiquidacion"_qs, u"tbCbteLiqAlq"_qs, u"tbCbteLiqAlqCptos"_qs,
        u"tbCbteLiqBco"_qs, u"tbCbteLiqTrj"_qs, u"tbCbteLiqFF"_qs, u"tbCbteSaldosFF"_qs, u"tbCbteLiqReint"_qs,
        u"tbCbteSaldosReint"_qs, u"tbCbteLiqSrv"_qs, u"tbCbteDef"_qs, u"tbTalonario"_qs, u"tbArtCptos"_qs,
        u"tbArtCptoTotal"_qs, u"tbArtLinea"_qs, u"tbLineaCptos"_qs, u"tbCliLineaArt"_qs, u"tbCliServicios"_qs,
        u"tbCbteCtrlFec"_qs, u"tbTasasPeriodo"_qs, u"tbCbtesAEC"_qs, u"tbCreditosForUpd"_qs, u"tbPrcLogs"_qs,
        u"tbCbtePrcLogs"_qs,
    };
    return datasets;
}

// A voucher's stored header, its relations as an origin and the due dates
// set on it read back by the voucher they belong to, and only through
// their owners' saves are they written.
TEST_P(RdmMDCTest, AVouchersHeaderRelationsAndDueDatesReadByTheirVoucher)
{
    // Three vouchers are needed so that `owed` has one voucher made from it and is itself made
    // from another. Reading its relations as an origin must give `later` alone; mixing up the
    // direction would give `owed` itself or `other`.
    const int owed = owedVoucher(money(u"1000"));
    const int other = owedVoucher(money(u"20"));
    const int later = owedVoucher(money(u"5"));
    db().exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, 1), (?, ?, 1)"_qs,
              {later, owed, owed, other});
    // Both vouchers get a due date, so that a read which ignored its parameter would return two
    // rows instead of one.
    for (const int voucher : {owed, other}) {
        const int dueDate = db().insertReturning(u"INSERT INTO CBTE_VENC (CBTE_ID, NRO_VENC, FECHA, IMPORTE, PACTADO) "
                                                 "VALUES (?, 1, '2026-06-01', 1050, 'N')"_qs,
                                                 {voucher}, u"CBTE_VENC_ID"_qs)
                                .toInt();
        db().exec(u"INSERT INTO CBTE_VENC_DET (CBTE_VENC_ID, ART_ID, IMPORTE) VALUES (?, 5, 50)"_qs, {dueDate});
    }
    const struct
    {
        const char16_t* provider;
        const char16_t* param;
        const char16_t* column;
        QStringList values;
    } cases[] = {
        {u"prCbteUpd", u"CBTE_ID", u"SALDO", {u"1000"_qs}},
        {u"prCbteRelUpd", u"CBTE_ORIG_ID", u"CBTE_ID", {QString::number(later)}},
        {u"prCbteCancelVenc", u"CBTE_ID", u"IMPORTE", {u"1050"_qs}},
    };
    ProviderEngine engine(db());
    for (const auto& c : cases) {
        const QString name = QString::fromUtf16(c.provider);
        SCOPED_TRACE(name.toStdString());
        const DataPacket rows = decodePacket(
            engine
                .getRecords(provider(name), -1,
                            Variant(VariantArray{Variant::arrayOf({QString::fromUtf16(c.param), owed})}),
                            RequestEnvelope(Variant()))
                .packet);
        EXPECT_EQ(ColumnTexts(rows, QString::fromUtf16(c.column)), c.values);
        // An empty update table is what makes a dataset readable but not writable by itself.
        // Setting one would let clients change these rows without the checks of the voucher's
        // save.
        EXPECT_TRUE(provider(name).updateTable.isEmpty());
        if (name == u"prCbteCancelVenc") {
            ASSERT_EQ(rows.levels.size(), 2);
            EXPECT_EQ(rows.levels[1].store.rowCount(), 1);
        }
    }
}

// Needs no database, so it is a plain test that runs once and not once per backend. It compares
// the names the module declares with those its clients ask for.
TEST(RdmMDC, EveryVoucherDatasetIsServed)
{
    const RdmMDC module;
    QStringList served = module.providers().names();
    QStringList wanted;
    for (const QString& dataset : VoucherDatasets()) {
        // Dropping the first two letters turns tbCbte into prCbte. Two names do not follow the
        // rule: one loses an s on the way, the other is served under the dataset's own name.
        const QString provider = dataset == u"tbCreditosForUpd" ? u"prCreditoForUpd"_qs
                                 : dataset == u"tbCliServicios" ? dataset
                                                                : u"pr"_qs + dataset.mid(2);
        wanted.append(provider);
    }
    // The smart search bar's voucher picker reads its own list from this module.
    wanted.append(u"prVwCbtesSmart"_qs);
    // And so does the pickers' list of vouchers a payment can still cancel.
    wanted.append(u"prVwCbtesCancel"_qs);
    // And the legalization's picker of the sheets sold to the notary.
    wanted.append(u"prCliFactLeg"_qs);
    // And the new customer liquidation's working list of balances.
    wanted.append(u"prCbteSaldosAux"_qs);
    // And a saved customer liquidation's member sheet.
    wanted.append(u"prCbteLiqEdit"_qs);
    // And the bank value management's voucher a value came by.
    wanted.append(u"prValCtaIngreso"_qs);
    // And the cash vouchers' lists of what a box holds.
    wanted.append(u"prEfvoDisp"_qs);
    wanted.append(u"prValCtasMov"_qs);
    // And the approval desk's trays.
    wanted.append(u"prCbteAprobManager"_qs);
    // And the rental liquidation's concepts of a month.
    wanted.append(u"prAlqCptosPeriodo"_qs);
    // And the service liquidation's pending services of a month and their articles' taxes.
    wanted.append(u"prSrvCptosPeriodo"_qs);
    wanted.append(u"prSrvCptosImptosPeriodo"_qs);
    // Both lists are sorted the same way, so order does not matter, but the equality works in both
    // directions: a provider added to the module without an entry here fails the test just as a
    // missing one does.
    served.sort(Qt::CaseInsensitive);
    wanted.sort(Qt::CaseInsensitive);
    EXPECT_EQ(served, wanted);
    EXPECT_TRUE(module.findCall(ApplyUpdatesMultiCall));
}

// The server judges every figure of a save, whatever the dialogs let
// through: each refusal names the field and the line, and nothing is kept.
TEST_P(RdmMDCTest, AVoucherWithAWrongFigureIsRefusedNamingItAndNothingIsWritten)
{
    const TDateTime issued = TDateTime::encodeDate(2026, 5, 25);
    struct Case
    {
        const char* what;
        std::function<void(ProviderDelta&)> change;
        QString refusal;
    };
    // Overwrites a field of the first row of a level. Each case starts from a good voucher and
    // spoils one figure, so the message can only be about that one.
    const auto set = [](ProviderDelta& delta, int level, const QString& field, const Variant& value) {
        RecordStore& store = delta.packet.levels[level].store;
        store.setValue(0, store.indexOf(field), value);
    };
    const auto line = [&](const QString& field, const Variant& value) {
        // Captures by value because the returned function runs long after this call has ended and
        // its parameters are gone. The level is looked up when it runs, on the delta that is to be
        // changed.
        return [=](ProviderDelta& delta) { set(delta, levelOf(delta.packet, 0, u"qrCbteDet"_qs), field, value); };
    };
    const auto header = [&](const QString& field, const Variant& value) {
        return [=](ProviderDelta& delta) { set(delta, 0, field, value); };
    };
    const QList<Case> cases{
        {"negative quantity", line(u"CANT"_qs, money(u"-2")), u"La cantidad de la línea 1 debe ser mayor que 0."_qs},
        {"no quantity", line(u"CANT"_qs, money(u"0")), u"La cantidad de la línea 1 debe ser mayor que 0."_qs},
        {"a billion", line(u"CANT"_qs, money(u"1000000000")),
         u"La cantidad de la línea 1 supera el máximo que admite (99999,9999)."_qs},
        {"beyond the column", line(u"CANT"_qs, money(u"123456.5")),
         u"La cantidad de la línea 1 supera el máximo que admite (99999,9999)."_qs},
        {"stock moved by no number",
         [&](ProviderDelta& delta) {
             // Not a number has to be tested for by itself: comparisons with it are false, so a
             // check for a limit alone could let it through.
             const int lines = levelOf(delta.packet, 0, u"qrCbteDet"_qs);
             set(delta, levelOf(delta.packet, lines, u"qrStockMov"_qs), u"CANT_MOV"_qs, std::nan(""));
         },
         u"La cantidad que mueve el stock de la línea 1 no es un número."_qs},
        {"beyond the book's decimals", line(u"CANT"_qs, money(u"1.005")),
         u"La cantidad de la línea 1 admite hasta 2 decimales: 1,005."_qs},
        {"total beyond the book's decimals", header(u"IMPORTE"_qs, money(u"100.0049")),
         u"El importe del comprobante admite hasta 2 decimales: 100,0049."_qs},
        {"line amount beyond the book's decimals", line(u"IMPORTE"_qs, money(u"100.0049")),
         u"El importe de la línea 1 admite hasta 2 decimales: 100,0049."_qs},
        {"900 trillion", header(u"IMPORTE"_qs, money(u"900000000000000")),
         u"El importe del comprobante supera el máximo que admite (200000000000)."_qs},
        {"balance above the total", header(u"SALDO"_qs, money(u"5000")),
         u"El saldo del comprobante (5000) debe estar entre 0 y su importe (900)."_qs},
        {"negative balance", header(u"SALDO"_qs, money(u"-1")),
         u"El saldo del comprobante (-1) debe estar entre 0 y su importe (900)."_qs},
        {"unknown client", header(u"ID"_qs, 999999), u"El cliente 999999 del comprobante no existe."_qs},
        {"unknown article", line(u"ART_ID"_qs, 999999), u"El artículo 999999 de la línea 1 no existe."_qs},
        {"unknown deposit",
         [&](ProviderDelta& delta) {
             const int lines = levelOf(delta.packet, 0, u"qrCbteDet"_qs);
             set(delta, levelOf(delta.packet, lines, u"qrStockMov"_qs), u"DEP_ID"_qs, 999);
         },
         u"El depósito 999 de la línea 1 no existe."_qs},
        {"unknown account", header(u"CTA_ID"_qs, 999999), u"La cuenta 999999 del comprobante no existe."_qs},
    };
    const int vouchers = count(u"CBTES"_qs);
    const int lines = count(u"CBTE_DET"_qs);
    const int movements = count(u"STOCK_MOV"_qs);
    for (const Case& refused : cases) {
        // A new delta for each case, since the previous one has been spoiled. All of them sell the
        // same phone, which works only because each refusal leaves it in the deposit, as the
        // accepted sale at the end confirms.
        ProviderDelta delta =
            voucherDelta(InvoiceDefinition, InvoicesA, issued, {money(u"900")}, 0, u"prCbte"_qs, u"A15-0001"_qs);
        refused.change(delta);
        const ApplyResult outcome = apply(delta, Variant(emptyEnvelope()));
        EXPECT_EQ(firstError(outcome), refused.refusal) << refused.what;
        EXPECT_EQ(count(u"CBTES"_qs), vouchers) << refused.what;
        EXPECT_EQ(count(u"CBTE_DET"_qs), lines) << refused.what;
        EXPECT_EQ(count(u"STOCK_MOV"_qs), movements) << refused.what;
    }
    // The same voucher with its figures right is saved.
    const ApplyResult saved = apply(
        voucherDelta(InvoiceDefinition, InvoicesA, issued, {money(u"900")}, 0, u"prCbte"_qs, u"A15-0001"_qs),
        Variant(emptyEnvelope()));
    // The control case: the same voucher unspoiled is accepted, so none of the refusals above can
    // come from the client, the book or the date.
    EXPECT_EQ(firstError(saved), QString());
    EXPECT_EQ(count(u"CBTES"_qs), vouchers + 1);
}

// Runs the suite's parameterized tests once for each backend. GoogleTest applies this to the whole
// suite, including the tests defined after this line, so they need no instantiation of their own.
INSTANTIATE_TEST_SUITE_P(Backends, RdmMDCTest, testing::ValuesIn(TestBackends()), BackendName);

// The clerk logged in at PC-CAJA-1: the books are the session's user's at that
// computer whatever computer the client names, and a call naming another user
// is refused without writing anything.
TEST_P(RdmMDCTest, BookAssignmentsAreTheSessionUsersAtTheSessionsComputer)
{
    // A second computer where the clerk has a different book. If the server went by the computer
    // the client names, its answers would differ from those for the till.
    db().exec(u"INSERT INTO PCS (PC_NOMBRE, DESCRIPCION) VALUES ('PC-OTRA', 'Otra')"_qs);
    db().exec(u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) "
         "SELECT PC_ID, ?, ?, ?, 'S' FROM PCS WHERE PC_NOMBRE = 'PC-OTRA'"_qs,
         {m_clerk, Receipts, InvoiceDefinition});
    // Works out the expected answer straight from the tables, ordered by key. The order is
    // compared as well, because the call promises the order of the assignments.
    const auto assignments = [this](const QString& computer) {
        QList<int> ids;
        const QString sql = u"SELECT a.PC_USR_TAL_ID FROM PC_USR_TAL a JOIN PCS p ON p.PC_ID = a.PC_ID "
                            "JOIN TALONARIOS t ON t.TAL_ID = a.TAL_ID WHERE a.USR_ID = ? AND p.PC_NOMBRE = ? "
                            "AND a.CBTEDEF_ID = ? AND t.LETRA_CBTE = 'A' ORDER BY a.PC_USR_TAL_ID"_qs;
        db().select(sql, {m_clerk, computer, InvoiceDefinition},
                    [&](const QSqlQuery& row) { ids.append(row.value(0).toInt()); });
        return ids;
    };
    const QList<int> atTill = assignments(u"PC-CAJA-1"_qs);
    ASSERT_FALSE(atTill.isEmpty());
    // Names the other computer on purpose, while the session was opened at the till. The ids that
    // come back must be the till's.
    const Variant books = mdc(4, {m_clerk, u"PC-OTRA"_qs, InvoiceDefinition, u"A"_qs});
    ASSERT_TRUE(books.isArray());
    QList<int> answered;
    for (int i = 0; i < books.count(); ++i)
        answered.append(books[i].toInt());
    EXPECT_EQ(answered, atTill) << "the computer is the session's, the order the assignments'";
    EXPECT_EQ(mdc(52, {m_clerk, u"PC-OTRA"_qs, Receipts}).toInt(),
              db().scalar(u"SELECT a.PC_USR_TAL_ID FROM PC_USR_TAL a JOIN PCS p ON p.PC_ID = a.PC_ID "
                          "WHERE a.USR_ID = ? AND p.PC_NOMBRE = 'PC-CAJA-1' AND a.TAL_ID = ?"_qs,
                          {m_clerk, Receipts})
                  .toInt());
    EXPECT_TRUE(mdc(4, {m_clerk, u"PC-CAJA-1"_qs, 999, u"A"_qs}).isNull()) << "an unknown definition has none";

    const QString refusal = u"El usuario indicado no es el de la sesión: la consulta se rechaza."_qs;
    EXPECT_EQ(refusalOf(4, {m_admin, u"PC-CAJA-1"_qs, InvoiceDefinition, u"A"_qs}), refusal);
    EXPECT_EQ(refusalOf(52, {m_admin, u"PC-CAJA-1"_qs, Receipts}), refusal);
    const int logRows = db().scalar(u"SELECT COUNT(*) FROM PRCLOGS"_qs).toInt();
    // A log entry in the admin's name is refused and must not add a row. The same call in the
    // clerk's own name follows, showing that only the user was wrong.
    EXPECT_EQ(refusalOf(117, {83, 6, 1, m_admin, u"Importación"_qs, u"falló"_qs, true}), refusal);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM PRCLOGS"_qs).toInt(), logRows);
    mdc(117, {83, 6, 1, m_clerk, u"Importación"_qs, u"falló"_qs, true});
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM PRCLOGS WHERE USR_ID = ? AND PRC_ID = 83"_qs, {m_clerk}).toInt(), 1);
}

} // namespace RdmMDCTests

namespace RdmMDCTests {

TEST_P(RdmMDCTest, TheFiscalNumberGoesOnlyToAVoucherOfItsBookStillWaitingForIt)
{
    const ApplyResult saved = apply(voucherDelta(InvoiceDefinition, InvoicesA, TDateTime::encodeDate(2026, 5, 4),
                                                 {money(u"10")}),
                                    Variant());
    const int cbteId = changedValue(saved, 0, 0, u"CBTE_ID"_qs).toInt();
    const auto number = [&] { return db().scalar(u"SELECT CBTE_NRO FROM CBTES WHERE CBTE_ID = ?"_qs, {cbteId}).toInt(); };
    const int given = number();
    EXPECT_FALSE(refusalOf(48, {cbteId, InvoicesA, 77}).isEmpty()) << "a numbered voucher keeps its number";
    EXPECT_EQ(number(), given);
    // A number of -1 marks a voucher that waits for its fiscal number. The first attempt above was
    // refused because the voucher already had a real one.
    db().exec(u"UPDATE CBTES SET CBTE_NRO = -1 WHERE CBTE_ID = ?"_qs, {cbteId});
    for (int refused : {0, -1})
        EXPECT_FALSE(refusalOf(48, {cbteId, InvoicesA, refused}).isEmpty()) << refused;
    // The voucher is waiting and the number is good, but the book is not the voucher's. The number
    // must still be -1 afterwards, so that the right call can fill it in.
    EXPECT_FALSE(refusalOf(48, {cbteId, InvoicesA + 1, 77}).isEmpty()) << "another book";
    EXPECT_EQ(number(), -1);
    mdc(48, {cbteId, InvoicesA, 77});
    EXPECT_EQ(number(), 77);
    // Storing 77 ended the waiting, so a second call is refused, even from the right book.
    EXPECT_FALSE(refusalOf(48, {cbteId, InvoicesA, 78}).isEmpty()) << "only once";
}

} // namespace RdmMDCTests

namespace RdmMDCTests {

// Who may issue a voucher where: the book must be the clerk's at the computer
// the session logged in from, and each value's account one the clerk may
// operate there. A refused save leaves nothing behind.
TEST_P(RdmMDCTest, ASaveIsRefusedForABookOrAnAccountNotTheClerksAtThisComputer)
{
    const TDateTime issued = TDateTime::encodeDate(2026, 5, 4);
    const int box =
        db().scalar(u"SELECT CTA_ID FROM CUENTAS WHERE BZO_ID = 5 AND ID = 1 AND CTA_TIPO_ID = 101"_qs).toInt();
    // Makes an envelope with 10 in cash for the box. It is built anew at each use, once while the
    // clerk may operate the box and once after that right has been taken away.
    const auto withCash = [&] {
        const auto values = AccountValuesProvider();
        CompanionPacket packet(*values);
        packet.add(0, {{u"CTA_MOV_ID"_qs, -1}, {u"VAL_TIPO_ID"_qs, 1}, {u"CTA_ID"_qs, box},
                       {u"CTAMOV_OPER_ID"_qs, 1}, {u"IMPORTE"_qs, money(u"10")}});
        VariantArray envelope = emptyEnvelope();
        envelope[1] = Variant::arrayOf({packet.bytes(), Variant()});
        return Variant(envelope);
    };
    const QString bookRefusal =
        u"El talonario \"Facturas A - Punto de venta 3\" no está asignado a su usuario en la computadora "
        "\"%1\" para este comprobante."_qs;
    const int vouchers = count(u"CBTES"_qs);
    EXPECT_EQ(firstError(apply(voucherDelta(InvoiceDefinition, InvoicesA, issued, {money(u"10")}), Variant(), nullptr,
                               0, u"prCbte"_qs, u"PC-DEPOSITO"_qs)),
              bookRefusal.arg(u"PC-DEPOSITO"_qs));
    // The clerk does have this book at this computer, but for invoices. An assignment joins user,
    // computer, book and definition, and all four have to match.
    EXPECT_EQ(firstError(apply(voucherDelta(ReceiptDefinition, InvoicesA, issued, {money(u"10")}), Variant())),
              bookRefusal.arg(u"PC-CAJA-1"_qs))
        << "the book is assigned for another definition";
    EXPECT_EQ(count(u"CBTES"_qs), vouchers);

    EXPECT_EQ(firstError(apply(voucherDelta(InvoiceDefinition, InvoicesA, issued, {money(u"10")}), withCash())),
              QString());
    EXPECT_EQ(firstError(apply(voucherDelta(InvoiceDefinition, InvoicesA, issued, {money(u"10")}), Variant(), nullptr,
                               0, u"prCbte"_qs, u"pc-caja-1"_qs)),
              QString())
        << "the computer's name in any case";
    // Removing the assignment is the only change between the accepted save with cash and the
    // refused one, with no new login in between. The check therefore reads the stored assignments
    // at the time of the save.
    db().exec(u"DELETE FROM PC_USR_CTA WHERE CTA_ID = ? AND USR_ID = ?"_qs, {box, m_clerk});
    const QString accountRefusal = firstError(
        apply(voucherDelta(InvoiceDefinition, InvoicesA, issued, {money(u"10")}), withCash()));
    EXPECT_TRUE(accountRefusal.startsWith(u"No tiene permiso para operar sobre la cuenta: "_qs))
        << accountRefusal.toStdString();
    // Two of the saves were accepted, the one with cash and the one with the computer's name in
    // small letters; the refused ones add nothing.
    EXPECT_EQ(count(u"CBTES"_qs), vouchers + 2);
}

// A fiscal book's voucher waits for the printer's number: every one is
// saved with -1, and none takes a number of the book.
TEST_P(RdmMDCTest, AFiscalBooksVouchersKeepNumberMinusOne)
{
    const int fiscalBook =
        db().scalar(u"SELECT TAL_ID FROM TALONARIOS WHERE IMPR_FISCAL_ID IS NOT NULL AND IMPR_FISCAL_ID > 0"_qs).toInt();
    ASSERT_GT(fiscalBook, 0);
    const TDateTime issued = TDateTime::encodeDate(2026, 5, 4);
    const int next = mdc(83, {fiscalBook, 2, issued}).toInt();
    // Saves two vouchers to show that several can wait at once: the -1 they share is not treated
    // as a repeated number. The 55 proposed by the client is ignored.
    for (int i = 0; i < 2; ++i) {
        const ApplyResult saved = apply(voucherDelta(InvoiceDefinition, fiscalBook, issued, {money(u"10")}, 55), Variant());
        ASSERT_EQ(firstError(saved), QString());
        EXPECT_EQ(db().scalar(u"SELECT CBTE_NRO FROM CBTES WHERE CBTE_ID = ?"_qs,
                              {changedValue(saved, 0, 0, u"CBTE_ID"_qs).toInt()})
                      .toInt(),
                  -1);
    }
    // The preview is the same as before the two saves, so the book's own counter was not used.
    EXPECT_EQ(mdc(83, {fiscalBook, 2, issued}).toInt(), next);
}

// A definition with date control takes vouchers only inside the period in
// force for its type: the latest one recorded.
TEST_P(RdmMDCTest, ADateControlledDefinitionTakesOnlyDatesOfItsPeriod)
{
    // Adds the property to the catalogue only if it is not there yet, with the next free key, and
    // then sets its value for the invoice definition. The two properties together switch the date
    // check on and name the date it looks at.
    const auto property = [&](const QString& name, const QString& value) {
        db().exec(u"INSERT INTO BZO_PROPS (BZOPROP_ID, BZO_ID, PROP_NAME, PROP_DSCR, PROP_TIPO, VALOR_DEFECTO) "
                  "SELECT (SELECT MAX(BZOPROP_ID) + 1 FROM BZO_PROPS), 6, ?, ?, 'TEXTO', '' "
                  "WHERE NOT EXISTS (SELECT 1 FROM BZO_PROPS WHERE BZO_ID = 6 AND PROP_NAME = ?)"_qs,
                  {name, name, name});
        db().exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT 6, BZOPROP_ID, ?, ? FROM BZO_PROPS "
                  "WHERE BZO_ID = 6 AND PROP_NAME = ?"_qs,
                  {InvoiceDefinition, value, name});
    };
    property(u"CTRL_FECHA"_qs, u"S"_qs);
    property(u"CTRL_FEC_FIELD"_qs, u"FEC_EMISION"_qs);
    const auto period = [&](const QString& from, const QString& to) {
        db().exec(u"INSERT INTO CBTE_CTRLFEC (BZO_ID, CBTETIPO_ID, FEC_INI, FEC_FIN) VALUES (1, 1, ?, ?)"_qs, {from, to});
    };
    const auto save = [&](int month, int day) {
        return firstError(apply(voucherDelta(InvoiceDefinition, InvoicesA, TDateTime::encodeDate(2026, month, day),
                                             {money(u"10")}),
                                Variant()));
    };
    const QString outside = u"El comprobante no se encuentra dentro de un período válido."_qs;
    // With the control switched on and no period stored, every date is outside. The check does not
    // fall back to accepting the voucher.
    EXPECT_EQ(save(5, 4), outside) << "no period recorded";
    period(u"2026-05-01"_qs, u"2026-05-31"_qs);
    // The period from the 1st to the 31st of May includes both ends; the days just before and
    // after it are refused.
    const struct
    {
        int month;
        int day;
        QString error;
    } cases[] = {{5, 1, QString()}, {5, 31, QString()}, {4, 30, outside}, {6, 1, outside}};
    for (const auto& c : cases)
        EXPECT_EQ(save(c.month, c.day), c.error) << c.month << "-" << c.day;
    period(u"2026-06-01"_qs, u"2026-06-30"_qs);
    EXPECT_EQ(save(5, 4), outside) << "a later period replaces the earlier one";
    EXPECT_EQ(save(6, 1), QString());
}

// The invoice definition controls its account's balance: a sale on current
// account may take the account up to its maximum balance and its month's
// limit, whatever the client checked; a cash sale is not counted.
TEST_P(RdmMDCTest, ASaleOnAccountBeyondItsLimitsIsRefused)
{
    const int account = db().scalar(u"SELECT CTA_ID FROM CUENTAS WHERE BZO_ID = 1 AND ID = ?"_qs, {m_client}).toInt();
    ASSERT_GT(account, 0);
    // The account starts owing nothing.
    db().exec(u"UPDATE CBTES SET CTA_ID = NULL WHERE CTA_ID = ?"_qs, {account});
    const QString maximumRefusal = u"La suma de los saldos de la cuenta mas el importe superan el saldo máximo."_qs;
    const QString monthlyRefusal = u"La suma de los saldos de la cuenta mas el importe superan el límite mensual."_qs;
    // Sends a sale with the given condition of sale and the client's account. In the cases,
    // condition 2 is counted against the limits and condition 1 is not.
    const auto save = [&](int condVta, const char* amount) {
        ProviderDelta delta = voucherDelta(InvoiceDefinition, InvoicesA, TDateTime::encodeDate(2026, 5, 4),
                                           {Currency::parse(QString::fromLatin1(amount))});
        RecordStore& header = delta.packet.levels[0].store;
        header.setValue(0, header.indexOf(u"COND_VTA_ID"), condVta);
        header.setValue(0, header.indexOf(u"CTA_ID"), account);
        header.setValue(0, header.indexOf(u"FEC_VENC"), TDateTime::encodeDate(2026, 6, 3));
        return firstError(apply(delta, Variant()));
    };
    // The cases build on each other. After 600 and 400 the account owes 1000, exactly the maximum,
    // so one more cent is refused. With a monthly limit of 1500 there is room for 500 but not for
    // 500.01. The cash sale of 5000 passes above both limits, and in the last case zero in both
    // fields means no limit.
    const struct
    {
        const char* maximum;
        const char* monthly;
        int condVta;
        const char* amount;
        QString refusal;
    } cases[] = {
        {"1000", "0", 2, "1000.01", maximumRefusal},
        {"1000", "0", 2, "600", QString()},
        {"1000", "0", 2, "400", QString()},
        {"1000", "0", 2, "0.01", maximumRefusal},
        {"0", "1500", 2, "500.01", monthlyRefusal},
        {"0", "1500", 2, "500", QString()},
        {"1000", "1500", 1, "5000", QString()},
        {"0", "0", 2, "5000", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.amount);
        db().exec(u"UPDATE CUENTAS SET SALDO_MAX = ?, LIMITE_MENSUAL = ? WHERE CTA_ID = ?"_qs,
                  {QString::fromLatin1(c.maximum), QString::fromLatin1(c.monthly), account});
        EXPECT_EQ(save(c.condVta, c.amount), c.refusal);
    }
}

// An invoice whose footer the server computed: 3 x 1.01 at 21 % and 2 x 2.38
// at 10.5 %, -10 % global, as the pricing calls give it. Every forged figure
// is refused naming it, and nothing is written.
TEST_P(RdmMDCTest, AnInvoicesFiguresMustAgreeWithItsLinesByTheFooterRule)
{
    const PricingTax iva21{1, u"IVA 21%"_qs, money(u"21"), {}};
    const PricingTax iva105{2, u"IVA 10,5%"_qs, money(u"10.5"), {}};
    // Prices one line with the server's own routine, so the expected figures follow its rounding.
    // The factor 0.9 is the global discount of 10 %, and it has to match the -10 given to the
    // footer and the envelope.
    const auto price = [](Currency cant, Currency net, PricingTax tax) {
        PricingArticle article;
        article.artId = 5;
        article.taxes = {tax};
        PricingRequest request;
        request.cant = cant;
        request.precio = net;
        request.factor = Currency::parse(u"0.9");
        return PriceLine(request, article);
    };
    const QList<PricedLine> lines{price(money(u"3"), money(u"1.01"), iva21), price(money(u"2"), money(u"2.38"), iva105)};
    QList<FooterLine> footerLines;
    for (const PricedLine& line : lines)
        footerLines.append(FooterLineOf(line, 2));
    const QList<FooterRow> footer = CalcFooter(footerLines, {money(u"-10")}, 2);
    // The first line comes to 3 x 1.01 x 0.9 x 1.21, about 3.30, and the second to 2 x 2.38 x 0.9
    // x 1.105, about 4.73. Together they make 8.03. Checking it here separates a change in the
    // pricing from a change in the save's checks.
    ASSERT_EQ(FooterAmount(footer), money(u"8.03"));

    // Builds header, lines and footer rows correctly as plain values, lets the case alter them,
    // and only then turns them into a delta. A forgery can thus also remove a row, which is harder
    // once the packet exists.
    const auto save = [&](const std::function<void(Values& header, QList<Values>& lineRows, QList<Values>& rows)>& forge) {
        Values header{{u"CBTE_ID"_qs, -1}, {u"CBTEDEF_ID"_qs, InvoiceDefinition}, {u"CBTE_EST_ID"_qs, -1},
                      {u"ID"_qs, m_client}, {u"FEC_EMISION"_qs, TDateTime::encodeDate(2026, 5, 4)},
                      {u"TAL_ID"_qs, InvoicesA}, {u"CBTE_PTOVTA"_qs, 0}, {u"CBTE_NRO"_qs, 0},
                      {u"CBTE_LETRA"_qs, u"A"_qs}, {u"IMPORTE"_qs, money(u"8.03")}, {u"SALDO"_qs, money(u"8.03")},
                      {u"USR_ID"_qs, m_admin}, {u"DISCRIMINA_IVA"_qs, u"S"_qs}, {u"REGISTRO_FISCAL"_qs, u"N"_qs},
                      {u"CBTE_ELECTR"_qs, u"N"_qs}};
        QList<Values> lineRows;
        for (int i = 0; i < lines.size(); ++i)
            lineRows.append({{u"CBTEDET_ID"_qs, -1 - i}, {u"CBTE_ID"_qs, -1}, {u"ART_ID"_qs, 5},
                             {u"COD_ART"_qs, u"ART-5"_qs}, {u"DESCRIPCION"_qs, u"Cuota social"_qs},
                             {u"CANT"_qs, lines[i].cant}, {u"PR_NETO"_qs, lines[i].prNeto},
                             {u"PR_FINAL"_qs, lines[i].prFinal}, {u"PR_NETO_DET_DR"_qs, lines[i].prNetoDetDr},
                             {u"PR_FINAL_DET_DR"_qs, lines[i].prFinalDetDr}, {u"PR_NETO_DR"_qs, lines[i].prNetoDr},
                             {u"PR_FINAL_DR"_qs, lines[i].prFinalDr}, {u"IMPORTE"_qs, lines[i].importe},
                             {u"SALDO"_qs, lines[i].importe}, {u"ART_CLASIF_ID"_qs, 1}});
        QList<Values> rows;
        for (int i = 0; i < footer.size(); ++i) {
            Values row{{u"CBTEPIE_ID"_qs, -1 - i}, {u"CBTE_ID"_qs, -1}, {u"NRO_ORDEN"_qs, footer[i].nroOrden},
                       {u"TEXTO"_qs, footer[i].texto}, {u"PORC"_qs, footer[i].porc},
                       {u"BASE_IMPONIBLE"_qs, footer[i].baseImponible}, {u"MONTO_IMPTO"_qs, footer[i].montoImpto},
                       {u"IMPORTE"_qs, footer[i].importe}};
            // These two fields are optional in a footer row and are sent only when the calculation
            // set them, so the others arrive without them instead of with a zero.
            if (footer[i].bzoId)
                row.append({u"BZO_ID"_qs, *footer[i].bzoId});
            if (footer[i].id)
                row.append({u"ID"_qs, *footer[i].id});
            rows.append(row);
        }
        forge(header, lineRows, rows);
        ProviderDelta delta(provider(u"prCbte"_qs));
        const auto headerRow = delta.add(0, rsInserted, header);
        const int lineLevel = levelOf(delta.packet, 0, u"qrCbteDet"_qs);
        const int taxLevel = levelOf(delta.packet, lineLevel, u"qrCbteDetImpto"_qs);
        for (int i = 0; i < lineRows.size(); ++i) {
            const auto line = delta.add(lineLevel, rsInserted, lineRows[i], headerRow);
            // Each line was priced with a single tax, so the first entry is the only one. The tax
            // rows are taken from the pricing and not from the forged values, so they stay correct
            // in every case.
            const PricedTax& tax = lines[i].taxes.front();
            delta.add(taxLevel, rsInserted,
                      {{u"CBTEDETIMPTO_ID"_qs, -1 - i}, {u"CBTEDET_ID"_qs, -1 - i}, {u"IMPTO_ID"_qs, tax.tax.imptoId},
                       {u"ALICUOTA"_qs, tax.tax.alicuota}, {u"BASE_IMPONIBLE"_qs, tax.baseImponible},
                       {u"MONTO_IMPTO"_qs, tax.montoImpto}},
                      line);
        }
        for (const Values& row : rows)
            delta.add(levelOf(delta.packet, 0, u"qrCbtePie"_qs), rsInserted, row, headerRow);
        CompanionPacket global(provider(u"prCbteDtoRgo"_qs));
        global.add(0, {{u"CBTE_DTO_RGO_ID"_qs, -1}, {u"DTO_RGO_CLASIF_ID"_qs, 2}, {u"PORC_DTO_RGO"_qs, money(u"-10")},
                       {u"PORC"_qs, money(u"-10")}});
        VariantArray envelope = emptyEnvelope();
        envelope[10] = global.bytes();
        return firstError(apply(delta, Variant(envelope)));
    };
    // Replaces the value of a field that is already in the row. A name that is not there changes
    // nothing, and the case would then be saved instead of refused.
    const auto set = [](Values& values, const QString& name, const Variant& value) {
        for (auto& [field, current] : values)
            if (field == name)
                current = value;
    };
    const int vouchersBefore = count(u"CBTES"_qs);
    const int footersBefore = count(u"CBTE_PIE"_qs);
    // The footer rows are addressed by position: 2 is the subtotal after the discount, 3 the tax
    // at 21 % and the last one the tax at 10.5 %. The tax case alters two fields alike, so the row
    // agrees with itself and only the lines can prove it wrong: 2.727 x 0.21 gives 0.57.
    const struct
    {
        const char* name;
        std::function<void(Values&, QList<Values>&, QList<Values>&)> forge;
        QString refusal;
    } cases[] = {
        {"a header total of 10 over lines of 8.03",
         [&](Values& header, QList<Values>&, QList<Values>&) { set(header, u"IMPORTE"_qs, money(u"10")); },
         u"El importe del comprobante (10,00) no coincide con el total de su pie (8,03)."_qs},
        {"a line amount that is not its quantity by its price",
         [&](Values&, QList<Values>& lineRows, QList<Values>&) { set(lineRows[1], u"IMPORTE"_qs, money(u"4.74")); },
         u"La línea 2 (ART-5) tiene un importe de 4,74, y su cantidad por su precio final da 4,73."_qs},
        {"a VAT row a cent off",
         [&](Values&, QList<Values>&, QList<Values>& rows) {
             set(rows[3], u"MONTO_IMPTO"_qs, money(u"0.58"));
             set(rows[3], u"IMPORTE"_qs, money(u"0.58"));
         },
         u"El pie del comprobante no coincide con sus líneas: \"IVA 21%\" tiene un importe de 0,58, y sus líneas dan "
         "0,57."_qs},
        {"the total the old footer gave",
         [&](Values&, QList<Values>&, QList<Values>& rows) { set(rows[2], u"IMPORTE"_qs, money(u"8.04")); },
         u"El pie del comprobante no coincide con sus líneas: \"Subtotal c/ Bonif.\" tiene un importe de 8,04, y sus "
         "líneas dan 8,03."_qs},
        {"a missing tax row",
         [&](Values&, QList<Values>&, QList<Values>& rows) { rows.removeLast(); },
         u"Al pie del comprobante le falta la fila \"IVA 10,5%\"."_qs},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(save(c.forge), c.refusal) << c.name;
        EXPECT_EQ(count(u"CBTES"_qs), vouchersBefore) << c.name;
        EXPECT_EQ(count(u"CBTE_PIE"_qs), footersBefore) << c.name;
    }
    // The untouched figures are accepted, so the five refusals are due to the forgeries and not to
    // a fault in how the voucher is put together.
    EXPECT_EQ(save([](Values&, QList<Values>&, QList<Values>&) {}), QString());
    EXPECT_EQ(count(u"CBTES"_qs), vouchersBefore + 1);
}

// The server judges a new receipt by its stored rows: the vouchers it pays
// must be its client's, and its amount and favour balance are what its values
// and the favour vouchers it applies leave. A refinancing receipt, whose only
// line is the refinanced concept, and a concept line sent without a balance
// save.
TEST_P(RdmMDCTest, ANewReceiptPaysOnlyItsClientsVouchersAndItsAmountsAddUp)
{
    const TDateTime issued = TDateTime::encodeDate(2026, 5, 4);
    const int owed = owedVoucher(money(u"100"));
    // Belongs to another client, whose id is fixed by the demo data. The refusal quotes the
    // voucher through DescribeVoucher, so the test does not depend on how it is printed.
    const int othersInvoice = owedVoucher(money(u"100"), 18);
    const auto receipt = [&](const char16_t* importe, const char16_t* saldo, int paid, const char16_t* imputed) {
        ProviderDelta delta = voucherDelta(ReceiptDefinition, Receipts, issued, {}, 0, u"prRecibo"_qs);
        setHeader(delta, u"IMPORTE"_qs, money(importe));
        setHeader(delta, u"SALDO"_qs, money(saldo));
        if (paid > 0)
            delta.add(levelOf(delta.packet, 0, u"qrRecImput"_qs), rsInserted,
                      {{u"CBTEIMPUT_ID"_qs, -1}, {u"CBTE_ID"_qs, -1}, {u"CBTE_CANCEL_ID"_qs, paid},
                       {u"CBTE_APLIC_ID"_qs, -1}, {u"MONTO_IMPUT"_qs, money(imputed)}},
                      0);
        return delta;
    };
    // Each case breaks one relation among amount, cash, imputation and balance. With 100 in cash
    // and 70 imputed, 30 is left, so a balance of 20 is refused. Imputing 70 with 50 in cash
    // spends more than the receipt has.
    const struct
    {
        const char* what;
        ProviderDelta delta;
        const char16_t* cashAmount;
        QString refusal;
    } refused[] = {
        {"another client's invoice", receipt(u"70", u"0", othersInvoice, u"70"), u"70",
         u"El comprobante %1 no es de este cliente: no se puede imputar en este comprobante."_qs.arg(
             DescribeVoucher(db(), othersInvoice))},
        {"a favour credit with no cash", receipt(u"100", u"100", 0, u"0"), u"0",
         u"El importe del recibo (100,00) no coincide con sus valores y comprobantes a favor aplicados (0,00)."_qs},
        {"a typed favour amount no favour voucher backs", receipt(u"80", u"30", owed, u"50"), u"50",
         u"El importe del recibo (80,00) no coincide con sus valores y comprobantes a favor aplicados (50,00)."_qs},
        {"a favour balance that is not what is left", receipt(u"100", u"20", owed, u"70"), u"100",
         u"El saldo a favor del recibo (20,00) no coincide con lo que queda sin imputar (30,00)."_qs},
        {"imputations above the cash", receipt(u"50", u"0", owed, u"70"), u"50",
         u"El recibo imputa y cobra 70,00, más que sus valores y comprobantes a favor aplicados (50,00)."_qs},
    };
    const int vouchers = count(u"CBTES"_qs);
    const int movements = count(u"CTASMOV"_qs);
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        const Currency amount = money(c.cashAmount);
        // No cash at all is sent as an empty envelope, because a cash value of zero would be
        // refused for its own amount before the receipt's figures are compared.
        const Variant envelope = amount.isZero() ? Variant(VariantArray(5)) : receiptEnvelope(amount);
        EXPECT_EQ(firstError(apply(c.delta, envelope, nullptr, 0, u"prRecibo"_qs)), c.refusal);
        EXPECT_EQ(count(u"CBTES"_qs), vouchers);
        EXPECT_EQ(count(u"CTASMOV"_qs), movements);
        EXPECT_EQ(balanceOf(owed), money(u"100"));
        EXPECT_EQ(balanceOf(othersInvoice), money(u"100"));
    }
    // The accepted counterpart: 100 in cash, 70 imputed and 30 left over. It lowers the owed
    // voucher to 30, the amount the refinancing then pays.
    EXPECT_EQ(firstError(apply(receipt(u"100", u"30", owed, u"70"), receiptEnvelope(money(u"100")), nullptr, 0,
                               u"prRecibo"_qs)),
              QString());
    EXPECT_EQ(balanceOf(owed), money(u"30"));

    // Refinancing: the concept line is the new debt that pays what is owed.
    constexpr int RefinancingDefinition = 7;
    // This receipt has neither a book nor any cash. Its one concept line of 30 takes the place of
    // the values, so the 30 it imputes is covered. The line is sent without a balance, which the
    // server has to fill in with the line's amount.
    ProviderDelta refinancing = voucherDelta(RefinancingDefinition, 0, issued, {}, 0, u"prRecibo"_qs);
    setHeader(refinancing, u"IMPORTE"_qs, money(u"30"));
    setHeader(refinancing, u"SALDO"_qs, Currency());
    setHeader(refinancing, u"TAL_ID"_qs, Variant::null());
    refinancing.add(levelOf(refinancing.packet, 0, u"qrRecImput"_qs), rsInserted,
                    {{u"CBTEIMPUT_ID"_qs, -1}, {u"CBTE_ID"_qs, -1}, {u"CBTE_CANCEL_ID"_qs, owed},
                     {u"CBTE_APLIC_ID"_qs, -1}, {u"MONTO_IMPUT"_qs, money(u"30")}},
                    0);
    refinancing.add(levelOf(refinancing.packet, 0, u"qrRecDet"_qs), rsInserted,
                    {{u"CBTEDET_ID"_qs, -1}, {u"CBTE_ID"_qs, -1}, {u"ART_ID"_qs, 5}, {u"COD_ART"_qs, u"REFIN"_qs},
                     {u"DESCRIPCION"_qs, u"Refinanciación"_qs}, {u"CANT"_qs, money(u"1")},
                     {u"PR_NETO"_qs, money(u"30")}, {u"PR_FINAL"_qs, money(u"30")}, {u"IMPORTE"_qs, money(u"30")},
                     {u"ART_CLASIF_ID"_qs, 1}},
                    0);
    const ApplyResult saved = apply(refinancing, Variant(VariantArray(5)), nullptr, 0, u"prRecibo"_qs);
    ASSERT_EQ(firstError(saved), QString());
    EXPECT_EQ(balanceOf(owed), Currency());
    EXPECT_EQ(db().scalar(u"SELECT CAST(SALDO AS VARCHAR(30)) FROM CBTE_DET WHERE CBTE_ID = ?"_qs,
                          {changedValue(saved, 0, 0, u"CBTE_ID"_qs).toInt()})
                  .toString()
                  .toDouble(),
              30.0)
        << "a line's balance starts at its amount";
}

// 500 paid of an instalment of 1000 (lines of 400 and 600, line discounts of
// 80 and 100): the line of 400 is paid whole with its discount (320 + 80),
// the other gets 180 and no discount. The voucher then owes 420, its lines
// 0 and 420: 420 + 500 + 80 = 1000. The whole discount on a part payment
// would leave the voucher owing 320 against lines owing 420, and is refused.
TEST_P(RdmMDCTest, APartPaymentEarnsOnlyTheDiscountsOfTheLinesItPaysWhole)
{
    const int owed = owedVoucher(money(u"1000"));
    const int capital = owedLine(owed, money(u"400"));
    const int interest = owedLine(owed, money(u"600"));
    // The second line always claims a discount of 100, though it is paid only in part. Only the
    // discount of the imputation row changes between the two calls.
    const auto receipt = [&](const char16_t* discount) {
        const ProviderDelta delta =
            partPayment(owed, capital, interest, TDateTime::encodeDate(2026, 5, 4), discount, u"100");
        return firstError(apply(delta, receiptEnvelope(money(u"500")), nullptr, 0, u"prRecibo"_qs));
    };
    // With 180 of discount the voucher would drop by 500 + 180 = 680, but its lines only by 400 +
    // 180 = 580. With 80 both drop by 580, leaving 420 on the voucher and on its second line.
    EXPECT_EQ(receipt(u"180"), u"La imputación al comprobante %1 baja su saldo en 680,00 y el de sus líneas en 580,00: "
                               "un descuento sólo se gana con la línea que se paga entera."_qs
                                   .arg(DescribeVoucher(db(), owed)));
    EXPECT_EQ(balanceOf(owed), money(u"1000"));
    EXPECT_EQ(receipt(u"80"), QString());
    EXPECT_EQ(balanceOf(owed), money(u"420"));
    EXPECT_EQ(lineBalanceOf(capital), Currency());
    EXPECT_EQ(lineBalanceOf(interest), money(u"420"));
}

// A receipt saved as the clerk saves it, paying 500.00 in cash and the 80.00
// discount the line it pays whole earns, books its entry balanced: the
// cash, the discount given back where that line's concept books, and the
// client's account credited by all the receipt settled.
TEST_P(RdmMDCTest, ASavedReceiptsDiscountBooksOnTheAccountOfTheLineThatEarnedIt)
{
    const int owed = owedVoucher(money(u"1000"));
    const int capital = owedLine(owed, money(u"400"));
    const int interest = owedLine(owed, money(u"600"));
    const ProviderDelta delta =
        partPayment(owed, capital, interest, TDateTime::encodeDate(2026, 8, 4), u"80", nullptr);
    const ApplyResult saved = apply(delta, receiptEnvelope(money(u"500")), nullptr, 0, u"prRecibo"_qs);
    ASSERT_EQ(firstError(saved), QString());
    ASSERT_EQ(balanceOf(owed), money(u"420"));

    // Asks module rdmMDB to book the saved receipt. Position 0 of the answer is the entry's key
    // and position 1 an error text, which must be empty before the key is used.
    VariantArray arguments{m_sessionId, changedValue(saved, 0, 0, u"CBTE_ID"_qs), 0, true};
    CallContext context{db(), m_session, *m_modules, arguments};
    const Variant booked = m_modules->find(u"rdmMDB"_qs).call(1, context);
    ASSERT_EQ(booked[1].toString(), QString());
    QStringList entry;
    db().select(u"SELECT c.CBL_CODCTA, CAST(d.IMP_DEBE AS VARCHAR(30)), CAST(d.IMP_HABER AS VARCHAR(30)) "
                "FROM CBL_ASIENTOS_DET d JOIN CBLS c ON c.CBL_ID = d.CBL_ID WHERE d.CBL_ASI_ID = ? "
                "ORDER BY d.CBL_ASI_DET_ID"_qs,
                {booked[0].toInt64()}, [&](const QSqlQuery& row) {
                    entry.append(u"%1 %2 %3"_qs.arg(row.value(0).toString(),
                                                    Currency::parse(row.value(1).toString()).toString(),
                                                    Currency::parse(row.value(2).toString()).toString()));
                });
    // The two debits, 500 of cash and 80 of discount, equal the credit of 580, so the entry
    // balances. The rows are read in the order they were written, and the expected list fixes that
    // order too.
    EXPECT_EQ(entry, (QStringList{u"1.1.01.001 500 0"_qs, u"1.1.02.002 80 0"_qs, u"1.1.02.001 0 580"_qs}));
}

// An invoice of 1030 whose line owes 1000: the 30 of a perception typed on
// its footer belong to no line. Receipts pay that part without line detail,
// but never more of it than it owes, and never lower the lines more than the
// voucher.
TEST_P(RdmMDCTest, TheAmountOwedOutsideTheLinesIsPaidWithoutLineDetailUpToWhatItOwes)
{
    const int owed = owedVoucher(money(u"1030"));
    const int line = owedLine(owed, money(u"1000"));
    // Takes separately the amount paid on the voucher and the part of it assigned to the line. The
    // difference between the two is what the receipt pays outside the lines.
    const auto receipt = [&](const char16_t* amount, const char16_t* lines) {
        ProviderDelta delta = voucherDelta(ReceiptDefinition, Receipts, TDateTime::encodeDate(2026, 5, 4), {}, 0,
                                           u"prRecibo"_qs);
        setHeader(delta, u"IMPORTE"_qs, money(amount));
        setHeader(delta, u"SALDO"_qs, Currency());
        const int imputations = levelOf(delta.packet, 0, u"qrRecImput"_qs);
        const auto paid = delta.add(imputations, rsInserted,
                                    {{u"CBTEIMPUT_ID"_qs, -1}, {u"CBTE_ID"_qs, -1}, {u"CBTE_CANCEL_ID"_qs, owed},
                                     {u"CBTE_APLIC_ID"_qs, -1}, {u"MONTO_IMPUT"_qs, money(amount)}},
                                    0);
        delta.add(levelOf(delta.packet, imputations, u"qrRecImputDet"_qs), rsInserted,
                  {{u"CBTEIMPUTDET_ID"_qs, -1}, {u"CBTEIMPUT_ID"_qs, -1}, {u"CBTEDET_ID"_qs, line},
                   {u"MONTO_IMPUT"_qs, money(lines)}},
                  paid);
        return firstError(apply(delta, receiptEnvelope(money(amount)), nullptr, 0, u"prRecibo"_qs));
    };
    const QString voucher = DescribeVoucher(db(), owed);
    // The payments follow one another on the same invoice. Paying 100 with only 50 on the line
    // would put 50 on the 30 owed outside, so it is refused. With 80 on the line, 20 goes outside
    // and 10 remains there, and the final payment of 930 with 920 clears both.
    const struct
    {
        const char16_t *amount, *lines;
        QString refusal;
        const char16_t *owes, *linesOwe;
    } payments[] = {
        {u"100", u"50",
         u"La imputación al comprobante %1 baja su saldo en 100,00 y el de sus líneas en 50,00, y fuera de sus líneas "
         "debía sólo 30,00."_qs.arg(voucher),
         u"1030", u"1000"},
        {u"30", u"40",
         u"La imputación al comprobante %1 baja el saldo de sus líneas en 40,00, más que el suyo (30,00)."_qs.arg(voucher),
         u"1030", u"1000"},
        {u"100", u"80", QString(), u"930", u"920"},
        {u"930", u"920", QString(), u"0", u"0"},
    };
    for (const auto& payment : payments) {
        SCOPED_TRACE(QString::fromUtf16(payment.amount).toStdString());
        EXPECT_EQ(receipt(payment.amount, payment.lines), payment.refusal);
        EXPECT_EQ(balanceOf(owed), money(payment.owes));
        EXPECT_EQ(lineBalanceOf(line), money(payment.linesOwe));
    }
}

// An invoice of 1030 whose line owes 1000, 30 being a perception: 1000
// handed over cannot settle it whole by calling the 30 a discount, since no
// line earns it; the line's own discount on the line paid whole is earned;
// and only a definition that takes discounts lets the clerk discount the
// whole voucher paid whole.
TEST_P(RdmMDCTest, ADiscountIsEarnedByTheLinesPaidWholeNeverByThePerception)
{
    // The line is always paid whole with 1000. What varies is the cash, the discount claimed for
    // the voucher and the part of it that the line itself earns.
    const auto receipt = [&](int owed, int line, const char16_t* paid, const char16_t* discount,
                             const char16_t* lineDiscount) {
        ProviderDelta delta = voucherDelta(ReceiptDefinition, Receipts, TDateTime::encodeDate(2026, 5, 4), {}, 0,
                                           u"prRecibo"_qs);
        setHeader(delta, u"IMPORTE"_qs, money(paid));
        setHeader(delta, u"SALDO"_qs, Currency());
        const int imputations = levelOf(delta.packet, 0, u"qrRecImput"_qs);
        const auto imputation = delta.add(imputations, rsInserted,
                                          {{u"CBTEIMPUT_ID"_qs, -1}, {u"CBTE_ID"_qs, -1}, {u"CBTE_CANCEL_ID"_qs, owed},
                                           {u"CBTE_APLIC_ID"_qs, -1}, {u"IMP_DTO"_qs, money(discount)},
                                           {u"MONTO_IMPUT"_qs, money(paid)}},
                                          0);
        delta.add(levelOf(delta.packet, imputations, u"qrRecImputDet"_qs), rsInserted,
                  {{u"CBTEIMPUTDET_ID"_qs, -1}, {u"CBTEIMPUT_ID"_qs, -1}, {u"CBTEDET_ID"_qs, line},
                   {u"MONTO_DTO"_qs, money(lineDiscount)}, {u"MONTO_IMPUT"_qs, money(u"1000")}},
                  imputation);
        return firstError(apply(delta, receiptEnvelope(money(paid)), nullptr, 0, u"prRecibo"_qs));
    };
    // In each case cash and discount add up to the voucher's 1030, so the sum alone cannot tell
    // them apart. What counts is how much of the discount the line earned: 1010 with 20 earned is
    // accepted, 980 with 50 claimed and 20 earned is not.
    const struct
    {
        const char16_t *paid, *discount, *lineDiscount;
        bool refused;
    } cases[] = {
        {u"1000", u"30", u"0", true},    // the perception called a discount
        {u"980", u"50", u"20", true},    // 20 earned by the line, 30 more claimed
        {u"1010", u"20", u"20", false},  // the line's discount, the perception paid
        {u"1030", u"0", u"0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.discount).toStdString());
        // A new invoice for each case, because the accepted ones are paid off completely and could
        // not be paid again.
        const int owed = owedVoucher(money(u"1030"));
        const int line = owedLine(owed, money(u"1000"));
        const QString refusal = receipt(owed, line, c.paid, c.discount, c.lineDiscount);
        if (c.refused) {
            EXPECT_TRUE(refusal.contains(u"un descuento sólo se gana con la línea que se paga entera"_qs))
                << refusal.toStdString();
            EXPECT_EQ(balanceOf(owed), money(u"1030"));
            EXPECT_EQ(lineBalanceOf(line), money(u"1000"));
        } else {
            EXPECT_EQ(refusal, QString());
            EXPECT_EQ(balanceOf(owed), Currency());
            EXPECT_EQ(lineBalanceOf(line), Currency());
        }
    }

    // The definition takes discounts: the clerk may discount the voucher paid whole.
    db().exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT 6, BZOPROP_ID, ?, 'S' FROM BZO_PROPS "
              "WHERE BZO_ID = 6 AND PROP_NAME = 'IMPUT_DTO_RGO'"_qs,
              {InvoiceDefinition});
    // The property was set for the invoice definition, which is that of the voucher being paid and
    // not of the receipt. The payment of 1000 with a discount of 30, refused as the first case
    // above, is now accepted without any other change.
    const int owed = owedVoucher(money(u"1030"));
    const int line = owedLine(owed, money(u"1000"));
    EXPECT_EQ(receipt(owed, line, u"1000", u"30", u"0"), QString());
    EXPECT_EQ(balanceOf(owed), Currency());
}

} // namespace RdmMDCTests
