#include "server/fiscal/WithholdingsSchema.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/TableDecl.h"
#include "server/articles/ArticlesSchema.h"
#include "server/core/DeclaredColumns.h"
#include "server/vouchers/VouchersSchema.h"
#include "server/persons/PersonCatalogsSchema.h"

const TableDecl& Tables::AfipImptoClasif()
{
    using namespace TableColumns;
    static const TableDecl table{u"AFIP_IMPTO_CLASIF", {
        GivenKey(u"AFIP_IMPTOCLASIF_ID", ftSmallint),
        Smallint(u"AFIP_PARENT_ID").notNull(),
        Text(u"AFIP_IMPTO_CLASIF", 60).required(),
    }};
    return table;
}

// The withheld party's data and the definition's settings are copied as they
// were when the order was saved: the certificate states them.
const TableDecl& Tables::CbteRetenciones()
{
    using namespace TableColumns;
    static const TableDecl table{u"CBTE_RETENCIONES", {
        Key(u"CBTE_RETENCION_ID"),
        Integer(u"CBTE_ID").required().referencesLater(Cbtes()),
        Integer(u"CBTE_ORG_ID").notNull().byDefault(-1),
        Text(u"CBTE_ORG_DSCR", 75),
        Text(u"CBTE_LETRA", 1),
        Flag(u"DISCRIMINA_IVA", u'N'),
        Flag(u"REGISTRO_FISCAL", u'N'),
        Integer(u"CBTE_RET_ID"),
        Integer(u"RET_ID").required().references(Retenciones()),
        Smallint(u"RET_TIPO_ID").required().references(RetTipos()),
        Smallint(u"EMP_CBTEDEF_ID"),
        Integer(u"ART_ID"),
        Smallint(u"ART_CLASIF_ID"),
        Text(u"COD_RET", 15),
        Text(u"DESCRIPCION", 150),
        Text(u"COD_REG", 10),
        Integer(u"EXT_FUNC_ID"),
        Smallint(u"PCIA_ID").references(Provincias()),
        Smallint(u"BASE_CALC_ID"),
        Smallint(u"ACUM_PERIODO_ID"),
        Flag(u"ACUMULA", u'N'),
        Date(u"FEC_INI_PERIODO"),
        Date(u"FEC_FIN_PERIODO"),
        Flag(u"USA_ESCALA", u'N'),
        Flag(u"AGRUPA_RET", u'N'),
        Bcd(u"PORC_I", 18, 4).notNull().byDefault(0),
        Bcd(u"PORC_NI", 18, 4).notNull().byDefault(0),
        Bcd(u"ALICUOTA", 18, 4).notNull().byDefault(0),
        Bcd(u"MIN_NO_IMPONIBLE", 18, 2).notNull().byDefault(0),
        Bcd(u"MIN_RET", 18, 2).notNull().byDefault(0),
        Bcd(u"BI_NETO", 18, 4).notNull().byDefault(0),
        Bcd(u"BI_TOTAL", 18, 4).notNull().byDefault(0),
        Bcd(u"BI_NETO_II", 18, 4).notNull().byDefault(0),
        Bcd(u"BI_IVA", 18, 4).notNull().byDefault(0),
        Bcd(u"PAGOS_SUJ_RET", 18, 2).notNull().byDefault(0),
        Bcd(u"PAGOS_ANT", 18, 2).notNull().byDefault(0),
        Bcd(u"PAGOS_TOT", 18, 2).notNull().byDefault(0),
        Bcd(u"RET_ANT", 18, 2).notNull().byDefault(0),
        Bcd(u"RET_CORRESP", 18, 2).notNull().byDefault(0),
        Bcd(u"BASE_IMPONIBLE", 18, 4).notNull().byDefault(0),
        Bcd(u"IMPORTE_CALC", 18, 2).notNull().byDefault(0),
        Bcd(u"IMPORTE_RET", 18, 2).notNull().byDefault(0),
        Bcd(u"ESC_MONTO_RET", 18, 4).notNull().byDefault(0),
        Bcd(u"ESC_PORC_ADIC", 18, 4).notNull().byDefault(0),
        Bcd(u"ESC_MONTO_EXCED", 18, 4).notNull().byDefault(0),
        Text(u"EXENCION_NRO_CERT", 30),
        Bcd(u"EXENCION_PORC", 18, 4).notNull().byDefault(0),
        Date(u"EXENCION_FEC_INI"),
        Date(u"EXENCION_FEC_FIN"),
        Smallint(u"BZO_ID").required(),
        Integer(u"ID").required(),
        Text(u"RZ_SOC", 170),
        Text(u"CUIT", 13),
        Smallint(u"IVA_CLASIF_ID").references(IvaClasif()),
        Smallint(u"IMPTO_GAN_CLASIF_ID"),
        Smallint(u"IMPTO_SS_CLASIF_ID"),
        Smallint(u"IB_TIPO_ID"),
        Flag(u"CONV_MULTI", u'N'),
        Smallint(u"TAL_ID"),
        Flag(u"AUTO_CALC", u'S'),
        Text(u"NOTA", 256),
        Integer(u"COUNT_CBTES").notNull().byDefault(1),
    }, {
        Index(u"CBTE_RETENCIONES_CBTE", u"CBTE_ID"),
        Index(u"CBTE_RETENCIONES_CERT", u"CBTE_RET_ID"),
        Index(u"CBTE_RETENCIONES_PARTE", u"BZO_ID, ID, RET_ID"),
    }};
    return table;
}

namespace WithholdingsSchemaDetail {

// The classes of the tax agency's tax codes ("tributos"); 1 is the root,
// the default of a tax that was never placed.
void insertTaxAgencyClasses(Database& database)
{
    database.exec(u"INSERT INTO AFIP_IMPTO_CLASIF (AFIP_IMPTOCLASIF_ID, AFIP_PARENT_ID, AFIP_IMPTO_CLASIF) VALUES "
                  "(1, 1, 'Tributos'), (2, 1, 'IVA'), (3, 2, 'IVA 21%'), (4, 2, 'IVA 10,5%'), "
                  "(5, 1, 'Impuestos nacionales'), (6, 1, 'Impuestos provinciales'), "
                  "(7, 1, 'Impuestos municipales'), (8, 1, 'Impuestos internos'), (9, 1, 'Otros tributos')"_qs);
    AddDeclaredColumnIfAbsent(database, Tables::Impuestos(), u"AFIP_IMPTOCLASIF_ID"_qs);
    // The demo's taxes by their own class's tax agency code (5: 21 %, 4: 10.5 %
    // or internal taxes).
    database.exec(u"UPDATE IMPUESTOS SET AFIP_IMPTOCLASIF_ID = CASE "
                  "WHEN IMPTOCLASIF_ID IN (SELECT IMPTOCLASIF_ID FROM IMPTO_CLASIF WHERE IMPTO_CLASIF = "
                  "'Impuestos internos') THEN 8 "
                  "WHEN ALICUOTA = 21 THEN 3 WHEN ALICUOTA = 10.5 THEN 4 ELSE 1 END"_qs);
}

} // namespace WithholdingsSchemaDetail

void AddWithholdingsMigrations(Migrations& migrations)
{
    MigrationStep schema;
    schema.version = 1;
    schema.tables = {&Tables::AfipImptoClasif()};
    schema.code = WithholdingsSchemaDetail::insertTaxAgencyClasses;
    MigrationStep orderRows;
    orderRows.version = 2;
    orderRows.tables = {&Tables::CbteRetenciones()};
    migrations.add(u"withholdings"_qs, {schema, orderRows});
}
