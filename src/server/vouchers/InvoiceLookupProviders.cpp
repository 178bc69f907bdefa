/*
 * Declares two read-only lists, the deposits assigned to users and the voucher groups a process
 * offers, and hands both out newly built at each call.
 */
#include "server/vouchers/InvoiceLookupProviders.h"

#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/articles/ArticlesSchema.h"
#include "server/core/GeneralCatalogsSchema.h"
#include "server/core/UserAssignmentsSchema.h"
#include "server/vouchers/InvoiceSchema.h"
#include "server/vouchers/VouchersSchema.h"

namespace InvoiceLookupProvidersDetail {

// PC_NOMBRE is empty for an assignment that holds at every computer.
std::shared_ptr<ProviderDecl> userDeposits()
{
    using namespace Tables;
    // The deposit is joined inner, so an assignment without its deposit row drops out; the
    // computer is joined left, because a row with a null PC_ID has no match there and would
    // otherwise be lost.
    return ProviderBuilder(u"prPcUsrDepositos", PcUsrDep(), u"PC_USR_DEP")
        .take({u"PC_USR_DEP_ID", u"PC_ID", u"USR_ID", u"DEP_ID"})
        .join(u"JOIN DEPOSITOS DEPOSITOS ON DEPOSITOS.DEP_ID = PC_USR_DEP.DEP_ID "
              "LEFT JOIN PCS PC ON PC.PC_ID = PC_USR_DEP.PC_ID")
        .show(Depositos(), u"DEPOSITOS", {u"PARENT_ID", u"DEP_COD", u"DEP_DSCR"})
        .take({u"DEFECTO", u"DEP_PERFIL_ID"})
        .show(Pcs(), u"PC", {u"PC_NOMBRE"})
        .readOnly()
        .build();
}

std::shared_ptr<ProviderDecl> processGroups()
{
    using namespace Tables;
    // The IN keeps a group to one row even when it is offered both without a section and for the
    // section asked. A null PRCSEC_ID equals nothing, so it leaves only the rows without a
    // section.
    return ProviderBuilder(u"prCbteGruposPrc", CbteGrupos(), u"CBTE_GRUPOS")
        .take({u"CBTEGRP_ID"})
        .computed(u"GRP_DSCR", u"CBTE_GRUPOS.CBTE_GRUPO", ftString, 50)
        .where(u"CBTE_GRUPOS.CBTEGRP_ID IN (SELECT g.CBTEGRP_ID FROM CBTE_GRUPOS_PRC g WHERE g.PRC_ID = :PRC_ID "
               "AND (g.PRCSEC_ID IS NULL OR g.PRCSEC_ID = :PRCSEC_ID))")
        .param(u"PRC_ID", ftSmallint)
        .param(u"PRCSEC_ID", ftSmallint)
        .readOnly()
        .build();
}

} // namespace InvoiceLookupProvidersDetail

QList<std::shared_ptr<const ProviderDecl>> InvoiceLookupProviders()
{
    using namespace InvoiceLookupProvidersDetail;
    return {userDeposits(), processGroups()};
}
