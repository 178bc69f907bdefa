/*
 * Builds the read-only providers that serve catalog rows as lists to choose from. Each starts from
 * a ProviderBuilder over a table declaration, takes its columns, adds joins for the captions of
 * related tables where needed, and ends in readOnly and build. Small helpers cover the common
 * shapes, a plain list or a list filtered by one column, and codeForSysAdmins wraps a finished
 * provider to blank a column for most readers. LookupProviders gathers them all into one list,
 * while the two providers that other modules can also publish have public functions of their own.
 */
#include "server/core/LookupProviders.h"

#include "server/CoreSchema.h"
#include "server/ProviderColumns.h"
#include "server/ScriptSchema.h"
#include "server/Session.h"
#include "server/TableDecl.h"
#include "packet/RecordStore.h"
#include "server/core/AgreementsSchema.h"
#include "server/core/BzoPropsSchema.h"
#include "server/core/CardsSchema.h"
#include "server/core/GeneralCatalogsSchema.h"
#include "server/core/PersonClassesSchema.h"
#include "server/core/PlansSchema.h"
#include "server/core/PrintersSchema.h"
#include "server/core/TaxActivitiesSchema.h"
#include "server/files/FilesSchema.h"
#include "server/persons/PersonCatalogsSchema.h"

namespace LookupProvidersDetail {

// Every column of the table, in its declared order; alias names the table
// in FROM (empty: bare column names).
ProviderBuilder wholeTable(QStringView name, const TableDecl& table, QStringView alias = {})
{
    // The columns come from the declaration, so one added to a table reaches the clients through
    // its list with no edit here. A table with columns that must not go out needs an explicit
    // take, as in usersProvider.
    ProviderBuilder provider(name, table, alias);
    for (const TableColumn& column : table.columns)
        provider.take({QStringView(column.name)});
    return provider;
}

// The code a column holds (a script, an SQL text) is shown only to system
// administrators, who maintain it; every other session gets it empty.
std::shared_ptr<ProviderDecl> codeForSysAdmins(std::shared_ptr<ProviderDecl> provider, QStringView column)
{
    // The name is copied into the lambda because the view it came from may be gone by the time
    // rows are read.
    provider->withhold = [name = column.toString()](RecordStore& store, quint32 row, const SessionUser* reader) {
        const int at = store.indexOf(name);
        // Without the column in the store there is nothing to blank. A null reader doesn't count
        // as an administrator, so it falls through and gets the empty text.
        if (at < 0 || (reader && reader->inGroup(SysAdminGroup)))
            return;
        // Only this cell is emptied; the row stays, so other users can still choose a query or
        // function by its description.
        store.setValue(row, at, Variant(QString()));
    };
    return provider;
}

// No alias is passed, so the columns go out under bare names; that suits a single table without
// joins.
std::shared_ptr<ProviderDecl> list(QStringView name, const TableDecl& table)
{
    return wholeTable(name, table).readOnly().build();
}

// The rows whose column parameter equals the provider's parameter of that name.
std::shared_ptr<ProviderDecl> listBy(QStringView name, const TableDecl& table, QStringView parameter)
{
    // arg replaces both marks, so BZO_ID gives "BZO_ID = :BZO_ID". The name becomes part of the
    // SQL and is also looked up in the table for the parameter's type, so it must be a constant
    // that names one of its columns.
    return wholeTable(name, table)
        .where(u"%1 = :%1"_qs.arg(parameter))
        .param(parameter, table.column(parameter).type)
        .readOnly()
        .build();
}

// The users as a list to choose from: no password nor group data.
std::shared_ptr<ProviderDecl> usersProvider()
{
    // Columns are listed by hand so that one added to USUARIOS later stays out until someone
    // decides otherwise. There is no filter: users with FEC_ANULADO set are listed too, and the
    // client can tell them by that column.
    return ProviderBuilder(u"prUsuarios", Tables::Usuarios())
        .take({u"USR_ID", u"USR_NAME", u"APELLIDO", u"NOMBRE", u"MAIL", u"FEC_ANULADO"})
        .readOnly()
        .build();
}

// The agreements related to each agreement, with the related one's number,
// name and validity.
std::shared_ptr<ProviderDecl> relatedAgreementsProvider()
{
    // The join goes through CONV_REL_ID, not CONV_ID, so the columns shown describe the related
    // agreement. It is an inner join: a relation without a matching agreement would not appear.
    return wholeTable(u"prConvConvenios", Tables::ConvConv(), u"CONV_CONV")
        .join(u"JOIN CONVENIOS CONVENIOS ON CONVENIOS.CONV_ID = CONV_CONV.CONV_REL_ID")
        .show(Tables::Convenios(), u"CONVENIOS", {u"CONV_NRO", u"CONV_DSCR", u"FEC_INI", u"FEC_FIN"})
        .readOnly()
        .build();
}

} // namespace LookupProvidersDetail

std::shared_ptr<const ProviderDecl> FileFormatsProvider()
{
    using namespace LookupProvidersDetail;
    // The LEFT JOIN keeps formats that have no type; their COD_TIPO and TIPO are then NULL.
    return wholeTable(u"prArchivos", Tables::Archivos(), u"ARCHIVOS")
        .join(u"LEFT JOIN ARCH_TIPO ARCH_TIPO ON ARCH_TIPO.ARCH_TIPO_ID = ARCHIVOS.ARCH_TIPO_ID")
        .show(Tables::ArchTipo(), u"ARCH_TIPO", {u"COD_TIPO", u"TIPO"})
        .searchable(u"ARCH_DSCR", u"Archivo")
        .readOnly()
        .build();
}

namespace LookupProvidersDetail {

// The stored queries with their category's name.
std::shared_ptr<ProviderDecl> storedQueriesProvider()
{
    // Queries without a category stay in the list thanks to the LEFT JOIN. QRY_SQL is still
    // readable in what this returns; LookupProviders applies codeForSysAdmins, and any other use
    // has to do the same.
    return wholeTable(u"prQueries", Tables::Querys(), u"QUERYS")
        .join(u"LEFT JOIN QUERYS_CATEG QUERYS_CATEG ON QUERYS_CATEG.QRY_CATEG_ID = QUERYS.QRY_CATEG_ID")
        .show(Tables::QuerysCateg(), u"QUERYS_CATEG", {u"QRY_CATEGORIA"})
        .searchable(u"QRY_DSCR", u"Descripción")
        .readOnly()
        .build();
}

// The script functions with their category's name; windows restrict them
// to a category ("EXT_FUNCTIONS.EXT_FUNC_CATEG_ID").
std::shared_ptr<ProviderDecl> scriptFunctionsProvider(QStringView name)
{
    // Here the withholding is built in, so FUNCION is blanked under whatever name the provider is
    // published. The alias has to stay EXT_FUNCTIONS, because the clients' category restriction is
    // written with it.
    return codeForSysAdmins(wholeTable(name, Tables::ExtFunctions(), u"EXT_FUNCTIONS")
                                .join(u"LEFT JOIN EXT_FUNC_CATEGORIAS EXT_FUNC_CATEGORIAS "
                                      "ON EXT_FUNC_CATEGORIAS.EXT_FUNC_CATEG_ID = EXT_FUNCTIONS.EXT_FUNC_CATEG_ID")
                                .show(Tables::ExtFuncCateg(), u"EXT_FUNC_CATEGORIAS", {u"EXT_FUNC_CATEGORIA"})
                                .searchable(u"DESCRIPCION", u"Descripción")
                                .readOnly()
                                .build(),
                            u"FUNCION");
}

// The member categories with their code series and client type; client
// codes are built from the series' prefix.
std::shared_ptr<ProviderDecl> plansProvider()
{
    // Both joins are inner, so a category appears only if its code series and its client type
    // exist. The second take puts CLI_TIPO_ID right before its caption, after the columns of the
    // series.
    return ProviderBuilder(u"prPlanes", Tables::Planes(), u"PLANES")
        .take({u"PLAN_ID", u"ABREV", u"NOMBRE", u"COD_PLAN", u"PLANTAL_ID"})
        .join(u"JOIN PLANESTAL PLANESTAL ON PLANESTAL.PLANTAL_ID = PLANES.PLANTAL_ID "
              "JOIN CLI_TIPOS CLI_TIPOS ON CLI_TIPOS.CLI_TIPO_ID = PLANES.CLI_TIPO_ID")
        .show(Tables::PlanesTal(), u"PLANESTAL", {u"DESCRIPCION", u"PREFIJO"})
        .take({u"CLI_TIPO_ID"})
        .show(Tables::CliTipos(), u"CLI_TIPOS", {u"CLI_TIPO"})
        .readOnly()
        .build();
}

// The cards with their kind's name.
std::shared_ptr<ProviderDecl> cardsProvider()
{
    // The inner join leaves out a card whose kind is missing. Only the four columns named are
    // taken from TARJETAS.
    return ProviderBuilder(u"prTarjetas", Tables::Tarjetas(), u"TARJETAS")
        .take({u"TRJ_ID", u"TRJ_DESCRIPCION", u"TRJ_TIPO_ID", u"DEFECTO"})
        .join(u"JOIN TARJETAS_TIPOS TARJETAS_TIPOS ON TARJETAS_TIPOS.TRJ_TIPO_ID = TARJETAS.TRJ_TIPO_ID")
        .show(Tables::TarjetasTipos(), u"TARJETAS_TIPOS", {u"TARJETA_TIPO"})
        .readOnly()
        .build();
}

} // namespace LookupProvidersDetail

// Every call builds new providers. The text given to each is the name it is published under, so
// renaming one here breaks whoever asks for the old name.
QList<std::shared_ptr<const ProviderDecl>> LookupProviders()
{
    using namespace LookupProvidersDetail;
    // An entry made with list() sends all columns and rows of its table to any reader. A catalog
    // that holds code goes through codeForSysAdmins, and one with private columns needs a builder
    // of its own. Of these, prBzoProps is the one filtered by a parameter: it returns the rows of
    // the BZO_ID asked for.
    return {
        list(u"prPaises", Tables::Paises()),
        // Every classification serves every process: the table names none.
        wholeTable(u"prRechazoClasif", Tables::RechazoClasif())
            .param(u"PRC_ID")
            .param(u"PRCSEC_ID")
            .readOnly()
            .build(),
        list(u"prProvincias", Tables::Provincias()),
        list(u"prDomClasif", Tables::DomClasif()),
        list(u"prDocTipos", Tables::DocTipos()),
        list(u"prEstCivil", Tables::EstCivil()),
        list(u"prProfesiones", Tables::Profesiones()),
        list(u"prIvaClasif", Tables::IvaClasif()),
        list(u"prTelClasif", Tables::TelClasif()),
        list(u"prMailClasif", Tables::MailClasif()),
        list(u"prHobbys", Tables::Hobbies()),
        list(u"prZonas", Tables::Zonas()),
        list(u"prMonedas", Tables::Monedas()),
        list(u"prAvisosPrioridad", Tables::AvisosPrioridad()),
        usersProvider(),
        scriptFunctionsProvider(u"prExtFunct"),
        list(u"prArchTipos", Tables::ArchTipo()),
        codeForSysAdmins(storedQueriesProvider(), u"QRY_SQL"),
        list(u"prQueriesCateg", Tables::QuerysCateg()),
        FileFormatsProvider(),
        list(u"prObjPub", Tables::ObjPublished()),
        list(u"prDepartamentos", Tables::Departamentos()),
        list(u"prObSoc", Tables::ObSociales()),
        list(u"prConjuntos", Tables::Conjuntos()),
        list(u"prTablas", Tables::Tablas()),
        list(u"prPcs", Tables::Pcs()),
        wholeTable(u"prAlertas", Tables::Alertas()).searchable(u"DESCRIPCION", u"Descripción").readOnly().build(),
        list(u"prSucursales", Tables::Sucursales()),
        wholeTable(u"prCanales", Tables::Canales(), u"CANALES").readOnly().build(),
        list(u"prSitLaboral", Tables::SitLaboral()),
        list(u"prImptoGanClasif", Tables::ImptoGanClasif()),
        list(u"prImptoSsClasif", Tables::ImptoSsClasif()),
        listBy(u"prBzoProps", Tables::BzoProps(), u"BZO_ID"),
        list(u"prConvTipos", Tables::ConvTipos()),
        list(u"prConvGrupos", Tables::ConvGrupos()),
        list(u"prConvCodigos", Tables::ConvCodigos()),
        list(u"prConvCateg", Tables::ConvCateg()),
        relatedAgreementsProvider(),
        list(u"prExtFuncCateg", Tables::ExtFuncCateg()),
        plansProvider(),
        list(u"prPlanesTal", Tables::PlanesTal()),
        list(u"prSexo", Tables::Sexos()),
        list(u"prPerTipos", Tables::PerTipos()),
        list(u"prCliTipos", Tables::CliTipos()),
        list(u"prCliEstados", Tables::CliEstados()),
        list(u"prDocumTipos", Tables::DocumTipos()),
        list(u"prNivelEstudios", Tables::NivelEstudios()),
        list(u"prDiscTipos", Tables::DiscTipos()),
        list(u"prPerRelTipo", Tables::PerRelTipos()),
        list(u"prPerRelEstado", Tables::PerRelEstados()),
        list(u"prPrtMotivos", Tables::PrtMotivos()),
        list(u"prCliBenef", Tables::CliBenef()),
        list(u"prCliBenefEst", Tables::CliBenefEst()),
        list(u"prCliAdhTipos", Tables::CliAdhTipos()),
        list(u"prImpresoras", Tables::Impresoras()),
        list(u"prImprFiscales", Tables::ImprFiscales()),
        list(u"prOpcImpr", Tables::OpcImpr()),
        list(u"prIIBBTipos", Tables::IibbTipos()),
        list(u"prIIBBActividades", Tables::IibbActividades()),
        cardsProvider(),
        list(u"prTarjetasTipos", Tables::TarjetasTipos()),
    };
}

// Uses the same builder as prExtFunct, so columns, search and the rule for FUNCION can't drift
// apart between the two.
std::shared_ptr<const ProviderDecl> ScriptFunctionsListProvider(QStringView name)
{
    return LookupProvidersDetail::scriptFunctionsProvider(name);
}
