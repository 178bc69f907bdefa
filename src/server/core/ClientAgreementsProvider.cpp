/*
 * Declares a read-only list of agreements, each joined to its type, leaving out one kind of owner
 * by its BZO_ID.
 */
#include "server/core/ClientAgreementsProvider.h"

#include "server/ProviderColumns.h"
#include "server/core/AgreementsSchema.h"

namespace ClientAgreementsProviderDetail {

// The BZO_ID of agreements made with providers.
constexpr int ProviderObject = 2;

} // namespace ClientAgreementsProviderDetail

std::shared_ptr<ProviderDecl> ClientAgreementsProvider()
{
    // The filter is an inequality, so an agreement whose BZO_ID is null is left out as well.
    return ProviderBuilder(u"prConvenioCli", Tables::Convenios(), u"CONVENIOS")
        .take({u"CONV_ID", u"CONV_TIPO_ID", u"BZO_ID", u"ID", u"CONV_DSCR", u"FEC_INI", u"FEC_FIN", u"CONV_NRO",
               u"CTA_ID", u"ART_ID", u"PORC_DTO_RGO"})
        .join(u"JOIN CONV_TIPOS CONV_TIPOS ON CONV_TIPOS.CONV_TIPO_ID = CONVENIOS.CONV_TIPO_ID")
        .show(Tables::ConvTipos(), u"CONV_TIPOS", {u"CONVENIO_TIPO"})
        .where(u"CONVENIOS.BZO_ID <> %1"_qs.arg(ClientAgreementsProviderDetail::ProviderObject))
        .label(u"CONV_DSCR", u"Convenio")
        .label(u"CONVENIO_TIPO", u"Tipo")
        .readOnly()
        .build();
}
