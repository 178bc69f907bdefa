/*
 * Registers version 1 of the "annulment" migration, which gives the demo administrator two more
 * groups in the bit set stored with the user.
 */
#include "server/vouchers/AnnulmentMigrations.h"

#include "common/qnBitsMngr.h"
#include "server/CoreSchema.h"
#include "server/Database.h"
#include "server/Migrations.h"
#include "server/vouchers/VoucherAnnulment.h"

#include <QByteArray>
#include <QString>

namespace AnnulmentMigrationsDetail {

constexpr int JournalEntriesGroup = 7;

void grantAdministrator(Database& database)
{
    const QString admin = QString::fromUtf16(DemoAdminUser);
    const QVariant stored = database.scalar(u"SELECT GRUPOS FROM USUARIOS WHERE USR_NAME = ?"_qs, {admin});
    // Without that user there is nothing to grant, and the step ends without an error.
    if (!stored.isValid())
        return;
    // The bits are set on top of the stored ones, so the groups the user already has are kept when
    // the whole set is written back.
    TGroupSet groups = StrToFlags(stored.toByteArray());
    ActivateBit(JournalEntriesGroup, groups);
    ActivateBit(AnnulmentGroup, groups);
    database.exec(u"UPDATE USUARIOS SET GRUPOS = ? WHERE USR_NAME = ?"_qs,
                  {QByteArray(reinterpret_cast<const char*>(groups.data()), qsizetype(groups.size())), admin});
}

} // namespace AnnulmentMigrationsDetail

void AddAnnulmentMigrations(Migrations& migrations)
{
    MigrationStep rights;
    rights.version = 1;
    rights.code = AnnulmentMigrationsDetail::grantAdministrator;
    migrations.add(u"annulment"_qs, {rights});
}
