/*
 * Declares how voucher books are loaded, checked and saved, along with two read-only lists: the
 * books and their price methods. Saving a book passes its row through checkBook and its nested
 * definitions through checkBookDefinition, which raise a Spanish message to refuse a record. The
 * two checks share the book's CBTETIPO_ID: the first gives a new book a provisional type and the
 * second replaces it once the first definition arrives. The client never sends that column, as it
 * is not among the fields taken.
 */
#include "server/vouchers/VoucherBookProviders.h"

#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/core/PrintersSchema.h"
#include "server/fiscal/ElectronicInvoiceSchema.h"
#include "server/vouchers/VoucherBookSchema.h"
#include "server/vouchers/VouchersSchema.h"

#include <QSqlQuery>

namespace VoucherBookProvidersDetail {

// Null, empty, zero and negative keys all count as nothing chosen.
bool isSet(const Variant& value) { return !value.isEmptyOrNull() && value.toInt() > 0; }

// The highest number issued in the book's one series; 0 when none was.
int lastIssuedNumber(Database& database, int talId)
{
    // Vouchers numbered within a restart period carry a NRO_PERIODO other than 0 and are left out,
    // because their numbers repeat from one period to the next; a null period counts as the single
    // series.
    const QVariant last = database.scalar(u"SELECT MAX(CBTE_NRO) FROM CBTES WHERE TAL_ID = ? "
                                          "AND COALESCE(NRO_PERIODO, 0) = 0"_qs,
                                          {talId});
    // MAX over no rows still returns a row, holding NULL, so the null test is what yields 0 for an
    // unused book.
    return last.isValid() && !last.isNull() ? last.toInt() : 0;
}

// A next number at or below one already issued would make the next voucher
// repeat it. Only a book numbered in one series by the server uses it.
void checkNextNumber(ApplyRow& row)
{
    // New books, deletions, books on a fiscal printer and books that restart are not checked. A
    // web-service book still is.
    if (row.kind != ApplyKind::Modify || isSet(row.current(u"IMPR_FISCAL_ID"_qs))
        || row.current(u"RESET_NRO_BY"_qs).toInt() != 0)
        return;
    const int talId = row.current(u"TAL_ID"_qs).toInt();
    int storedNext = 0;
    int storedReset = 0;
    // The hook runs before the update, so the table still holds the values from before this edit.
    row.database.select(u"SELECT NRO_CBTE, RESET_NRO_BY FROM TALONARIOS WHERE TAL_ID = ?"_qs, {talId},
                        [&](const QSqlQuery& query) {
                            storedNext = query.value(0).toInt();
                            storedReset = query.value(1).toInt();
                        });
    const int next = row.current(u"NRO_CBTE"_qs).toInt();
    // An untouched number passes, so that editing the description, say, cannot fail on it. If the
    // book restarted its numbering until now, the number is checked even when unchanged, because
    // the single series comes into use again.
    if (next == storedNext && storedReset == 0)
        return;
    const int last = lastIssuedNumber(row.database, talId);
    // With 120 as the last number issued, 120 is refused and 121 accepted. With none issued the
    // limit is 0, so the next number must be at least 1.
    if (next <= last)
        throw Exception(u"El próximo número del talonario debe ser mayor que %1, el último número emitido."_qs.arg(
            last));
}

// Raises on the first rule broken, so the user sees one message at a time. A deletion skips the
// rules and only clears the book's definitions, which refer to it and so must go first.
void checkBook(ApplyRow& row)
{
    if (row.kind == ApplyKind::Delete) {
        // The definitions belong to the book and go with it.
        row.database.exec(u"DELETE FROM TALONARIO_CBTEDEF WHERE TAL_ID = ?"_qs,
                          {row.current(u"TAL_ID"_qs).toInt()});
        return;
    }
    const bool fiscal = isSet(row.current(u"IMPR_FISCAL_ID"_qs));
    const bool web = isSet(row.current(u"WEB_SERV_ID"_qs));
    if (fiscal && web)
        throw Exception(u"No puede seleccionar una Impresora Fiscal y un Servicio Web a la vez."_qs);
    if (web && !isSet(row.current(u"CAE_TIPO_SOLIC_ID"_qs)))
        throw Exception(
            u"Si el talonario es de facturación electrónica debe seleccionar una modalidad de solicitud de C.A.E."_qs);
    const Variant decimals = row.current(u"CANT_DEC"_qs);
    // An empty count of decimals is allowed, and so is 0; only a negative one is refused.
    if (!decimals.isEmptyOrNull() && decimals.toInt() < 0)
        throw Exception(u"La cantidad de decimales debe ser mayor o igual a 0"_qs);
    // No restart is stored as 0.
    if (row.current(u"RESET_NRO_BY"_qs).isEmptyOrNull())
        row.values.insert(u"RESET_NRO_BY"_qs, 0);
    if ((fiscal || web) && row.current(u"RESET_NRO_BY"_qs).toInt() != 0)
        throw Exception(u"Un talonario con Impresora Fiscal o Servicio Web no puede reiniciar su numeración."_qs);
    checkNextNumber(row);
    // A new book's series takes the voucher type of its first definition
    // when that is saved; until then the first type stands in.
    if (row.kind == ApplyKind::Insert)
        row.serverColumns.insert(u"CBTETIPO_ID"_qs, row.database.scalar(u"SELECT MIN(CBTETIPO_ID) FROM CBTE_TIPOS"_qs));
}

// Refuses a definition the book already has, with a message that names it, before the table's
// unique index would reject the row. Deleting a definition leaves the book's voucher type as it
// was.
void checkBookDefinition(ApplyRow& row)
{
    if (row.kind == ApplyKind::Delete)
        return;
    const int talId = row.current(u"TAL_ID"_qs).toInt();
    const int definition = row.current(u"CBTEDEF_ID"_qs).toInt();
    const Variant own = row.current(u"TAL_CBTEDEF_ID"_qs);
    // A row without a numeric key yet uses 0, so the query below compares it with the book's
    // stored rows. A stored row uses its own key and is not taken for its own duplicate.
    const qint64 ownId = own.isNumeric() ? own.toInt64() : 0;
    int others = 0;
    int same = 0;
    // One pass counts both the book's other definitions and those equal to this one. In a book
    // holding 1 and 2, adding 2 gives others = 2 and same = 1, a refusal; adding 3 gives others =
    // 2 and same = 0.
    row.database.select(u"SELECT CBTEDEF_ID FROM TALONARIO_CBTEDEF WHERE TAL_ID = ? AND TAL_CBTEDEF_ID <> ?"_qs,
                        {talId, ownId}, [&](const QSqlQuery& query) {
                            ++others;
                            if (query.value(0).toInt() == definition)
                                ++same;
                        });
    if (same > 0) {
        // The classification is added because the description alone may not tell two definitions
        // apart.
        const QString name = row.database
                                 .scalar(u"SELECT d.CBTE_DSCR || ' - ' || k.CBTE_CLASIF FROM CBTE_DEF d "
                                         "JOIN CBTES_CLASIF k ON k.CBTECLASIF_ID = d.CBTECLASIF_ID "
                                         "WHERE d.CBTEDEF_ID = ?"_qs,
                                         {definition})
                                 .toString();
        throw Exception(u"Este tipo de comprobante ( %1 ) ya ha sido asignado al talonario"_qs.arg(name));
    }
    // The book's sole definition decides its voucher type, whether it is being added or changed.
    // Further definitions leave the type alone.
    if (others == 0)
        row.database.exec(u"UPDATE TALONARIOS SET CBTETIPO_ID = (SELECT CBTETIPO_ID FROM CBTE_DEF "
                          "WHERE CBTEDEF_ID = ?) WHERE TAL_ID = ?"_qs,
                          {definition, talId});
}

// Only the three taken fields belong to the table; the computed ones come from the joins, for
// display. These are inner joins, so a definition appears in the book only if its classification
// and business object exist.
std::shared_ptr<const ProviderDecl> bookDefinitions()
{
    return ProviderBuilder(u"qrTalonarioCbte", Tables::TalonarioCbteDef(), u"TC")
        .take({u"TAL_CBTEDEF_ID", u"TAL_ID", u"CBTEDEF_ID"})
        .join(u"JOIN CBTE_DEF D ON D.CBTEDEF_ID = TC.CBTEDEF_ID "
              "JOIN CBTES_CLASIF K ON K.CBTECLASIF_ID = D.CBTECLASIF_ID JOIN BIZ_OBJ B ON B.BZO_ID = D.BZO_ID")
        .computed(u"CBTE_DSCR", u"D.CBTE_DSCR", ftString, 50)
        .computed(u"CBTE_CLASIF", u"K.CBTE_CLASIF", ftString, 50)
        .computed(u"CBTE_DESCRIPCION", u"D.CBTE_DSCR || ' - ' || K.CBTE_CLASIF || ' [' || B.BZO_DSCR || '] '",
                  ftString, 200)
        .beforeUpdateRecord(checkBookDefinition)
        .build();
}

} // namespace VoucherBookProvidersDetail

// The detail is tied to the book by TAL_ID on both sides. A field added to the take list is loaded
// and saved with the book, so any rule on it belongs in checkBook.
std::shared_ptr<const ProviderDecl> VoucherBookProvider()
{
    using namespace VoucherBookProvidersDetail;
    return ProviderBuilder(u"prTalonario", Tables::Talonarios(), u"T")
        .take({u"TAL_ID", u"DESCRIPCION", u"PTO_VTA", u"NRO_CBTE", u"LETRA_CBTE", u"NRO_CAI", u"FEC_VENC",
               u"CANT_CBTE", u"CANT_DEC", u"MET_CALC_ID", u"IMPR_FISCAL_ID", u"WEB_SERV_ID", u"CAE_TIPO_SOLIC_ID",
               u"RESET_NRO_BY"})
        .where(u"T.TAL_ID = :TAL_ID")
        .param(u"TAL_ID", ftSmallint)
        .describedBy(u"DESCRIPCION")
        .detail(u"qrTalonarioCbte", bookDefinitions(), {u"TAL_ID"}, {u"TAL_ID"})
        .beforeUpdateRecord(checkBook)
        .build();
}

// Left joins keep a book in the list when it has no printer, web service, request modality or
// price method; those columns then come back null.
std::shared_ptr<const ProviderDecl> VoucherBooksListProvider()
{
    return ProviderBuilder(u"prTalonarios", Tables::Talonarios(), u"TALONARIOS")
        .takeAll()
        .join(u"LEFT JOIN IMPR_FISCALES F ON F.IMPR_FISCAL_ID = TALONARIOS.IMPR_FISCAL_ID "
              "LEFT JOIN WEB_SERVICES W ON W.WEB_SERV_ID = TALONARIOS.WEB_SERV_ID "
              "LEFT JOIN CAE_TIPO_SOLIC S ON S.CAE_TIPO_SOLIC_ID = TALONARIOS.CAE_TIPO_SOLIC_ID "
              "LEFT JOIN MET_CALC M ON M.MET_CALC_ID = TALONARIOS.MET_CALC_ID")
        .show(Tables::ImprFiscales(), u"F", {u"MARCA", u"MODELO", u"PUERTO"})
        .show(Tables::WebServices(), u"W", {u"WS_DESCRIPCION", u"WS_OBJ_NAME"})
        .show(Tables::CaeTipoSolic(), u"S", {u"CAE_TIPO_SOLICITUD"})
        .show(Tables::MetCalc(), u"M", {u"MET_CALCULO"})
        .searchable(u"DESCRIPCION", u"Descripción")
        .readOnly()
        .build();
}

// Read-only because the rows and their keys are written by the migration that creates the table.
std::shared_ptr<const ProviderDecl> PriceMethodsProvider()
{
    return ProviderBuilder(u"prMetCalc", Tables::MetCalc(), u"MET_CALC").takeAll().readOnly().build();
}
