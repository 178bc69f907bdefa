/*
 * Declares the tables of printers, fiscal printers and output options and fills them with demo
 * rows in two migration steps. The first creates the tables and their rows, and the second
 * rewrites the fiscal brands as codes and links one computer to a printer. The second relies on
 * the rows of the first and on the PCS table with its IMPR_FISCAL_ID column.
 */
#include "server/core/PrintersSchema.h"

#include "server/Migrations.h"
#include "server/TableDecl.h"

const TableDecl& Tables::Impresoras()
{
    using namespace TableColumns;
    static const TableDecl table{u"IMPRESORAS", {
        Key(u"IMPRESORA_ID", ftSmallint),
        Text(u"IMPRESORA", 60).required().unique(),
    }};
    return table;
}

// A fiscal printer on a serial port, with the longest texts it prints.
const TableDecl& Tables::ImprFiscales()
{
    using namespace TableColumns;
    // MARCA and PUERTO are the only required values. The length limits may be null, so a reader
    // has to cope with a printer that states none.
    static const TableDecl table{u"IMPR_FISCALES", {
        Key(u"IMPR_FISCAL_ID", ftSmallint),
        Text(u"MARCA", 50).required(),
        Text(u"VERSION", 50),
        Smallint(u"MODELO"),
        Smallint(u"PUERTO").required(),
        Integer(u"LINEAS_FP"),
        Integer(u"LONG_ART_DESCR"),
        Integer(u"LONG_RZSOC"),
        Integer(u"LONG_DOM"),
        Smallint(u"LONG_DET_REC_VAL"),
        Smallint(u"LONG_DET_REC_CBTE"),
        Smallint(u"LONG_DET_REC_DET"),
        Smallint(u"LONG_DET_REC_OTRO"),
    }};
    return table;
}

const TableDecl& Tables::OpcImpr()
{
    using namespace TableColumns;
    // The ids are given by the inserts and not generated, so 1, 2 and 3 keep the same meaning in
    // every database filled by this step.
    static const TableDecl table{u"OPC_IMPR", {
        GivenKey(u"OPC_IMP_ID", ftSmallint),
        Text(u"OPCION", 50).required(),
    }};
    return table;
}

void AddPrintersMigrations(Migrations& migrations)
{
    MigrationStep schema;
    schema.version = 1;
    schema.tables = {&Tables::Impresoras(), &Tables::ImprFiscales(), &Tables::OpcImpr()};
    // Printers of the first two tables get generated ids, so later statements must find them by
    // their values, as version 2 does with MARCA.
    schema.statements = {
        u"INSERT INTO IMPRESORAS (IMPRESORA) VALUES ('HP LaserJet Administración')"_qs,
        u"INSERT INTO IMPRESORAS (IMPRESORA) VALUES ('Epson Caja 1')"_qs,
        u"INSERT INTO IMPRESORAS (IMPRESORA) VALUES ('Brother Filial Córdoba')"_qs,
        u"INSERT INTO IMPR_FISCALES (MARCA, VERSION, MODELO, PUERTO, LINEAS_FP, LONG_ART_DESCR, LONG_RZSOC, LONG_DOM, "
        "LONG_DET_REC_VAL, LONG_DET_REC_CBTE, LONG_DET_REC_DET, LONG_DET_REC_OTRO) "
        "VALUES ('Hasar', 'SMH/P-441F', 441, 1, 5, 28, 40, 40, 30, 30, 30, 30)"_qs,
        u"INSERT INTO IMPR_FISCALES (MARCA, VERSION, MODELO, PUERTO, LINEAS_FP, LONG_ART_DESCR, LONG_RZSOC, LONG_DOM, "
        "LONG_DET_REC_VAL, LONG_DET_REC_CBTE, LONG_DET_REC_DET, LONG_DET_REC_OTRO) "
        "VALUES ('Epson', 'TM-U220AF', 220, 2, 4, 20, 30, 30, 26, 26, 26, 26)"_qs,
        u"INSERT INTO OPC_IMPR (OPC_IMP_ID, OPCION) VALUES (1, 'Vista previa')"_qs,
        u"INSERT INTO OPC_IMPR (OPC_IMP_ID, OPCION) VALUES (2, 'Imprimir')"_qs,
        u"INSERT INTO OPC_IMPR (OPC_IMP_ID, OPCION) VALUES (3, 'Imprimir eligiendo la impresora')"_qs,
    };
    // The demo printers carry the brand codes the drivers take ("H" Hasar,
    // "E" Epson, which has none), and the first till prints on the Hasar.
    MigrationStep brands;
    // The order matters: the brand has to be 'H' before the last statement looks for it. MIN
    // settles on one printer if several match and gives NULL if none does, which leaves the
    // computer as it was. The IS NULL test keeps a printer already chosen for that computer.
    brands.version = 2;
    brands.statements = {
        u"UPDATE IMPR_FISCALES SET MARCA = 'H' WHERE MARCA = 'Hasar'"_qs,
        u"UPDATE IMPR_FISCALES SET MARCA = 'E' WHERE MARCA = 'Epson'"_qs,
        u"UPDATE PCS SET IMPR_FISCAL_ID = (SELECT MIN(IMPR_FISCAL_ID) FROM IMPR_FISCALES WHERE MARCA = 'H') "
        "WHERE PC_NOMBRE = 'PC-CAJA-1' AND IMPR_FISCAL_ID IS NULL"_qs,
    };
    // Steps are listed by ascending version, since the second changes what the first inserted.
    migrations.add(u"printers"_qs, {schema, brands});
}
