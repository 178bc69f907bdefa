/*
 * Fills a database with a small, connected set of persons, clients, accounts and agreements, and
 * corrects rows that still have the values they were shipped with. Helpers that create a person or
 * a client hand back the new key, which the caller passes on: the person first, then its role,
 * then the role's account. InsertPersonsDemo has to run before InsertClientVoucherDemo, which
 * looks for the SISTEMA row it writes. The migration functions only register steps; a step tests
 * for the shipped values before it changes a row. Seeding and migration share insertAgreementParty
 * and the agreement table, so both lead to the same institutions.
 */
#include "server/persons/PersonsDemo.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/persons/PersonsSchema.h"

#include <QString>
#include <QVariant>

#include <tuple>

namespace PersonsDemoDetail {

void insertCatalogs(Database& database)
{
    // Runs sql once per row, in list order, so each inner list needs exactly as many values as sql
    // has placeholders.
    const auto rows = [&](const QString& sql, const QList<QVariantList>& values) {
        for (const QVariantList& row : values)
            database.exec(sql, row);
    };
    rows(u"INSERT INTO CLI_CLASIF (PARENT_ID, CLI_CLASIF) VALUES (?, ?)"_qs,
         {{0, u"Particulares"_qs}, {0, u"Comercios"_qs}, {0, u"Instituciones"_qs}});
    // The ids are given here instead of being left to the database, because InsertPersonsDemo
    // names type 1 directly when it inserts its provider.
    rows(u"INSERT INTO PROV_TIPOS (PROVTIPO_ID, PROVTIPO) VALUES (?, ?)"_qs,
         {{1, u"Bienes"_qs}, {2, u"Servicios"_qs}, {3, u"Bienes y servicios"_qs}});
    rows(u"INSERT INTO PER_MENU (PARENT_ID, NRO_ORDEN, FRM_NAME, TAB_NAME, CAPTION) VALUES (?, ?, ?, ?, ?)"_qs,
         {{0, 1, u"TdlgPersona"_qs, u"tsDatos"_qs, u"General"_qs},
          {0, 2, u"TdlgPersona"_qs, u"tsDomicilios"_qs, u"Domicilios"_qs},
          {0, 3, u"TdlgPersona"_qs, u"tsGrupoFliar"_qs, u"Grupo familiar"_qs}});
    // A panel of the members' view: its accounts.
    database.exec(u"INSERT INTO PER_VIEW (BZO_ID, CAPTION, SQL_TEXT, NRO_ORDEN) VALUES (?, ?, ?, 1)"_qs,
                  {BusinessObject::Client, u"Cuentas"_qs,
                   u"SELECT CTA_ID, COD_CTA, CUENTA, SALDO_ACT FROM CUENTAS "
                   "WHERE BZO_ID = :BZO_ID AND ID = :ID AND FEC_INI <= :FECHA ORDER BY CTA_ID"_qs});
}

// Inserts a person and returns its PER_ID. Sex 1 stands for a company: surname and names are
// stored as null and company becomes RZ_SOC. For the other values company is ignored. A document
// of 0 or an empty birth means there is none and is stored as null.
QVariant insertPerson(Database& database, const QString& surname, const QString& names, const QString& company,
                      int sex, qint64 document, const QString& cuit, const QString& birth)
{
    // RZ_SOC is filled for people too, surname first: "Pérez" and "Juan Carlos" give "Pérez Juan
    // Carlos".
    const QString name = sex == 1 ? company : surname + u' ' + names;
    // The values follow the column order, and the last two columns are literals, so nine values
    // serve eleven columns. Document type and number are null together, so a type never stands
    // without its number. The VAT class is 2 for a company and 4 for anyone else.
    return database.insertReturning(
        u"INSERT INTO PERSONAS (APELLIDO, NOMBRES, RZ_SOC, DOC_TIPO_ID, NRO_DOC, CUIT, FEC_NAC, SEXO_ID, "
        "IVA_CLASIF_ID, PAIS_ID, LOC_NAC_ID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 1)"_qs,
        {sex == 1 ? QVariant() : surname, sex == 1 ? QVariant() : names, name, document ? QVariant(1) : QVariant(),
         document ? QVariant(document) : QVariant(), cuit, birth.isEmpty() ? QVariant() : birth, sex,
         sex == 1 ? 2 : 4},
        u"PER_ID"_qs);
}

// The address is marked as the default, which is what the providers' address and voucher queries
// look for. A second call for the same person would give it two defaults. Locality 1 must exist.
void insertAddress(Database& database, const QVariant& person, const QString& street, const QString& number)
{
    database.exec(u"INSERT INTO PER_DOM (PER_ID, CALLE, NUMERO, LOC_ID, DEFECTO) VALUES (?, ?, ?, 1, 'S')"_qs,
                  {person, street, number});
}

// Makes an existing person a client of type 2. The plan and the state are each written twice, as
// the current value in CLIENTES and as a history period that begins on since. The two must agree,
// or the history would contradict the client's row.
void insertMember(Database& database, const QVariant& person, const QString& code, int plan, const QString& since)
{
    const QVariant client = database.insertReturning(
        u"INSERT INTO CLIENTES (PER_ID, CLI_TIPO_ID, COD_CLI, PLAN_ID, FEC_ALTA, CLI_EST_ID, SUC_ID) "
        "VALUES (?, 2, ?, ?, ?, 1, 1)"_qs,
        {person, code, plan, since}, u"CLI_ID"_qs);
    database.exec(u"INSERT INTO CLI_PLANES (CLI_ID, PLAN_ID, FEC_INI, COD_CLI, UPD_COD_CLI) VALUES (?, ?, ?, ?, 'S')"_qs,
                  {client, plan, since, code});
    database.exec(u"INSERT INTO CLI_EST_HIST (CLI_ID, CLI_EST_ID, FEC_INI) VALUES (?, 1, ?)"_qs, {client, since});
    // FECHA takes a time as well, so the day is extended: "2020-03-01" becomes "2020-03-01
    // 10:00:00.000".
    database.exec(u"INSERT INTO CLI_NOTAS (CLI_ID, FECHA, NOTA, USR_ID) VALUES (?, ?, ?, 1)"_qs,
                  {client, since + u" 10:00:00.000"_qs, u"Alta de socio por ventanilla."_qs});
    // Code A000001 gives the account code CA-A000001. InsertClientVoucherDemo recognises savings
    // accounts by this CA- prefix when it moves those of type 1 to type 302.
    database.exec(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, COD_CTA, CUENTA, FEC_INI) VALUES (?, ?, 302, ?, ?, ?)"_qs,
                  {BusinessObject::Client, client, u"CA-"_qs + code, u"Caja de ahorro "_qs + code, since});
}

// A client of the shop counter (plan "Cliente") with its person, default
// address, phone and e-mail and its current account; the client's id.
QVariant insertShopClient(Database& database, const QString& code, const QString& name, const QString& cuit,
                          const char* vatClass, const QVariant& iibbType, const QString& street,
                          const QString& mail)
{
    // The VAT class is looked up by its code within the insert itself. If IVA_CLASIF has no row
    // with that code, the SELECT is empty and no person is inserted, so vatClass must be a code
    // already in the catalog. A null iibbType leaves the person without a gross-income type.
    const QVariant person = database.insertReturning(
        u"INSERT INTO PERSONAS (RZ_SOC, CUIT, SEXO_ID, IVA_CLASIF_ID, IB_TIPO_ID, PAIS_ID) "
        "SELECT ?, ?, 1, IVA_CLASIF_ID, ?, 1 FROM IVA_CLASIF WHERE COD_IVA = ?"_qs,
        {name, cuit, iibbType, QString::fromLatin1(vatClass)}, u"PER_ID"_qs);
    insertAddress(database, person, street, u"250"_qs);
    database.exec(u"INSERT INTO PER_TEL (PER_ID, COD_AREA, NRO_TEL, DEFECTO) VALUES (?, '351', '4710020', 'S')"_qs,
                  {person});
    database.exec(u"INSERT INTO PER_MAIL (PER_ID, MAIL, DEFECTO) VALUES (?, ?, 'S')"_qs, {person, mail});
    const QVariant client = InsertShopClientOf(database, person, code);
    // Takes the zone with the lowest id, whatever it is; with no zones at all, MIN gives null and
    // the client stays without one.
    database.exec(u"UPDATE CLIENTES SET ZONA_ID = (SELECT MIN(ZONA_ID) FROM ZONAS) WHERE CLI_ID = ?"_qs, {client});
    return client;
}

// The occasional buyer of the system parameter "CliGenID" is a client of its
// own, so that a member is never sold to, or kept from editing, as if generic.
void insertGenericClient(Database& database)
{
    // This person gets no CUIT, address, phone or e-mail, which is why insertShopClient is not
    // used for it.
    const QVariant person = database.insertReturning(
        u"INSERT INTO PERSONAS (RZ_SOC, SEXO_ID, IVA_CLASIF_ID, PAIS_ID) "
        "SELECT 'Consumidor Final', 1, IVA_CLASIF_ID, 1 FROM IVA_CLASIF WHERE COD_IVA = 'CF'"_qs,
        {}, u"PER_ID"_qs);
    const QVariant client = InsertShopClientOf(database, person, u"999999"_qs);
    // Parameter values are kept as text, hence toString. The update adds no row: the parameter
    // must already be in PARAM_SYS for the new id to be recorded.
    database.exec(u"UPDATE PARAM_SYS SET VALOR = ? WHERE PARAM = 'CliGenID'"_qs, {client.toString()});
}

// Opens the client's default account of type 301, with code and number alike: 000001 gives
// CC-000001. The second agreement migration finds the shop client's account by that very code, so
// the prefix cannot change alone. The two amounts are passed as text, and "0" is used for a client
// without limits.
void insertCurrentAccount(Database& database, const QVariant& client, const QString& code, const QString& name,
                          const QString& maxBalance, const QString& monthlyLimit)
{
    database.exec(u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, COD_CTA, NRO_CTA, CUENTA, CTA_EST_ID, FEC_INI, "
                  "DEFECTO, SALDO_MAX, LIMITE_MENSUAL) VALUES (?, ?, 301, ?, ?, ?, 1, '2024-01-02', 'S', ?, ?)"_qs,
                  {BusinessObject::Client, client, u"CC-"_qs + code, u"CC-"_qs + code, u"Cta. Cte. "_qs + name,
                   maxBalance, monthlyLimit});
}

// The institution an agreement is made with: a client of its own whose
// current account the agreement's vouchers book on.
struct Institution
{
    const char16_t* code;
    const char16_t* name;
    const char16_t* cuit;
    const char16_t* mail;
};

// The demo's percentage agreements and the institution each is made with.
struct PercentageAgreement
{
    // CONV_NRO of the agreement, by which the migration finds it again.
    int number;
    const char16_t* name;
    // Signed text for PORC_DTO_RGO: "10.00" adds ten percent to the voucher, "-5.00" takes five
    // off.
    const char* percent;
    Institution party;
};

// Read both when the demo is seeded and by the first agreement migration. The party codes must be
// free of other clients, since the migration takes a client with that code as proof that the
// institution is already there.
constexpr PercentageAgreement PercentageAgreements[] = {
    {10, u"Colegio de Martilleros - Recargo 10 %", "10.00",
     {u"000010", u"Colegio de Martilleros de Córdoba", u"30712345108", u"secretaria@martilleroscba.org.ar"}},
    {11, u"Cámara de Comercio - Bonificación 5 %", "-5.00",
     {u"000011", u"Cámara de Comercio de Córdoba", u"30712345205", u"info@camaracomerciocba.org.ar"}},
};

// The city whose payroll withholds the fees of the payroll agreement (number 1).
constexpr Institution PayrollEmployer{u"000020", u"Municipalidad de Rosario", u"30999666554",
                                      u"haberes@rosario.gob.ar"};

// The pair an agreement stores in its ID and CTA_ID. Both come from the same institution, so the
// account belongs to the client.
struct AgreementParty
{
    QVariant client;
    QVariant account;
};

AgreementParty insertAgreementParty(Database& database, const Institution& party)
{
    const QString code = QString::fromUtf16(party.code);
    const QString name = QString::fromUtf16(party.name);
    // Every institution is created with VAT class EX and no gross-income type.
    const QVariant client = insertShopClient(database, code, name, QString::fromUtf16(party.cuit), "EX", QVariant(),
                                             u"27 de Abril"_qs, QString::fromUtf16(party.mail));
    insertCurrentAccount(database, client, code, name, u"0"_qs, u"0"_qs);
    // insertCurrentAccount returns nothing, so the key of the account it has just written is read
    // back. The client is new and that is the one account of type 301 it was given, so the query
    // has a single answer.
    return {client, database.scalar(u"SELECT CTA_ID FROM CUENTAS WHERE BZO_ID = ? AND ID = ? AND CTA_TIPO_ID = 301"_qs,
                                    {BusinessObject::Client, client})};
}

} // namespace PersonsDemoDetail

// Writes the client and opens its two histories on the same day. Plan 4 and state 1 stand both in
// CLIENTES and in the histories, so a change to one literal needs the same change in the other. It
// does not look whether code is in use; the migration steps ask that before they get here.
QVariant InsertShopClientOf(Database& database, const QVariant& person, const QString& code)
{
    const QVariant client = database.insertReturning(
        u"INSERT INTO CLIENTES (PER_ID, CLI_TIPO_ID, COD_CLI, PLAN_ID, FEC_ALTA, CLI_EST_ID, SUC_ID) "
        "VALUES (?, 1, ?, 4, '2024-01-02', 1, 1)"_qs,
        {person, code}, u"CLI_ID"_qs);
    database.exec(u"INSERT INTO CLI_PLANES (CLI_ID, PLAN_ID, FEC_INI, COD_CLI, UPD_COD_CLI) "
                  "VALUES (?, 4, '2024-01-02', ?, 'S')"_qs,
                  {client, code});
    database.exec(u"INSERT INTO CLI_EST_HIST (CLI_ID, CLI_EST_ID, FEC_INI) VALUES (?, 1, '2024-01-02')"_qs, {client});
    return client;
}

// The updates at the top set fixed values and may run again with the same result. The inserts run
// once: the presence of shop client 000001 ends the function. An addition meant for databases that
// already have these clients therefore has to go above that check.
void InsertClientVoucherDemo(Database& database)
{
    using namespace PersonsDemoDetail;
    // The company is a registered VAT payer: its clients take letter A or B.
    database.exec(u"UPDATE PERSONAS SET IVA_CLASIF_ID = (SELECT IVA_CLASIF_ID FROM IVA_CLASIF WHERE COD_IVA = 'RI') "
                  "WHERE PER_ID = (SELECT PER_ID FROM SISTEMA WHERE SISTEMA_ID = 1)"_qs);
    // Savings accounts of members are of the member-savings type.
    database.exec(u"UPDATE CUENTAS SET CTA_TIPO_ID = 302 WHERE BZO_ID = ? AND CTA_TIPO_ID = 1 AND COD_CTA LIKE 'CA-%'"_qs,
                  {BusinessObject::Client});

    // The demo members are "Adherente" members numbered in that category's
    // book: new members start there too, and the member listings find them.
    database.exec(u"UPDATE PARAM_SYS SET VALOR = '2' WHERE PARAM IN ('AfiPlanTalID', 'AfiPlanID')"_qs);

    // Databases brought back to an earlier version run this step again.
    if (database.scalar(u"SELECT COUNT(*) FROM CLIENTES WHERE CLI_TIPO_ID = 1 AND COD_CLI = '000001'"_qs).toInt() > 0)
        return;

    // A registered shop subject to the IIBB perception, with limits on its
    // current account, and a final consumer without them.
    const QVariant shop = insertShopClient(database, u"000001"_qs, u"Ferretería El Tornillo S.R.L."_qs,
                                           u"30716543214"_qs, "RI", 1, u"Bv. Illia"_qs, u"ventas@eltornillo.com.ar"_qs);
    insertCurrentAccount(database, shop, u"000001"_qs, u"Ferretería El Tornillo"_qs, u"1000.00"_qs, u"1000.00"_qs);
    const QVariant consumer = insertShopClient(database, u"000002"_qs, u"Suárez Marta Beatriz"_qs, u"27284445568"_qs,
                                               "CF", QVariant(), u"Av. Colón"_qs, u"msuarez@correo.com.ar"_qs);
    insertCurrentAccount(database, consumer, u"000002"_qs, u"Suárez Marta"_qs, u"0"_qs, u"0"_qs);
    insertGenericClient(database);

    // Agreements that add a line of a percentage of the voucher: a surcharge
    // and a discount, both booked to the administrative expenses article.
    const QString insertAgreement =
        u"INSERT INTO CONVENIOS (CONV_NRO, CONV_DSCR, CONV_TIPO_ID, BZO_ID, ID, CTA_ID, FEC_INI, FEC_FIN, ART_ID, "
        "PORC_DTO_RGO, CONVGRUPO_ID) SELECT ?, ?, 1, ?, ?, ?, '2024-01-01', '2030-12-31', ART_ID, ?, 1 "
        "FROM ARTICULOS WHERE COD_ART = 'GTOADM'"_qs;
    // Each agreement gets its institution first, because the insert needs the client and account
    // keys. The article is read by the statement's SELECT: without a GTOADM article no agreement
    // is written, although its institution is. Agreement 10, for example, ends up on client 000010
    // and account CC-000010 with 10.00 percent.
    for (const PercentageAgreement& agreement : PercentageAgreements) {
        const AgreementParty party = insertAgreementParty(database, agreement.party);
        database.exec(insertAgreement, {agreement.number, QString::fromUtf16(agreement.name), BusinessObject::Client,
                                        party.client, party.account, QString::fromLatin1(agreement.percent)});
    }
}

// Expects a database that does not have these rows yet, since nothing is looked up before
// inserting. The rows they refer to by literal id, such as locality 1, country 1 and plan 2, must
// be there beforehand.
void InsertPersonsDemo(Database& database)
{
    using namespace PersonsDemoDetail;
    insertCatalogs(database);

    const QVariant perez = insertPerson(database, u"Pérez"_qs, u"Juan Carlos"_qs, {}, 2, 25123456,
                                        u"20251234567"_qs, u"1976-05-14"_qs);
    insertAddress(database, perez, u"Av. San Martín"_qs, u"1450"_qs);
    database.exec(u"INSERT INTO PER_TEL (PER_ID, COD_AREA, NRO_TEL, DEFECTO) VALUES (?, '351', '4223344', 'S')"_qs,
                  {perez});
    database.exec(u"INSERT INTO PER_MAIL (PER_ID, MAIL, DEFECTO) VALUES (?, 'jcperez@correo.com.ar', 'S')"_qs, {perez});
    // The relative exists only as this PER_PER row, with names, sex and birth date of its own; no
    // row in PERSONAS is made for it.
    database.exec(u"INSERT INTO PER_PER (PER_ID, APELLIDO, NOMBRES, RZ_SOC, SEXO_ID, FEC_NAC, PER_RELTIPO_ID) "
                  "VALUES (?, 'Pérez', 'Lucía', 'Pérez Lucía', 3, '2010-09-02', 3)"_qs,
                  {perez});
    insertMember(database, perez, u"A000001"_qs, 2, u"2020-03-01"_qs);

    const QVariant gonzalez = insertPerson(database, u"González"_qs, u"María Inés"_qs, {}, 3, 40222333,
                                           u"27402223338"_qs, u"1997-11-30"_qs);
    insertAddress(database, gonzalez, u"Bv. Oroño"_qs, u"820"_qs);
    insertMember(database, gonzalez, u"A000002"_qs, 2, u"2022-07-15"_qs);

    // A company passes empty names, document 0 and no birth date, all of which insertPerson stores
    // as null.
    const QVariant supplier = insertPerson(database, {}, {}, u"Distribuidora del Sur S.A."_qs, 1, 0,
                                           u"30712345671"_qs, {});
    insertAddress(database, supplier, u"Ruta 9 Km"_qs, u"695"_qs);
    database.exec(u"INSERT INTO PROVEEDORES (PER_ID, COD_PROV, NOM_FANTASIA, PROVTIPO_ID) VALUES (?, '1', 'DiSur', 1)"_qs,
                  {supplier});

    // One person stands for the bank, and each branch is a BANCOS row of that person with the same
    // bank code and its own branch number. Looking up banks by PER_ID can therefore give several
    // rows.
    const QVariant bank = insertPerson(database, {}, {}, u"Banco de la Nación Argentina"_qs, 1, 0,
                                       u"30500010912"_qs, {});
    database.exec(u"INSERT INTO BANCOS (PER_ID, COD_BCO, NRO_SUC, SUCURSAL, LOC_ID) VALUES (?, '011', '0001', "
                  "'Casa central', 1)"_qs,
                  {bank});
    database.exec(u"INSERT INTO BANCOS (PER_ID, COD_BCO, NRO_SUC, SUCURSAL, LOC_ID) VALUES (?, '011', '0213', "
                  "'Córdoba centro', 1)"_qs,
                  {bank});

    const QVariant employer = insertPerson(database, {}, {}, u"Metalúrgica Córdoba S.R.L."_qs, 1, 0,
                                           u"30715555553"_qs, {});
    database.exec(u"INSERT INTO EMPRESAS (PER_ID, COD_EMP, NOM_FANTASIA) VALUES (?, '1', 'MetalCor')"_qs, {employer});
    // The job names its company by the literal id 1, so the company inserted just above must be
    // the first row of EMPRESAS.
    database.exec(u"INSERT INTO PER_TRAB (PER_ID, EMP_ID, CARGO, FEC_INGRESO) VALUES (?, 1, 'Tornero', '2015-02-01')"_qs,
                  {perez});

    const QVariant clerk = insertPerson(database, u"Romero"_qs, u"Héctor"_qs, {}, 2, 14555666, u"20145556660"_qs,
                                        u"1961-01-20"_qs);
    database.exec(u"INSERT INTO PERSONAL (PER_ID, LEGAJO, PORC_COMISION) VALUES (?, '001', 0)"_qs, {clerk});

    // AddCompanyDemoMigrations recognises the demo's company by this CUIT, so the two literals
    // have to stay equal.
    const QVariant own = insertPerson(database, {}, {}, u"Mutual de Ayuda Recíproca del Centro"_qs, 1, 0,
                                      u"30710001118"_qs, {});
    insertAddress(database, own, u"Deán Funes"_qs, u"365"_qs);
    database.exec(u"INSERT INTO SISTEMA (SISTEMA_ID, PER_ID, NOM_FANTASIA, FEC_INI_ACTIV) VALUES (1, ?, "
                  "'Mutual del Centro', '1998-04-01')"_qs,
                  {own});

    // The counters start after the demo's own codes.
    database.exec(u"UPDATE NUMERADORES SET ULTIMO = 1 WHERE NUMERADOR_ID IN (11, 12)"_qs);
    // Two members were numbered above, A000001 and A000002, so the last number used is 2. Another
    // member added to this function has to raise it.
    database.exec(u"INSERT INTO CLI_COD_NUMERADORES (PLAN_TAL_ID, CLI_TIPO_ID, ULTIMO) VALUES (2, 2, 2)"_qs);
}

void AddCompanyDemoMigrations(Migrations& migrations)
{
    // The number is written only if it is null or empty and the company's person still has the
    // demo's CUIT. A real company's data, or a number already entered, is left alone.
    migrations.add(u"demo_company"_qs, {MigrationStep(1, {}, [](Database& database) {
                       database.exec(u"UPDATE SISTEMA SET NRO_IIBB = '2801234567' WHERE SISTEMA_ID = 1 AND "
                                     "COALESCE(NRO_IIBB, '') = '' AND PER_ID = (SELECT PER_ID FROM PERSONAS "
                                     "WHERE CUIT = '30710001118')"_qs);
                   })});
}

void AddMemberCodesDemoMigrations(Migrations& migrations)
{
    // The book changes only while prefix and description are as shipped and a client A000002
    // belongs to one of its plans. Once the prefix is A the condition no longer holds, so running
    // the step again changes nothing.
    migrations.add(u"demo_member_codes"_qs, {MigrationStep(1, {}, [](Database& database) {
                       // The adherents' book shipped the prefix "AD" while its members carry
                       // A000001 and A000002: a new adherent goes on as A000003.
                       database.exec(u"UPDATE PLANESTAL SET PREFIJO = 'A' WHERE PLANTAL_ID = 2 AND PREFIJO = 'AD' "
                                     "AND DESCRIPCION = 'Socios adherentes' AND EXISTS (SELECT 1 FROM CLIENTES "
                                     "WHERE COD_CLI = 'A000002' AND PLAN_ID IN (SELECT PLAN_ID FROM PLANES "
                                     "WHERE PLANTAL_ID = 2))"_qs);
                   })});
}


void AddAgreementPartiesDemoMigrations(Migrations& migrations)
{
    using namespace PersonsDemoDetail;
    migrations.add(u"demo_agreement_parties"_qs, {MigrationStep(1, {}, [](Database& database) {
                       // The agreements were shipped on the company and a member's savings
                       // account; those still so are made with their institution.
                       for (const PercentageAgreement& agreement : PercentageAgreements) {
                           // Object kind 5 with ID 1 and account 1 is the shipped state. An
                           // agreement that differs in any of the three has been moved since and
                           // is kept as it is.
                           const QString shipped = u"SELECT COUNT(*) FROM CONVENIOS WHERE CONV_NRO = ? AND BZO_ID = 5 "
                                                   "AND ID = 1 AND CTA_ID = 1"_qs;
                           // The second test passes over an agreement whose institution code
                           // already belongs to a client, which also covers databases seeded by
                           // InsertClientVoucherDemo. The loop goes on with the next agreement, so
                           // one that was moved does not hold back the other.
                           if (database.scalar(shipped, {agreement.number}).toInt() == 0
                               || database.scalar(u"SELECT COUNT(*) FROM CLIENTES WHERE COD_CLI = ?"_qs,
                                                  {QString::fromUtf16(agreement.party.code)})
                                          .toInt()
                                      > 0)
                               continue;
                           const AgreementParty party = insertAgreementParty(database, agreement.party);
                           // Repeats the shipped values in its condition, so a row with the same
                           // number but other values is not touched.
                           database.exec(u"UPDATE CONVENIOS SET BZO_ID = ?, ID = ?, CTA_ID = ? WHERE CONV_NRO = ? "
                                         "AND BZO_ID = 5 AND ID = 1 AND CTA_ID = 1"_qs,
                                         {BusinessObject::Client, party.client, party.account, agreement.number});
                       }
                   }),
                   MigrationStep(2, {}, [](Database& database) {
                       // The payroll agreement was shipped on the first shop client's current
                       // account; still so, it is made with the city that withholds the fees.
                       const QString shipped = u"SELECT COUNT(*) FROM CONVENIOS v JOIN CLIENTES c ON c.CLI_ID = v.ID "
                                               "JOIN CUENTAS a ON a.CTA_ID = v.CTA_ID WHERE v.CONV_NRO = 1 "
                                               "AND v.BZO_ID = ? AND c.COD_CLI = '000001' AND a.COD_CTA = 'CC-000001'"_qs;
                       // The shipped state is recognised by client and account codes instead of
                       // ids, because the shop client's ids depend on what was inserted before it.
                       if (database.scalar(shipped, {BusinessObject::Client}).toInt() == 0
                           || database.scalar(u"SELECT COUNT(*) FROM CLIENTES WHERE COD_CLI = ?"_qs,
                                              {QString::fromUtf16(PayrollEmployer.code)})
                                      .toInt()
                                  > 0)
                           return;
                       const AgreementParty party = insertAgreementParty(database, PayrollEmployer);
                       // BZO_ID is not set: the agreement was already on a client, and only the
                       // client and its account change.
                       database.exec(u"UPDATE CONVENIOS SET ID = ?, CTA_ID = ? WHERE CONV_NRO = 1 AND BZO_ID = ?"_qs,
                                     {party.client, party.account, BusinessObject::Client});
                   })});
}
