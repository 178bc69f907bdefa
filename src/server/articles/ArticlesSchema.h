#pragma once

class Migrations;
struct TableDecl;

namespace Tables {
// Catalogs of articles.
const TableDecl& ArtClasif();
const TableDecl& ArtCateg();
const TableDecl& ArtFlias();
const TableDecl& Marcas();
const TableDecl& UMedidas();
const TableDecl& Perfiles();
const TableDecl& AfipArtTipo();
const TableDecl& ArtAcciones();
// Articles and what hangs on them.
const TableDecl& Articulos();
const TableDecl& Mercaderia();
const TableDecl& MercCodTipo();
const TableDecl& MercCodigos();
const TableDecl& ArtProv();
const TableDecl& ArtProvDtoRgo();
const TableDecl& Costos();
const TableDecl& ArtCostos();
const TableDecl& CblBzo();
// Taxes.
const TableDecl& ImptoClasif();
const TableDecl& Impuestos();
const TableDecl& ImptoTipoOper();
const TableDecl& ArtImpto();
// Price lists.
const TableDecl& LstPrClasif();
const TableDecl& LstPrecios();
const TableDecl& LstPrArt();
const TableDecl& CliLstPrecios();
// Deposits and stock.
const TableDecl& DepClasif();
const TableDecl& Depositos();
const TableDecl& Stock();
const TableDecl& StockMov();
// Retentions.
const TableDecl& RetTipos();
const TableDecl& BaseCalculo();
const TableDecl& Retenciones();
const TableDecl& RetEscalas();
const TableDecl& RetEscalaDet();
// Pictures of business objects.
const TableDecl& Images();
} // namespace Tables

// Module "articles": articles with their goods data and codes, provider
// articles with their chained discounts and surcharges, costs, taxes with
// their classes and profiles, price lists (list 1 is the base list) and the
// clients' lists, deposits as a tree, stock settings and movements,
// retentions with their types and scales, and pictures of business objects;
// with Argentine demo rows. Runs after the general catalogs.
void AddArticlesMigrations(Migrations& migrations);

// Well-known ids the rules and the demo rely on.
inline constexpr int BaseLstPrId = 1;      // the base price list
inline constexpr int PerfilVenta = 1;      // taxes of sales
inline constexpr int PerfilCompra = 2;     // taxes of purchases
inline constexpr int PerfilCompraVenta = 3; // taxes of both
inline constexpr int ArticleBusinessObject = 3; // BZO_ID of articles (images, ledger assignments)
