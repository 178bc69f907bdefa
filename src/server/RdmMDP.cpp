/*
 * Serves persons and their roles through providers and numbered calls. The constructor registers
 * the providers, then the calls through a local lambda that fills in what they have in common, and
 * finally runs declareRights, which ties provider names, window actions and call numbers to those
 * who may use them. The call bodies are in PersonCalls, RiskMatrixCalls and PersonProfileCalls,
 * except for the short one of IsCliServLiquidado, written in place. A call's number therefore
 * appears twice, in the constructor and, if it has a right, in declareRights, and both must agree.
 */
#include "server/core/AgreementProviders.h"
#include "server/RdmMDP.h"

#include "server/core/WindowActions.h"
#include "common/Exceptions.h"
#include "server/credit/GuaranteeListProviders.h"
#include "server/fiscal/PersonProfileCalls.h"
#include "server/fiscal/PersonProfileProviders.h"
#include "server/fiscal/RiskMatrixCalls.h"
#include "server/fiscal/RiskMatrixProviders.h"
#include "server/persons/ClientDialogProviders.h"
#include "server/persons/ClientListProviders.h"
#include "server/persons/PerViewProviders.h"
#include "server/persons/PersonCalls.h"
#include "server/persons/PersonMenuProviders.h"
#include "server/persons/PersonsProviders.h"
#include "server/persons/RoleListProviders.h"
#include "server/core/CatalogListProviders.h"
#include "server/services/ServiceSettlementRules.h"

namespace RdmMDPDetail {

// This is a namespace-scope object, and C++ does not fix the order of such initialisation between
// source files. An RdmMDP should therefore not be constructed by a static object of another file,
// as args could then copy the name before it is set.
const QString Sid = u"SessionID"_qs;

// Puts the session id in front of a call's own argument names. args({u"CliID"_qs}) gives
// SessionID, CliID, so the client is at arguments[1]; args({}) gives the session id alone.
QStringList args(std::initializer_list<QString> names)
{
    QStringList list{Sid};
    list.append(QStringList(names));
    return list;
}

} // namespace RdmMDPDetail

RdmMDP::RdmMDP() : ServerModule(u"rdmMDP"_qs)
{
    using namespace RdmMDPDetail;
    using namespace PersonCalls;
    for (const auto& provider : PersonsProviders())
        addProvider(provider);
    for (const auto& provider : PersonCatalogListProviders())
        addProvider(provider);
    for (const auto& provider : PersonListProviders())
        addProvider(provider);
    for (const auto& provider : RoleListProviders())
        addProvider(provider);
    for (const auto& provider : ClientListProviders())
        addProvider(provider);
    for (const auto& provider : PerViewProviders())
        addProvider(provider);
    for (const auto& provider : ClientDialogProviders())
        addProvider(provider);
    for (const auto& provider : GuaranteeListProviders())
        addProvider(provider);
    for (const auto& provider : PersonProfileProviders())
        addProvider(provider);
    for (const auto& provider : RiskMatrixProviders())
        addProvider(provider);
    for (const auto& provider : AgreementMemberProviders())
        addProvider(provider);
    // Supplies the session source and the -1 that each call here shares. The method is a plain
    // function pointer, so a lambda passed in its place can capture nothing and must take its data
    // from the CallContext.
    const auto call = [this](int number, const QString& name, QStringList arguments, Variant (*method)(CallContext&)) {
        addCall({number, name, std::move(arguments), CallSession::FirstArgument, -1, method});
    };
    // The number identifies the call, so it has to stay the same when lines are moved; 9, 21 and
    // 22 are not used in this list.
    call(3, u"GetPerIDByCuit"_qs, args({u"Cuit"_qs}), GetPerIDByCuit);
    call(4, u"GetNextNroFza"_qs, args({}), GetNextNroFza);
    call(5, u"GetNextCodProv"_qs, args({}), GetNextCodProv);
    call(6, u"GetNextCodEmp"_qs, args({}), GetNextCodEmp);
    call(7, u"GetCliRzSoc"_qs, args({u"CliID"_qs}), GetCliRzSoc);
    call(8, u"GetEmpRzSoc"_qs, args({u"EmpID"_qs}), GetEmpRzSoc);
    // The names take positions in the order given, after the session id: PlanTalID is argument 1
    // and CliTipoID argument 2.
    call(10, u"GetNextCodCli"_qs, args({u"PlanTalID"_qs, u"CliTipoID"_qs}), GetNextCodCli);
    call(11, u"SetCtasTasaInt"_qs, args({u"TasaIntID"_qs, u"CtaIDs"_qs}), SetCtasTasaInt);
    call(12, u"IsPerInServicios"_qs, args({u"PerID"_qs}), IsPerInServicios);
    call(13, u"FindAfiByGrpFliar"_qs, args({u"PerID"_qs, u"GrpFliar"_qs, u"Vigentes"_qs}), FindAfiByGrpFliar);
    call(14, u"GetLastProvID"_qs, args({}), GetLastProvID);
    call(15, u"AddArtProv"_qs, args({u"ArtID"_qs, u"ProvID"_qs}), AddArtProv);
    call(16, u"GetPerRzSoc"_qs, args({u"PerID"_qs}), GetPerRzSoc);
    call(17, u"GetUifNivelRgo"_qs, args({u"UifMatrizID"_qs, u"Puntaje"_qs}), RiskMatrixCalls::GetUifNivelRgo);
    call(18, u"GetUifMatrizOpcReq"_qs, args({u"UifMatrizID"_qs}), RiskMatrixCalls::GetUifMatrizOpcReq);
    call(19, u"SaveCliUifMatriz"_qs,
         args({u"CliID"_qs, u"UifMatrizID"_qs, u"NivelRgoID"_qs, u"Puntaje"_qs, u"Fecha"_qs, u"Nota"_qs,
               u"Factores"_qs}),
         RiskMatrixCalls::SaveCliUifMatriz);
    // The explicit Variant return type is needed: without it the lambda would return bool and
    // would not convert to the function pointer that call expects.
    call(20, u"IsCliServLiquidado"_qs, args({u"CliServID"_qs}), [](CallContext& context) -> Variant {
        const Variant service = context.arguments[1];
        // A missing service id answers false at once; the conversion to a number and the database
        // check run only when there is a value.
        return !service.isEmptyOrNull() && IsClientServiceSettled(context.database, service.toInt64());
    });
    call(23, u"SavePersonaPerfil"_qs,
         args({u"PerID"_qs, u"PerPerfilID"_qs, u"Monto"_qs, u"Fecha"_qs, u"Nota"_qs, u"Atributos"_qs}),
         PersonProfileCalls::SavePersonaPerfil);
    call(24, u"GetPerViewData"_qs, args({u"SqlText"_qs, u"BzoID"_qs, u"ID"_qs, u"Fecha"_qs}), GetPerViewData);
    call(25, u"ExistsCuit"_qs, args({u"BzoID"_qs, u"PerID"_qs, u"Cuit"_qs}), ExistsCuit);
    call(26, u"AddSyncQueue"_qs, args({u"Tabla"_qs, u"ID"_qs, u"Operacion"_qs, u"Tipo"_qs}), AddSyncQueue);
    call(27, u"GetCliIDByClave"_qs, args({u"Clave"_qs, u"Valor"_qs}), GetCliIDByClave);
    // Comes last, once the calls whose numbers it names have been registered.
    declareRights();
}

// Persons are kept from the window of each of their roles.
void RdmMDP::declareRights()
{
    // Rights used more than once below: persons also guards call 26, and clients also guards call
    // 10. Changing either one changes the providers and the call together.
    const WriteRight persons = WriteRight::menu(WindowActions::Persons);
    const WriteRight clients = WriteRight::menu(WindowActions::Clients);
    // Adding a list to a WindowActions list builds a new one and leaves the shared list as it was.
    // So prCliente accepts acPersonasImport as well, while prCliNota, which uses the clients
    // right, does not.
    declareWriteRights({
        {u"prPersona"_qs, persons},
        {u"prImages"_qs, persons},
        // The properties' pictures are kept from their browser.
        {u"prBzoImage"_qs, WriteRight::menu(WindowActions::Persons + QStringList{u"acInmuebles"_qs})},
        {u"prPerPerOrg"_qs, persons},
        {u"prPerPerDst"_qs, persons},
        {u"prPerMenu"_qs, persons},
        {u"prPerBancoABM"_qs, persons},
        // The person import adds clients and providers with their current accounts.
        {u"prCliente"_qs, WriteRight::menu(WindowActions::Clients + QStringList{u"acPersonasImport"_qs})},
        {u"prCliNota"_qs, clients},
        {u"prCliPer"_qs, WriteRight::menu(WindowActions::Clients + QStringList{u"acPersonas"_qs})},
        {u"prCuenta"_qs, WriteRight::menu(WindowActions::Accounts + QStringList{u"acPersonasImport"_qs})},
        {u"prProveedor"_qs, WriteRight::menu({u"acProveedores"_qs, u"acPersonasImport"_qs})},
    });
    // Here the map runs the other way: the key is the window action and the values are the
    // providers that go with it, so acCliClasif covers both prCliClasif and prCliClasifs.
    declareWindowRights({
        {u"acCliClasif"_qs, {u"prCliClasif"_qs, u"prCliClasifs"_qs}},
        {u"acBancos"_qs, {u"prBanco"_qs}},
        {u"acEmpresas"_qs, {u"prEmpresa"_qs}},
        {u"acPersonal"_qs, {u"prPersonal"_qs}},
        {u"acProvTipos"_qs, {u"prProvTipo"_qs, u"prProvTipos"_qs}},
    });
    // Keyed by call number. Calls 4, 5, 6 and 10 are listed in spite of their Get names, as they
    // reserve the number or code they return. Plain reads such as 3, 7 and 16 have no entry.
    declareCallRights({
        {4, WriteRight::menu(WindowActions::Clients + QStringList{u"acGarantes"_qs, u"acCliGtias"_qs})},
        {5, WriteRight::menu({u"acProveedores"_qs})},
        {6, WriteRight::menu({u"acEmpresas"_qs})},
        {10, clients},
        // Rates are assigned to accounts by users of group 2 only.
        {11, WriteRight::inGroups({2})},
        {15, WriteRight::menu({u"acArticulos"_qs, u"acProveedores"_qs, u"acArtProvPrecios"_qs})},
        {26, persons},
        // Members are rated and profiled from the matrices browser and from the members browser.
        {19, WriteRight::menu({u"acCliUifMatrices"_qs, u"acAfiliados"_qs})},
        {23, WriteRight::menu({u"acCliUifMatrices"_qs, u"acAfiliados"_qs})},
    });
}
