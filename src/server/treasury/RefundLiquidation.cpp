/*
 * Pays clients' outstanding refund vouchers by bank transfer: it lists the refunds still owed,
 * stores the rows of a liquidation, reads them back and undoes them. Storing turns the client's
 * packet into sorted rows, and for each one lowers the refund's balance, then writes a value, its
 * transfer details, an outgoing account movement and the liquidation row, tied together by one
 * VAL_ID. The liquidation voucher must already be in CBTES, since its amount and issue date are
 * read from there. Checks throw between writes, so storing has to run in a transaction that the
 * caller rolls back on failure.
 */
#include "server/treasury/RefundLiquidation.h"

#include "common/Currency.h"
#include "common/Exceptions.h"
#include "packet/DataPacket.h"
#include "server/Database.h"
#include "server/Migrations.h"
#include "server/ProviderColumns.h"
#include "server/SqlDialect.h"
#include "server/StoredAmounts.h"
#include "server/core/StoredVoucherProcess.h"
#include "server/treasury/AccountPermission.h"
#include "server/treasury/LiquidatedBalances.h"
#include "server/vouchers/LiquidationSchema.h"
#include "server/vouchers/VoucherBalances.h"
#include "server/vouchers/VoucherSave.h"
#include "server/vouchers/VouchersSchema.h"

#include <QSqlQuery>

#include <algorithm>

namespace RefundLiquidationDetail {

// The pending list and the balance update both filter on this process, so a row that names another
// kind of voucher is refused when it is stored.
constexpr int RefundProcess = 116;
// Selects the definition whose value rules apply to new transfers, and tells on annulment whether
// a voucher is a refund liquidation.
constexpr int LiquidationProcess = 117;
constexpr int TransferValue = 7;
constexpr int BankRoot = 2;
// Must stay equal to the VAL_EST_ID that the schema migration inserts, which is written there as a
// literal 0.
constexpr int AnnulledValue = 0;
// The section of a process definition that names its value-state rules.
constexpr int ValuesSection = 3;
// The CTAMOV_OPER_ID of the stored movements, which take money out of the source account.
constexpr int MovementOut = 2;

// The client's bank account a refund pays into: the one the clerk chose, else the default.
const char16_t* const PayeeAccount =
    u"LEFT JOIN PER_BANCOS PB ON PB.PER_BCO_ID = (SELECT MIN(x.PER_BCO_ID) FROM PER_BANCOS x "
    "WHERE x.PER_ID = CL.PER_ID AND x.DEFECTO = 'S') "
    "LEFT JOIN BANCOS BC ON BC.BCO_ID = PB.BCO_ID LEFT JOIN PERSONAS BP ON BP.PER_ID = BC.PER_ID ";

// One refund to pay as the client asked for it, after trimming and cutting. It is filled by
// position in rowsOf, so a field added or moved here must be added or moved there too.
struct Row
{
    // Zero when the packet names no refund; storing refuses such a row.
    qint64 refund = 0;
    Currency amount;
    // The PER_BCO_ID chosen for this refund; payeeOf accepts it only if it belongs to the refund's
    // own client.
    int payeeAccount = 0;
    // The bank account the money leaves. It comes with each row, but a liquidation must use a
    // single one.
    int source = 0;
    // When empty, the movement takes the liquidation's issue date.
    Variant transferDate;
    QString conceptText;
    QString reason;
    QString reference;
    // When empty, the address stored with the client's bank account is used.
    QString email;
    QString note;
};

// A column the packet lacks and a null value both come back as an empty Variant, so callers need
// only one test and optional columns may be left out.
Variant fieldValue(const RecordStore& store, RecordStore::RowId row, QStringView name)
{
    const int field = store.indexOf(name);
    return field < 0 || store.isNull(row, field) ? Variant() : store.value(row, field);
}

// Trims before cutting, so leading blanks do not use up the length: with length 3, "  VARX" gives
// "VAR". Longer text is shortened without an error.
QString textOf(const RecordStore& store, RecordStore::RowId row, QStringView name, int length)
{
    return fieldValue(store, row, name).toString().trimmed().left(length);
}

// Missing and null become 0, which checkSource refuses as a source account.
int intOf(const RecordStore& store, RecordStore::RowId row, QStringView name)
{
    const Variant value = fieldValue(store, row, name);
    return value.isEmptyOrNull() ? 0 : int(value.toInt64());
}

// Only the first level of the packet is read, and a packet without levels gives an empty list,
// which storing refuses. The sort matters when two liquidations share refunds 7 and 9: both update
// 7 first, so neither can hold 9 while it waits for 7. It also puts rows without a refund (0)
// first, so they fail before anything is written.
QList<Row> rowsOf(const DataPacket& rows)
{
    QList<Row> found;
    if (rows.levels.isEmpty())
        return found;
    const PacketLevel& level = rows.levels.front();
    const RecordStore& store = level.store;
    for (int r = 0; r < store.rowCount(); ++r) {
        // A packet may carry no row states at all; each row then counts as live. Rows the clerk
        // deleted must not be paid.
        if (!level.rowStates.empty() && (level.rowStates[size_t(r)] & rsDeleted) != 0)
            continue;
        const auto row = RecordStore::RowId(r);
        const Variant refund = fieldValue(store, row, u"CBTE_CANCEL_ID");
        const Variant amount = fieldValue(store, row, u"MONTO_IMPUT");
        // The lengths given here match the widths that RefundLiquidationRowsProvider declares for
        // the same columns.
        found.append({refund.isEmptyOrNull() ? 0 : refund.toInt64(),
                      AmountOrZero(amount), intOf(store, row, u"PER_BCO_ID"),
                      intOf(store, row, u"CTA_ORG_ID"), fieldValue(store, row, u"FEC_TRFS"),
                      textOf(store, row, u"CONCEPTO", 50), textOf(store, row, u"MOTIVO", 3),
                      textOf(store, row, u"REFERENCIA", 12), textOf(store, row, u"EMAIL", 254),
                      textOf(store, row, u"VAL_NOTA", 255)});
    }
    // Locks are taken in ascending key order.
    std::sort(found.begin(), found.end(), [](const Row& a, const Row& b) { return a.refund < b.refund; });
    return found;
}

// The account details copied into the transfer. Filled by position from the query in payeeOf, so
// the order of the fields must follow it.
struct Payee
{
    QVariant bank;
    QString cbu;
    QString alias;
    QString accountType;
    QString accountNumber;
    QString email;
};

// The client's stored bank account, never what the client sent of it.
Payee payeeOf(Database& database, qint64 refund, int payeeAccount)
{
    Payee payee;
    // Tells an account that was not found from one whose columns are merely blank.
    bool found = false;
    // The account is reached through the refund's client, so the identifier of another client's
    // account finds no row and ends in the exception below.
    database.select(u"SELECT PB.BCO_ID, PB.CBU, PB.ALIAS, PB.CTA_TIPO, PB.NRO_CTA, PB.MAIL FROM CBTES C "
                    "JOIN CLIENTES CL ON CL.CLI_ID = C.ID JOIN PER_BANCOS PB ON PB.PER_ID = CL.PER_ID "
                    "WHERE C.CBTE_ID = ? AND PB.PER_BCO_ID = ?"_qs,
                    {refund, payeeAccount}, [&](const QSqlQuery& query) {
                        found = true;
                        // The account type is cut here to the 2 characters of BCO_CTA_TIPO; the
                        // alias and the account number are cut later, when the transfer is
                        // inserted.
                        payee = {query.value(0), query.value(1).toString().trimmed(), query.value(2).toString().trimmed(),
                                 query.value(3).toString().trimmed().left(2), query.value(4).toString().trimmed(),
                                 query.value(5).toString().trimmed()};
                    });
    // Either a CBU or an alias is enough to transfer. A null column reads as empty text, so it
    // counts as absent.
    if (!found || (payee.cbu.isEmpty() && payee.alias.isEmpty()))
        throw Exception(u"El reintegro %1 no tiene una cuenta bancaria del cliente con CBU o Alias CBU: no se puede "
                        "transferir."_qs.arg(DescribeVoucher(database, refund)));
    return payee;
}

// The states a new transfer starts with, taken from the liquidation's process definition: one for
// the value and one for its account movement.
struct TransferRule
{
    QVariant finalState;
    // Stays 1 when the rule leaves the movement's state null.
    int movementState = 1;
};

// Looks for a rule without an initial state, null or 0, because a value just created has no
// earlier state to move from. Without such a rule nothing can be liquidated.
TransferRule transferRule(Database& database)
{
    TransferRule rule;
    bool found = false;
    database.select(u"SELECT r.VALEST_FIN_ID, r.CTAMOV_EST_ID FROM PRCSECDEF s JOIN VAL_EST_EVOL r "
                    "ON r.VALESTEVOL_ID = s.ID WHERE s.PRC_ID = ? AND s.PRCSEC_ID = ? AND r.VAL_TIPO_ID = ? "
                    "AND COALESCE(r.VALEST_INI_ID, 0) = 0 ORDER BY r.VALESTEVOL_ID"_qs,
                    {LiquidationProcess, ValuesSection, TransferValue}, [&](const QSqlQuery& query) {
                        // The callback runs for each rule found, in VALESTEVOL_ID order. Only the
                        // first counts: with rules 4 and 9, rule 4 is used.
                        if (found)
                            return;
                        found = true;
                        rule.finalState = query.value(0);
                        rule.movementState = query.value(1).isNull() ? 1 : query.value(1).toInt();
                    });
    if (!found)
        throw Exception(u"La liquidación de reintegros no tiene una regla para sus transferencias."_qs);
    return rule;
}

// Throws unless the account is given, is a bank account and may be operated by this user from this
// computer. It runs once per liquidation, before any write.
void checkSource(Database& database, int source, const ApplyRequest& request)
{
    if (source <= 0)
        throw Exception(u"Debe seleccionar la cuenta bancaria origen de las transferencias."_qs);
    const QVariant root = database.scalar(u"SELECT CTA_TIPO_RAIZ FROM VW_CTAS WHERE CTA_ID = ?"_qs, {source});
    // An invalid result means the account is not in VW_CTAS; it gets the same refusal as an
    // account of another kind.
    if (!root.isValid() || root.toInt() != BankRoot)
        throw Exception(u"La cuenta origen de las transferencias debe ser una cuenta banco propia."_qs);
    // A negative level is what counts as no permission; zero and above pass.
    if (AccountPermission(database, source, request.userId, request.computerName) < 0)
        throw Exception(u"No tiene permiso para operar la cuenta %1."_qs.arg(AccountText(database, source)));
}

// The reason is optional: an empty code is stored as NULL, while a code absent from
// VAL_TRF_MOTIVOS stops the liquidation. The code arrives already trimmed and cut to 3 characters.
QVariant reasonOf(Database& database, const QString& code)
{
    if (code.isEmpty())
        return {};
    if (database.scalar(u"SELECT COUNT(*) FROM VAL_TRF_MOTIVOS WHERE COD_MOTIVO = ?"_qs, {code}).toInt() == 0)
        throw Exception(u"El motivo de transferencia %1 no existe."_qs.arg(code));
    return code;
}

// An invalid QVariant is bound as SQL NULL, so blank text is stored as NULL and not as an empty
// string.
QVariant orNull(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }

} // namespace RefundLiquidationDetail

// The refunds that can still be paid: not annulled and with a balance above zero. Besides the
// voucher's data, each row carries the transfer columns under the names rowsOf reads, such as
// PER_BCO_ID, CONCEPTO and MOTIVO, so renaming one here means renaming it there.
std::shared_ptr<const ProviderDecl> RefundPendingProvider()
{
    using namespace RefundLiquidationDetail;
    // The payee join picks the lowest default account, so a client with defaults 12 and 15 gets 12
    // and the refund is not listed twice. A client with no default account is still listed, with
    // VALIDO 'N', as is one whose account has neither CBU nor alias. The casts of NULL give the
    // empty columns a type and width.
    return ProviderBuilder(u"prCbteSaldosReint", Tables::Cbtes(), u"C")
        .take({u"CBTE_ID", u"CBTEDEF_ID"})
        .join(u"JOIN CBTE_DEF D ON D.CBTEDEF_ID = C.CBTEDEF_ID "
              "LEFT JOIN BIZ_OBJ B ON B.BZO_ID = D.BZO_ID "
              "LEFT JOIN CBTE_TIPOS T ON T.CBTETIPO_ID = D.CBTETIPO_ID "
              "LEFT JOIN CBTES_CLASIF K ON K.CBTECLASIF_ID = D.CBTECLASIF_ID "
              "LEFT JOIN CBTE_ESTADOS E ON E.CBTE_EST_ID = C.CBTE_EST_ID "
              "JOIN CLIENTES CL ON CL.CLI_ID = C.ID "
              "JOIN PERSONAS P ON P.PER_ID = CL.PER_ID "
              "LEFT JOIN USUARIOS U ON U.USR_ID = C.USR_ID "
              "LEFT JOIN CUENTAS CU ON CU.CTA_ID = C.CTA_ID "_qs
              + QString::fromUtf16(PayeeAccount))
        .computed(u"BZO_ID", u"D.BZO_ID", ftSmallint)
        .computed(u"OBJ_NAME", u"B.BZO_DSCR", ftString, 50)
        .computed(u"CBTETIPO_ID", u"D.CBTETIPO_ID", ftSmallint)
        .computed(u"CBTE_DSCR", u"D.CBTE_DSCR", ftString, 50)
        .computed(u"CBTECLASIF_ID", u"D.CBTECLASIF_ID", ftSmallint)
        .computed(u"CBTE_CLASIF", u"K.CBTE_CLASIF", ftString, 50)
        .take({u"ID", u"CBTE_EST_ID", u"FEC_EMISION", u"FEC_VENC", u"FEC_IMPUT", u"CBTE_PTOVTA", u"CBTE_NRO",
               u"CBTE_LETRA", u"NRO_CBTE", u"IMPORTE", u"SALDO", u"FEC_ALTA"})
        .computed(u"CBTE_ESTADO", u"E.CBTE_ESTADO", ftString, 30)
        .computed(u"RZ_SOC", u"P.RZ_SOC", ftString, 170)
        .computed(u"COD_CLI", u"CL.COD_CLI", ftString, 20)
        .computed(u"NRO_DOC", u"P.NRO_DOC", ftLargeint)
        .computed(u"CUIT", u"P.CUIT", ftString, 11)
        .computed(u"USR_NAME", u"U.USR_NAME", ftString, 30)
        .take({u"CTA_ID"})
        .computed(u"CUENTA", u"CU.CUENTA", ftString, 100)
        .computed(u"BCO_ID", u"PB.BCO_ID", ftInteger)
        .computed(u"COD_BCO", u"BC.COD_BCO", ftString, 10)
        .computed(u"BANCO", u"BC.SUCURSAL", ftString, 60)
        .computed(u"BCO_RZ_SOC", u"BP.RZ_SOC", ftString, 170)
        .computed(u"BCO_NRO_SUC", u"BC.NRO_SUC", ftString, 10)
        .computed(u"BCO_CTA_NRO", u"PB.NRO_CTA", ftString, 30)
        .computed(u"BCO_CTA_TIPO", u"PB.CTA_TIPO", ftString, 20)
        .computed(u"CBU_NRO", u"PB.CBU", ftString, 22)
        .computed(u"CBU_ALIAS", u"PB.ALIAS", ftString, 30)
        .computed(u"CONCEPTO", u"CAST(NULL AS VARCHAR(50))", ftString, 50)
        .computed(u"MOTIVO", u"CAST('VAR' AS VARCHAR(3))", ftString, 3)
        .computed(u"REFERENCIA", u"CAST(NULL AS VARCHAR(12))", ftString, 12)
        .computed(u"EMAIL", u"PB.MAIL", ftString, 254)
        .computed(u"VAL_NOTA", u"CAST(NULL AS VARCHAR(255))", ftString, 255)
        .computed(u"EDIT", u"CAST('N' AS VARCHAR(1))", ftString, 1)
        .computed(u"VALIDO",
                  u"CASE WHEN COALESCE(PB.CBU, '') <> '' OR COALESCE(PB.ALIAS, '') <> '' THEN 'S' ELSE 'N' END",
                  ftString, 1)
        .computed(u"PER_ID", u"CL.PER_ID", ftInteger)
        .computed(u"PER_BCO_ID", u"PB.PER_BCO_ID", ftInteger)
        .format(u"IMPORTE", u"#,##0.00")
        .format(u"SALDO", u"#,##0.00")
        .where(u"D.PRC_ID = %1 AND C.SALDO > 0 AND C.CBTE_EST_ID <> 0"_qs.arg(RefundProcess))
        .param(u"P_CBTEDEF_ID", ftSmallint)
        .readOnly()
        .build();
}

// Reads a stored liquidation back. The payee's CBU, alias and account number come from the
// transfer record and not from PER_BANCOS, so a later change to the client's account does not
// alter what an old liquidation shows.
std::shared_ptr<const ProviderDecl> RefundLiquidationRowsProvider()
{
    // The movement is matched by value and by voucher, so a movement another voucher makes with
    // the same value does not repeat the row. The joins through VAL_ID are left joins, which keeps
    // a row without a value visible with its transfer columns null.
    return ProviderBuilder(u"prCbteLiqReint", Tables::CbteLiq(), u"L")
        .take({u"CBTE_LIQ_ID", u"CBTE_ID", u"CBTE_CANCEL_ID", u"SALDO_CBTE", u"IMP_DTO", u"IMP_RGO", u"IMPORTE",
               u"MONTO_IMPUT", u"CBTE_IMPUT_ID", u"COD_EXT_CBTE", u"NRO_SOLIC", u"NRO_CUOTA", u"VAL_ID"})
        .join(u"JOIN CBTES R ON R.CBTE_ID = L.CBTE_CANCEL_ID JOIN CBTE_DEF D ON D.CBTEDEF_ID = R.CBTEDEF_ID "
              "LEFT JOIN CBTES_CLASIF K ON K.CBTECLASIF_ID = D.CBTECLASIF_ID "
              "LEFT JOIN CLIENTES CL ON CL.CLI_ID = R.ID LEFT JOIN PERSONAS P ON P.PER_ID = CL.PER_ID "
              "LEFT JOIN VAL_TRANSFERENCIAS TR ON TR.VAL_ID = L.VAL_ID "
              "LEFT JOIN VALORES V ON V.VAL_ID = L.VAL_ID "
              "LEFT JOIN CTASMOV M ON M.VAL_ID = L.VAL_ID AND M.CBTE_ID = L.CBTE_ID "
              "LEFT JOIN BANCOS BC ON BC.BCO_ID = TR.BCO_ID")
        .computed(u"COD_BZO", u"CL.COD_CLI", ftString, 20)
        .computed(u"CUIT", u"P.CUIT", ftString, 11)
        .computed(u"RZ_SOC", u"P.RZ_SOC", ftString, 170)
        .computed(u"NRO_DOC", u"P.NRO_DOC", ftLargeint)
        .computed(u"BZO_ID", u"D.BZO_ID", ftSmallint)
        .computed(u"ID", u"R.ID", ftInteger)
        .computed(u"CBTE_EST_ID", u"R.CBTE_EST_ID", ftSmallint)
        .computed(u"CTA_ID", u"R.CTA_ID", ftInteger)
        .computed(u"PER_BCO_ID", u"TR.PER_BCO_ID", ftInteger)
        .computed(u"BCO_ID", u"TR.BCO_ID", ftInteger)
        .computed(u"COD_BCO", u"BC.COD_BCO", ftString, 10)
        .computed(u"BANCO", u"BC.SUCURSAL", ftString, 60)
        .computed(u"BCO_NRO_SUC", u"BC.NRO_SUC", ftString, 10)
        .computed(u"BCO_CTA_TIPO", u"TR.BCO_CTA_TIPO", ftString, 2)
        .computed(u"BCO_CTA_NRO", u"TR.BCO_CTA_NRO", ftString, 20)
        .computed(u"CBU_NRO", u"TR.CBU_NRO", ftString, 22)
        .computed(u"CBU_ALIAS", u"TR.CBU_ALIAS", ftString, 22)
        .computed(u"CONCEPTO", u"TR.CONCEPTO", ftString, 50)
        .computed(u"MOTIVO", u"TR.MOTIVO", ftString, 3)
        .computed(u"REFERENCIA", u"TR.REFERENCIA", ftString, 12)
        .computed(u"EMAIL", u"TR.EMAIL", ftString, 254)
        .computed(u"CTA_ORG_ID", u"M.CTA_ID", ftInteger)
        .computed(u"FEC_TRFS", u"M.FEC_MOV", ftDate)
        .computed(u"VAL_EST_ID", u"V.VAL_EST_ID", ftSmallint)
        .computed(u"CTAMOV_EST_ID", u"M.CTAMOV_EST_ID", ftSmallint)
        .computed(u"VAL_NOTA", u"M.NOTA", ftString, 255)
        .computed(u"CBTECLASIF_ID", u"D.CBTECLASIF_ID", ftSmallint)
        .computed(u"CBTE_DSCR", u"D.CBTE_DSCR", ftString, 50)
        .computed(u"CBTE_CLASIF", u"K.CBTE_CLASIF", ftString, 50)
        .computed(u"CBTE_PTOVTA", u"R.CBTE_PTOVTA", ftSmallint)
        .computed(u"CBTE_NRO", u"R.CBTE_NRO", ftInteger)
        .computed(u"CBTE_LETRA", u"R.CBTE_LETRA", ftString, 1)
        .where(u"L.CBTE_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .readOnly()
        .build();
}

// Works in a fixed order: read the voucher, check what is common to the rows, then take each
// refund and write its transfer, and compare the total last.
void StoreRefundLiquidationRows(Database& database, qint64 cbteId, const DataPacket& rows, const ApplyRequest& request)
{
    namespace D = RefundLiquidationDetail;
    const SqlDialect& dialect = database.dialect();
    // Stays zero if the voucher is not found. Each row must have a positive amount, so the final
    // comparison then fails.
    Currency declared;
    QVariant issued;
    database.select(u"SELECT IMPORTE, FEC_EMISION FROM CBTES WHERE CBTE_ID = ?"_qs, {cbteId},
                    [&](const QSqlQuery& query) {
                        declared = dialect.fromSqlValue(query.value(0), ftBCD, u"IMPORTE"_qs).toCurrency();
                        issued = query.value(1);
                    });
    const QList<D::Row> found = D::rowsOf(rows);
    if (found.isEmpty())
        throw Exception(u"No hay comprobantes válidos para generar las transferencias."_qs);
    // The rule and the source account are resolved before the loop, so a faulty setup or a
    // forbidden account stops the liquidation with no balance touched.
    const D::TransferRule rule = D::transferRule(database);
    const int source = found.front().source;
    D::checkSource(database, source, request);
    Currency total;
    QList<qint64> seen;
    for (const D::Row& row : found) {
        // A missing amount was read as zero, so it is refused here together with negative ones,
        // which would raise the refund's balance instead of lowering it.
        if (row.refund <= 0 || row.amount <= Currency())
            throw Exception(u"Una fila de la liquidación no indica el reintegro o su importe."_qs);
        if (row.source != source)
            throw Exception(u"Todas las transferencias de la liquidación salen de una misma cuenta banco."_qs);
        // The balance condition alone would not catch this: a refund of 100 listed as 60 and 40
        // would pass both updates and be paid by two transfers.
        if (seen.contains(row.refund))
            throw Exception(u"El reintegro %1 figura dos veces en la liquidación."_qs.arg(
                DescribeVoucher(database, row.refund)));
        seen.append(row.refund);
        // The same bound value is subtracted and compared. With a balance of 100, paying 60 leaves
        // 40 and paying 100 leaves 0, while 100.01 changes no row and throws.
        const QVariant amount = dialect.toSqlValue(Variant(row.amount), ftBCD, u"MONTO_IMPUT"_qs);
        // The conditional update takes the refund's lock: of two liquidations paying it only the first saves.
        if (database.exec(u"UPDATE CBTES SET SALDO = SALDO - ? WHERE CBTE_ID = ? AND CBTE_EST_ID <> 0 AND SALDO >= ? "
                          "AND CBTEDEF_ID IN (SELECT CBTEDEF_ID FROM CBTE_DEF WHERE PRC_ID = ?)"_qs,
                          {amount, row.refund, amount, D::RefundProcess})
            != 1)
            throw Exception(u"El reintegro %1 ya no tiene pendiente ese importe."_qs.arg(
                DescribeVoucher(database, row.refund)));
        const D::Payee payee = D::payeeOf(database, row.refund, row.payeeAccount);
        // The clerk's date is put in the dialect's text form; without one, the issue date goes
        // back to the database just as it was read.
        const QVariant day = row.transferDate.isEmptyOrNull() ? issued
                                                              : QVariant(SqlDialect::dateText(row.transferDate.toDateTime()));
        // The value goes first because its generated key links the transfer, the movement and the
        // liquidation row written after it.
        const QVariant valId = database.insertReturning(
            u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE, VAL_EST_ID) VALUES (?, ?, ?)"_qs,
            {D::TransferValue, dialect.toSqlValue(Variant(row.amount), ftBCD, u"IMPORTE"_qs), rule.finalState},
            u"VAL_ID"_qs);
        // The bank, CBU, alias and account number come from the stored account; only the e-mail
        // can be replaced by the one in the row. Alias and number are cut to 22 and 20 characters,
        // the widths the rows provider declares for them.
        database.exec(u"INSERT INTO VAL_TRANSFERENCIAS (VAL_ID, PER_BCO_ID, BCO_ID, CBU_NRO, CBU_ALIAS, BCO_CTA_TIPO, "
                      "BCO_CTA_NRO, EMAIL, CONCEPTO, MOTIVO, REFERENCIA, TIPO_EXPORT) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)"_qs,
                      {valId, row.payeeAccount, payee.bank, D::orNull(payee.cbu), D::orNull(payee.alias.left(22)),
                       D::orNull(payee.accountType), D::orNull(payee.accountNumber.left(20)),
                       D::orNull(row.email.isEmpty() ? payee.email : row.email), D::orNull(row.conceptText),
                       D::reasonOf(database, row.reason), D::orNull(row.reference)});
        // Books the money leaving the source account under the liquidation voucher, in the state
        // the transfer rule gives.
        database.exec(u"INSERT INTO CTASMOV (CTA_ID, CBTE_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE, "
                      "NOTA) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"_qs,
                      {source, cbteId, valId, D::MovementOut, rule.movementState, day,
                       dialect.toSqlValue(Variant(row.amount), ftBCD, u"IMPORTE"_qs), D::orNull(row.note)});
        // The three amounts are all what this liquidation pays: a refund of 100 paid in part with
        // 60 stores 60 in each. VAL_ID is what annulment later uses to find the value.
        InsertTableRow(database, Tables::CbteLiq(),
                       {{u"CBTE_ID"_qs, Variant(cbteId)},
                        {u"CBTE_CANCEL_ID"_qs, Variant(row.refund)},
                        {u"SALDO_CBTE"_qs, Variant(row.amount)},
                        {u"IMPORTE"_qs, Variant(row.amount)},
                        {u"MONTO_IMPUT"_qs, Variant(row.amount)},
                        {u"VAL_ID"_qs, Variant(valId.toLongLong())}});
        total += row.amount;
    }
    // The voucher's amount must equal the sum exactly: rows of 60 and 40 need a voucher of 100. By
    // now the rows are written, so this exception relies on the rollback.
    if (total != declared)
        throw Exception(u"El importe de la liquidación (%1) no es el de los reintegros que paga (%2)."_qs.arg(
            declared.toString(), total.toString()));
}

// Undoes what a refund liquidation did to balances and values. For a voucher of another process it
// returns without changing anything.
void GiveBackRefundLiquidation(Database& database, qint64 cbteId)
{
    namespace D = RefundLiquidationDetail;
    if (StoredVoucherProcess(database, cbteId) != D::LiquidationProcess)
        return;
    GiveBackLiquidatedBalances(database, cbteId);
    // The values are found through the voucher's CBTE_LIQ rows, so those rows must still exist
    // when this runs.
    database.exec(u"UPDATE VALORES SET VAL_EST_ID = ? WHERE VAL_ID IN (SELECT VAL_ID FROM CBTE_LIQ WHERE CBTE_ID = ?)"_qs,
                  {D::AnnulledValue, cbteId});
}

// Adds the VAL_ID column that links a liquidation row to its transfer, and makes sure the annulled
// state exists before an annulment needs it. The caller chooses the version number.
MigrationStep RefundLiquidationSchemaMigration(int version)
{
    MigrationStep step;
    step.version = version;
    step.addedColumns = {{&Tables::CbteLiq(), u"VAL_ID"_qs}};
    // An annulled liquidation's transfers are annulled values, never to be sent to the bank.
    step.code = [](Database& database) {
        // Inserts only when state 0 is absent, so running it again adds no duplicate and an
        // existing description is kept.
        database.exec(u"INSERT INTO VAL_ESTADOS (VAL_EST_ID, VAL_ESTADO) SELECT 0, 'Anulado' WHERE NOT EXISTS "
                      "(SELECT 1 FROM VAL_ESTADOS WHERE VAL_EST_ID = 0)"_qs);
    };
    return step;
}
