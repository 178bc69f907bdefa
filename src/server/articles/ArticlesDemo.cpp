/*
 * Fills a new database with a small, consistent set of articles, taxes, price lists, deposits,
 * stock movements and retentions. InsertArticlesDemo runs the steps in dependency order, and many
 * later rows name earlier ones by literal ids, so the order of the inserts decides what those ids
 * mean. Where an id is not known beforehand, the insert returns it and the step passes it on.
 * PlaceDemoPerceptionClasses stands apart: it moves perception classes under the demo's own class
 * in a database that already has them. Prices, margins and retention amounts are worked out to
 * agree with each other, so changing one means recalculating the rest.
 */
#include "server/articles/ArticlesDemo.h"

#include "common/DateTime.h"
#include "common/QntrAssert.h"
#include "server/Database.h"
#include "server/SqlDialect.h"
#include "server/articles/ArticlesSchema.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <tuple>

namespace ArticlesDemoDetail {

// The text holds the day alone, which lets the stock movements append a time to it.
QString date(int year, int month, int day)
{
    return SqlDialect::dateText(TDateTime::encodeDate(year, month, day));
}

// Rows of a catalog whose ids the rules name.
void insertGiven(Database& database, const QString& table, const QString& key, const QString& name,
                 const QList<std::pair<int, QString>>& rows)
{
    // Table and column names cannot be bound, so they are placed in the SQL text; the id and the
    // name are bound as values.
    for (const auto& [id, text] : rows)
        database.exec(u"INSERT INTO %1 (%2, %3) VALUES (?, ?)"_qs.arg(table, key, name), {id, text});
}

// A tree's root, its own parent.
QVariant insertRoot(Database& database, const QString& table, const QString& key, const QString& name,
                    const QString& text)
{
    // The root's own id is unknown until the row exists, so it goes in with parent 0 and the
    // update below points it at itself.
    const QVariant id = database.insertReturning(
        u"INSERT INTO %1 (PARENT_ID, %2) VALUES (0, ?)"_qs.arg(table, name), {text}, key);
    // Both %2 marks take the key column, so the statement copies the row's id into its PARENT_ID.
    database.exec(u"UPDATE %1 SET PARENT_ID = %2 WHERE %2 = ?"_qs.arg(table, key), {id});
    return id;
}

// Inserts one at a time in list order and returns no ids. Callers that name a child by number
// count on this order: under a root with id 1 in a new table, the first text becomes 2, the second
// 3.
void insertChildren(Database& database, const QString& table, const QString& name, const QVariant& parent,
                    const QStringList& texts)
{
    for (const QString& text : texts)
        database.exec(u"INSERT INTO %1 (PARENT_ID, %2) VALUES (?, ?)"_qs.arg(table, name), {parent, text});
}

// The order within each list matters as much as the order of the tables, since articles, taxes and
// prices refer to these rows by number. A new entry belongs at the end of its list, or the
// literals that follow must change with it.
void insertCatalogs(Database& database)
{
    insertGiven(database, u"ART_CLASIF"_qs, u"ART_CLASIF_ID"_qs, u"ART_CLASIF"_qs,
                {{0, u"General"_qs}, {1, u"Mercaderías y servicios"_qs}, {3, u"Conceptos sociales"_qs},
                 {6, u"Retenciones"_qs}, {15, u"Retenciones en pagos"_qs}});
    insertGiven(database, u"PERFILES"_qs, u"PERFIL_ID"_qs, u"PERFIL"_qs,
                {{PerfilVenta, u"Venta"_qs}, {PerfilCompra, u"Compra"_qs}, {PerfilCompraVenta, u"Compra-Venta"_qs}});
    insertGiven(database, u"AFIP_ART_TIPO"_qs, u"AFIP_ART_TIPO_ID"_qs, u"AFIP_ART_TIPO"_qs,
                {{1, u"Productos"_qs}, {2, u"Servicios"_qs}, {3, u"Productos y Servicios"_qs}});
    insertGiven(database, u"ART_ACCIONES"_qs, u"ART_ACCION_ID"_qs, u"ART_ACCION"_qs,
                {{1, u"Otorgamiento"_qs}, {2, u"Cobranza de cuota"_qs}, {3, u"Orden de pago"_qs}});
    // Ids are given here because the demo retention names base 1, the net amount.
    database.exec(u"INSERT INTO BASE_CALCULO (BASE_CALC_ID, BC_ABREV, BC_DESCRIPCION) VALUES "
                  "(1, 'NETO', 'Importe neto'), (2, 'TOTAL', 'Total imputado'), "
                  "(3, 'NETO+II', 'Neto con impuestos internos'), (4, 'IVA', 'Importe de IVA')"_qs);

    // The first unit becomes 1, the one the articles are sold in and the supplier's price is
    // quoted in.
    for (const auto& [name, symbol] : QList<std::pair<QString, QString>>{
             {u"Unidad"_qs, u"u"_qs}, {u"Kilogramo"_qs, u"kg"_qs}, {u"Litro"_qs, u"l"_qs}, {u"Metro"_qs, u"m"_qs}})
        database.exec(u"INSERT INTO U_MEDIDAS (U_MED_NOMBRE, U_MED_SIMBOLO) VALUES (?, ?)"_qs, {name, symbol});
    // The goods name these brands by position: 1 for the mate, 2 for the yerba, 3 for the phone
    // and the tablet.
    for (const QString& brand : {u"Artesanal"_qs, u"Litoral"_qs, u"Andina Móvil"_qs})
        database.exec(u"INSERT INTO MARCAS (MARCA) VALUES (?)"_qs, {brand});
    // The mate's barcode is stored with kind 1, the first of these.
    for (const QString& kind : {u"Código de barras EAN-13"_qs, u"Código anterior"_qs})
        database.exec(u"INSERT INTO MERC_COD_TIPO (TIPO_CODIGO) VALUES (?)"_qs, {kind});

    // The root takes id 1 and its children 2, 3 and 4, the numbers used in the article list.
    const QVariant categories = insertRoot(database, u"ART_CATEG"_qs, u"ART_CATEG_ID"_qs, u"ART_CATEG"_qs,
                                           u"Artículos"_qs);
    insertChildren(database, u"ART_CATEG"_qs, u"ART_CATEG"_qs, categories,
                   {u"Regionales"_qs, u"Electrónica"_qs, u"Servicios"_qs});
    // Families are numbered the same way but mean other things: 2 is mates, 3 telephony and 4
    // food, so the yerba has category 2 and family 4.
    const QVariant families = insertRoot(database, u"ART_FLIAS"_qs, u"ART_FLIA_ID"_qs, u"FAMILIA"_qs,
                                         u"Todas las familias"_qs);
    insertChildren(database, u"ART_FLIAS"_qs, u"FAMILIA"_qs, families,
                   {u"Mates y accesorios"_qs, u"Telefonía"_qs, u"Alimentos"_qs});
    // A third level under the regional goods and under the mates family.
    insertChildren(database, u"ART_CATEG"_qs, u"ART_CATEG"_qs, 2, {u"Mates"_qs, u"Yerbas"_qs});
    // These follow the first three families as 5 and 6; their parent 2 is the mates family, not
    // the root.
    insertChildren(database, u"ART_FLIAS"_qs, u"FAMILIA"_qs, 2, {u"Bombillas"_qs, u"Termos"_qs});
    // Freight comes first and so is cost 1, which the mate's cost row names.
    for (const auto& [code, name] : QList<std::pair<QString, QString>>{{u"FLE"_qs, u"Flete"_qs},
                                                                       {u"SEG"_qs, u"Seguro de transporte"_qs}})
        database.exec(u"INSERT INTO COSTOS (COD_COSTO, COSTO_DSCR) VALUES (?, ?)"_qs, {code, name});
}

// The tax picker counts a tax whose class hangs under class 2 as a
// perception: class 2 holds the perceptions, VAT 21% and 10.5% hang under
// "IVA" beside it; the internal tax is fixed per unit.
void insertTaxes(Database& database)
{
    // In a new table the classes number 1 for the root, 2 perceptions, 3 VAT, 4 internal taxes, 5
    // general VAT and 6 reduced VAT. Perceptions must stay the first child.
    const QVariant root = insertRoot(database, u"IMPTO_CLASIF"_qs, u"IMPTOCLASIF_ID"_qs, u"IMPTO_CLASIF"_qs,
                                     u"Impuestos"_qs);
    const QString insertClass = u"INSERT INTO IMPTO_CLASIF (PARENT_ID, IMPTO_CLASIF, AFIP_IMPTO_ID) VALUES (?, ?, ?)"_qs;
    const QVariant perceptions = database.insertReturning(insertClass, {root, u"Percepciones"_qs, QVariant()},
                                                          u"IMPTOCLASIF_ID"_qs);
    // The class id is a shared constant as well as a row here; an insert placed before the
    // perceptions would shift it, and this check shows that at once.
    QNTR_ASSERT(perceptions.toInt() == DemoTaxes::PerceptionsClass, u"the perceptions are class 2"_qs);
    const QVariant vat = database.insertReturning(insertClass, {root, u"IVA"_qs, QVariant()}, u"IMPTOCLASIF_ID"_qs);
    const QVariant internal = database.insertReturning(insertClass, {root, u"Impuestos internos"_qs, 4},
                                                       u"IMPTOCLASIF_ID"_qs);
    const QVariant vatGeneral = database.insertReturning(insertClass, {vat, u"IVA tasa general"_qs, 5},
                                                         u"IMPTOCLASIF_ID"_qs);
    const QVariant vatReduced = database.insertReturning(insertClass, {vat, u"IVA tasa reducida"_qs, 4},
                                                         u"IMPTOCLASIF_ID"_qs);
    const QString insertTax = u"INSERT INTO IMPUESTOS (IMPUESTO, IMPTOCLASIF_ID, ALICUOTA, MONTO_IMPTO) "
                              "VALUES (?, ?, ?, ?)"_qs;
    // The three taxes become 1, 2 and 3 in this order, and the articles' tax rows use those
    // numbers. A percentage tax fills ALICUOTA and leaves MONTO_IMPTO at zero; the internal tax
    // does the reverse.
    database.exec(insertTax, {u"IVA 21%"_qs, vatGeneral, u"21.0000"_qs, u"0.0000"_qs});
    database.exec(insertTax, {u"IVA 10,5%"_qs, vatReduced, u"10.5000"_qs, u"0.0000"_qs});
    database.exec(insertTax, {u"Imp. Internos celulares"_qs, internal, u"0.0000"_qs, u"1500.0000"_qs});
    database.exec(u"INSERT INTO IMPTO_TIPO_OPER (CODIGO, IMPTOCLASIF_ID, MOTIVO, OPERACION, ALICUOTA) "
                  "VALUES (767, ?, 'Retención de IVA', 'Venta de cosas muebles', '10.5000')"_qs,
                  {vatGeneral});
}

// The ids below FirstNumbered are given: the credit rules name some of
// them. New articles are numbered from there on.
void numberArticlesFrom(Database& database, int first)
{
    // The false argument makes PostgreSQL hand out first itself as the next id. Ids inserted
    // explicitly do not advance a sequence, so without this a new article could collide with a
    // given one.
    if (database.dialect().isPostgres())
        database.exec(u"SELECT setval(pg_get_serial_sequence('articulos', 'art_id'), ?, false)"_qs, {first});
    else
        database.exec(u"UPDATE sqlite_sequence SET seq = ? WHERE name = 'ARTICULOS'"_qs, {first - 1});
}

// One row of the article list, filled by position: reordering the fields silently changes what the
// list's numbers mean.
struct DemoArticle
{
    // Inserted as it is, not numbered by the database, so other rows can name the article by its
    // constant.
    int id;
    QString code, description;
    // Ids of catalog rows. In this data, group 2 articles also get a MERCADERIA row and group 3
    // ones do not.
    int group, clasif, categ, flia, afipTipo;
    // Decimal text, so that no binary rounding comes in on the way to the database.
    QString purchasePrice, costPrice;
};

// Inserts the articles first, since goods, taxes, costs and supplier rows all refer to them, and
// then the details of each. The mate carries the fullest example: barcode, freight cost and a
// supplier price with two discounts.
void insertArticles(Database& database)
{
    using namespace DemoArticles;
    // Categories and families: 1 the root, 2 regional goods, 3 electronics, 4 services.
    const QList<DemoArticle> articles{
        {Mate, u"MATE01"_qs, u"Mate de calabaza con virola de alpaca"_qs, 2, 1, 2, 2, 1, u"6840.0000"_qs, u"7182.0000"_qs},
        {Celular, u"CEL-A15"_qs, u"Teléfono celular A15 128 GB"_qs, 2, 1, 3, 3, 1, u"240000.0000"_qs, u"240000.0000"_qs},
        {GastosAdm, u"GTOADM"_qs, u"Gastos administrativos"_qs, 3, 0, 4, 1, 2, u"0.0000"_qs, u"0.0000"_qs},
        {Yerba, u"YERBA1"_qs, u"Yerba mate con palo 1 kg"_qs, 2, 1, 2, 4, 1, u"2900.0000"_qs, u"2900.0000"_qs},
        {Tableta, u"TAB-10"_qs, u"Tableta 10 pulgadas 64 GB"_qs, 2, 1, 3, 3, 1, u"300000.0000"_qs, u"300000.0000"_qs},
        {RetGanancias, u"RGAN94"_qs, u"Retención Ganancias - Locaciones de obra"_qs, 3, 6, 1, 1, 2, u"0.0000"_qs,
         u"0.0000"_qs},
    };
    // The literals 1, 3, 1 are the sale unit, the purchase and sale profile and the cost currency,
    // the same for every article. The binds follow the column list, where the prices come before
    // afipTipo, not the order of the struct.
    for (const DemoArticle& article : articles)
        database.exec(u"INSERT INTO ARTICULOS (ART_ID, COD_ART, DESCRIPCION, ART_GRP_ID, ART_CLASIF_ID, ART_CATEG_ID, "
                      "ART_FLIA_ID, U_MED_VTA_ID, PERFIL_ID, MDA_CTO_ID, PR_CPRA, PR_CTO, AFIP_ART_TIPO_ID, FEC_ALTA) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?, 1, 3, 1, ?, ?, ?, ?)"_qs,
                      {article.id, article.code, article.description, article.group, article.clasif, article.categ,
                       article.flia, article.purchasePrice, article.costPrice, article.afipTipo,
                       SqlDialect::dateTimeText(TDateTime::encodeDateTime(2026, 10, 1, 9, 0, 0))});
    // Comes after the loop because the SQLite branch updates a counter row that the inserts
    // create.
    numberArticlesFrom(database, FirstNumbered);

    const QString insertGoods = u"INSERT INTO MERCADERIA (ART_ID, MARCA_ID, SERIAL, STOCK, PAIS_ORIG_ID, GTIA_TIEMPO, "
                                "SERIAL_PREFIX) VALUES (?, ?, ?, 'S', 1, ?, ?)"_qs;
    // Only the mate's goods id is asked for, because its barcode row hangs from the goods row and
    // not from the article.
    const QVariant mateGoods = database.insertReturning(insertGoods, {Mate, 1, u"N"_qs, 0, QVariant()}, u"MERC_ID"_qs);
    // Articles with SERIAL 'S' have a prefix, and their stock movements carry serial numbers that
    // begin with it, such as A15-0001. The mate and the yerba move by quantity alone.
    database.exec(insertGoods, {Celular, 3, u"S"_qs, 12, u"A15-"_qs});
    database.exec(insertGoods, {Yerba, 2, u"N"_qs, 0, QVariant()});
    database.exec(insertGoods, {Tableta, 3, u"S"_qs, 6, u"TB-"_qs});
    database.exec(u"INSERT INTO MERC_CODIGOS (MERC_ID, CODIGO, MERC_COD_TIPO_ID) VALUES (?, '7790000000017', 1)"_qs,
                  {mateGoods});

    // Sale taxes: profile 1 sale, 3 both.
    const QList<std::tuple<int, int, int>> taxes{
        {Mate, 1, PerfilCompraVenta},  {Celular, 1, PerfilCompraVenta}, {Celular, 3, PerfilVenta},
        {GastosAdm, 1, PerfilVenta},   {Yerba, 2, PerfilCompraVenta},  {Tableta, 1, PerfilCompraVenta},
    };
    // An article may have several taxes: the phone has the 21% on purchase and sale, and the fixed
    // internal tax on sale only.
    for (const auto& [article, tax, profile] : taxes)
        database.exec(u"INSERT INTO ART_IMPTO (ART_ID, IMPTO_ID, PERFIL_ID) VALUES (?, ?, ?)"_qs,
                      {article, tax, profile});

    // The freight (5%) takes the mate's purchase price 6840 to its cost 7182.
    database.exec(u"INSERT INTO ART_COSTOS (ART_ID, COSTO_ID, PORC_CTO, IMP_CTO) VALUES (?, 1, '5.0000', '0.0000')"_qs,
                  {Mate});
    // List price 8000 with -10% then -5%: 0.9 x 0.95 = 0.855, purchase price 6840.
    const QVariant artProv = database.insertReturning(
        u"INSERT INTO ART_PROV (ART_ID, PROV_ID, COD_ART_PROV, U_MED_CPRA_ID, MDA_CPRA_ID, PR_LISTA, PORC_DTO_RGO, "
        "PR_CPRA, PROV_REF, UPD_PRECIO) VALUES (?, 1, 'CAL-100', 1, 1, '8000.0000', '-14.5000', '6840.0000', 'S', 'S')"_qs,
        {Mate}, u"ART_PROV_ID"_qs);
    // The discounts apply in NRO_ORDEN, each on the result of the one before: 8000 to 7200, then
    // to 6840. Their combined effect, 0.855 - 1, is the -14.5% stored in the supplier row, so the
    // three percentages must change together.
    database.exec(u"INSERT INTO ART_PROV_DTO_RGO (ART_PROV_ID, NRO_ORDEN, PORC_DTORGO) VALUES (?, 1, '-10.0000')"_qs,
                  {artProv});
    database.exec(u"INSERT INTO ART_PROV_DTO_RGO (ART_PROV_ID, NRO_ORDEN, PORC_DTORGO) VALUES (?, 2, '-5.0000')"_qs,
                  {artProv});
}

// Final prices carry the article's sale taxes: 21% (and 1500 per unit on the
// phone) or 10.5%.
void insertPriceLists(Database& database)
{
    // Classes 1 and 2 in this order; the base list is placed in the first and the wholesale list
    // in the second.
    database.exec(u"INSERT INTO LST_PR_CLASIF (LST_PR_CLASIF) VALUES ('Venta al público')"_qs);
    database.exec(u"INSERT INTO LST_PR_CLASIF (LST_PR_CLASIF) VALUES ('Mayorista')"_qs);
    const QString insertList = u"INSERT INTO LST_PRECIOS (COD_LISTA, DSCR_LISTA, LST_PR_CLASIF_ID, MDA_ID, FEC_INI) "
                               "VALUES (?, ?, ?, 1, ?)"_qs;
    const QVariant base = database.insertReturning(insertList, {u"BASE"_qs, u"Lista Base"_qs, 1, date(2026, 1, 1)},
                                                   u"LST_PR_ID"_qs);
    // Other code names the base list by this constant, so it must be the first list inserted.
    QNTR_ASSERT(base.toInt() == BaseLstPrId, u"the base list is list 1"_qs);
    const QVariant wholesale = database.insertReturning(
        insertList, {u"MAY"_qs, u"Mayorista"_qs, 2, date(2026, 1, 1)}, u"LST_PR_ID"_qs);

    using namespace DemoArticles;
    const QList<std::tuple<QVariant, int, QString, QString, QString>> prices{
        {base, Mate, u"18.35"_qs, u"8500.0000"_qs, u"10285.0000"_qs},
        {base, Celular, u"45.83"_qs, u"350000.0000"_qs, u"425000.0000"_qs},
        {base, GastosAdm, u"0.00"_qs, u"2500.0000"_qs, u"3025.0000"_qs},
        {base, Yerba, u"44.83"_qs, u"4200.0000"_qs, u"4641.0000"_qs},
        {base, Tableta, u"30.00"_qs, u"390000.0000"_qs, u"471900.0000"_qs},
        {wholesale, Mate, u"8.60"_qs, u"7800.0000"_qs, u"9438.0000"_qs},
    };
    // The margin is the net price over the article's cost: 8500 / 7182 gives 18.35%. The final
    // price adds the sale taxes: 350000 x 1.21 + 1500 = 425000 for the phone, 4200 x 1.105 = 4641
    // for the yerba. An article with cost zero has margin zero.
    for (const auto& [list, article, margin, net, final_] : prices)
        database.exec(u"INSERT INTO LST_PR_ART (LST_PR_ID, ART_ID, MDA_ID, PORC_MARGEN, PR_NETO, PR_FINAL) "
                      "VALUES (?, ?, 1, ?, ?, ?)"_qs,
                      {list, article, margin, net, final_});
}

// Creates two deposits and the movements that give them stock. STOCK holds only the limits for an
// article in a deposit; the quantities on hand come from adding up STOCK_MOV.
void insertDepositsAndStock(Database& database)
{
    // The root is class 1 and its child class 2, which the branch deposit names as a literal.
    const QVariant classRoot = insertRoot(database, u"DEP_CLASIF"_qs, u"DEP_CLASIF_ID"_qs, u"DEP_CLASIF"_qs,
                                          u"Depósitos"_qs);
    insertChildren(database, u"DEP_CLASIF"_qs, u"DEP_CLASIF"_qs, classRoot, {u"Venta al público"_qs});
    const QVariant central = database.insertReturning(
        u"INSERT INTO DEPOSITOS (PARENT_ID, DEP_COD, DEP_DSCR, DEP_CLASIF_ID) VALUES (0, 'CEN', 'Depósito Central', ?)"_qs,
        {classRoot}, u"DEP_ID"_qs);
    // The central deposit is the root of the deposit tree, so it becomes its own parent once its
    // id is known.
    database.exec(u"UPDATE DEPOSITOS SET PARENT_ID = DEP_ID WHERE DEP_ID = ?"_qs, {central});
    QNTR_ASSERT(central.toInt() == DemoArticles::DepositoCentral, u"the central deposit is the first"_qs);
    // Inserted second, so that its number matches the branch constant the movements use.
    database.exec(u"INSERT INTO DEPOSITOS (PARENT_ID, DEP_COD, DEP_DSCR, DEP_CLASIF_ID) "
                  "VALUES (?, 'CBA', 'Depósito Filial Córdoba', 2)"_qs,
                  {central});

    using namespace DemoArticles;
    const QString insertStock =
        u"INSERT INTO STOCK (DEP_ID, ART_ID, CANT_MIN, CANT_MAX, CANT_PTO_PED) VALUES (?, ?, ?, ?, ?)"_qs;
    // Minimum, maximum and reorder point, in that order; articles without a row here can still
    // have movements.
    database.exec(insertStock, {DepositoCentral, Mate, 10, 100, 20});
    database.exec(insertStock, {DepositoCentral, Tableta, 1, 10, 2});
    database.exec(insertStock, {DepositoFilial, Tableta, 1, 5, 1});
    // The movements need a user, so at least one must exist before this step; on an empty table
    // MIN gives null.
    const QVariant admin = database.scalar(u"SELECT MIN(USR_ID) FROM USUARIOS"_qs);
    const QList<std::tuple<int, int, QString, double, QString>> moves{
        {Mate, DepositoCentral, date(2026, 11, 2), 50, QString()},
        {Mate, DepositoCentral, date(2026, 12, 1), -5, QString()},
        {Mate, DepositoFilial, date(2026, 11, 20), 20, QString()},
        {Yerba, DepositoCentral, date(2026, 11, 2), 100, QString()},
        {Celular, DepositoCentral, date(2026, 11, 10), 1, u"A15-0001"_qs},
        {Celular, DepositoCentral, date(2026, 11, 10), 1, u"A15-0002"_qs},
        {Celular, DepositoCentral, date(2026, 11, 10), 1, u"A15-0003"_qs},
        {Celular, DepositoCentral, date(2026, 12, 5), -1, u"A15-0002"_qs},
        // Tablets in both deposits: two left in the central one after a
        // sale, two in the branch.
        {Tableta, DepositoCentral, date(2026, 11, 12), 1, u"TB-0001"_qs},
        {Tableta, DepositoCentral, date(2026, 11, 12), 1, u"TB-0002"_qs},
        {Tableta, DepositoCentral, date(2026, 11, 12), 1, u"TB-0003"_qs},
        {Tableta, DepositoCentral, date(2026, 12, 3), -1, u"TB-0001"_qs},
        {Tableta, DepositoFilial, date(2026, 11, 25), 1, u"TB-0004"_qs},
        {Tableta, DepositoFilial, date(2026, 11, 25), 1, u"TB-0005"_qs},
    };
    // Goods sold by quantity have a null QString as serial, which Qt would bind as SQL NULL, so it
    // is replaced before binding. The mate shows why the date matters: at the end of November 2026
    // it has 50 in the central deposit and 20 in the branch, and from December 1 the central one
    // has 45.
    for (const auto& [article, deposit, day, quantity, serial] : moves)
        database.exec(u"INSERT INTO STOCK_MOV (ART_ID, DEP_ID, FEC_MOV, CANT_MOV, NRO_SERIE, USR_ID, FEC_ALTA) "
                      "VALUES (?, ?, ?, ?, ?, ?, ?)"_qs,
                      {article, deposit, day, quantity, serial.isNull() ? u""_qs : serial, admin,
                       day + u" 10:00:00.000"_qs});
}

// Sets up three retention types but gives only the first a regime and a scale. The regime belongs
// to the retention article inserted earlier, so this step must follow insertArticles.
void insertRetentions(Database& database)
{
    const QString insertType = u"INSERT INTO RET_TIPOS (RET_ABREV, RET_TIPO, EMP_CBTEDEF_ID) VALUES (?, ?, 1)"_qs;
    // This type's id is kept because both the regime and the scale refer to it, and the type is
    // what ties the two together.
    const QVariant ganancias = database.insertReturning(insertType, {u"GAN"_qs, u"Retención de Ganancias"_qs},
                                                        u"RET_TIPO_ID"_qs);
    database.exec(insertType, {u"IVA"_qs, u"Retención de IVA"_qs});
    database.exec(insertType, {u"IB"_qs, u"Retención de Ingresos Brutos"_qs});
    // The regime is marked as using a scale, and its calculation base 1 is the net amount from the
    // catalogs.
    database.exec(u"INSERT INTO RETENCIONES (ART_ID, RET_TIPO_ID, COD_REG, FEC_VIG_INI, FEC_VIG_FIN, BASE_CALC_ID, "
                  "PORC_I, PORC_NI, MIN_NO_IMPONIBLE, MIN_RET, USA_ESCALA) "
                  "VALUES (?, ?, '94', ?, ?, 1, '2.0000', '28.0000', '224000.00', '240.00', 'S')"_qs,
                  {DemoArticles::RetGanancias, ganancias, date(2026, 1, 1), date(2050, 1, 1)});
    // The scale covers 2026 only, while the regime above runs to 2050; a later year needs a scale
    // of its own.
    const QVariant scale = database.insertReturning(
        u"INSERT INTO RET_ESCALAS (RET_TIPO_ID, DESCRIPCION, FEC_INI, FEC_FIN) VALUES (?, ?, ?, ?)"_qs,
        {ganancias, u"Escala de Ganancias 2026"_qs, date(2026, 1, 1), date(2026, 12, 31)}, u"RET_ESCALA_ID"_qs);
    // Each bracket starts a cent above the previous one's end, as the scale
    // dialogs and the server ask; the excess still counts from that end.
    const QList<std::tuple<QString, QString, QString, QString, QString>> brackets{
        {u"0.00"_qs, u"8000.00"_qs, u"0.00"_qs, u"5.0000"_qs, u"0.00"_qs},
        {u"8000.01"_qs, u"16000.00"_qs, u"400.00"_qs, u"9.0000"_qs, u"8000.00"_qs},
        {u"16000.01"_qs, u"99999999.00"_qs, u"1120.00"_qs, u"12.0000"_qs, u"16000.00"_qs},
    };
    // Each fixed amount is the retention built up by the brackets below it: 8000 at 5% is 400, and
    // 400 plus 8000 at 9% is 1120. An amount of 12000 falls in the second bracket and gives 400 +
    // 9% of 4000 = 760. Changing a rate or a limit changes the fixed amounts above it.
    for (const auto& [from, to, amount, rate, above] : brackets)
        database.exec(u"INSERT INTO RET_ESCALA_DET (RET_ESCALA_ID, IMP_DESDE, IMP_HASTA, MONTO_RET, PORC_ADIC, "
                      "MONTO_EXCED) VALUES (?, ?, ?, ?, ?, ?)"_qs,
                      {scale, from, to, amount, rate, above});
}

} // namespace ArticlesDemoDetail

// Moves the classes named "Percepciones de ..." under the demo's perceptions class, where the tax
// picker looks for them. Classes already there are left out of the update, so running it again
// changes nothing.
void PlaceDemoPerceptionClasses(Database& database)
{
    // The id alone does not prove that this is the demo's class, since another database may use 2
    // for something else. A different name, or no such row, ends the call without touching the
    // tree.
    if (database.scalar(u"SELECT IMPTO_CLASIF FROM IMPTO_CLASIF WHERE IMPTOCLASIF_ID = ?"_qs,
                        {DemoTaxes::PerceptionsClass})
            .toString()
        != u"Percepciones")
        return;
    // The pattern needs " de " after the word, so the class "Percepciones" does not match and
    // cannot become its own parent.
    database.exec(u"UPDATE IMPTO_CLASIF SET PARENT_ID = ? WHERE IMPTO_CLASIF LIKE 'Percepciones de %' "
                  "AND PARENT_ID <> ?"_qs,
                  {DemoTaxes::PerceptionsClass, DemoTaxes::PerceptionsClass});
}

// Expects empty article tables whose numbering starts at 1, because the steps name rows by the ids
// they get there. The supplier, currency and country with id 1 are referred to but not inserted by
// these steps.
void InsertArticlesDemo(Database& database)
{
    using namespace ArticlesDemoDetail;
    insertCatalogs(database);
    insertTaxes(database);
    // Needs the catalogs and taxes above; the prices, stock and retentions below need its
    // articles.
    insertArticles(database);
    insertPriceLists(database);
    insertDepositsAndStock(database);
    insertRetentions(database);
}
