/*
 * Looks vouchers up by one field that the caller chooses by name. The name picks an entry from a
 * fixed table, which supplies the SQL condition and the type of the key; the key is then converted
 * to that type and passed as the parameter VALOR. Each field has its own provider, alike except
 * for the condition and the parameter type. The providers are built together at the first request
 * with a known name and reused from then on, while the database comes from each call's context.
 */
#include "server/files/VouchersByKeyCall.h"

#include "common/Exceptions.h"
#include "server/ProviderColumns.h"
#include "server/ProviderEngine.h"
#include "server/ServerModule.h"
#include "server/TableDecl.h"
#include "server/persons/PersonSaveRules.h"
#include "server/vouchers/VoucherCallTable.h"
#include "server/vouchers/VouchersSchema.h"

#include <QHash>

namespace VouchersByKeyCallDetail {

// A condition must use the parameter :VALOR, which vouchersBy declares with this type, and
// boundKey converts the key by the same type.
struct KeyField
{
    const char16_t* condition; // over the voucher C and its definition D
    TFieldType type;
};

// Each searchable field and where it lies: the counterparty data stored with
// the voucher, the loan request an instalment belongs to, a due date's code,
// the web's number of the voucher.
const QHash<QString, KeyField>& keyFields()
{
    // Names are in capitals because findCbtesByCampo turns the caller's name to capitals before
    // the lookup. The conditions use IN, so a voucher with several matching rows in the other
    // table still comes out once.
    static const QHash<QString, KeyField> fields{
        {u"CBTE_ID"_qs, {u"C.CBTE_ID = :VALOR", ftLargeint}},
        {u"COD_EXT"_qs, {u"C.CBTE_ID IN (SELECT X.CBTE_ID FROM CBTE_DATOS X WHERE X.COD_EXT = :VALOR)", ftString}},
        {u"COD_BZO"_qs, {u"C.CBTE_ID IN (SELECT X.CBTE_ID FROM CBTE_DATOS X WHERE X.COD_BZO = :VALOR)", ftString}},
        {u"NRO_DOC"_qs, {u"C.CBTE_ID IN (SELECT X.CBTE_ID FROM CBTE_DATOS X WHERE X.NRO_DOC = :VALOR)", ftLargeint}},
        {u"CUIT"_qs, {u"C.CBTE_ID IN (SELECT X.CBTE_ID FROM CBTE_DATOS X WHERE X.CUIT = :VALOR)", ftString}},
        {u"NRO_SOLIC"_qs, {u"C.CBTE_ID IN (SELECT R.CBTE_ID FROM CBTE_CBTE R JOIN CBTES P ON P.CBTE_ID = R.CBTE_REL_ID "
                           "WHERE R.CBTEREL_CLASIF_ID = 2 AND P.CBTE_NRO = :VALOR)",
                           ftLargeint}},
        {u"CODIGO"_qs, {u"C.CBTE_ID IN (SELECT V.CBTE_ID FROM CBTE_VENC V WHERE V.COD_QRY_ID = :VALOR)", ftLargeint}},
        {u"CBTE_WEB_ID"_qs, {u"C.CBTE_ID IN (SELECT S.ID_QNTR FROM BZO_SYNC S WHERE S.BZO_ID = D.BZO_ID "
                             "AND S.ID_WEB = :VALOR)",
                             ftLargeint}},
    };
    return fields;
}

std::shared_ptr<const ProviderDecl> vouchersBy(const KeyField& field)
{
    // The join to CBTE_DATOS takes only the lowest CBTE_DATO_ID of a voucher, and a voucher
    // without such a row stays with those columns null. A search by COD_EXT or CUIT looks at all
    // the data rows, so the values shown can differ from the key that matched.
    return ProviderBuilder(u"FindCbtesByCampo", Tables::Cbtes(), u"C")
        .join(u"JOIN CBTE_DEF D ON D.CBTEDEF_ID = C.CBTEDEF_ID "
              "JOIN CBTES_CLASIF K ON K.CBTECLASIF_ID = D.CBTECLASIF_ID "
              "JOIN CBTE_ESTADOS E ON E.CBTE_EST_ID = C.CBTE_EST_ID "
              "LEFT JOIN CBTE_DATOS DAT ON DAT.CBTE_DATO_ID = "
              "(SELECT MIN(X.CBTE_DATO_ID) FROM CBTE_DATOS X WHERE X.CBTE_ID = C.CBTE_ID)")
        .take({u"CBTE_ID"})
        .computed(u"BZO_ID", u"D.BZO_ID", ftSmallint)
        .take({u"ID"})
        .computed(u"CBTETIPO_ID", u"D.CBTETIPO_ID", ftSmallint)
        .computed(u"CBTECLASIF_ID", u"D.CBTECLASIF_ID", ftSmallint)
        .computed(u"CBTE_DSCR", u"D.CBTE_DSCR", ftString, 50)
        .computed(u"CBTE_CLASIF", u"K.CBTE_CLASIF", ftString, 50)
        .take({u"CBTE_EST_ID"})
        .computed(u"CBTE_ESTADO", u"E.CBTE_ESTADO", ftString, 50)
        .take({u"CBTE_PTOVTA", u"CBTE_LETRA", u"CBTE_NRO", u"FEC_EMISION", u"FEC_IMPUT", u"FEC_VENC"})
        .computed(u"FEC_PAGO", u"(SELECT MAX(P.FEC_EMISION) FROM CBTE_IMPUT P WHERE P.CBTE_CANCEL_ID = C.CBTE_ID "
                               "AND P.CBTE_APLIC_ID <> P.CBTE_CANCEL_ID)",
                  ftDate)
        .computed(u"RZ_SOC", u"DAT.RZ_SOC", ftString, 170)
        .computed(u"COD_BZO", u"DAT.COD_BZO", ftString, 15)
        .computed(u"CUIT", u"DAT.CUIT", ftString, 11)
        .computed(u"NRO_DOC", u"DAT.NRO_DOC", ftInteger)
        .computed(u"COD_EXT", u"DAT.COD_EXT", ftString, 30)
        .take({u"SALDO"})
        .where(QString::fromUtf16(field.condition))
        .param(u"VALOR", field.type)
        .readOnly()
        .build();
}

// The key as the field holds it; nothing when it cannot be one.
std::optional<Variant> boundKey(const QString& name, TFieldType type, const QString& key)
{
    const QString text = key.trimmed();
    if (type == ftString)
        return Variant(name == u"CUIT" ? CuitDigits(text) : text);
    // The whole text must be a number within 64 bits: " 123 " gives 123, while "12a", an empty
    // text or a number too large gives nothing.
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return Variant(number);
}

Variant findCbtesByCampo(CallContext& context)
{
    const QString name = CallArgument(context, 1).toString().trimmed().toUpper();
    const auto field = keyFields().constFind(name);
    // An unknown name is refused here, so the lookups below can count on finding both the field
    // and its provider.
    if (field == keyFields().constEnd())
        throw Exception(u"No se pueden buscar comprobantes por \"%1\"."_qs.arg(name));
    // The hash is filled once and not changed afterwards, so it keeps alive the declaration that
    // the reference below points to.
    static const QHash<QString, std::shared_ptr<const ProviderDecl>> providers = [] {
        QHash<QString, std::shared_ptr<const ProviderDecl>> built;
        for (auto it = keyFields().constBegin(); it != keyFields().constEnd(); ++it)
            built.insert(it.key(), vouchersBy(it.value()));
        return built;
    }();
    const std::optional<Variant> key = boundKey(name, field->type, CallArgument(context, 2).toString());
    // A key of letters for a number: the same empty packet as a key nobody has.
    const Variant value = key ? *key : Variant(qint64(-1));
    const VariantArray params{Variant::arrayOf({u"VALOR"_qs, value})};
    ProviderEngine engine(context.database);
    const auto& provider = *providers.value(name);
    // A count of 0 brings the columns without vouchers, where the normal path passes -1 for no
    // limit.
    if (!key)
        return Variant(engine.getRecords(provider, 0, Variant(params), Variant()).packet);
    return Variant(engine.getRecords(provider, -1, Variant(params), Variant()).packet);
}

} // namespace VouchersByKeyCallDetail

void AddVouchersByKeyCall(ServerModule& module)
{
    AddVoucherCall(module, 73, u"FindCbtesByCampo", {u"Campo", u"Valor", u"Param"},
                   VouchersByKeyCallDetail::findCbtesByCampo);
}
