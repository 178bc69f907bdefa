/*
 * Sets up the articles module: the constructor registers its providers, its numbered calls and the
 * rights that go with them, and static handlers answer the calls. A handler reads its arguments by
 * position from the call context, with the session id at index 0 and its own arguments from index
 * 1. It converts or checks them, then runs a short query or hands over to the article and
 * withholding functions on the context's database. The handlers keep no state between calls.
 */
#include "server/RdmMDA.h"

#include "server/core/WindowActions.h"
#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/SqlDialect.h"
#include "server/articles/ArticleCatalogProviders.h"
#include "server/articles/ArticlePickerProviders.h"
#include "server/articles/ArticlePrices.h"
#include "server/articles/ArticleProviders.h"
#include "server/articles/ArticleStock.h"
#include "server/articles/StockMovementProviders.h"
#include "server/articles/StockQueryProviders.h"
#include "server/core/CatalogListProviders.h"
#include "server/fiscal/RetencionesList.h"
#include "server/fiscal/WithholdingProviders.h"
#include "server/fiscal/WithholdingScaleRules.h"

#include <QSqlQuery>

namespace RdmMDADetail {

// A date argument; not positive means today.
TDateTime dateOrToday(const Variant& argument)
{
    // Null and empty are tested before the conversion and take the same path as a date that is not
    // positive.
    const TDateTime date = argument.isEmptyOrNull() ? TDateTime() : argument.toDateTime();
    // The time is dropped, so 31/05 at 18:00 is passed on as 31/05.
    return date.value() > 0 ? date.datePart() : TDateTime::today();
}

// Unlike dateOrToday, a missing date is an error here. The name completes the message "Falta la
// ...", so it has to be a phrase that fits after that article.
TDateTime requiredDate(const Variant& argument, const QString& name)
{
    if (argument.isEmptyOrNull() || argument.toDateTime().value() <= 0)
        throw Exception(u"Falta la %1."_qs.arg(name));
    return argument.toDateTime().datePart();
}

// Accepts one id or an array of them. Nulls are left out, so a null argument gives an empty list;
// order and repeated ids are kept.
QList<int> articleIds(const Variant& argument)
{
    QList<int> ids;
    const VariantArray items = argument.isArray() ? argument.array() : VariantArray{argument};
    for (const Variant& item : items)
        if (!item.isEmptyOrNull())
            ids.append(item.toInt());
    return ids;
}

} // namespace RdmMDADetail

// The names used in the rights below are plain strings that nothing here compares with the
// providers added first, so a renamed provider has to be renamed there too.
RdmMDA::RdmMDA() : ServerModule(u"rdmMDA"_qs)
{
    for (const auto& provider : ArticlesModuleProviders())
        addProvider(provider);
    for (const auto& provider : ArticleCatalogListProviders())
        addProvider(provider);
    for (const auto& provider : ArticleCatalogProviders())
        addProvider(provider);
    addProvider(RetencionesListProvider());
    for (const auto& provider : WithholdingCatalogProviders())
        addProvider(provider);
    addProvider(ArticleSerialsProvider());
    for (const auto& provider : StockArticleProviders())
        addProvider(provider);
    for (const auto& provider : ArticlePickerProviders())
        addProvider(provider);
    // Shared by the argument lists below. The order of the names in a list is the order in which
    // the handler reads them, so an argument added in the middle moves the indexes of those after
    // it.
    const QString sid = u"SessionID"_qs;
    const QString article = u"ArtID"_qs;
    // The leading number identifies the call and is used again in declareCallRights; the numbers
    // in use go from 3 to 5.
    addCall({1, u"GetArtStock"_qs, {sid, article, u"DepID"_qs, u"Fecha"_qs}, CallSession::FirstArgument, -1,
             GetArtStock});
    addCall({2, u"GetArtCosto"_qs, {sid, article, u"Opcion"_qs}, CallSession::FirstArgument, -1, GetArtCosto});
    addCall({3, u"GetArtClasifID"_qs, {sid, article}, CallSession::FirstArgument, -1, GetArtClasifID});
    addCall({5, u"UpdateLstPrArtPorc"_qs, {sid, u"Opcion"_qs, u"LstPrID"_qs, u"ArtIDs"_qs, u"Porc"_qs},
             CallSession::FirstArgument, -1, UpdateLstPrArtPorc});
    addCall({6, u"GetCbteDepOrgDscr"_qs, {sid, u"CbteID"_qs}, CallSession::FirstArgument, -1, GetCbteDepOrgDscr});
    addCall({7, u"CheckArtSerialesExist"_qs, {sid, u"Data"_qs}, CallSession::FirstArgument, -1,
             CheckArtSerialesExist});
    addCall({8, u"CheckRetEscalaPeriodo"_qs, {sid, u"FecIni"_qs, u"FecFin"_qs, u"RetEscalaID"_qs, u"RetTipoID"_qs},
             CallSession::FirstArgument, -1, CheckRetEscalaPeriodo});
    addCall({9, u"GetArtSerialesStock"_qs, {sid, article, u"DepID"_qs, u"Cant"_qs, u"CantOtros"_qs},
             CallSession::FirstArgument, -1, GetArtSerialesStock});
    addCall({10, u"GetCliArtPrecio"_qs, {sid, u"CliID"_qs, article}, CallSession::FirstArgument, -1,
             GetCliArtPrecio});
    declareWindowRights({
        {u"acArticulos"_qs, {u"prImages"_qs, u"prCosto"_qs}},
        {u"acArtCateg"_qs, {u"prArtCateg"_qs}},
        {u"acImptos"_qs, {u"prImpClasif"_qs, u"prImpuesto"_qs}},
        {u"acMarcas"_qs, {u"prMarca"_qs}},
        {u"acArtFlias"_qs, {u"prArtFlia"_qs}},
        {u"acMercaderias"_qs, {u"prMercaderia"_qs}},
        {u"acLstPrArticulos"_qs, {u"prLstPrArt"_qs, u"prLstPrecio"_qs}},
        {u"acDepositos"_qs, {u"prDeposito"_qs}},
        {u"acDepClasif"_qs, {u"prDepClasif"_qs, u"prDepClasifs"_qs}},
        {u"acRetCodigos"_qs, {u"prRetencion"_qs}},
        {u"acRetEscalas"_qs, {u"prRetEscala"_qs}},
        {u"acRetTipos"_qs, {u"prRetTipo"_qs}},
        {u"acArtRetenciones"_qs, {u"prArtRetenciones"_qs}},
    });
    // Here the pairing runs the other way from the table above: each name is followed by the
    // window actions it is tied to, which may be several.
    declareWriteRights({
        {u"prArtProv"_qs, WriteRight::menu({u"acArticulos"_qs, u"acArtProvPrecios"_qs, u"acArtProvImport"_qs})},
        // A withholding definition is saved with the article that stands for it.
        {u"prArticulo"_qs, WriteRight::menu({u"acArticulos"_qs, u"acRetCodigos"_qs})},
        {u"prStockMov"_qs, WriteRight::menu(WindowActions::Stock)},
        {u"prStockEdit"_qs, WriteRight::menu(WindowActions::Stock)},
    });
    // 5 is the number UpdateLstPrArtPorc is registered under, so the two have to change together.
    // This call changes prices without going through a provider and needs a right of its own.
    declareCallRights({{5, WriteRight::menu({u"acLstPrArticulos"_qs, u"acArticulos"_qs})}});
}

Variant RdmMDA::GetArtStock(CallContext& context)
{
    const VariantArray& args = context.arguments;
    // The arguments are article, deposit and date. A null date is accepted and means today,
    // because dateOrToday settles it before the stock is added up.
    return ArticleStockAt(context.database, args[1].toInt(), args[2].toInt(), RdmMDADetail::dateOrToday(args[3]));
}

Variant RdmMDA::GetArtCosto(CallContext& context)
{
    const int article = context.arguments[1].toInt();
    const int option = context.arguments[2].toInt();
    // Checked before the query because the option picks a column name, which goes into the SQL
    // text and cannot be bound. Only the two names below can get there.
    if (option != 1 && option != 2)
        throw Exception(u"La opción %1 de costo del artículo no existe."_qs.arg(option));
    const QString column = option == 1 ? u"PR_CTO"_qs : u"PR_CPRA"_qs;
    // The column is selected in the dialect's form for Currency and read back below with
    // fromSqlValue under the same type; the two have to agree for the amount to come back right.
    const QVariant value = context.database.scalar(
        u"SELECT %1 FROM ARTICULOS WHERE ART_ID = ?"_qs.arg(
            context.database.dialect().selectExpression(column, ftCurrency)),
        {article});
    // An invalid value is taken to mean that no row matched the id. It raises an error, so that a
    // missing article is not mistaken for one that costs 0.
    if (!value.isValid())
        throw Exception(u"No existe el artículo %1."_qs.arg(article));
    return context.database.dialect().fromSqlValue(value, ftCurrency, column).toCurrency();
}

Variant RdmMDA::GetArtClasifID(CallContext& context)
{
    const QVariant clasif = context.database.scalar(u"SELECT ART_CLASIF_ID FROM ARTICULOS WHERE ART_ID = ?"_qs,
                                                    {context.arguments[1].toInt()});
    // A missing article is an ordinary answer here, -1, where GetArtCosto raises an error.
    return clasif.isValid() ? clasif.toInt() : -1;
}

// The two lookups of a client's article line in one request.
Variant RdmMDA::GetCliArtPrecio(CallContext& context)
{
    const ClientArticlePrice price =
        ClientArtPrice(context.database, context.arguments[1].toInt(), context.arguments[2].toInt());
    // The client reads these by position: list id, net price, final price.
    return Variant::arrayOf({price.lstPrId, price.prNeto, price.prFinal});
}

Variant RdmMDA::UpdateLstPrArtPorc(CallContext& context)
{
    const VariantArray& args = context.arguments;
    // The article argument may be a single id or an array, and null ids are dropped on the way.
    // The percentage is read as Currency, a decimal type, so that 10.15 does not pick up a binary
    // rounding error before the prices are multiplied.
    return UpdateListPricesByPercent(context.database, args[1].toInt(), args[2].toInt(),
                                     RdmMDADetail::articleIds(args[3]), args[4].toCurrency());
}

// The vouchers' lines (CBTE_DET) hold the voucher of each movement.
Variant RdmMDA::GetCbteDepOrgDscr(CallContext& context)
{
    // Stays empty when the query finds no row, which is the answer for a voucher that took no
    // stock out.
    QString name;
    // A negative quantity is stock leaving a deposit. When the voucher took goods from several
    // deposits, the movement with the lowest STK_MOV_ID decides which name is returned.
    context.database.select(u"SELECT d.DEP_DSCR FROM STOCK_MOV m JOIN DEPOSITOS d ON d.DEP_ID = m.DEP_ID "
                            "WHERE m.CANT_MOV < 0 AND m.CBTEDET_ID IN (SELECT CBTEDET_ID FROM CBTE_DET WHERE CBTE_ID = ?) "
                            "ORDER BY m.STK_MOV_ID LIMIT 1"_qs,
                            {context.arguments[1].toInt()},
                            [&](const QSqlQuery& query) { name = query.value(0).toString(); });
    return name;
}

Variant RdmMDA::CheckArtSerialesExist(CallContext& context)
{
    const Variant& data = context.arguments[1];
    // The type is checked before toBytes, so a call with another kind of value gets a clear
    // message.
    if (data.type() != VarType::Bytes)
        throw Exception(u"Se esperaba el paquete de movimientos de stock."_qs);
    return SerialsAlreadyInStock(context.database, data.toBytes());
}

Variant RdmMDA::CheckRetEscalaPeriodo(CallContext& context)
{
    const VariantArray& args = context.arguments;
    // Both dates are required and lose their time, so the comparison below is between whole days.
    const TDateTime first = RdmMDADetail::requiredDate(args[1], u"fecha de inicio de la escala"_qs);
    const TDateTime last = RdmMDADetail::requiredDate(args[2], u"fecha de fin de la escala"_qs);
    // Equal dates are allowed and make a scale of one day: 01/05 to 01/05 passes, 01/05 to 30/04
    // raises the error.
    if (last < first)
        throw Exception(u"La fecha de fin de la escala es anterior a la de inicio."_qs);
    // The scale's own id goes along with its type because the period is compared with the other
    // scales of that type; an unchanged scale should not clash with itself.
    return WithholdingScaleRules::PeriodIsFree(context.database, first, last, args[3].toInt(), args[4].toInt());
}

Variant RdmMDA::GetArtSerialesStock(CallContext& context)
{
    const VariantArray& args = context.arguments;
    // The last argument is passed on unconverted, because it may be either a list of serial
    // numbers or a count of them. The quantity is read as a Double, although it counts serial
    // numbers.
    return SerialsAvailablePacket(context.database, args[1].toInt(), args[2].toInt(), args[3].toDouble(), args[4]);
}
