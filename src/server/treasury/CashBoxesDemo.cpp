/*
 * Sets up the demo's cash side in four migration steps: a cheques view, users' boxes with their
 * values and concepts, a wider branch-number column, and vouchers for movements that had none. The
 * steps build on each other through the database. Boxes must exist before values are put into
 * them, and the last step finds the movements by the text of their notes, so a note changed where
 * it is written must be changed there too.
 */
#include "server/treasury/CashBoxesDemo.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/SqlDialect.h"
#include "server/treasury/ValueBrowserProviders.h"
#include "server/vouchers/VoucherNumbering.h"
#include "server/vouchers/VoucherStatesDemo.h"

#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace CashBoxesDemoDetail {

constexpr int CashBoxType = 101;
constexpr int Cash = 1;
constexpr int ReceivedCheque = 2;
constexpr int CreditCardCoupon = 4;
constexpr int InPortfolio = 1;
constexpr int CashConceptGroup = 4;
// The company's own vouchers name it as their entity.
constexpr int TheCompany = 1;
constexpr int CashVoucherType = 11;
constexpr int CashBookPointOfSale = 68;
constexpr int CashIncomeDefinition = 55;
constexpr int CashExpenseDefinition = 56;
constexpr int In = 1;
constexpr int AnnulledMovement = 0;

// Each demo user's own box, numbered "CJ-" and the user's name, worked by
// that user alone at any computer; the shared main box stays the default.
void insertUserBoxes(Database& database)
{
    // One statement makes a box for each row of USUARIOS, so the user "admin" gets "CJ-admin". The
    // statements below find the boxes again by that number, not by id.
    database.exec(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI, NRO_CTA, DEFECTO) "
                  "SELECT 5, 1, ?, 'Caja de ' || u.USR_NAME, 1, '2026-01-01', 'CJ-' || u.USR_NAME, 'N' "
                  "FROM USUARIOS u ORDER BY u.USR_ID"_qs,
                  {CashBoxType});
    database.exec(u"INSERT INTO CTA_MDAS (CTA_ID, MDA_ID) SELECT c.CTA_ID, 1 FROM CUENTAS c "
                  "WHERE c.BZO_ID = 5 AND c.NRO_CTA LIKE 'CJ-%'"_qs);
    database.exec(u"INSERT INTO PC_USR_CTA (PC_ID, USR_ID, CTA_ID, DEFECTO, CTA_TIPO_RAIZ_ID) "
                  "SELECT NULL, u.USR_ID, c.CTA_ID, 'N', 1 FROM USUARIOS u JOIN CUENTAS c "
                  "ON c.BZO_ID = 5 AND c.NRO_CTA = 'CJ-' || u.USR_NAME"_qs);
}

// Brings one value into a box: it makes the value, then the movement that points to it, and
// returns the VAL_ID so that the caller can attach the cheque or card data. Cash needs nothing
// further.
QVariant moveIn(Database& database, const QVariant& box, int valueType, double amount, const QString& day,
                const QString& note)
{
    // Cash is stored with a null state, while the other kinds start in portfolio.
    const QVariant value = database.insertReturning(
        u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE, VAL_EST_ID) VALUES (?, ?, ?)"_qs,
        {valueType, amount, valueType == Cash ? QVariant() : QVariant(InPortfolio)}, u"VAL_ID"_qs);
    // The day fills both dates, even for a cheque; its due date is kept in VAL_CHEQUES, where
    // HeldValuesProvider looks first.
    database.exec(u"INSERT INTO CTASMOV (CTA_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, FEC_CD, IMPORTE, NOTA) "
                  "VALUES (?, ?, 1, 1, ?, ?, ?, ?)"_qs,
                  {box, value, day, day, amount, note});
    return value;
}

// The administrator's box holds cash, two received cheques and two coupons.
void insertHeldValues(Database& database)
{
    const QVariant box = database.scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE BZO_ID = 5 AND NRO_CTA = 'CJ-admin'"_qs);
    if (box.isNull())
        return;
    // The notes given here are the ones voucherCashMovements searches for. The box ends up with
    // 20000 + 12500 + 8300 + 4500 + 2750 = 48050, of which 20000 is cash.
    moveIn(database, box, Cash, 20000, u"2026-11-02"_qs, u"Fondo de caja"_qs);
    const struct
    {
        const char16_t* number;
        const char16_t* drawer;
        const char16_t* day;
        const char16_t* due;
        double amount;
    } cheques[] = {{u"00685001", u"Ferretería Los Andes S.R.L.", u"2026-11-16", u"2026-12-16", 12500},
                   {u"00685002", u"Transportes del Sur S.A.", u"2026-11-23", u"2027-01-05", 8300}};
    for (const auto& cheque : cheques) {
        const QVariant value = moveIn(database, box, ReceivedCheque, cheque.amount, QString::fromUtf16(cheque.day),
                                      u"Cheque en cartera"_qs);
        // MIN without GROUP BY yields exactly one row, so each cheque gets one set of data however
        // many banks there are. The first cheque comes in on 2026-11-16, which is also its issue
        // date, and falls due on 2026-12-16.
        database.exec(u"INSERT INTO VAL_CHEQUES (VAL_ID, NRO_CHQ, BCO_ID, BCO_NRO_SUC, BCO_NRO_CTA, CP, FEC_EMISION, "
                      "FEC_CD, CHQ_3ROS, CHQ_DIF, LIBRADOR_CHQ) SELECT ?, ?, MIN(BCO_ID), '014', '0045872', '5500', ?, "
                      "?, 'S', 'S', ? FROM BANCOS"_qs,
                      {value, QString::fromUtf16(cheque.number), QString::fromUtf16(cheque.day),
                       QString::fromUtf16(cheque.due), QString::fromUtf16(cheque.drawer)});
    }
    const struct
    {
        const char16_t* card;
        const char16_t* number;
        const char16_t* coupon;
        int instalments;
        double amount;
        const char16_t* holder;
    } coupons[] = {{u"Visa", u"4509********3381", u"000184", 3, 4500, u"Pereyra, Julio César"},
                   {u"Mastercard", u"5412********7720", u"000731", 1, 2750, u"Sosa, Marta Beatriz"}};
    for (const auto& coupon : coupons) {
        const QVariant value =
            moveIn(database, box, CreditCardCoupon, coupon.amount, u"2026-11-27"_qs, u"Cupón en cartera"_qs);
        // MIN picks one card when several share the name, so the coupon gets a single row.
        database.exec(u"INSERT INTO VAL_TARJETAS (VAL_ID, TRJ_ID, NRO_TRJ, CANT_CUOTAS, LOTE, CUPON, IMP_TRJ, "
                      "PORC_INT, TITULAR) SELECT ?, MIN(TRJ_ID), ?, ?, '0068', ?, ?, 0, ? FROM TARJETAS "
                      "WHERE TRJ_DESCRIPCION = ?"_qs,
                      {value, QString::fromUtf16(coupon.number), coupon.instalments, QString::fromUtf16(coupon.coupon),
                       coupon.amount, QString::fromUtf16(coupon.holder), QString::fromUtf16(coupon.card)});
    }
}

// The concepts of cash income and expense, made like the other concept
// articles of the demo: class 3, with the first social concept's category,
// profile and currency.
void insertCashConcepts(Database& database)
{
    const std::pair<const char16_t*, const char16_t*> concepts[] = {
        {u"CAJ-ING", u"Ingresos varios de caja"},
        {u"CAJ-LIB", u"Gastos de librería"},
        {u"CAJ-VIA", u"Viáticos y movilidad"},
        {u"CAJ-LIM", u"Gastos de limpieza"},
    };
    // The inner MIN narrows the template to one article of group 3, so each concept is inserted
    // once; with no article in that group, none is.
    for (const auto& [code, name] : concepts)
        database.exec(u"INSERT INTO ARTICULOS (COD_ART, DESCRIPCION, ART_GRP_ID, ART_CLASIF_ID, ART_CATEG_ID, "
                      "PERFIL_ID, MDA_CTO_ID, AFIP_ART_TIPO_ID) SELECT ?, ?, ?, 3, a.ART_CATEG_ID, a.PERFIL_ID, "
                      "a.MDA_CTO_ID, a.AFIP_ART_TIPO_ID FROM ARTICULOS a WHERE a.ART_ID = "
                      "(SELECT MIN(s.ART_ID) FROM ARTICULOS s WHERE s.ART_GRP_ID = 3)"_qs,
                      {QString::fromUtf16(code), QString::fromUtf16(name), CashConceptGroup});
}

// The main box's received cheque came in as a bare value: it gets the data
// a cheque is kept and deposited by, in the box's portfolio.
void completeReceivedCheque(Database& database)
{
    // A state that is already set is kept. The note and the missing voucher together identify the
    // movement, here and in the next statement.
    database.exec(u"UPDATE VALORES SET VAL_EST_ID = ? WHERE VAL_TIPO_ID = ? AND VAL_EST_ID IS NULL AND VAL_ID IN "
                  "(SELECT m.VAL_ID FROM CTASMOV m WHERE m.NOTA = 'Cheque recibido' AND m.CBTE_ID IS NULL)"_qs,
                  {InPortfolio, ReceivedCheque});
    // NOT EXISTS keeps a cheque that has its data from getting a second row. Issue and due date
    // are both the day it came in.
    database.exec(u"INSERT INTO VAL_CHEQUES (VAL_ID, NRO_CHQ, BCO_ID, BCO_NRO_SUC, BCO_NRO_CTA, CP, FEC_EMISION, FEC_CD, "
                  "CHQ_3ROS, CHQ_DIF, LIBRADOR_CHQ) SELECT v.VAL_ID, '00512001', (SELECT MIN(BCO_ID) FROM BANCOS), "
                  "'020', '0031744', '2000', m.FEC_MOV, m.FEC_MOV, 'S', 'N', 'Distribuidora Litoral S.A.' "
                  "FROM VALORES v JOIN CTASMOV m ON m.VAL_ID = v.VAL_ID WHERE v.VAL_TIPO_ID = ? "
                  "AND m.NOTA = 'Cheque recibido' AND m.CBTE_ID IS NULL "
                  "AND NOT EXISTS (SELECT 1 FROM VAL_CHEQUES c WHERE c.VAL_ID = v.VAL_ID)"_qs,
                  {ReceivedCheque});
}

// What the voucher loop needs from a movement, copied out of the query so that reading is finished
// before the writing starts.
struct UnvoucheredMovement
{
    qint64 movement;
    bool income;
    bool annulled;
    QString day;
    QVariant amount;
    QString note;
    QVariant box;
};

// The demo's cash boxes took money in and paid it out with no voucher to
// show for it: each of those movements (known by the notes the demos gave
// them) becomes the cash income or expense voucher a clerk would have made
// on the box, numbered on the cash book after whatever it numbered, with a
// concept line (the opening funds as the initial balance), its total and
// the movement's state.
void voucherCashMovements(Database& database)
{
    QList<UnvoucheredMovement> movements;
    // Sorting by day and then by id gives the vouchers numbers that rise with their dates.
    // Movements that have a voucher are left out, so running this again would not voucher them
    // twice.
    database.select(u"SELECT m.CTA_MOV_ID, m.CTAMOV_OPER_ID, m.CTAMOV_EST_ID, %1, m.IMPORTE, m.NOTA, m.CTA_ID "
                    "FROM CTASMOV m JOIN CUENTAS c ON c.CTA_ID = m.CTA_ID WHERE c.CTA_TIPO_ID = ? "
                    "AND m.CBTE_ID IS NULL AND m.NOTA IN ('Saldo inicial de caja', 'Cheque recibido', "
                    "'Pago en efectivo', 'Ingreso anulado', 'Fondo de caja', 'Cheque en cartera', 'Cupón en cartera') "
                    "ORDER BY m.FEC_MOV, m.CTA_MOV_ID"_qs.arg(
                        database.dialect().selectExpression(u"m.FEC_MOV"_qs, ftDate)),
                    {CashBoxType}, [&](const QSqlQuery& row) {
                        // Ten characters hold a date such as 2026-11-02; the time of entry is
                        // appended to it below.
                        movements.append({row.value(0).toLongLong(), row.value(1).toInt() == In,
                                          row.value(2).toInt() == AnnulledMovement, row.value(3).toString().left(10),
                                          row.value(4), row.value(5).toString(), row.value(6)});
                    });
    const QVariant book = database.scalar(u"SELECT MIN(TAL_ID) FROM TALONARIOS WHERE CBTETIPO_ID = ? AND PTO_VTA = ? "
                                          "AND LETRA_CBTE = 'X'"_qs,
                                          {CashVoucherType, CashBookPointOfSale});
    // Without a cash book there is nothing to number on, and the movements stay as they are.
    if (movements.isEmpty() || book.isNull())
        return;
    // One step back, because the loop increments before use: with 8 as the next number, the first
    // voucher gets 8 and the second 9. The book is asked once and the count goes on here.
    int number = PreviewNextNumber(database, book.toInt(), TDateTime::today()) - 1;
    QList<int> numbers;
    for (const UnvoucheredMovement& movement : movements) {
        const bool opening = movement.note.startsWith(u"Saldo inicial"_qs) || movement.note.startsWith(u"Fondo"_qs);
        // The opening test comes first because opening funds are income too: 'Fondo de caja' gets
        // SALDOINI, 'Cheque en cartera' gets INGVAR, and money going out gets GASVAR.
        const QString conceptCode = opening ? u"SALDOINI"_qs : movement.income ? u"INGVAR"_qs : u"GASVAR"_qs;
        numbers.append(++number);
        // Day, amount, note and box come from the movement. An annulled movement gives a voucher
        // in state 0, any other one in state 1.
        const QVariant voucher = database.insertReturning(
            u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, CBTETIPO_ID, ID, CTA_ID, FEC_EMISION, FEC_IMPUT, "
            "CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, COND_VTA_ID, USR_ID, NOTA, FEC_ALTA) VALUES (?, ?, ?, ?, "
            "?, ?, ?, ?, ?, 'X', ?, 0, 1, (SELECT MIN(USR_ID) FROM USUARIOS), ?, ?)"_qs,
            {movement.income ? CashIncomeDefinition : CashExpenseDefinition, movement.annulled ? 0 : 1,
             CashVoucherType, TheCompany, movement.box, movement.day, movement.day, CashBookPointOfSale, number,
             movement.amount, movement.note, movement.day + u" 09:00:00.000"_qs},
            u"CBTE_ID"_qs);
        // One line bears the full amount, so the lines add up to the voucher as
        // CheckCashIncomeAmounts demands. If the concept code is not among the articles, the
        // SELECT adds no line.
        database.exec(
            u"INSERT INTO CBTE_DET (CBTE_ID, ART_ID, COD_ART, DESCRIPCION, CANT, PR_NETO, PR_FINAL, SALDO, IMPORTE, "
            "ART_CLASIF_ID) SELECT ?, ART_ID, COD_ART, DESCRIPCION, 1, ?, ?, 0, ?, ART_CLASIF_ID FROM ARTICULOS "
            "WHERE ART_ID = (SELECT MIN(ART_ID) FROM ARTICULOS WHERE COD_ART = ?)"_qs,
            {voucher, movement.amount, movement.amount, movement.amount, conceptCode});
        database.exec(u"INSERT INTO CBTE_PIE (CBTE_ID, NRO_ORDEN, TEXTO, PORC, BASE_IMPONIBLE, MONTO_IMPTO, IMPORTE) "
                      "VALUES (?, 0, 'Total', 0, ?, 0, ?)"_qs,
                      {voucher, movement.amount, movement.amount});
        // Linked last, once the voucher's id is known; from then on the movement no longer matches
        // the query above.
        database.exec(u"UPDATE CTASMOV SET CBTE_ID = ? WHERE CTA_MOV_ID = ?"_qs, {voucher, movement.movement});
    }
    // Both definitions get the same list, since income and expense vouchers were numbered in one
    // run on one book.
    for (const int definition : {CashIncomeDefinition, CashExpenseDefinition})
        PutDemoVouchersOnTheirBooks(database, definition, numbers);
}

} // namespace CashBoxesDemoDetail

void AddCashBoxesMigrations(Migrations& migrations)
{
    using namespace CashBoxesDemoDetail;
    MigrationStep view;
    view.version = 1;
    view.code = CreateChequesView;
    MigrationStep demo;
    demo.version = 2;
    demo.code = [](Database& database) {
        // The boxes come first: insertHeldValues looks for "CJ-admin" and gives up without it.
        insertUserBoxes(database);
        insertHeldValues(database);
        insertCashConcepts(database);
    };
    // A cheque keeps its bank's four-digit branch number whole. PostgreSQL
    // changes a column's type only with no view over it; SQLite does not hold
    // text to its declared length.
    MigrationStep wholeBranchNumbers;
    wholeBranchNumbers.version = 3;
    wholeBranchNumbers.code = [](Database& database) {
        if (!database.dialect().isPostgres())
            return;
        database.exec(u"DROP VIEW VW_CHEQUES"_qs);
        database.exec(u"ALTER TABLE VAL_CHEQUES ALTER COLUMN BCO_NRO_SUC TYPE VARCHAR(10)"_qs);
        CreateChequesView(database);
    };
    migrations.add(u"cash_boxes"_qs, {view, demo, wholeBranchNumbers, MigrationStep(4, {}, [](Database& database) {
                                          // The cheque is completed before the vouchers are made:
                                          // these set CBTE_ID on its movement, and
                                          // completeReceivedCheque would then no longer find it.
                                          completeReceivedCheque(database);
                                          voucherCashMovements(database);
                                      })});
}
