#include "server/credit/AidVoucherTypeDemo.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/core/BzoPropsSchema.h"
#include "server/credit/PaymentProcesses.h"
#include "server/treasury/TreasuryDemoRows.h"
#include "server/vouchers/VouchersSchema.h"
#include "common/VoucherProcesses.h"

#include <QString>
#include <QVariant>

namespace AidVoucherTypeDemoDetail {

constexpr int InvoiceType = 1;
constexpr int AidDefinition = 33;
// The shipped definitions of type 6: client and provider delivery notes, and
// the loan of the credit lines' demo, an aid already.
const QString ShippedDeliveryNoteDefinitions = u"(5, 141, 238)"_qs;
const QString ShippedTypeSixDefinitions = u"(5, 141, 238, 4802)"_qs;
// The economic aid and the variants that copy it: cheque-backed aid, loan
// migration and aid to a provider.
const QString AidDefinitions = u"(33, 7101, 7103, 42)"_qs;

// The shipped cheque-backed aid and loan migration: their dialogs grant a loan
// at once only on a line without pre-approval days, and on any other it waits
// for approval, as the aid does. The provider-agreement aid's dialog makes its
// loans wait by itself.
constexpr struct
{
    int definition;
    int process;
} ShippedWaitingVariants[] = {{7101, VoucherProcesses::ChequeBackedAid}, {7103, VoucherProcesses::LoanMigration}};

bool exists(Database& database, const QString& sql, const QVariantList& binds = {})
{
    return database.scalar(sql, binds).toInt() > 0;
}

// A definition given a state of its own keeps it.
bool hasOwnState(Database& database, int definition)
{
    return exists(database,
                  u"SELECT COUNT(*) FROM BZO_PROP_DEF d JOIN BZO_PROPS p ON p.BZOPROP_ID = d.BZOPROP_ID "
                  "WHERE d.BZO_ID = ? AND d.ID = ? AND p.PROP_NAME = 'CBTE_EST_ID'"_qs,
                  {BzoCbteDef, definition});
}

// Type 6 shipped as the delivery note's. Its delivery notes, their letter
// and books move to a type of their own; only a type 6 still as shipped,
// used by no definition of the clerks' own, becomes the aid's.
void moveDeliveryNotes(Database& database)
{
    if (!exists(database, u"SELECT COUNT(*) FROM CBTE_TIPOS WHERE CBTETIPO_ID = ? AND CBTE_TIPO = 'Remito' AND SIGNO = 0"_qs,
                {AidVoucherType})
        || exists(database, u"SELECT COUNT(*) FROM CBTE_TIPOS WHERE CBTETIPO_ID = ?"_qs, {DeliveryNoteVoucherType})
        || exists(database, u"SELECT COUNT(*) FROM CBTE_DEF WHERE CBTETIPO_ID = ? AND CBTEDEF_ID NOT IN %1"_qs.arg(
                                ShippedTypeSixDefinitions),
                  {AidVoucherType}))
        return;
    database.exec(u"INSERT INTO CBTE_TIPOS (CBTETIPO_ID, CBTE_TIPO, SIGNO) VALUES (?, 'Remito', 0)"_qs,
                  {DeliveryNoteVoucherType});
    database.exec(u"UPDATE CBTE_TIPOS_LETRAS SET CBTETIPO_ID = ? WHERE CBTETIPO_ID = ? AND CBTE_LETRA = 'R'"_qs,
                  {DeliveryNoteVoucherType, AidVoucherType});
    database.exec(u"UPDATE CBTE_DEF SET CBTETIPO_ID = ? WHERE CBTETIPO_ID = ? AND CBTEDEF_ID IN %1"_qs.arg(
                      ShippedDeliveryNoteDefinitions),
                  {DeliveryNoteVoucherType, AidVoucherType});
    database.exec(u"UPDATE CBTES SET CBTETIPO_ID = ? WHERE CBTETIPO_ID = ? AND CBTEDEF_ID IN %1"_qs.arg(
                      ShippedDeliveryNoteDefinitions),
                  {DeliveryNoteVoucherType, AidVoucherType});
    // Letter R is the delivery notes' alone.
    database.exec(u"UPDATE TALONARIOS SET CBTETIPO_ID = ? WHERE CBTETIPO_ID = ? AND LETRA_CBTE = 'R'"_qs,
                  {DeliveryNoteVoucherType, AidVoucherType});
    database.exec(u"UPDATE CBTE_TIPOS SET CBTE_TIPO = 'Ayuda económica', SIGNO = 1 WHERE CBTETIPO_ID = ?"_qs,
                  {AidVoucherType});
}

// The aids were shipped as invoices: their definitions, books and vouchers
// take the aid type, with the invoice's letters.
void moveAids(Database& database)
{
    if (!exists(database, u"SELECT COUNT(*) FROM CBTE_TIPOS WHERE CBTETIPO_ID = ? AND CBTE_TIPO = 'Ayuda económica'"_qs,
                {AidVoucherType}))
        return;
    // The tax agency knows an aid by the invoice's code of its letter.
    database.exec(u"INSERT INTO CBTE_TIPOS_LETRAS (CBTETIPO_ID, CBTE_LETRA, AFIP_CBTETIPO_ID) SELECT ?, i.CBTE_LETRA, "
                  "i.AFIP_CBTETIPO_ID FROM CBTE_TIPOS_LETRAS i WHERE i.CBTETIPO_ID = ? AND i.CBTE_LETRA IN ('A', 'B', 'C') "
                  "AND NOT EXISTS (SELECT 1 FROM CBTE_TIPOS_LETRAS a WHERE a.CBTETIPO_ID = ? "
                  "AND a.CBTE_LETRA = i.CBTE_LETRA)"_qs,
                  {AidVoucherType, InvoiceType, AidVoucherType});
    // A book the aids share with another definition stays an invoice book.
    database.exec(u"UPDATE TALONARIOS SET CBTETIPO_ID = ? WHERE CBTETIPO_ID = ? AND TAL_ID IN "
                  "(SELECT TAL_ID FROM TALONARIO_CBTEDEF WHERE CBTEDEF_ID IN %1) AND NOT EXISTS "
                  "(SELECT 1 FROM TALONARIO_CBTEDEF o WHERE o.TAL_ID = TALONARIOS.TAL_ID AND o.CBTEDEF_ID NOT IN %1)"_qs
                      .arg(AidDefinitions),
                  {AidVoucherType, InvoiceType});
    database.exec(u"UPDATE CBTES SET CBTETIPO_ID = ? WHERE CBTETIPO_ID = ? AND CBTEDEF_ID IN %1"_qs.arg(AidDefinitions),
                  {AidVoucherType, InvoiceType});
    database.exec(u"UPDATE CBTE_DEF SET CBTETIPO_ID = ? WHERE CBTETIPO_ID = ? AND BZO_ID = 1 AND CBTEDEF_ID IN %1"_qs.arg(
                      AidDefinitions),
                  {AidVoucherType, InvoiceType});
}

// An aid the clerk saves waits in the approval trays, unless its line needs
// no approval.
void aidsWaitForApproval(Database& database)
{
    if (!exists(database, u"SELECT COUNT(*) FROM CBTE_DEF WHERE CBTEDEF_ID = ?"_qs, {AidDefinition})
        || hasOwnState(database, AidDefinition))
        return;
    InsertDefinitionProperty(database, AidDefinition, u"CBTE_EST_ID"_qs,
                             QString::number(PaymentStates::PendingApproval));
}

void variantsWaitForApproval(Database& database)
{
    for (const auto& variant : ShippedWaitingVariants)
        if (exists(database,
                   u"SELECT COUNT(*) FROM CBTE_DEF WHERE CBTEDEF_ID = ? AND PRC_ID = ? AND CBTETIPO_ID = ?"_qs,
                   {variant.definition, variant.process, AidVoucherType})
            && !hasOwnState(database, variant.definition))
            InsertDefinitionProperty(database, variant.definition, u"CBTE_EST_ID"_qs,
                                     QString::number(PaymentStates::PendingApproval));
}

} // namespace AidVoucherTypeDemoDetail

void AddAidVoucherTypeDemoMigrations(Migrations& migrations)
{
    using namespace AidVoucherTypeDemoDetail;
    migrations.add(u"aid_voucher_type_demo"_qs, {MigrationStep(1, {}, moveDeliveryNotes), MigrationStep(2, {}, moveAids),
                                                 MigrationStep(3, {}, aidsWaitForApproval),
                                                 MigrationStep(4, {}, variantsWaitForApproval)});
}
