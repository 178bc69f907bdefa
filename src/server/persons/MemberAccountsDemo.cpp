/*
 * Moves the vouchers of two demo members, and the CBTE_IMPUT rows that carry the same account,
 * from savings to current account. For each member it finds the client, checks that there is
 * something to move, gets or opens the current account, and only then updates the rows. The
 * migration registered at the end runs this once the schema step is reached.
 */
#include "server/persons/MemberAccountsDemo.h"

#include "server/Database.h"
#include "server/Migrations.h"

#include <QString>
#include <QVariant>

namespace MemberAccountsDemoDetail {

// CUENTAS.ID is read as a CLI_ID only together with this BZO_ID, so the queries here filter on
// both.
constexpr int ClientOwner = 1;
constexpr int CurrentAccount = 301;
constexpr int SavingsAccount = 302;

// The member's current account, opened on the day it joined when missing.
QVariant currentAccountOf(Database& database, const QVariant& client, const QString& code)
{
    // MIN returns one row even without a match, with NULL in it, so the null test below tells a
    // found account from a missing one. The code looked for is, for example, "CC-A000001".
    const QVariant existing = database.scalar(u"SELECT MIN(CTA_ID) FROM CUENTAS WHERE BZO_ID = ? AND ID = ? "
                                              "AND CTA_TIPO_ID = ? AND COD_CTA = ?"_qs,
                                              {ClientOwner, client, CurrentAccount, u"CC-"_qs + code});
    if (!existing.isNull())
        return existing;
    // Selecting from CLIENTES lets the new account take FEC_ALTA as its start date. It is opened
    // with DEFECTO 'N'; the caller marks it as default afterwards if the member has none.
    return database.insertReturning(
        u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, COD_CTA, NRO_CTA, CUENTA, CTA_EST_ID, FEC_INI, DEFECTO) "
        "SELECT ?, CLI_ID, ?, ?, ?, ?, 1, FEC_ALTA, 'N' FROM CLIENTES WHERE CLI_ID = ?"_qs,
        {ClientOwner, CurrentAccount, u"CC-"_qs + code, u"CC-"_qs + code, u"Cta. Cte. "_qs + code, client},
        u"CTA_ID"_qs);
}

} // namespace MemberAccountsDemoDetail

void MoveDemoMemberVouchersToCurrentAccounts(Database& database)
{
    using namespace MemberAccountsDemoDetail;
    for (const QString& code : {u"A000001"_qs, u"A000002"_qs}) {
        // A database without this demo member gives NULL here and the member is skipped.
        const QVariant client =
            database.scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES WHERE COD_CLI = ? AND CLI_TIPO_ID = 2"_qs, {code});
        if (client.isNull())
            continue;
        // Used as a subquery with three placeholders, so the statements below bind the owner kind,
        // client and account type in that order, after any value of their own.
        const QString onSavings = u"SELECT CTA_ID FROM CUENTAS WHERE BZO_ID = ? AND ID = ? AND CTA_TIPO_ID = ?"_qs;
        // With no voucher left on savings the member is skipped before an account could be opened,
        // so a second run changes nothing.
        if (database.scalar(u"SELECT COUNT(*) FROM CBTES WHERE CTA_ID IN ("_qs + onSavings + u')',
                            {ClientOwner, client, SavingsAccount})
                .toInt() == 0)
            continue;
        const QVariant account = currentAccountOf(database, client, code);
        database.exec(u"UPDATE CBTES SET CTA_ID = ? WHERE CTA_ID IN ("_qs + onSavings + u')',
                      {account, ClientOwner, client, SavingsAccount});
        // These rows hold the account themselves, so they must follow their vouchers or the two
        // would disagree.
        database.exec(u"UPDATE CBTE_IMPUT SET CTA_ID = ? WHERE CTA_ID IN ("_qs + onSavings + u')',
                      {account, ClientOwner, client, SavingsAccount});
        // A clerk's new voucher for the member lands where the old ones are.
        database.exec(u"UPDATE CUENTAS SET DEFECTO = 'S' WHERE CTA_ID = ? AND NOT EXISTS (SELECT 1 FROM CUENTAS d "
                      "WHERE d.BZO_ID = ? AND d.ID = ? AND d.DEFECTO = 'S')"_qs,
                      {account, ClientOwner, client});
    }
}

void AddMemberAccountsDemoMigrations(Migrations& migrations)
{
    migrations.add(u"member_accounts_demo"_qs, {MigrationStep(1, {}, MoveDemoMemberVouchersToCurrentAccounts)});
}
