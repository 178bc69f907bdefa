#include "server/treasury/TransferValues.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/persons/PersonsSchema.h"
#include "server/vouchers/ValuesSchema.h"

namespace TransferValuesDetail {

// The reason codes the banks' interbank transfer files take.
void insertReasons(Database& database)
{
    const std::pair<const char16_t*, const char16_t*> reasons[] = {
        {u"ALQ", u"Alquileres"}, {u"CUO", u"Cuotas"},    {u"EXP", u"Expensas"},
        {u"FAC", u"Facturas"},   {u"PRE", u"Préstamos"}, {u"SEG", u"Seguros"},
        {u"HON", u"Honorarios"}, {u"HAB", u"Haberes"},   {u"VAR", u"Varios"},
    };
    for (const auto& [code, text] : reasons)
        database.exec(u"INSERT INTO VAL_TRF_MOTIVOS (COD_MOTIVO, DESCR_MOTIVO) VALUES (?, ?)"_qs,
                      {QString::fromUtf16(code), QString::fromUtf16(text)});
}

// Payment orders pay providers by transfer out of a bank account; the demo's
// first provider has two accounts at one bank, the default with an e-mail.
void insertDemoRows(Database& database)
{
    constexpr int PaymentOrders = 134;
    constexpr int ValuesSection = 3;
    constexpr int Delivered = 3;
    constexpr int BankAccountType = 201;
    const int rule = database.scalar(u"SELECT COALESCE(MAX(VALESTEVOL_ID), 0) + 1 FROM VAL_EST_EVOL"_qs).toInt();
    database.exec(u"INSERT INTO VAL_EST_EVOL (VALESTEVOL_ID, VAL_TIPO_ID, VALEST_INI_ID, VALEST_FIN_ID, CTA_TIPO_ID, "
                  "CTAMOV_OPER_ID, CTAMOV_EST_ID, CTA_TIPO_VIRTUAL_ID) VALUES (?, 7, NULL, ?, ?, 2, 1, NULL)"_qs,
                  {rule, Delivered, BankAccountType});
    database.exec(u"INSERT INTO PROCESOS (PRC_ID, PROCESO, BZO_ID) SELECT ?, 'Órdenes de pago', 2 WHERE NOT EXISTS "
                  "(SELECT 1 FROM PROCESOS WHERE PRC_ID = ?)"_qs,
                  {PaymentOrders, PaymentOrders});
    database.exec(u"INSERT INTO PRCSECDEF (PRC_ID, PRCSEC_ID, ID) VALUES (?, ?, ?)"_qs,
                  {PaymentOrders, ValuesSection, rule});
    const QVariant provider = database.scalar(u"SELECT PER_ID FROM PERSONAS WHERE RZ_SOC = 'Distribuidora del Sur S.A.'"_qs);
    if (provider.isNull())
        return;
    database.exec(u"INSERT INTO PER_BANCOS (PER_ID, BCO_ID, CBU, ALIAS, CTA_TIPO, NRO_CTA, DEFECTO, MAIL) "
                  "SELECT ?, BCO_ID, '0110001300000123456784', 'DIST.SUR.PAGOS', 'CC', '0000012345678', 'S', "
                  "'pagos@distsur.com.ar' FROM BANCOS WHERE COD_BCO = '011' AND NRO_SUC = '0001'"_qs,
                  {provider});
    database.exec(u"INSERT INTO PER_BANCOS (PER_ID, BCO_ID, CBU, ALIAS, CTA_TIPO, NRO_CTA, DEFECTO) "
                  "SELECT ?, BCO_ID, '0110213200000876543216', 'DIST.SUR.AHORRO', 'CA', '0000087654321', 'N' "
                  "FROM BANCOS WHERE COD_BCO = '011' AND NRO_SUC = '0213'"_qs,
                  {provider});
}

} // namespace TransferValuesDetail

const TableDecl& Tables::ValTransferencias()
{
    using namespace TableColumns;
    static const TableDecl table{u"VAL_TRANSFERENCIAS", {
        Key(u"VAL_TRF_ID"),
        Integer(u"VAL_ID").required().unique().references(Valores()),
        // Not a reference: the transfer keeps its data when the account goes.
        Integer(u"PER_BCO_ID"),
        Integer(u"BCO_ID").references(u"BANCOS", u"BCO_ID"),
        Text(u"CBU_NRO", 22),
        Text(u"CBU_ALIAS", 22),
        Text(u"BCO_CTA_TIPO", 2),
        Text(u"BCO_CTA_NRO", 20),
        Text(u"EMAIL", 254),
        Text(u"CONCEPTO", 50),
        Text(u"MOTIVO", 3),
        Text(u"REFERENCIA", 12),
        // 0: typed into the bank's home banking by hand; 1: sent in a file.
        Smallint(u"TIPO_EXPORT"),
        // When a bank file carried it; NULL while it is still to be sent.
        DateTime(u"FEC_EXPORT"),
        // The day the bank is to make it, when the clerk set one; else the
        // value's own day.
        Date(u"FECHA"),
    }};
    return table;
}

const TableDecl& Tables::ValTrfMotivos()
{
    using namespace TableColumns;
    static const TableDecl table{u"VAL_TRF_MOTIVOS", {
        Key(u"VAL_TRF_MOTIVO_ID"),
        Text(u"COD_MOTIVO", 3).required().unique(),
        Text(u"DESCR_MOTIVO", 100).required(),
    }};
    return table;
}

MigrationStep TransferValuesMigration(int version)
{
    MigrationStep step;
    step.version = version;
    step.tables = {&Tables::ValTrfMotivos(), &Tables::ValTransferencias()};
    step.addedColumns = {{&Tables::PerBancos(), u"MAIL"_qs}};
    step.code = TransferValuesDetail::insertReasons;
    return step;
}

MigrationStep TransferDemoMigration(int version)
{
    MigrationStep step;
    step.version = version;
    step.code = TransferValuesDetail::insertDemoRows;
    return step;
}

std::shared_ptr<const ProviderDecl> TransferReasonsProvider()
{
    return ProviderBuilder(u"prValTrfMotivos", Tables::ValTrfMotivos(), u"VAL_TRF_MOTIVOS").takeAll().readOnly().build();
}
