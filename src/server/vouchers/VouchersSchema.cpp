#include "server/vouchers/VouchersSchema.h"

#include "server/CoreSchema.h"
#include "server/Database.h"
#include "server/Migrations.h"
#include "server/SqlDialect.h"
#include "server/TableDecl.h"
#include "server/core/GeneralCatalogsSchema.h"
#include "server/core/PrintersSchema.h"
#include "server/persons/PersonCatalogsSchema.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <tuple>

namespace VouchersSchemaDetail {

using namespace TableColumns;

// An amount of a voucher (two decimals) and a price, rate or tax (four).
ColumnBuilder Money(QStringView name) { return Bcd(name, 18, 2); }
ColumnBuilder Price(QStringView name) { return Bcd(name, 18, 4); }

void insertRows(Database& database, const QString& sql, const QList<QVariantList>& rows)
{
    for (const QVariantList& row : rows)
        database.exec(sql, row);
}

void insertCatalogs(Database& database)
{
    insertRows(database, u"INSERT INTO BIZ_OBJ (BZO_ID, BZO_DSCR) VALUES (?, ?)"_qs,
               {{1, u"Clientes"_qs}, {2, u"Proveedores"_qs}, {3, u"Artículos"_qs}, {4, u"Bancos"_qs},
                {5, u"Empresas"_qs}, {6, u"Definiciones de comprobantes"_qs}, {15, u"Comprobantes"_qs},
                {17, u"Impuestos"_qs}});
    insertRows(database, u"INSERT INTO PROCESOS (PRC_ID, PROCESO, BZO_ID) VALUES (?, ?, ?)"_qs,
               {{3, u"Recibo de clientes"_qs, 1}, {11, u"Nota de débito financiera"_qs, 1},
                {39, u"Factura de clientes"_qs, 1}, {44, u"Nota de crédito por devolución"_qs, 1},
                {57, u"Remito de clientes"_qs, 1}, {72, u"Nota de crédito financiera"_qs, 1}});
    insertRows(database, u"INSERT INTO PRC_SEC (PRC_ID, PRC_SECCION) VALUES (?, ?)"_qs,
               {{39, u"Mostrador"_qs}, {39, u"Administración"_qs}});
    insertRows(database, u"INSERT INTO CBTE_TIPOS (CBTETIPO_ID, CBTE_TIPO, SIGNO) VALUES (?, ?, ?)"_qs,
               {{1, u"Factura"_qs, 1}, {2, u"Nota de Débito"_qs, 1}, {3, u"Nota de Crédito"_qs, -1},
                {4, u"Recibo"_qs, -1}, {5, u"Liquidación"_qs, 1}, {6, u"Ayuda económica"_qs, 1},
                {DeliveryNoteVoucherType, u"Remito"_qs, 0}});
    insertRows(database, u"INSERT INTO CBTE_TIPOS_LETRAS (CBTETIPO_ID, CBTE_LETRA, AFIP_CBTETIPO_ID) VALUES (?, ?, ?)"_qs,
               {{1, u"A"_qs, 1}, {1, u"B"_qs, 6}, {1, u"C"_qs, 11}, {2, u"A"_qs, 2}, {2, u"B"_qs, 7},
                {3, u"A"_qs, 3}, {3, u"B"_qs, 8}, {4, u"X"_qs, QVariant()}, {6, u"A"_qs, 1},
                {6, u"B"_qs, 6}, {6, u"C"_qs, 11}, {DeliveryNoteVoucherType, u"R"_qs, QVariant()}});
    insertRows(database, u"INSERT INTO CBTES_CLASIF (CBTECLASIF_ID, CBTE_CLASIF) VALUES (?, ?)"_qs,
               {{1, u"Común"_qs}, {2, u"Mostrador"_qs}});
    insertRows(database, u"INSERT INTO CBTE_ESTADOS (CBTE_EST_ID, CBTE_ESTADO) VALUES (?, ?)"_qs,
               {{0, u"Anulado"_qs}, {1, u"Vigente"_qs}, {2, u"Pendiente"_qs}, {3, u"Rechazado"_qs}});
    insertRows(database, u"INSERT INTO CBTE_REL_CLASIF (CBTEREL_CLASIF_ID, CBTEREL_CLASIF) VALUES (?, ?)"_qs,
               {{1, u"Cancela"_qs}, {2, u"Asociado"_qs}});
    insertRows(database, u"INSERT INTO CBTE_GRUPOS (CBTE_GRUPO) VALUES (?)"_qs,
               {{u"Ventas"_qs}, {u"Cobranzas"_qs}});
    insertRows(database, u"INSERT INTO F_PAGOS (F_PAGO_ID, F_PAGO) VALUES (?, ?)"_qs,
               {{1, u"Contado"_qs}, {2, u"Cuenta corriente"_qs}, {3, u"Tarjeta"_qs}});
    insertRows(database, u"INSERT INTO COND_VTA (COND_VTA_ID, COND_VTA, F_PAGO_ID, DIAS) VALUES (?, ?, ?, ?)"_qs,
               {{1, u"Contado"_qs, 1, 0}, {2, u"Cuenta corriente 30 días"_qs, 2, 30},
                {3, u"Tarjeta de crédito"_qs, 3, 0}});
}

void insertDefinitionsAndBooks(Database& database)
{
    insertRows(database,
               u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID, PRCSEC_ID) "
               "VALUES (?, ?, ?, ?, ?, ?, ?)"_qs,
               {{1, 1, 1, 1, u"Factura"_qs, 39, QVariant()},
                {2, 1, 2, 1, u"Nota de Débito"_qs, 11, QVariant()},
                {3, 1, 3, 1, u"Nota de Crédito"_qs, 44, QVariant()},
                {4, 1, 4, 1, u"Recibo"_qs, 3, QVariant()},
                {5, 1, DeliveryNoteVoucherType, 1, u"Remito"_qs, 57, QVariant()}});
    // Facturas A and B share point of sale 3 with their own series; receipts
    // start again every year; delivery notes are numbered by hand from the
    // pre-printed pad.
    const QString insertBook = u"INSERT INTO TALONARIOS (DESCRIPCION, PTO_VTA, LETRA_CBTE, CBTETIPO_ID, "
                               "NRO_AUTOMATICO, NRO_CBTE, RESET_NRO_BY, CANT_DEC, MET_CALC_ID, IMPR_FISCAL_ID) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_qs;
    const QList<std::tuple<QString, int, QString, int, QString, int, int, QVariant>> books{
        {u"Facturas A - Punto de venta 3"_qs, 3, u"A"_qs, 1, u"S"_qs, 1, 0, QVariant()},
        {u"Facturas B - Punto de venta 3"_qs, 3, u"B"_qs, 1, u"S"_qs, 1, 0, QVariant()},
        {u"Recibos X - Punto de venta 3"_qs, 3, u"X"_qs, 4, u"S"_qs, 1, 1, QVariant()},
        {u"Remitos R - Talonario manual"_qs, 3, u"R"_qs, DeliveryNoteVoucherType, u"N"_qs, 1, 0, QVariant()},
        {u"Notas de Débito A - Punto de venta 3"_qs, 3, u"A"_qs, 2, u"S"_qs, 1, 0, QVariant()},
        {u"Notas de Crédito A - Punto de venta 3"_qs, 3, u"A"_qs, 3, u"S"_qs, 1, 0, QVariant()},
        {u"Facturas B - Controlador fiscal"_qs, 4, u"B"_qs, 1, u"S"_qs, 1, 2, 1},
    };
    QList<QVariant> bookIds;
    for (const auto& [name, pointOfSale, letter, type, automatic, next, reset, printer] : books)
        bookIds.append(database.insertReturning(
            insertBook, {name, pointOfSale, letter, type, automatic, next, reset, 2, 1, printer}, u"TAL_ID"_qs));

    // Every demo user at the first till and at the office: the definition,
    // its book and whether it is the one proposed.
    const QList<std::tuple<int, int, QString>> assignments{
        {1, 0, u"S"_qs}, {1, 1, u"N"_qs}, {2, 4, u"S"_qs}, {3, 5, u"S"_qs},
        {4, 2, u"S"_qs}, {5, 3, u"S"_qs}, {1, 6, u"N"_qs},
    };
    for (const QString& computer : {u"PC-CAJA-1"_qs, u"PC-ADMIN"_qs})
        for (const auto& [definition, book, preferred] : assignments)
            database.exec(u"INSERT INTO PC_USR_TAL (PC_ID, USR_ID, TAL_ID, CBTEDEF_ID, DEFECTO) "
                          "SELECT p.PC_ID, u.USR_ID, ?, ?, ? FROM PCS p, USUARIOS u WHERE p.PC_NOMBRE = ?"_qs,
                          {bookIds[book], definition, preferred, computer});
}

bool hasColumn(Database& database, const QString& table, const QString& column)
{
    const bool postgres = database.dialect().isPostgres();
    const QString sql = postgres ? u"SELECT COUNT(*) FROM information_schema.columns WHERE table_schema = current_schema() "
                                   "AND table_name = ? AND column_name = ?"_qs
                                 : u"SELECT COUNT(*) FROM pragma_table_info(?) WHERE name = ?"_qs;
    return database.scalar(sql, {postgres ? table.toLower() : table, postgres ? column.toLower() : column}).toInt() > 0;
}

// A column renamed after a database was created with its first name; a
// database created later already has the new one.
void renameColumnIfPresent(Database& database, const QString& table, const QString& from, const QString& to)
{
    if (hasColumn(database, table, from))
        database.exec(u"ALTER TABLE %1 RENAME COLUMN %2 TO %3"_qs.arg(table, from, to));
}

// Columns declared after a database was created without them.
void addColumnsIfAbsent(Database& database, const TableDecl& table, const QStringList& columns)
{
    for (const QString& name : columns)
        if (!hasColumn(database, table.name, name))
            database.exec(u"ALTER TABLE %1 ADD COLUMN %2 %3"_qs.arg(
                table.name, name, database.dialect().expandTypes(TableDecl::storageType(table.column(name)))));
}

} // namespace VouchersSchemaDetail

using namespace VouchersSchemaDetail;

const TableDecl& Tables::BizObj()
{
    static const TableDecl table{u"BIZ_OBJ", {
        GivenKey(u"BZO_ID", ftSmallint),
        Text(u"BZO_DSCR", 50).required(),
    }};
    return table;
}

const TableDecl& Tables::Procesos()
{
    static const TableDecl table{u"PROCESOS", {
        GivenKey(u"PRC_ID", ftSmallint),
        Text(u"PROCESO", 80).required(),
        Smallint(u"BZO_ID").references(BizObj()),
        // Added by the processes module.
        Memo(u"NOTA"),
        DateTime(u"FEC_UPD"),
    }};
    return table;
}

const TableDecl& Tables::PrcSec()
{
    static const TableDecl table{u"PRC_SEC", {
        Key(u"PRCSEC_ID", ftSmallint),
        Smallint(u"PRC_ID").required().references(Procesos()),
        Text(u"PRC_SECCION", 50).required(),
    }};
    return table;
}

const TableDecl& Tables::CbteTipos()
{
    static const TableDecl table{u"CBTE_TIPOS", {
        GivenKey(u"CBTETIPO_ID", ftSmallint),
        Text(u"CBTE_TIPO", 50).required(),
        // 1 raises what the counterparty owes, -1 lowers it, 0 moves no balance.
        Smallint(u"SIGNO").notNull().byDefault(1).check(u"SIGNO IN (-1, 0, 1)"),
        Text(u"COD_CBTE", 5),
    }};
    return table;
}

const TableDecl& Tables::CbteTiposLetras()
{
    static const TableDecl table{u"CBTE_TIPOS_LETRAS", {
        Key(u"CBTETIPO_LETRA_ID", ftSmallint),
        Smallint(u"CBTETIPO_ID").required().references(CbteTipos()),
        Text(u"CBTE_LETRA", 1).required(),
        Smallint(u"IVA_CLASIF_EMI_ID"),
        Smallint(u"IVA_CLASIF_REC_ID"),
        Smallint(u"AFIP_CBTETIPO_ID"),
    }, {Index(u"CBTE_TIPOS_LETRAS_TIPO", u"CBTETIPO_ID, CBTE_LETRA")}};
    return table;
}

const TableDecl& Tables::CbtesClasif()
{
    static const TableDecl table{u"CBTES_CLASIF", {
        GivenKey(u"CBTECLASIF_ID", ftSmallint),
        Text(u"CBTE_CLASIF", 50).required(),
    }};
    return table;
}

const TableDecl& Tables::CbteEstados()
{
    static const TableDecl table{u"CBTE_ESTADOS", {
        GivenKey(u"CBTE_EST_ID", ftSmallint),
        Text(u"CBTE_ESTADO", 30).required(),
    }};
    return table;
}

const TableDecl& Tables::CbteRelClasif()
{
    static const TableDecl table{u"CBTE_REL_CLASIF", {
        GivenKey(u"CBTEREL_CLASIF_ID", ftSmallint),
        Text(u"CBTEREL_CLASIF", 50).required(),
    }};
    return table;
}

const TableDecl& Tables::CbteGrupos()
{
    static const TableDecl table{u"CBTE_GRUPOS", {
        Key(u"CBTEGRP_ID", ftSmallint),
        Text(u"CBTE_GRUPO", 50).required(),
    }};
    return table;
}

const TableDecl& Tables::FPagos()
{
    static const TableDecl table{u"F_PAGOS", {
        GivenKey(u"F_PAGO_ID", ftSmallint),
        Text(u"F_PAGO", 50).required(),
    }};
    return table;
}

const TableDecl& Tables::CondVta()
{
    static const TableDecl table{u"COND_VTA", {
        GivenKey(u"COND_VTA_ID", ftSmallint),
        Text(u"COND_VTA", 50).required(),
        Smallint(u"F_PAGO_ID").required().references(FPagos()),
        Smallint(u"DIAS").notNull().byDefault(0),
    }};
    return table;
}

const TableDecl& Tables::CbteDef()
{
    static const TableDecl table{u"CBTE_DEF", {
        GivenKey(u"CBTEDEF_ID", ftSmallint),
        Smallint(u"BZO_ID").required().references(BizObj()),
        Smallint(u"CBTETIPO_ID").required().references(CbteTipos()),
        Smallint(u"CBTECLASIF_ID").required().references(CbtesClasif()),
        Text(u"CBTE_DSCR", 50).required(),
        Smallint(u"PRC_ID").references(Procesos()),
        Smallint(u"PRCSEC_ID").references(PrcSec()),
        Flag(u"ENABLED", u'S'),
    }, {Index(u"CBTE_DEF_PROCESO", u"PRC_ID, PRCSEC_ID")}};
    return table;
}

// RESET_NRO_BY: 0 one series for ever (NRO_CBTE is the next number), 1 a
// series per calendar year, 2 a series per year and month (the period
// counters keep the last number of each).
const TableDecl& Tables::Talonarios()
{
    static const TableDecl table{u"TALONARIOS", {
        Key(u"TAL_ID", ftSmallint),
        Text(u"DESCRIPCION", 50).required(),
        Smallint(u"PTO_VTA").required().check(u"PTO_VTA >= 0"),
        Text(u"LETRA_CBTE", 1).required(),
        Smallint(u"CBTETIPO_ID").required().references(CbteTipos()),
        // "S" the server numbers each voucher; "N" the clerk types the number.
        Flag(u"NRO_AUTOMATICO", u'S'),
        Integer(u"NRO_CBTE").notNull().byDefault(1).check(u"NRO_CBTE >= 1"),
        Smallint(u"RESET_NRO_BY").notNull().byDefault(0).check(u"RESET_NRO_BY IN (0, 1, 2)"),
        Smallint(u"CANT_DEC"),
        Smallint(u"MET_CALC_ID"),
        Smallint(u"IMPR_FISCAL_ID").references(ImprFiscales()),
        Smallint(u"WEB_SERV_ID"),
        Smallint(u"CAE_TIPO_SOLIC_ID"),
        Text(u"NRO_CAI", 14),
        Date(u"FEC_VENC"),
        Date(u"FEC_BAJA"),
        // How many vouchers a pre-printed book holds; added by "voucher_books".
        Integer(u"CANT_CBTE"),
    }};
    return table;
}

// The last number a book gave in a period (yyyy for yearly series, yyyymm
// for monthly ones).
const TableDecl& Tables::TalonarioNros()
{
    static const TableDecl table{u"TALONARIO_NROS", {
        Key(u"TAL_NRO_ID"),
        Smallint(u"TAL_ID").required().references(Talonarios()),
        Integer(u"PERIODO").required(),
        Integer(u"ULT_NRO").notNull().byDefault(0),
    }, {UniqueIndex(u"TALONARIO_NROS_PERIODO", u"TAL_ID, PERIODO")}};
    return table;
}

const TableDecl& Tables::PcUsrTal()
{
    static const TableDecl table{u"PC_USR_TAL", {
        Key(u"PC_USR_TAL_ID"),
        Smallint(u"PC_ID").required().references(Pcs()),
        Smallint(u"USR_ID").required().references(Usuarios()),
        Smallint(u"TAL_ID").required().references(Talonarios()),
        Smallint(u"CBTEDEF_ID").required().references(CbteDef()),
        Flag(u"DEFECTO", u'N'),
    }, {UniqueIndex(u"PC_USR_TAL_ASIGNACION", u"PC_ID, USR_ID, CBTEDEF_ID, TAL_ID")}};
    return table;
}

// CBTETIPO_ID and NRO_PERIODO are the server's: the definition's type and
// the numbering period of the book, so that a number is unique within its
// series.
const TableDecl& Tables::Cbtes()
{
    static const TableDecl table{u"CBTES", {
        Key(u"CBTE_ID"),
        Smallint(u"CBTEDEF_ID").required().references(CbteDef()),
        Smallint(u"CBTE_EST_ID").notNull().references(CbteEstados()),
        Smallint(u"CBTETIPO_ID").references(CbteTipos()),
        Integer(u"NRO_PERIODO"),
        Integer(u"CTA_ID"),
        Integer(u"ID").required(),
        Date(u"FEC_EMISION").required(),
        Date(u"FEC_IMPUT"),
        Date(u"FEC_VENC"),
        Date(u"FEC_INGRESO"),
        Smallint(u"CBTE_PTOVTA").notNull().byDefault(0),
        Integer(u"CBTE_NRO").notNull().byDefault(0),
        Text(u"CBTE_LETRA", 1),
        Smallint(u"TAL_ID").references(Talonarios()),
        Money(u"IMPORTE").notNull().byDefault(0),
        Money(u"SALDO").notNull().byDefault(0).check(u"SALDO >= 0"),
        Money(u"IMP_DOCUMENTADO"),
        Money(u"IMP_SOLICITADO"),
        Smallint(u"LN_CRED_ID"),
        Smallint(u"CUOTAS"),
        Text(u"NRO_CBTE", 20),
        Smallint(u"COND_VTA_ID").references(CondVta()),
        Flag(u"DISCRIMINA_IVA", u'N'),
        Smallint(u"TASA_INT_ID"),
        Price(u"PORC_INTERES"),
        Integer(u"PERSONAL_ID"),
        Integer(u"CONV_CLI_ID"),
        Integer(u"CONV_PROV_ID"),
        Smallint(u"PUNIT_SIST_CALC_ID"),
        Smallint(u"PUNIT_TASA_ID"),
        Price(u"PUNIT_TASA_PORC"),
        Smallint(u"USR_ID").required().references(Usuarios()),
        Smallint(u"PRC_ID").references(Procesos()),
        Memo(u"NOTA"),
        Text(u"CAE", 14),
        Date(u"CAE_FEC_VENC"),
        Flag(u"REGISTRO_FISCAL", u'N'),
        Flag(u"CBTE_ELECTR", u'N'),
        Integer(u"CTA_FONDO_FIJO_ID"),
        Smallint(u"CBTEGRP_ID").references(CbteGrupos()),
        Smallint(u"FONDO_CLASIF_ID").references(FondoClasif()),
        Smallint(u"CANAL_ID").references(Canales()),
        DateTime(u"FEC_ALTA"),
        // When the voucher was last e-mailed; added by the mail servers' module.
        DateTime(u"FEC_MAIL"),
        // The authority's remark and the bar code of the printed voucher;
        // added by the electronic-invoicing module.
        Text(u"CAE_OBS", 255),
        Text(u"COD_BARRA", 42),
        // The key the client made once for the voucher's save: a save sent
        // again after its reply was lost finds the voucher already saved.
        Text(u"CLAVE_GRAB", 40),
        // A provider liquidation's payments date and the commission its
        // final state keeps; added by the provider liquidations' module.
        Date(u"FEC_PAGOS"),
        Price(u"IMP_COMISION"),
    }, {
        UniqueIndex(u"CBTES_NUMERO", u"TAL_ID, CBTE_PTOVTA, CBTE_LETRA, CBTETIPO_ID, NRO_PERIODO, CBTE_NRO"),
        // An entity's vouchers of a definition, by month (a member's fee of
        // a month, looked for before each fee is generated).
        Index(u"CBTES_ENTIDAD_IMPUT", u"CBTEDEF_ID, ID, FEC_IMPUT"),
        // An entity's vouchers of any definition (a member's in a liquidation).
        Index(u"CBTES_ID_ENTIDAD", u"ID"),
        Index(u"CBTES_EMISION", u"FEC_EMISION"),
    }};
    return table;
}

const TableDecl& Tables::CbteDet()
{
    static const TableDecl table{u"CBTE_DET", {
        Key(u"CBTEDET_ID"),
        Integer(u"CBTE_ID").required().references(Cbtes()),
        Integer(u"ART_ID").required(),
        Text(u"COD_ART", 15).required(),
        Text(u"DESCRIPCION", 150).required(),
        Bcd(u"CANT", 9, 4).required(),
        Smallint(u"LST_PR_ID"),
        Price(u"PR_LST_NETO"),
        Price(u"PR_LST_FINAL"),
        Price(u"PR_NETO"),
        Price(u"PR_FINAL"),
        Price(u"PORC_DTO_RGO"),
        Price(u"IMP_DTO_RGO"),
        Price(u"PR_NETO_DET_DR"),
        Price(u"PR_FINAL_DET_DR"),
        Price(u"PR_NETO_DR"),
        Price(u"PR_FINAL_DR"),
        Money(u"SALDO").notNull().byDefault(0).check(u"SALDO >= 0"),
        Money(u"IMPORTE").notNull().byDefault(0),
        Smallint(u"ART_CLASIF_ID").required(),
        Smallint(u"LN_CRED_ID"),
        // The owed voucher's line a fiscal receipt's line cancels.
        Integer(u"CANCEL_CBTEDET_ID"),
        // A line that moves the voucher's account on its own (bank opening
        // balances and statements): its direction and day; added by the bank
        // vouchers' module.
        Smallint(u"CTAMOV_OPER_ID").check(u"CTAMOV_OPER_ID IN (1, 2)"),
        Date(u"FECHA"),
    }, {Index(u"CBTE_DET_CBTE", u"CBTE_ID")}};
    return table;
}

const TableDecl& Tables::CbteDetImpto()
{
    static const TableDecl table{u"CBTE_DET_IMPTO", {
        Key(u"CBTEDETIMPTO_ID"),
        Integer(u"CBTEDET_ID").required().references(CbteDet()),
        Integer(u"IMPTO_ID").required(),
        Price(u"IMPTO_MONTO_FIJO"),
        Price(u"ALICUOTA"),
        Price(u"BASE_IMPONIBLE"),
        Price(u"MONTO_IMPTO"),
    }, {Index(u"CBTE_DET_IMPTO_LINEA", u"CBTEDET_ID")}};
    return table;
}

// What a line will move in stock once the voucher is confirmed: CANT signed,
// from DEP_ORG_ID to DEP_DST_ID, numbering serials from NRO_SERIE_INI.
const TableDecl& Tables::CbteStock()
{
    static const TableDecl table{u"CBTE_STOCK", {
        Key(u"CBTE_STK_ID"),
        Integer(u"CBTE_ID").required().references(Cbtes()),
        Integer(u"CBTEDET_ID").required().references(CbteDet()),
        Integer(u"ART_ID").required(),
        Bcd(u"CANT", 9, 4).required(),
        Smallint(u"DEP_ORG_ID"),
        Smallint(u"DEP_DST_ID"),
        Flag(u"SERIAL_ENABLED", u'N'),
        Text(u"SERIAL_PREF", 5),
        Text(u"SERIAL_SUF", 5),
        Smallint(u"SERIAL_LONG"),
        Integer(u"NRO_SERIE_INI"),
    }, {Index(u"CBTE_STOCK_LINEA", u"CBTEDET_ID")}};
    return table;
}

const TableDecl& Tables::CbtePie()
{
    static const TableDecl table{u"CBTE_PIE", {
        Key(u"CBTEPIE_ID"),
        Integer(u"CBTE_ID").required().references(Cbtes()),
        Smallint(u"NRO_ORDEN").required(),
        Text(u"TEXTO", 150),
        Smallint(u"BZO_ID"),
        Integer(u"ID"),
        Price(u"PORC"),
        Price(u"BASE_IMPONIBLE"),
        Price(u"MONTO_IMPTO"),
        Money(u"IMPORTE"),
        // "S" on a row the clerk typed (a provider's perception or global
        // tax); added by the purchases module.
        Text(u"DEL", 1),
    }, {Index(u"CBTE_PIE_CBTE", u"CBTE_ID, NRO_ORDEN")}};
    return table;
}

const TableDecl& Tables::CbteCbte()
{
    static const TableDecl table{u"CBTE_CBTE", {
        Key(u"CBTE_CBTE_ID"),
        Integer(u"CBTE_ID").required().references(Cbtes()),
        Integer(u"CBTE_REL_ID").required().references(Cbtes()),
        Smallint(u"CBTEREL_CLASIF_ID").references(CbteRelClasif()),
        // The rent a rental liquidation's invoice bills (rental settlements).
        Integer(u"ALQUILER_ID"),
        // The state the related voucher had before a payment moved it, as
        // the server read it: annulling the payment gives it back.
        Smallint(u"CBTE_INI_EST_ID"),
    }, {Index(u"CBTE_CBTE_CBTE", u"CBTE_ID"), Index(u"CBTE_CBTE_REL", u"CBTE_REL_ID")}};
    return table;
}

const TableDecl& Tables::CbteDatos()
{
    static const TableDecl table{u"CBTE_DATOS", {
        Key(u"CBTE_DATO_ID"),
        Integer(u"CBTE_ID").required().references(Cbtes()),
        Text(u"RZ_SOC", 170),
        Text(u"CUIT", 11),
        Smallint(u"IVA_CLASIF_ID").references(IvaClasif()),
        Text(u"DOMICILIO", 200),
        Integer(u"LOC_ID").references(Localidades()),
        Text(u"IVA_CLASIF", 30),
        Text(u"LOCALIDAD", 70),
        Text(u"CP", 10),
        Text(u"COD_BZO", 15),
        Text(u"COD_EXT", 30),
        Text(u"NOM_FANTASIA", 110),
        Text(u"NRO_TEL", 50),
        Smallint(u"DOC_TIPO_ID").references(DocTipos()),
        Integer(u"NRO_DOC"),
        Text(u"MAIL", 50),
    }, {Index(u"CBTE_DATOS_CBTE", u"CBTE_ID")}};
    return table;
}

const TableDecl& Tables::CbteNotas()
{
    static const TableDecl table{u"CBTE_NOTAS", {
        Key(u"CBTE_NOTA_ID"),
        Integer(u"CBTE_ID").required().references(Cbtes()),
        Date(u"FECHA").required(),
        Smallint(u"USR_ID").required().references(Usuarios()),
        Memo(u"NOTA"),
    }, {Index(u"CBTE_NOTAS_CBTE", u"CBTE_ID")}};
    return table;
}

// CBTE_ID is the voucher that records the imputation (a receipt or the
// voucher saved with it); CBTE_CANCEL_ID the one whose balance it lowers;
// CBTE_APLIC_ID the one that pays it.
const TableDecl& Tables::CbteImput()
{
    static const TableDecl table{u"CBTE_IMPUT", {
        Key(u"CBTEIMPUT_ID"),
        Integer(u"CBTE_ID").required().references(Cbtes()),
        Integer(u"CBTE_CANCEL_ID").required().references(Cbtes()),
        Integer(u"CBTE_APLIC_ID").required().references(Cbtes()),
        // The principal voucher of an instalment imputed; -1 none.
        Integer(u"CBTE_PARENT_ID"),
        Money(u"SALDO"),
        Money(u"IMP_RGO"),
        Money(u"IMP_DTO"),
        Money(u"MONTO_IMPUT").required().check(u"MONTO_IMPUT > 0"),
        Smallint(u"BZO_ID"),
        Integer(u"ID"),
        Integer(u"CTA_ID"),
        Smallint(u"LN_CRED_ID"),
        Smallint(u"USR_ID").references(Usuarios()),
        Date(u"FEC_EMISION"),
    }, {Index(u"CBTE_IMPUT_CBTE", u"CBTE_ID"), Index(u"CBTE_IMPUT_CANCEL", u"CBTE_CANCEL_ID"),
        Index(u"CBTE_IMPUT_APLIC", u"CBTE_APLIC_ID")}};
    return table;
}

const TableDecl& Tables::CbteImputDet()
{
    static const TableDecl table{u"CBTE_IMPUT_DET", {
        Key(u"CBTEIMPUTDET_ID"),
        Integer(u"CBTEIMPUT_ID").required().references(CbteImput()),
        Integer(u"CBTEDET_ID").required().references(CbteDet()),
        Integer(u"ART_ID"),
        Money(u"SALDO"),
        Price(u"PORC_DTO"),
        Money(u"MONTO_DTO"),
        Money(u"MONTO_IMPUT").required().check(u"MONTO_IMPUT >= 0"),
        Integer(u"CBTE_PARENT_ID"),
    }, {Index(u"CBTE_IMPUT_DET_IMPUT", u"CBTEIMPUT_ID")}};
    return table;
}

const TableDecl& Tables::CbteVenc()
{
    static const TableDecl table{u"CBTE_VENC", {
        Key(u"CBTE_VENC_ID"),
        Integer(u"CBTE_ID").required().references(Cbtes()),
        Smallint(u"NRO_VENC").notNull().byDefault(1),
        Date(u"FECHA").required(),
        Smallint(u"DIAS_VENC").notNull().byDefault(0),
        Money(u"IMP_NETO").notNull().byDefault(0),
        Price(u"PORC_TASA").notNull().byDefault(0),
        Money(u"IMP_TASA").notNull().byDefault(0),
        Money(u"IMPORTE"),
        Flag(u"PACTADO", u'S'),
        Integer(u"COD_QRY_ID"),
    }, {Index(u"CBTE_VENC_CBTE", u"CBTE_ID, NRO_VENC")}};
    return table;
}

const TableDecl& Tables::CbteVencDet()
{
    static const TableDecl table{u"CBTE_VENC_DET", {
        Key(u"CBTE_VENC_DET_ID"),
        Integer(u"CBTE_VENC_ID").required().references(CbteVenc()),
        Integer(u"CBTEDET_ID").references(CbteDet()),
        Integer(u"ART_ID"),
        Money(u"IMPORTE").notNull().byDefault(0),
        // The period an article's part of the due date covers, and its interest.
        Date(u"FEC_INI"),
        Date(u"FEC_FIN"),
        Smallint(u"DIAS_VENC"),
        Money(u"IMP_NETO"),
        Price(u"PORC_TASA"),
        Money(u"IMP_TASA"),
    }, {Index(u"CBTE_VENC_DET_VENC", u"CBTE_VENC_ID")}};
    return table;
}

// The discounts and surcharges given while imputing: CBTE_ID the imputed
// voucher whose line grants them, CBTE_APLIC_ID the voucher saved with them.
// ART_DTO_RGO_ID: 1 discount, 2 surcharge.
const TableDecl& Tables::ImputDtoRgo()
{
    static const TableDecl table{u"IMPUT_DTO_RGO", {
        Key(u"IMPUT_DTO_RGO_ID"),
        Integer(u"CBTE_ID").required().references(Cbtes()),
        Integer(u"CBTE_APLIC_ID").required().references(Cbtes()),
        Smallint(u"ART_DTO_RGO_ID").required().check(u"ART_DTO_RGO_ID IN (1, 2)"),
        Integer(u"ART_ID"),
        Text(u"COD_ART", 15),
        Text(u"DESCRIPCION", 150),
        Smallint(u"ART_CLASIF_ID"),
        Smallint(u"LN_CRED_ID"),
        Money(u"MONTO_DTO_RGO").notNull().byDefault(0),
    }, {Index(u"IMPUT_DTO_RGO_CBTE", u"CBTE_ID"), Index(u"IMPUT_DTO_RGO_APLIC", u"CBTE_APLIC_ID")}};
    return table;
}

// DTO_RGO_CLASIF_ID: 1 discount, 2 surcharge.
const TableDecl& Tables::CbteDtoRgo()
{
    static const TableDecl table{u"CBTE_DTO_RGO", {
        Key(u"CBTE_DTO_RGO_ID"),
        Integer(u"CBTE_ID").required().references(Cbtes()),
        Smallint(u"DTO_RGO_CLASIF_ID").notNull().byDefault(2),
        Text(u"DESCRIPCION", 50),
        Price(u"PORC_DTO_RGO").notNull().byDefault(0),
        Money(u"IMP_DTO_RGO").notNull().byDefault(0),
        Price(u"PORC").notNull().byDefault(0),
    }, {Index(u"CBTE_DTO_RGO_CBTE", u"CBTE_ID")}};
    return table;
}

// A process that lists no id of a kind is not restricted in that kind.
const TableDecl& Tables::PrcConfigIds()
{
    static const TableDecl table{u"PRC_CONFIG_IDS", {
        Key(u"PRC_CONFIG_ID"),
        Smallint(u"PRC_ID").required(),
        Smallint(u"LIST_KIND").required(),
        Integer(u"ITEM_ID").required(),
    }, {UniqueIndex(u"PRC_CONFIG_IDS_LISTA", u"PRC_ID, LIST_KIND, ITEM_ID")}};
    return table;
}

// A row a process wrote about an object (BZO_ID 15 and ID a voucher) or
// about its whole run; LOG_MSG may hold compressed text (IS_COMPRESSED "S").
const TableDecl& Tables::PrcLogs()
{
    static const TableDecl table{u"PRCLOGS", {
        Key(u"PRC_LOG_ID"),
        Smallint(u"PRC_ID").required(),
        Smallint(u"BZO_ID").required(),
        Integer(u"ID").required(),
        Text(u"LOG_DESCRIPCION", 200),
        Memo(u"LOG_MSG"),
        DateTime(u"FEC_HORA"),
        Smallint(u"USR_ID").required().references(Usuarios()),
        Flag(u"IS_COMPRESSED", u'N'),
        Text(u"CBTE_DSCR", 50),
        Text(u"CBTE_CLASIF", 50),
    }, {Index(u"PRCLOGS_OBJETO", u"BZO_ID, ID")}};
    return table;
}

void AddVouchersMigrations(Migrations& migrations)
{
    MigrationStep schema;
    schema.version = 1;
    schema.tables = {&Tables::BizObj(),        &Tables::Procesos(),     &Tables::PrcSec(),
                     &Tables::CbteTipos(),     &Tables::CbteTiposLetras(), &Tables::CbtesClasif(),
                     &Tables::CbteEstados(),   &Tables::CbteRelClasif(), &Tables::CbteGrupos(),
                     &Tables::FPagos(),        &Tables::CondVta(),      &Tables::CbteDef(),
                     &Tables::Talonarios(),    &Tables::TalonarioNros(), &Tables::PcUsrTal(),
                     &Tables::Cbtes(),         &Tables::CbteDet(),      &Tables::CbteDetImpto(),
                     &Tables::CbtePie(),       &Tables::CbteCbte(),     &Tables::CbteDatos(),
                     &Tables::CbteNotas(),     &Tables::CbteImput(),    &Tables::CbteImputDet(),
                     &Tables::CbteVenc(),      &Tables::CbteVencDet(),  &Tables::ImputDtoRgo(),
                     &Tables::CbteDtoRgo()};
    MigrationStep demo;
    demo.version = 2;
    demo.code = [](Database& database) {
        insertCatalogs(database);
        insertDefinitionsAndBooks(database);
    };
    MigrationStep processes;
    processes.version = 3;
    processes.tables = {&Tables::PrcConfigIds(), &Tables::PrcLogs()};
    // The letters' column was first created as LETRA.
    MigrationStep letters;
    letters.version = 4;
    letters.code = [](Database& database) {
        renameColumnIfPresent(database, u"CBTE_TIPOS_LETRAS"_qs, u"LETRA"_qs, u"CBTE_LETRA"_qs);
    };
    // A due date's day was first created as FEC_VENC.
    MigrationStep dueDays;
    dueDays.version = 5;
    dueDays.code = [](Database& database) {
        renameColumnIfPresent(database, u"CBTE_VENC"_qs, u"FEC_VENC"_qs, u"FECHA"_qs);
    };
    MigrationStep dueDetail;
    dueDetail.version = 6;
    dueDetail.code = [](Database& database) {
        addColumnsIfAbsent(database, Tables::CbteVencDet(),
                           {u"FEC_INI"_qs, u"FEC_FIN"_qs, u"DIAS_VENC"_qs, u"IMP_NETO"_qs, u"PORC_TASA"_qs,
                            u"IMP_TASA"_qs});
    };
    MigrationStep lineStock;
    lineStock.version = 7;
    lineStock.tables = {&Tables::CbteStock()};
    MigrationStep saveKeys;
    saveKeys.version = 8;
    saveKeys.addedColumns = {{&Tables::Cbtes(), u"CLAVE_GRAB"_qs}};
    saveKeys.statements = {u"CREATE UNIQUE INDEX IF NOT EXISTS CBTES_CLAVE_GRAB ON CBTES (CLAVE_GRAB)"_qs};
    // The entity's index was first created without the month, which left a
    // member's fee of a month to be found among every fee the member had.
    MigrationStep feeMonths;
    feeMonths.version = 9;
    feeMonths.statements = {u"DROP INDEX IF EXISTS CBTES_ENTIDAD"_qs,
                            u"CREATE INDEX IF NOT EXISTS CBTES_ENTIDAD_IMPUT ON CBTES (CBTEDEF_ID, ID, FEC_IMPUT)"_qs};
    migrations.add(u"vouchers"_qs,
                   {schema, demo, processes, letters, dueDays, dueDetail, lineStock, saveKeys, feeMonths});
}
