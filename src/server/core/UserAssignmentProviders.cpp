#include "server/core/UserAssignmentProviders.h"

#include "common/Exceptions.h"
#include "server/CoreSchema.h"
#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/articles/ArticlesSchema.h"
#include "server/core/GeneralCatalogsSchema.h"
#include "server/core/PrintersSchema.h"
#include "server/core/UserAssignmentsSchema.h"
#include "server/persons/PersonCatalogsSchema.h"
#include "server/persons/PersonsSchema.h"
#include "server/reports/ReportsSchema.h"
#include "server/vouchers/VouchersSchema.h"

namespace UserAssignmentProvidersDetail {

constexpr int UserImageBzoId = 8;

// A new row takes the column's default where the client sent nothing.
void fillDefault(ApplyRow& row, const QString& field, const Variant& value)
{
    if (row.kind == ApplyKind::Insert && row.values.value(field).isEmptyOrNull())
        row.values.insert(field, value);
}

void defaultFlag(ApplyRow& row, const QString& field, const QString& value)
{
    fillDefault(row, field, value);
}

// The computer's name and description, or none for a row bound to any computer.
ProviderBuilder& computerColumns(ProviderBuilder& provider, QStringView alias)
{
    provider.show(Tables::Pcs(), alias, {u"PC_NOMBRE"})
        .computed(u"PC_DESCRIPCION", alias.toString() + u".DESCRIPCION"_qs, ftString, 50);
    return provider;
}

std::shared_ptr<ProviderDecl> branches()
{
    return ProviderBuilder(u"qrUsrSuc", Tables::UsrSuc(), u"US")
        .take({u"USR_SUC_ID", u"USR_ID", u"SUC_ID", u"DEFECTO"})
        .join(u"JOIN SUCURSALES s ON s.SUC_ID = US.SUC_ID LEFT JOIN LOCALIDADES l ON l.LOC_ID = s.LOC_ID")
        .show(Tables::Sucursales(), u"s", {u"NRO_SUC", u"SUCURSAL", u"DOMICILIO"})
        .show(Tables::Localidades(), u"l", {u"LOCALIDAD"})
        .show(Tables::Sucursales(), u"s", {u"FEC_ALTA", u"FEC_BAJA"})
        .beforeUpdateRecord([](ApplyRow& row) { defaultFlag(row, u"DEFECTO"_qs, u"N"_qs); })
        .build();
}

// The account's type, the root it is assigned under and its state, by name.
std::shared_ptr<ProviderDecl> accounts()
{
    ProviderBuilder provider(u"qrPcUsrCta", Tables::PcUsrCta(), u"PUC");
    provider.take({u"PC_USR_CTA_ID", u"PC_ID", u"USR_ID", u"CTA_ID", u"DEFECTO"})
        .join(u"JOIN CUENTAS c ON c.CTA_ID = PUC.CTA_ID LEFT JOIN PCS p ON p.PC_ID = PUC.PC_ID "
              "LEFT JOIN CTAS_TIPOS ct ON ct.CTA_TIPO_ID = c.CTA_TIPO_ID "
              "LEFT JOIN CTAS_TIPOS cr ON cr.CTA_TIPO_ID = PUC.CTA_TIPO_RAIZ_ID "
              "LEFT JOIN CTAS_ESTADOS ce ON ce.CTA_EST_ID = c.CTA_EST_ID")
        .show(Tables::Cuentas(), u"c", {u"COD_CTA", u"NRO_CTA", u"CUENTA"})
        .clientOnly(u"CTA_TIPO", u"ct.CTA_TIPO", ftString, 50)
        .take({u"CTA_TIPO_RAIZ_ID"})
        .clientOnly(u"CTA_TIPO_RAIZ_DSCR", u"cr.CTA_TIPO", ftString, 50);
    computerColumns(provider, u"p")
        .clientOnly(u"CTA_ESTADO", u"ce.CTA_ESTADO", ftString, 30)
        .beforeUpdateRecord([](ApplyRow& row) { defaultFlag(row, u"DEFECTO"_qs, u"N"_qs); });
    return provider.build();
}

std::shared_ptr<ProviderDecl> bookReports()
{
    return ProviderBuilder(u"qrPcUsrTalRepSys", Tables::PcUsrTalRepSys(), u"R")
        .take({u"PCUSRTAL_REPSYS_ID", u"REP_SYS_ID", u"PC_USR_TAL_ID", u"IMPRESORA_ID", u"NRO_ORDEN", u"OPC_IMP_ID",
               u"CANT_COPIAS", u"MAIL_OPC_ID", u"MAIL_TPL_ID"})
        .join(u"JOIN REP_SYS rs ON rs.REP_SYS_ID = R.REP_SYS_ID JOIN OPC_IMPR o ON o.OPC_IMP_ID = R.OPC_IMP_ID "
              "LEFT JOIN IMPRESORAS i ON i.IMPRESORA_ID = R.IMPRESORA_ID "
              "JOIN MAIL_OPCION m ON m.MAIL_OPC_ID = R.MAIL_OPC_ID "
              "LEFT JOIN MAIL_TPL t ON t.MAIL_TPL_ID = R.MAIL_TPL_ID")
        .show(Tables::RepSys(), u"rs", {u"REP_SYS"})
        .show(Tables::OpcImpr(), u"o", {u"OPCION"})
        .show(Tables::Impresoras(), u"i", {u"IMPRESORA"})
        .show(Tables::MailOpcion(), u"m", {u"OPCION_MAIL"})
        .show(Tables::MailTpl(), u"t", {u"MAILTPL_DSCR"})
        .beforeUpdateRecord([](ApplyRow& row) {
            if (row.kind == ApplyKind::Delete)
                return;
            fillDefault(row, u"MAIL_OPC_ID"_qs, 1);
            const Variant option = row.values.value(u"MAIL_OPC_ID"_qs);
            // Every mail option but "do not send" needs the text to send.
            if (option.toInt() != 1 && row.values.value(u"MAIL_TPL_ID"_qs).isEmptyOrNull())
                throw Exception(u"Debe seleccionar una plantilla de mail."_qs);
        })
        .build();
}

std::shared_ptr<ProviderDecl> books()
{
    ProviderBuilder provider(u"qrPcUsrTal", Tables::PcUsrTal(), u"PUT");
    provider.take({u"PC_USR_TAL_ID", u"PC_ID", u"USR_ID", u"TAL_ID", u"CBTEDEF_ID", u"DEFECTO"})
        .join(u"JOIN TALONARIOS t ON t.TAL_ID = PUT.TAL_ID JOIN CBTE_DEF d ON d.CBTEDEF_ID = PUT.CBTEDEF_ID "
              "JOIN PCS p ON p.PC_ID = PUT.PC_ID LEFT JOIN IMPR_FISCALES f ON f.IMPR_FISCAL_ID = p.IMPR_FISCAL_ID")
        .show(Tables::Talonarios(), u"t", {u"LETRA_CBTE", u"PTO_VTA", u"NRO_CBTE", u"DESCRIPCION"})
        .show(Tables::CbteDef(), u"d", {u"CBTE_DSCR"});
    computerColumns(provider, u"p")
        .computed(u"IMPR_MARCA", u"f.MARCA", ftString, 50)
        .computed(u"IMPR_PUERTO", u"f.PUERTO", ftSmallint)
        .detail(u"qrPcUsrTalRepSys", bookReports(), {u"PC_USR_TAL_ID"}, {u"PC_USR_TAL_ID"})
        .beforeUpdateRecord([](ApplyRow& row) { defaultFlag(row, u"DEFECTO"_qs, u"N"_qs); });
    return provider.build();
}

std::shared_ptr<ProviderDecl> deposits()
{
    ProviderBuilder provider(u"qrPcUsrDep", Tables::PcUsrDep(), u"PUD");
    provider.take({u"PC_USR_DEP_ID", u"PC_ID", u"USR_ID", u"DEP_ID", u"DEFECTO"})
        .join(u"JOIN DEPOSITOS d ON d.DEP_ID = PUD.DEP_ID LEFT JOIN DEP_CLASIF k ON k.DEP_CLASIF_ID = d.DEP_CLASIF_ID "
              "LEFT JOIN PCS p ON p.PC_ID = PUD.PC_ID")
        .show(Tables::Depositos(), u"d", {u"DEP_COD", u"DEP_DSCR"})
        .show(Tables::DepClasif(), u"k", {u"DEP_CLASIF"});
    computerColumns(provider, u"p")
        .take({u"DEP_PERFIL_ID"})
        .beforeUpdateRecord([](ApplyRow& row) {
            defaultFlag(row, u"DEFECTO"_qs, u"N"_qs);
            fillDefault(row, u"DEP_PERFIL_ID"_qs, 3);
        });
    return provider.build();
}

std::shared_ptr<ProviderDecl> alerts()
{
    ProviderBuilder provider(u"qrPcUsrAlert", Tables::PcUsrAlert(), u"PUA");
    provider.take({u"PC_USR_ALERT_ID", u"PC_ID", u"USR_ID", u"ALERTA_ID", u"ALERT_PRI_ID", u"ENABLED"})
        .join(u"JOIN ALERTAS a ON a.ALERTA_ID = PUA.ALERTA_ID LEFT JOIN PCS p ON p.PC_ID = PUA.PC_ID "
              "LEFT JOIN ALERTAS_PRI ap ON ap.ALERT_PRI_ID = PUA.ALERT_PRI_ID")
        .show(Tables::Alertas(), u"a", {u"DESCRIPCION"});
    computerColumns(provider, u"p")
        .show(Tables::AlertasPri(), u"ap", {u"PRIORIDAD", u"COLOR"})
        .show(Tables::Alertas(), u"a", {u"ACTIVO"})
        .beforeUpdateRecord([](ApplyRow& row) { defaultFlag(row, u"ENABLED"_qs, u"S"_qs); });
    return provider.build();
}

std::shared_ptr<ProviderDecl> list(QStringView name, const TableDecl& table)
{
    return ProviderBuilder(name, table).takeAll().readOnly().build();
}

} // namespace UserAssignmentProvidersDetail

void AddUserAssignmentDetails(ProviderBuilder& user)
{
    using namespace UserAssignmentProvidersDetail;
    user.detail(u"qrUsrSuc", branches(), {u"USR_ID"}, {u"USR_ID"})
        .detail(u"qrPcUsrCta", accounts(), {u"USR_ID"}, {u"USR_ID"})
        .detail(u"qrPcUsrTal", books(), {u"USR_ID"}, {u"USR_ID"})
        .detail(u"qrPcUsrDep", deposits(), {u"USR_ID"}, {u"USR_ID"})
        .detail(u"qrPcUsrAlert", alerts(), {u"USR_ID"}, {u"USR_ID"});
}

std::shared_ptr<ProviderDecl> UserImageProvider()
{
    using namespace UserAssignmentProvidersDetail;
    return ProviderBuilder(u"prUsrImagen", Tables::Images(), u"IMAGES")
        .take({u"IMG_ID", u"BZO_ID", u"ID", u"IMAGEN", u"DESCRIPCION"})
        .where(u"IMAGES.BZO_ID = %1 AND IMAGES.ID = :USR_ID"_qs.arg(UserImageBzoId))
        .param(u"USR_ID")
        // A photo row is a user's whatever the client sent; a new user's
        // photo names him by the temporary key of the same save.
        .beforeUpdateRecord([](ApplyRow& row) {
            if (row.kind == ApplyKind::Delete)
                return;
            row.values.insert(u"BZO_ID"_qs, UserImageBzoId);
            const Variant id = row.current(u"ID"_qs);
            if (!id.isEmptyOrNull() && id.isNumeric() && id.toInt64() > 0)
                return;
            const Variant resolved = row.resolveKey ? row.resolveKey(u"USR_ID"_qs, id) : Variant();
            if (resolved.isEmptyOrNull())
                throw Exception(u"La foto pertenece a un usuario que no se guardó con ella."_qs);
            row.values.insert(u"ID"_qs, resolved);
        })
        .build();
}

QList<std::shared_ptr<const ProviderDecl>> UserAssignmentLookupProviders()
{
    using namespace UserAssignmentProvidersDetail;
    return {
        list(u"prRepSys", Tables::RepSys()),
        list(u"prMailOpcion", Tables::MailOpcion()),
        list(u"prMailTpl", Tables::MailTpl()),
        list(u"prAlertasPri", Tables::AlertasPri()),
    };
}
