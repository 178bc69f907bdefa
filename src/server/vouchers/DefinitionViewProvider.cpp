/*
 * Declares the definition list behind pickers where the user marks rows.
 */
#include "server/vouchers/DefinitionViewProvider.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/vouchers/VouchersSchema.h"
#include "server/vouchers/VoucherTypeCodes.h"

std::shared_ptr<const ProviderDecl> DefinitionViewProvider()
{
    // Left joins keep a definition without a type or class row, its captions null, while one
    // without a business object is left out. The stored columns taken here are all listed as
    // unwritten, so sending back marked rows cannot alter a definition; a column added to take
    // belongs in that list too.
    return ProviderBuilder(u"prCbteDefView", Tables::CbteDef(), u"CBTE_DEF")
        .join(u"JOIN BIZ_OBJ BO ON BO.BZO_ID = CBTE_DEF.BZO_ID "
              "LEFT JOIN CBTE_TIPOS TIPO ON TIPO.CBTETIPO_ID = CBTE_DEF.CBTETIPO_ID "
              "LEFT JOIN CBTES_CLASIF CLASIF ON CLASIF.CBTECLASIF_ID = CBTE_DEF.CBTECLASIF_ID")
        .clientOnly(u"SELEC", u"CAST(NULL AS VARCHAR(1))", ftString, 1)
        .take({u"CBTEDEF_ID", u"BZO_ID"})
        .computed(u"OBJ_NAME", u"BO.BZO_DSCR", ftString, 50)
        .take({u"CBTETIPO_ID"})
        .computed(u"COD_CBTE", VoucherTypeCodeColumn(u"TIPO"_qs), ftString, 5)
        .take({u"CBTE_DSCR", u"CBTECLASIF_ID"})
        .computed(u"CBTE_CLASIF", u"CLASIF.CBTE_CLASIF", ftString, 50)
        .unwritten({u"CBTEDEF_ID", u"BZO_ID", u"CBTETIPO_ID", u"CBTE_DSCR", u"CBTECLASIF_ID"})
        .build();
}
