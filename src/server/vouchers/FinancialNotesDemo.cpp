#include "server/vouchers/FinancialNotesDemo.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/SqlDialect.h"
#include "server/core/BzoPropsSchema.h"
#include "server/vouchers/SalesVouchersDemo.h"
#include "server/vouchers/VoucherDefinitionsDemo.h"

#include "common/DateTime.h"

#include <QString>
#include <QVariant>

namespace FinancialNotesDemoDetail {

constexpr int CreditNoteProcess = 72;
constexpr int CreditNoteType = 3;

void insertCreditNote(Database& database)
{
    const int definition = NextDemoDefinitionId(database);
    database.exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID) "
                  "VALUES (?, 1, ?, 1, 'Nota de Crédito financiera', ?)"_qs,
                  {definition, CreditNoteType, CreditNoteProcess});
    database.exec(u"INSERT INTO BZO_PROP_DEF (BZO_ID, BZOPROP_ID, ID, VALOR) SELECT ?, BZOPROP_ID, ?, 'S' "
                  "FROM BZO_PROPS WHERE BZO_ID = ? AND PROP_NAME = 'USA_TALONARIO'"_qs,
                  {BzoCbteDef, definition, BzoCbteDef});
    const QVariant book = database.scalar(
        u"SELECT MIN(TAL_ID) FROM TALONARIOS WHERE CBTETIPO_ID = ? AND LETRA_CBTE = 'A' AND PTO_VTA = 3"_qs,
        {CreditNoteType});
    database.exec(u"INSERT INTO TALONARIO_CBTEDEF (TAL_ID, CBTEDEF_ID) VALUES (?, ?)"_qs, {book, definition});
    database.exec(u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) "
                  "SELECT p.PC_ID, u.USR_ID, ?, ?, 'S' FROM PCS p, USUARIOS u "
                  "WHERE p.PC_NOMBRE IN ('PC-CAJA-1', 'PC-ADMIN')"_qs,
                  {book, definition});
}

// Financing interest: a concept of its own, untaxed.
void insertInterestConcept(Database& database)
{
    database.exec(u"INSERT INTO ARTICULOS (COD_ART, DESCRIPCION, ART_GRP_ID, ART_CLASIF_ID, ART_CATEG_ID, ART_FLIA_ID, "
                  "U_MED_VTA_ID, PERFIL_ID, MDA_CTO_ID, PR_CPRA, PR_CTO, AFIP_ART_TIPO_ID, FEC_ALTA) "
                  "VALUES ('INTFIN', 'Intereses por financiación', 3, 0, 4, 1, 1, 3, 1, 0, 0, 2, ?)"_qs,
                  {SqlDialect::dateTimeText(TDateTime::encodeDateTime(2026, 10, 1, 9, 0, 0))});
}

} // namespace FinancialNotesDemoDetail

void AddFinancialNotesDemoMigrations(Migrations& migrations)
{
    using namespace FinancialNotesDemoDetail;
    MigrationStep demo;
    demo.version = 1;
    demo.code = [](Database& database) {
        insertCreditNote(database);
        insertInterestConcept(database);
        // A note settled in cash pays the client back from the cashier's box.
        InsertCashPaidOut(database, CreditNoteProcess);
    };
    migrations.add(u"financial_notes"_qs, {demo});
}
