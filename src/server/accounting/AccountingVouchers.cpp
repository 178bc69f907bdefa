/*
 * Makes the database view VW_CBTES_CBL, which puts each voucher beside its accounting flags, and
 * builds the read-only providers that query it. The view's SQL and the column declaration in
 * VwCbtesCbl are two separate texts that have to agree, since the providers take their columns
 * from the declaration and their rows from the view. Migration steps create the view and later
 * replace it. The providers then serve the plain list, a filtered selection, and the entry lines
 * booked for one voucher, which come from the entry tables rather than from the view.
 */
#include "server/accounting/AccountingVouchers.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/ProviderColumns.h"
#include "server/TableDecl.h"
#include "server/accounting/AccountingSchema.h"
#include "server/accounting/LedgerQueries.h"

namespace AccountingVouchersDetail {

using namespace TableColumns;

// The entry state that counts as having no entry when TIENE_ASIENTO is worked out. The 0 compared
// with CBTE_EST_ID in selection() is a voucher state, a different column, and doesn't follow this
// constant.
constexpr int AnnulledEntry = 0;

void createView(Database& database)
{
    // The voucher's own type wins over its definition's, and the same COALESCE picks the T row, so
    // the flags follow the type shown. With SIGNO 1 and a CBL_CBTE_GEN_ASI row of 'N',
    // RECIBE_ASIENTO_PROP is 'S' but GENERA_ASIENTO is 'N'; without that row both are 'S'. MAX
    // over CBTE_DATOS keeps one row per voucher however many data rows it has, and gives null when
    // there are none. The condition put in for %2 is built for the alias C, so the two must change
    // together.
    database.exec(
        u"CREATE VIEW VW_CBTES_CBL AS SELECT C.CBTE_ID, C.CBTEDEF_ID, D.BZO_ID, B.BZO_DSCR AS OBJ_NAME, "
        "COALESCE(C.CBTETIPO_ID, D.CBTETIPO_ID) AS CBTETIPO_ID, D.CBTE_DSCR, D.CBTECLASIF_ID, K.CBTE_CLASIF, "
        "C.CBTE_EST_ID, E.CBTE_ESTADO, C.CBTE_PTOVTA, C.CBTE_NRO, C.CBTE_LETRA, "
        "(SELECT MAX(X.RZ_SOC) FROM CBTE_DATOS X WHERE X.CBTE_ID = C.CBTE_ID) AS RZ_SOC, "
        "(SELECT MAX(X.CUIT) FROM CBTE_DATOS X WHERE X.CBTE_ID = C.CBTE_ID) AS CUIT, "
        "C.FEC_EMISION, C.FEC_VENC, C.FEC_IMPUT, CAST(NULL AS DATE) AS FEC_CONFIRM, C.FEC_INGRESO, C.FEC_ALTA, "
        "U.USR_NAME, C.IMPORTE, C.SALDO, 'FEC_EMISION' AS FEC_ASI_FIELD, C.FEC_EMISION AS FEC_CBL, "
        "CASE WHEN (T.SIGNO <> 0 OR %2) AND NOT EXISTS (SELECT 1 FROM CBL_CBTE_GEN_ASI G WHERE G.CBTE_ID = C.CBTE_ID "
        "AND G.GENERA_ASIENTO = 'N') THEN 'S' ELSE 'N' END AS GENERA_ASIENTO, "
        "CASE WHEN T.SIGNO <> 0 OR %2 THEN 'S' ELSE 'N' END AS RECIBE_ASIENTO_PROP, "
        "CASE WHEN EXISTS (SELECT 1 FROM CBL_ASI_CBTES A JOIN CBL_ASIENTOS S ON S.CBL_ASI_ID = A.CBL_ASI_ID "
        "WHERE A.CBTE_ID = C.CBTE_ID AND S.CBL_ASI_EST_ID <> %1) THEN 'S' ELSE 'N' END AS TIENE_ASIENTO, "
        "C.TAL_ID, 'N' AS SELEC, C.LN_CRED_ID, L.LN_DESCRIPCION, CAST(NULL AS VARCHAR(100)) AS CONV_CLI_DSCR, "
        "C.NRO_CBTE, G.CBTE_GRUPO AS GRP_DSCR "
        "FROM CBTES C JOIN CBTE_DEF D ON D.CBTEDEF_ID = C.CBTEDEF_ID JOIN BIZ_OBJ B ON B.BZO_ID = D.BZO_ID "
        "LEFT JOIN CBTES_CLASIF K ON K.CBTECLASIF_ID = D.CBTECLASIF_ID "
        "LEFT JOIN CBTE_ESTADOS E ON E.CBTE_EST_ID = C.CBTE_EST_ID "
        "LEFT JOIN CBTE_TIPOS T ON T.CBTETIPO_ID = COALESCE(C.CBTETIPO_ID, D.CBTETIPO_ID) "
        "LEFT JOIN USUARIOS U ON U.USR_ID = C.USR_ID LEFT JOIN LINEAS_CREDITO L ON L.LN_CRED_ID = C.LN_CRED_ID "
        "LEFT JOIN CBTE_GRUPOS G ON G.CBTEGRP_ID = C.CBTEGRP_ID"_qs.arg(
            QString::number(AnnulledEntry), LedgerQueries::PaysAPaymentOrderCondition(u"C"_qs)));
}

// The cashier's payments of payment orders take entries too.
void replaceView(Database& database)
{
    // The drop has to come first, because CREATE VIEW fails while the name is taken.
    database.exec(u"DROP VIEW VW_CBTES_CBL"_qs);
    createView(database);
}

// Each name serves twice in chosenDate(), as the text compared with the parameter and as a column
// of the view, so an entry here must be a real date column of VW_CBTES_CBL and fit the VARCHAR(20)
// of the cast.
const QStringList DateFields{u"FEC_CBL"_qs, u"FEC_EMISION"_qs, u"FEC_VENC"_qs, u"FEC_IMPUT"_qs, u"FEC_ALTA"_qs};

// The date column a clerk chose, named by a bound parameter: any other name
// matches nothing.
QString chosenDate()
{
    QString cases;
    for (const QString& field : DateFields)
        cases += u" WHEN '%1' THEN VW_CBTES_CBL.%1"_qs.arg(field);
    // For FEC_VENC the CASE yields VW_CBTES_CBL.FEC_VENC. With no matching WHEN it yields null,
    // and a comparison with null is not true, so the row drops out. The parameter is only
    // compared, and never becomes part of the SQL text.
    return u"CASE CAST(:FEC_FIELD AS VARCHAR(20))%1 END"_qs.arg(cases);
}

std::shared_ptr<const ProviderDecl> vouchers()
{
    return ProviderBuilder(u"prCbtesCbl", Tables::VwCbtesCbl(), u"VW_CBTES_CBL").takeAll().readOnly().build();
}

std::shared_ptr<const ProviderDecl> selection()
{
    // A null id becomes 0 and so falls into the branch that filters by object, definition and
    // dates.
    const QString byId = u"COALESCE(CAST(:CBTE_ID AS INTEGER), 0)"_qs;
    // With CBTE_ID 57 the object, definition and dates are ignored, but the last condition stands
    // outside both branches: voucher 57, if annulled, still comes back only with INC_ANUL 'S'. A
    // voucher with a null state is likewise left out unless 'S' is given. Both ends of the date
    // range are included.
    return ProviderBuilder(u"prCbtesCblSelec", Tables::VwCbtesCbl(), u"VW_CBTES_CBL")
        .takeAll()
        .where(u"((%1 > 0 AND VW_CBTES_CBL.CBTE_ID = %1) OR (%1 <= 0 "
               "AND (COALESCE(CAST(:BZO_ID AS INTEGER), 0) <= 0 OR VW_CBTES_CBL.BZO_ID = :BZO_ID) "
               "AND (COALESCE(CAST(:CBTEDEF_ID AS INTEGER), 0) <= 0 OR VW_CBTES_CBL.CBTEDEF_ID = :CBTEDEF_ID) "
               "AND %2 >= :FEC_INI AND %2 <= :FEC_FIN)) "
               "AND (CAST(:INC_ANUL AS VARCHAR(1)) = 'S' OR VW_CBTES_CBL.CBTE_EST_ID <> 0)"_qs.arg(byId, chosenDate()))
        .param(u"CBTE_ID")
        .param(u"BZO_ID")
        .param(u"CBTEDEF_ID")
        .param(u"FEC_FIELD", ftString)
        .param(u"FEC_INI", ftDate)
        .param(u"FEC_FIN", ftDate)
        .param(u"INC_ANUL", ftString)
        .readOnly()
        .build();
}

// Starts from the entry lines and reaches the voucher through CBL_ASI_CBTES, so an entry that
// groups several vouchers shows all its lines for each of them, not just that voucher's share.
// Annulled entries are listed too, with their state in CBL_ASI_ESTADO, so a voucher whose
// TIENE_ASIENTO is 'N' can still have lines here.
std::shared_ptr<const ProviderDecl> voucherEntryLines()
{
    return ProviderBuilder(u"prCbteCblAsiDet", Tables::CblAsientosDet(), u"DET")
        .take({u"CBL_ASI_DET_ID", u"CBL_ASI_ID", u"CBL_ID", u"IMP_DEBE", u"IMP_HABER"})
        .join(u"JOIN CBL_ASIENTOS E ON E.CBL_ASI_ID = DET.CBL_ASI_ID "
              "JOIN CBL_ASI_CBTES A ON A.CBL_ASI_ID = E.CBL_ASI_ID JOIN CBLS C ON C.CBL_ID = DET.CBL_ID "
              "LEFT JOIN CBL_GRUPOS G ON G.CBL_GRP_ID = C.CBL_GRP_ID "
              "LEFT JOIN CBL_EJERCICIOS Y ON Y.CBL_EJER_ID = E.CBL_EJER_ID "
              "LEFT JOIN CBL_ASI_ESTADOS S ON S.CBL_ASI_EST_ID = E.CBL_ASI_EST_ID "
              "LEFT JOIN CBL_ASI_TIPOS T ON T.CBL_ASI_TIPO_ID = E.CBL_ASI_TIPO_ID")
        .computed(u"CBTE_ID", u"A.CBTE_ID", ftInteger)
        .computed(u"NRO_ASIENTO", u"E.NRO_ASIENTO", ftInteger)
        .computed(u"NRO_MINUTA", u"E.NRO_MINUTA", ftInteger)
        .computed(u"FECHA", u"E.FECHA", ftDate)
        .computed(u"CBL_ASIENTO_DSCR", u"E.CBL_ASIENTO_DSCR", ftString, 200)
        .show(Tables::Cbls(), u"C", {u"CBL_COD", u"CBL_CODCTA", u"CBL_DSCR"})
        .show(Tables::CblGrupos(), u"G", {u"CBL_GRUPO_DSCR"})
        .show(Tables::CblEjercicios(), u"Y", {u"CBL_EJER_DSCR"})
        .show(Tables::CblAsiEstados(), u"S", {u"CBL_ASI_ESTADO"})
        .show(Tables::CblAsiTipos(), u"T", {u"CBL_ASI_TIPO"})
        .where(u"A.CBTE_ID = :CBTE_ID")
        .param(u"CBTE_ID")
        .readOnly()
        .build();
}

} // namespace AccountingVouchersDetail

const TableDecl& Tables::VwCbtesCbl()
{
    using namespace TableColumns;
    // Columns stand in the order of the view's SELECT list. A column added or resized here changes
    // nothing in the database: createView needs the same change, and a migration step has to make
    // the view again.
    static const TableDecl table{u"VW_CBTES_CBL", {
        Key(u"CBTE_ID"),
        Smallint(u"CBTEDEF_ID"),
        Smallint(u"BZO_ID"),
        Text(u"OBJ_NAME", 50),
        Smallint(u"CBTETIPO_ID"),
        Text(u"CBTE_DSCR", 50),
        Smallint(u"CBTECLASIF_ID"),
        Text(u"CBTE_CLASIF", 50),
        Smallint(u"CBTE_EST_ID"),
        Text(u"CBTE_ESTADO", 30),
        Smallint(u"CBTE_PTOVTA"),
        Integer(u"CBTE_NRO"),
        Text(u"CBTE_LETRA", 1),
        Text(u"RZ_SOC", 170),
        Text(u"CUIT", 11),
        Date(u"FEC_EMISION"),
        Date(u"FEC_VENC"),
        Date(u"FEC_IMPUT"),
        Date(u"FEC_CONFIRM"),
        Date(u"FEC_INGRESO"),
        DateTime(u"FEC_ALTA"),
        Text(u"USR_NAME", 50),
        Bcd(u"IMPORTE", 18, 2),
        Bcd(u"SALDO", 18, 2),
        Text(u"FEC_ASI_FIELD", 20),
        Date(u"FEC_CBL"),
        Text(u"GENERA_ASIENTO", 1),
        Text(u"RECIBE_ASIENTO_PROP", 1),
        Text(u"TIENE_ASIENTO", 1),
        Smallint(u"TAL_ID"),
        Text(u"SELEC", 1),
        Smallint(u"LN_CRED_ID"),
        Text(u"LN_DESCRIPCION", 75),
        Text(u"CONV_CLI_DSCR", 100),
        Text(u"NRO_CBTE", 20),
        Text(u"GRP_DSCR", 50),
    }};
    return table;
}

void AddAccountingVouchersMigrations(Migrations& migrations)
{
    // Both steps run the same createView, so step 1 already makes the view with the current SQL,
    // and step 2 brings a database that holds an earlier one up to it.
    MigrationStep view;
    view.version = 1;
    view.code = AccountingVouchersDetail::createView;
    MigrationStep payouts;
    payouts.version = 2;
    payouts.code = AccountingVouchersDetail::replaceView;
    migrations.add(u"accounting-vouchers"_qs, {view, payouts});
}

QList<std::shared_ptr<const ProviderDecl>> AccountingVoucherProviders()
{
    using namespace AccountingVouchersDetail;
    return {vouchers(), selection(), voucherEntryLines()};
}
