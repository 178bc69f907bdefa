/*
 * Declares three read-only lookups for editing client services and hands them over as one list.
 * Each is built by its own function, and two of them take a parameter that narrows the rows: a
 * process or a person.
 */
#include "server/services/ServiceProviders.h"

#include "server/ProviderColumns.h"
#include "server/ProviderDecl.h"
#include "server/TableDecl.h"
#include "server/core/PersonClassesSchema.h"
#include "server/persons/PersonsSchema.h"
#include "server/services/ServicesSchema.h"
#include "server/vouchers/VouchersSchema.h"

namespace ServiceProvidersDetail {

std::shared_ptr<ProviderDecl> periods()
{
    return ProviderBuilder(u"prPeriodos", Tables::Periodos(), u"PERIODOS")
        .take({u"PERIODO_ID", u"PERIODO_DSCR", u"DIAS"})
        .readOnly()
        .build();
}

// A definition is named by its classification and its own caption.
std::shared_ptr<ProviderDecl> processDefinitions()
{
    // The caption joins two texts, and a null in either would make it null. The inner join leaves
    // out a definition without a classification.
    return ProviderBuilder(u"prCbteDefPrc", Tables::CbteDef(), u"CBTE_DEF")
        .take({u"CBTEDEF_ID", u"CBTE_DSCR", u"CBTETIPO_ID", u"CBTECLASIF_ID", u"BZO_ID"})
        .join(u"JOIN CBTES_CLASIF CBTES_CLASIF ON CBTES_CLASIF.CBTECLASIF_ID = CBTE_DEF.CBTECLASIF_ID")
        .show(Tables::CbtesClasif(), u"CBTES_CLASIF", {u"CBTE_CLASIF"})
        .computed(u"CBTEDEF_DSCR", u"CBTE_DEF.CBTE_DSCR || ' - ' || CBTES_CLASIF.CBTE_CLASIF", ftString, 103)
        .where(u"CBTE_DEF.PRC_ID = :PRC_ID")
        .param(u"PRC_ID", ftSmallint)
        .readOnly()
        .build();
}

// The persons related to one; a legal person by its name, anyone else by
// surname and names.
std::shared_ptr<ProviderDecl> familyGroup()
{
    // COALESCE is needed because one null name would blank the whole text; a person with only a
    // surname gets it followed by a space. A null SEXO_ID falls to the ELSE branch. Rows without a
    // PER_REL_ID are left out, so each entry points to a related person.
    return ProviderBuilder(u"prPerRel", Tables::PerPer(), u"PER_PER")
        .take({u"PER_PER_ID", u"PER_ID", u"PER_REL_ID", u"APELLIDO", u"NOMBRES", u"RZ_SOC", u"SEXO_ID", u"FEC_NAC",
               u"PER_RELTIPO_ID"})
        .computed(u"RzSoc",
                  u"CASE WHEN PER_PER.SEXO_ID = 1 THEN PER_PER.RZ_SOC "
                  "ELSE COALESCE(PER_PER.APELLIDO, '') || ' ' || COALESCE(PER_PER.NOMBRES, '') END",
                  ftString, 170)
        .join(u"JOIN PER_REL_TIPOS PER_REL_TIPOS ON PER_REL_TIPOS.PER_RELTIPO_ID = PER_PER.PER_RELTIPO_ID")
        .show(Tables::PerRelTipos(), u"PER_REL_TIPOS", {u"PER_RELACION"})
        .where(u"PER_PER.PER_ID = :PER_ID AND PER_PER.PER_REL_ID IS NOT NULL")
        .param(u"PER_ID")
        .readOnly()
        .build();
}

} // namespace ServiceProvidersDetail

// Each call builds new declarations, so a caller that alters one does not affect another's.
QList<std::shared_ptr<ProviderDecl>> ServiceLookupProviders()
{
    using namespace ServiceProvidersDetail;
    return {periods(), processDefinitions(), familyGroup()};
}
