/*
 * Refuses a voucher whose amounts, quantities or named rows do not hold up, and only reads the
 * database to do so. The header goes first because its book sets how many decimals the line
 * figures may have; the lines follow, then the tax and stock rows under them. The first problem
 * throws an exception that names the figure and the line, which ends the check. Values that a
 * modification leaves out are not checked again, except where a rule needs the whole row, as the
 * balance against the total does.
 */
#include "server/vouchers/VoucherFigureChecks.h"

#include "common/Exceptions.h"
#include "server/Database.h"
#include "server/SqlDialect.h"
#include "server/StoredAmounts.h"
#include "server/TableDecl.h"
#include "server/articles/ArticlesSchema.h"
#include "server/core/GeneralCatalogsSchema.h"
#include "server/persons/PersonsSchema.h"
#include "server/vouchers/CreditLinesSchema.h"
#include "server/vouchers/VoucherDeltaRows.h"
#include "server/vouchers/VoucherNumbering.h"
#include "server/vouchers/VoucherSaveDefinition.h"
#include "server/vouchers/VouchersSchema.h"

#include <QSet>
#include <QSqlQuery>

#include <cmath>

namespace VoucherFigureChecksDetail {

// In these two processes a line may have quantity 0; in the others it may not.
constexpr int InitialStockProcess = 40;
constexpr int StockAdjustmentProcess = 42;

// The decimals of a book without its own (and of a voucher without a book).
constexpr int DefaultDecimals = 2;

// A column of a level that names a row of another table, which the schema
// does not make the database check.
struct Reference
{
    const char16_t* column;
    // The table's function, called when a row is checked, and not the declaration itself.
    const TableDecl& (*table)();
    const char16_t* what; // "El artículo %1 ... no existe."
};

// A column added here is checked on each written header with no further code. One that the delta
// does not carry reads as Unassigned and passes.
const QList<Reference>& headerReferences()
{
    static const QList<Reference> references{
        {u"CTA_ID", Tables::Cuentas, u"La cuenta"},
        {u"LN_CRED_ID", Tables::LineasCredito, u"La línea de crédito"},
        {u"TASA_INT_ID", Tables::TasasInt, u"La tasa de interés"},
        {u"PERSONAL_ID", Tables::Personal, u"El empleado"},
        {u"CANAL_ID", Tables::Canales, u"El canal"},
        {u"FONDO_CLASIF_ID", Tables::FondoClasif, u"La clasificación de fondo"},
    };
    return references;
}

// What a header amount, a line or one of its rows is called in a message.
struct Place
{
    // Follows the figure's name in a message, as in "El importe de la línea 2 ...".
    QString of; // "del comprobante", "de la línea 2"
};

Place headerPlace() { return {u"del comprobante"_qs}; }
Place linePlace(int number) { return {u"de la línea %1"_qs.arg(number)}; }

// A figure of a row as sent: Unassigned when a modification leaves it.
Variant sentValue(const DataPacket& delta, int level, const WrittenRow& row, QStringView field)
{
    // A field the level does not have reads the same as one that was not sent. Unlike
    // WrittenDeltaValue, this never falls back on the original, so an untouched figure is not
    // judged again.
    const int index = delta.levels[level].store.indexOf(field);
    return index < 0 ? Variant() : delta.levels[level].store.value(row.row, index);
}

// The figure as an amount; a value that is no number, or none Currency can
// hold, is refused naming it.
Currency figure(const Variant& value, const QString& name, const Place& place)
{
    // NaN and the infinities are caught before the conversion, so they get a message of their own.
    if (value.type() == VarType::Double && !std::isfinite(value.toDouble()))
        throw Exception(u"%1 %2 no es un número."_qs.arg(name, place.of));
    try {
        // The conversion's own error is replaced by one that tells the clerk which figure is wrong
        // and where.
        return value.toCurrency();
    } catch (const Exception&) {
        throw Exception(u"%1 %2 no es un número válido."_qs.arg(name, place.of));
    }
}

void checkFits(const Currency& amount, const TableColumn& column, const QString& name, const Place& place)
{
    // The limit comes from the column's declaration, so widening the column there moves this check
    // with it. It applies equally below zero.
    const Currency largest = SqlDialect::largestAmount(column.precision, column.scale);
    if (amount > largest || amount < -largest)
        throw Exception(u"%1 %2 supera el máximo que admite (%3)."_qs.arg(name, place.of, largest.toString(u',')));
}

void checkDecimals(const Currency& amount, int decimals, const QString& name, const Place& place)
{
    // A figure passes when rounding leaves it as it was: at 2 decimals 10.50 stays, while 10.505
    // would become 10.51 and is refused. Nothing is rounded for the clerk.
    if (amount.roundedHalfAwayFromZero(decimals) != amount)
        throw Exception(u"%1 %2 admite hasta %3 decimales: %4."_qs.arg(name, place.of).arg(decimals).arg(
            amount.toString(u',')));
}

// An amount of the voucher, at the book's decimals; Unassigned and Null
// pass (the column's own rules decide whether it may be empty).
void checkAmount(const Variant& value, const TableColumn& column, int decimals, const QString& name,
                 const Place& place)
{
    if (value.isEmptyOrNull())
        return;
    const Currency amount = figure(value, name, place);
    checkFits(amount, column, name, place);
    checkDecimals(amount, decimals, name, place);
}

// The rows a save names, each looked up once however many lines name it.
class NamedRows
{
public:
    explicit NamedRows(Database& database) : database(database) {}

    // Table and column names come from the declaration and go into the SQL text; only the key is
    // bound.
    bool exists(const TableDecl& table, qint64 key)
    {
        // The table is part of the entry, as in "CUENTAS:15", because the same number can be a key
        // in several tables.
        const QString known = table.name + u':' + QString::number(key);
        if (m_found.contains(known))
            return true;
        const bool found = database
                               .scalar(u"SELECT COUNT(*) FROM %1 WHERE %2 = ?"_qs.arg(table.name, table.keyColumn().name),
                                       {key})
                               .toInt()
                           > 0;
        // Only rows that were found are remembered. For a missing one checkExists throws, so the
        // save does not ask for it again.
        if (found)
            m_found.insert(known);
        return found;
    }

    Database& database;

private:
    QSet<QString> m_found;
};

// A key of a row the voucher names; 0 and negative keys name none.
void checkExists(NamedRows& rows, const Variant& value, const TableDecl& table, const QString& what,
                 const Place& place)
{
    if (value.isEmptyOrNull())
        return;
    // Called only for its refusal of NaN and the like before the value is turned into an integer
    // key; the amount it returns is dropped.
    if (value.type() == VarType::Double)
        figure(value, what, place); // refuses what is no number
    if (!value.isNumeric() || value.toInt64() <= 0)
        return;
    if (!rows.exists(table, value.toInt64()))
        throw Exception(u"%1 %2 %3 no existe."_qs.arg(what, QString::number(value.toInt64()), place.of));
}

// The result lies between 1 and 4. No book, an unknown book or one with 0 decimals gives 2; a book
// with 3 gives 3, and one with 6 gives 4.
int bookDecimals(Database& database, const Variant& talId)
{
    if (talId.isEmptyOrNull() || !talId.isNumeric() || talId.toInt64() <= 0)
        return DefaultDecimals;
    const std::optional<VoucherBook> book = VoucherBook::find(database, int(talId.toInt64()));
    if (!book || book->decimals <= 0)
        return DefaultDecimals;
    return std::min(book->decimals, 4);
}

// Read as text and then parsed, so the stored amount does not pass through a floating-point value
// on the way. A missing voucher or a Null counts as 0. The column name goes into the SQL text, so
// pass only fixed names.
Currency storedAmount(Database& database, const QString& column, const Variant& cbteId)
{
    const QVariant stored = database.scalar(
        u"SELECT CAST(%1 AS VARCHAR(40)) FROM CBTES WHERE CBTE_ID = ?"_qs.arg(column), {cbteId.toInt64()});
    return stored.isValid() && !stored.isNull() ? Currency::parse(stored.toString()) : Currency();
}

// The counterparty of a client's or a provider's voucher.
void checkCounterparty(NamedRows& rows, const Variant& definition, const Variant& id)
{
    if (definition.isEmptyOrNull() || id.isEmptyOrNull())
        return;
    // The definition decides which table the header's ID column points to: the same number is
    // looked up among the clients for one voucher and among the providers for another. Other kinds
    // of definition are not checked.
    const int bzoId = VoucherSaveDefinition::of(rows.database, definition.toInt64()).bzoId;
    if (bzoId == BusinessObject::Client)
        checkExists(rows, id, Tables::Clientes(), u"El cliente"_qs, headerPlace());
    else if (bzoId == BusinessObject::Provider)
        checkExists(rows, id, Tables::Proveedores(), u"El proveedor"_qs, headerPlace());
}

// Returns the book's decimals, which the lines follow.
int checkHeader(NamedRows& rows, const DataPacket& delta, const WrittenRow& row)
{
    Database& database = rows.database;
    const auto sent = [&](QStringView field) { return sentValue(delta, 0, row, field); };
    const Variant cbteId = WrittenDeltaValue(delta, 0, row, u"CBTE_ID");
    // A modification is judged with the stored values it leaves as they are.
    const auto current = [&](const QString& field) -> Variant {
        const Variant value = sent(field);
        // An inserted row has no stored values, so what it lacks stays Unassigned. A Null that was
        // sent counts as sent and hides the stored value.
        if (row.inserted || !value.isUnassigned())
            return value;
        const QVariant stored =
            database.scalar(u"SELECT %1 FROM CBTES WHERE CBTE_ID = ?"_qs.arg(field), {cbteId.toInt64()});
        // Read as a whole number, which suits key columns; amounts go through storedAmount.
        return stored.isValid() && !stored.isNull() ? Variant(stored.toLongLong()) : Variant::null();
    };
    // Uses the current book and not just a sent one: a change to the amount alone must still
    // follow the decimals of the book the voucher already has.
    const int decimals = bookDecimals(database, current(u"TAL_ID"_qs));
    const TableDecl& vouchers = Tables::Cbtes();
    const Variant total = sent(u"IMPORTE");
    const Variant balance = sent(u"SALDO");
    checkAmount(total, vouchers.column(u"IMPORTE"), decimals, u"El importe"_qs, headerPlace());
    checkAmount(balance, vouchers.column(u"SALDO"), decimals, u"El saldo"_qs, headerPlace());
    // If either figure is sent the pair is judged, and the one not sent comes from the database.
    // With a stored total of 1000, sending only a balance of 1200 is refused; so is lowering the
    // total to 500 while 800 is still owed.
    if (!total.isUnassigned() || !balance.isUnassigned()) {
        const auto amountOf = [&](const Variant& value, const QString& column) {
            if (value.isUnassigned())
                return row.inserted ? Currency() : storedAmount(database, column, cbteId);
            return AmountOrZero(value);
        };
        const Currency totalAmount = amountOf(total, u"IMPORTE"_qs);
        const Currency balanceAmount = amountOf(balance, u"SALDO"_qs);
        // A negative total counts as 0 here, so a voucher of -50 can only have a balance of 0.
        if (balanceAmount < Currency() || balanceAmount > std::max(totalAmount, Currency()))
            throw Exception(u"El saldo del comprobante (%1) debe estar entre 0 y su importe (%2)."_qs.arg(
                balanceAmount.toString(u','), totalAmount.toString(u',')));
    }
    // A change to either column can break the pair, since the definition says whose id it is. If
    // neither is sent, the lookup is skipped.
    if (row.inserted || !sent(u"ID").isUnassigned() || !sent(u"CBTEDEF_ID").isUnassigned())
        checkCounterparty(rows, current(u"CBTEDEF_ID"_qs), current(u"ID"_qs));
    for (const Reference& reference : headerReferences())
        checkExists(rows, sent(reference.column), reference.table(), QString::fromUtf16(reference.what),
                    headerPlace());
    return decimals;
}

// The stock vouchers' lines state what a deposit holds from then on, which
// may be nothing.
bool setsExistence(Database& database, const DataPacket& delta)
{
    // The first written header with a numeric definition answers for the whole delta.
    for (const WrittenRow& row : WrittenDeltaRows(delta, 0)) {
        const Variant definition = WrittenDeltaValue(delta, 0, row, u"CBTEDEF_ID");
        if (definition.isNumeric()) {
            const int process = VoucherSaveDefinition::of(database, definition.toInt()).process;
            return process == InitialStockProcess || process == StockAdjustmentProcess;
        }
    }
    return false;
}

void checkLine(NamedRows& rows, const DataPacket& delta, int level, const WrittenRow& row, int decimals,
               bool quantityMayBeZero)
{
    const auto sent = [&](QStringView field) { return sentValue(delta, level, row, field); };
    const TableDecl& lines = Tables::CbteDet();
    const Place place = linePlace(row.number);
    const Variant quantity = sent(u"CANT");
    // A quantity that was not sent passes, but one sent empty is refused, unlike the amounts
    // below, which may be empty here.
    if (!quantity.isUnassigned()) {
        const QString name = u"La cantidad"_qs;
        if (quantity.isEmptyOrNull())
            throw Exception(u"Debe ingresar la cantidad %1."_qs.arg(place.of));
        const Currency amount = figure(quantity, name, place);
        // Below zero is refused for each voucher; exactly zero only where the lines do not set
        // what a deposit holds.
        if (amount < Currency() || (amount == Currency() && !quantityMayBeZero))
            throw Exception(u"La cantidad %1 debe ser mayor que 0."_qs.arg(place.of));
        checkFits(amount, lines.column(u"CANT"), name, place);
        // Quantities follow the book's decimals just as amounts do: at 2 decimals, 1.125 is
        // refused.
        checkDecimals(amount, decimals, name, place);
    }
    checkAmount(sent(u"IMPORTE"), lines.column(u"IMPORTE"), decimals, u"El importe"_qs, place);
    checkAmount(sent(u"SALDO"), lines.column(u"SALDO"), decimals, u"El saldo"_qs, place);
    checkExists(rows, sent(u"ART_ID"), Tables::Articulos(), u"El artículo"_qs, place);
}

// Checks the tax and stock rows under the lines. A level the delta lacks is -1 and has no written
// rows, so its loop does nothing.
void checkLineRows(NamedRows& rows, const DataPacket& delta, int lineLevel)
{
    const int taxLevel = NestedDeltaLevel(delta, lineLevel, u"qrCbteDetImpto");
    const int stockLevel = NestedDeltaLevel(delta, lineLevel, u"qrStockMov");
    // A nested row's line is its parent row's number among the lines.
    const std::vector<WrittenRow> lines = WrittenDeltaRows(delta, lineLevel);
    const auto lineOf = [&](int level, const WrittenRow& row) {
        // For a modified line the parent may be either half of the pair, so both are compared.
        const RecordStore::RowId parent = delta.levels[level].store.parent(row.row);
        for (const WrittenRow& line : lines)
            if (line.row == parent || line.original == parent)
                return line.number;
        return int(parent) + 1;
    };
    for (const WrittenRow& row : WrittenDeltaRows(delta, taxLevel))
        checkExists(rows, sentValue(delta, taxLevel, row, u"IMPTO_ID"), Tables::Impuestos(), u"El impuesto"_qs,
                    linePlace(lineOf(taxLevel, row)));
    const TableDecl& movements = Tables::StockMov();
    for (const WrittenRow& row : WrittenDeltaRows(delta, stockLevel)) {
        const Place place = linePlace(lineOf(stockLevel, row));
        // A movement may be negative, so only its size is checked, and it is not held to the
        // book's decimals.
        const Variant quantity = sentValue(delta, stockLevel, row, u"CANT_MOV");
        if (!quantity.isEmptyOrNull())
            checkFits(figure(quantity, u"La cantidad que mueve el stock"_qs, place), movements.column(u"CANT_MOV"),
                      u"La cantidad que mueve el stock"_qs, place);
        checkExists(rows, sentValue(delta, stockLevel, row, u"ART_ID"), Tables::Articulos(), u"El artículo"_qs,
                    place);
        checkExists(rows, sentValue(delta, stockLevel, row, u"DEP_ID"), Tables::Depositos(), u"El depósito"_qs,
                    place);
    }
}

} // namespace VoucherFigureChecksDetail

// Returns quietly when the delta passes, and an empty one does. Call it before the delta is
// written.
void CheckVoucherFigures(Database& database, const DataPacket& delta)
{
    using namespace VoucherFigureChecksDetail;
    if (delta.levels.isEmpty())
        return;
    // Shared by the whole check, so an article that appears in 200 lines is looked up once.
    NamedRows rows(database);
    int decimals = DefaultDecimals;
    // The decimals of the header checked last are the ones the lines below are held to.
    for (const WrittenRow& row : WrittenDeltaRows(delta, 0))
        decimals = checkHeader(rows, delta, row);
    const bool zeroQuantities = setsExistence(database, delta);
    // Both kinds of lines go through the same checks, and a kind the delta does not carry is
    // skipped.
    for (const QStringView field : {u"qrCbteDet", u"qrRecDet"}) {
        const int lineLevel = NestedDeltaLevel(delta, 0, field);
        if (lineLevel < 0)
            continue;
        // Lines of a voucher whose header is not written take its stored book's decimals.
        if (WrittenDeltaRows(delta, 0).empty() && delta.levels[0].store.rowCount() > 0) {
            // The header is still in the packet as the parent of its lines, so its first row gives
            // the voucher's id.
            const int cbteField = delta.levels[0].store.indexOf(u"CBTE_ID");
            const Variant cbteId = cbteField < 0 ? Variant() : delta.levels[0].store.value(0, cbteField);
            // An unknown voucher, or one without a book, gives 0 here, which bookDecimals turns
            // into the default of 2.
            if (cbteId.isNumeric())
                decimals = bookDecimals(
                    database,
                    Variant(database.scalar(u"SELECT TAL_ID FROM CBTES WHERE CBTE_ID = ?"_qs, {cbteId.toInt64()})
                                .toLongLong()));
        }
        for (const WrittenRow& row : WrittenDeltaRows(delta, lineLevel))
            checkLine(rows, delta, lineLevel, row, decimals, zeroQuantities);
        // Needed even when no line is written, because a tax or stock row can change under a line
        // that does not.
        checkLineRows(rows, delta, lineLevel);
    }
}
