/*
 * Prepares a demo database for card-coupon liquidations, through one migration step that declares
 * the settled-coupon table and fills in data. The step's code does nothing unless a voucher
 * definition for the liquidation process exists already. Past that check it moves the definition
 * to a fixed number, then adds a value rule, a commission article and a box of sample coupons. The
 * helpers share the database and the constants below, and link rows by the ids they read back.
 */
#include "server/treasury/CardLiquidationsDemo.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/TableDecl.h"
#include "server/core/BzoPropsSchema.h"
#include "server/treasury/CardLiquidationSchema.h"
#include "server/vouchers/VouchersSchema.h"

#include <QStringList>
#include <QVariant>

namespace CardLiquidationsDemoDetail {

constexpr int LiquidationProcess = 85;
// The definition and voucher type the program knows a card liquidation by.
constexpr int LiquidationDefinition = 70;
constexpr int SettlementType = 21;
constexpr int ValuesSection = 3;
constexpr int CardCoupon = 4;
constexpr int InPortfolio = 1;
constexpr int Credited = 5;
// A coupon waits in any cash box: the main one, the cashier's or its own.
constexpr int CashRoot = 1;
constexpr int CashierBoxType = 103;
constexpr int Out = 2;
constexpr int BankConceptGroup = 5;
constexpr int PurchaseProfile = 2;

// The bank demo numbered the liquidation's definition as the next free one:
// it takes the number and type the viewers know it by, while no voucher uses it.
void renumberDefinition(Database& database)
{
    // The settlement type is made first, because the definition copied below names it. Its id is
    // bound twice, once as the value and once to check that it is absent.
    database.exec(u"INSERT INTO CBTE_TIPOS (CBTETIPO_ID, CBTE_TIPO, SIGNO) SELECT ?, 'Liquidación', 1 "
                  "WHERE NOT EXISTS (SELECT 1 FROM CBTE_TIPOS WHERE CBTETIPO_ID = ?)"_qs,
                  {SettlementType, SettlementType});
    const QVariant old = database.scalar(u"SELECT MIN(CBTEDEF_ID) FROM CBTE_DEF WHERE PRC_ID = ?"_qs,
                                         {LiquidationProcess});
    // Leaves everything as it is when there is no definition, when it has its number already, when
    // that number is taken, or when a voucher uses the old one, since vouchers are not repointed
    // below.
    if (old.isNull() || old.toInt() == LiquidationDefinition
        || database.scalar(u"SELECT COUNT(*) FROM CBTE_DEF WHERE CBTEDEF_ID = ?"_qs, {LiquidationDefinition}).toInt() > 0
        || database.scalar(u"SELECT COUNT(*) FROM CBTES WHERE CBTEDEF_ID = ?"_qs, {old}).toInt() > 0)
        return;
    // Two lists in step, the target columns and what to select for each: CBTEDEF_ID gets "?",
    // CBTETIPO_ID gets 21, and the remaining columns are copied by their own names.
    QStringList columns, copied;
    for (const TableColumn& column : Tables::CbteDef().columns) {
        columns.append(column.name);
        copied.append(column.name == u"CBTEDEF_ID"   ? u"?"_qs
                      : column.name == u"CBTETIPO_ID" ? QString::number(SettlementType)
                                                      : column.name);
    }
    // The copy goes in before the references move, and the old row goes last, so the rows below
    // have a definition to point to at each step. The first bound value fills the select list, the
    // second picks the source row.
    database.exec(u"INSERT INTO CBTE_DEF (%1) SELECT %2 FROM CBTE_DEF WHERE CBTEDEF_ID = ?"_qs.arg(
                      columns.join(u", "_qs), copied.join(u", "_qs)),
                  {LiquidationDefinition, old});
    for (const QString& table : {u"TALONARIO_CBTEDEF"_qs, u"PC_USR_TAL"_qs})
        database.exec(u"UPDATE %1 SET CBTEDEF_ID = ? WHERE CBTEDEF_ID = ?"_qs.arg(table), {LiquidationDefinition, old});
    // ID is matched together with BZO_ID, so a row of another kind that carries the same number
    // stays untouched.
    database.exec(u"UPDATE BZO_PROP_DEF SET ID = ? WHERE BZO_ID = ? AND ID = ?"_qs,
                  {LiquidationDefinition, BzoCbteDef, old});
    database.exec(u"DELETE FROM CBTE_DEF WHERE CBTEDEF_ID = ?"_qs, {old});
}

// A coupon in portfolio leaves the cash box credited by the processor.
void insertRule(Database& database)
{
    // The next id is worked out by hand; an empty table gives 0 + 1 = 1. The same id then lists
    // the rule under the process's values section.
    const int id = database.scalar(u"SELECT COALESCE(MAX(VALESTEVOL_ID), 0) + 1 FROM VAL_EST_EVOL"_qs).toInt();
    database.exec(u"INSERT INTO VAL_EST_EVOL (VALESTEVOL_ID, VAL_TIPO_ID, VALEST_INI_ID, VALEST_FIN_ID, CTA_TIPO_ID, "
                  "CTAMOV_OPER_ID, CTAMOV_EST_ID, CTA_TIPO_VIRTUAL_ID) VALUES (?, ?, ?, ?, ?, ?, 1, NULL)"_qs,
                  {id, CardCoupon, InPortfolio, Credited, CashRoot, Out});
    database.exec(u"INSERT INTO PRCSECDEF (PRC_ID, PRCSEC_ID, ID) VALUES (?, ?, ?)"_qs,
                  {LiquidationProcess, ValuesSection, id});
}

// The processor's commission, a bank concept with the general VAT.
void insertCommission(Database& database)
{
    // Category, profile, currency and type are cloned from the lowest-numbered article of the
    // group. If the group is empty, the SELECT yields no row and no article is made.
    const QVariant article = database.insertReturning(
        u"INSERT INTO ARTICULOS (COD_ART, DESCRIPCION, ART_GRP_ID, ART_CLASIF_ID, ART_CATEG_ID, PERFIL_ID, MDA_CTO_ID, "
        "AFIP_ART_TIPO_ID) SELECT 'COMTRJ', 'Comisión tarjeta', ?, 3, ART_CATEG_ID, PERFIL_ID, MDA_CTO_ID, "
        "AFIP_ART_TIPO_ID FROM ARTICULOS WHERE ART_ID = (SELECT MIN(ART_ID) FROM ARTICULOS WHERE ART_GRP_ID = ?)"_qs,
        {BankConceptGroup, BankConceptGroup}, u"ART_ID"_qs);
    const QVariant vat = database.scalar(u"SELECT MIN(IMPTO_ID) FROM IMPUESTOS WHERE IMPUESTO = 'IVA 21%'"_qs);
    if (article.isNull() || vat.isNull())
        return;
    database.exec(u"INSERT INTO ART_IMPTO (ART_ID, IMPTO_ID, PERFIL_ID) VALUES (?, ?, ?)"_qs,
                  {article, vat, PurchaseProfile});
}

struct Coupon
{
    const char16_t* card;
    const char16_t* number;
    const char16_t* batch;
    const char16_t* coupon;
    int instalments;
    const char16_t* holder;
    const char16_t* day;
    double amount;
};

// The box the counters' card coupons wait in, worked by the administrator
// and the cashier at every computer.
QVariant insertCouponBox(Database& database)
{
    const QVariant box = database.insertReturning(
        u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, CUENTA, CTA_EST_ID, FEC_INI, NRO_CTA, DEFECTO) "
        "VALUES (5, 1, ?, 'Caja cupones de tarjeta', 1, '2026-01-01', '6750', 'N')"_qs,
        {CashierBoxType}, u"CTA_ID"_qs);
    database.exec(u"INSERT INTO CTA_MDAS (CTA_ID, MDA_ID) VALUES (?, 1)"_qs, {box});
    // A null PC_ID names no computer, and a user name that does not exist simply adds no row.
    database.exec(u"INSERT INTO PC_USR_CTA (PC_ID, USR_ID, CTA_ID, DEFECTO, CTA_TIPO_RAIZ_ID) SELECT NULL, USR_ID, ?, "
                  "'N', ? FROM USUARIOS WHERE USR_NAME IN ('admin', 'cajero') ORDER BY USR_ID"_qs,
                  {box, CashRoot});
    return box;
}

// Coupons the counter took in November, waiting in their box.
void insertCoupons(Database& database)
{
    const QVariant box = insertCouponBox(database);
    if (box.isNull())
        return;
    const Coupon coupons[] = {
        {u"Visa", u"4509XXXXXXXX6751", u"6750", u"6751", 1, u"Juan Pérez", u"2026-11-27", 1000},
        {u"Visa", u"4509XXXXXXXX6752", u"6750", u"6752", 3, u"María Gómez", u"2026-11-27", 500},
        {u"Visa", u"4509XXXXXXXX6753", u"6750", u"6753", 1, u"Carlos Ruiz", u"2026-11-28", 250},
        {u"Mastercard", u"5412XXXXXXXX6754", u"6760", u"6754", 1, u"Ana Torres", u"2026-11-28", 800},
    };
    for (const Coupon& c : coupons) {
        const QVariant card = database.scalar(u"SELECT MIN(TRJ_ID) FROM TARJETAS WHERE TRJ_DESCRIPCION = ?"_qs,
                                              {QString::fromUtf16(c.card)});
        // Skipped before anything is inserted, so an unknown card leaves no value without its card
        // data.
        if (card.isNull())
            continue;
        // The value comes first because the card data and the movement both carry its VAL_ID. The
        // same amount goes into all three rows.
        const QVariant value = database.insertReturning(
            u"INSERT INTO VALORES (VAL_TIPO_ID, IMPORTE, VAL_EST_ID) VALUES (?, ?, ?)"_qs,
            {CardCoupon, c.amount, InPortfolio}, u"VAL_ID"_qs);
        database.exec(u"INSERT INTO VAL_TARJETAS (VAL_ID, TRJ_ID, NRO_TRJ, CANT_CUOTAS, LOTE, CUPON, IMP_TRJ, PORC_INT, "
                      "TITULAR) VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?)"_qs,
                      {value, card, QString::fromUtf16(c.number), c.instalments, QString::fromUtf16(c.batch),
                       QString::fromUtf16(c.coupon), c.amount, QString::fromUtf16(c.holder)});
        // Operation 1 brings the coupon in; until a later movement takes it out,
        // HeldValuesProvider lists it for this box when asked for state 1.
        database.exec(u"INSERT INTO CTASMOV (CTA_ID, VAL_ID, CTAMOV_OPER_ID, CTAMOV_EST_ID, FEC_MOV, IMPORTE, NOTA) "
                      "VALUES (?, ?, 1, 1, ?, ?, 'Cupón de tarjeta')"_qs,
                      {box, value, QString::fromUtf16(c.day), c.amount});
    }
}

} // namespace CardLiquidationsDemoDetail

void AddCardLiquidationMigrations(Migrations& migrations)
{
    MigrationStep step;
    step.version = 1;
    step.tables = {&Tables::CbteLiqTrj()};
    step.code = [](Database& database) {
        using namespace CardLiquidationsDemoDetail;
        // Only where the bank vouchers' demo made the liquidation's definition.
        if (database.scalar(u"SELECT COUNT(*) FROM CBTE_DEF WHERE PRC_ID = ?"_qs, {CardLiquidationsDemoDetail::LiquidationProcess}).toInt() == 0)
            return;
        // The rule below is tied to the process and not to the definition's number, so it is added
        // whether or not the renumbering went ahead.
        renumberDefinition(database);
        insertRule(database);
        insertCommission(database);
        insertCoupons(database);
    };
    migrations.add(u"card_liquidations"_qs, {step});
}
