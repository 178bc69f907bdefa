/*
 * Fills the demo database with the vouchers that approve and pay economic aids, and with one
 * member's aids in different states. InsertAidPaymentDemo first creates the three definitions with
 * their types and books, then places the credit concepts, and last inserts the aids and the order
 * that pays one of them. Definition 9001 marks the work as done, so a second call changes nothing.
 * CompleteShippedAidPaymentOrder brings an order inserted without its aid row or payment condition
 * to the same result, and both paths share recordPaidAid.
 */
#include "server/credit/AidPaymentDemo.h"

#include "server/Database.h"
#include "server/credit/CreditConceptsDemo.h"
#include "server/credit/PaymentProcesses.h"
#include "server/treasury/TreasuryDemoRows.h"
#include "server/vouchers/VouchersSchema.h"

#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <utility>

namespace AidPaymentDemoDetail {

// Besides naming the order's definition, this id is what InsertAidPaymentDemo looks for to know
// that the demo is already in place.
constexpr int OrderDefinition = 9001;
constexpr int ApprovalDefinition = 9002;
constexpr int CashierDefinition = 9003;
constexpr int OrderType = 7;
constexpr int ApprovalType = 20;
constexpr int CashVoucherType = 11;
// This definition is not created here; without it InsertAidPaymentDemo inserts nothing.
constexpr int AidDefinition = 33;
constexpr int CashBoxType = 101;
constexpr int Cash = 1;
constexpr int Out = 2;
// Class of the CBTE_CBTE row that ties an order (CBTE_ID) to the aid it pays (CBTE_REL_ID).
constexpr int PaymentRelation = 3;
// The order is paid on current account: later, by the cashier.
constexpr int OnAccount = 2;
// The two ART_CLASIF_ID values by which recordPaidAid tells an aid's capital line from its
// interest lines.
constexpr int CapitalClass = 1;
constexpr int InterestClass = 2;

bool exists(Database& database, const QString& sql, const QVariantList& binds)
{
    // Expects a SELECT COUNT(*); a Null reply converts to 0 and so counts as not found.
    return database.scalar(sql, binds).toInt() > 0;
}

// Adds a voucher type with sign 0 and its letter X. The two are checked apart, so a type that is
// already there keeps its name and sign and gains only the letter it lacks.
void ensureType(Database& database, int type, const QString& name)
{
    if (!exists(database, u"SELECT COUNT(*) FROM CBTE_TIPOS WHERE CBTETIPO_ID = ?"_qs, {type}))
        database.exec(u"INSERT INTO CBTE_TIPOS (CBTETIPO_ID, CBTE_TIPO, SIGNO) VALUES (?, ?, 0)"_qs, {type, name});
    if (!exists(database, u"SELECT COUNT(*) FROM CBTE_TIPOS_LETRAS WHERE CBTETIPO_ID = ? AND CBTE_LETRA = 'X'"_qs, {type}))
        database.exec(u"INSERT INTO CBTE_TIPOS_LETRAS (CBTETIPO_ID, CBTE_LETRA) VALUES (?, 'X')"_qs, {type});
}

// Each definition issues from a book of its own at every demo computer.
void insertDefinition(Database& database, int definition, int businessObject, int type, int process,
                      const QString& name, int pointOfSale)
{
    // The definition is inserted before its book, because the rows that link the two need both
    // ids.
    database.exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID) "
                  "VALUES (?, ?, ?, 1, ?, ?)"_qs,
                  {definition, businessObject, type, name, process});
    // The book takes letter X, which ensureType has given to the type, and starts numbering at 1.
    const QVariant book = database.insertReturning(
        u"INSERT INTO TALONARIOS (DESCRIPCION, PTO_VTA, LETRA_CBTE, CBTETIPO_ID, NRO_AUTOMATICO, NRO_CBTE, "
        "RESET_NRO_BY, CANT_DEC, MET_CALC_ID) VALUES (?, ?, 'X', ?, 'S', 1, 0, 2, 1)"_qs,
        {name, pointOfSale, type}, u"TAL_ID"_qs);
    database.exec(u"INSERT INTO TALONARIO_CBTEDEF (TAL_ID, CBTEDEF_ID) VALUES (?, ?)"_qs, {book, definition});
    // The cross join gives one row per pair of computer and user: 2 computers and 3 users make 6
    // rows, each with this book as the default for the definition. Computers or users added
    // afterwards get no row from here.
    database.exec(u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) SELECT p.PC_ID, u.USR_ID, ?, ?, "
                  "'S' FROM PCS p, USUARIOS u"_qs,
                  {book, definition});
    InsertDefinitionProperty(database, definition, u"USA_TALONARIO"_qs, u"S"_qs);
}

void insertDefinitions(Database& database)
{
    // The types come first, since the definitions and books below carry their ids.
    ensureType(database, OrderType, u"Orden de Pago"_qs);
    ensureType(database, ApprovalType, u"Aprobación"_qs);
    ensureType(database, CashVoucherType, u"Comprobante de caja"_qs);
    using namespace PaymentProcesses;
    // Point of sale 91 is repeated by hand in the order that insertAids writes and in the search
    // of CompleteShippedAidPaymentOrder, so the three have to change together.
    insertDefinition(database, OrderDefinition, 1, OrderType, CustomerPaymentOrder, u"Orden de pago a cliente"_qs, 91);
    insertDefinition(database, ApprovalDefinition, 5, ApprovalType, Approval, u"Aprobación de comprobantes"_qs, 92);
    insertDefinition(database, CashierDefinition, 5, CashVoucherType, Cashier, u"Pago por cajero"_qs, 93);
    // The order is paid later, by the cashier: it waits in "pending payment".
    InsertDefinitionProperty(database, OrderDefinition, u"COND_VTA_ID"_qs, u"2"_qs);
    // Property values are passed as text, so the numeric state is converted.
    InsertDefinitionProperty(database, OrderDefinition, u"CBTE_EST_ID"_qs,
                             QString::number(PaymentStates::PendingPayment));
    // Unlike the order, which has condition 2 (on account), the approval and the cashier's payment
    // take condition 1.
    for (const int definition : {ApprovalDefinition, CashierDefinition})
        InsertDefinitionProperty(database, definition, u"COND_VTA_ID"_qs, u"1"_qs);
    InsertDefinitionProperty(database, CashierDefinition, u"TIENE_VALORES"_qs, u"S"_qs);
    // The cashier hands out cash from a cash box.
    InsertValueRule(database, Cashier, Cash, 0, 1, CashBoxType, Out);
}

QVariant insertAid(Database& database, const QVariant& member, const QVariant& account, int state, int number,
                   double capital)
{
    const QVariant aid = database.insertReturning(
        u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, CTA_ID, ID, FEC_EMISION, FEC_IMPUT, FEC_VENC, "
        "CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, IMP_SOLICITADO, IMP_DOCUMENTADO, LN_CRED_ID, CUOTAS, "
        "USR_ID, FEC_ALTA) VALUES (?, ?, ?, ?, ?, '2026-12-01', '2026-12-01', '2027-01-10', 0, ?, 'X', ?, ?, ?, ?, 2, "
        "12, (SELECT MIN(USR_ID) FROM USUARIOS), '2026-12-01 10:00:00.000')"_qs,
        {AidDefinition, AidVoucherType, state, account, member, number, capital * 1.24, capital * 1.24, capital,
         capital},
        u"CBTE_ID"_qs);
    // The line is copied from the capital article; if ARTICULOS lacks it, the SELECT yields no row
    // and the aid is left without a line. No interest line is written, so the extra 24% shows only
    // in the header.
    database.exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, IMPORTE, SALDO, "
                  "ART_CLASIF_ID) SELECT ?, ART_ID, COD_ART, DESCRIPCION, 1, ?, ?, 0, ART_CLASIF_ID FROM ARTICULOS "
                  "WHERE ART_ID = ?"_qs,
                  {aid, capital, capital, DemoCreditConcepts::Capital});
    // The name is copied into the voucher's own data through the member's person record.
    database.exec(u"INSERT INTO CBTE_DATOS (CBTE_ID, RZ_SOC) SELECT ?, p.RZ_SOC FROM CLIENTES c "
                  "JOIN PERSONAS p ON p.PER_ID = c.PER_ID WHERE c.CLI_ID = ?"_qs,
                  {aid, member});
    return aid;
}

// The row the order dialog saves for an aid the order pays: its capital,
// none of it refinanced or withheld, paid whole.
void recordPaidAid(Database& database, const QVariant& order, const QVariant& aid)
{
    // The capital comes from the aid's line of the capital class, so an aid without one gets no
    // row. Interest is summed apart and falls to 0 when there are no such lines. For the demo's
    // aid 9005 this records capital 30000, interest 0 and total 37200. The binds follow the order
    // of the question marks: the order, the interest class, the capital class, and the aid.
    database.exec(u"INSERT INTO CBTE_RETENC (CBTE_ID, CBTE_REL_ID, IMP_CBTE, IMP_REFINANC, IMP_RETENC, SUBTOTAL, "
                  "AEC_IMP_CAPITAL, AEC_IMP_TASA, AEC_IMP_SOLICITADO, AEC_IMP_DOCUMENTADO, AEC_IMPORTE) "
                  "SELECT ?, a.CBTE_ID, l.IMPORTE, 0, 0, l.IMPORTE, l.IMPORTE, (SELECT COALESCE(SUM(i.IMPORTE), 0) "
                  "FROM CBTE_DET i WHERE i.CBTE_ID = a.CBTE_ID AND i.ART_CLASIF_ID = ?), a.IMP_SOLICITADO, "
                  "a.IMP_DOCUMENTADO, a.IMPORTE FROM CBTES a JOIN CBTE_DET l ON l.CBTE_ID = a.CBTE_ID "
                  "AND l.ART_CLASIF_ID = ? WHERE a.CBTE_ID = ?"_qs,
                  {order, InterestClass, CapitalClass, aid});
}

// Member A000002's aids: two waiting for approval, one approved, one
// rejected, and one paid by an order the cashier has still to pay.
void insertAids(Database& database)
{
    QVariant member;
    QVariant account;
    // A member may have several accounts; the rows come by CTA_ID and only the first is kept, so
    // the aids go to the account with the lowest id.
    database.select(u"SELECT c.CLI_ID, a.CTA_ID FROM CLIENTES c JOIN CUENTAS a ON a.BZO_ID = 1 AND a.ID = c.CLI_ID "
                    "WHERE c.COD_CLI = 'A000002' ORDER BY a.CTA_ID"_qs,
                    {}, [&](const QSqlQuery& row) {
                        if (member.isNull()) {
                            member = row.value(0);
                            account = row.value(1);
                        }
                    });
    // Without that member the definitions already inserted stay, and only the aids and the order
    // are left out.
    if (member.isNull())
        return;
    using namespace PaymentStates;
    insertAid(database, member, account, PendingApproval, 9001, 50000);
    insertAid(database, member, account, PendingApproval, 9002, 80000);
    insertAid(database, member, account, Approved, 9003, 100000);
    insertAid(database, member, account, Rejected, 9004, 20000);
    // This aid's id is kept because the order below has to be tied to it.
    const QVariant paid = insertAid(database, member, account, PendingPayment, 9005, 30000);
    // The order is for the aid's capital, 30000, not for its total of 37200. It is written
    // directly with number 9001, and its book is found through the definition, so
    // insertDefinitions must have run before.
    const QVariant order = database.insertReturning(
        u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, CTA_ID, ID, FEC_EMISION, FEC_IMPUT, CBTE_PTOVTA, "
        "CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, USR_ID, TAL_ID, FEC_ALTA, COND_VTA_ID) VALUES (?, ?, ?, ?, ?, "
        "'2026-12-02', '2026-12-02', 91, 9001, 'X', 30000, 0, (SELECT MIN(USR_ID) FROM USUARIOS), "
        "(SELECT MIN(TAL_ID) FROM TALONARIO_CBTEDEF WHERE CBTEDEF_ID = ?), '2026-12-02 11:00:00.000', ?)"_qs,
        {OrderDefinition, OrderType, PendingPayment, account, member, OrderDefinition, OnAccount}, u"CBTE_ID"_qs);
    database.exec(u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, IMPORTE, SALDO, "
                  "ART_CLASIF_ID) SELECT ?, ART_ID, COD_ART, DESCRIPCION, 1, 30000, 30000, 30000, ART_CLASIF_ID FROM ARTICULOS "
                  "WHERE ART_ID = ?"_qs,
                  {order, DemoCreditConcepts::Capital});
    // The name is copied from the paid aid, so this has to follow insertAid.
    database.exec(u"INSERT INTO CBTE_DATOS (CBTE_ID, RZ_SOC) SELECT ?, RZ_SOC FROM CBTE_DATOS WHERE CBTE_ID = ?"_qs,
                  {order, paid});
    database.exec(u"INSERT INTO CBTE_CBTE (CBTE_ID, CBTE_REL_ID, CBTEREL_CLASIF_ID) VALUES (?, ?, ?)"_qs,
                  {order, paid, PaymentRelation});
    // Reads the aid's header and capital line back from the database, so both must be stored by
    // now.
    recordPaidAid(database, order, paid);
}

} // namespace AidPaymentDemoDetail

void InsertAidPaymentDemo(Database& database)
{
    using namespace AidPaymentDemoDetail;
    // Only on the demo database, where the aids' definition is.
    if (!exists(database, u"SELECT COUNT(*) FROM CBTE_DEF WHERE CBTEDEF_ID = ?"_qs, {AidDefinition})
        || exists(database, u"SELECT COUNT(*) FROM CBTE_DEF WHERE CBTEDEF_ID = ?"_qs, {OrderDefinition}))
        return;
    // This order matters: the aids and the order use the definitions and the book made first, and
    // their lines are copied from the capital article, so the concepts are placed before them.
    insertDefinitions(database);
    PlaceDemoCreditConcepts(database);
    insertAids(database);
}

void CompleteShippedAidPaymentOrder(Database& database)
{
    using namespace AidPaymentDemoDetail;
    // Only the demo's order 9001 as shipped: without the aid's row and paid
    // on no condition.
    QList<std::pair<QVariant, QVariant>> shipped;
    // Matches an order only if it has exactly one payment relation, because a single aid row is
    // going to be written for it. An order that already has a condition or a CBTE_RETENC row is
    // left as it is. The rows are gathered in a list first, since the updates below change the
    // very columns this query tests.
    database.select(u"SELECT o.CBTE_ID, r.CBTE_REL_ID FROM CBTES o JOIN CBTE_CBTE r ON r.CBTE_ID = o.CBTE_ID "
                    "AND r.CBTEREL_CLASIF_ID = ? WHERE o.CBTEDEF_ID = ? AND o.CBTE_NRO = 9001 AND o.CBTE_PTOVTA = 91 "
                    "AND o.COND_VTA_ID IS NULL AND NOT EXISTS (SELECT 1 FROM CBTE_RETENC x WHERE x.CBTE_ID = o.CBTE_ID) "
                    "AND (SELECT COUNT(*) FROM CBTE_CBTE n WHERE n.CBTE_ID = o.CBTE_ID AND n.CBTEREL_CLASIF_ID = ?) = 1"_qs,
                    {PaymentRelation, OrderDefinition, PaymentRelation},
                    [&](const QSqlQuery& row) { shipped.append({row.value(0), row.value(1)}); });
    for (const auto& [order, aid] : shipped) {
        recordPaidAid(database, order, aid);
        // Once the condition is set the order no longer matches the query above, so a later call
        // skips it.
        database.exec(u"UPDATE CBTES SET COND_VTA_ID = ? WHERE CBTE_ID = ?"_qs, {OnAccount, order});
    }
}
