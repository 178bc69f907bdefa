/*
 * Records the withholdings of a provider payment order and issues a certificate voucher for those
 * with an amount, and annuls those certificates later. Storing reads the order, its imputations
 * and its footer from the database, so they must be saved first. Each row sent is then completed
 * with the definition, the bases, the exemption and the party's data as the server knows them,
 * checked, certified and inserted, and the sums are compared with the footer at the end. A check
 * can raise an Exception after earlier rows were written; nothing here undoes them, so that is
 * left to the caller's transaction.
 */
#include "server/purchases/PaymentOrderWithholdings.h"

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/Exceptions.h"
#include "common/FormatStrings.h"
#include "common/WithholdingRate.h"
#include "packet/DataPacket.h"
#include "server/Database.h"
#include "server/SqlDialect.h"
#include "server/StoredAmounts.h"
#include "server/TableDecl.h"
#include "server/fiscal/WithholdingBases.h"
#include "server/fiscal/WithholdingsSchema.h"
#include "server/vouchers/VoucherBalances.h"
#include "server/vouchers/VoucherNumbering.h"
#include "server/vouchers/VoucherSave.h"
#include "server/vouchers/VoucherStateLog.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QSqlQuery>

namespace PaymentOrderWithholdingsDetail {

// The BZO_ID of a voucher definition whose vouchers belong to a provider; it is also stored as
// BZO_ID in the withholding rows.
constexpr int ProviderBzo = 2;
// RET_TIPO_ID of the debits that the order's footer totals in a row apart from the other
// withholdings.
constexpr int OtherDebitsType = 5;
using WithholdingBases::TaxFooterBzo;
constexpr int NewVoucherState = 1;

using Values = QHash<QString, Variant>;

// Wraps a decimal column in the form the dialect selects it in. The amounts read with StoredAmount
// in these queries go through it, so a new amount column should too.
QString bcd(Database& database, const QString& column) { return database.dialect().selectExpression(column, ftBCD); }

struct Order
{
    qint64 provider = 0;
    int bzoId = 0;
    TDateTime issued;
    WithholdingParty party;
    QString rzSoc, cuit, convMulti;
    // What the order imputes to each voucher it pays, in the order of its imputations.
    QMap<qint64, Currency> imputed;
};

// Gathers what the rows need from the order in three reads: the voucher, its provider's tax data
// and its imputations. Raises an Exception if the order does not exist or is not a provider's.
Order loadOrder(Database& database, qint64 orderId)
{
    Order order;
    bool found = false;
    database.select(u"SELECT c.ID, d.BZO_ID, c.FEC_EMISION FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
                    "WHERE c.CBTE_ID = ?"_qs,
                    {orderId}, [&](const QSqlQuery& row) {
                        found = true;
                        order.provider = row.value(0).toLongLong();
                        order.bzoId = row.value(1).toInt();
                        order.issued = database.dialect().fromSqlValue(row.value(2), ftDate, u"FEC_EMISION"_qs).toDateTime();
                    });
    // This must precede the next query: the voucher's ID is a PROV_ID only when its definition has
    // the provider's BZO_ID.
    if (!found || order.bzoId != ProviderBzo)
        throw Exception(u"Sólo una orden de pago a un proveedor lleva retenciones."_qs);
    database.select(u"SELECT p.RZ_SOC, p.CUIT, p.IVA_CLASIF_ID, p.IMPTO_GAN_CLASIF_ID, p.IMPTO_SS_CLASIF_ID, "
                    "p.IB_TIPO_ID, p.CONV_MULTI FROM PROVEEDORES v JOIN PERSONAS p ON p.PER_ID = v.PER_ID "
                    "WHERE v.PROV_ID = ?"_qs,
                    {order.provider}, [&](const QSqlQuery& row) {
                        order.rzSoc = row.value(0).toString();
                        order.cuit = row.value(1).toString();
                        // The initialiser goes by position and takes IB_TIPO_ID (column 5) before
                        // IMPTO_SS_CLASIF_ID (column 4), the reverse of the SELECT. Reordering
                        // either side alone would mix the two classes up.
                        order.party = {row.value(2).toInt(), row.value(3).toInt(), row.value(5).toInt(),
                                       row.value(4).toInt()};
                        order.convMulti = row.value(6).toString().isEmpty() ? u"N"_qs : row.value(6).toString();
                    });
    // Imputations of the order to itself are left out, as they pay no other voucher. Several to
    // the same voucher add up: 100 and 50 give one entry of 150.
    database.select(u"SELECT CBTE_CANCEL_ID, %1 FROM CBTE_IMPUT WHERE CBTE_ID = ? AND CBTE_CANCEL_ID <> CBTE_ID "
                    "ORDER BY CBTEIMPUT_ID"_qs.arg(bcd(database, u"MONTO_IMPUT"_qs)),
                    {orderId}, [&](const QSqlQuery& row) {
                        order.imputed[row.value(0).toLongLong()] +=
                            StoredAmount(database, row.value(1), u"MONTO_IMPUT"_qs);
                    });
    return order;
}

// The four bases of what the order pays on a voucher: its net, what the order
// imputes to it, its net with internal taxes and its VAT, the three taken from
// its footer in the proportion the order pays of it.
struct Bases
{
    Currency neto, total, netoII, iva;
    QString letra, discriminaIva, registroFiscal;

    // Adds the amounts and leaves letra, discriminaIva and registroFiscal alone: a sum over
    // several vouchers has no single value for them.
    Bases& operator+=(const Bases& other)
    {
        neto += other.neto;
        total += other.total;
        netoII += other.netoII;
        iva += other.iva;
        return *this;
    }
    // Picks the base that a definition's BASE_CALC_ID names; an id outside 1 to 4 gives zero.
    Currency selected(int baseCalcId) const
    {
        switch (baseCalcId) {
        case 1:
            return neto;
        case 2:
            return total;
        case 3:
            return netoII;
        case 4:
            return iva;
        }
        return Currency();
    }
};

// Scales the voucher's footer to the part the order pays. For a voucher of 1210 with net 1000, VAT
// 210 and no internal taxes, an imputation of 605 gives total 605, net 1000 * 605 / 1210 = 500,
// net with internal taxes 500 and VAT 105.
Bases basesOf(Database& database, qint64 voucher, Currency imputed)
{
    Bases bases;
    Currency amount;
    database.select(u"SELECT %1, CBTE_LETRA, DISCRIMINA_IVA, REGISTRO_FISCAL FROM CBTES WHERE CBTE_ID = ?"_qs.arg(
                        bcd(database, u"IMPORTE"_qs)),
                    {voucher}, [&](const QSqlQuery& row) {
                        amount = StoredAmount(database, row.value(0), u"IMPORTE"_qs);
                        bases.letra = row.value(1).toString();
                        bases.discriminaIva = row.value(2).toString().isEmpty() ? u"N"_qs : row.value(2).toString();
                        bases.registroFiscal = row.value(3).toString().isEmpty() ? u"N"_qs : row.value(3).toString();
                    });
    // A voucher without a footer itemises nothing: all of it is net.
    Currency neto = amount, internal, iva;
    // The LEFT JOIN keeps footer rows that are not taxes, the net among them; the BZO_ID condition
    // in the join stops their ID from matching a tax by chance.
    database.select(u"SELECT p.NRO_ORDEN, p.BZO_ID, %1, %2, i.AFIP_IMPTOCLASIF_ID FROM CBTE_PIE p "
                    "LEFT JOIN IMPUESTOS i ON i.IMPTO_ID = p.ID AND p.BZO_ID = ? WHERE p.CBTE_ID = ?"_qs.arg(
                        bcd(database, u"p.BASE_IMPONIBLE"_qs), bcd(database, u"p.MONTO_IMPTO"_qs)),
                    {TaxFooterBzo, voucher}, [&](const QSqlQuery& row) {
                        const int order = row.value(0).toInt();
                        // The net is read before the tax filter below, since its row need not be a
                        // tax row and would otherwise be skipped.
                        if (order == WithholdingBases::NetFooterRow)
                            neto = StoredAmount(database, row.value(2), u"BASE_IMPONIBLE"_qs);
                        if (row.value(1).toInt() != TaxFooterBzo)
                            return;
                        const Currency tax = StoredAmount(database, row.value(3), u"MONTO_IMPTO"_qs);
                        const int taxClass = row.value(4).toInt();
                        if (WithholdingBases::IsVatClass(taxClass))
                            iva += tax;
                        else if (taxClass == WithholdingBases::InternalTaxClass)
                            internal += tax;
                    });
    const auto share = [&](Currency whole) {
        // A voucher of amount zero returns the whole, which avoids dividing by zero, and one paid
        // in full keeps its footer amounts unrounded. Otherwise the share is rounded to cents: 100
        // of a voucher of 3 paid by 1 gives 33.33.
        return amount == Currency() || imputed == amount ? whole : (whole * imputed / amount).roundedHalfAwayFromZero(2);
    };
    bases.total = imputed;
    bases.neto = share(neto);
    // Net and internal taxes are added before the share is taken, so this base is rounded once;
    // adding two rounded shares could differ by a cent.
    bases.netoII = share(neto + internal);
    bases.iva = share(iva);
    return bases;
}

// A withholding definition as stored, with what its type certifies with.
struct Definition
{
    // Keyed by column name, so that they can be copied over a row in one pass. The members below
    // repeat the values that the calculation itself uses.
    Values fields; // CBTE_RETENCIONES's columns it settles
    int type = 0;
    int certificateDef = 0;
    bool grouped = false;
    int baseCalcId = 0;
    int acumPeriodoId = 0;
    Currency porcI, porcNI;
};

// Reads the withholding with its type and its article. Both are inner joins, so a definition
// lacking either counts as not existing and raises the Exception below.
Definition loadDefinition(Database& database, int retId)
{
    Definition definition;
    bool found = false;
    database.select(
        u"SELECT r.RET_TIPO_ID, t.EMP_CBTEDEF_ID, r.ART_ID, a.ART_CLASIF_ID, a.COD_ART, r.COD_REG, r.EXT_FUNC_ID, "
        "r.PCIA_ID, r.BASE_CALC_ID, r.ACUM_PERIODO_ID, r.USA_ESCALA, r.AGRUPA_RET, %1, %2, %3, %4 "
        "FROM RETENCIONES r JOIN RET_TIPOS t ON t.RET_TIPO_ID = r.RET_TIPO_ID JOIN ARTICULOS a ON a.ART_ID = r.ART_ID "
        "WHERE r.RET_ID = ?"_qs.arg(bcd(database, u"r.PORC_I"_qs), bcd(database, u"r.PORC_NI"_qs),
                                     bcd(database, u"r.MIN_NO_IMPONIBLE"_qs), bcd(database, u"r.MIN_RET"_qs)),
        {retId}, [&](const QSqlQuery& row) {
            found = true;
            definition.type = row.value(0).toInt();
            definition.certificateDef = row.value(1).toInt();
            definition.baseCalcId = row.value(8).toInt();
            // A NULL period becomes 0, which gives ACUMULA 'N' below, while the ACUM_PERIODO_ID
            // column itself stays NULL.
            definition.acumPeriodoId = row.value(9).isNull() ? 0 : row.value(9).toInt();
            definition.grouped = row.value(11).toString() == u"S";
            definition.porcI = StoredAmount(database, row.value(12), u"PORC_I"_qs);
            definition.porcNI = StoredAmount(database, row.value(13), u"PORC_NI"_qs);
            // Keeps a NULL reference as NULL in the row, where a plain conversion would store 0 as
            // if it were a key.
            const auto nullable = [&](int column) {
                return row.value(column).isNull() ? Variant::null() : Variant(row.value(column).toLongLong());
            };
            definition.fields = {
                {u"RET_ID"_qs, Variant(retId)},
                {u"RET_TIPO_ID"_qs, Variant(definition.type)},
                {u"EMP_CBTEDEF_ID"_qs, Variant(definition.certificateDef)},
                {u"ART_ID"_qs, Variant(row.value(2).toLongLong())},
                {u"ART_CLASIF_ID"_qs, nullable(3)},
                {u"COD_RET"_qs, Variant(row.value(4).toString())},
                {u"COD_REG"_qs, Variant(row.value(5).toString())},
                {u"EXT_FUNC_ID"_qs, nullable(6)},
                {u"PCIA_ID"_qs, nullable(7)},
                {u"BASE_CALC_ID"_qs, Variant(definition.baseCalcId)},
                {u"ACUM_PERIODO_ID"_qs, nullable(9)},
                {u"ACUMULA"_qs, Variant(definition.acumPeriodoId >= 1 ? u"S"_qs : u"N"_qs)},
                {u"USA_ESCALA"_qs, Variant(row.value(10).toString() == u"S" ? u"S"_qs : u"N"_qs)},
                {u"AGRUPA_RET"_qs, Variant(definition.grouped ? u"S"_qs : u"N"_qs)},
                {u"PORC_I"_qs, Variant(definition.porcI)},
                {u"PORC_NI"_qs, Variant(definition.porcNI)},
                {u"MIN_NO_IMPONIBLE"_qs, Variant(StoredAmount(database, row.value(14), u"MIN_NO_IMPONIBLE"_qs))},
                {u"MIN_RET"_qs, Variant(StoredAmount(database, row.value(15), u"MIN_RET"_qs))},
            };
        });
    if (!found)
        throw Exception(u"La retención %1 no existe."_qs.arg(retId));
    return definition;
}

// The provider's exemption under an assignment in force at the order's date.
void copyExemption(Database& database, const Order& order, int retId, Values& values)
{
    // The exemption fields are reset first, so that without an assignment in force the row says no
    // exemption, whatever the client sent.
    for (const char16_t* name : {u"EXENCION_NRO_CERT", u"EXENCION_FEC_INI", u"EXENCION_FEC_FIN"})
        values.insert(QString::fromUtf16(name), Variant::null());
    values.insert(u"EXENCION_PORC"_qs, Variant(Currency()));
    const QString day = SqlDialect::dateText(order.issued);
    // Both ends of the assignment count: one that ends on the order's own date still applies. If
    // several are in force, the lowest PROV_RET_ID is used.
    database.select(u"SELECT NRO_CERT_EXENCION, %1, FEC_EXENCION_INI, FEC_EXENCION_FIN FROM PROV_RET "
                    "WHERE PROV_ID = ? AND RET_ID = ? AND ACTIVA = 'S' AND FEC_INI <= ? AND FEC_FIN >= ? "
                    "ORDER BY PROV_RET_ID LIMIT 1"_qs.arg(bcd(database, u"EXENCION_PORC"_qs)),
                    {order.provider, retId, day, day}, [&](const QSqlQuery& row) {
                        const SqlDialect& dialect = database.dialect();
                        values.insert(u"EXENCION_NRO_CERT"_qs, Variant(row.value(0).toString()));
                        values.insert(u"EXENCION_PORC"_qs,
                                      Variant(StoredAmount(database, row.value(1), u"EXENCION_PORC"_qs)));
                        values.insert(u"EXENCION_FEC_INI"_qs, dialect.fromSqlValue(row.value(2), ftDate, u"FEC_INI"_qs));
                        values.insert(u"EXENCION_FEC_FIN"_qs, dialect.fromSqlValue(row.value(3), ftDate, u"FEC_FIN"_qs));
                    });
}

Currency typedAmount(const Values& values, const QString& name)
{
    return AmountOrZero(values.value(name));
}

// Runs once the rate and the default payments are in place, so it sees the values about to be
// stored. The message names the column at fault.
void refuseNegative(const Values& values, const QString& code)
{
    for (const char16_t* name : {u"PAGOS_SUJ_RET", u"BASE_IMPONIBLE", u"IMPORTE_CALC", u"IMPORTE_RET", u"PAGOS_ANT",
                                 u"RET_ANT", u"ALICUOTA"})
        if (typedAmount(values, QString::fromUtf16(name)) < Currency())
            throw Exception(u"La retención [%1] no puede tener importes negativos (%2)."_qs.arg(code,
                                                                                             QString::fromUtf16(name)));
}

// The certificate's number: its definition's book when it has one, else the
// one after the definition's last certificate (the definition row locked on
// PostgreSQL, so two orders never take the same).
void numberCertificate(Database& database, qint64 certificate, int definition, TDateTime issued, Values& values)
{
    // MIN yields NULL when the definition has no book, which leads to the numbering by last
    // certificate below. With several books, the lowest TAL_ID is used.
    const QVariant talId = database.scalar(u"SELECT MIN(TAL_ID) FROM TALONARIO_CBTEDEF WHERE CBTEDEF_ID = ?"_qs,
                                           {definition});
    if (!talId.isNull() && talId.toInt() > 0) {
        const VoucherBook book = VoucherBook::load(database, talId.toInt());
        // The certificate takes the book's point of sale and letter even if the book does not
        // number it. A manual or fiscal book falls through to the numbering below.
        database.exec(u"UPDATE CBTES SET TAL_ID = ?, CBTE_PTOVTA = ?, CBTE_LETRA = ? WHERE CBTE_ID = ?"_qs,
                      {book.talId, book.pointOfSale, book.letter, certificate});
        values.insert(u"TAL_ID"_qs, Variant(book.talId));
        if (book.automatic && !book.fiscal) {
            TakeNextNumber(database, book, issued, certificate);
            return;
        }
    }
    // The aggregate below locks no rows, so the definition's row stands in as the lock. It is held
    // until the transaction ends, which makes a second order wait and then see the first one's
    // number.
    if (database.dialect().isPostgres())
        database.scalar(u"SELECT CBTEDEF_ID FROM CBTE_DEF WHERE CBTEDEF_ID = ? FOR UPDATE"_qs, {definition});
    // The certificate itself is left out of the maximum. After a last number of 41 it gets 42, and
    // the first one gets 0 + 1 = 1. Annulled certificates still count, so their numbers are not
    // reused.
    database.exec(u"UPDATE CBTES SET CBTE_NRO = (SELECT COALESCE(MAX(o.CBTE_NRO), 0) + 1 FROM CBTES o "
                  "WHERE o.CBTEDEF_ID = ? AND o.CBTE_ID <> ?) WHERE CBTE_ID = ?"_qs,
                  {definition, certificate, certificate});
}

// Inserts the certificate as a voucher of the order's provider, numbers it and returns its key. It
// also writes to the caller's values: numbering puts the book's TAL_ID there.
qint64 createCertificate(Database& database, const Order& order, const Definition& definition, Currency withheld,
                         int userId, Values& values)
{
    const QVariant type =
        database.scalar(u"SELECT CBTETIPO_ID FROM CBTE_DEF WHERE CBTEDEF_ID = ?"_qs, {definition.certificateDef});
    // Covers a type without a certificate definition too: a NULL EMP_CBTEDEF_ID was read as 0, and
    // the lookup goes by that id.
    if (!type.isValid())
        throw Exception(u"El tipo de retención %1 no tiene una definición de constancia válida."_qs.arg(definition.type));
    // Issue and imputation dates both follow the order's date, not today's; FEC_ALTA alone records
    // the moment of saving.
    const QString day = SqlDialect::dateText(order.issued);
    const qint64 certificate =
        database
            .insertReturning(u"INSERT INTO CBTES (CBTEDEF_ID, CBTETIPO_ID, CBTE_EST_ID, ID, FEC_EMISION, FEC_IMPUT, "
                             "CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, IMPORTE, SALDO, USR_ID, FEC_ALTA) "
                             "VALUES (?, ?, ?, ?, ?, ?, 1, 0, 'X', ?, 0, ?, ?)"_qs,
                             {definition.certificateDef, type, NewVoucherState, order.provider, day, day,
                              database.dialect().toSqlValue(Variant(withheld), ftBCD, u"IMPORTE"_qs), userId,
                              SqlDialect::dateTimeText(TDateTime::now())},
                             u"CBTE_ID"_qs)
            .toLongLong();
    numberCertificate(database, certificate, definition.certificateDef, order.issued, values);
    return certificate;
}

// The footer tells the withholdings apart from the other debits (type 5).
void checkFooter(Database& database, qint64 orderId, Currency withheld, Currency otherDebits)
{
    // Footer amounts by NRO_ORDEN: row 1 holds the withholdings, row 2 the other debits. A missing
    // row reads as zero in the comparison.
    QHash<int, Currency> rows;
    database.select(u"SELECT NRO_ORDEN, %1 FROM CBTE_PIE WHERE CBTE_ID = ? AND NRO_ORDEN IN (1, 2)"_qs.arg(
                        bcd(database, u"IMPORTE"_qs)),
                    {orderId}, [&](const QSqlQuery& row) {
                        rows[row.value(0).toInt()] += StoredAmount(database, row.value(1), u"IMPORTE"_qs);
                    });
    if (withheld <= Currency())
        return;
    // The withheld sum includes the other debits, so they are taken off first. With 300 of gross
    // income and 200 of type 5, withheld is 500, and the footer must say 300 in row 1 and 200 in
    // row 2.
    const Currency retenciones = withheld - otherDebits;
    if (rows.value(1) != retenciones || rows.value(2) != otherDebits)
        throw Exception(u"El pie de la orden de pago dice retenciones por %1 y otros débitos por %2, y sus retenciones "
                        "suman %3 y %4: deben coincidir."_qs.arg(AmountText(rows.value(1)), AmountText(rows.value(2)),
                                                                AmountText(retenciones), AmountText(otherDebits)));
}

} // namespace PaymentOrderWithholdingsDetail

using namespace PaymentOrderWithholdingsDetail;

// Stores the rows sent for an order, which can be done once per order. An empty packet changes
// nothing, and an order that already has rows is refused, which also prevents a second set of
// certificates.
void StorePaymentOrderWithholdings(Database& database, qint64 orderId, const DataPacket& rows, int userId)
{
    if (rows.levels.isEmpty())
        return;
    if (database.scalar(u"SELECT COUNT(*) FROM CBTE_RETENCIONES WHERE CBTE_ID = ?"_qs, {orderId}).toInt() > 0)
        throw Exception(u"La orden de pago ya tiene sus retenciones: no se pueden grabar de nuevo."_qs);
    const Order order = loadOrder(database, orderId);
    const TableDecl& table = Tables::CbteRetenciones();
    const PacketLevel& level = rows.levels.front();
    const RecordStore& store = level.store;
    Currency withheld, otherDebits;
    QSet<QPair<qint64, int>> seen;
    for (int r = 0; r < store.rowCount(); ++r) {
        if (rows.isDelta) {
            // The detail-updates flag is masked off so that the state compares cleanly. In a
            // delta, unchanged and deleted rows store nothing; a full packet has no such filter.
            const quint8 state = quint8(level.rowStates[size_t(r)] & ~rsDetailUpdates);
            if (state == rsOriginal || state == rsDeleted)
                continue;
        }
        Values values;
        for (const TableColumn& column : table.columns) {
            const int field = store.indexOf(column.name);
            // Nulls are left out, so a column missing from values means that the client gave none;
            // the default for PAGOS_SUJ_RET below relies on it.
            if (field >= 0 && !store.isNull(RecordStore::RowId(r), field))
                values.insert(column.name, store.value(RecordStore::RowId(r), field));
        }
        // The client's key for the row is dropped: these are new rows, and a key from its side
        // could be a temporary one.
        values.remove(table.keyColumn().name);
        const Variant sentRet = values.value(u"RET_ID"_qs);
        const int retId = sentRet.isEmptyOrNull() ? 0 : sentRet.toInt();
        if (retId <= 0)
            throw Exception(u"Una retención de la orden de pago no indica su código de retención."_qs);
        const Definition definition = loadDefinition(database, retId);
        const QString code = definition.fields.value(u"COD_RET"_qs).toString();
        const Variant sentOrigin = values.value(u"CBTE_ORG_ID"_qs);
        const qint64 origin = sentOrigin.isEmptyOrNull() ? -1 : sentOrigin.toInt64();

        Bases bases;
        int vouchers = 0;
        if (origin > 0) {
            // The origin must be among the order's imputations, since the base is taken in
            // proportion to what the order pays of it.
            if (!order.imputed.contains(origin))
                throw Exception(u"La retención [%1] se calcula sobre el comprobante %2, que la orden de pago no paga."_qs
                                    .arg(code, DescribeVoucher(database, origin)));
            bases = basesOf(database, origin, order.imputed.value(origin));
            vouchers = 1;
        } else {
            // One row for every voucher the order pays.
            if (!definition.grouped)
                throw Exception(u"La retención [%1] no agrupa comprobantes: debe indicar el comprobante sobre el que "
                                "retiene."_qs.arg(code));
            // The loop counts the vouchers as it adds their bases; the count is stored as
            // COUNT_CBTES.
            for (auto paid = order.imputed.constBegin(); paid != order.imputed.constEnd(); ++paid, ++vouchers)
                bases += basesOf(database, paid.key(), paid.value());
        }
        // A withholding may repeat for different vouchers but not for the same one: 5 on voucher
        // 10 and 5 on voucher 11 both pass, a second 5 on voucher 10 is refused.
        if (seen.contains({origin, retId}))
            throw Exception(u"El código de retención [%1] ya ha sido cargado para este comprobante."_qs.arg(code));
        seen.insert({origin, retId});

        // The stored definition overwrites what the client sent in these columns, so rates,
        // minimums and flags come from the database. This has to follow the copy of the sent
        // values.
        for (auto field = definition.fields.constBegin(); field != definition.fields.constEnd(); ++field)
            values.insert(field.key(), field.value());
        copyExemption(database, order, retId, values);
        values.insert(u"CBTE_ID"_qs, Variant(orderId));
        values.insert(u"CBTE_ORG_ID"_qs, Variant(origin > 0 ? origin : -1));
        // Letter and VAT flags belong to one voucher, so they are filled in when the row has an
        // origin.
        if (origin > 0) {
            values.insert(u"CBTE_LETRA"_qs, Variant(bases.letra));
            values.insert(u"DISCRIMINA_IVA"_qs, Variant(bases.discriminaIva));
            values.insert(u"REGISTRO_FISCAL"_qs, Variant(bases.registroFiscal));
        }
        values.insert(u"BI_NETO"_qs, Variant(bases.neto));
        values.insert(u"BI_TOTAL"_qs, Variant(bases.total));
        values.insert(u"BI_NETO_II"_qs, Variant(bases.netoII));
        values.insert(u"BI_IVA"_qs, Variant(bases.iva));
        values.insert(u"COUNT_CBTES"_qs, Variant(vouchers));
        values.insert(u"BZO_ID"_qs, Variant(ProviderBzo));
        values.insert(u"ID"_qs, Variant(order.provider));
        values.insert(u"RZ_SOC"_qs, Variant(order.rzSoc));
        values.insert(u"CUIT"_qs, Variant(order.cuit));
        values.insert(u"IVA_CLASIF_ID"_qs, Variant(order.party.IvaClasifID));
        values.insert(u"IMPTO_GAN_CLASIF_ID"_qs, Variant(order.party.ImptoGanClasifID));
        values.insert(u"IMPTO_SS_CLASIF_ID"_qs, Variant(order.party.ImptoSSClasifID));
        values.insert(u"IB_TIPO_ID"_qs, Variant(order.party.IbTipoID));
        values.insert(u"CONV_MULTI"_qs, Variant(order.convMulti));
        // The period is worked out from the order's issue date, so an order saved later still
        // falls in the period it was issued in.
        values.insert(u"FEC_INI_PERIODO"_qs, Variant(WithholdingPeriodStart(definition.acumPeriodoId, order.issued)));
        values.insert(u"FEC_FIN_PERIODO"_qs, Variant(WithholdingPeriodEnd(definition.acumPeriodoId, order.issued)));
        values.insert(u"ALICUOTA"_qs,
                      Variant(ChooseWithholdingRate(order.party, definition.type, definition.porcI, definition.porcNI)));
        // The clerk may correct the payments subject to it, within what the order pays.
        if (!values.contains(u"PAGOS_SUJ_RET"_qs))
            values.insert(u"PAGOS_SUJ_RET"_qs, Variant(bases.selected(definition.baseCalcId)));
        refuseNegative(values, code);
        const Currency paid = typedAmount(values, u"PAGOS_SUJ_RET"_qs);
        const Currency amount = typedAmount(values, u"IMPORTE_RET"_qs);
        // The limit is the total paid, not the base the definition selects. With a net of 500 in a
        // payment of 605, the clerk may raise the subject payments to 600, but 610 is refused.
        if (paid > bases.total || amount > bases.total)
            throw Exception(u"La retención [%1] retiene %2 sobre pagos de %3, y la orden de pago paga %4 sobre su "
                            "comprobante."_qs.arg(code, AmountText(amount), AmountText(paid), AmountText(bases.total)));
        // Earlier payments plus this one: 1000 before and 500 now store 1500.
        values.insert(u"PAGOS_TOT"_qs, Variant(typedAmount(values, u"PAGOS_ANT"_qs) + paid));
        // These defaults must be set before the certificate is created, which may replace TAL_ID
        // with its book. A row that withholds nothing keeps -1 and NULL and is stored without a
        // certificate.
        values.insert(u"CBTE_RET_ID"_qs, Variant(-1));
        values.insert(u"TAL_ID"_qs, Variant::null());
        if (amount > Currency())
            values.insert(u"CBTE_RET_ID"_qs,
                          Variant(createCertificate(database, order, definition, amount, userId, values)));
        // Inserted after the certificate, because the row carries its key and its book.
        InsertTableRow(database, table, values);
        withheld += amount;
        if (definition.type == OtherDebitsType)
            otherDebits += amount;
    }
    // The footer totals the whole order, so it can be compared only after the last row has been
    // added up.
    checkFooter(database, orderId, withheld, otherDebits);
}

// Moves the order's certificates to the given state and logs the change for each. A voucher that
// is not a provider's, or does not exist, is left without any action.
void AnnulPaymentOrderCertificates(Database& database, qint64 orderId, int state, int userId)
{
    // Only a provider's voucher has certificates (and the demo annuls
    // customers' vouchers before their table exists).
    if (database.scalar(u"SELECT d.BZO_ID FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
                        "WHERE c.CBTE_ID = ?"_qs,
                        {orderId})
            .toInt()
        != ProviderBzo)
        return;
    QList<qint64> certificates;
    // Rows without a certificate hold -1 and drop out in the join. Certificates already in the
    // target state are skipped, so a repeated call logs no second change.
    database.select(u"SELECT r.CBTE_RET_ID FROM CBTE_RETENCIONES r JOIN CBTES c ON c.CBTE_ID = r.CBTE_RET_ID "
                    "WHERE r.CBTE_ID = ? AND c.CBTE_EST_ID <> ? ORDER BY r.CBTE_RET_ID"_qs,
                    {orderId, state}, [&](const QSqlQuery& row) { certificates.append(row.value(0).toLongLong()); });
    // The keys were collected first, so the updates run after the SELECT over the same table has
    // finished.
    for (const qint64 certificate : certificates) {
        database.exec(u"UPDATE CBTES SET CBTE_EST_ID = ?, SALDO = 0 WHERE CBTE_ID = ?"_qs, {state, certificate});
        RecordVoucherState(database, certificate, state, userId);
    }
}
