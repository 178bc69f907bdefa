/*
 * Builds a read-only provider that gives the company's row together with its person's tax data,
 * main contact details and logo. The contact tables can hold several rows per person, so each is
 * reached by a subquery limited to one value and cannot multiply the company's row.
 */
#include "server/persons/CompanyReportProvider.h"

#include "server/ProviderColumns.h"
#include "server/persons/PersonsSchema.h"

namespace CompanyReportProviderDetail {

// The person's default row of an owned table, else its first.
QString preferred(const QString& expression, const QString& table, const QString& key)
{
    // The expression must name its columns through the alias x. Rows marked 'S' sort as 0 and the
    // rest as 1, then by key: with keys 4 ('N') and 7 ('S') the result is 7, with no 'S' it is 4,
    // and without rows it is NULL.
    return u"(SELECT %1 FROM %2 x WHERE x.PER_ID = PER.PER_ID ORDER BY CASE WHEN x.DEFECTO = 'S' THEN 0 ELSE 1 END, "
           "x.%3 LIMIT 1)"_qs.arg(expression, table, key);
}

} // namespace CompanyReportProviderDetail

std::shared_ptr<const ProviderDecl> CompanyReportProvider()
{
    using namespace CompanyReportProviderDetail;
    // The inner join needs the company's person to exist, while a person without a tax class still
    // gives a row, with IVA_CLASIF null. A null house number or area code is replaced by an empty
    // text because joining NULL to a text in SQL makes the whole text NULL.
    return ProviderBuilder(u"prEmpresa", Tables::Sistema(), u"SISTEMA")
        .take({u"SISTEMA_ID", u"PER_ID", u"NOM_FANTASIA", u"FEC_INI_ACTIV", u"NRO_IIBB"})
        .join(u"JOIN PERSONAS PER ON PER.PER_ID = SISTEMA.PER_ID "
              "LEFT JOIN IVA_CLASIF IVA ON IVA.IVA_CLASIF_ID = PER.IVA_CLASIF_ID")
        .computed(u"RZ_SOC", u"PER.RZ_SOC", ftString, 170)
        .computed(u"CUIT", u"PER.CUIT", ftString, 11)
        .computed(u"IVA_CLASIF", u"IVA.IVA_CLASIF", ftString, 30)
        .computed(u"WEB", u"PER.WEB", ftString, 100)
        .computed(u"DOMICILIO",
                  preferred(u"x.CALLE || COALESCE(' ' || x.NUMERO, '')"_qs, u"PER_DOM"_qs, u"PER_DOM_ID"_qs), ftString,
                  200)
        .computed(u"MAIL", preferred(u"x.MAIL"_qs, u"PER_MAIL"_qs, u"PER_MAIL_ID"_qs), ftString, 50)
        .computed(u"NRO_TEL",
                  preferred(u"COALESCE(x.COD_AREA || ' ', '') || x.NRO_TEL"_qs, u"PER_TEL"_qs, u"PER_TEL_ID"_qs),
                  ftString, 40)
        .computed(u"IMAGEN",
                  u"(SELECT i.IMAGEN FROM EMPRESAS e JOIN IMAGES i ON i.BZO_ID = 5 AND i.ID = e.EMP_ID "
                  "WHERE e.PER_ID = SISTEMA.PER_ID ORDER BY i.IMG_ID LIMIT 1)",
                  ftBlob)
        .readOnly()
        .build();
}
