/*
 * Declares the tables that hold agreements and their lists, and registers the two migration
 * modules that create and fill them. Each table function builds its declaration once and hands out
 * the same object, used both as a foreign key target by other declarations and as an entry in a
 * migration step. The first module inserts three demo agreements with their codes, categories and
 * grids. The second adds credit lines, discounts and sellers, then goes back to the demo
 * agreements to set their accounts. It finds them by CONV_NRO, so the numbers 1, 2 and 3 must
 * agree in both.
 */
#include "server/core/AgreementsSchema.h"

#include "common/DateTime.h"
#include "server/Database.h"
#include "server/Migrations.h"
#include "server/SqlDialect.h"
#include "server/TableDecl.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <tuple>

namespace AgreementsSchemaDetail {

// Goes through SqlDialect so that the demo dates are bound in the text form the database layer
// uses, not in one written by hand.
QString date(int year, int month, int day)
{
    return SqlDialect::dateText(TDateTime::encodeDate(year, month, day));
}

// The ids are fixed here because insertAgreements names them as literals: types 1, 5 and 3, and
// groups 1 and 2. Renumbering a row means changing both places.
QStringList catalogRows()
{
    return {
        u"INSERT INTO CONV_TIPOS (CONV_TIPO_ID, CONVENIO_TIPO, BZO_ID) VALUES (1, 'Descuento por planilla', 1)"_qs,
        u"INSERT INTO CONV_TIPOS (CONV_TIPO_ID, CONVENIO_TIPO, BZO_ID) VALUES (2, 'Proveedor de servicios', 2)"_qs,
        u"INSERT INTO CONV_TIPOS (CONV_TIPO_ID, CONVENIO_TIPO, BZO_ID) VALUES (3, 'Débito automático', 4)"_qs,
        u"INSERT INTO CONV_TIPOS (CONV_TIPO_ID, CONVENIO_TIPO, BZO_ID) VALUES (4, 'Comercio adherido', 2)"_qs,
        u"INSERT INTO CONV_TIPOS (CONV_TIPO_ID, CONVENIO_TIPO, BZO_ID) VALUES (5, 'Financiación de proveedor', 2)"_qs,
        u"INSERT INTO CONV_GRUPOS (CONVGRUPO_ID, GRUPO) VALUES (1, 'Financiación de la entidad')"_qs,
        u"INSERT INTO CONV_GRUPOS (CONVGRUPO_ID, GRUPO) VALUES (2, 'Financiación por grilla del proveedor')"_qs,
    };
}

// The agreements with their lists; the provider agreement financed through
// grids is returned.
QVariant insertAgreements(Database& database)
{
    // The twenty placeholders follow the column list, so a new column needs its value at the same
    // position in all three calls below. Flags left out, such as PAGO_DIGITAL, fall to the table's
    // defaults.
    const QString insert =
        u"INSERT INTO CONVENIOS (CONV_NRO, CONV_DSCR, CONV_TIPO_ID, BZO_ID, ID, CTA_ID, FEC_INI, FEC_FIN, ART_ID, "
        "PORC_DTO_RGO, CONVGRUPO_ID, DIAS, CUOTAS, DIAS_VENC, DIA_CORTE, NRO_DIAS_VENC, CIERRE_PARC_ENABLED, "
        "CALC_RGOS, IMPUT_AGRUPADA, LIQ_FILTER_ENABLED) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_qs;
    const QVariant none;
    // BZO_ID repeats the one of the agreement's type: type 1 has 1 here, type 5 has 2 and type 3
    // has 4. The CTA_ID values 1, 2 and 3 only satisfy the required column until
    // insertAgreementLists sets the accounts.
    const QVariant payroll = database.insertReturning(
        insert,
        {1, u"Municipalidad de Rosario - Planilla"_qs, 1, 1, 1, 1, date(2024, 1, 1), date(2030, 12, 31), none,
         u"2.50"_qs, 1, 30, 12, 10, 20, 40, u"S"_qs, u"S"_qs, u"S"_qs, u"S"_qs},
        u"CONV_ID"_qs);
    // Group 2 marks the financing through the provider's grid. DIAS and CUOTAS stay null here, as
    // the instalment counts come with the grid rows.
    const QVariant optics = database.insertReturning(
        insert,
        {2, u"Óptica Central - Órdenes de compra"_qs, 5, 2, 1, 2, date(2025, 3, 1), date(2028, 2, 29), none, none, 2,
         none, none, 10, 25, 30, u"N"_qs, u"N"_qs, u"N"_qs, u"N"_qs},
        u"CONV_ID"_qs);
    const QVariant bank = database.insertReturning(
        insert,
        {3, u"Banco de la Nación - Débito automático"_qs, 3, 4, 1, 3, date(2023, 7, 1), date(2027, 6, 30), none, none,
         1, none, none, 5, 28, 30, u"N"_qs, u"N"_qs, u"S"_qs, u"N"_qs},
        u"CONV_ID"_qs);
    // COD_LONG and the mask agree: up to six digits, so 1234 matches, while 1234567 or 12A does
    // not. The anchors make the mask cover the whole code.
    database.exec(u"INSERT INTO CONV_CODIGOS (CONV_ID, COD_NAME, COD_REQ, COD_LONG, COD_MASK, DEFECTO) "
                  "VALUES (?, 'Legajo municipal', 'S', 6, '^[0-9]{1,6}$', 'S')"_qs,
                  {payroll});
    // Here the mask wants exactly 22 digits, so a shorter number fails too, unlike the payroll
    // code above.
    database.exec(u"INSERT INTO CONV_CODIGOS (CONV_ID, COD_NAME, COD_REQ, COD_LONG, COD_MASK, DEFECTO) "
                  "VALUES (?, 'CBU', 'S', 22, '^[0-9]{22}$', 'S')"_qs,
                  {bank});
    for (const QString& category : {u"Planta permanente"_qs, u"Contratados"_qs, u"Jubilados municipales"_qs})
        database.exec(u"INSERT INTO CONV_CATEG (CONV_ID, CATEG_NOMBRE) VALUES (?, ?)"_qs, {payroll, category});
    // Members of the payroll agreement may pay by automatic debit instead.
    database.exec(u"INSERT INTO CONV_CONV (CONV_ID, CONV_REL_ID, DEFECTO) VALUES (?, ?, 'S')"_qs, {payroll, bank});
    // The caller passes this id straight to insertGrids; the other two agreements get no grids.
    return optics;
}

// Two grids of the optics agreement, the later one active; a row whose
// financer instalment is 0 is one the provider does not finance.
void insertGrids(Database& database, const QVariant& agreement)
{
    const QString insertGrid =
        u"INSERT INTO CONV_GRILLA (CONV_ID, DESCRIPCION, ACTIVO, FEC_HORA) VALUES (?, ?, ?, ?)"_qs;
    // Both grid ids are kept because the detail rows below are tied to them by CONV_GRILLA_ID.
    const QVariant previous = database.insertReturning(
        insertGrid,
        {agreement, u"Grilla 2025"_qs, u"N"_qs,
         SqlDialect::dateTimeText(TDateTime::encodeDateTime(2025, 3, 1, 9, 0, 0))},
        u"CONV_GRILLA_ID"_qs);
    const QVariant current = database.insertReturning(
        insertGrid,
        {agreement, u"Grilla 2026"_qs, u"S"_qs,
         SqlDialect::dateTimeText(TDateTime::encodeDateTime(2026, 2, 2, 10, 15, 0))},
        u"CONV_GRILLA_ID"_qs);
    // Each row holds grid, capital, instalments, then the provider's and the member's instalment.
    // In the current grid 100000.00 in 3 comes to 3 x 38900.00 = 116700.00 for the provider and 3
    // x 39500.00 = 118500.00 for the member, a difference of 1800.00. Grid, capital and
    // instalments together must not repeat, or the unique index refuses the row.
    const QList<std::tuple<QVariant, QString, int, QString, QString>> rows{
        {previous, u"100000.00"_qs, 3, u"36500.00"_qs, u"37000.00"_qs},
        {previous, u"100000.00"_qs, 6, u"19200.00"_qs, u"19500.00"_qs},
        {current, u"100000.00"_qs, 3, u"38900.00"_qs, u"39500.00"_qs},
        {current, u"100000.00"_qs, 6, u"20750.00"_qs, u"21300.00"_qs},
        {current, u"200000.00"_qs, 6, u"41500.00"_qs, u"42600.00"_qs},
        {current, u"200000.00"_qs, 12, u"0.00"_qs, u"0.00"_qs},
    };
    // One stamp serves the rows of both grids; it equals the FEC_HORA of the current grid.
    const QString updated = SqlDialect::dateTimeText(TDateTime::encodeDateTime(2026, 2, 2, 10, 15, 0));
    for (const auto& [grid, capital, instalments, provider, member] : rows)
        database.exec(u"INSERT INTO CONV_GRILLA_DET (CONV_GRILLA_ID, CAPITAL, CUOTAS, IMP_CUOTA_PROV, IMP_CUOTA_CLI, "
                      "FEC_UPD) VALUES (?, ?, ?, ?, ?, ?)"_qs,
                      {grid, capital, instalments, provider, member, updated});
}

// The payroll agreement takes its fee from the payroll at a discount and
// lends through the first credit line; its seller is the demo clerk.
void insertAgreementLists(Database& database)
{
    // CONV_NRO is unique, so this gives one id or null. With no agreement 1 the whole function
    // stops, and agreements 2 and 3 keep their accounts as they were.
    const QVariant payroll = database.scalar(u"SELECT CONV_ID FROM CONVENIOS WHERE CONV_NRO = 1"_qs);
    if (payroll.isNull())
        return;
    // Each demo agreement books on an account of its counterpart of the kind
    // its entity takes: 301 a client's, 401 a provider's, 201 a bank's. The
    // payroll is the agreement of the first client with a current account (a
    // client has one).
    const QVariant employer =
        database.scalar(u"SELECT ID FROM CUENTAS WHERE BZO_ID = 1 AND CTA_TIPO_ID = 301 ORDER BY CTA_ID"_qs);
    // This must come before the account loop, which looks for accounts by the agreement's ID. With
    // the employer set, the loop finds that client's 301 account; with none found, the agreement
    // keeps its ID and the loop opens an account for it.
    if (!employer.isNull())
        database.exec(u"UPDATE CONVENIOS SET ID = ? WHERE CONV_NRO = 1"_qs, {employer});
    // Agreement number, account kind, then the code and name, which are used only when an account
    // has to be opened.
    const QList<std::tuple<int, int, QString, QString>> accounts{
        {1, 301, u"CONV-1"_qs, u"Cta. Cte. convenio planilla"_qs},
        {2, 401, u"CONV-2"_qs, u"Cta. Cte. convenio proveedor"_qs},
        {3, 201, u"CONV-3"_qs, u"Cta. Cte. bancaria débito automático"_qs},
    };
    for (const auto& [number, kind, code, name] : accounts) {
        // The join on BZO_ID and ID limits the search to the agreement's own counterpart. MIN
        // picks the lowest id when there are several and yields null when there is none, which is
        // the test below.
        QVariant account = database.scalar(
            u"SELECT MIN(a.CTA_ID) FROM CUENTAS a JOIN CONVENIOS c ON c.BZO_ID = a.BZO_ID AND c.ID = a.ID "
            "WHERE c.CONV_NRO = ? AND a.CTA_TIPO_ID = ?"_qs,
            {number, kind});
        // The new account takes its owner and opening date from the agreement: for agreement 2
        // that is BZO_ID 2, ID 1 and 1 March 2025. The bound values follow the text, with the
        // three literals of the SELECT first and the agreement number last.
        if (account.isNull())
            account = database.insertReturning(
                u"INSERT INTO CUENTAS (BZO_ID, ID, CTA_TIPO_ID, COD_CTA, CUENTA, FEC_INI) SELECT BZO_ID, ID, ?, ?, ?, "
                "FEC_INI FROM CONVENIOS WHERE CONV_NRO = ?"_qs,
                {kind, code, name, number}, u"CTA_ID"_qs);
        // Runs for found and opened accounts alike, replacing the CTA_ID given when the agreement
        // was inserted.
        database.exec(u"UPDATE CONVENIOS SET CTA_ID = ? WHERE CONV_NRO = ?"_qs, {account, number});
    }
    // MIN over an empty table gives null, so a database without credit lines just gets no row
    // here. The fee and the clerk below are skipped in the same way.
    const QVariant line = database.scalar(u"SELECT MIN(LN_CRED_ID) FROM LINEAS_CREDITO"_qs);
    if (!line.isNull())
        database.exec(u"INSERT INTO CONV_LINEA_CREDITO (CONV_ID, LN_CRED_ID, DEFECTO) VALUES (?, ?, 'S')"_qs,
                      {payroll, line});
    // The article is found by its code, as its id is not fixed here. Classification 1 is inserted
    // by this module's own statements, and TEXTO repeats the 10 of PORC, so the two change
    // together.
    const QVariant fee = database.scalar(u"SELECT ART_ID FROM ARTICULOS WHERE COD_ART = 'CUOTASOC'"_qs);
    if (!fee.isNull())
        database.exec(u"INSERT INTO CONV_ART (CONV_ID, ART_ID, CONV_ART_CLASIF_ID, PORC, TEXTO) "
                      "VALUES (?, ?, 1, 10, 'Cuota social - 10 % ')"_qs,
                      {payroll, fee});
    const QVariant clerk = database.scalar(u"SELECT MIN(PERSONAL_ID) FROM PERSONAL"_qs);
    if (!clerk.isNull())
        database.exec(u"INSERT INTO CONV_PERSONAL (CONV_ID, PERSONAL_ID) VALUES (?, ?)"_qs, {payroll, clerk});
}

} // namespace AgreementsSchemaDetail

// The static is built on the first call, and calling another table function inside it builds that
// declaration first. References must therefore not form a cycle, as that would re-enter a static
// still being initialised.
const TableDecl& Tables::ConvTipos()
{
    using namespace TableColumns;
    static const TableDecl table{u"CONV_TIPOS", {
        GivenKey(u"CONV_TIPO_ID", ftSmallint),
        Text(u"CONVENIO_TIPO", 50).required(),
        // The kind of counterpart agreements of the type are made with.
        Smallint(u"BZO_ID").required(),
    }};
    return table;
}

// Ids are given by the inserts, not generated, as with the types; CONVENIOS refers to them.
const TableDecl& Tables::ConvGrupos()
{
    using namespace TableColumns;
    static const TableDecl table{u"CONV_GRUPOS", {GivenKey(u"CONVGRUPO_ID", ftSmallint), Text(u"GRUPO", 75).required()}};
    return table;
}

const TableDecl& Tables::Convenios()
{
    using namespace TableColumns;
    // CONV_ID is a smallint, so the columns that refer to it in the list tables are smallints too.
    // The check on DIAS lets null through, since SQL refuses a row only when the condition is
    // false; the provider and bank demo rows rely on this.
    static const TableDecl table{u"CONVENIOS", {
        Key(u"CONV_ID", ftSmallint),
        Integer(u"CONV_NRO").required().unique(),
        Text(u"CONV_DSCR", 50).required(),
        Smallint(u"CONV_TIPO_ID").required().references(ConvTipos()),
        Smallint(u"BZO_ID").required(),
        Integer(u"ID").required(),
        Integer(u"CTA_ID").required(),
        Date(u"FEC_INI").required(),
        Date(u"FEC_FIN").required(),
        Memo(u"CONV_NOTA"),
        Integer(u"ART_ID"),
        Bcd(u"PORC_DTO_RGO", 18, 2),
        Smallint(u"CONVGRUPO_ID").required().references(ConvGrupos()),
        Smallint(u"DIAS").check(u"DIAS >= 0"),
        Smallint(u"CUOTAS"),
        Smallint(u"DIAS_VENC"),
        Smallint(u"DIA_CORTE"),
        Smallint(u"NRO_DIAS_VENC"),
        Flag(u"CIERRE_PARC_ENABLED", u'N'),
        Flag(u"ORDEN_ABIERTA_ENABLED", u'N'),
        Flag(u"CALC_RGOS", u'N'),
        Flag(u"IMPUT_MONTO_EXACTO", u'N'),
        Flag(u"IMPUT_AGRUPADA", u'S'),
        Flag(u"LIQ_FILTER_ENABLED", u'N'),
        Flag(u"PAGO_DIGITAL", u'N'),
    }, {Index(u"CONVENIOS_ENTIDAD", u"BZO_ID, ID")}};
    return table;
}

// An identifier the members of an agreement carry (a payroll number...),
// checked against COD_MASK, a regular expression.
const TableDecl& Tables::ConvCodigos()
{
    using namespace TableColumns;
    // The index on CONV_ID is not unique, since an agreement may have several codes. It does not
    // limit DEFECTO either: the table alone would accept two defaults.
    static const TableDecl table{u"CONV_CODIGOS", {
        Key(u"CONV_COD_ID"),
        Smallint(u"CONV_ID").required().references(Convenios()),
        Text(u"COD_NAME", 50).required(),
        Flag(u"COD_REQ", u'N'),
        Integer(u"COD_LONG"),
        Text(u"COD_MASK", 50),
        Flag(u"DEFECTO", u'N'),
    }, {Index(u"CONV_CODIGOS_CONV", u"CONV_ID")}};
    return table;
}

// Categories belong to one agreement; the same name under two agreements makes two rows with their
// own ids.
const TableDecl& Tables::ConvCateg()
{
    using namespace TableColumns;
    static const TableDecl table{u"CONV_CATEG", {
        Key(u"CONV_CATEG_ID"),
        Smallint(u"CONV_ID").required().references(Convenios()),
        Text(u"CATEG_NOMBRE", 50).required(),
        Memo(u"NOTA"),
    }, {Index(u"CONV_CATEG_CONV", u"CONV_ID")}};
    return table;
}

const TableDecl& Tables::ConvConv()
{
    using namespace TableColumns;
    // Both columns point to CONVENIOS, and the pair has a direction: (payroll, bank) and (bank,
    // payroll) are different rows to the unique index. The demo data stores the first alone.
    static const TableDecl table{u"CONV_CONV", {
        Key(u"CONV_CONV_ID"),
        Smallint(u"CONV_ID").required().references(Convenios()),
        Smallint(u"CONV_REL_ID").required().references(Convenios()),
        Flag(u"DEFECTO", u'N'),
    }, {UniqueIndex(u"CONV_CONV_PAR", u"CONV_ID, CONV_REL_ID")}};
    return table;
}

// An instalment grid of an agreement; at most one is its active one.
const TableDecl& Tables::ConvGrilla()
{
    using namespace TableColumns;
    // The index serves the search for an agreement's active grid. It cannot be unique on these
    // columns, because an agreement may keep several inactive grids.
    static const TableDecl table{u"CONV_GRILLA", {
        Key(u"CONV_GRILLA_ID"),
        Smallint(u"CONV_ID").required().references(Convenios()),
        Text(u"DESCRIPCION", 75),
        Flag(u"ACTIVO", u'N'),
        DateTime(u"FEC_HORA"),
    }, {Index(u"CONV_GRILLA_CONV", u"CONV_ID, ACTIVO")}};
    return table;
}

// A capital may appear with several instalment counts, but each combination once per grid. Amounts
// are never null: one left out becomes 0, which in IMP_CUOTA_PROV means the provider does not
// finance that row.
const TableDecl& Tables::ConvGrillaDet()
{
    using namespace TableColumns;
    static const TableDecl table{u"CONV_GRILLA_DET", {
        Key(u"CONV_GRILLA_DET_ID"),
        Integer(u"CONV_GRILLA_ID").required().references(ConvGrilla()),
        Bcd(u"CAPITAL", 18, 2).notNull().byDefault(0),
        Integer(u"CUOTAS").required(),
        Bcd(u"IMP_CUOTA_PROV", 18, 2).notNull().byDefault(0),
        Bcd(u"IMP_CUOTA_CLI", 18, 2).notNull().byDefault(0),
        DateTime(u"FEC_UPD"),
    }, {UniqueIndex(u"CONV_GRILLA_DET_CAPITAL", u"CONV_GRILLA_ID, CAPITAL, CUOTAS")}};
    return table;
}

// A credit line loans of the agreement may take; one is the default.
const TableDecl& Tables::ConvLineaCredito()
{
    using namespace TableColumns;
    // LN_CRED_ID has no foreign key, so the database does not check that the line exists; the
    // unique index only stops the same line being listed twice for an agreement.
    static const TableDecl table{u"CONV_LINEA_CREDITO", {
        Key(u"CONV_LN_CRED_ID", ftSmallint),
        Smallint(u"CONV_ID").required().references(Convenios()),
        Integer(u"LN_CRED_ID").required(),
        Flag(u"DEFECTO", u'N'),
    }, {UniqueIndex(u"CONV_LINEA_CREDITO_PAR", u"CONV_ID, LN_CRED_ID")}};
    return table;
}

// The discounts in CONV_ART refer to these given ids; 1 and 2 are inserted by the "agreementlists"
// module.
const TableDecl& Tables::ConvArtClasif()
{
    using namespace TableColumns;
    static const TableDecl table{u"CONV_ART_CLASIF", {
        GivenKey(u"CONV_ART_CLASIF_ID", ftSmallint),
        Text(u"CONV_ART_CLASIFICACION", 50).required(),
    }};
    return table;
}

// A discount the agreement's members get on a concept: at most two, one per
// classification, adding up to 100 % at most.
const TableDecl& Tables::ConvArt()
{
    using namespace TableColumns;
    // The check sees one row at a time: 60 and 50 both pass, though together they exceed 100, so
    // the rules across rows have to be kept by whoever saves the list. A row that omits PORC takes
    // the default 0 and is refused.
    static const TableDecl table{u"CONV_ART", {
        Key(u"CONV_ART_ID"),
        Smallint(u"CONV_ID").required().references(Convenios()),
        Integer(u"ART_ID").required(),
        Smallint(u"CONV_ART_CLASIF_ID").required().references(ConvArtClasif()),
        Bcd(u"PORC", 18, 4).notNull().byDefault(0).check(u"PORC > 0 AND PORC <= 100"),
        Text(u"TEXTO", 150),
    }, {Index(u"CONV_ART_CONV", u"CONV_ID")}};
    return table;
}

// A seller of the agreement, one of the staff.
const TableDecl& Tables::ConvPersonal()
{
    using namespace TableColumns;
    // A member of staff may sell for several agreements, but is listed once in each.
    static const TableDecl table{u"CONV_PERSONAL", {
        Key(u"CONV_PERSONAL_ID"),
        Smallint(u"CONV_ID").required().references(Convenios()),
        Integer(u"PERSONAL_ID").required(),
    }, {UniqueIndex(u"CONV_PERSONAL_PAR", u"CONV_ID, PERSONAL_ID")}};
    return table;
}

void AddAgreementsMigrations(Migrations& migrations)
{
    MigrationStep schema;
    schema.version = 1;
    // Referenced tables come before those that refer to them: types and groups before CONVENIOS,
    // and CONV_GRILLA before its detail.
    schema.tables = {&Tables::ConvTipos(), &Tables::ConvGrupos(), &Tables::Convenios(), &Tables::ConvCodigos(),
                     &Tables::ConvCateg(), &Tables::ConvConv(),   &Tables::ConvGrilla(), &Tables::ConvGrillaDet()};
    schema.statements = AgreementsSchemaDetail::catalogRows();
    // Needs the catalogue rows in place, since the agreements refer to types and groups. The inner
    // call runs first and supplies the agreement that receives the grids.
    schema.code = [](Database& database) {
        AgreementsSchemaDetail::insertGrids(database, AgreementsSchemaDetail::insertAgreements(database));
    };
    migrations.add(u"agreements"_qs, {schema});
}

void AddAgreementListsMigrations(Migrations& migrations)
{
    MigrationStep schema;
    schema.version = 1;
    // CONV_ART_CLASIF precedes CONV_ART, which refers to it. CONVENIOS must already exist from the
    // "agreements" module.
    schema.tables = {&Tables::ConvLineaCredito(), &Tables::ConvArtClasif(), &Tables::ConvArt(),
                     &Tables::ConvPersonal()};
    schema.statements = {
        u"INSERT INTO CONV_ART_CLASIF (CONV_ART_CLASIF_ID, CONV_ART_CLASIFICACION) VALUES (1, 'Cuota social')"_qs,
        u"INSERT INTO CONV_ART_CLASIF (CONV_ART_CLASIF_ID, CONV_ART_CLASIFICACION) VALUES (2, 'Servicios')"_qs,
    };
    // The demo discount uses classification 1 from the statements above, so they must have run by
    // then.
    schema.code = AgreementsSchemaDetail::insertAgreementLists;
    migrations.add(u"agreementlists"_qs, {schema});
}
