/*
 * Declares what the accounting windows and lookups may read: for each list a table, its joins, the
 * columns shown, the parameters and the search fields. Each declaration is a chain on a
 * ProviderBuilder that ends in build(), and two public functions gather the results into one list
 * for the windows and one for the lookups, sharing the builders of accounts and fiscal years. The
 * declarations finished here are read-only. AssignmentsBuilder is the exception in form: it hands
 * back an unfinished builder, so that other code can add its own condition and decide whether rows
 * may be written.
 */
#include "server/accounting/AccountingListProviders.h"

#include "server/ProviderDecl.h"
#include "server/TableDecl.h"
#include "server/accounting/AccountingSchema.h"
#include "server/articles/ArticlesSchema.h"
#include "server/vouchers/ValuesSchema.h"
#include "server/vouchers/VouchersSchema.h"

namespace AccountingListProvidersDetail {

// Returns the builder unfinished, so a caller can still add joins, search fields or a rule before
// build(). Conditions added later must use the alias given here.
ProviderBuilder wholeTable(QStringView name, const TableDecl& table, QStringView alias)
{
    // The chain works on a temporary builder, which is moved into the return value before it goes
    // out of scope.
    return std::move(ProviderBuilder(name, table, alias).takeAll());
}

// For small catalogues read whole: no condition, no parameter and no search field.
std::shared_ptr<const ProviderDecl> list(QStringView name, const TableDecl& table, QStringView alias)
{
    return wholeTable(name, table, alias).readOnly().build();
}

// The accounts of a chart (every chart for -1), as the tree, the picker and
// the entry lines read them; conditions name the table "CBL".
std::shared_ptr<const ProviderDecl> accounts()
{
    // The group is a LEFT JOIN, so an account without one is still listed with an empty group
    // text. In the condition a null, 0 or -1 chart lets all charts through, while 2 keeps the
    // accounts of chart 2.
    return ProviderBuilder(u"prCbls", Tables::Cbls(), u"CBL")
        .take({u"CBL_ID", u"CBL_DSCR", u"CBL_CODCTA", u"CBL_COD", u"CBL_COD_EXT", u"CBL_GRP_ID", u"RECIBE_ASIENTO",
               u"ACTIVA", u"PARENT_ID", u"ROOT_ID", u"NRO_NIVEL", u"NOTA", u"CBL_PLAN_ID"})
        .join(u"LEFT JOIN CBL_GRUPOS GRP ON GRP.CBL_GRP_ID = CBL.CBL_GRP_ID "
              "JOIN CBL_PLANES PLN ON PLN.CBL_PLAN_ID = CBL.CBL_PLAN_ID")
        .show(Tables::CblGrupos(), u"GRP", {u"CBL_GRUPO_DSCR"})
        .show(Tables::CblPlanes(), u"PLN", {u"CBL_PLAN"})
        .where(u"(COALESCE(:CBL_PLAN_ID, -1) <= 0 OR CBL.CBL_PLAN_ID = :CBL_PLAN_ID)")
        .param(u"CBL_PLAN_ID")
        .searchable(u"CBL_DSCR", u"Descripción")
        .searchable(u"CBL_CODCTA", u"Código")
        .searchable(u"CBL_COD", u"Cód. Interno")
        .readOnly()
        .build();
}

// The drop-down account tree of a chart: key, parent, level and root.
std::shared_ptr<const ProviderDecl> accountTree()
{
    // Unlike the account list, this one has no value for all charts: the parameter must be a real
    // chart key, since null matches no row. The name "prCbl" is also used by the single-account
    // and the editable declarations, so these cannot share one set of names.
    return ProviderBuilder(u"prCbl", Tables::Cbls(), u"CBL")
        .take({u"CBL_ID", u"PARENT_ID", u"ROOT_ID", u"NRO_NIVEL", u"CBL_DSCR", u"CBL_CODCTA", u"RECIBE_ASIENTO",
               u"ACTIVA", u"CBL_PLAN_ID"})
        .where(u"CBL.CBL_PLAN_ID = :CBL_PLAN_ID")
        .param(u"CBL_PLAN_ID")
        .readOnly()
        .build();
}

// The same declaration is served under two names, one for the windows and one for the lookups. The
// rounding account is a LEFT JOIN because a year may have none; an inner join would drop that year
// from the list.
std::shared_ptr<const ProviderDecl> fiscalYears(QStringView name)
{
    return wholeTable(name, Tables::CblEjercicios(), u"CBL_EJER")
        .join(u"JOIN CBL_EJER_ESTADOS EST ON EST.CBL_EJER_EST_ID = CBL_EJER.CBL_EJER_EST_ID "
              "JOIN CBL_PLANES PLN ON PLN.CBL_PLAN_ID = CBL_EJER.CBL_PLAN_ID "
              "LEFT JOIN CBLS CBL ON CBL.CBL_ID = CBL_EJER.CBL_ROUND_ID")
        .computed(u"CBL_ESTADO", u"EST.CBL_EJER_ESTADO", ftString, 50)
        .show(Tables::CblPlanes(), u"PLN", {u"CBL_PLAN"})
        .show(Tables::Cbls(), u"CBL", {u"CBL_CODCTA", u"CBL_DSCR"})
        .searchable(u"CBL_EJER_DSCR", u"Descripción")
        .readOnly()
        .build();
}

// A sub-period counts as closed when IS_CLOSED is 'S'; any other value, null included, reads
// "Abierto". The size 7 fits both words exactly, so a longer text needs a larger size.
std::shared_ptr<const ProviderDecl> subPeriods()
{
    return wholeTable(u"prCblEjercicioSubper", Tables::CblEjerciciosDet(), u"d")
        .computed(u"CBL_EJER_DET_STATUS", u"CASE WHEN d.IS_CLOSED = 'S' THEN 'Cerrado' ELSE 'Abierto' END", ftString, 7)
        .where(u"d.CBL_EJER_ID = :CBL_EJER_ID")
        .param(u"CBL_EJER_ID")
        .readOnly()
        .build();
}

// A model's line names a group, not an account, so the join turns each line into one row per
// account of its group. Two lines whose groups hold 3 and 2 accounts give 5 rows, and a group
// without accounts gives none.
std::shared_ptr<const ProviderDecl> modelAccounts()
{
    // CBL_MODEL_DET_ID repeats across the accounts of one line, so the row key needs CBL_ID as
    // well.
    return ProviderBuilder(u"prCblModelCtas", Tables::CblModelosDet(), u"d")
        .take({u"CBL_MODEL_DET_ID"})
        .join(u"JOIN CBLS c ON c.CBL_GRP_ID = d.CBL_GRP_ID JOIN CBL_GRUPOS g ON g.CBL_GRP_ID = d.CBL_GRP_ID")
        .show(Tables::Cbls(), u"c", {u"CBL_ID", u"CBL_CODCTA", u"CBL_DSCR", u"CBL_COD", u"RECIBE_ASIENTO"})
        .take({u"CBL_GRP_ID", u"CBL_MOVOPER_ID"})
        .show(Tables::CblGrupos(), u"g", {u"CBL_GRUPO_DSCR"})
        .keys({u"CBL_MODEL_DET_ID", u"CBL_ID"})
        .where(u"d.CBL_MODEL_ID = :CBL_MODEL_ID")
        .param(u"CBL_MODEL_ID")
        .readOnly()
        .build();
}

// Accounts with a null group never match the condition, so they appear under no group.
std::shared_ptr<const ProviderDecl> groupAccounts()
{
    return ProviderBuilder(u"prCblGrp", Tables::Cbls(), u"c")
        .take({u"CBL_ID", u"CBL_CODCTA", u"CBL_DSCR", u"CBL_COD", u"RECIBE_ASIENTO"})
        .where(u"c.CBL_GRP_ID = :CBL_GRP_ID")
        .param(u"CBL_GRP_ID")
        .readOnly()
        .build();
}

// Adds the kind's name and a condition to the shared assignments query. The condition names
// CBL_BZO because that is the alias AssignmentsBuilder sets.
std::shared_ptr<const ProviderDecl> kindAssignments()
{
    return AssignmentsBuilder(u"prVw_CblBzo")
        .join(u"JOIN BIZ_OBJ BO ON BO.BZO_ID = CBL_BZO.BZO_ID")
        .computed(u"OBJ_NAME", u"BO.BZO_DSCR", ftString, 50)
        .where(u"CBL_BZO.BZO_ID = :BZO_ID")
        .param(u"BZO_ID", ftSmallint)
        .readOnly()
        .build();
}

// The kinds of business objects whose instances a stored query lists: the
// ones accounts can be assigned to.
std::shared_ptr<const ProviderDecl> assignableKinds()
{
    // The inner join is the filter: a kind with no row in CBL_BZO_SQL drops out. In the demo rows
    // articles (3) are offered and banks (4) are not.
    return ProviderBuilder(u"prBizObj", Tables::BizObj(), u"BO")
        .take({u"BZO_ID"})
        .join(u"JOIN CBL_BZO_SQL Q ON Q.BZO_ID = BO.BZO_ID")
        .computed(u"OBJ_NAME", u"BO.BZO_DSCR", ftString, 50)
        .readOnly()
        .build();
}

} // namespace AccountingListProvidersDetail

using namespace AccountingListProvidersDetail;

ProviderBuilder AssignmentsBuilder(QStringView name)
{
    // This alias is part of the contract with callers, whose conditions are written against
    // CBL_BZO.
    ProviderBuilder builder(name, Tables::CblBzo(), u"CBL_BZO");
    // The operation must exist, but the other joins are LEFT, so an assignment without account,
    // value type or accrual kind stays visible and editable. Group and chart are reached through
    // the account and are empty whenever it is.
    builder.takeAll()
        .join(u"JOIN CBL_OPERACIONES o ON o.CBL_OPER_ID = CBL_BZO.CBL_OPER_ID "
              "LEFT JOIN CBLS c ON c.CBL_ID = CBL_BZO.CBL_ID "
              "LEFT JOIN CBL_GRUPOS g ON g.CBL_GRP_ID = c.CBL_GRP_ID "
              "LEFT JOIN CBL_PLANES p ON p.CBL_PLAN_ID = c.CBL_PLAN_ID "
              "LEFT JOIN VAL_TIPOS v ON v.VAL_TIPO_ID = CBL_BZO.VAL_TIPO_ID "
              "LEFT JOIN CBL_DEVENG_TIPOS t ON t.CBL_DEVENG_TIPO_ID = CBL_BZO.CBL_DEVENG_TIPO_ID "
              "LEFT JOIN CBL_MOV_OPER m ON m.CBL_MOVOPER_ID = CBL_BZO.CBL_MOVOPER_ID "
              "LEFT JOIN CBL_BZO_FIELDS f ON f.CBL_BZO_FIELD_NAME = CBL_BZO.IMP_FIELD")
        .clientOnly(u"OBJ_DESCRIPCION", u"CAST(NULL AS VARCHAR(223))", ftString, 223)
        .show(Tables::CblOperaciones(), u"o", {u"CBL_OPERACION"})
        .show(Tables::ValTipos(), u"v", {u"VAL_TIPO"})
        .show(Tables::Cbls(), u"c", {u"CBL_DSCR"})
        .show(Tables::CblGrupos(), u"g", {u"CBL_GRUPO_DSCR"})
        .show(Tables::Cbls(), u"c", {u"CBL_COD", u"CBL_CODCTA"})
        .show(Tables::CblPlanes(), u"p", {u"CBL_PLAN"})
        .show(Tables::CblDevengTipos(), u"t", {u"CBL_DEVENG_TIPO"})
        .show(Tables::CblBzoFields(), u"f", {u"CBL_BZO_FIELD_DSCR"})
        .show(Tables::CblMovOper(), u"m", {u"CBL_MOVOPERACION"});
    // No condition, rule or read-only mark is set yet; the caller adds these and calls build().
    return builder;
}

// Names must be distinct within this list, but "prCbls" and "prCblPlanes" also occur among the
// lookups. The charts differ there: this version can be searched by description.
QList<std::shared_ptr<const ProviderDecl>> AccountingListProviders()
{
    return {
        accounts(),
        wholeTable(u"prCblPlanes", Tables::CblPlanes(), u"CBL_PLAN").searchable(u"CBL_PLAN", u"Descripción").readOnly().build(),
        wholeTable(u"prCblOperaciones", Tables::CblOperaciones(), u"o")
            .searchable(u"CBL_OPERACION", u"Operación")
            .readOnly()
            .build(),
        fiscalYears(u"prCblEjercicios"),
        subPeriods(),
        wholeTable(u"prCblAsiClasifs", Tables::CblAsiClasif(), u"a")
            .searchable(u"CBL_ASI_CLASIF", u"Clasificación")
            .readOnly()
            .build(),
        ProviderBuilder(u"prCblModelos", Tables::CblModelos(), u"m")
            .take({u"CBL_MODEL_ID", u"NRO_MODELO", u"CBL_MODEL_DSCR"})
            .searchable(u"CBL_MODEL_DSCR", u"Descripción")
            .readOnly()
            .build(),
        modelAccounts(),
        groupAccounts(),
        kindAssignments(),
        assignableKinds(),
    };
}

// The year states expose their text as CBL_ESTADO, the same column name the fiscal-year
// declaration uses.
QList<std::shared_ptr<const ProviderDecl>> AccountingLookupProviders()
{
    return {
        accounts(),
        accountTree(),
        list(u"prCblPlanes", Tables::CblPlanes(), u"CBL_PLAN"),
        list(u"prCblGrupos", Tables::CblGrupos(), u"CBL_GRUPOS"),
        list(u"prCblOper", Tables::CblOperaciones(), u"CBL_OPER"),
        list(u"prCblMovOper", Tables::CblMovOper(), u"CBL_MOV_OPER"),
        list(u"prCblDevengTipo", Tables::CblDevengTipos(), u"CBL_DEVENG_TIPOS"),
        wholeTable(u"prCblEjerEstado", Tables::CblEjerEstados(), u"EST")
            .computed(u"CBL_ESTADO", u"EST.CBL_EJER_ESTADO", ftString, 50)
            .readOnly()
            .build(),
        fiscalYears(u"prCblEjerc"),
        list(u"prCblAsiClasif", Tables::CblAsiClasif(), u"CBL_ASI_CLASIF"),
        list(u"prCblAsiEstado", Tables::CblAsiEstados(), u"CBL_ASI_ESTADOS"),
        list(u"prCblBzoFields", Tables::CblBzoFields(), u"CBL_BZO_FIELDS"),
        list(u"prValTipos", Tables::ValTipos(), u"VAL_TIPOS"),
    };
}

// The declaration sets no condition of its own, so the request has to narrow it to one account; by
// itself it spans the accounts of all charts.
std::shared_ptr<const ProviderDecl> AccountSingleObjectProvider()
{
    return ProviderBuilder(u"prCbl", Tables::Cbls(), u"CBL")
        .take({u"CBL_ID", u"CBL_COD", u"CBL_CODCTA", u"CBL_DSCR", u"ACTIVA", u"RECIBE_ASIENTO", u"CBL_PLAN_ID",
               u"SQL_TEXT"})
        .join(u"JOIN CBL_PLANES PLN ON PLN.CBL_PLAN_ID = CBL.CBL_PLAN_ID")
        .show(Tables::CblPlanes(), u"PLN", {u"CBL_PLAN"})
        .readOnly()
        .build();
}
