/*
 * Ties a legalization sheet to the invoice that sold it and to the live voucher that legalizes it.
 * The remote calls and the voucher's save share the same two queries, FindSoldSheetInvoice and
 * isLiveSheet, but an answer to a call reserves nothing: the save looks again, under a lock on the
 * invoice. A sheet counts as legalized while a CBTE_LEGAL row with its key has a null FEC_ANUL,
 * which annulling the voucher fills in. The save reads the client from CBTES, so the voucher's row
 * must be there before its legalization is stored.
 */
#include "server/vouchers/LegalizationCalls.h"

#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "common/LegalizationSheet.h"
#include "packet/DataPacket.h"
#include "server/Database.h"
#include "server/ServerModule.h"
#include "server/SqlDialect.h"
#include "server/vouchers/LegalizationsSchema.h"
#include "server/vouchers/SimulatedNotaryRegistry.h"
#include "server/vouchers/VoucherCallTable.h"
#include "server/vouchers/VoucherSave.h"

#include <QSqlQuery>

namespace LegalizationCallsDetail {

// The LIST_KIND of the PRC_CONFIG_IDS rows that name the legalization articles, read when the
// caller gives no article.
constexpr int ProcessArticlesList = 2;

// The columns the clerk fills; the rest the server derives.
constexpr auto ClerkColumns = {
    u"COD_PCIA",     u"COD_DELEG", u"DOC_SERIE",  u"DOC_NRO",     u"LEG_SERIE",      u"LEG_NRO",
    u"NRO_MATRICULA", u"NRO_REGISTRO", u"TIPO_ACTO_ID", u"TIPO_ACTO", u"COD_ACTO",   u"DEPARTAMENTO",
    u"PLAN_ID",      u"PLAN_NOMBRE", u"COD_PLAN",  u"REP_SYS_ID",  u"RZ_SOC_TIT",     u"SEXO_TIT_ID",
    u"PER_TIT_ID",   u"PER_RELTIPO_ID",
};

// The key is compared exactly, so it must come from LegalizationSheetKey, as the stored LEG_CLAVE
// does. The sheet's client plays no part.
bool isLiveSheet(Database& database, const QString& key)
{
    return database.scalar(u"SELECT COUNT(*) FROM CBTE_LEGAL WHERE LEG_CLAVE = ? AND FEC_ANUL IS NULL"_qs, {key})
               .toInt()
           > 0;
}

QString sheetText(const QString& series, const QString& number)
{
    return series.trimmed() + u'-' + number.trimmed();
}

// Arguments count from 1 in the order AddLegalizationCalls names them, so ArtID is 5. An empty
// deposit or article becomes 0, which FindSoldSheetInvoice takes as no restriction on the deposit
// and as the process's article list.
Variant findInvoice(CallContext& context)
{
    const qint64 client = CallArgument(context, 1).toInt64();
    const QString sheet = CallArgument(context, 2).toString().trimmed();
    const int deposit = CallArgument(context, 3).isEmptyOrNull() ? 0 : CallArgument(context, 3).toInt();
    const int article = CallArgument(context, 5).isEmptyOrNull() ? 0 : CallArgument(context, 5).toInt();
    return FindSoldSheetInvoice(context.database, client, sheet, article, deposit);
}

// An empty key answers false without a query.
Variant exists(CallContext& context)
{
    const QString key = LegalizationSheetKey(CallArgument(context, 1).toString(), CallArgument(context, 2).toString());
    return !key.isEmpty() && isLiveSheet(context.database, key);
}

Variant notify(CallContext& context)
{
    const SimulatedNotaryRegistry::Reply reply =
        SimulatedNotaryRegistry::Notify(context.database, CallArgument(context, 1).toInt64());
    return Variant::arrayOf({Variant(reply.accepted), Variant(reply.message)});
}

// A column the packet lacks and a null value both give an empty Variant, so a packet may leave out
// columns.
Variant packetValue(const PacketLevel& level, RecordStore::RowId row, const char16_t* name)
{
    const int field = level.store.indexOf(QStringView(name));
    return field < 0 || level.store.isNull(row, field) ? Variant() : level.store.value(row, field);
}

} // namespace LegalizationCallsDetail

qint64 FindSoldSheetInvoice(Database& database, qint64 clientId, const QString& sheet, int article, int deposit)
{
    using namespace LegalizationCallsDetail;
    if (sheet.trimmed().isEmpty())
        return 0;
    // A sale is a movement with a negative quantity on a voucher whose state is above 0. MIN picks
    // the lowest key when several invoices match, and gives a null, returned as 0, when none does.
    QString sql = u"SELECT MIN(C.CBTE_ID) FROM STOCK_MOV M JOIN CBTE_DET D ON D.CBTEDET_ID = M.CBTEDET_ID "
                  "JOIN CBTES C ON C.CBTE_ID = D.CBTE_ID JOIN CBTE_DEF F ON F.CBTEDEF_ID = C.CBTEDEF_ID "
                  "WHERE C.ID = ? AND F.BZO_ID = 1 AND C.CBTE_EST_ID > 0 AND M.CANT_MOV < 0 AND M.NRO_SERIE = ?"_qs;
    QVariantList binds{clientId, sheet.trimmed()};
    // The values are bound by position, so each condition must be appended to the text in the same
    // order as its values to the list.
    if (article > 0) {
        sql += u" AND M.ART_ID = ?"_qs;
        binds.append(article);
    } else {
        sql += u" AND M.ART_ID IN (SELECT ITEM_ID FROM PRC_CONFIG_IDS WHERE PRC_ID = ? AND LIST_KIND = ?)"_qs;
        binds << LegalizationProcess << ProcessArticlesList;
    }
    if (deposit > 0) {
        sql += u" AND M.DEP_ID = ?"_qs;
        binds.append(deposit);
    }
    const QVariant found = database.scalar(sql, binds);
    return found.isNull() ? 0 : found.toLongLong();
}

void StoreVoucherLegalization(Database& database, qint64 cbteId, const DataPacket& packet)
{
    using namespace LegalizationCallsDetail;
    // A voucher without a legalization row is no error: nothing is stored and the save goes on.
    if (packet.levels.empty() || packet.levels.front().store.rowCount() == 0)
        return;
    const PacketLevel& level = packet.levels.front();
    if (level.store.rowCount() > 1)
        throw Exception(u"Un comprobante lleva una sola legalización."_qs);
    const RecordStore::RowId row = 0;
    const QString series = packetValue(level, row, u"LEG_SERIE").toString().trimmed().toUpper();
    const QString number = packetValue(level, row, u"LEG_NRO").toString().trimmed();
    if (number.isEmpty())
        throw Exception(u"La serie y número de la foja de legalización son requeridos."_qs);
    // The key serves twice: as the serial number looked up among the sales and as the LEG_CLAVE
    // that isLiveSheet searches. Series and number are trimmed, and the series put in capitals,
    // before it is made.
    const QString key = LegalizationSheetKey(series, number);
    const QVariant client = database.scalar(u"SELECT ID FROM CBTES WHERE CBTE_ID = ?"_qs, {cbteId});
    const qint64 invoice = FindSoldSheetInvoice(database, client.toLongLong(), key, 0, 0);
    if (invoice <= 0)
        throw Exception(
            u"La legalización Nº: %1 no se encontró o no está facturada"_qs.arg(sheetText(series, number)));
    // The invoice stays locked until the save ends: a second save of one of
    // its sheets waits, then finds it legalized.
    database.exec(u"UPDATE CBTES SET CBTE_ID = CBTE_ID WHERE CBTE_ID = ?"_qs, {invoice});
    if (isLiveSheet(database, key))
        throw Exception(u"La legalización Nº: %1 ya se encontraba anteriormente legalizada."_qs.arg(
            sheetText(series, number)));
    QHash<QString, Variant> values;
    for (const char16_t* column : ClerkColumns)
        values.insert(QString::fromUtf16(column), packetValue(level, row, column));
    // These replace what the loop copied, so the row keeps the cleaned series and number that its
    // key was made from. The voucher, key and invoice are the server's own values, whatever the
    // packet holds under those names.
    values.insert(u"LEG_SERIE"_qs, series);
    values.insert(u"LEG_NRO"_qs, number);
    values.insert(u"CBTE_ID"_qs, cbteId);
    values.insert(u"LEG_CLAVE"_qs, key);
    values.insert(u"CLI_FACT_ID"_qs, invoice);
    InsertTableRow(database, Tables::CbteLegal(), values);
}

// Only a row still live is dated, so a second call keeps the first annulment's date. The row
// itself stays, and isLiveSheet no longer counts it.
void MarkLegalizationAnnulled(Database& database, qint64 cbteId)
{
    database.exec(u"UPDATE CBTE_LEGAL SET FEC_ANUL = ? WHERE CBTE_ID = ? AND FEC_ANUL IS NULL"_qs,
                  {SqlDialect::dateTimeText(TDateTime::now()), cbteId});
}

void AddLegalizationCalls(ServerModule& module)
{
    using namespace LegalizationCallsDetail;
    AddVoucherCall(module, 90, u"FindLegalizacionFact", {u"CliID", u"NroLeg", u"DepID", u"UsrID", u"ArtID"},
                   findInvoice);
    AddVoucherCall(module, 93, u"NotifyCbteLegCFNA", {u"CbteID"}, notify);
    AddVoucherCall(module, 97, u"ExistsLegalizacion", {u"Serie", u"Nro"}, exists);
}
