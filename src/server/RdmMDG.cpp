/*
 * Sets up a server module that lets clients edit general catalogs, record sets and stored
 * documents, and take numbers for new rows. The constructor registers the data providers, then the
 * numbered calls, then the rights that name those providers and calls. A request reaches a static
 * handler with a CallContext holding the database, the session's user and the arguments, so the
 * handlers share no state of their own and keep what must last in the database. Those that change
 * rows do it inside writeTransaction and signal refusals by throwing, while stored queries of
 * alerts and sets go through ReadOnlyRunner.
 */
#include "server/RdmMDG.h"
#include "server/fiscal/WithholdingProviders.h"

#include "server/core/WindowActions.h"

#include "common/CompresionFunciones.h"
#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "packet/VariantCodec.h"
#include "server/Database.h"
#include "server/ReadOnlyRunner.h"
#include "server/Session.h"
#include "server/treasury/ValueRuleProviders.h"
#include "server/SqlDialect.h"
#include "server/core/AgreementCalls.h"
#include "server/core/AlertProviders.h"
#include "server/core/AgreementProviders.h"
#include "server/core/BzoDocumentsProvider.h"
#include "server/core/CatalogListProviders.h"
#include "server/core/DocumentTypesProvider.h"
#include "server/core/GeneralCatalogProviders.h"
#include "server/core/PlanProviders.h"
#include "server/core/RecordSetQuery.h"
#include "server/services/RentalProviders.h"
#include "server/services/RentalSchema.h"
#include "server/credit/CreditLineGridProviders.h"
#include "server/credit/CreditLineProviders.h"
#include "server/credit/LoanRateUpdateProviders.h"
#include "server/credit/RateTableProviders.h"
#include "server/treasury/ChequeBookProviders.h"
#include "server/treasury/TreasuryProviders.h"
#include "server/vouchers/DefinitionConfigProviders.h"
#include "server/vouchers/LiquidationFilter.h"
#include "server/vouchers/VoucherBookProviders.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

#include <climits>
#include <functional>

namespace RdmMDGDetail {

// The counters of NUMERADORES and the column each one numbers.
struct Counter
{
    // NUMERADOR_ID of the counter's row. The row has to exist beforehand, because reserveNumber
    // updates it and never inserts one.
    int id;
    const char16_t* table;  // empty while the table is not on this server
    // Numeric column whose highest value the counter must stay above. Like the table name it is
    // pasted into the SQL text, so both come from the constants below and not from a caller.
    const char16_t* column;
};
constexpr Counter Agreements{1, u"CONVENIOS", u"CONV_NRO"};
constexpr Counter ChequeBooks{2, u"CHEQUERAS", u"NRO_CHEQUERA"};
constexpr Counter Guarantees{3, u"ALQ_GARANTIAS", u"NRO_GTIA"};
constexpr Counter Branches{4, u"SUCURSALES", u"NRO_SUC"};

// The next number of a counter, never below a number its column already
// holds (rows written by other means). The counter's row lock makes
// concurrent takers wait for each other.
int reserveNumber(Database& database, const Counter& counter)
{
    // With an empty table name there is no column to compare with, so the floor becomes the
    // literal 0 and the counter alone decides the number.
    const QString table = QString::fromUtf16(counter.table);
    // COALESCE covers a table without rows, where MAX gives NULL: the comparison would then yield
    // NULL and the counter would be lost. With 0 instead, a counter at 0 hands out 1.
    const QString highest = table.isEmpty()
                                ? u"0"_qs
                                : u"(SELECT COALESCE(MAX(%1), 0) FROM %2)"_qs.arg(QString::fromUtf16(counter.column), table);
    QVariant number;
    database.writeTransaction([&] {
        // The larger of the counter and the column's maximum, plus one, is stored and returned by
        // the same statement. With ULTIMO 7 and a highest stored number of 10 the result is 11;
        // with ULTIMO 12 and the same 10 it is 13. Splitting this into a read and a later update
        // would let two takers read the same value.
        number = database.scalar(u"UPDATE NUMERADORES SET ULTIMO = "
                                 "CASE WHEN ULTIMO > %1 THEN ULTIMO ELSE %1 END + 1 "
                                 "WHERE NUMERADOR_ID = ? RETURNING ULTIMO"_qs.arg(highest),
                                 {counter.id});
    });
    // No value comes back when the UPDATE matched no row, that is, when NUMERADORES lacks this id.
    // Nothing was changed in that case.
    if (!number.isValid())
        throw Exception(u"Falta el numerador %1."_qs.arg(counter.id));
    return number.toInt();
}

// Turns a counter into a call handler, so the four numbering calls share reserveNumber and differ
// only in the constant given.
std::function<Variant(CallContext&)> reserving(const Counter& counter)
{
    // The counter is captured by value because the handler outlives this function and its
    // reference parameter.
    return [counter](CallContext& context) -> Variant { return reserveNumber(context.database, counter); };
}

// Returns the set's id once its row is found, and throws otherwise. The methods that write members
// call it inside their transaction, so the check and the writes belong to the same unit of work.
int existingSet(Database& database, const Variant& argument)
{
    const int set = argument.toInt();
    if (database.scalar(u"SELECT COUNT(*) FROM CONJUNTOS WHERE CONJ_ID = ?"_qs, {set}).toInt() == 0)
        throw Exception(u"No existe el conjunto %1."_qs.arg(set));
    return set;
}

// The distinct keys of a members argument: a variant array of integers (a
// single key is taken as one).
QList<int> memberKeys(const Variant& argument)
{
    // A lone value is wrapped in an array so that one loop serves both forms. A lone null
    // therefore ends as an empty list, not as an error.
    const VariantArray items = argument.isArray() ? argument.array() : VariantArray{argument};
    QList<int> keys;
    QSet<int> seen;
    for (const Variant& item : items) {
        if (item.isEmptyOrNull())
            continue;
        // Integers and text holding an integer are accepted; other types, such as a floating-point
        // value, leave ok false and are refused below.
        bool ok = item.type() == VarType::Integer || item.type() == VarType::Int64;
        qint64 key = ok ? item.toInt64() : 0;
        if (item.type() == VarType::String)
            key = item.toString().trimmed().toLongLong(&ok);
        // The range is checked on the 64-bit value before it is narrowed, so 3000000000 is refused
        // instead of wrapping into some other key. One bad element rejects the whole argument.
        if (!ok || key < INT_MIN || key > INT_MAX)
            throw Exception(u"Los elementos de un conjunto deben ser claves numéricas."_qs);
        // Keeps the order of first appearance. The items 5, "7", 5, null and " 7 " give the keys 5
        // and 7.
        if (!seen.contains(int(key))) {
            seen.insert(int(key));
            keys.append(int(key));
        }
    }
    return keys;
}

// Documents hang from persons, accounts, vouchers and rental contracts.
QStringList documentWindows()
{
    // Used for the general write rights on documents. Deleting one narrows this list by its owner
    // through documentWindowsOf.
    QStringList documents = WindowActions::Persons + WindowActions::Accounts + WindowActions::Vouchers;
    documents.append(u"acArchivos"_qs);
    documents.append(u"acAlquileres"_qs);
    return documents;
}

// The windows that keep the documents of one kind of owner.
QStringList documentWindowsOf(int bzoID)
{
    // Rental documents answer to the rentals window alone, and all other kinds to the remaining
    // windows. Without this split, a user holding just the rentals window could delete a document
    // that hangs from a person.
    if (bzoID == RentalObject)
        return {u"acAlquileres"_qs};
    QStringList windows = documentWindows();
    windows.removeAll(u"acAlquileres"_qs);
    return windows;
}

} // namespace RdmMDGDetail

// Registers the providers in groups and then the calls and rights. A provider added here that can
// be written also needs its entry in declareRights, where the provider names are tied to windows
// or groups.
RdmMDG::RdmMDG() : ServerModule(u"rdmMDG"_qs)
{
    for (const auto& provider : GeneralCatalogProviders())
        addProvider(provider);
    for (const auto& provider : AlertProviders())
        addProvider(provider);
    for (const auto& provider : CatalogListProviders())
        addProvider(provider);
    addProvider(BzoDocumentsProvider());
    addProvider(AccountPickerProvider());
    addProvider(AccountRecordProvider());
    addProvider(DocumentTypesProvider());
    addProvider(ExtFunctionsBrowserProvider());
    // The group list given with a provider names the administrators' group for books and value
    // rules; their companion lists are added without one.
    addProvider(VoucherBookProvider(), {SysAdminGroup});
    addProvider(ValueRuleProvider(), {SysAdminGroup});
    for (const auto& provider : ValueRuleListProviders())
        addProvider(provider);
    // Providers that name an update table are registered with the system administrators' group,
    // and those without one, which have no table to write to, with an empty group list.
    for (const auto& provider : DefinitionConfigProviders())
        addProvider(provider, provider->updateTable.isEmpty() ? QList<int>{} : QList<int>{SysAdminGroup});
    // These three are registered with a menu action instead of a group. The credit line record and
    // its grid share the same action, so they are reached together.
    addMenuActionProvider(RateTableProvider(), RateTableMenuAction);
    addMenuActionProvider(CreditLineProvider(), CreditLineMenuAction);
    addMenuActionProvider(CreditLineGridProvider(), CreditLineMenuAction);
    for (const auto& provider : CreditLineGridListProviders())
        addProvider(provider);
    for (const auto& provider : CreditLineListProviders())
        addProvider(provider);
    for (const auto& provider : LoanRateUpdateLineProviders())
        addProvider(provider);
    for (const auto& provider : RentalProviders())
        addProvider(provider);
    addProvider(AgreementRecordProvider());
    addProvider(ChequeBookProvider());
    addProvider(ChequeBooksListProvider());
    addProvider(AgreementListProvider(u"ART_DSCR"));
    addProvider(CreditLineAgreementsProvider());
    for (const auto& provider : AgreementDetailListProviders())
        addProvider(provider);
    declareCalls();
    declareRights();
}

// Each catalog is written from its own window; the lists and their records
// alike.
void RdmMDG::declareRights()
{
    // Builds the right for a single window, for the calls below that depend on just one.
    const auto window = [](const char16_t* action) { return WriteRight::menu({QString::fromUtf16(action)}); };
    // Each entry pairs a window with the providers it governs, so acPaises covers both prPais and
    // prPaises. The names must match the registered provider names exactly, since they are joined
    // by text alone.
    declareWindowRights({
        {u"acPaises"_qs, {u"prPais"_qs, u"prPaises"_qs}},
        {u"acProvincias"_qs, {u"prProvincia"_qs, u"prProvincias"_qs}},
        {u"acLocalidades"_qs, {u"prLocalidad"_qs, u"prLocalidades"_qs}},
        {u"acDepartamentos"_qs, {u"prDepartamento"_qs, u"prDepartamentos"_qs}},
        {u"acZonas"_qs, {u"prZona"_qs, u"prZonas"_qs}},
        {u"acDoctipos"_qs, {u"prDoctipo"_qs, u"prDoctipos"_qs}},
        {u"acEstadoCivil"_qs, {u"prEstCivil"_qs, u"prEstCiviles"_qs}},
        {u"acProfesiones"_qs, {u"prProfesion"_qs, u"prProfesiones"_qs}},
        {u"acHobbys"_qs, {u"prHobby"_qs, u"prHobbys"_qs}},
        {u"acSitLaboral"_qs, {u"prSitLaboral"_qs, u"prSitLaborales"_qs}},
        {u"acObSociales"_qs, {u"prObSocial"_qs, u"prObSociales"_qs}},
        {u"acDomClasif"_qs, {u"prDomClasif"_qs, u"prDomClasifs"_qs}},
        {u"acTelClasif"_qs, {u"prTelClasif"_qs, u"prTelClasifs"_qs}},
        {u"acMailClasif"_qs, {u"prMailClasif"_qs, u"prMailClasifs"_qs}},
        {u"acIvaClasif"_qs, {u"prIvaClasif"_qs, u"prIvaClasifs"_qs}},
        {u"acRechazoClasif"_qs, {u"prRechazoClasif"_qs, u"prRechazoClasifs"_qs}},
        {u"acAvisosPrioridad"_qs, {u"prAvisoPrioridad"_qs, u"prAvisosPrioridad"_qs}},
        {u"acCanales"_qs, {u"prCanal"_qs, u"prCanales"_qs}},
        {u"acCbteGrupos"_qs, {u"prCbteGrupo"_qs, u"prCbteGrupos"_qs}},
        {u"acFondosClasif"_qs, {u"prFondoClasif"_qs, u"prFondosClasif"_qs}},
        {u"acPc"_qs, {u"prPc"_qs, u"prPcs"_qs}},
        {u"acFeriados"_qs, {u"prFeriado"_qs, u"prFeriados"_qs}},
        {u"acSucursales"_qs, {u"prSucursal"_qs, u"prSucursales"_qs}},
        {u"acImpresoras"_qs, {u"prImpresora"_qs, u"prImpresoras"_qs}},
        {u"acImprFiscales"_qs, {u"prImprFiscal"_qs, u"prImprFiscales"_qs}},
        {u"acIIBBActividades"_qs, {u"prIIBBActividad"_qs, u"prIIBBActividades"_qs}},
        {u"acTarjetas"_qs, {u"prTarjeta"_qs, u"prTarjetas"_qs}},
        {u"acPlanesTal"_qs, {u"prPlanTal"_qs, u"prPlanesTal"_qs}},
        {u"acPlanes"_qs, {u"prPlan"_qs}},
        {u"acConvenios"_qs, {u"prConvGrilla"_qs, u"prConvenio"_qs}},
        {u"acInmuebles"_qs, {u"prInmueble"_qs}},
        {u"acAlquileres"_qs, {u"prAlquiler"_qs}},
        {u"acMonedasCotiz"_qs, {u"prMdaCotz"_qs}},
        {u"acConjuntos"_qs, {u"prConjunto"_qs}},
        {u"acChequeras"_qs, {u"prChequera"_qs}},
    });
    // Script functions run with the server's rights: administrators keep them.
    declareWriteRights({{u"prExtFunction"_qs, WriteRight::inGroups(AdministratorGroups)}});
    // A user's voucher books at a computer are the user administrators', as
    // in the users window.
    declareWriteRights({{u"prPcUsrTal"_qs, WriteRight::inGroups(AdministratorGroups)}});
    // Alerts run their statements on the server for every user they reach.
    declareWriteRights({{u"prAlerta"_qs, WriteRight::inGroups({SysAdminGroup})}});
    // Each user marks his own executions read from his inbox.
    declareWriteRights({{u"prAlertaDet"_qs, WriteRight::ownSession()}});
    // Taken once and used for both document providers and for calls 15 and 16, so that the four
    // are opened by the same windows.
    const QStringList documents = RdmMDGDetail::documentWindows();
    declareWriteRights({{u"prBzoDocumento"_qs, WriteRight::menu(documents)},
                        {u"prBzoDocumentos"_qs, WriteRight::menu(documents)}});
    // The keys are the call ids given in declareCalls, and must change together with them. Listed
    // are the calls that reserve numbers or that store or remove rows: 1, 2, 5, 6, 9, 15, 16, 17,
    // 21 and 22.
    declareCallRights({
        {1, window(u"acConvenios")},
        {2, window(u"acChequeras")},
        {5, window(u"acConjuntos")},
        {6, window(u"acConjuntos")},
        {9, WriteRight::menu(WindowActions::Clients
                             + QStringList{u"acGarantes"_qs, u"acCliGtias"_qs, u"acAlquileres"_qs})},
        {15, WriteRight::menu(documents)},
        // Each document is also judged by the window of what it hangs from.
        {16, WriteRight::menu(documents)},
        {17, window(u"acSucursales")},
        {21, WriteRight::menu({u"acCliCbteLiquidacion"_qs, u"acCbtesLiqServicio"_qs, u"acConvenios"_qs})},
        {22, WriteRight::menu({u"acCliCbteLiquidacion"_qs, u"acCbtesLiqServicio"_qs, u"acConvenios"_qs})},
    });
}

// Binds each call id and name to its parameter names and handler. The session id is the first
// parameter of every call registered here, so handlers find their own arguments from index 1 on.
// The id identifies a call, not its position: 12 is added after 22.
void RdmMDG::declareCalls()
{
    using namespace RdmMDGDetail;
    const QString sid = u"SessionID"_qs;
    const QString set = u"ConjID"_qs;
    addCall({1, u"GetNextConvNro"_qs, {sid}, CallSession::FirstArgument, -1, reserving(Agreements)});
    addCall({2, u"GetNextNroChequera"_qs, {sid}, CallSession::FirstArgument, -1, reserving(ChequeBooks)});
    addCall({3, u"GetAlertaDet"_qs, {sid, u"AlertaID"_qs}, CallSession::FirstArgument, -1, GetAlertaDet});
    addCall({4, u"GetConjuntoElementos"_qs, {sid, set}, CallSession::FirstArgument, -1, GetConjuntoElementos});
    addCall({5, u"AddConjuntoElementos"_qs, {sid, set, u"Elementos"_qs}, CallSession::FirstArgument, -1,
             AddConjuntoElementos});
    addCall({6, u"DeleteConjuntoElementos"_qs, {sid, set, u"Elementos"_qs}, CallSession::FirstArgument, -1,
             DeleteConjuntoElementos});
    addCall({7, u"HasConjuntoElementos"_qs, {sid, set}, CallSession::FirstArgument, -1, HasConjuntoElementos});
    addCall({8, u"GetConjuntoSqlDefault"_qs, {sid, u"TableName"_qs}, CallSession::FirstArgument, -1,
             GetConjuntoSqlDefault});
    addCall({9, u"GetNextNroGtia"_qs, {sid}, CallSession::FirstArgument, -1, reserving(Guarantees)});
    // Unpacks the arguments by position: 1 is the unit, 2 the rental contract, 3 and 4 the first
    // and last dates. A change in the parameter names' order must be repeated in these indexes.
    addCall({10, u"CheckInmuebleUnidadDisp"_qs, {sid, u"InmuebleUnidadID"_qs, u"AlquilerID"_qs, u"FecIni"_qs, u"FecFin"_qs},
             CallSession::FirstArgument, -1, [](CallContext& context) -> Variant {
                 const VariantArray& arguments = context.arguments;
                 return IsRentalUnitAvailable(context.database, arguments[1].toInt(), arguments[2].toInt(),
                                              arguments[3].toDateTime(), arguments[4].toDateTime());
             }});
    addCall({15, u"CompressBzoDoc"_qs, {sid, u"DocFileID"_qs}, CallSession::FirstArgument, -1, CompressBzoDoc});
    addCall({16, u"DeleteBzoDocFile"_qs, {sid, u"DocFileID"_qs}, CallSession::FirstArgument, -1, DeleteBzoDocFile});
    addCall({17, u"GetNextNroSuc"_qs, {sid}, CallSession::FirstArgument, -1, reserving(Branches)});
    addCall({18, u"GetUsrSucID"_qs, {sid, u"UsrID"_qs}, CallSession::FirstArgument, -1, GetUsrSucID});
    addCall({21, u"CreateCbteLiqFiltro"_qs, {sid, u"Values"_qs, u"UsrID"_qs, u"Convenio"_qs},
             CallSession::FirstArgument, -1, CreateCbteLiqFiltro});
    addCall({22, u"DeleteCbteLiqFiltro"_qs, {sid, u"FiltroID"_qs}, CallSession::FirstArgument, -1,
             DeleteCbteLiqFiltro});
    addCall({12, u"IsPlanUsado"_qs, {sid, u"PlanID"_qs}, CallSession::FirstArgument, -1,
             [](CallContext& context) { return Variant(IsPlanInUse(context.database, context.arguments[1].toInt())); }});
    // Receives this module so that the agreement calls defined elsewhere are added to the same
    // table. Their ids must not collide with those above.
    AddAgreementUseCalls(*this);
}

// The alert's stored detail query runs read-only, whatever it says.
Variant RdmMDG::GetAlertaDet(CallContext& context)
{
    // Checks run from the alert's existence to its having a query and then to the user's access,
    // and the query is run only after all three have passed.
    const int alert = context.arguments[1].toInt();
    QString sql;
    bool found = false;
    // The found flag separates an alert that does not exist from one whose SQL_DETALLE is NULL or
    // blank, since both leave sql empty.
    context.database.select(u"SELECT SQL_DETALLE FROM ALERTAS WHERE ALERTA_ID = ?"_qs, {alert},
                            [&](const QSqlQuery& row) {
                                found = true;
                                sql = row.value(0).toString().trimmed();
                            });
    if (!found)
        throw Exception(u"No existe la alerta %1."_qs.arg(alert));
    if (sql.isEmpty())
        throw Exception(u"La alerta %1 no tiene detalle SQL."_qs.arg(alert));
    // Only the users the alert reaches see its rows, and the administrators.
    if (!context.user->inGroup(SysAdminGroup)
        && context.database
                   .scalar(u"SELECT COUNT(*) FROM PC_USR_ALERT WHERE ALERTA_ID = ? AND USR_ID = ? AND ENABLED = 'S'"_qs,
                           {alert, context.user->userId})
                   .toInt()
               == 0)
        throw Exception(u"La alerta %1 no está asignada al usuario."_qs.arg(alert));
    // The parameter is supplied only when the query names it, and its value comes from the
    // session, not from the caller's arguments. A query without :USR_ID gives the same rows to
    // whoever may open the alert.
    QHash<QString, Variant> parameters;
    if (ReadOnlyRunner::parameterNames(sql).contains(u"USR_ID"_qs))
        parameters.insert(u"USR_ID"_qs, context.user->userId);
    ReadOnlyRunner runner(context.database);
    return Variant(ReadOnlyRowsPacket(runner.select(sql, parameters)));
}

// The set's own stored query runs read-only, whatever it says.
Variant RdmMDG::GetConjuntoElementos(CallContext& context)
{
    // The set is checked first so that an unknown id and a set with a blank query produce
    // different messages.
    const int set = RdmMDGDetail::existingSet(context.database, context.arguments[1]);
    const QString sql = context.database.scalar(u"SELECT SQL_TEXT FROM CONJUNTOS WHERE CONJ_ID = ?"_qs, {set})
                            .toString()
                            .trimmed();
    if (sql.isEmpty())
        throw Exception(u"El conjunto %1 no tiene consulta SQL."_qs.arg(set));
    // The stored text marks the set's id with a "?", while the runner binds by name, so the text
    // is rewritten with a named parameter before it is examined and run.
    const QString named = NamedSetQuery(sql);
    QHash<QString, Variant> parameters;
    // A query with no parameter at all is run with no values, so a set may be defined by a fixed
    // statement.
    if (!ReadOnlyRunner::parameterNames(named).isEmpty())
        parameters.insert(u"CONJ_ID"_qs, set);
    ReadOnlyRunner runner(context.database);
    return Variant(ReadOnlyRowsPacket(runner.select(named, parameters)));
}

// Returns how many keys were new. The set must exist even when the list of keys is empty, in which
// case the result is 0.
Variant RdmMDG::AddConjuntoElementos(CallContext& context)
{
    // Keys are read before the transaction opens, so a malformed element ends the call with
    // nothing written.
    const QList<int> keys = RdmMDGDetail::memberKeys(context.arguments[2]);
    int added = 0;
    context.database.writeTransaction([&] {
        const int set = RdmMDGDetail::existingSet(context.database, context.arguments[1]);
        // Reset inside the body so that, should the body be run again, rows counted by an earlier
        // run are not added twice.
        added = 0;
        // Each insert reports one affected row, or none when the member already exists. For a set
        // holding 5, the keys 5, 7, 7 are first reduced to 5 and 7, and the count returned is 1.
        for (int key : keys)
            added += context.database.exec(
                u"INSERT INTO CONJUNTOSDET (CONJ_ID, ID) VALUES (?, ?) ON CONFLICT (CONJ_ID, ID) DO NOTHING"_qs,
                {set, key});
    });
    return added;
}

// Removes the keys given in one transaction. A key that is not a member matches no row and is
// passed over without error, while an unknown set throws.
Variant RdmMDG::DeleteConjuntoElementos(CallContext& context)
{
    const QList<int> keys = RdmMDGDetail::memberKeys(context.arguments[2]);
    context.database.writeTransaction([&] {
        const int set = RdmMDGDetail::existingSet(context.database, context.arguments[1]);
        for (int key : keys)
            context.database.exec(u"DELETE FROM CONJUNTOSDET WHERE CONJ_ID = ? AND ID = ?"_qs, {set, key});
    });
    return Variant();
}

// Counts members without checking the set itself, so an id that does not exist answers false, as
// an empty set does.
Variant RdmMDG::HasConjuntoElementos(CallContext& context)
{
    return context.database
               .scalar(u"SELECT COUNT(*) FROM CONJUNTOSDET WHERE CONJ_ID = ?"_qs, {context.arguments[1].toInt()})
               .toInt()
           > 0;
}

// Only a table TABLAS lists gets a query: the text is built from its
// stored name and key, never from the argument.
Variant RdmMDG::GetConjuntoSqlDefault(CallContext& context)
{
    const QString name = context.arguments[1].toString().trimmed();
    QString table;
    QString key;
    // The comparison ignores case, but what goes into the query is the spelling stored in TABLAS.
    context.database.select(u"SELECT TABLA, TABLA_PK FROM TABLAS WHERE UPPER(TABLA) = UPPER(?)"_qs, {name},
                            [&](const QSqlQuery& row) {
                                table = row.value(0).toString().trimmed();
                                key = row.value(1).toString().trimmed();
                            });
    // Table and column names cannot be bound as parameters, so they must be plain identifiers
    // before they enter the SQL text. A name with a space, dot or quote is refused, and so is a
    // NULL key, which reads as empty. Being static, the pattern is built once.
    static const QRegularExpression identifier(u"^[A-Za-z_][A-Za-z0-9_]*$"_qs);
    if (table.isEmpty() || !identifier.match(table).hasMatch() || !identifier.match(key).hasMatch())
        throw Exception(u"La tabla \"%1\" no admite conjuntos."_qs.arg(name));
    return DefaultSetQuery(table, key);
}

// A document already compressed stays as it is.
Variant RdmMDG::CompressBzoDoc(CallContext& context)
{
    const int document = context.arguments[1].toInt();
    // Reading the flag and replacing the content share one transaction, so that the decision rests
    // on the row being rewritten.
    context.database.writeTransaction([&] {
        bool found = false;
        bool compressed = false;
        QByteArray content;
        context.database.select(u"SELECT IS_COMPRESSED, DOCUMENTO FROM BZO_DOC_FILES WHERE DOC_FILE_ID = ?"_qs,
                                {document}, [&](const QSqlQuery& row) {
                                    found = true;
                                    compressed = row.value(0).toString() == u"S"_qs;
                                    content = row.value(1).toByteArray();
                                });
        if (!found)
            throw Exception(u"No existe el documento %1."_qs.arg(document));
        // Leaves only the transaction body; the method still returns its empty result. Compressing
        // again would wrap the content twice while the flag could record only one layer.
        if (compressed)
            return;
        // Content and flag change in the same statement, so a reader does not meet compressed
        // bytes marked as plain.
        context.database.exec(
            u"UPDATE BZO_DOC_FILES SET DOCUMENTO = ?, IS_COMPRESSED = 'S' WHERE DOC_FILE_ID = ?"_qs,
            {TCompresionFunciones::Comprimir(content), document});
    });
    return Variant();
}

// Deletes a stored document after judging the user by the kind of object it hangs from, which is
// known only once its row has been read.
Variant RdmMDG::DeleteBzoDocFile(CallContext& context)
{
    const int document = context.arguments[1].toInt();
    context.database.writeTransaction([&] {
        // A row whose BZO_ID is NULL is reported as missing too, because without an owner kind
        // there is no window to judge it by.
        const QVariant owner =
            context.database.scalar(u"SELECT BZO_ID FROM BZO_DOC_FILES WHERE DOC_FILE_ID = ?"_qs, {document});
        if (owner.isNull() || !owner.isValid())
            throw Exception(u"No existe el documento %1."_qs.arg(document));
        // The call's general right admits a user of any document window; this second test uses the
        // windows of this owner only. It must stay ahead of the delete, which follows
        // unconditionally, so a refusal has to leave as an exception.
        RequireWriteRight(&context.database, *context.user,
                          WriteRight::menu(RdmMDGDetail::documentWindowsOf(owner.toInt())), u"DeleteBzoDocFile"_qs);
        context.database.exec(u"DELETE FROM BZO_DOC_FILES WHERE DOC_FILE_ID = ?"_qs, {document});
    });
    return Variant();
}

// The default branch of the user named (only read: it writes nothing for
// that user).
Variant RdmMDG::GetUsrSucID(CallContext& context)
{
    // MIN settles the case of several default branches: with 3 and 8 both marked, the answer is 3.
    // It also returns a row holding NULL when there is none, which is why null is tested as well
    // as validity before falling back to -1.
    const QVariant branch = context.database.scalar(u"SELECT MIN(SUC_ID) FROM USR_SUC WHERE USR_ID = ? AND DEFECTO = 'S'"_qs,
                                                    {context.arguments[1].toInt64()});
    return branch.isValid() && !branch.isNull() ? branch.toInt() : -1;
}

// The selection of the members the filter matches; 0 and nothing kept when
// none does.
Variant RdmMDG::CreateCbteLiqFiltro(CallContext& context)
{
    int id = 0;
    context.database.writeTransaction([&] {
        // The selection's row is stored first because its id is needed to attach the members. It
        // belongs to the session's user; argument 2 is not read. The agreement text is cut to 100
        // characters, and the filter values are kept encoded beside it.
        id = context.database
                 .insertReturning(
                     u"INSERT INTO CBTE_LIQ_FILTROS (USR_ID, FEC_HORA, CONVENIO, VALORES) VALUES (?, ?, ?, ?)"_qs,
                     {context.user->userId, SqlDialect::dateTimeText(TDateTime::now()),
                      context.arguments[3].toString().left(100), encodeVariant(context.arguments[1])},
                     u"FILTRO_ID"_qs)
                 .toInt();
        // A filter that matches nobody has its row removed within the same transaction, so the
        // caller gets 0 and no empty selection remains.
        if (SelectLiquidationMembers(context.database, id, context.arguments[1]) == 0) {
            context.database.exec(u"DELETE FROM CBTE_LIQ_FILTROS WHERE FILTRO_ID = ?"_qs, {id});
            id = 0;
        }
    });
    return id;
}

// Removes a selection of the session's user. The id of another user's selection, or one already
// gone, matches no row in either statement and ends without error.
Variant RdmMDG::DeleteCbteLiqFiltro(CallContext& context)
{
    context.database.writeTransaction([&] {
        // Both statements use the same id and user, so members are not removed from a selection
        // whose own row would be kept.
        const QVariantList binds{context.arguments[1].toInt(), context.user->userId};
        // Members go first because ownership is looked up through the selection's row. If that row
        // were deleted before them, the subquery would find nothing and the members would stay
        // behind.
        context.database.exec(u"DELETE FROM CBTE_LIQ_FILTRO_CLI WHERE FILTRO_ID IN (SELECT FILTRO_ID FROM "
                              "CBTE_LIQ_FILTROS WHERE FILTRO_ID = ? AND USR_ID = ?)"_qs,
                              binds);
        context.database.exec(u"DELETE FROM CBTE_LIQ_FILTROS WHERE FILTRO_ID = ? AND USR_ID = ?"_qs, binds);
    });
    return Variant();
}
