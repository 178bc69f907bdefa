/*
 * Declares the tables that hold what a cheque, a card coupon or a withholding adds to its value,
 * and the table of cheque books, with the migrations that create them. Each detail table points to
 * VALORES through a required and unique VAL_ID, so a value has at most one row in each. The
 * migrations only describe their work in a step, which holds pointers to these static
 * declarations. VALORES and the other tables referred to must exist before the steps run.
 */
#include "server/treasury/ValueDataSchema.h"

#include "server/Migrations.h"
#include "server/TableDecl.h"
#include "server/articles/ArticlesSchema.h"
#include "server/core/CardsSchema.h"
#include "server/persons/PersonsSchema.h"
#include "server/treasury/TreasurySchema.h"
#include "server/vouchers/ValuesSchema.h"
#include "server/vouchers/VouchersSchema.h"

const TableDecl& Tables::ValCheques()
{
    using namespace TableColumns;
    // The three flags default to 'N', which a row gets when its insert leaves them out.
    // CHEQUERA_ID declares no reference; the cheque books are created by a step of their own.
    static const TableDecl table{u"VAL_CHEQUES", {
        Key(u"VAL_CHQ_ID"),
        Integer(u"VAL_ID").required().unique().references(Valores()),
        Text(u"NRO_CHQ", 10),
        Integer(u"BCO_ID").references(Bancos()),
        // As long as the banks' branch numbers the cheque takes from its bank.
        Text(u"BCO_NRO_SUC", 10),
        Text(u"BCO_NRO_CTA", 20),
        Text(u"CP", 10),
        Smallint(u"HS_CLERING"),
        Smallint(u"DIAS_CLEARING"),
        Smallint(u"DIAS_ACRED"),
        Date(u"FEC_EMISION"),
        Date(u"FEC_CD"),
        Text(u"CUIT", 11),
        Flag(u"A_LA_ORDEN", u'N'),
        Flag(u"CHQ_3ROS", u'N'),
        Flag(u"CHQ_DIF", u'N'),
        Integer(u"CHEQUERA_ID"),
        Text(u"BENEF_CHQ", 170),
        Text(u"LIBRADOR_CHQ", 170),
    }, {Index(u"VAL_CHEQUES_NRO", u"NRO_CHQ")}};
    return table;
}

const TableDecl& Tables::ValTarjetas()
{
    using namespace TableColumns;
    // The card is required, so an inner join from a coupon to its card loses no rows.
    static const TableDecl table{u"VAL_TARJETAS", {
        Key(u"VAL_TRJ_ID"),
        Integer(u"VAL_ID").required().unique().references(Valores()),
        Smallint(u"TRJ_ID").required().references(Tarjetas()),
        Text(u"NRO_TRJ", 30),
        Smallint(u"CANT_CUOTAS"),
        Text(u"LOTE", 15),
        Text(u"CUPON", 15),
        Bcd(u"IMP_TRJ", 18, 2),
        Bcd(u"PORC_INT", 18, 4),
        Text(u"TITULAR", 170),
    }};
    return table;
}

const TableDecl& Tables::ValRetenciones()
{
    using namespace TableColumns;
    // CBTE_ID is not the voucher that carries the value: StoreValueKindRecord fills it from the
    // value row's CBTE_RET_ID.
    static const TableDecl table{u"VAL_RETENCIONES", {
        Key(u"VAL_RET_ID"),
        Integer(u"VAL_ID").required().unique().references(Valores()),
        Text(u"NRO_CONSTANCIA", 30),
        Integer(u"IMPTO_TIPO_OPER_ID").references(ImptoTipoOper()),
        Flag(u"CONV_MULTI", u'N'),
        Bcd(u"BASE_IMPONIBLE", 18, 2),
        Bcd(u"ALICUOTA", 18, 4),
        // The voucher whose imputation suffered the withholding.
        Integer(u"CBTE_ID").references(Cbtes()),
    }};
    return table;
}

const TableDecl& Tables::Chequeras()
{
    using namespace TableColumns;
    // A book covers the numbers from NRO_CHQ_INI to NRO_CHQ_FIN of one account. NRO_CHQ_PROX is
    // never null and is 0 until something sets it. The index serves a search for an account's
    // books by their first number.
    static const TableDecl table{u"CHEQUERAS", {
        Key(u"CHEQUERA_ID"),
        Integer(u"CTA_ID").required().references(Cuentas()),
        Integer(u"NRO_CHEQUERA").required(),
        Integer(u"NRO_CHQ_INI").required(),
        Integer(u"NRO_CHQ_FIN").required(),
        Integer(u"NRO_CHQ_PROX").notNull().byDefault(0),
        // A book of deferred cheques: their collection date may follow the issue.
        Flag(u"CHQ_DIF", u'N'),
        // The last day the book may be used; empty: no end.
        Date(u"FEC_ACTIVA"),
        Memo(u"NOTA"),
    }, {Index(u"CHEQUERAS_CUENTA", u"CTA_ID, NRO_CHQ_INI")}};
    return table;
}

MigrationStep ChequeBooksMigration(int version)
{
    MigrationStep step;
    step.version = version;
    step.tables = {&Tables::Chequeras()};
    return step;
}

MigrationStep ValueDataMigration(int version)
{
    MigrationStep step;
    step.version = version;
    // Only the tables of this step; the record table for transfers is declared elsewhere.
    step.tables = {&Tables::ValCheques(), &Tables::ValTarjetas(), &Tables::ValRetenciones()};
    // The state of the movements a direct debit makes out of its accounts.
    step.statements = {u"INSERT INTO CTAMOV_ESTADOS (CTAMOV_EST_ID, CTAMOV_ESTADO) SELECT 2, 'Debitado' WHERE NOT EXISTS "
                       "(SELECT 1 FROM CTAMOV_ESTADOS WHERE CTAMOV_EST_ID = 2)"_qs};
    // Both columns belong to tables created earlier, so they are added to those tables instead of
    // coming with a new one. The value lists need them: VAL_EST_ID for the state, FP_ITEM_ID to
    // tell a value's own movement from a further account row.
    step.addedColumns = {{&Tables::Valores(), u"VAL_EST_ID"_qs}, {&Tables::CtasMov(), u"FP_ITEM_ID"_qs}};
    return step;
}
