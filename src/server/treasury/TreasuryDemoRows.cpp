/*
 * Writes demo rows for vouchers: definition properties, value rules and concept articles. The
 * helpers share no state beyond the database passed in. Properties and articles are built by
 * selecting from stored rows, so those must exist first.
 */
#include "server/treasury/TreasuryDemoRows.h"

#include "server/Database.h"
#include "server/core/BzoPropsSchema.h"

namespace TreasuryDemoRowsDetail {

// The section of a process definition that names its value-state rules.
constexpr int ValuesSection = 3;

} // namespace TreasuryDemoRowsDetail

void InsertDefinitionProperty(Database& database, int definition, const QString& name, const QString& value)
{
    // The SELECT turns the property's name into its key; a name BZO_PROPS lacks inserts no row.
    database.exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT ?, BZOPROP_ID, ?, ? "
                  "FROM BZO_PROPS WHERE BZO_ID = ? AND PROP_NAME = ?"_qs,
                  {BzoCbteDef, definition, value, BzoCbteDef, name});
}

void InsertValueRule(Database& database, int process, int valueType, int initialState, int finalState, int accountType,
                     int direction)
{
    const int id = database.scalar(u"SELECT COALESCE(MAX(VALESTEVOL_ID), 0) + 1 FROM VAL_EST_EVOL"_qs).toInt();
    // An initial state of 0 is stored as NULL, so the rule joins to no state name.
    database.exec(u"INSERT INTO VAL_EST_EVOL (VALESTEVOL_ID, VAL_TIPO_ID, VALEST_INI_ID, VALEST_FIN_ID, CTA_TIPO_ID, "
                  "CTAMOV_OPER_ID, CTAMOV_EST_ID, CTA_TIPO_VIRTUAL_ID) VALUES (?, ?, ?, ?, ?, ?, 1, NULL)"_qs,
                  {id, valueType, initialState > 0 ? QVariant(initialState) : QVariant(), finalState, accountType,
                   direction});
    // Without this link the rule exists, but ValueTypesProvider lists it for no process.
    database.exec(u"INSERT INTO PRCSECDEF (PRC_ID, PRCSEC_ID, ID) VALUES (?, ?, ?)"_qs, {process, TreasuryDemoRowsDetail::ValuesSection, id});
}

QVariant InsertConceptArticle(Database& database, const QString& code, const QString& name, int group)
{
    // The fields not passed in are copied from the lowest ART_ID of group 3; with that group empty
    // nothing is inserted.
    return database.insertReturning(
        u"INSERT INTO ARTICULOS (COD_ART, DESCRIPCION, ART_GRP_ID, ART_CLASIF_ID, ART_CATEG_ID, PERFIL_ID, MDA_CTO_ID, "
        "AFIP_ART_TIPO_ID) SELECT ?, ?, ?, 3, ART_CATEG_ID, PERFIL_ID, MDA_CTO_ID, AFIP_ART_TIPO_ID FROM ARTICULOS "
        "WHERE ART_ID = (SELECT MIN(ART_ID) FROM ARTICULOS WHERE ART_GRP_ID = 3)"_qs,
        {code, name, group}, u"ART_ID"_qs);
}
