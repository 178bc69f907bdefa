#include "server/core/UserAssignmentsSchema.h"

#include "common/DateTime.h"
#include "server/CoreSchema.h"
#include "server/Database.h"
#include "server/Migrations.h"
#include "server/SqlDialect.h"
#include "server/TableDecl.h"
#include "server/articles/ArticlesSchema.h"
#include "server/core/GeneralCatalogsSchema.h"
#include "server/core/PrintersSchema.h"
#include "server/persons/PersonsSchema.h"
#include "server/reports/ReportsSchema.h"
#include "server/vouchers/VouchersSchema.h"

const TableDecl& Tables::AlertasPri()
{
    using namespace TableColumns;
    static const TableDecl table{u"ALERTAS_PRI", {
        GivenKey(u"ALERT_PRI_ID", ftSmallint),
        Text(u"PRIORIDAD", 50).required(),
        Text(u"COLOR", 25),
    }};
    return table;
}

// How a voucher goes out by mail; option 1 sends nothing and needs no template.
const TableDecl& Tables::MailOpcion()
{
    using namespace TableColumns;
    static const TableDecl table{u"MAIL_OPCION", {
        GivenKey(u"MAIL_OPC_ID", ftSmallint),
        Text(u"OPCION_MAIL", 50).required(),
    }};
    return table;
}

const TableDecl& Tables::MailTpl()
{
    using namespace TableColumns;
    static const TableDecl table{u"MAIL_TPL", {
        Key(u"MAIL_TPL_ID"),
        Text(u"MAILTPL_DSCR", 50).required(),
        Text(u"ASUNTO", 100),
        Memo(u"CUERPO"),
        // Copies of every message; added by the mail servers' module.
        Text(u"MAIL_CC", 200),
        Text(u"MAIL_CCO", 200),
    }};
    return table;
}

// An account a user operates; CTA_TIPO_RAIZ_ID is the root of its type
// (1 cash, 2 bank), within which one row is the default.
const TableDecl& Tables::PcUsrCta()
{
    using namespace TableColumns;
    static const TableDecl table{u"PC_USR_CTA", {
        Key(u"PC_USR_CTA_ID"),
        Smallint(u"PC_ID").references(Pcs()),
        Smallint(u"USR_ID").required().references(Usuarios()),
        Integer(u"CTA_ID").required().references(Cuentas()),
        Flag(u"DEFECTO", u'N'),
        Smallint(u"CTA_TIPO_RAIZ_ID").required().check(u"CTA_TIPO_RAIZ_ID IN (1, 2)"),
    }, {UniqueIndex(u"PC_USR_CTA_ASIGNACION", u"USR_ID, CTA_ID"), Index(u"PC_USR_CTA_CUENTA", u"CTA_ID")}};
    return table;
}

// DEP_PERFIL_ID: 1 goods come in, 2 go out, 3 both.
const TableDecl& Tables::PcUsrDep()
{
    using namespace TableColumns;
    static const TableDecl table{u"PC_USR_DEP", {
        Key(u"PC_USR_DEP_ID"),
        Smallint(u"PC_ID").references(Pcs()),
        Smallint(u"USR_ID").required().references(Usuarios()),
        Smallint(u"DEP_ID").required().references(Depositos()),
        Flag(u"DEFECTO", u'N'),
        Smallint(u"DEP_PERFIL_ID").notNull().byDefault(3).check(u"DEP_PERFIL_ID IN (1, 2, 3)"),
    }, {UniqueIndex(u"PC_USR_DEP_ASIGNACION", u"USR_ID, DEP_ID")}};
    return table;
}

const TableDecl& Tables::PcUsrAlert()
{
    using namespace TableColumns;
    static const TableDecl table{u"PC_USR_ALERT", {
        Key(u"PC_USR_ALERT_ID"),
        Smallint(u"PC_ID").references(Pcs()),
        Smallint(u"USR_ID").required().references(Usuarios()),
        Integer(u"ALERTA_ID").required().references(Alertas()),
        Smallint(u"ALERT_PRI_ID").references(AlertasPri()),
        Flag(u"ENABLED", u'S'),
        // The indicator's value at the server's last evaluation for the
        // user; added by the processes module.
        Text(u"VALOR", 255),
    }, {UniqueIndex(u"PC_USR_ALERT_ASIGNACION", u"USR_ID, ALERTA_ID")}};
    return table;
}

// A report printed or mailed, in NRO_ORDEN, when a voucher of the book is issued.
const TableDecl& Tables::PcUsrTalRepSys()
{
    using namespace TableColumns;
    static const TableDecl table{u"PCUSRTAL_REPSYS", {
        Key(u"PCUSRTAL_REPSYS_ID"),
        Smallint(u"REP_SYS_ID").required().references(RepSys()),
        Integer(u"PC_USR_TAL_ID").required().references(PcUsrTal()),
        Smallint(u"IMPRESORA_ID").references(Impresoras()),
        Smallint(u"NRO_ORDEN").notNull().byDefault(1),
        Smallint(u"OPC_IMP_ID").required().references(OpcImpr()),
        Integer(u"CANT_COPIAS").required().check(u"CANT_COPIAS >= 0"),
        Smallint(u"MAIL_OPC_ID").required().references(MailOpcion()),
        Integer(u"MAIL_TPL_ID").references(MailTpl()),
    }, {Index(u"PCUSRTAL_REPSYS_TALONARIO", u"PC_USR_TAL_ID, NRO_ORDEN")}};
    return table;
}

// A named limit ("LIMITE_DIA_DEP_EFVO_AM"); only an active one is checked.
const TableDecl& Tables::Limites()
{
    using namespace TableColumns;
    static const TableDecl table{u"LIMITES", {
        Key(u"LIMITE_ID", ftSmallint),
        Text(u"LIMITE", 50).required().unique(),
        Text(u"DESCRIPCION", 100),
        Flag(u"ACTIVO", u'S'),
    }};
    return table;
}

// A limit's value over a period, for one user or, with USR_ID empty, for
// every user without a row of his own.
const TableDecl& Tables::LimitesDet()
{
    using namespace TableColumns;
    static const TableDecl table{u"LIMITES_DET", {
        Key(u"LIMITE_DET_ID"),
        Smallint(u"LIMITE_ID").required().references(Limites()),
        Smallint(u"USR_ID").references(Usuarios()),
        Date(u"FEC_INI").required(),
        Date(u"FEC_FIN").required(),
        Amount(u"VALOR").required(),
    }, {Index(u"LIMITES_DET_LIMITE", u"LIMITE_ID, USR_ID, FEC_INI")}};
    return table;
}

QString ClonePasswordParameter()
{
    return u"ClonePswInicial"_qs;
}

namespace UserAssignmentsSchemaDetail {

// The proposed password of a cloned user, kept where administrators can change it.
void insertClonePassword(Database& database)
{
    database.exec(u"INSERT INTO PARAM_SYS (PARAM, VALOR, FEC_HORA, NOTA) VALUES (?, '5908.k', ?, ?)"_qs,
                  {ClonePasswordParameter(), SqlDialect::dateTimeText(TDateTime::now()),
                   u"Contraseña propuesta al clonar un usuario"_qs});
}

void insertDemoRows(Database& database)
{
    for (const char16_t* statement : {
             u"INSERT INTO ALERTAS_PRI (ALERT_PRI_ID, PRIORIDAD, COLOR) VALUES (1, 'Alta', 'clRed')",
             u"INSERT INTO ALERTAS_PRI (ALERT_PRI_ID, PRIORIDAD, COLOR) VALUES (2, 'Media', 'clYellow')",
             u"INSERT INTO ALERTAS_PRI (ALERT_PRI_ID, PRIORIDAD, COLOR) VALUES (3, 'Baja', 'clGreen')",
             u"INSERT INTO MAIL_OPCION (MAIL_OPC_ID, OPCION_MAIL) VALUES (1, 'No enviar')",
             u"INSERT INTO MAIL_OPCION (MAIL_OPC_ID, OPCION_MAIL) VALUES (2, 'Enviar al cliente')",
             u"INSERT INTO MAIL_OPCION (MAIL_OPC_ID, OPCION_MAIL) VALUES (3, 'Preguntar antes de enviar')",
             u"INSERT INTO MAIL_TPL (MAILTPL_DSCR, ASUNTO, CUERPO) VALUES ('Factura al cliente', "
             "'Su comprobante [NRO_CBTE]', 'Adjuntamos el comprobante [NRO_CBTE]. Saludos cordiales.')",
             u"INSERT INTO MAIL_TPL (MAILTPL_DSCR, ASUNTO, CUERPO) VALUES ('Recibo de pago', "
             "'Recibo [NRO_CBTE]', 'Adjuntamos el recibo de su pago. Muchas gracias.')",
             u"INSERT INTO REP_SYS (REP_SYS_ID, REP_SYS) VALUES (1, 'Factura original')",
             u"INSERT INTO REP_SYS (REP_SYS_ID, REP_SYS) VALUES (21, 'Factura duplicado')",
             u"INSERT INTO REP_SYS (REP_SYS_ID, REP_SYS) VALUES (22, 'Recibo')",
             u"INSERT INTO REP_SYS (REP_SYS_ID, REP_SYS) VALUES (23, 'Remito')",
             u"INSERT INTO LIMITES (LIMITE, DESCRIPCION, ACTIVO) VALUES ('LIMITE_DIA_DEP_EFVO_AM', "
             "'Depósitos diarios en efectivo en cuentas de ahorro', 'S')",
             u"INSERT INTO LIMITES (LIMITE, DESCRIPCION, ACTIVO) VALUES ('LIMITE_DIA_EXT_EFVO_AMV', "
             "'Extracciones diarias en efectivo de cuentas de ahorro', 'N')",
         })
        database.exec(QString::fromUtf16(statement));
    const QString from = SqlDialect::dateText(TDateTime::encodeDate(1990, 1, 1));
    const QString until = SqlDialect::dateText(TDateTime::encodeDate(2050, 1, 1));
    database.exec(u"INSERT INTO LIMITES_DET (LIMITE_ID, USR_ID, FEC_INI, FEC_FIN, VALOR) "
                  "SELECT LIMITE_ID, NULL, ?, ?, ? FROM LIMITES"_qs,
                  {from, until, 1000000});
    // The administrator's alerts and deposits at every computer.
    database.exec(u"INSERT INTO PC_USR_ALERT (PC_ID, USR_ID, ALERTA_ID, ALERT_PRI_ID, ENABLED) "
                  "SELECT NULL, u.USR_ID, a.ALERTA_ID, 2, 'S' FROM USUARIOS u, ALERTAS a WHERE u.USR_ID = 1"_qs);
    database.exec(u"INSERT INTO PC_USR_DEP (PC_ID, USR_ID, DEP_ID, DEFECTO, DEP_PERFIL_ID) "
                  "SELECT NULL, 1, MIN(DEP_ID), 'S', 3 FROM DEPOSITOS HAVING COUNT(*) > 0"_qs);
}

} // namespace UserAssignmentsSchemaDetail

void AddUserAssignmentsMigrations(Migrations& migrations)
{
    MigrationStep schema;
    schema.version = 1;
    schema.tables = {&Tables::AlertasPri(), &Tables::MailOpcion(), &Tables::MailTpl(),
                     &Tables::PcUsrCta(),   &Tables::PcUsrDep(),   &Tables::PcUsrAlert(),  &Tables::PcUsrTalRepSys(),
                     &Tables::Limites(),    &Tables::LimitesDet()};
    MigrationStep demo;
    demo.version = 2;
    demo.code = UserAssignmentsSchemaDetail::insertDemoRows;
    MigrationStep clonePassword;
    clonePassword.version = 3;
    clonePassword.code = UserAssignmentsSchemaDetail::insertClonePassword;
    migrations.add(u"user_assignments"_qs, {schema, demo, clonePassword});
}
