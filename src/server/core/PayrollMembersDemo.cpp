/*
 * Links two demo clients to a payroll agreement, run as the code of a one-step migration. The
 * routine looks up the agreement, client, category and file-number code by their texts and takes
 * the ids it finds, so it relies on no fixed key. A missing agreement ends it and a missing client
 * is skipped, both without an error.
 */
#include "server/core/PayrollMembersDemo.h"

#include "server/Database.h"
#include "server/Migrations.h"

#include <QString>
#include <QVariant>

namespace PayrollMembersDemoDetail {

struct PayrollMember
{
    const char16_t* code;     // the member's COD_CLI
    const char16_t* category; // of the agreement's categories
    const char16_t* fileNumber;
};

constexpr PayrollMember Members[] = {
    {u"A000001", u"Planta permanente", u"004512"},
    {u"A000002", u"Jubilados municipales", u"001877"},
};

} // namespace PayrollMembersDemoDetail

void InsertPayrollMembersDemo(Database& database)
{
    using namespace PayrollMembersDemoDetail;
    const QVariant agreement = database.scalar(
        u"SELECT MIN(CONV_ID) FROM CONVENIOS WHERE CONV_DSCR = 'Municipalidad de Rosario - Planilla'"_qs);
    // MIN over no rows still gives one row holding NULL, so a missing agreement arrives here as
    // null. An agreement that already has a member is left alone, which keeps a second run from
    // linking the same clients twice.
    if (agreement.isNull()
        || database.scalar(u"SELECT COUNT(*) FROM CLI_CONVENIOS WHERE CONV_ID = ?"_qs, {agreement}).toInt() > 0)
        return;
    // Null when the agreement asks for no such code; the members are then linked without a file
    // number.
    const QVariant fileCode =
        database.scalar(u"SELECT MIN(CONV_COD_ID) FROM CONV_CODIGOS WHERE CONV_ID = ? AND COD_NAME = 'Legajo municipal'"_qs,
                        {agreement});
    for (const PayrollMember& member : Members) {
        const QVariant client = database.scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES WHERE COD_CLI = ?"_qs,
                                                {QString::fromUtf16(member.code)});
        if (client.isNull())
            continue;
        const QVariant category =
            database.scalar(u"SELECT MIN(CONV_CATEG_ID) FROM CONV_CATEG WHERE CONV_ID = ? AND CATEG_NOMBRE = ?"_qs,
                            {agreement, QString::fromUtf16(member.category)});
        // The member's other agreements stay its default.
        const bool first =
            database.scalar(u"SELECT COUNT(*) FROM CLI_CONVENIOS WHERE CLI_ID = ?"_qs, {client}).toInt() == 0;
        // The new CLI_CONV_ID is read back because the file-number row refers to it. The client's
        // agreements are counted before this insert, or the new row would count itself and DEFECTO
        // would never be 'S'.
        const QVariant link = database.insertReturning(
            u"INSERT INTO CLI_CONVENIOS (CLI_ID, CONV_ID, CONV_CATEG_ID, FEC_ALTA, DEFECTO, CONV_DSCR) "
            "VALUES (?, ?, ?, '2024-01-02', ?, 'Municipalidad de Rosario - Planilla')"_qs,
            {client, agreement, category, first ? u"S"_qs : u"N"_qs}, u"CLI_CONV_ID"_qs);
        if (!fileCode.isNull())
            database.exec(u"INSERT INTO CLI_CONV_COD (CLI_CONV_ID, CONV_COD_ID, COD_CONV, DEFECTO) VALUES (?, ?, ?, 'S')"_qs,
                          {link, fileCode, QString::fromUtf16(member.fileNumber)});
    }
}

void AddPayrollMembersDemoMigrations(Migrations& migrations)
{
    migrations.add(u"payroll_members_demo"_qs, {MigrationStep(1, {}, InsertPayrollMembersDemo)});
}
