#include "server/accounting/JournalEntries.h"

#include "common/Currency.h"
#include "common/Exceptions.h"
#include "common/FormatStrings.h"
#include "common/QntrAssert.h"
#include "server/Database.h"
#include "server/SqlDialect.h"
#include "server/StoredAmounts.h"
#include "server/accounting/LedgerQueries.h"
#include "server/credit/InstalmentParts.h"

#include <QMap>
#include <optional>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <optional>

namespace JournalEntriesDetail {

constexpr int ArticlesKind = 3;
constexpr int LineConceptsKind = 12; // a credit line's concepts, named by LN_ART_ID
constexpr int DefinitionsKind = 6;
constexpr int TaxesKind = 17;
constexpr int ValueTypesKind = 9;
constexpr int ProvidersKind = 2; // a definition's counterparty kind
constexpr int BanksKind = 4;
constexpr int MovementIn = 1;
constexpr int PaymentOrderType = 7;
constexpr int AnnulledEntry = 0;
constexpr int RegisteredEntry = 1;
constexpr int AnnulledVoucher = 0;

// Raised inside the transaction so that it rolls back; answered as its text.
class EntryRefused : public Exception
{
public:
    using Exception::Exception;
};

[[noreturn]] void refuse(const QString& text) { throw EntryRefused(text); }

QString dayText(TDateTime date) { return FormatDateTime(u"dd/mm/yyyy"_qs, date); }

std::optional<Currency> optionalAmount(Database& database, const QVariant& value, const QString& name)
{
    if (value.isNull())
        return std::nullopt;
    return StoredAmount(database, value, name);
}

// The rows of a query, read whole before the caller asks more of the database.
QList<QVariantList> rowsOf(Database& database, const QString& sql, const QVariantList& binds)
{
    QList<QVariantList> rows;
    database.select(sql, binds, [&](const QSqlQuery& query) {
        QVariantList row;
        for (int column = 0; column < query.record().count(); ++column)
            row.append(query.value(column));
        rows.append(row);
    });
    return rows;
}

QString amountColumn(Database& database, const QString& expression)
{
    return database.dialect().selectExpression(expression, ftBCD);
}

struct FiscalYear
{
    int id = 0;
    QString description;
    TDateTime first;
    TDateTime last;
    int planId = 0;
    int roundingAccount = 0;
    Currency tolerance;
};

std::optional<FiscalYear> readYear(Database& database, const QString& condition, const QVariantList& binds)
{
    const SqlDialect& dialect = database.dialect();
    std::optional<FiscalYear> found;
    database.select(u"SELECT CBL_EJER_ID, CBL_EJER_DSCR, %1, %2, CBL_PLAN_ID, CBL_ROUND_ID, %3 FROM CBL_EJERCICIOS "
                    "WHERE %4 ORDER BY FEC_INI DESC, CBL_EJER_ID"_qs
                        .arg(dialect.selectExpression(u"FEC_INI"_qs, ftDate),
                             dialect.selectExpression(u"FEC_FIN"_qs, ftDate),
                             amountColumn(database, u"ROUND_ERROR_TOLER"_qs), condition),
                    binds, [&](const QSqlQuery& row) {
                        if (found)
                            return;
                        FiscalYear year;
                        year.id = row.value(0).toInt();
                        year.description = row.value(1).toString();
                        year.first = SqlDialect::parseDateTimeText(row.value(2).toString(), u"FEC_INI"_qs);
                        year.last = SqlDialect::parseDateTimeText(row.value(3).toString(), u"FEC_FIN"_qs);
                        year.planId = row.value(4).toInt();
                        year.roundingAccount = row.value(5).isNull() ? 0 : row.value(5).toInt();
                        year.tolerance = StoredAmount(database, row.value(6), u"ROUND_ERROR_TOLER"_qs);
                        found = year;
                    });
    return found;
}

// The year asked for, which must hold the date, or the one that holds it;
// refused when the date lies in a closed sub-period.
FiscalYear yearForDate(Database& database, int cblEjerId, TDateTime date)
{
    const QString day = SqlDialect::dateText(date);
    std::optional<FiscalYear> year;
    if (cblEjerId > 0) {
        year = readYear(database, u"CBL_EJER_ID = ?"_qs, {cblEjerId});
        if (!year)
            refuse(u"No existe el ejercicio contable %1."_qs.arg(cblEjerId));
        if (date < year->first || year->last < date)
            refuse(u"La fecha %1 no pertenece al ejercicio contable %2."_qs.arg(dayText(date), year->description));
    } else {
        year = readYear(database, u"FEC_INI <= ? AND FEC_FIN >= ?"_qs, {day, day});
        if (!year)
            refuse(u"No existe un ejercicio contable que incluya la fecha %1."_qs.arg(dayText(date)));
    }
    const QVariant closed = database.scalar(
        u"SELECT COUNT(*) FROM CBL_EJERCICIOS_DET WHERE CBL_EJER_ID = ? AND FEC_INI_DET <= ? AND FEC_FIN_DET >= ? "
        "AND IS_CLOSED = 'S'"_qs,
        {year->id, day, day});
    if (closed.toInt() > 0)
        refuse(u"La fecha %1 pertenece a un subperíodo contable cerrado del ejercicio %2."_qs.arg(dayText(date),
                                                                                                 year->description));
    return *year;
}

struct Assignment
{
    int account = 0;
    QString amountField;
};

// The object's account in the year's chart for an operation without accrual.
std::optional<Assignment> assignmentOf(Database& database, int kind, qint64 id, int planId)
{
    std::optional<Assignment> found;
    database.select(u"SELECT b.CBL_ID, b.IMP_FIELD FROM CBL_BZO b JOIN CBLS c ON c.CBL_ID = b.CBL_ID "
                    "JOIN CBL_OPERACIONES o ON o.CBL_OPER_ID = b.CBL_OPER_ID "
                    "WHERE b.BZO_ID = ? AND b.ID = ? AND c.CBL_PLAN_ID = ? AND o.CBL_OPER_DEVENG = 'N' "
                    "ORDER BY b.CBL_OPER_ID, b.CBL_BZO_ID"_qs,
                    {kind, id, planId}, [&](const QSqlQuery& row) {
                        if (!found)
                            found = Assignment{row.value(0).toInt(), row.value(1).toString().trimmed().toUpper()};
                    });
    return found;
}

// Debit as positive, credit as negative, summed per account.
class Postings
{
public:
    void add(int account, Currency debit, Currency credit)
    {
        Side& side = m_accounts[account];
        side.debit += debit;
        side.credit += credit;
    }
    // signedAmount: positive for a debit.
    void post(int account, Currency signedAmount)
    {
        if (signedAmount > Currency())
            add(account, signedAmount, Currency());
        else if (signedAmount < Currency())
            add(account, Currency(), -signedAmount);
    }
    Currency difference() const
    {
        Currency total;
        for (const Side& side : m_accounts)
            total += side.debit - side.credit;
        return total;
    }
    bool isEmpty() const { return m_accounts.isEmpty(); }

    struct Side
    {
        Currency debit;
        Currency credit;
    };
    const QMap<int, Side>& accounts() const { return m_accounts; }

private:
    QMap<int, Side> m_accounts;
};

struct Voucher
{
    qint64 id = 0;
    int definition = 0;
    QString definitionName;
    int sign = 0;
    int type = 0; // CBTETIPO_ID
    bool provider = false;
    bool bank = false; // a voucher of one of the association's bank accounts
    qint64 account = 0; // CTA_ID: the account an account voucher moves
    int state = 0;
    TDateTime date;
    Currency amount;
    qint64 creditLine = 0;
};

std::optional<Voucher> readVoucher(Database& database, qint64 cbteId)
{
    std::optional<Voucher> found;
    database.select(u"SELECT c.CBTE_ID, c.CBTEDEF_ID, f.CBTE_DSCR, t.SIGNO, c.CBTE_EST_ID, %1, %2, f.BZO_ID, "
                    "c.LN_CRED_ID, c.CTA_ID, t.CBTETIPO_ID FROM CBTES c "
                    "JOIN CBTE_DEF f ON f.CBTEDEF_ID = c.CBTEDEF_ID "
                    "JOIN CBTE_TIPOS t ON t.CBTETIPO_ID = COALESCE(c.CBTETIPO_ID, f.CBTETIPO_ID) WHERE c.CBTE_ID = ?"_qs
                        .arg(database.dialect().selectExpression(u"c.FEC_EMISION"_qs, ftDate),
                             amountColumn(database, u"c.IMPORTE"_qs)),
                    {cbteId}, [&](const QSqlQuery& row) {
                        Voucher voucher;
                        voucher.id = row.value(0).toLongLong();
                        voucher.definition = row.value(1).toInt();
                        voucher.definitionName = row.value(2).toString();
                        voucher.sign = row.value(3).toInt();
                        voucher.state = row.value(4).toInt();
                        voucher.date = SqlDialect::parseDateTimeText(row.value(5).toString(), u"FEC_EMISION"_qs);
                        voucher.amount = StoredAmount(database, row.value(6), u"IMPORTE"_qs);
                        voucher.provider = row.value(7).toInt() == ProvidersKind;
                        voucher.bank = row.value(7).toInt() == BanksKind;
                        voucher.creditLine = row.value(8).isNull() ? 0 : row.value(8).toLongLong();
                        voucher.account = row.value(9).isNull() ? 0 : row.value(9).toLongLong();
                        voucher.type = row.value(10).toInt();
                        found = voucher;
                    });
    return found;
}

// The amounts of a line an IMP_FIELD may name: unit amounts go times the
// quantity; IMPORTE and SALDO are the line's totals already.
const QStringList UnitAmountFields{u"PR_NETO_DR"_qs, u"PR_FINAL_DR"_qs, u"PR_NETO"_qs, u"PR_FINAL"_qs,
                                   u"PR_LST_NETO"_qs, u"PR_LST_FINAL"_qs, u"PR_NETO_DET_DR"_qs,
                                   u"PR_FINAL_DET_DR"_qs, u"IMP_DTO_RGO"_qs};
const QStringList TotalAmountFields{u"IMPORTE"_qs, u"SALDO"_qs};

// The net of a voucher whose footer the server computed (its "Total" row,
// beside the "Subtotal" one): the net its lines book between them.
std::optional<Currency> footerNet(Database& database, const Voucher& voucher)
{
    std::optional<Currency> net;
    database.select(u"SELECT %1 FROM CBTE_PIE t WHERE t.CBTE_ID = ? AND t.NRO_ORDEN = 0 AND EXISTS "
                    "(SELECT 1 FROM CBTE_PIE s WHERE s.CBTE_ID = t.CBTE_ID AND s.NRO_ORDEN = -100)"_qs.arg(
                        amountColumn(database, u"t.BASE_IMPONIBLE"_qs)),
                    {voucher.id},
                    [&](const QSqlQuery& row) { net = StoredAmount(database, row.value(0), u"BASE_IMPONIBLE"_qs); });
    return net;
}

// A type's sign tells what the voucher does to its counterparty's balance:
// what a client owes us is an asset, what we owe a provider a liability, so a
// provider's voucher books its counterparty on the other side. 1: debit.
int counterpartySide(const Voucher& voucher) { return (voucher.sign > 0) != voucher.provider ? 1 : -1; }

// The account the voucher's counterparty is booked on: its definition's.
int definitionAccount(Database& database, const Voucher& voucher, const FiscalYear& year)
{
    const std::optional<Assignment> assignment =
        assignmentOf(database, DefinitionsKind, voucher.definition, year.planId);
    if (!assignment)
        refuse(u"La definición de comprobante %1 (%2) no tiene cuenta contable asignada."_qs.arg(
            QString::number(voucher.definition), voucher.definitionName));
    return assignment->account;
}

// A credit line's concept books where the line assigns it, else where its
// article does: one capital article is lent by a loan's line and owed to the
// depositor by a fixed-term deposit's.
std::optional<Assignment> lineAssignment(Database& database, const Voucher& voucher, qint64 article, int planId)
{
    if (voucher.creditLine > 0) {
        QList<qint64> concepts;
        database.select(u"SELECT LN_ART_ID FROM LINEA_ART WHERE LN_CRED_ID = ? AND ART_ID = ? "
                        "ORDER BY NRO_ORDEN, LN_ART_ID"_qs,
                        {voucher.creditLine, article},
                        [&](const QSqlQuery& row) { concepts.append(row.value(0).toLongLong()); });
        for (const qint64 lineConcept : concepts)
            if (std::optional<Assignment> assignment = assignmentOf(database, LineConceptsKind, lineConcept, planId))
                return assignment;
    }
    return assignmentOf(database, ArticlesKind, article, planId);
}

void postArticleLines(Database& database, const Voucher& voucher, const FiscalYear& year, int sideSign,
                      Postings& postings)
{
    QStringList columns{u"d.ART_ID"_qs, u"d.COD_ART"_qs, u"d.DESCRIPCION"_qs, amountColumn(database, u"d.CANT"_qs)};
    for (const QString& field : UnitAmountFields + TotalAmountFields)
        columns.append(amountColumn(database, u"d."_qs + field));
    // A concept of the loan a credit line issues that is issued as a voucher
    // of its own (its action below 1, not one of the instalments' set) is no
    // part of the loan's amount: that voucher books it.
    QString ownVouchers;
    QVariantList binds{voucher.id};
    if (voucher.creditLine > 0) {
        ownVouchers = u" AND NOT EXISTS (SELECT 1 FROM LINEAS_CREDITO lc JOIN LINEA_ART la ON la.LN_CRED_ID = "
                      "lc.LN_CRED_ID WHERE lc.LN_CRED_ID = ? AND lc.CBTEDEF_ID = ? AND la.ART_ID = d.ART_ID "
                      "AND COALESCE(la.ART_ACCION_ID, 0) < 1 AND COALESCE(la.CBTEREL_CLASIF_ID, 0) <> 2)"_qs;
        binds << voucher.creditLine << voucher.definition;
    }
    const QList<QVariantList> lines =
        rowsOf(database,
               u"SELECT %1 FROM CBTE_DET d WHERE d.CBTE_ID = ?%2 ORDER BY d.CBTEDET_ID"_qs.arg(columns.join(u", "),
                                                                                              ownVouchers),
               binds);
    QList<std::pair<int, Currency>> netLines; // booked at their net: account and amount
    bool allAtNet = true;
    for (const QVariantList& row : lines) {
        const qint64 article = row.at(0).toLongLong();
        const std::optional<Assignment> assignment = lineAssignment(database, voucher, article, year.planId);
        if (!assignment)
            refuse(u"El artículo %1 (%2) no tiene cuenta contable asignada."_qs.arg(
                row.at(1).toString(), row.at(2).toString()));
        const Currency quantity = StoredAmount(database, row.at(3), u"CANT"_qs);
        const auto field = [&](const QString& name) {
            const int unit = int(UnitAmountFields.indexOf(name));
            if (unit >= 0)
                return optionalAmount(database, row.at(4 + unit), name);
            const int total = int(TotalAmountFields.indexOf(name));
            return optionalAmount(database, row.at(4 + int(UnitAmountFields.size()) + total), name);
        };
        Currency amount;
        if (assignment->amountField.isEmpty()) {
            const std::optional<Currency> net = field(u"PR_NETO_DR"_qs);
            amount = (quantity * net.value_or(field(u"PR_NETO"_qs).value_or(Currency())))
                         .roundedHalfAwayFromZero(2);
            netLines.append({assignment->account, amount});
            continue;
        } else if (UnitAmountFields.contains(assignment->amountField)) {
            amount = (quantity * field(assignment->amountField).value_or(Currency()))
                         .roundedHalfAwayFromZero(2);
        } else if (TotalAmountFields.contains(assignment->amountField)) {
            amount = field(assignment->amountField).value_or(Currency());
        } else {
            refuse(u"El campo de importe \"%1\" asignado al artículo %2 no es un importe de la línea."_qs
                       .arg(assignment->amountField, row.at(1).toString()));
        }
        allAtNet = false;
        postings.post(assignment->account, amount * qint64(-sideSign));
    }
    // Each line's net is rounded on its own; the footer's net is the one the
    // taxes were split from, so the largest line takes the cents between them.
    if (const std::optional<Currency> net = footerNet(database, voucher); net && allAtNet && !netLines.isEmpty()) {
        Currency booked;
        qsizetype largest = 0;
        for (qsizetype i = 0; i < netLines.size(); ++i) {
            booked += netLines[i].second;
            if (qAbs(netLines[i].second.raw()) > qAbs(netLines[largest].second.raw()))
                largest = i;
        }
        netLines[largest].second += *net - booked;
    }
    for (const auto& [account, amount] : netLines)
        postings.post(account, amount * qint64(-sideSign));
}

void postFooterTaxes(Database& database, const Voucher& voucher, const FiscalYear& year, int sideSign,
                     Postings& postings)
{
    const QList<QVariantList> taxes =
        rowsOf(database,
               u"SELECT p.ID, COALESCE(i.IMPUESTO, p.TEXTO), %1, %2 FROM CBTE_PIE p "
               "LEFT JOIN IMPUESTOS i ON i.IMPTO_ID = p.ID WHERE p.CBTE_ID = ? AND p.BZO_ID = ? "
               "ORDER BY p.NRO_ORDEN, p.CBTEPIE_ID"_qs.arg(amountColumn(database, u"p.IMPORTE"_qs),
                                                           amountColumn(database, u"p.MONTO_IMPTO"_qs)),
               {voucher.id, TaxesKind});
    for (const QVariantList& row : taxes) {
        const Currency amount = row.at(2).isNull()
                                    ? StoredAmount(database, row.at(3), u"MONTO_IMPTO"_qs)
                                    : StoredAmount(database, row.at(2), u"IMPORTE"_qs);
        // A row of nothing books nothing, so it needs no account.
        if (amount.isZero())
            continue;
        const std::optional<Assignment> assignment =
            assignmentOf(database, TaxesKind, row.at(0).toLongLong(), year.planId);
        if (!assignment)
            refuse(u"El impuesto %1 no tiene cuenta contable asignada."_qs.arg(
                row.at(1).toString().trimmed()));
        postings.post(assignment->account, amount * qint64(-sideSign));
    }
}

[[noreturn]] void refuseArticleWithoutAccount(Database& database, qint64 article)
{
    QString code, description;
    database.select(u"SELECT COD_ART, DESCRIPCION FROM ARTICULOS WHERE ART_ID = ?"_qs, {article},
                    [&](const QSqlQuery& row) {
                        code = row.value(0).toString();
                        description = row.value(1).toString();
                    });
    refuse(u"El artículo %1 (%2) no tiene cuenta contable asignada."_qs.arg(code, description));
}

// The account of an article, refused naming it when it has none.
int articleAccount(Database& database, qint64 article, const FiscalYear& year)
{
    const std::optional<Assignment> assignment = assignmentOf(database, ArticlesKind, article, year.planId);
    if (!assignment)
        refuseArticleWithoutAccount(database, article);
    return assignment->account;
}

// The surcharges and interest a voucher charges on what it pays late were
// never owed on the counterparty's account: they are earned as the voucher
// collects them, on the account of the process's surcharge concept (the
// due-date surcharge, else the compensatory or the punitive interest).
// Answers what it booked there; nothing when the process has no such
// concept, and the surcharge stays with the counterparty.
Currency postSurcharges(Database& database, const Voucher& voucher, const FiscalYear& year, int sideSign,
                        Postings& postings)
{
    Currency surcharges;
    database.select(u"SELECT %1 FROM CBTE_IMPUT WHERE CBTE_ID = ? AND CBTE_CANCEL_ID <> CBTE_ID"_qs.arg(
                        amountColumn(database, u"IMP_RGO"_qs)),
                    {voucher.id}, [&](const QSqlQuery& row) {
                        if (const std::optional<Currency> surcharge = optionalAmount(database, row.value(0), u"IMP_RGO"_qs))
                            surcharges += *surcharge;
                    });
    if (surcharges.isZero())
        return {};
    QVariant article;
    for (const int surchargeClass : {10, 4, 5}) {
        article = database.scalar(u"SELECT MIN(a.ART_ID) FROM CBTE_DEF d JOIN PRC_CPTOS p ON p.PRC_ID = d.PRC_ID "
                                  "JOIN ARTICULOS a ON a.ART_ID = p.ART_ID WHERE d.CBTEDEF_ID = ? "
                                  "AND a.ART_CLASIF_ID = ?"_qs,
                                  {voucher.definition, surchargeClass});
        if (!article.isNull())
            break;
    }
    if (article.isNull())
        return {};
    postings.post(articleAccount(database, article.toLongLong(), year), surcharges * qint64(sideSign));
    return surcharges;
}

// What a voucher lets the counterparty off when it pays a voucher whole was
// never collected: the counterparty's account is settled by it too, and it
// gives back, on the account of the line that earned it (the paid voucher's
// line, as its concept books), part of what that line booked. Answers the
// discounts' total.
Currency postDiscounts(Database& database, const Voucher& voucher, const FiscalYear& year, int sideSign,
                       Postings& postings)
{
    const QList<QVariantList> imputations =
        rowsOf(database,
               u"SELECT CBTEIMPUT_ID, CBTE_CANCEL_ID, %1 FROM CBTE_IMPUT WHERE CBTE_ID = ? AND CBTE_CANCEL_ID <> CBTE_ID "
               "ORDER BY CBTEIMPUT_ID"_qs.arg(amountColumn(database, u"IMP_DTO"_qs)),
               {voucher.id});
    Currency discounts;
    for (const QVariantList& imputation : imputations) {
        const Currency discount = optionalAmount(database, imputation.at(2), u"IMP_DTO"_qs).value_or(Currency());
        if (discount <= Currency())
            continue;
        const std::optional<Voucher> paid = readVoucher(database, imputation.at(1).toLongLong());
        if (!paid)
            refuse(u"El comprobante %1 que paga no existe."_qs.arg(imputation.at(1).toLongLong()));
        const QList<QVariantList> lines =
            rowsOf(database,
                   u"SELECT d.ART_ID, d.COD_ART, d.DESCRIPCION, %1 FROM CBTE_IMPUT_DET l "
                   "JOIN CBTE_DET d ON d.CBTEDET_ID = l.CBTEDET_ID WHERE l.CBTEIMPUT_ID = ? "
                   "ORDER BY l.CBTEIMPUTDET_ID"_qs.arg(amountColumn(database, u"l.MONTO_DTO"_qs)),
                   {imputation.at(0)});
        Currency left = discount;
        for (const QVariantList& line : lines) {
            const Currency earned =
                std::min(optionalAmount(database, line.at(3), u"MONTO_DTO"_qs).value_or(Currency()), left);
            if (earned <= Currency())
                continue;
            const std::optional<Assignment> assignment =
                lineAssignment(database, *paid, line.at(0).toLongLong(), year.planId);
            if (!assignment)
                refuse(u"El artículo %1 (%2) no tiene cuenta contable asignada."_qs.arg(line.at(1).toString(),
                                                                                        line.at(2).toString()));
            postings.post(assignment->account, earned * qint64(-sideSign));
            left -= earned;
        }
        if (left > Currency())
            refuse(u"El descuento de %1 al comprobante %2 no es de ninguna de sus líneas: no hay cuenta donde "
                   "registrarlo."_qs.arg(AmountText(left), JournalEntries::VoucherEntryDescription(database, paid->id)));
        discounts += discount;
    }
    return discounts;
}

// A provider's payment (a payment order, or a voucher that hands values
// over or withholds): its one line only names what it pays, and books
// nothing of its own.
bool isProviderPayment(Database& database, const Voucher& voucher)
{
    if (!voucher.provider || voucher.sign >= 0)
        return false;
    return voucher.type == PaymentOrderType
           || database.scalar(u"SELECT COUNT(*) FROM CBTE_RETENCIONES WHERE CBTE_ID = ?"_qs, {voucher.id}).toInt() > 0
           || database.scalar(u"SELECT COUNT(*) FROM CTASMOV WHERE CBTE_ID = ? AND CTAMOV_OPER_ID <> ? "
                              "AND CTAMOV_EST_ID <> 0"_qs,
                              {voucher.id, MovementIn})
                      .toInt()
                  > 0;
}

// What a payment withholds is owed to the tax agency: each withholding books
// on its concept's account, on the side of what the payment hands over.
Currency postWithholdings(Database& database, const Voucher& voucher, const FiscalYear& year, int sideSign,
                          Postings& postings)
{
    const QList<QVariantList> withholdings =
        rowsOf(database,
               u"SELECT COALESCE(r.ART_ID, t.ART_ID), %1 FROM CBTE_RETENCIONES r "
               "LEFT JOIN RETENCIONES t ON t.RET_ID = r.RET_ID WHERE r.CBTE_ID = ? "
               "ORDER BY r.CBTE_RETENCION_ID"_qs.arg(amountColumn(database, u"r.IMPORTE_RET"_qs)),
               {voucher.id});
    Currency withheld;
    for (const QVariantList& row : withholdings) {
        const Currency amount = StoredAmount(database, row.at(1), u"IMPORTE_RET"_qs);
        postings.post(articleAccount(database, row.at(0).toLongLong(), year), amount * qint64(-sideSign));
        withheld += amount;
    }
    return withheld;
}

// A client's payment order that pays aids (one CBTE_RETENC row each).
bool paysAids(Database& database, const Voucher& voucher)
{
    if (voucher.provider || voucher.bank || voucher.sign >= 0)
        return false;
    return database.scalar(u"SELECT COUNT(*) FROM CBTE_RETENC WHERE CBTE_ID = ?"_qs, {voucher.id}).toInt() > 0;
}

// An order paying aids hands out each aid's whole capital, where the aid's
// capital line books; of it, its lines of other concepts keep back what is
// withheld for the tax agency and what pays the debt the aid refinances,
// each owed on its own account, and only the rest reaches the member.
// Answers what was kept back.
Currency postPaidAids(Database& database, const Voucher& order, const FiscalYear& year, int sideSign,
                      Postings& postings)
{
    const QList<QVariantList> aids =
        rowsOf(database,
               u"SELECT CBTE_REL_ID, %1 FROM CBTE_RETENC WHERE CBTE_ID = ? ORDER BY CBTE_RETENC_ID"_qs.arg(
                   amountColumn(database, u"IMP_CBTE"_qs)),
               {order.id});
    for (const QVariantList& row : aids) {
        const std::optional<Voucher> aid = readVoucher(database, row.at(0).toLongLong());
        if (!aid)
            refuse(u"El comprobante %1 que paga no existe."_qs.arg(row.at(0).toLongLong()));
        const QVariant capitalArticle = database.scalar(
            u"SELECT MIN(l.ART_ID) FROM CBTE_DET l WHERE l.CBTE_ID = ? AND %1"_qs.arg(
                LineIsPart(u"l"_qs, InstalmentPart::Capital)),
            {aid->id});
        if (capitalArticle.isNull())
            refuse(u"El comprobante %1 que paga no tiene línea de capital."_qs.arg(
                JournalEntries::VoucherEntryDescription(database, aid->id)));
        const std::optional<Assignment> capital =
            lineAssignment(database, *aid, capitalArticle.toLongLong(), year.planId);
        if (!capital)
            refuseArticleWithoutAccount(database, capitalArticle.toLongLong());
        postings.post(capital->account,
                      optionalAmount(database, row.at(1), u"IMP_CBTE"_qs).value_or(Currency()) * qint64(-sideSign));
    }
    const QList<QVariantList> keptBack =
        rowsOf(database,
               u"SELECT l.ART_ID, %1 FROM CBTE_DET l WHERE l.CBTE_ID = ? AND NOT (%2) "
               "ORDER BY l.CBTEDET_ID"_qs.arg(amountColumn(database, u"l.IMPORTE"_qs),
                                              LineIsPart(u"l"_qs, InstalmentPart::Capital)),
               {order.id});
    Currency kept;
    for (const QVariantList& line : keptBack) {
        const std::optional<Assignment> assignment =
            lineAssignment(database, order, line.at(0).toLongLong(), year.planId);
        if (!assignment)
            refuseArticleWithoutAccount(database, line.at(0).toLongLong());
        const Currency amount = optionalAmount(database, line.at(1), u"IMPORTE"_qs).value_or(Currency());
        postings.post(assignment->account, amount * qint64(sideSign));
        kept += amount;
    }
    return kept;
}

// A value that came in is debited to its type's account, one that went out
// credited; answers their total, positive for what came in. With
// ownAccount, what moved on the voucher's own account books there instead.
Currency postValueLines(Database& database, const Voucher& voucher, const FiscalYear& year, Postings& postings,
                        int ownAccount = 0)
{
    const QList<QVariantList> values =
        rowsOf(database,
               u"SELECT v.VAL_TIPO_ID, t.VAL_TIPO, m.CTAMOV_OPER_ID, %1, m.CTA_ID FROM CTASMOV m "
               "JOIN VALORES v ON v.VAL_ID = m.VAL_ID JOIN VAL_TIPOS t ON t.VAL_TIPO_ID = v.VAL_TIPO_ID "
               "WHERE m.CBTE_ID = ? AND m.CTAMOV_EST_ID <> 0 ORDER BY m.CTA_MOV_ID"_qs.arg(
                   amountColumn(database, u"m.IMPORTE"_qs)),
               {voucher.id});
    Currency settled;
    for (const QVariantList& row : values) {
        const Currency amount = StoredAmount(database, row.at(3), u"IMPORTE"_qs);
        const Currency signedAmount = row.at(2).toInt() == MovementIn ? amount : -amount;
        settled += signedAmount;
        if (ownAccount > 0 && row.at(4).toLongLong() == voucher.account) {
            postings.post(ownAccount, signedAmount);
            continue;
        }
        const std::optional<Assignment> assignment =
            assignmentOf(database, ValueTypesKind, row.at(0).toLongLong(), year.planId);
        if (!assignment)
            refuse(u"El tipo de valor %1 no tiene cuenta contable asignada."_qs.arg(row.at(1).toString().trimmed()));
        postings.post(assignment->account, signedAmount);
    }
    return settled;
}

// A bank voucher whose values move between its bank account and another of
// the association's own (a deposit takes them out of a cash box, an
// extraction brings them in): no counterparty owes anything, and its line
// only names the operation.
bool movesOwnValues(Database& database, const Voucher& voucher)
{
    if (!voucher.bank || voucher.account <= 0)
        return false;
    const auto movements = [&](const char16_t* onAccount) {
        return database
            .scalar(u"SELECT COUNT(*) FROM CTASMOV WHERE CBTE_ID = ? AND CTAMOV_EST_ID <> 0 AND %1"_qs.arg(
                        QString::fromUtf16(onAccount)),
                    {voucher.id, voucher.account})
            .toInt();
    };
    return movements(u"CTA_ID = ?") > 0 && movements(u"CTA_ID <> ?") > 0;
}

// A voucher in favour that the voucher applies gives back, on its own
// definition's account, the part of the counterparty's credit it booked when
// issued; answers the total given back, positive for a debit.
Currency postFavourApplied(Database& database, const Voucher& voucher, const FiscalYear& year, Postings& postings)
{
    const QList<QVariantList> applied =
        rowsOf(database,
               u"SELECT i.CBTE_APLIC_ID, %1 FROM CBTE_IMPUT i WHERE i.CBTE_ID = ? AND i.CBTE_CANCEL_ID = i.CBTE_ID "
               "AND i.CBTE_APLIC_ID <> i.CBTE_ID ORDER BY i.CBTEIMPUT_ID"_qs.arg(
                   amountColumn(database, u"i.MONTO_IMPUT"_qs)),
               {voucher.id});
    Currency settled;
    for (const QVariantList& row : applied) {
        const qint64 favourId = row.at(0).toLongLong();
        const std::optional<Voucher> favour = readVoucher(database, favourId);
        if (!favour)
            refuse(u"El comprobante a favor %1 que aplica no existe."_qs.arg(favourId));
        const Currency signedAmount =
            StoredAmount(database, row.at(1), u"MONTO_IMPUT"_qs) * qint64(-counterpartySide(*favour));
        postings.post(definitionAccount(database, *favour, year), signedAmount);
        settled += signedAmount;
    }
    return settled;
}

// The cashier's payment of a payment order hands out what the order left
// owed to its client or provider: the values leave, and the order's account
// is settled by as much. Its lines are the order's, already booked by it.
void postOrderPayout(Database& database, const Voucher& voucher, const FiscalYear& year, Postings& postings)
{
    const QVariant orderId = database.scalar(
        u"SELECT MIN(q.CBTE_ID) FROM (%1) q"_qs.arg(LedgerQueries::PaidPaymentOrdersQuery(u"?"_qs)), {voucher.id});
    const std::optional<Voucher> order = readVoucher(database, orderId.toLongLong());
    if (!order)
        refuse(u"La orden de pago que paga no existe."_qs);
    const Currency handedOut = postValueLines(database, voucher, year, postings);
    postings.post(definitionAccount(database, *order, year), -handedOut);
}

// The voucher's lines into postings; the voucher must be able to take an entry.
void postVoucher(Database& database, const Voucher& voucher, const FiscalYear& year, Postings& postings)
{
    if (voucher.state == AnnulledVoucher)
        refuse(u"El comprobante está anulado."_qs);
    // Until the tax authority approves it, or once it rejected it, the
    // voucher stands in no book.
    if (!LedgerQueries::CountsInBooks(voucher.state))
        refuse(u"El comprobante no está aprobado: no genera asiento."_qs);
    const auto isOne = [&](const QString& condition) {
        return database.scalar(u"SELECT COUNT(*) FROM CBTES c WHERE c.CBTE_ID = ? AND %1"_qs.arg(condition),
                               {voucher.id})
                   .toInt()
               > 0;
    };
    if (voucher.provider && isOne(LedgerQueries::IsWithholdingCertificateCondition(u"c"_qs)))
        refuse(u"La constancia de retención no genera asiento: la orden de pago que retiene registra la retención."_qs);
    if (!voucher.provider && !voucher.bank && isOne(LedgerQueries::IsInstalmentOfABookedLoanCondition(u"c"_qs)))
        refuse(u"La cuota no genera asiento: la ayuda económica de la que es parte registra el plan entero."_qs);
    const QVariant enabled =
        database.scalar(u"SELECT GENERA_ASIENTO FROM CBL_CBTE_GEN_ASI WHERE CBTE_ID = ?"_qs, {voucher.id});
    if (enabled.isValid() && enabled.toString() == u"N")
        refuse(u"El comprobante tiene deshabilitada la generación de asientos."_qs);
    if (voucher.sign == 0) {
        if (!isOne(LedgerQueries::PaysAPaymentOrderCondition(u"c"_qs)))
            refuse(u"Los comprobantes de %1 no generan asiento."_qs.arg(voucher.definitionName));
        postOrderPayout(database, voucher, year, postings);
        return;
    }
    const int sideSign = counterpartySide(voucher);
    const int balancing = definitionAccount(database, voucher, year);
    // What moves on the bank account books on the definition's account,
    // each value on the other side where its type books: a deposited cheque
    // leaves the values to deposit, cash the cash box.
    if (movesOwnValues(database, voucher)) {
        postValueLines(database, voucher, year, postings, balancing);
        return;
    }
    const Currency surcharges = postSurcharges(database, voucher, year, sideSign, postings);
    const Currency discounts = postDiscounts(database, voucher, year, sideSign, postings);
    Currency counterparty = voucher.amount - surcharges + discounts;
    // A provider's payment settles the provider by what it withholds and what
    // its values and applied credit pay; the rest stays owed until the
    // cashier pays it.
    const bool providerPayment = isProviderPayment(database, voucher);
    if (providerPayment) {
        counterparty = postWithholdings(database, voucher, year, sideSign, postings) - surcharges + discounts;
    } else if (paysAids(database, voucher)) {
        counterparty -= postPaidAids(database, voucher, year, sideSign, postings);
    } else {
        postArticleLines(database, voucher, year, sideSign, postings);
        postFooterTaxes(database, voucher, year, sideSign, postings);
    }
    postings.post(balancing, counterparty * qint64(sideSign));
    const Currency paid = postValueLines(database, voucher, year, postings)
                          + postFavourApplied(database, voucher, year, postings);
    // What raises the counterparty's balance is paid at once by its values
    // and the credit it applies, so their total settles that side as well.
    // So does what a client's voucher that lowers it hands out (a payment
    // order paying a loan's capital out, a note paid back in cash): the
    // values leave for what it owed the client, and only its lines remain.
    if (voucher.sign > 0 || providerPayment || (!voucher.provider && !voucher.bank && paid < Currency()))
        postings.post(balancing, -paid);
}

// A difference within the year's tolerance goes to its rounding account.
void balance(Postings& postings, const FiscalYear& year)
{
    const Currency difference = postings.difference();
    if (difference.isZero())
        return;
    const Currency size = difference < Currency() ? -difference : difference;
    if (size > year.tolerance)
        refuse(u"El asiento no balancea: la diferencia entre el debe y el haber (%1) supera el error tolerable del "
               "ejercicio %2 (%3)."_qs.arg(AmountText(size), year.description, AmountText(year.tolerance)));
    if (year.roundingAccount <= 0)
        refuse(u"El ejercicio %1 no tiene cuenta de ajuste para la diferencia de redondeo (%2)."_qs.arg(
            year.description, AmountText(size)));
    postings.post(year.roundingAccount, -difference);
}

// One line per account on the side of its net, debits first, as a journal
// lists them.
QList<JournalEntries::PostingLine> entryLines(const Postings& postings)
{
    QList<JournalEntries::PostingLine> lines;
    for (const bool debits : {true, false})
        for (auto it = postings.accounts().cbegin(); it != postings.accounts().cend(); ++it) {
            const Currency net = it->debit - it->credit;
            if (net.isZero() || (net > Currency()) != debits)
                continue;
            lines.append({it.key(), debits ? net : Currency(), debits ? Currency() : -net});
        }
    return lines;
}

qint64 insertEntry(Database& database, int userId, const FiscalYear& year, TDateTime date, int kind,
                   const QString& description, const Postings& postings, const QList<qint64>& vouchers)
{
    // Accounts whose debits and credits cancel out leave no line.
    if (entryLines(postings).isEmpty())
        refuse(u"El asiento no tiene importes."_qs);
    QNTR_ASSERT(postings.difference().isZero(), u"Un asiento generado no balancea."_qs);
    const JournalEntries::EntryNumbers numbers = JournalEntries::TakeEntryNumbers(database, year.id);
    const qint64 entry =
        database
            .insertReturning(u"INSERT INTO CBL_ASIENTOS (NRO_ASIENTO, NRO_MINUTA, FECHA, CBL_ASI_TIPO_ID, CBL_ASI_EST_ID, "
                             "CBL_EJER_ID, CBL_ASIENTO_DSCR, FEC_UPD, USR_ID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"_qs,
                             {numbers.entry, numbers.minute, SqlDialect::dateText(date), kind, RegisteredEntry, year.id,
                              description.left(200), SqlDialect::dateTimeText(TDateTime::now()),
                              userId > 0 ? QVariant(userId) : QVariant()},
                             u"CBL_ASI_ID"_qs)
            .toLongLong();
    JournalEntries::WriteAudit(database, entry, JournalEntries::AuditKind::Insert, userId);
    const SqlDialect& dialect = database.dialect();
    const auto bound = [&](Currency amount, const QString& name) { return dialect.toSqlValue(Variant(amount), ftBCD, name); };
    for (const JournalEntries::PostingLine& line : entryLines(postings))
        database.exec(u"INSERT INTO CBL_ASIENTOS_DET (CBL_ASI_ID, CBL_ID, IMP_DEBE, IMP_HABER) VALUES (?, ?, ?, ?)"_qs,
                      {entry, line.cblId, bound(line.debit, u"IMP_DEBE"_qs), bound(line.credit, u"IMP_HABER"_qs)});
    for (const qint64 voucher : vouchers)
        database.exec(u"INSERT INTO CBL_ASI_CBTES (CBL_ASI_ID, CBTE_ID) VALUES (?, ?)"_qs, {entry, voucher});
    return entry;
}

EntryOutcome inTransaction(Database& database, const std::function<qint64()>& work)
{
    EntryOutcome outcome;
    try {
        database.writeTransaction([&] { outcome.entryId = work(); });
    } catch (const EntryRefused& refusal) {
        outcome.entryId = 0;
        outcome.text = refusal.message();
    }
    return outcome;
}

// The year and date an entry is stored with.
std::optional<std::pair<int, TDateTime>> storedEntry(Database& database, qint64 entry)
{
    std::optional<std::pair<int, TDateTime>> found;
    database.select(u"SELECT CBL_EJER_ID, %1 FROM CBL_ASIENTOS WHERE CBL_ASI_ID = ?"_qs.arg(
                        database.dialect().selectExpression(u"FECHA"_qs, ftDate)),
                    {entry}, [&](const QSqlQuery& row) {
                        found = std::pair{row.value(0).toInt(),
                                          SqlDialect::parseDateTimeText(row.value(1).toString(), u"FECHA"_qs)};
                    });
    return found;
}

int deleteEntries(Database& database, const QList<qint64>& entries, const JournalEntries::EntryDeletion& how)
{
    int deleted = 0;
    database.writeTransaction([&] {
        for (const qint64 entry : entries) {
            if (how.onlyEditable)
                if (const auto stored = storedEntry(database, entry)) {
                    JournalEntries::RequireEditableYear(database, stored->first);
                    JournalEntries::RequireOpenSubPeriod(database, stored->first, stored->second);
                }
            database.exec(u"DELETE FROM CBL_ASI_REL WHERE CBL_ASI_ID = ? OR CBL_ASI_ID_REL = ?"_qs, {entry, entry});
            database.exec(u"DELETE FROM CBL_ASI_CBTES WHERE CBL_ASI_ID = ?"_qs, {entry});
            database.exec(u"DELETE FROM CBL_ASIENTOS_DET WHERE CBL_ASI_ID = ?"_qs, {entry});
            const int removed = database.exec(u"DELETE FROM CBL_ASIENTOS WHERE CBL_ASI_ID = ?"_qs, {entry});
            if (removed > 0)
                JournalEntries::WriteAudit(database, entry, JournalEntries::AuditKind::Delete, how.userId);
            deleted += removed;
        }
    });
    return deleted;
}

QList<qint64> entryIds(Database& database, const QString& sql, const QVariantList& binds)
{
    QList<qint64> ids;
    database.select(sql, binds, [&](const QSqlQuery& row) { ids.append(row.value(0).toLongLong()); });
    return ids;
}

} // namespace JournalEntriesDetail

EntryOutcome JournalEntries::GenerateVoucherEntry(Database& database, int userId, qint64 cbteId, int cblEjerId)
{
    using namespace JournalEntriesDetail;
    return inTransaction(database, [&]() -> qint64 {
        const std::optional<Voucher> voucher = readVoucher(database, cbteId);
        if (!voucher)
            refuse(u"El comprobante %1 no existe."_qs.arg(cbteId));
        if (VoucherEntryId(database, cbteId) > 0)
            refuse(u"El comprobante ya tiene asiento."_qs);
        const FiscalYear year = yearForDate(database, cblEjerId, voucher->date);
        Postings postings;
        postVoucher(database, *voucher, year, postings);
        balance(postings, year);
        return insertEntry(database, userId, year, voucher->date, EntryKindAutomatic,
                           VoucherEntryDescription(database, cbteId), postings, {cbteId});
    });
}

EntryOutcome JournalEntries::GenerateGroupingEntry(Database& database, int userId, int cbteDefId, int cblEjerId,
                                                   TDateTime first, TDateTime last, TDateTime entryDate)
{
    using namespace JournalEntriesDetail;
    return inTransaction(database, [&]() -> qint64 {
        const FiscalYear year = yearForDate(database, cblEjerId, entryDate);
        // The vouchers the wizard listed as candidates: one kept out of entry
        // generation is passed by, not a reason to refuse the others.
        QList<qint64> candidates;
        LedgerQueries::ForEachGroupingVoucher(
            database, first, last,
            [&](const LedgerQueries::GroupingVoucher& voucher) { candidates.append(voucher.cbteId); }, cbteDefId);
        if (candidates.isEmpty())
            refuse(u"No hay comprobantes sin asiento para agrupar."_qs);
        Postings postings;
        QString definitionName;
        for (const qint64 cbteId : candidates) {
            const std::optional<Voucher> voucher = readVoucher(database, cbteId);
            definitionName = voucher->definitionName;
            try {
                postVoucher(database, *voucher, year, postings);
            } catch (const EntryRefused& refusal) {
                refuse(u"%1: %2"_qs.arg(VoucherEntryDescription(database, cbteId), refusal.message()));
            }
        }
        balance(postings, year);
        const QString description = first == last
                                        ? u"Asiento agrupador %1 del %2"_qs.arg(definitionName, dayText(first))
                                        : u"Asiento agrupador %1 del %2 al %3"_qs.arg(definitionName, dayText(first),
                                                                                       dayText(last));
        return insertEntry(database, userId, year, entryDate, EntryKindGrouping, description, postings, candidates);
    });
}

QList<JournalEntries::PostingLine> JournalEntries::VoucherPostings(Database& database, qint64 cbteId, int cblEjerId)
{
    using namespace JournalEntriesDetail;
    const std::optional<Voucher> voucher = readVoucher(database, cbteId);
    if (!voucher)
        throw Exception(u"El comprobante %1 no existe."_qs.arg(cbteId));
    try {
        const FiscalYear year = yearForDate(database, cblEjerId, voucher->date);
        Postings postings;
        postVoucher(database, *voucher, year, postings);
        return entryLines(postings);
    } catch (const EntryRefused& refusal) {
        throw Exception(u"%1: %2"_qs.arg(VoucherEntryDescription(database, cbteId), refusal.message()));
    }
}

qint64 JournalEntries::VoucherEntryId(Database& database, qint64 cbteId)
{
    using namespace JournalEntriesDetail;
    const QVariant entry = database.scalar(
        u"SELECT MAX(a.CBL_ASI_ID) FROM CBL_ASI_CBTES a JOIN CBL_ASIENTOS e ON e.CBL_ASI_ID = a.CBL_ASI_ID "
        "WHERE a.CBTE_ID = ? AND e.CBL_ASI_EST_ID <> ?"_qs,
        {cbteId, AnnulledEntry});
    return entry.isNull() || !entry.isValid() ? -1 : entry.toLongLong();
}

int JournalEntries::DeleteEntry(Database& database, qint64 cblAsiId, const EntryDeletion& how)
{
    using namespace JournalEntriesDetail;
    return deleteEntries(database, {cblAsiId}, how);
}

int JournalEntries::DeleteVoucherEntries(Database& database, qint64 cbteId, const EntryDeletion& how)
{
    using namespace JournalEntriesDetail;
    return deleteEntries(database, entryIds(database,
                                            u"SELECT e.CBL_ASI_ID FROM CBL_ASIENTOS e JOIN CBL_ASI_CBTES a ON "
                                            "a.CBL_ASI_ID = e.CBL_ASI_ID WHERE a.CBTE_ID = ? AND e.CBL_ASI_TIPO_ID <> ?"_qs,
                                            {cbteId, EntryKindGrouping}),
                         how);
}

int JournalEntries::DeleteGroupingEntries(Database& database, TDateTime fecha, const EntryDeletion& how)
{
    using namespace JournalEntriesDetail;
    return deleteEntries(database, entryIds(database,
                                            u"SELECT CBL_ASI_ID FROM CBL_ASIENTOS WHERE FECHA = ? AND CBL_ASI_TIPO_ID = ?"_qs,
                                            {SqlDialect::dateText(fecha), EntryKindGrouping}),
                         how);
}

JournalEntries::EntryNumbers JournalEntries::TakeEntryNumbers(Database& database, int cblEjerId)
{
    // The year's row serialises numbering on PostgreSQL; SQLite's write
    // transaction already holds the only writer.
    if (database.dialect().isPostgres())
        database.exec(u"SELECT CBL_EJER_ID FROM CBL_EJERCICIOS WHERE CBL_EJER_ID = ? FOR UPDATE"_qs, {cblEjerId});
    EntryNumbers numbers;
    database.select(u"SELECT COALESCE(MAX(NRO_ASIENTO), 0) + 1, COALESCE(MAX(NRO_MINUTA), 0) + 1 FROM CBL_ASIENTOS "
                    "WHERE CBL_EJER_ID = ?"_qs,
                    {cblEjerId}, [&](const QSqlQuery& row) {
                        numbers.entry = row.value(0).toInt();
                        numbers.minute = row.value(1).toInt();
                    });
    return numbers;
}

void JournalEntries::RequireEditableYear(Database& database, int cblEjerId)
{
    QString description;
    int state = 0;
    database.select(u"SELECT CBL_EJER_DSCR, CBL_EJER_EST_ID FROM CBL_EJERCICIOS WHERE CBL_EJER_ID = ?"_qs, {cblEjerId},
                    [&](const QSqlQuery& row) {
                        description = row.value(0).toString();
                        state = row.value(1).toInt();
                    });
    if (state == 0)
        throw Exception(u"No existe el ejercicio contable %1."_qs.arg(cblEjerId));
    if (state != 1 && state != 2)
        throw Exception(u"No es posible modificar asientos del ejercicio [%1]: no se encuentra en un período vigente o "
                        "abierto."_qs.arg(description));
}

void JournalEntries::RequireDateInYear(Database& database, int cblEjerId, TDateTime date)
{
    using namespace JournalEntriesDetail;
    const std::optional<FiscalYear> year = readYear(database, u"CBL_EJER_ID = ?"_qs, {cblEjerId});
    if (!year)
        throw Exception(u"No existe el ejercicio contable %1."_qs.arg(cblEjerId));
    if (date < year->first || year->last < date)
        throw Exception(u"La fecha ingresada está fuera del período de validez del Ejercicio [%1]"_qs.arg(year->description));
}

void JournalEntries::RequireOpenSubPeriod(Database& database, int cblEjerId, TDateTime date)
{
    const QString day = SqlDialect::dateText(date);
    if (database.scalar(u"SELECT COUNT(*) FROM CBL_EJERCICIOS_DET WHERE CBL_EJER_ID = ? AND FEC_INI_DET <= ? "
                        "AND FEC_FIN_DET >= ? AND IS_CLOSED = 'S'"_qs,
                        {cblEjerId, day, day})
            .toInt()
        > 0)
        throw Exception(u"La fecha del asiento está dentro de un subperíodo contable cerrado."_qs);
}

void JournalEntries::WriteAudit(Database& database, qint64 cblAsiId, AuditKind kind, int userId)
{
    database.exec(u"INSERT INTO CBL_ASI_AUDIT (CBL_ASI_ID, TIPO_MOV, FECHA_HORA, USR_ID) VALUES (?, ?, ?, ?)"_qs,
                  {cblAsiId, int(kind), SqlDialect::dateTimeText(TDateTime::now()),
                   userId > 0 ? QVariant(userId) : QVariant()});
}

QString JournalEntries::VoucherEntryDescription(Database& database, qint64 cbteId)
{
    using namespace JournalEntriesDetail;
    QString description;
    database.select(u"SELECT f.CBTE_DSCR, c.CBTE_PTOVTA, c.CBTE_NRO, c.CBTE_LETRA, "
                    "(SELECT MAX(x.RZ_SOC) FROM CBTE_DATOS x WHERE x.CBTE_ID = c.CBTE_ID) FROM CBTES c "
                    "JOIN CBTE_DEF f ON f.CBTEDEF_ID = c.CBTEDEF_ID WHERE c.CBTE_ID = ?"_qs,
                    {cbteId}, [&](const QSqlQuery& row) {
                        description = u"%1 %2-%3/%4 %5"_qs
                                          .arg(row.value(0).toString(), row.value(1).toString(),
                                               row.value(2).toString(), row.value(3).toString(),
                                               row.value(4).toString())
                                          .trimmed();
                    });
    return description;
}
