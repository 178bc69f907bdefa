#pragma once

#include <QString>
#include <QVariant>

class Database;
class Migrations;
struct TableDecl;

namespace Tables {
// The tax agency's tree of tax classes; the root is its own parent.
const TableDecl& AfipImptoClasif();
// The withholdings of a payment order (CBTE_ID), each computed on an imputed
// voucher (CBTE_ORG_ID; -1 for one grouping every voucher of the order) and
// certified by a voucher of type 29 (CBTE_RET_ID).
const TableDecl& CbteRetenciones();
} // namespace Tables

// The tax agency's tree with its classes, and the column that places each
// tax in it.
void AddWithholdingsMigrations(Migrations& migrations);

// The article that stands for a withholding definition (group 8, class 15,
// of the definitions' category); its key.
QVariant InsertWithholdingArticle(Database& database, const QString& code, const QString& name);
