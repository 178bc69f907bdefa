#pragma once

class Migrations;
struct TableDecl;

namespace Tables {
const TableDecl& ConvTipos();
const TableDecl& ConvGrupos();
const TableDecl& Convenios();
const TableDecl& ConvCodigos();
const TableDecl& ConvCateg();
const TableDecl& ConvConv();
const TableDecl& ConvGrilla();
const TableDecl& ConvGrillaDet();
const TableDecl& ConvLineaCredito();
const TableDecl& ConvArtClasif();
const TableDecl& ConvArt();
const TableDecl& ConvPersonal();
} // namespace Tables

// Module "agreements": the agreements with clients, providers and banks
// (CONVENIOS) with their types and financing groups, the codes their
// members carry, their categories, the agreements related to each and the
// instalment grids of those financed by the provider, with Argentine demo
// rows. The counterpart (BZO_ID, ID), the account and the retention article
// are plain ids: their subsystems declare those tables.
void AddAgreementsMigrations(Migrations& migrations);

// Module "agreementlists": the credit lines, discounts and sellers of each
// agreement, with their demo rows; after the modules whose lines, articles
// and staff they name.
void AddAgreementListsMigrations(Migrations& migrations);
