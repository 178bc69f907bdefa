#include "server/core/LookupProviders.h"

#include "server/CoreSchema.h"
#include "server/ProviderColumns.h"
#include "server/ScriptSchema.h"
#include "server/TableDecl.h"
#include "server/core/GeneralCatalogsSchema.h"
#include "server/persons/PersonCatalogsSchema.h"

namespace LookupProvidersDetail {

// Every column of the table, in its declared order.
std::shared_ptr<ProviderDecl> list(QStringView name, const TableDecl& table)
{
    ProviderBuilder provider(name, table);
    for (const TableColumn& column : table.columns)
        provider.take({QStringView(column.name)});
    return provider.readOnly().build();
}

// The users as a list to choose from: no password nor group data.
std::shared_ptr<ProviderDecl> usersProvider()
{
    return ProviderBuilder(u"prUsuarios", Tables::Usuarios())
        .take({u"USR_ID", u"USR_NAME", u"APELLIDO", u"NOMBRE", u"MAIL", u"FEC_ANULADO"})
        .readOnly()
        .build();
}

} // namespace LookupProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> LookupProviders()
{
    using namespace LookupProvidersDetail;
    return {
        list(u"prPaises", Tables::Paises()),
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
        usersProvider(),
        list(u"prExtFunct", Tables::ExtFunctions()),
        list(u"prArchTipos", Tables::ArchTipo()),
        list(u"prQueries", Tables::Querys()),
        list(u"prArchivos", Tables::Archivos()),
        list(u"prObjPub", Tables::ObjPublished()),
        list(u"prDepartamentos", Tables::Departamentos()),
        list(u"prObSoc", Tables::ObSociales()),
        list(u"prConjuntos", Tables::Conjuntos()),
        list(u"prTablas", Tables::Tablas()),
        list(u"prPcs", Tables::Pcs()),
        list(u"prAlertas", Tables::Alertas()),
        list(u"prSucursales", Tables::Sucursales()),
        list(u"prCanales", Tables::Canales()),
        list(u"prSitLaboral", Tables::SitLaboral()),
    };
}

const QStringList& PendingLookupProviders()
{
    static const QStringList pending{
        u"prSexo"_qs, u"prPlanes"_qs, u"prPerRelTipo"_qs, u"prEmpresas"_qs, u"prIvaClasifAsgn"_qs, u"prRepTpl"_qs,
        u"prBzoProps"_qs, u"prCtasTipos"_qs, u"prCliFianzas"_qs, u"prTasasInt"_qs, u"prGtiaTipos"_qs,
        u"prFzaGrupos"_qs, u"prIvaClasifDef"_qs, u"prCtasEstados"_qs, u"prTasasCateg"_qs,
        u"prValEstados"_qs, u"prConvenioCli"_qs, u"prConvenioProv"_qs, u"prLineaCredito"_qs, u"prSisCalc"_qs,
        u"prRepSys"_qs, u"prOpcImpr"_qs, u"prImpresoras"_qs, u"prLineaTasasInt"_qs, u"prConvTipos"_qs, u"prCtas"_qs,
        u"prConvLinea"_qs, u"prLineaCateg"_qs, u"prCblGrupos"_qs, u"prCblMovOper"_qs, u"prAvisosPrioridad"_qs,
        u"prCblEjerc"_qs, u"prCblAsiClasif"_qs, u"prCblAsiEstado"_qs, u"prCblOper"_qs, u"prValTipos"_qs,
        u"prPlanesTal"_qs, u"prConvGrupos"_qs, u"prCliConvenio"_qs, u"prConvLnCred"_qs, u"prProvTipo"_qs,
        u"prCblEjerEstado"_qs, u"prCblPlanes"_qs, u"prMetCalc"_qs, u"prImprFiscales"_qs, u"prIIBBTipos"_qs,
        u"prIIBBActividades"_qs, u"prPeriodos"_qs, u"prExtFuncCateg"_qs, u"prTarjetas"_qs, u"prTarjetasTipos"_qs,
        u"prConvArtClasif"_qs, u"prDiscTipos"_qs, u"prNivelEstudios"_qs, u"prPerTipos"_qs, u"prPerRelEstado"_qs,
        u"prPrtMotivos"_qs, u"prCliEstados"_qs, u"prCliBenef"_qs, u"prCliBenefEst"_qs, u"prCliAdhTipos"_qs,
        u"prDocumTipos"_qs, u"prWebServices"_qs, u"prCaeTipoSolic"_qs, u"prTiposInmuebles"_qs, u"prPcUsrDepositos"_qs,
        u"prInmuebleUsos"_qs, u"prAlertasPri"_qs, u"prConvCodigos"_qs, u"prImptoSsClasif"_qs, u"prImptoGanClasif"_qs,
        u"prAfipCbteTipos"_qs, u"prValTrfMotivos"_qs, u"prCliCbteDef"_qs, u"prCliTipos"_qs, u"prTasasTipo"_qs,
        u"prTasasClasif"_qs, u"prTipoActos"_qs, u"prCblDevengTipo"_qs, u"prUifMatriz"_qs, u"prMailTpl"_qs,
        u"prMailOpcion"_qs, u"prPerPerfiles"_qs, u"prLineaTasasIntDet"_qs, u"prPerPerLeg"_qs, u"prCtaPerClasif"_qs,
        u"prConvCateg"_qs, u"prConvConvenios"_qs, u"prCbls"_qs, u"prCbteGruposPrc"_qs, u"prFondosClasif"_qs,
        u"prQueriesCateg"_qs, u"prCtasMovEst"_qs, u"prCtasMovOper"_qs, u"prRechazoClasif"_qs,
    };
    return pending;
}
