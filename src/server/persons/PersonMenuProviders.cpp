/*
 * Declares the read-only selects behind the person pickers, the bank lists and the entity menus.
 * Each provider starts from one base table and adds joins and one-value subqueries, so a person
 * with several phones or addresses still gives a single row. PersonMenuUserProviders serves one
 * form's menu, named by a parameter, while PersonListProviders gathers the providers built by the
 * helper functions above it. Both build new declarations on each call and keep no state.
 */
#include "server/persons/PersonMenuProviders.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/core/PersonClassesSchema.h"
#include "server/persons/PersonCatalogsSchema.h"
#include "server/persons/PersonsSchema.h"

namespace PersonMenuProvidersDetail {

const QString CuitMask = u"99-99999999-9;0; "_qs;

// The person's default row of a sub-record list (the first one when several
// carry the flag), as a correlated subquery of one column.
QString defaultOf(const QString& table, const QString& column)
{
    // %1 is both the table and the start of its key, so PER_MAIL must be keyed by PER_MAIL_ID. The
    // outer row has to be aliased PERSONAS. A person without rows in the table gets null.
    return u"(SELECT x.%2 FROM %1 x WHERE x.PER_ID = PERSONAS.PER_ID ORDER BY CASE WHEN x.DEFECTO = 'S' THEN 0 "
           "ELSE 1 END, x.%1_ID LIMIT 1)"_qs.arg(table, column);
}

std::shared_ptr<ProviderDecl> personSelectProvider()
{
    // Only number, floor and flat may be missing: a null CALLE makes the whole address null.
    const QString address = u"(SELECT x.CALLE || COALESCE(' ' || x.NUMERO, '') || COALESCE(' Piso ' || x.PISO, '') "
                            "|| COALESCE(' Dto. ' || x.DEPTO, '') FROM PER_DOM x WHERE x.PER_ID = PERSONAS.PER_ID "
                            "ORDER BY CASE WHEN x.DEFECTO = 'S' THEN 0 ELSE 1 END, x.PER_DOM_ID LIMIT 1)"_qs;
    // Repeats the filter and ordering of the address above so that both read the same PER_DOM row.
    // If only one of them changed, a person could be listed with the street of one address and the
    // locality of another.
    const QString locality = u"(SELECT x.LOC_ID FROM PER_DOM x WHERE x.PER_ID = PERSONAS.PER_ID "
                             "ORDER BY CASE WHEN x.DEFECTO = 'S' THEN 0 ELSE 1 END, x.PER_DOM_ID LIMIT 1)"_qs;
    // %1 stays open here and is filled twice below, with SIGLA and with NOMBRE, so both columns
    // describe the same insurer. The inner join passes over a link whose insurer has no
    // OB_SOCIALES row.
    const QString firstHealthInsurer = u"(SELECT o.%1 FROM PER_OBSOC x JOIN OB_SOCIALES o ON o.OBSOC_ID = x.OBSOC_ID "
                                       "WHERE x.PER_ID = PERSONAS.PER_ID ORDER BY CASE WHEN x.DEFECTO = 'S' THEN 0 "
                                       "ELSE 1 END, x.PER_OBSOC_ID LIMIT 1)"_qs;
    // The locality subquery is the join condition itself, and the department and province follow
    // from the locality found. All these joins are LEFT, so a person without sex or address is
    // still listed. NRO_MATRICULA comes from the lowest PER_PROF_ID, with no regard to a default
    // flag. PER_REL_COUNT counts the PER_PER rows that carry the person as PER_ID. The job
    // subquery reads the employer as ep, since PERSONAS already names the outer row.
    return ProviderBuilder(u"prPerSelect", Tables::Personas(), u"PERSONAS")
        .take({u"PER_ID", u"APELLIDO", u"APELLIDO_MATERNO", u"NOMBRES", u"RZ_SOC", u"CUIT", u"DOC_TIPO_ID",
               u"NRO_DOC", u"SEXO_ID", u"FEC_NAC", u"FEC_DEFUN", u"CONV_MULTI", u"ES_PEP", u"ES_SUJETO_OBLIGADO",
               u"FEC_CONSTITUCION", u"FEC_INSCRIP", u"NRO_INSCRIP"})
        .join(u"LEFT JOIN SEXOS SEXOS ON SEXOS.SEXO_ID = PERSONAS.SEXO_ID LEFT JOIN LOCALIDADES LOCALIDADES ON "
              "LOCALIDADES.LOC_ID = "_qs + locality +
              u" LEFT JOIN DEPARTAMENTOS DEPARTAMENTOS ON DEPARTAMENTOS.DEPTO_ID = LOCALIDADES.DEPTO_ID "
              "LEFT JOIN PROVINCIAS PROVINCIAS ON PROVINCIAS.PCIA_ID = LOCALIDADES.PCIA_ID"_qs)
        .computed(u"SEXO", u"SEXOS.SEXO", ftString, 30)
        .computed(u"PER_TIPO_ID", u"SEXOS.PER_TIPO_ID", ftSmallint)
        .computed(u"DOMICILIO", address, ftString, 200)
        .computed(u"LOCALIDAD", u"LOCALIDADES.LOCALIDAD", ftString, 70)
        .computed(u"DEPARTAMENTO", u"DEPARTAMENTOS.DEPARTAMENTO", ftString, 50)
        .computed(u"PROVINCIA", u"PROVINCIAS.PROVINCIA", ftString, 20)
        .computed(u"NRO_TEL", defaultOf(u"PER_TEL"_qs, u"NRO_TEL"_qs), ftString, 30)
        .computed(u"MAIL", defaultOf(u"PER_MAIL"_qs, u"MAIL"_qs), ftString, 100)
        .computed(u"PER_REL_COUNT", u"(SELECT COUNT(*) FROM PER_PER x WHERE x.PER_ID = PERSONAS.PER_ID)", ftInteger)
        .take({u"FEC_INI_ACTIV", u"WEB"})
        .computed(u"NRO_MATRICULA", u"(SELECT x.NRO_MATRICULA FROM PER_PROF x WHERE x.PER_ID = PERSONAS.PER_ID "
                                    "ORDER BY x.PER_PROF_ID LIMIT 1)",
                  ftString, 30)
        .computed(u"SIGLA", firstHealthInsurer.arg(u"SIGLA"_qs), ftString, 30)
        .computed(u"OBRA_SOCIAL", firstHealthInsurer.arg(u"NOMBRE"_qs), ftString, 200)
        // The default job: its employer's name, or the trade name typed for it.
        .computed(u"Laboral",
                  u"(SELECT COALESCE(ep.RZ_SOC, t.NOM_FANTASIA) FROM PER_TRAB t LEFT JOIN EMPRESAS e ON e.EMP_ID = "
                  "t.EMP_ID LEFT JOIN PERSONAS ep ON ep.PER_ID = e.PER_ID WHERE t.PER_ID = PERSONAS.PER_ID ORDER BY "
                  "CASE WHEN t.DEFECTO = 'S' THEN 0 ELSE 1 END, t.PER_TRAB_ID LIMIT 1)",
                  ftString, 75)
        .searchable(u"RZ_SOC", u"Razón social")
        .searchable(u"CUIT", u"C.U.I.T.", u"\\d+")
        .searchable(u"NRO_DOC", u"Nº Doc.", u"\\d+")
        .label(u"PER_ID", u"Id.")
        .label(u"RZ_SOC", u"Razón social")
        .label(u"CUIT", u"C.U.I.T.")
        .label(u"NRO_DOC", u"Nº Doc.")
        .label(u"FEC_NAC", u"Fec. Nac.")
        .label(u"SEXO", u"Sexo")
        .label(u"PER_REL_COUNT", u"Grupo Fliar.")
        .label(u"FEC_INI_ACTIV", u"Fec. Ini. Activ.")
        .label(u"NRO_MATRICULA", u"Nº Matrícula")
        .label(u"SIGLA", u"Sigla")
        .label(u"OBRA_SOCIAL", u"Obra social")
        .label(u"Laboral", u"Laboral")
        .readOnly()
        .build();
}

std::shared_ptr<ProviderDecl> bankBranchSelectProvider()
{
    // One row per BANCOS row: a bank person with three branches appears three times with the same
    // RZ_SOC and CUIT, told apart by NRO_SUC and NOM_SUC. The inner join leaves out a branch whose
    // PER_ID matches no person.
    return ProviderBuilder(u"prBcoSelect", Tables::Bancos(), u"BANCOS")
        .take({u"BCO_ID", u"PER_ID", u"COD_BCO"})
        .join(u"JOIN PERSONAS PERSONAS ON PERSONAS.PER_ID = BANCOS.PER_ID")
        .show(Tables::Personas(), u"PERSONAS", {u"RZ_SOC"})
        .take({u"NRO_SUC"})
        .computed(u"NOM_SUC", u"BANCOS.SUCURSAL", ftString, 60)
        .show(Tables::Personas(), u"PERSONAS", {u"CUIT"})
        .searchable(u"RZ_SOC", u"Razón social")
        .searchable(u"COD_BCO", u"Nº Banco")
        .label(u"BCO_ID", u"Id.")
        .label(u"COD_BCO", u"Nº Banco")
        .label(u"RZ_SOC", u"Razón social")
        .label(u"NRO_SUC", u"Nº Suc.")
        .label(u"NOM_SUC", u"Sucursal")
        .readOnly()
        .build();
}

// One row per bank person: its first branch names the code.
std::shared_ptr<ProviderDecl> banksProvider()
{
    // The code is the smallest COD_BCO among the person's branches, whatever their keys. Testing
    // with EXISTS rather than joining BANCOS keeps one row for a bank with many branches.
    return ProviderBuilder(u"prBancos", Tables::Personas(), u"PERSONAS")
        .take({u"PER_ID"})
        .computed(u"COD_BCO", u"(SELECT MIN(b.COD_BCO) FROM BANCOS b WHERE b.PER_ID = PERSONAS.PER_ID)", ftString, 10)
        .take({u"RZ_SOC", u"CUIT"})
        .where(u"EXISTS (SELECT 1 FROM BANCOS b WHERE b.PER_ID = PERSONAS.PER_ID)")
        .searchable(u"RZ_SOC", u"Razón social")
        .readOnly()
        .build();
}

// The whole tree of every form; the menu administration filters by form.
std::shared_ptr<ProviderDecl> menuRowsProvider()
{
    // Hidden rows are listed too, unlike in prPerMenu, so that an administrator can find them.
    return ProviderBuilder(u"prPerMenus", Tables::PerMenu(), u"PER_MENU")
        .takeAll()
        .label(u"PER_MENU_ID", u"Id.")
        .label(u"NRO_ORDEN", u"Nº Orden")
        .label(u"FRM_NAME", u"Form Name")
        .label(u"TAB_NAME", u"Nombre pestaña")
        .label(u"CAPTION", u"Caption")
        .label(u"VISIBLE", u"Visible")
        .readOnly()
        .build();
}

std::shared_ptr<ProviderDecl> menuFormsProvider()
{
    // Keeps the row with the lowest PER_MENU_ID of each form: of a form's rows 5, 6 and 7 only row
    // 5 passes. That makes FRM_NAME unique in the result, which its use as the key needs.
    return ProviderBuilder(u"prPerMenuForm", Tables::PerMenu(), u"PER_MENU")
        .take({u"FRM_NAME"})
        .keys({u"FRM_NAME"})
        .where(u"PER_MENU.PER_MENU_ID = (SELECT MIN(m.PER_MENU_ID) FROM PER_MENU m WHERE m.FRM_NAME = "
               "PER_MENU.FRM_NAME)")
        .label(u"FRM_NAME", u"Nombre Form")
        .readOnly()
        .build();
}

} // namespace PersonMenuProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> PersonMenuUserProviders()
{
    // NRO_ORDEN restarts in each group, so PER_MENU_ID is needed to make the key unique. VISIBLE
    // is tested row by row, so a visible tab is sent even when its group root is hidden. BZOPER is
    // the constant 'S' in each row.
    return {ProviderBuilder(u"prPerMenu", Tables::PerMenu(), u"PER_MENU")
                .take({u"PER_MENU_ID", u"PARENT_ID", u"NRO_ORDEN", u"TAB_NAME", u"CAPTION", u"VISIBLE"})
                .computed(u"BZOPER", u"'S'", ftString, 1)
                .keys({u"NRO_ORDEN", u"PER_MENU_ID"})
                .where(u"PER_MENU.FRM_NAME = :FRM_NAME AND PER_MENU.VISIBLE = 'S'")
                .param(u"FRM_NAME", ftString)
                .readOnly()
                .build()};
}

QList<std::shared_ptr<const ProviderDecl>> PersonListProviders()
{
    using namespace PersonMenuProvidersDetail;
    return {personSelectProvider(), bankBranchSelectProvider(), banksProvider(), menuRowsProvider(),
            menuFormsProvider()};
}
