/*
 * Declares three read-only providers over a person's addresses, phones and e-mails. They share one
 * pattern: key and classification columns from the base table, a display text where the parts are
 * stored apart, the classification's name through a join, and a filter on the PER_ID parameter,
 * which the caller has to supply.
 */
#include "server/persons/PerViewProviders.h"

#include "server/ProviderColumns.h"
#include "server/persons/PersonCatalogsSchema.h"
#include "server/persons/PersonsSchema.h"

QList<std::shared_ptr<const ProviderDecl>> PerViewProviders()
{
    // The left joins keep a row whose locality or classification is not set. Each optional part
    // sits with its label inside one COALESCE, so a null part drops its label too: street "Calle
    // 9", number 120, no floor and flat B give "Calle 9 120 Dto. B". The phone text works the same
    // way, with the area code and its space left out together when the code is null.
    return {
        ProviderBuilder(u"prPerDomView", Tables::PerDom(), u"PER_DOM")
            .take({u"PER_DOM_ID", u"PER_ID", u"LOC_ID", u"DOM_CLASIF_ID", u"DEFECTO"})
            .computed(u"DOMICILIO",
                      u"PER_DOM.CALLE || COALESCE(' ' || PER_DOM.NUMERO, '') || COALESCE(' Piso ' || PER_DOM.PISO, '') "
                      "|| COALESCE(' Dto. ' || PER_DOM.DEPTO, '')",
                      ftString, 200)
            .join(u"LEFT JOIN LOCALIDADES LOCALIDADES ON LOCALIDADES.LOC_ID = PER_DOM.LOC_ID "
                  "LEFT JOIN DOM_CLASIF DOM_CLASIF ON DOM_CLASIF.DOM_CLASIF_ID = PER_DOM.DOM_CLASIF_ID")
            .show(Tables::Localidades(), u"LOCALIDADES", {u"LOCALIDAD", u"CP"})
            .show(Tables::DomClasif(), u"DOM_CLASIF", {u"DOM_CLASIF"})
            .where(u"PER_DOM.PER_ID = :PER_ID")
            .param(u"PER_ID")
            .readOnly()
            .build(),
        ProviderBuilder(u"prPerTelView", Tables::PerTel(), u"PER_TEL")
            .take({u"PER_TEL_ID", u"PER_ID", u"TEL_CLASIF_ID"})
            .computed(u"NRO_TEL", u"COALESCE(PER_TEL.COD_AREA || ' ', '') || PER_TEL.NRO_TEL", ftString, 41)
            .take({u"DEFECTO"})
            .join(u"LEFT JOIN TEL_CLASIF TEL_CLASIF ON TEL_CLASIF.TEL_CLASIF_ID = PER_TEL.TEL_CLASIF_ID")
            .show(Tables::TelClasif(), u"TEL_CLASIF", {u"TEL_CLASIF"})
            .where(u"PER_TEL.PER_ID = :PER_ID")
            .param(u"PER_ID")
            .readOnly()
            .build(),
        ProviderBuilder(u"prPerMailView", Tables::PerMail(), u"PER_MAIL")
            .take({u"PER_MAIL_ID", u"PER_ID", u"MAIL_CLASIF_ID", u"MAIL", u"DEFECTO"})
            .join(u"LEFT JOIN MAIL_CLASIF MAIL_CLASIF ON MAIL_CLASIF.MAIL_CLASIF_ID = PER_MAIL.MAIL_CLASIF_ID")
            .show(Tables::MailClasif(), u"MAIL_CLASIF", {u"MAIL_CLASIF"})
            .where(u"PER_MAIL.PER_ID = :PER_ID")
            .param(u"PER_ID")
            .readOnly()
            .build(),
    };
}
