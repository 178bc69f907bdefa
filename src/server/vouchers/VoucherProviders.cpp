#include "server/vouchers/VoucherProviders.h"

#include "common/DateTime.h"
#include "packet/DataPacket.h"
#include "server/ProviderColumns.h"
#include "server/StorageError.h"
#include "server/StoredAmounts.h"
#include "server/TableDecl.h"
#include "server/articles/ArticlesSchema.h"
#include "server/core/StoredVoucherProcess.h"
#include "server/credit/CreditLineLimits.h"
#include "server/credit/LoanRelationStates.h"
#include "server/credit/PaymentOrderOwes.h"
#include "server/credit/PaymentRelationStates.h"
#include "server/treasury/TreasuryVoucherAmounts.h"
#include "server/treasury/CashVoucherSave.h"
#include "server/vouchers/FinancialNoteAmount.h"
#include "server/vouchers/VoucherFigureChecks.h"
#include "server/vouchers/GeneratedVoucherOnce.h"
#include "server/vouchers/VoucherReturns.h"
#include "server/vouchers/VoucherSave.h"
#include "server/vouchers/ImputationBalances.h"
#include "server/vouchers/ReceiptChecks.h"
#include "server/vouchers/VoucherSaveKey.h"
#include "server/vouchers/VoucherStock.h"
#include "server/vouchers/VoucherTotalsCheck.h"
#include "server/vouchers/VouchersSchema.h"
#include "server/services/RentalSettlementRules.h"
#include "server/services/ServiceSettlementRules.h"
#include "server/services/SettlementInvoiceLines.h"

#include <initializer_list>

namespace VoucherProvidersDetail {

// The business object whose rows are vouchers.
constexpr int VoucherObject = 15;

// A field the client keeps in its rows (a total, a flag of its dialogs, a
// value of a table this server does not keep yet): read as its default,
// never written.
struct ClientField
{
    const char16_t* name;
    const char16_t* expression;
    TFieldType type;
    int size = 0;
};

ProviderBuilder& clientFields(ProviderBuilder& provider, std::initializer_list<ClientField> fields)
{
    for (const ClientField& field : fields)
        provider.clientOnly(field.name, field.expression, field.type, field.size);
    return provider;
}

std::shared_ptr<ProviderDecl> lineTaxes()
{
    ProviderBuilder provider(u"qrCbteDetImpto", Tables::CbteDetImpto(), u"CBTE_DET_IMPTO");
    provider.take({u"CBTEDETIMPTO_ID", u"CBTEDET_ID", u"IMPTO_ID"})
        .join(u"LEFT JOIN IMPUESTOS IMPUESTOS ON IMPUESTOS.IMPTO_ID = CBTE_DET_IMPTO.IMPTO_ID")
        .show(Tables::Impuestos(), u"IMPUESTOS", {u"IMPUESTO"});
    provider.take({u"IMPTO_MONTO_FIJO", u"ALICUOTA", u"BASE_IMPONIBLE", u"MONTO_IMPTO"});
    clientFields(provider, {{u"BORRAR_ITEM", u"'N'", ftString, 1}});
    return provider.build();
}

std::shared_ptr<ProviderDecl> stockMovements()
{
    return ProviderBuilder(u"qrStockMov", Tables::StockMov(), u"STOCK_MOV")
        .takeAll()
        .beforeUpdateRecord(StockMovementRule)
        .build();
}

// What a line will move in stock once its voucher is confirmed; it belongs
// to the line's voucher too, so a new one takes both keys.
std::shared_ptr<ProviderDecl> deferredStock()
{
    return ProviderBuilder(u"qrCbteStock", Tables::CbteStock(), u"CBTE_STOCK").takeAll().build();
}

enum class LineStock { Moved, MovedAndDeferred };

// A line's balance starts at its amount; a receipt's concept lines come
// without one.
void lineBalanceRule(ApplyRow& row)
{
    if (row.kind != ApplyKind::Insert || !row.current(u"SALDO"_qs).isEmptyOrNull())
        return;
    const Variant amount = row.current(u"IMPORTE"_qs);
    const Currency importe = AmountOrZero(amount);
    row.values.insert(u"SALDO"_qs, Variant(importe > Currency() ? importe : Currency()));
}

// The lines of a voucher, each with its taxes and stock movements (and, for
// a voucher, what they will move once it is confirmed).
std::shared_ptr<ProviderDecl> lines(LineStock stock)
{
    ProviderBuilder provider(u"qrCbteDet", Tables::CbteDet(), u"CBTE_DET");
    provider.take({u"CBTEDET_ID", u"CBTE_ID", u"ART_ID", u"COD_ART", u"DESCRIPCION", u"CANT"});
    clientFields(provider, {{u"DEP_ID", u"NULL", ftInteger}, {u"NRO_SERIE", u"NULL", ftString, 30}});
    provider.take({u"LST_PR_ID", u"PR_LST_NETO", u"PR_LST_FINAL", u"PR_NETO", u"PR_FINAL", u"PORC_DTO_RGO",
                   u"IMP_DTO_RGO", u"PR_NETO_DET_DR", u"PR_FINAL_DET_DR", u"PR_NETO_DR", u"PR_FINAL_DR", u"SALDO",
                   u"IMPORTE"});
    // A line that moves the voucher's account on its own keeps its day and direction.
    provider.take({u"FECHA", u"CTAMOV_OPER_ID"});
    clientFields(provider, {{u"ART_ACCION_ID", u"NULL", ftSmallint}});
    provider.take({u"ART_CLASIF_ID", u"LN_CRED_ID"});
    clientFields(provider, {{u"CBTEDEF_ID", u"NULL", ftSmallint},
                            {u"ING", u"0", ftBCD},
                            {u"EGR", u"0", ftBCD},
                            {u"TOT_IMPTOS", u"0", ftBCD},
                            {u"COD_ART_PROV", u"NULL", ftString, 30},
                            {u"TOT_IMPTOS_MONTO_FIJO", u"0", ftBCD},
                            {u"TOT_ALICUOTA", u"0", ftBCD},
                            {u"PR_NETO_TOTAL", u"0", ftBCD},
                            {u"PR_FINAL_TOTAL", u"0", ftBCD},
                            {u"PR_NETO_DR_TOTAL", u"0", ftBCD},
                            {u"PR_FINAL_DR_TOTAL", u"0", ftBCD},
                            {u"DTO_RGO_TOTAL", u"0", ftBCD},
                            {u"PR_NETO_DET_DR_TOTAL", u"0", ftBCD},
                            {u"PR_FINAL_DET_DR_TOTAL", u"0", ftBCD},
                            {u"CANCELA_EN_EMISION", u"'N'", ftString, 1},
                            {u"CBTEREL_CLASIF_ID", u"NULL", ftSmallint},
                            {u"BORRAR_ITEM", u"'N'", ftString, 1},
                            {u"SUM_DET", u"0", ftBCD}});
    provider.take({u"CANCEL_CBTEDET_ID"});
    clientFields(provider, {{u"UPD_ART_PRECIO", u"'N'", ftString, 1}});
    provider.detail(u"qrCbteDetImpto", lineTaxes(), {u"CBTEDET_ID"}, {u"CBTEDET_ID"})
        .detail(u"qrStockMov", stockMovements(), {u"CBTEDET_ID"}, {u"CBTEDET_ID"});
    clientFields(provider, {{u"CBTE_REL_ID", u"NULL", ftInteger}});
    if (stock == LineStock::MovedAndDeferred)
        provider.detail(u"qrCbteStock", deferredStock(), {u"CBTEDET_ID", u"CBTE_ID"}, {u"CBTEDET_ID", u"CBTE_ID"});
    clientFields(provider, {{u"FEC_BAJA", u"CAST(NULL AS DATE)", ftDate}});
    provider.label(u"COD_ART", u"Cód.").label(u"DESCRIPCION", u"Descripción").label(u"CANT", u"Cant.");
    provider.label(u"IMPORTE", u"Importe");
    provider.beforeUpdateRecord(lineBalanceRule);
    return provider.build();
}

std::shared_ptr<ProviderDecl> footer(QStringView name)
{
    ProviderBuilder provider(name, Tables::CbtePie(), u"CBTE_PIE");
    provider.take({u"CBTEPIE_ID", u"CBTE_ID", u"NRO_ORDEN", u"TEXTO", u"BZO_ID", u"ID", u"PORC", u"BASE_IMPONIBLE",
                   u"MONTO_IMPTO", u"IMPORTE", u"DEL"});
    return provider.build();
}

// The vouchers a voucher relates to, with the state of each.
std::shared_ptr<ProviderDecl> relatedVouchers()
{
    ProviderBuilder provider(u"qrCbteCbte", Tables::CbteCbte(), u"CBTE_CBTE");
    provider.take({u"CBTE_CBTE_ID", u"CBTE_ID", u"CBTE_REL_ID"})
        .join(u"LEFT JOIN CBTES REL ON REL.CBTE_ID = CBTE_CBTE.CBTE_REL_ID")
        .show(Tables::Cbtes(), u"REL", {u"CBTE_EST_ID"});
    clientFields(provider, {{u"CBTE_ORIG", u"'S'", ftString, 1}});
    provider.take({u"CBTEREL_CLASIF_ID"});
    clientFields(provider, {{u"CBTE_ORIG_EST_ID", u"NULL", ftSmallint},
                            {u"CBTE_INI_EST_ID", u"-1", ftSmallint}});
    provider.take({u"ALQUILER_ID"});
    provider.beforeUpdateRecord([](ApplyRow& row) {
        LoanRelationRule(row);
        PaymentRelationRule(row);
        RentInvoiceRelationRule(row);
        ServiceInvoiceRelationRule(row);
    });
    return provider.build();
}

// The header joins its definition (business object, type, class) and its
// sale condition (payment form).
void headerJoins(ProviderBuilder& provider)
{
    provider.join(u"JOIN CBTE_DEF CBTE_DEF ON CBTE_DEF.CBTEDEF_ID = CBTES.CBTEDEF_ID "
                  "LEFT JOIN COND_VTA COND_VTA ON COND_VTA.COND_VTA_ID = CBTES.COND_VTA_ID "
                  "LEFT JOIN CBTE_TIPOS_LETRAS CBTE_TIPOS_LETRAS ON CBTE_TIPOS_LETRAS.CBTETIPO_LETRA_ID = "
                  "(SELECT MIN(l.CBTETIPO_LETRA_ID) FROM CBTE_TIPOS_LETRAS l "
                  "WHERE l.CBTETIPO_ID = CBTE_DEF.CBTETIPO_ID AND l.CBTE_LETRA = CBTES.CBTE_LETRA)");
}

// Two saves of the same articles that still collide after their retries.
constexpr QStringView BusyWithTheSameArticles =
    u"El servidor está ocupado grabando otro comprobante con los mismos artículos. Intente de nuevo.";

// The whole voucher, before any of its rows is written: a save sent again
// under its key is answered with the voucher saved then; otherwise its
// figures are checked and the serial-numbered articles it moves locked, in
// key order.
void beginSave(ApplyCompanions& companions)
{
    if (AnswerRepeatedSave(companions))
        return;
    CheckVoucherFigures(companions.database, companions.delta);
    try {
        LockStockArticles(companions.database, companions.delta);
    } catch (const EStorageError& error) {
        if (!error.isRetryableConflict())
            throw;
        throw error.namingTheConflict(BusyWithTheSameArticles.toString());
    }
    LockReturnedInvoices(companions.database, companions.delta);
}

enum class Writes { Nothing, Figures, NewVoucher };

// What a save writes of the voucher: a new one; its lines, footer or amount;
// or only other data of its header, which keeps the figures it was saved with.
Writes writtenBy(const ApplyCompanions& companions)
{
    const PacketLevel& level = companions.delta.levels.front();
    const int amount = level.store.indexOf(u"IMPORTE");
    Writes writes = Writes::Nothing;
    for (int r = 0; r < level.store.rowCount(); ++r) {
        const quint8 state = level.rowStates[size_t(r)];
        const quint8 base = quint8(state & ~rsDetailUpdates);
        if (base == rsInserted)
            return Writes::NewVoucher;
        if ((state & rsDetailUpdates) != 0
            || (base == rsModified && amount >= 0 && !level.store.isNull(RecordStore::RowId(r), amount)))
            writes = Writes::Figures;
    }
    return writes;
}

// Whether a stored voucher's header changes a figure its credit line bounds.
bool changesLineFigures(const ApplyCompanions& companions)
{
    const PacketLevel& level = companions.delta.levels.front();
    for (int r = 0; r < level.store.rowCount(); ++r) {
        if (quint8(level.rowStates[size_t(r)] & ~rsDetailUpdates) != rsModified)
            continue;
        for (const QStringView name :
             {u"LN_CRED_ID", u"IMP_SOLICITADO", u"IMP_DOCUMENTADO", u"CUOTAS", u"FEC_EMISION", u"FEC_VENC"}) {
            const int field = level.store.indexOf(name);
            if (field >= 0 && !level.store.isNull(RecordStore::RowId(r), field))
                return true;
        }
    }
    return false;
}

enum class SavedKind { Voucher, Receipt };

// The companions first, then the figures they complete, the number last.
void completeSave(ApplyCompanions& companions, SavedKind kind)
{
    const StoredVoucherProcessScope processes(companions.database);
    StoreVoucherCompanions(companions);
    const Writes writes = writtenBy(companions);
    if (writes != Writes::Nothing)
        if (const qint64 cbteId = SavedVoucherId(companions); cbteId > 0) {
            if (kind == SavedKind::Voucher && writes == Writes::NewVoucher)
                OwePaymentOrderLines(companions.database, cbteId);
            CheckImputations(companions.database, cbteId);
            // A stored receipt's balance has been spent since: only a new one is whole.
            if (kind == SavedKind::Receipt && writes == Writes::NewVoucher)
                CheckReceiptAmounts(companions.database, cbteId);
            if (kind == SavedKind::Voucher) {
                CheckImputedWithinAmount(companions.database, cbteId);
                CheckVoucherTotals(companions.database, cbteId);
                CheckFinancialNoteAmount(companions.database, cbteId);
                CheckTreasuryVoucherAmounts(companions.database, cbteId);
                CheckReturnedQuantities(companions.database, cbteId);
                CheckStockVoucherHasLines(companions.database, cbteId);
                CheckTransferredStock(companions.database, cbteId);
                CheckEnteredSerials(companions.database, cbteId);
                CheckSettlementInvoiceLines(companions.database, companions.delta, cbteId,
                                            writes == Writes::NewVoucher);
            }
        }
    // An aid, a loan request or a certificate saved without its instalments
    // is held to its line all the same.
    if (kind == SavedKind::Voucher && (writes != Writes::Nothing || changesLineFigures(companions)))
        if (const qint64 cbteId = SavedVoucherId(companions); cbteId > 0)
            CheckWithinCreditLine(companions.database, cbteId);
    if (kind == SavedKind::Voucher)
        CheckGeneratedOnce(companions);
    NumberCreatedVouchers(companions);
}

// Balances, books and generation read a voucher by its imputation date: one
// saved without it is imputed on the day it was issued.
void voucherHeaderRule(ApplyRow& row)
{
    if (row.kind == ApplyKind::Insert && row.current(u"FEC_IMPUT"_qs).isEmptyOrNull())
        row.values.insert(u"FEC_IMPUT"_qs, row.current(u"FEC_EMISION"_qs));
    VoucherHeaderRule(row);
}

std::shared_ptr<ProviderDecl> voucher()
{
    ProviderBuilder provider(u"prCbte", Tables::Cbtes(), u"CBTES");
    headerJoins(provider);
    provider.take({u"CBTE_ID", u"CBTEDEF_ID", u"CBTE_EST_ID"})
        .show(Tables::CbteDef(), u"CBTE_DEF", {u"BZO_ID", u"CBTETIPO_ID"})
        .show(Tables::CbteTiposLetras(), u"CBTE_TIPOS_LETRAS", {u"AFIP_CBTETIPO_ID"})
        .show(Tables::CbteDef(), u"CBTE_DEF", {u"CBTECLASIF_ID"});
    clientFields(provider, {{u"CTA_AUX_ID", u"NULL", ftInteger}});
    provider.take({u"CTA_ID"});
    clientFields(provider, {{u"CTAMOV_OPER_ID", u"NULL", ftSmallint}});
    provider.take({u"ID", u"FEC_EMISION", u"FEC_IMPUT", u"FEC_VENC", u"FEC_INGRESO", u"CBTE_PTOVTA", u"CBTE_NRO",
                   u"CBTE_LETRA", u"TAL_ID", u"IMPORTE", u"SALDO", u"IMP_DOCUMENTADO", u"IMP_SOLICITADO",
                   u"LN_CRED_ID", u"CUOTAS", u"NRO_CBTE", u"COND_VTA_ID"})
        .show(Tables::CondVta(), u"COND_VTA", {u"F_PAGO_ID"})
        .take({u"DISCRIMINA_IVA", u"TASA_INT_ID", u"PORC_INTERES", u"PERSONAL_ID", u"CONV_CLI_ID", u"CONV_PROV_ID",
               u"PUNIT_SIST_CALC_ID", u"PUNIT_TASA_ID", u"PUNIT_TASA_PORC", u"USR_ID", u"PRC_ID", u"NOTA"});
    clientFields(provider, {{u"UPD_ART_PRC", u"'N'", ftString, 1}});
    provider.take({u"IMP_COMISION", u"FEC_PAGOS"});
    clientFields(provider, {{u"COD_QRY_ID", u"NULL", ftInteger},
                            {u"FEC_VENC2", u"CAST(NULL AS DATE)", ftDate},
                            {u"IMP_VENC2", u"0", ftBCD},
                            {u"IMP_VENC2_FUNC_ID", u"NULL", ftInteger}});
    provider.take({u"CAE", u"CAE_FEC_VENC"})
        .detail(u"qrCbtePie", footer(u"qrCbtePie"), {u"CBTE_ID"}, {u"CBTE_ID"})
        .detail(u"qrCbteDet", lines(LineStock::MovedAndDeferred), {u"CBTE_ID"}, {u"CBTE_ID"})
        .detail(u"qrCbteCbte", relatedVouchers(), {u"CBTE_ID"}, {u"CBTE_ID"})
        .take({u"REGISTRO_FISCAL", u"CBTE_ELECTR", u"CTA_FONDO_FIJO_ID"});
    clientFields(provider, {{u"VENC2_ART_ID", u"NULL", ftInteger}});
    provider.take({u"CBTEGRP_ID", u"FONDO_CLASIF_ID", u"CANAL_ID", u"CLAVE_GRAB"})
        .required({u"CBTE_EST_ID", u"USR_ID"})
        .label(u"NOTA", u"Nota")
        .label(u"CAE_FEC_VENC", u"Venc. CAE")
        .where(u"CBTES.CBTE_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .beforeUpdateRecord(voucherHeaderRule)
        .beforeApply(beginSave)
        .afterApply([](ApplyCompanions& companions) { completeSave(companions, SavedKind::Voucher); });
    return provider.build();
}

// The origin and destination accounts a cash voucher's dialog names: they
// travel in the delta's header only.
CashVoucherSides cashVoucherSides(const ApplyCompanions& companions)
{
    CashVoucherSides sides;
    const PacketLevel& level = companions.delta.levels.front();
    for (int r = 0; r < level.store.rowCount(); ++r) {
        if (quint8(level.rowStates[size_t(r)] & ~rsDetailUpdates) != rsInserted)
            continue;
        const auto account = [&](QStringView name) {
            const int field = level.store.indexOf(name);
            return field < 0 || level.store.isNull(RecordStore::RowId(r), field)
                       ? 0
                       : int(level.store.value(RecordStore::RowId(r), field).toInt64());
        };
        sides = {account(u"CTA_ORG_ID"), account(u"CTA_DST_ID")};
    }
    return sides;
}

// A new cash voucher moves, besides its values, what its lists say.
void completeCashSave(ApplyCompanions& companions)
{
    StoreVoucherCompanions(companions);
    if (writtenBy(companions) == Writes::NewVoucher)
        if (const qint64 cbteId = SavedVoucherId(companions); cbteId > 0) {
            const Variant& envelope = companions.request.callerData;
            const bool full = envelope.isArray() && envelope.count() == 3;
            StoreCashVoucherMovements(companions.database, cbteId, cashVoucherSides(companions),
                                      full ? envelope[2] : Variant(),
                                      full && !envelope[1].isEmptyOrNull() && envelope[1].type() == VarType::Bytes
                                          ? CompanionPacket(envelope[1])
                                          : DataPacket());
        }
    NumberCreatedVouchers(companions);
}

std::shared_ptr<ProviderDecl> cashVoucher()
{
    ProviderBuilder provider(u"prCbteCaja", Tables::Cbtes(), u"CBTES");
    headerJoins(provider);
    provider.take({u"CBTE_ID", u"CBTEDEF_ID", u"CBTE_EST_ID", u"ID", u"FEC_EMISION", u"CBTE_PTOVTA", u"CBTE_NRO",
                   u"CBTE_LETRA", u"IMPORTE", u"SALDO", u"TAL_ID", u"PERSONAL_ID", u"USR_ID", u"NOTA", u"CTA_ID"});
    clientFields(provider, {{u"CTAMOV_OPER_ID", u"NULL", ftSmallint}});
    provider.show(Tables::CbteDef(), u"CBTE_DEF", {u"BZO_ID", u"CBTETIPO_ID", u"CBTECLASIF_ID"})
        .take({u"FEC_IMPUT", u"COND_VTA_ID"})
        .show(Tables::CondVta(), u"COND_VTA", {u"F_PAGO_ID"})
        .take({u"DISCRIMINA_IVA", u"CLAVE_GRAB"});
    clientFields(provider, {{u"CTA_ORG_ID", u"NULL", ftInteger}, {u"CTA_DST_ID", u"NULL", ftInteger}});
    provider.detail(u"qrCbteCajaDet", lines(LineStock::Moved), {u"CBTE_ID"}, {u"CBTE_ID"})
        .detail(u"qrCbteCajaPie", footer(u"qrCbteCajaPie"), {u"CBTE_ID"}, {u"CBTE_ID"})
        .required({u"CBTE_EST_ID", u"USR_ID"})
        .label(u"NOTA", u"Nota")
        .where(u"CBTES.CBTE_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .beforeUpdateRecord(voucherHeaderRule)
        .beforeApply(beginSave)
        .afterApply(completeCashSave);
    return provider.build();
}

std::shared_ptr<ProviderDecl> imputationLines(QStringView name)
{
    return ProviderBuilder(name, Tables::CbteImputDet(), u"CBTE_IMPUT_DET")
        .takeAll()
        .beforeUpdateRecord(ImputationLineRule)
        .build();
}

ProviderBuilder imputations(QStringView name, QStringView linesField)
{
    ProviderBuilder provider(name, Tables::CbteImput(), u"CBTE_IMPUT");
    provider.takeAll()
        .detail(linesField, imputationLines(linesField), {u"CBTEIMPUT_ID"}, {u"CBTEIMPUT_ID"})
        .beforeUpdateRecord(ImputationRule);
    return provider;
}

std::shared_ptr<ProviderDecl> receipt()
{
    ProviderBuilder provider(u"prRecibo", Tables::Cbtes(), u"CBTES");
    headerJoins(provider);
    provider.take({u"CBTE_ID", u"CBTEDEF_ID"})
        .show(Tables::CbteDef(), u"CBTE_DEF", {u"BZO_ID", u"CBTETIPO_ID", u"CBTECLASIF_ID"})
        // The client's account: a balance the receipt leaves stays there in
        // the client's favour.
        .take({u"CTA_ID"});
    clientFields(provider, {{u"CTAMOV_OPER_ID", u"NULL", ftSmallint}});
    provider.take({u"CBTE_EST_ID", u"ID", u"FEC_EMISION", u"FEC_IMPUT", u"FEC_VENC", u"CBTE_PTOVTA", u"CBTE_NRO",
                   u"CBTE_LETRA", u"IMPORTE", u"SALDO", u"TAL_ID", u"COND_VTA_ID"})
        .show(Tables::CondVta(), u"COND_VTA", {u"F_PAGO_ID"})
        .take({u"PERSONAL_ID", u"USR_ID", u"NOTA"})
        .detail(u"qrRecPie", footer(u"qrRecPie"), {u"CBTE_ID"}, {u"CBTE_ID"})
        .detail(u"qrRecImput", imputations(u"qrRecImput", u"qrRecImputDet").build(), {u"CBTE_ID"}, {u"CBTE_ID"})
        .detail(u"qrRecDet", lines(LineStock::Moved), {u"CBTE_ID"}, {u"CBTE_ID"})
        .take({u"IMP_DOCUMENTADO", u"IMP_SOLICITADO", u"DISCRIMINA_IVA", u"CLAVE_GRAB"})
        .required({u"CBTE_EST_ID", u"USR_ID"})
        .label(u"CBTE_ID", u"Id.")
        .label(u"FEC_EMISION", u"Fec. emisión")
        .label(u"FEC_IMPUT", u"Fec. Imput.")
        .label(u"FEC_VENC", u"Fec. Venc.")
        .label(u"CBTE_PTOVTA", u"Pto. Vta.")
        .label(u"CBTE_NRO", u"Número")
        .label(u"CBTE_LETRA", u"Letra")
        .label(u"IMPORTE", u"Importe")
        .label(u"SALDO", u"Saldo")
        .label(u"TAL_ID", u"Talonario")
        .label(u"PERSONAL_ID", u"Personal")
        .label(u"USR_ID", u"Usuario")
        .label(u"NOTA", u"Nota")
        .where(u"CBTES.CBTE_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .beforeUpdateRecord(voucherHeaderRule)
        .beforeApply(beginSave)
        .afterApply([](ApplyCompanions& companions) { completeSave(companions, SavedKind::Receipt); });
    return provider.build();
}

// Every column of a table, in its declared order.
ProviderBuilder wholeTable(QStringView name, const TableDecl& table)
{
    return std::move(ProviderBuilder(name, table, table.name).takeAll());
}

std::shared_ptr<ProviderDecl> byKey(QStringView name, const TableDecl& table, QStringView parameter)
{
    return wholeTable(name, table)
        .where(u"%1.%2 = :%2"_qs.arg(table.name, parameter.toString()))
        .param(parameter)
        .build();
}

std::shared_ptr<ProviderDecl> dueDates()
{
    return wholeTable(u"prCbteVenc", Tables::CbteVenc())
        .detail(u"qrCbteVencDet", wholeTable(u"qrCbteVencDet", Tables::CbteVencDet()).build(), {u"CBTE_VENC_ID"},
                {u"CBTE_VENC_ID"})
        .where(u"CBTE_VENC.CBTE_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .build();
}

// A voucher's stored header, its relations as the origin of later vouchers
// and the new due dates a receipt gave the vouchers it cancelled, read as
// they are: what changes them goes through the save of the voucher that
// owns them, never through these.
std::shared_ptr<ProviderDecl> storedHeader()
{
    return wholeTable(u"prCbteUpd", Tables::Cbtes())
        .where(u"CBTES.CBTE_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .readOnly()
        .build();
}

std::shared_ptr<ProviderDecl> relationsAsOrigin()
{
    return wholeTable(u"prCbteRelUpd", Tables::CbteCbte())
        .where(u"CBTE_CBTE.CBTE_REL_ID = :CBTE_ORIG_ID")
        .param(u"CBTE_ORIG_ID")
        .readOnly()
        .build();
}

std::shared_ptr<ProviderDecl> cancelledDueDates()
{
    return wholeTable(u"prCbteCancelVenc", Tables::CbteVenc())
        .detail(u"qrCbteCancelVencDet", wholeTable(u"qrCbteCancelVencDet", Tables::CbteVencDet()).readOnly().build(),
                {u"CBTE_VENC_ID"}, {u"CBTE_VENC_ID"})
        .where(u"CBTE_VENC.CBTE_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .readOnly()
        .build();
}

// The discounts and surcharges of imputations, keyed by the clerk's own
// row number; they are written through a voucher's or receipt's save. The
// client builds them empty, so a read names the voucher that granted them
// and one without it answers none.
std::shared_ptr<ProviderDecl> imputationDiscounts()
{
    ProviderBuilder provider(u"prRecImputDtoRgo", Tables::ImputDtoRgo(), u"IMPUT_DTO_RGO");
    provider.computed(u"AUX_ID", u"IMPUT_DTO_RGO.IMPUT_DTO_RGO_ID", ftInteger);
    provider.take({u"CBTE_ID", u"ART_DTO_RGO_ID", u"ART_ID", u"COD_ART", u"DESCRIPCION", u"ART_CLASIF_ID",
                   u"LN_CRED_ID", u"MONTO_DTO_RGO"});
    return provider.keys({u"AUX_ID"})
        .where(u"IMPUT_DTO_RGO.CBTE_APLIC_ID = :CBTE_APLIC_ID")
        .param(u"CBTE_APLIC_ID")
        .readOnly()
        .build();
}

// The definitions a process issues, or one section of it.
std::shared_ptr<ProviderDecl> definitions()
{
    return ProviderBuilder(u"prCbteDef", Tables::CbteDef(), u"CBTE_DEF")
        .take({u"CBTEDEF_ID", u"BZO_ID", u"CBTETIPO_ID", u"CBTECLASIF_ID", u"CBTE_DSCR"})
        .join(u"JOIN CBTES_CLASIF CBTES_CLASIF ON CBTES_CLASIF.CBTECLASIF_ID = CBTE_DEF.CBTECLASIF_ID "
              "JOIN CBTE_TIPOS CBTE_TIPOS ON CBTE_TIPOS.CBTETIPO_ID = CBTE_DEF.CBTETIPO_ID")
        .show(Tables::CbtesClasif(), u"CBTES_CLASIF", {u"CBTE_CLASIF"})
        .show(Tables::CbteTipos(), u"CBTE_TIPOS", {u"CBTE_TIPO", u"SIGNO"})
        .take({u"PRC_ID", u"PRCSEC_ID", u"ENABLED"})
        .where(u"CBTE_DEF.PRC_ID = :PRC_ID AND (COALESCE(CAST(:PRCSEC_ID AS INTEGER), 0) <= 0 "
               "OR CBTE_DEF.PRCSEC_ID = :PRCSEC_ID)")
        .param(u"PRC_ID", ftSmallint)
        .param(u"PRCSEC_ID", ftSmallint)
        .readOnly()
        .build();
}

// A user's assignments of books at a computer, each with its book.
std::shared_ptr<ProviderDecl> bookAssignments()
{
    return ProviderBuilder(u"prTalonario", Tables::PcUsrTal(), u"PC_USR_TAL")
        .take({u"PC_USR_TAL_ID", u"PC_ID", u"USR_ID", u"CBTEDEF_ID", u"TAL_ID", u"DEFECTO"})
        .join(u"JOIN TALONARIOS TALONARIOS ON TALONARIOS.TAL_ID = PC_USR_TAL.TAL_ID")
        .show(Tables::Talonarios(), u"TALONARIOS",
              {u"DESCRIPCION", u"PTO_VTA", u"LETRA_CBTE", u"NRO_CBTE", u"NRO_AUTOMATICO", u"CANT_DEC", u"MET_CALC_ID",
               u"WEB_SERV_ID", u"CAE_TIPO_SOLIC_ID", u"RESET_NRO_BY", u"IMPR_FISCAL_ID", u"NRO_CAI", u"FEC_VENC"})
        .readOnly()
        .build();
}

// Process-log rows: the session's user wrote them, at the server's time. A
// row about a voucher saved in the same apply names it by its temporary key
// (the bank liquidation's file log), which becomes the voucher's own.
std::shared_ptr<ProviderDecl> processLog(QStringView name)
{
    return wholeTable(name, Tables::PrcLogs())
        .where(u"PRCLOGS.PRC_LOG_ID = :PRC_LOG_ID")
        .param(u"PRC_LOG_ID")
        .beforeUpdateRecord([](ApplyRow& row) {
            if (row.kind != ApplyKind::Insert)
                return;
            WriteSessionUser(row);
            row.values.insert(u"FEC_HORA"_qs, TDateTime::now());
            const Variant id = row.values.value(u"ID"_qs);
            if (row.values.value(u"BZO_ID"_qs).toInt() == VoucherObject && id.isNumeric() && id.toInt64() < 0
                && row.resolveKey) {
                const Variant saved = row.resolveKey(u"CBTE_ID"_qs, id);
                if (!saved.isUnassigned())
                    row.values.insert(u"ID"_qs, saved);
            }
        })
        .build();
}

} // namespace VoucherProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> VoucherProviders()
{
    using namespace VoucherProvidersDetail;
    return {
        voucher(),
        receipt(),
        cashVoucher(),
        byKey(u"prCbteDatos", Tables::CbteDatos(), u"CBTE_DATO_ID"),
        wholeTable(u"prCbteNotas", Tables::CbteNotas())
            .where(u"CBTE_NOTAS.CBTE_NOTA_ID = :CBTE_NOTA_ID")
            .param(u"CBTE_NOTA_ID")
            .beforeUpdateRecord(VoucherNoteRule)
            .build(),
        imputations(u"prCbte_Imput", u"qrCbte_ImputDet").build(),
        dueDates(),
        imputationDiscounts(),
        wholeTable(u"prCbteDtoRgo", Tables::CbteDtoRgo()).build(),
        definitions(),
        bookAssignments(),
        processLog(u"prPrcLogs"),
        processLog(u"prCbtePrcLogs"),
        storedHeader(),
        relationsAsOrigin(),
        cancelledDueDates(),
    };
}
