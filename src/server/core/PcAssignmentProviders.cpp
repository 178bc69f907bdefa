/*
 * Builds two read-only providers over assignment tables, one for voucher books and one for
 * accounts. Each takes its own columns, joins the tables its ids point to and shows their names,
 * with search by computer and by user. The declarations are built anew on each call and handed out
 * as shared pointers.
 */
#include "server/core/PcAssignmentProviders.h"

#include "server/CoreSchema.h"
#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/core/GeneralCatalogsSchema.h"
#include "server/core/UserAssignmentsSchema.h"
#include "server/persons/PersonsSchema.h"
#include "server/vouchers/VouchersSchema.h"

QList<std::shared_ptr<const ProviderDecl>> PcAssignmentProviders()
{
    // The first provider's inner joins drop an assignment whose computer, user, book or voucher
    // definition is not found, while the report part uses left joins, so an assignment without
    // reports stays with those columns null. The nested MINs pick one report, the lowest
    // PCUSRTAL_REPSYS_ID within the lowest NRO_ORDEN: of ids 7, 8 and 9 with orders 2, 1 and 1, id
    // 8 is taken. Joining on the order alone would repeat the assignment for each tie. In the
    // second provider PCS is left-joined, so an account with no computer keeps its row with a null
    // PC_NOMBRE.
    return {
        ProviderBuilder(u"prPcUsrTal", Tables::PcUsrTal(), u"PUT")
            .take({u"PC_USR_TAL_ID", u"PC_ID", u"USR_ID", u"TAL_ID", u"CBTEDEF_ID", u"DEFECTO"})
            .join(u"JOIN PCS p ON p.PC_ID = PUT.PC_ID JOIN USUARIOS u ON u.USR_ID = PUT.USR_ID "
                  "JOIN TALONARIOS t ON t.TAL_ID = PUT.TAL_ID JOIN CBTE_DEF d ON d.CBTEDEF_ID = PUT.CBTEDEF_ID "
                  "JOIN CBTES_CLASIF k ON k.CBTECLASIF_ID = d.CBTECLASIF_ID")
            .show(Tables::Pcs(), u"p", {u"PC_NOMBRE"})
            .show(Tables::Usuarios(), u"u", {u"USR_NAME"})
            .show(Tables::Talonarios(), u"t", {u"PTO_VTA", u"LETRA_CBTE", u"DESCRIPCION"})
            .show(Tables::CbteDef(), u"d", {u"CBTE_DSCR", u"CBTECLASIF_ID"})
            .show(Tables::CbtesClasif(), u"k", {u"CBTE_CLASIF"})
            // What the first report of the assignment prints on and how it
            // prints and mails the voucher.
            .join(u"LEFT JOIN PCUSRTAL_REPSYS r ON r.PCUSRTAL_REPSYS_ID = (SELECT MIN(x.PCUSRTAL_REPSYS_ID) "
                  "FROM PCUSRTAL_REPSYS x WHERE x.PC_USR_TAL_ID = PUT.PC_USR_TAL_ID AND x.NRO_ORDEN = "
                  "(SELECT MIN(y.NRO_ORDEN) FROM PCUSRTAL_REPSYS y WHERE y.PC_USR_TAL_ID = PUT.PC_USR_TAL_ID)) "
                  "LEFT JOIN IMPRESORAS i ON i.IMPRESORA_ID = r.IMPRESORA_ID "
                  "LEFT JOIN OPC_IMPR o ON o.OPC_IMP_ID = r.OPC_IMP_ID "
                  "LEFT JOIN MAIL_OPCION m ON m.MAIL_OPC_ID = r.MAIL_OPC_ID "
                  "LEFT JOIN MAIL_TPL mt ON mt.MAIL_TPL_ID = r.MAIL_TPL_ID")
            .computed(u"IMPRESORA", u"i.IMPRESORA", ftString, 60)
            .computed(u"OPCION", u"o.OPCION", ftString, 50)
            .computed(u"OPCION_MAIL", u"m.OPCION_MAIL", ftString, 50)
            .computed(u"MAILTPL_DSCR", u"mt.MAILTPL_DSCR", ftString, 50)
            .searchable(u"PC_NOMBRE", u"PC")
            .searchable(u"USR_NAME", u"Usuario")
            .readOnly()
            .build(),
        // An account bound to no computer is the user's at any of them.
        ProviderBuilder(u"prPcUsrCta", Tables::PcUsrCta(), u"PUC")
            .take({u"PC_USR_CTA_ID", u"PC_ID", u"USR_ID", u"CTA_ID", u"DEFECTO", u"CTA_TIPO_RAIZ_ID"})
            .join(u"LEFT JOIN PCS p ON p.PC_ID = PUC.PC_ID JOIN USUARIOS u ON u.USR_ID = PUC.USR_ID "
                  "JOIN CUENTAS c ON c.CTA_ID = PUC.CTA_ID")
            .show(Tables::Pcs(), u"p", {u"PC_NOMBRE"})
            .show(Tables::Usuarios(), u"u", {u"USR_NAME"})
            .show(Tables::Cuentas(), u"c", {u"CUENTA", u"NRO_CTA"})
            .searchable(u"PC_NOMBRE", u"PC")
            .searchable(u"USR_NAME", u"Usuario")
            .readOnly()
            .build(),
    };
}
