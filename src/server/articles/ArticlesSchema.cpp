#include "server/articles/ArticlesSchema.h"
#include "server/fiscal/WithholdingsSchema.h"

#include "server/CoreSchema.h"
#include "server/Migrations.h"
#include "server/ScriptSchema.h"
#include "server/TableDecl.h"
#include "server/articles/ArticlesDemo.h"
#include "server/core/GeneralCatalogsSchema.h"
#include "server/persons/PersonCatalogsSchema.h"

namespace ArticlesSchemaDetail {

// A catalog whose ids the system gives (the rules name them).
TableDecl givenCatalog(QStringView table, QStringView key, QStringView name, int size)
{
    using namespace TableColumns;
    return TableDecl{table, {GivenKey(key, ftSmallint), Text(name, size).required()}};
}

} // namespace ArticlesSchemaDetail

const TableDecl& Tables::ArtClasif()
{
    static const TableDecl table =
        ArticlesSchemaDetail::givenCatalog(u"ART_CLASIF", u"ART_CLASIF_ID", u"ART_CLASIF", 50);
    return table;
}

// Categories form a tree; the root is its own parent.
const TableDecl& Tables::ArtCateg()
{
    using namespace TableColumns;
    static const TableDecl table{u"ART_CATEG", {
        Key(u"ART_CATEG_ID"),
        Integer(u"PARENT_ID").notNull(),
        Text(u"ART_CATEG", 50).required(),
    }};
    return table;
}

const TableDecl& Tables::ArtFlias()
{
    using namespace TableColumns;
    static const TableDecl table{u"ART_FLIAS", {
        Key(u"ART_FLIA_ID"),
        Integer(u"PARENT_ID").notNull(),
        Text(u"FAMILIA", 35).required(),
        Memo(u"NOTA"),
    }};
    return table;
}

const TableDecl& Tables::Marcas()
{
    using namespace TableColumns;
    static const TableDecl table{u"MARCAS", {
        Key(u"MARCA_ID"),
        Text(u"MARCA", 40).required().unique(),
        Memo(u"NOTAS"),
    }};
    return table;
}

const TableDecl& Tables::UMedidas()
{
    using namespace TableColumns;
    static const TableDecl table{u"U_MEDIDAS", {
        Key(u"U_MED_ID", ftSmallint),
        Text(u"U_MED_NOMBRE", 30).required().unique(),
        Text(u"U_MED_SIMBOLO", 5).required(),
    }};
    return table;
}

const TableDecl& Tables::Perfiles()
{
    static const TableDecl table = ArticlesSchemaDetail::givenCatalog(u"PERFILES", u"PERFIL_ID", u"PERFIL", 30);
    return table;
}

// The tax agency's concept of an article (products, services or both).
const TableDecl& Tables::AfipArtTipo()
{
    static const TableDecl table =
        ArticlesSchemaDetail::givenCatalog(u"AFIP_ART_TIPO", u"AFIP_ART_TIPO_ID", u"AFIP_ART_TIPO", 50);
    return table;
}

const TableDecl& Tables::ArtAcciones()
{
    static const TableDecl table =
        ArticlesSchemaDetail::givenCatalog(u"ART_ACCIONES", u"ART_ACCION_ID", u"ART_ACCION", 50);
    return table;
}

const TableDecl& Tables::Articulos()
{
    using namespace TableColumns;
    static const TableDecl table{u"ARTICULOS", {
        Key(u"ART_ID"),
        Text(u"COD_ART", 15).required().unique(),
        Text(u"DESCRIPCION", 150).required(),
        Memo(u"DSCR_FULL"),
        Smallint(u"ART_GRP_ID").notNull().byDefault(1),
        Integer(u"ART_CATEG_ID").references(ArtCateg()),
        Smallint(u"ART_CLASIF_ID").required().references(ArtClasif()),
        Integer(u"ART_FLIA_ID").references(ArtFlias()),
        Smallint(u"U_MED_VTA_ID").references(UMedidas()),
        Smallint(u"PERFIL_ID").required().references(Perfiles()),
        Smallint(u"MDA_CTO_ID").required().references(Monedas()),
        Amount(u"PR_CPRA").required().byDefault(0),
        Amount(u"PR_CTO").notNull().byDefault(0),
        Date(u"FEC_BAJA"),
        Smallint(u"AFIP_ART_TIPO_ID").required().references(AfipArtTipo()),
        Flag(u"ART_DSCR_EDIT", u'N'),
        DateTime(u"FEC_ALTA"),
    }, {Index(u"ARTICULOS_DESCRIPCION", u"DESCRIPCION")}};
    return table;
}

// The goods data of an article of group 2: stock, serial numbers, origin, warranty.
const TableDecl& Tables::Mercaderia()
{
    using namespace TableColumns;
    static const TableDecl table{u"MERCADERIA", {
        Key(u"MERC_ID"),
        Integer(u"ART_ID").required().unique().references(Articulos()),
        Flag(u"ART_PR_EDIT", u'S'),
        Integer(u"MARCA_ID").references(Marcas()),
        Flag(u"SERIAL", u'N'),
        Flag(u"STOCK", u'S'),
        Smallint(u"PAIS_ORIG_ID").required().references(Paises()),
        Smallint(u"GTIA_TIEMPO"),
        Text(u"SERIAL_PREFIX", 5),
        Text(u"SERIAL_SUFFIX", 5),
        Smallint(u"SERIAL_LONG"),
        Flag(u"SERIAL_MULTISELECT", u'N'),
        Flag(u"SERIAL_AUTO_CONCAT", u'N'),
    }};
    return table;
}

const TableDecl& Tables::MercCodTipo()
{
    using namespace TableColumns;
    static const TableDecl table{u"MERC_COD_TIPO", {
        Key(u"MERC_COD_TIPO_ID", ftSmallint),
        Text(u"TIPO_CODIGO", 30).required().unique(),
    }};
    return table;
}

// The other codes an article of goods is known by (bar codes, old codes).
const TableDecl& Tables::MercCodigos()
{
    using namespace TableColumns;
    static const TableDecl table{u"MERC_CODIGOS", {
        Key(u"MERC_COD_ID"),
        Integer(u"MERC_ID").required().references(Mercaderia()),
        Text(u"CODIGO", 30).required(),
        Smallint(u"MERC_COD_TIPO_ID").required().references(MercCodTipo()),
    }, {Index(u"MERC_CODIGOS_CODIGO", u"CODIGO")}};
    return table;
}

// An article as a provider sells it. PROV_ID names a provider of the persons
// subsystem, whose table is not declared here.
const TableDecl& Tables::ArtProv()
{
    using namespace TableColumns;
    static const TableDecl table{u"ART_PROV", {
        Key(u"ART_PROV_ID"),
        Integer(u"ART_ID").required().references(Articulos()),
        Integer(u"PROV_ID").required(),
        Text(u"COD_ART_PROV", 15),
        Smallint(u"U_MED_CPRA_ID").references(UMedidas()),
        Smallint(u"MDA_CPRA_ID").required().references(Monedas()),
        Bcd(u"PR_LISTA").notNull().byDefault(0),
        Bcd(u"PORC_DTO_RGO").notNull().byDefault(0),
        Bcd(u"PR_CPRA").notNull().byDefault(0),
        Flag(u"PROV_REF", u'N'),
        Flag(u"UPD_PRECIO", u'N'),
    }, {
        Index(u"ART_PROV_PROV", u"PROV_ID, COD_ART_PROV"),
        Index(u"ART_PROV_ART", u"ART_ID"),
    }};
    return table;
}

// The chained discounts (negative) and surcharges (positive) of a provider
// article: each applies to the result of the ones before it in NRO_ORDEN.
const TableDecl& Tables::ArtProvDtoRgo()
{
    using namespace TableColumns;
    static const TableDecl table{u"ART_PROV_DTO_RGO", {
        Key(u"ART_PROV_DR_ID"),
        Integer(u"ART_PROV_ID").required().references(ArtProv()),
        Smallint(u"NRO_ORDEN").required(),
        Bcd(u"PORC_DTORGO").required(),
    }, {Index(u"ART_PROV_DTO_RGO_ORDEN", u"ART_PROV_ID, NRO_ORDEN")}};
    return table;
}

const TableDecl& Tables::Costos()
{
    using namespace TableColumns;
    static const TableDecl table{u"COSTOS", {
        Key(u"COSTO_ID"),
        Text(u"COD_COSTO", 5).required().unique(),
        Text(u"COSTO_DSCR", 100).required(),
        Memo(u"DSCR_FULL"),
    }};
    return table;
}

// A cost item added to an article's purchase price: a percentage or an amount.
const TableDecl& Tables::ArtCostos()
{
    using namespace TableColumns;
    static const TableDecl table{u"ART_COSTOS", {
        Key(u"ART_CTO_ID"),
        Integer(u"ART_ID").required().references(Articulos()),
        Integer(u"COSTO_ID").required().references(Costos()),
        Bcd(u"PORC_CTO").notNull().byDefault(0),
        Amount(u"IMP_CTO").notNull().byDefault(0),
    }, {Index(u"ART_COSTOS_ART", u"ART_ID")}};
    return table;
}

// The ledger accounts assigned to a business object (BZO_ID, ID) by operation.
const TableDecl& Tables::CblBzo()
{
    using namespace TableColumns;
    static const TableDecl table{u"CBL_BZO", {
        Key(u"CBL_BZO_ID"),
        Smallint(u"BZO_ID").required(),
        Integer(u"ID").required(),
        Smallint(u"CBL_OPER_ID").required(),
        Integer(u"CBL_ID").required(),
        Smallint(u"VAL_TIPO_ID"),
        Smallint(u"CBL_DEVENG_TIPO_ID"),
        Smallint(u"CBL_MOVOPER_ID"),
        Text(u"IMP_FIELD", 31),
    }, {Index(u"CBL_BZO_OBJETO", u"BZO_ID, ID")}};
    return table;
}

// Tax classes form a tree; the root is its own parent. AFIP_IMPTO_ID is the
// tax agency's code of the class.
const TableDecl& Tables::ImptoClasif()
{
    using namespace TableColumns;
    static const TableDecl table{u"IMPTO_CLASIF", {
        Key(u"IMPTOCLASIF_ID"),
        Integer(u"PARENT_ID").notNull(),
        Text(u"IMPTO_CLASIF", 60).required(),
        Smallint(u"AFIP_IMPTO_ID"),
    }};
    return table;
}

// A tax is fixed (MONTO_IMPTO per unit, above 0) or a rate (ALICUOTA, percent).
const TableDecl& Tables::Impuestos()
{
    using namespace TableColumns;
    static const TableDecl table{u"IMPUESTOS", {
        Key(u"IMPTO_ID"),
        Text(u"IMPUESTO", 25).required(),
        Integer(u"IMPTOCLASIF_ID").required().references(ImptoClasif()),
        Bcd(u"ALICUOTA").notNull().byDefault(0),
        Amount(u"MONTO_IMPTO").notNull().byDefault(0),
        // The class in the tax agency's tree (withholdings' schema).
        Smallint(u"AFIP_IMPTOCLASIF_ID").required().byDefault(1).referencesLater(AfipImptoClasif()),
    }};
    return table;
}

// The rate a tax class applies to a kind of operation (withholding regimes).
const TableDecl& Tables::ImptoTipoOper()
{
    using namespace TableColumns;
    static const TableDecl table{u"IMPTO_TIPO_OPER", {
        Key(u"IMPTO_TIPO_OPER_ID"),
        Integer(u"CODIGO").required(),
        Integer(u"IMPTOCLASIF_ID").required().references(ImptoClasif()),
        Text(u"MOTIVO", 100),
        Text(u"OPERACION", 60),
        Amount(u"ALICUOTA").notNull().byDefault(0),
    }};
    return table;
}

// The taxes an article carries, each for sales, purchases or both (PERFIL_ID).
const TableDecl& Tables::ArtImpto()
{
    using namespace TableColumns;
    static const TableDecl table{u"ART_IMPTO", {
        Key(u"ART_IMPTO_ID"),
        Integer(u"ART_ID").required().references(Articulos()),
        Integer(u"IMPTO_ID").required().references(Impuestos()),
        Smallint(u"PERFIL_ID").required().references(Perfiles()),
    }, {Index(u"ART_IMPTO_ART", u"ART_ID")}};
    return table;
}

const TableDecl& Tables::LstPrClasif()
{
    using namespace TableColumns;
    static const TableDecl table{u"LST_PR_CLASIF", {
        Key(u"LST_PR_CLASIF_ID", ftSmallint),
        Text(u"LST_PR_CLASIF", 50).required().unique(),
    }};
    return table;
}

const TableDecl& Tables::LstPrecios()
{
    using namespace TableColumns;
    static const TableDecl table{u"LST_PRECIOS", {
        Key(u"LST_PR_ID"),
        Text(u"COD_LISTA", 4),
        Text(u"DSCR_LISTA", 30).required(),
        Smallint(u"LST_PR_CLASIF_ID").required().references(LstPrClasif()),
        Smallint(u"MDA_ID").required().references(Monedas()),
        Date(u"FEC_INI"),
        Date(u"FEC_FIN"),
    }};
    return table;
}

// An article's prices in a list: net, and final with its sale taxes.
const TableDecl& Tables::LstPrArt()
{
    using namespace TableColumns;
    static const TableDecl table{u"LST_PR_ART", {
        Key(u"LST_PR_ART_ID"),
        Integer(u"LST_PR_ID").required().references(LstPrecios()),
        Integer(u"ART_ID").required().references(Articulos()),
        Smallint(u"MDA_ID").required().references(Monedas()),
        Bcd(u"PORC_MARGEN", 18, 2).notNull().byDefault(0),
        Bcd(u"PR_NETO").notNull().byDefault(0),
        Bcd(u"PR_FINAL").notNull().byDefault(0),
        Date(u"FEC_INI"),
        Date(u"FEC_FIN"),
    }, {
        UniqueIndex(u"LST_PR_ART_ARTICULO", u"LST_PR_ID, ART_ID"),
        Index(u"LST_PR_ART_ART", u"ART_ID"),
    }};
    return table;
}

// The price lists of a client, first NRO_ORDEN first. CLI_ID names a client
// of the persons subsystem, whose table is not declared here.
const TableDecl& Tables::CliLstPrecios()
{
    using namespace TableColumns;
    static const TableDecl table{u"CLI_LST_PRECIOS", {
        Key(u"CLI_LST_PR_ID"),
        Integer(u"CLI_ID").required(),
        Integer(u"LST_PR_ID").required().references(LstPrecios()),
        Smallint(u"NRO_ORDEN").notNull().byDefault(1),
    }, {Index(u"CLI_LST_PRECIOS_CLI", u"CLI_ID, NRO_ORDEN")}};
    return table;
}

const TableDecl& Tables::DepClasif()
{
    using namespace TableColumns;
    static const TableDecl table{u"DEP_CLASIF", {
        Key(u"DEP_CLASIF_ID", ftSmallint),
        Integer(u"PARENT_ID").notNull(),
        Text(u"DEP_CLASIF", 50).required(),
    }};
    return table;
}

// Deposits form a tree; the root is its own parent.
const TableDecl& Tables::Depositos()
{
    using namespace TableColumns;
    static const TableDecl table{u"DEPOSITOS", {
        Key(u"DEP_ID", ftSmallint),
        Smallint(u"PARENT_ID").notNull(),
        Text(u"DEP_COD", 10),
        Text(u"DEP_DSCR", 35).required(),
        Smallint(u"DEP_CLASIF_ID").references(DepClasif()),
        Memo(u"NOTA"),
    }};
    return table;
}

// The stock settings of an article in a deposit.
const TableDecl& Tables::Stock()
{
    using namespace TableColumns;
    static const TableDecl table{u"STOCK", {
        Key(u"STK_ID"),
        Smallint(u"DEP_ID").required().references(Depositos()),
        Integer(u"ART_ID").required().references(Articulos()),
        Float(u"CANT_MIN").notNull().byDefault(0),
        Float(u"CANT_MAX").notNull().byDefault(0),
        Float(u"CANT_PTO_PED").notNull().byDefault(0),
    }, {UniqueIndex(u"STOCK_ARTICULO", u"ART_ID, DEP_ID")}};
    return table;
}

// One movement of an article in a deposit: CANT_MOV is positive in and negative
// out; the stock at a date is the sum up to it. A serial article moves one
// row per serial number (NRO_SERIE), others leave it empty. CBTEDET_ID is the
// voucher line that moved it (declared by the vouchers' schema). A transfer
// names the deposit it carries the goods to in DEP_DST_ID (StockExistence.h).
const TableDecl& Tables::StockMov()
{
    using namespace TableColumns;
    static const TableDecl table{u"STOCK_MOV", {
        Key(u"STK_MOV_ID"),
        Integer(u"ART_ID").required().references(Articulos()),
        Smallint(u"DEP_ID").required().references(Depositos()),
        Integer(u"CBTEDET_ID"),
        Date(u"FEC_MOV").required(),
        Float(u"CANT_MOV").required(),
        Text(u"NRO_SERIE", 50).notNull().byDefault(u""),
        Smallint(u"USR_ID").references(Usuarios()),
        DateTime(u"FEC_ALTA"),
        Smallint(u"DEP_DST_ID").references(Depositos()),
    }, {
        Index(u"STOCK_MOV_ARTICULO", u"ART_ID, DEP_ID, FEC_MOV"),
        Index(u"STOCK_MOV_SERIE", u"ART_ID, NRO_SERIE"),
        Index(u"STOCK_MOV_CBTEDET", u"CBTEDET_ID"),
    }};
    return table;
}

// ESC_TRAMOS_CTRL and PROV_RET_CTRL: "E" strict, "F" flexible, "N" none.
// EMP_CBTEDEF_ID is the voucher definition of the certificate (vouchers' schema).
const TableDecl& Tables::RetTipos()
{
    using namespace TableColumns;
    static const TableDecl table{u"RET_TIPOS", {
        Key(u"RET_TIPO_ID", ftSmallint),
        Text(u"RET_ABREV", 3).required(),
        Text(u"RET_TIPO", 50).required(),
        Flag(u"AUTO_CALC", u'S'),
        Flag(u"ENABLED", u'S'),
        Text(u"ESC_TRAMOS_CTRL", 1).notNull().byDefault(u"E").check(u"ESC_TRAMOS_CTRL IN ('E', 'F', 'N')"),
        Text(u"PROV_RET_CTRL", 1).notNull().byDefault(u"E").check(u"PROV_RET_CTRL IN ('E', 'F', 'N')"),
        Smallint(u"EMP_CBTEDEF_ID").required(),
    }};
    return table;
}

// What a retention is computed on: 1 net, 2 total imputed, 3 net with
// internal taxes, 4 VAT.
const TableDecl& Tables::BaseCalculo()
{
    using namespace TableColumns;
    static const TableDecl table{u"BASE_CALCULO", {
        GivenKey(u"BASE_CALC_ID", ftSmallint),
        Text(u"BC_ABREV", 10).required(),
        Text(u"BC_DESCRIPCION", 50).required(),
    }};
    return table;
}

// A retention definition, stood for by its article. ACUM_PERIODO_ID names an
// accumulation period of the lookup lists (not declared here).
const TableDecl& Tables::Retenciones()
{
    using namespace TableColumns;
    static const TableDecl table{u"RETENCIONES", {
        Key(u"RET_ID"),
        Integer(u"ART_ID").required().unique().references(Articulos()),
        Smallint(u"RET_TIPO_ID").required().references(RetTipos()),
        Text(u"COD_REG", 10),
        Date(u"FEC_VIG_INI").required(),
        Date(u"FEC_VIG_FIN").required(),
        Smallint(u"BASE_CALC_ID").required().references(BaseCalculo()),
        Bcd(u"PORC_I").notNull().byDefault(0),
        Bcd(u"PORC_NI").notNull().byDefault(0),
        Bcd(u"MIN_NO_IMPONIBLE", 18, 2).notNull().byDefault(0),
        Bcd(u"MIN_RET", 18, 2).notNull().byDefault(0),
        Flag(u"USA_ESCALA", u'N'),
        Smallint(u"ACUM_PERIODO_ID"),
        Integer(u"EXT_FUNC_ID").references(ExtFunctions()),
        Flag(u"CALC_PAGO_CTA", u'N'),
        Smallint(u"PCIA_ID").references(Provincias()),
        Flag(u"AGRUPA_RET", u'N'),
    }};
    return table;
}

// A scale of brackets of a retention type, valid from FEC_INI to FEC_FIN;
// the periods of one type's scales do not overlap.
const TableDecl& Tables::RetEscalas()
{
    using namespace TableColumns;
    static const TableDecl table{u"RET_ESCALAS", {
        Key(u"RET_ESCALA_ID", ftSmallint),
        Smallint(u"RET_TIPO_ID").required().references(RetTipos()),
        Text(u"DESCRIPCION", 70).required(),
        Date(u"FEC_INI").required(),
        Date(u"FEC_FIN").required(),
    }, {Index(u"RET_ESCALAS_TIPO", u"RET_TIPO_ID, FEC_INI")}};
    return table;
}

// A bracket gives (base - MONTO_EXCED) x PORC_ADIC / 100 + MONTO_RET.
const TableDecl& Tables::RetEscalaDet()
{
    using namespace TableColumns;
    static const TableDecl table{u"RET_ESCALA_DET", {
        Key(u"RET_ESC_DET_ID"),
        Smallint(u"RET_ESCALA_ID").required().references(RetEscalas()),
        Bcd(u"IMP_DESDE", 18, 2).notNull().byDefault(0),
        Bcd(u"IMP_HASTA", 18, 2).notNull().byDefault(0),
        Bcd(u"MONTO_RET", 18, 2).notNull().byDefault(0),
        Bcd(u"PORC_ADIC").notNull().byDefault(0),
        Bcd(u"MONTO_EXCED", 18, 2).notNull().byDefault(0),
    }};
    return table;
}

// A picture of a business object (BZO_ID, ID): 3 articles, 7 persons, 9 accounts.
const TableDecl& Tables::Images()
{
    using namespace TableColumns;
    static const TableDecl table{u"IMAGES", {
        Key(u"IMG_ID"),
        Smallint(u"BZO_ID").required(),
        Integer(u"ID").required(),
        Blob(u"IMAGEN"),
        Text(u"DESCRIPCION", 75),
    }, {Index(u"IMAGES_OBJETO", u"BZO_ID, ID")}};
    return table;
}

void AddArticlesMigrations(Migrations& migrations)
{
    using namespace Tables;
    MigrationStep schema;
    schema.version = 1;
    schema.tables = {
        &ArtClasif(),   &ArtCateg(),     &ArtFlias(),      &Marcas(),        &UMedidas(),     &Perfiles(),
        &AfipArtTipo(), &ArtAcciones(),  &Articulos(),     &Mercaderia(),    &MercCodTipo(),  &MercCodigos(),
        &ArtProv(),     &ArtProvDtoRgo(), &Costos(),       &ArtCostos(),     &CblBzo(),       &ImptoClasif(),
        &Impuestos(),   &ImptoTipoOper(), &ArtImpto(),     &LstPrClasif(),   &LstPrecios(),   &LstPrArt(),
        &CliLstPrecios(), &DepClasif(),  &Depositos(),     &Stock(),         &StockMov(),     &RetTipos(),
        &BaseCalculo(), &Retenciones(),  &RetEscalas(),    &RetEscalaDet(),  &Images(),
    };
    MigrationStep demo;
    demo.version = 2;
    demo.code = InsertArticlesDemo;
    // Transfers between deposits name their destination; the index comes
    // with the column, which a database made before it lacks.
    MigrationStep transfers;
    transfers.version = 3;
    transfers.addedColumns = {{&StockMov(), u"DEP_DST_ID"_qs}};
    transfers.statements = {
        u"CREATE INDEX IF NOT EXISTS STOCK_MOV_DESTINO ON STOCK_MOV (ART_ID, DEP_DST_ID, FEC_MOV)"_qs};
    migrations.add(u"articles"_qs, {schema, demo, transfers});
}
