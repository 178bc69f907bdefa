/*
 * Gives each voucher type a short display code, kept in CBTE_TIPOS.COD_CBTE. A migration adds that
 * column and fills it from a fixed table of type names, while queries read it through a SQL
 * expression that also covers types left without a code. The two meet only in the column, so the
 * expression needs the migration to have run.
 */
#include "server/vouchers/VoucherTypeCodes.h"

#include "server/Database.h"
#include "server/Migrations.h"
#include "server/core/DeclaredColumns.h"
#include "server/vouchers/VouchersSchema.h"

namespace VoucherTypeCodesDetail {

// The type is matched by SQL equality, accents included, so a type stored under another name gets
// no code here.
struct ShippedCode
{
    const char16_t* type;
    const char16_t* code;
};

// By name: a type's number is the installation's, its name what it is.
constexpr ShippedCode Shipped[] = {
    {u"Factura", u"FC"},
    {u"Nota de Débito", u"ND"},
    {u"Nota de Crédito", u"NC"},
    {u"Recibo", u"RC"},
    {u"Liquidación", u"LIQ"},
    {u"Ayuda económica", u"AE"},
    {u"Orden de Pago", u"OP"},
    {u"Comprobante de caja", u"CC"},
    {u"Comprobante no fiscal", u"CNF"},
    {u"Stock", u"STK"},
    {u"Remito interno", u"RI"},
    {u"Aprobación", u"APR"},
    {u"Plazo fijo", u"PF"},
    {u"Subsidio", u"SUB"},
    {u"Nota de Débito no fiscal", u"NDNF"},
    {u"Nota de Crédito no fiscal", u"NCNF"},
    {u"Sellado", u"SEL"},
    {u"Recibo fiscal", u"RCF"},
    {u"Constancia de retención", u"CR"},
    {u"Solicitud", u"SOL"},
    {u"Legalización", u"LEG"},
    {u"Remito", u"RM"},
    {u"Reintegro", u"REI"},
};

} // namespace VoucherTypeCodesDetail

QString VoucherTypeCodeColumn(const QString& TypeAlias)
{
    // One arg() call fills both %1 marks; the alias becomes SQL text, not a bound value. With a
    // null code, "Sellado" shows as "Sella".
    return u"COALESCE(%1.COD_CBTE, CAST(SUBSTR(%1.CBTE_TIPO, 1, 5) AS VARCHAR(5)))"_qs.arg(TypeAlias);
}

void AddVoucherTypeCodesMigrations(Migrations& migrations)
{
    using namespace VoucherTypeCodesDetail;
    migrations.add(u"voucher_type_codes"_qs, {MigrationStep(1, {}, [](Database& database) {
                       AddDeclaredColumnIfAbsent(database, Tables::CbteTipos(), u"COD_CBTE"_qs);
                       // Runs after the column exists, since each UPDATE reads and writes it; a
                       // name with no row changes nothing.
                       for (const ShippedCode& shipped : Shipped)
                           database.exec(u"UPDATE CBTE_TIPOS SET COD_CBTE = ? WHERE COD_CBTE IS NULL AND CBTE_TIPO = ?"_qs,
                                         {QString::fromUtf16(shipped.code), QString::fromUtf16(shipped.type)});
                   })});
}
