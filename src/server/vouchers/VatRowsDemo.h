#pragma once

#include <QString>
#include <QVariantList>

class Database;
class Migrations;

// The demo's sale vouchers of letter A were made with a final price alone
// and no VAT split. Each gets what a saved one stores: every line its net
// price and its article's taxes of the sale profile (21% or 10.5%), the
// footer's subtotal, one row per tax and total by the footer's one rule,
// its AFIP type and VAT itemised. Amounts and balances stay as they were,
// so what was paid or applied still adds up. Vouchers a clerk saved carry
// their prices after discounts and are left alone.
void ItemiseDemoLetterAVat(Database& database);
// The demo's vouchers with lines and no footer get the footer their totals
// need, which is what prints and what the books read: sale vouchers of the
// other letters by the same rule as above (VAT not itemised), concept
// vouchers one row "Total" of their amount.
void FooterDemoVouchers(Database& database);
// The vouchers of the subquery that have lines and no footer get one row
// "Total" of their amount, as a concept voucher's footer is.
void FooterWithTotal(Database& database, const QString& vouchers, const QVariantList& binds);
// Module "demo_letter_a_vat": the rows above, after every demo that makes
// such vouchers.
void AddVatRowsDemoMigrations(Migrations& migrations);
