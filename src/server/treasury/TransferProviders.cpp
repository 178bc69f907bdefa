/*
 * Declares three datasets: one transfer for editing, the list of transfers, and the payment orders
 * that can be paid by transfer. The first two share transferRecord, which joins each transfer to
 * its value and bank; the other two datasets are read-only. Edits pass through checkEdit, which
 * reads the stored row again, compares it with what the client sent and either refuses the change
 * or adjusts what is written. Clearing an export date is handed to ReenableTransfers, after a
 * check of the user's group.
 */
#include "server/treasury/TransferProviders.h"

#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ProviderColumns.h"
#include "server/SqlDialect.h"
#include "server/TableDecl.h"
#include "server/core/UserAdminRules.h"
#include "server/treasury/TransferExport.h"
#include "server/treasury/TransferValues.h"
#include "server/vouchers/VouchersSchema.h"

#include <QSqlQuery>

namespace TransferProvidersDetail {

// A voucher type, compared with CBTETIPO_ID; it has nothing to do with the value types in
// VAL_TIPO_ID.
constexpr int PaymentOrderType = 7;

// The transfer's day: the clerk's, else the day its value first moved.
const QString TransferDay =
    u"COALESCE(VALTRF.FECHA, (SELECT MIN(F.FEC_MOV) FROM CTASMOV F WHERE F.VAL_ID = VALTRF.VAL_ID))"_qs;

// The value under the name the windows' conditions use, with the
// transfer's day as its FECHA.
const QString ValueJoins = u"JOIN (SELECT V.VAL_ID, V.IMPORTE, V.VAL_EST_ID, V.VAL_TIPO_ID, "_qs
                           + QString(TransferDay).replace(u"VALTRF."_qs, u"T2."_qs)
                           + u" AS FECHA FROM VALORES V JOIN VAL_TRANSFERENCIAS T2 ON T2.VAL_ID = V.VAL_ID) VALORES "
                             "ON VALORES.VAL_ID = VALTRF.VAL_ID "
                           "LEFT JOIN VAL_ESTADOS VE ON VE.VAL_EST_ID = VALORES.VAL_EST_ID "
                           "LEFT JOIN BANCOS B ON B.BCO_ID = VALTRF.BCO_ID "
                           "LEFT JOIN PERSONAS BP ON BP.PER_ID = B.PER_ID"_qs;

// Common base of the edit and list datasets. VAL_ID is unique among transfers, so the joined
// VALORES subquery gives one row per transfer, and the left joins keep a transfer that has no
// bank. FECHA is the effective day worked out in that subquery, not the stored column, which is
// why checkEdit has to hand a changed day over itself.
ProviderBuilder transferRecord(QStringView name)
{
    ProviderBuilder provider(name, Tables::ValTransferencias(), u"VALTRF");
    provider.join(ValueJoins)
        .take({u"VAL_TRF_ID", u"VAL_ID", u"CBU_NRO", u"CBU_ALIAS", u"BCO_CTA_TIPO", u"BCO_CTA_NRO", u"CONCEPTO",
               u"MOTIVO", u"REFERENCIA", u"EMAIL", u"FEC_EXPORT", u"TIPO_EXPORT"})
        .clientOnly(u"FECHA", u"VALORES.FECHA", ftDate)
        .computed(u"IMPORTE", u"VALORES.IMPORTE", ftBCD)
        .computed(u"VAL_EST_ID", u"VALORES.VAL_EST_ID", ftSmallint)
        .computed(u"VAL_ESTADO", u"VE.VAL_ESTADO", ftString, 25)
        .computed(u"VAL_TIPO_ID", u"VALORES.VAL_TIPO_ID", ftSmallint)
        .computed(u"MONEDA", u"CAST('PESO' AS VARCHAR(10))", ftString, 10)
        .computed(u"COD_BCO", u"B.COD_BCO", ftString, 10)
        .computed(u"RZ_SOC", u"BP.RZ_SOC", ftString, 170)
        .computed(u"NOM_SUC", u"B.SUCURSAL", ftString, 40)
        .format(u"IMPORTE", u"#,##0.00")
        .label(u"IMPORTE", u"Importe");
    return provider;
}

// The transfer as the database holds it before the edit, so that checkEdit need not rely on the
// old values the client read.
struct StoredTransfer
{
    // Tells a missing row from one whose columns are all NULL.
    bool found = false;
    QVariant exported;
    QVariant day;
    // The order must match both the SELECT in stored and the fields list in checkEdit, which
    // compare by position.
    QVariantList sent; // CBU_NRO, MOTIVO, REFERENCIA, CONCEPTO
};

StoredTransfer stored(Database& database, const Variant& key)
{
    StoredTransfer transfer;
    database.select(u"SELECT VALTRF.FEC_EXPORT, "_qs + TransferDay
                        + u", VALTRF.CBU_NRO, VALTRF.MOTIVO, VALTRF.REFERENCIA, VALTRF.CONCEPTO "
                          "FROM VAL_TRANSFERENCIAS VALTRF WHERE VALTRF.VAL_TRF_ID = ?"_qs,
                    {key.toInt()}, [&](const QSqlQuery& row) {
                        transfer.found = true;
                        transfer.exported = row.value(0);
                        transfer.day = row.value(1);
                        // Columns 0 and 1 are the export date and the day; 2 to 5 are the four
                        // texts kept in sent.
                        for (int i = 2; i < 6; ++i)
                            transfer.sent.append(row.value(i));
                    });
    return transfer;
}

// NULL, empty and blank-padded texts all come out alike, so a client that returns "" for a NULL
// column is not taken to have changed it.
QString text(const Variant& value) { return value.isEmptyOrNull() ? QString() : value.toString().trimmed(); }
QString text(const QVariant& value) { return value.isNull() ? QString() : value.toString().trimmed(); }

QString dayText(const Variant& value)
{
    return value.isEmptyOrNull() ? QString() : SqlDialect::dateText(value.toDateTime());
}

// Runs before each record is written and throws to refuse it. The stored and the incoming export
// date decide the path: none and none is a free edit, none and a date is refused, a date and a
// date locks the sent fields, a date and none makes the transfer exportable again.
void checkEdit(ApplyRow& row)
{
    if (row.kind != ApplyKind::Modify)
        throw Exception(u"Las transferencias se crean y se anulan con sus comprobantes."_qs);
    const StoredTransfer transfer = stored(row.database, row.current(u"VAL_TRF_ID"_qs));
    if (!transfer.found)
        throw Exception(u"La transferencia ya no existe."_qs);
    const bool wasExported = !transfer.exported.isNull() && !transfer.exported.toString().isEmpty();
    const bool staysExported = !row.current(u"FEC_EXPORT"_qs).isEmptyOrNull();
    if (!wasExported && staysExported)
        throw Exception(u"La fecha de exportación la registra el archivo de transferencias."_qs);
    // The client sends back the date it read; only clearing it changes anything.
    if (staysExported)
        row.values.remove(u"FEC_EXPORT"_qs);
    const QString day = dayText(row.current(u"FECHA"_qs));
    if (day.isEmpty())
        throw Exception(u"Debe ingresar la fecha de la transferencia."_qs);
    // The stored day is cut to ten characters so that a time part does not count as a change.
    const bool dayChanged = day != text(transfer.day).left(10);
    // The lock holds only while the export date stays. An edit that clears the date may change the
    // CBU in the same step, but then has to pass the group check below.
    if (wasExported && staysExported) {
        const QStringList fields{u"CBU_NRO"_qs, u"MOTIVO"_qs, u"REFERENCIA"_qs, u"CONCEPTO"_qs};
        bool changed = dayChanged;
        for (int i = 0; i < fields.size(); ++i)
            changed = changed || text(row.current(fields[i])) != text(transfer.sent[i]);
        if (changed)
            throw Exception(u"La transferencia ya fue exportada: habilite su exportación antes de cambiar la fecha, el "
                            "CBU, el motivo, la referencia o el concepto."_qs);
    }
    // ReenableTransfers leaves the group check to its caller, so the check has to come first; the
    // call itself clears the date and writes the log row.
    if (wasExported && !staysExported) {
        if (!UserAdminRules::StoredUserInGroup(row.database, row.userId(), TransferReenablingGroup))
            throw Exception(u"El usuario no pertenece al grupo de anulaciones: no puede volver a habilitar la "
                            "exportación de la transferencia."_qs);
        ReenableTransfers(row.database, row.userId(), {row.current(u"VAL_TRF_ID"_qs).toInt()});
    }
    // Stored only when it differs from the effective day. Writing it each time would fix FECHA on
    // a transfer that so far takes its day from the value's first movement.
    if (dayChanged)
        row.serverColumns.insert(u"FECHA"_qs, day);
    // A blank type is written as NULL, not as empty text; otherwise only CA and CC pass.
    const QString accountType = text(row.current(u"BCO_CTA_TIPO"_qs));
    if (accountType.isEmpty())
        row.values.insert(u"BCO_CTA_TIPO"_qs, Variant::null());
    else if (accountType != u"CA" && accountType != u"CC")
        throw Exception(u"El tipo de cuenta debe ser CA o CC."_qs);
    // A blank reason is allowed; any other must be a code in VAL_TRF_MOTIVOS.
    const QString reason = text(row.current(u"MOTIVO"_qs));
    if (!reason.isEmpty()
        && row.database.scalar(u"SELECT COUNT(*) FROM VAL_TRF_MOTIVOS WHERE COD_MOTIVO = ?"_qs, {reason}).toInt() == 0)
        throw Exception(u"El motivo de transferencia %1 no existe."_qs.arg(reason));
}

} // namespace TransferProvidersDetail

// The parameter is the value's id while the key is the transfer's own id; as VAL_ID is unique, at
// most one record comes back.
std::shared_ptr<const ProviderDecl> TransferEditProvider()
{
    using namespace TransferProvidersDetail;
    return transferRecord(u"prValTrfEdit")
        .where(u"VALTRF.VAL_ID = :VAL_ID")
        .param(u"VAL_ID")
        .keys({u"VAL_TRF_ID"})
        .beforeUpdateRecord(checkEdit)
        .build();
}

// Has no condition of its own. BCO_RZ_SOC repeats the bank name from RZ_SOC under a name the
// search can use, and TipoExport is NULL when TIPO_EXPORT is neither 0 nor 1.
std::shared_ptr<const ProviderDecl> TransferListProvider()
{
    using namespace TransferProvidersDetail;
    return transferRecord(u"prValTrfs")
        .computed(u"BCO_RZ_SOC", u"BP.RZ_SOC", ftString, 170)
        .label(u"BCO_RZ_SOC", u"Banco")
        .computed(u"TipoExport",
                  u"CAST(CASE VALTRF.TIPO_EXPORT WHEN 0 THEN 'Manual' WHEN 1 THEN 'Automática' END AS VARCHAR(10))",
                  ftString, 10)
        .label(u"TipoExport", u"Tipo Exportación")
        .searchable(u"REFERENCIA", u"Referencia")
        .searchable(u"CBU_NRO", u"CBU")
        .searchable(u"CBU_ALIAS", u"CBU Alias")
        .searchable(u"CONCEPTO", u"Concepto")
        .searchable(u"BCO_RZ_SOC", u"Banco")
        .searchable(u"EMAIL", u"E-Mail")
        .keys({u"VAL_TRF_ID"})
        .readOnly()
        .build();
}

// DEF.BZO_ID says whether CBTE.ID is a client or a provider: with BZO_ID 2 and ID 15 only
// PROVEEDORES can match, and COALESCE takes its PER_ID. MIN picks one account if a person has
// several defaults, so an order is not listed twice. An order whose payee has no default account
// still appears, with an empty CBU.
std::shared_ptr<const ProviderDecl> OrdersToPayByTransferProvider()
{
    ProviderBuilder provider(u"prCbtesPorPagarTrf", Tables::Cbtes(), u"CBTE");
    provider.join(u"JOIN CBTE_DEF DEF ON DEF.CBTEDEF_ID = CBTE.CBTEDEF_ID "
                  "LEFT JOIN CLIENTES CL ON DEF.BZO_ID = 1 AND CL.CLI_ID = CBTE.ID "
                  "LEFT JOIN PROVEEDORES PV ON DEF.BZO_ID = 2 AND PV.PROV_ID = CBTE.ID "
                  "LEFT JOIN PERSONAS P ON P.PER_ID = COALESCE(CL.PER_ID, PV.PER_ID) "
                  "LEFT JOIN PER_BANCOS PB ON PB.PER_BCO_ID = (SELECT MIN(X.PER_BCO_ID) FROM PER_BANCOS X "
                  "WHERE X.PER_ID = P.PER_ID AND X.DEFECTO = 'S') "
                  "LEFT JOIN BANCOS B ON B.BCO_ID = PB.BCO_ID"_qs);
    // MOTIVO and SELEC are constants that start each row with no reason and unselected. In the
    // condition, a NULL or negative CBTE_EST_ID lists orders in every state, while 1 lists only
    // those in state 1.
    return provider.take({u"CBTE_ID", u"CBTEDEF_ID"})
        .computed(u"CBTE_DSCR", u"DEF.CBTE_DSCR", ftString, 50)
        .take({u"CBTE_PTOVTA", u"CBTE_NRO", u"CBTE_LETRA", u"FEC_EMISION", u"CBTE_EST_ID"})
        .computed(u"CUIT", u"P.CUIT", ftString, 11)
        .computed(u"RZ_SOC", u"P.RZ_SOC", ftString, 170)
        .computed(u"PER_ID", u"P.PER_ID", ftInteger)
        .computed(u"TOTAL_PAGAR", u"CBTE.IMPORTE", ftBCD)
        .computed(u"BCO_ID", u"B.BCO_ID", ftInteger)
        .computed(u"COD_BCO", u"B.COD_BCO", ftString, 10)
        .computed(u"BANCO", u"B.SUCURSAL", ftString, 60)
        .computed(u"BCO_NRO_SUC", u"B.NRO_SUC", ftString, 10)
        .computed(u"CBU_NRO", u"PB.CBU", ftString, 22)
        .computed(u"CBU_ALIAS", u"PB.ALIAS", ftString, 30)
        .computed(u"BCO_CTA_TIPO", u"PB.CTA_TIPO", ftString, 20)
        .computed(u"BCO_CTA_NRO", u"PB.NRO_CTA", ftString, 30)
        .computed(u"MAIL", u"PB.MAIL", ftString, 100)
        .computed(u"MOTIVO", u"CAST(NULL AS VARCHAR(3))", ftString, 3)
        .computed(u"EMAIL", u"PB.MAIL", ftString, 100)
        .computed(u"SELEC", u"CAST('N' AS VARCHAR(1))", ftString, 1)
        .format(u"TOTAL_PAGAR", u"#,##0.00")
        .where(u"DEF.CBTETIPO_ID = %1 AND (COALESCE(CAST(:CBTE_EST_ID AS INTEGER), -1) < 0 "
               "OR CBTE.CBTE_EST_ID = :CBTE_EST_ID)"_qs.arg(TransferProvidersDetail::PaymentOrderType))
        .param(u"CBTE_EST_ID", ftSmallint)
        .keys({u"CBTE_ID"})
        .readOnly()
        .build();
}
