/*
 * Checks and stores the vouchers a client generated to go with a saved voucher, such as its
 * instalments and the payment to a provider. StoreVoucherSet turns the packet into SetVoucher
 * values, loads the saved voucher as a MainVoucher, replaces the client's article classes with the
 * stored ones, checks each voucher and the totals, and only then inserts. Errors are exceptions,
 * and some arise while rows are being inserted, so the caller's transaction must undo the whole
 * save. NumberVoucherSet is a later step, for when the saved voucher receives its number.
 */
#include "server/credit/VoucherSetSave.h"

#include "common/Exceptions.h"
#include "common/FormatStrings.h"
#include "packet/DataPacket.h"
#include "server/Database.h"
#include "server/ProviderDecl.h"
#include "server/SqlDialect.h"
#include "server/StoredAmounts.h"
#include "server/TableDecl.h"
#include "server/credit/CreditLineLimits.h"
#include "server/credit/InstalmentParts.h"
#include "server/vouchers/VoucherNumbering.h"
#include "server/vouchers/VoucherSave.h"
#include "server/vouchers/VoucherSaveState.h"
#include "server/vouchers/VouchersSchema.h"

#include <QHash>
#include <QSqlQuery>

#include <optional>

namespace VoucherSetSaveDetail {

// The relation class of the vouchers that make up the instalment set.
constexpr int InstalmentSetRelation = 2;
// The vouchers by which the provider of the loan's agreement is paid.
constexpr int ProviderVoucherDefinition = 41;
// Matches the CBTE_REL_CLASIF row "Comprobante del concepto". A provider's voucher needs this
// relation as well as its definition.
constexpr int OwnVoucherRelation = 5;
// Compared with the CONVGRUPO_ID of the provider agreement; it decides whether interest is part of
// what the provider is paid.
constexpr int GridFinancing = 2;

using RowValues = QHash<QString, Variant>;

// Values are keyed by upper-case field name and hold no nulls, so a name that is absent was either
// null or not in the packet.
struct SetLine
{
    RowValues values;
    QList<RowValues> taxes;
};

// Holds what the client sent, except that takeStoredClasses overwrites the article class of each
// line before the checks.
struct SetVoucher
{
    RowValues header;
    QList<SetLine> lines;
    QList<RowValues> footer;
};

// The saved voucher as stored in this transaction.
struct MainVoucher
{
    // Stays 0 until the row is found, which is how loadMain tells a missing voucher.
    qint64 id = 0;
    qint64 entity = 0;
    Currency amount;
    int creditLine = 0;
    qint64 agreement = 0;
    // The capital of the loan, and the base of what checkProviderTotal expects the provider to be
    // paid.
    Currency requested;
    // The provider agreement the loan is financed through, as stored.
    qint64 providerAgreement = 0;
    // Stays 0 without a provider agreement, and checkVoucher then refuses any voucher that pays a
    // provider.
    qint64 provider = 0;
    qint64 providerAccount = 0;
    int providerGroup = 0;
    // How the voucher is numbered, for the set's vouchers no book numbers.
    int pointOfSale = 0;
    int number = 0;
    Variant letter;
    int state = 0; // as stored, which its instalments take
};

// Missing, null and empty values all read as 0, so callers can test "> 0" to learn whether an id
// was given.
qint64 integer(const RowValues& row, const QString& name)
{
    const Variant value = row.value(name);
    return value.isEmptyOrNull() ? 0 : value.toInt64();
}

Currency amount(const RowValues& row, const QString& name)
{
    return AmountOrZero(row.value(name));
}

// Both parts must match. A voucher with definition 41 but another relation is treated as an
// ordinary one and must belong to the saved voucher's entity.
bool isProviderVoucher(const SetVoucher& voucher)
{
    return integer(voucher.header, u"CBTEDEF_ID"_qs) == ProviderVoucherDefinition
           && integer(voucher.header, u"CBTEREL_CLASIF_ID"_qs) == OwnVoucherRelation;
}

// Nulls and nested data sets are left out and names are raised to upper case, so lookups must use
// upper-case names and contains() means "has a value".
RowValues rowOf(const RecordStore& store, RecordStore::RowId row)
{
    RowValues values;
    for (int f = 0; f < store.fieldCount(); ++f)
        if (store.field(f).type != ftDataSet && !store.isNull(row, f))
            values.insert(store.field(f).name.toUpper(), store.value(row, f));
    return values;
}

// A packet that is not a delta has every row taken. In a delta, deleted rows are left out, and so
// are rows that are original once the nested-change flag is masked off.
bool sent(const DataPacket& packet, const PacketLevel& level, int row)
{
    if (!packet.isDelta)
        return true;
    const quint8 state = quint8(level.rowStates[size_t(row)] & ~rsDetailUpdates);
    return state != rsOriginal && state != rsDeleted;
}

// The set's vouchers with their nested rows, in the order the client built
// them.
QList<SetVoucher> readSet(const DataPacket& packet)
{
    QList<SetVoucher> vouchers;
    if (packet.levels.isEmpty())
        return vouchers;
    enum Kind { Header, Line, Tax, Footer };
    // The top level is Header. A nested level takes its kind from its parent's kind and the name
    // of the field that holds it, so parents must come before their children in the packet.
    std::vector<Kind> kinds(size_t(packet.levels.size()), Header);
    // Where each level's rows went: the voucher, and the line for lines.
    std::vector<std::vector<std::pair<int, int>>> placed(size_t(packet.levels.size()));
    for (int l = 0; l < packet.levels.size(); ++l) {
        const PacketLevel& level = packet.levels[l];
        // The pair -1, -1 marks a row that was not taken. If header row 0 is deleted and row 1 is
        // sent, row 1 becomes voucher 0, and the lines under row 0 find -1 and are skipped.
        placed[size_t(l)].assign(size_t(level.store.rowCount()), {-1, -1});
        if (l > 0) {
            const QString field = packet.levels[level.parentLevel].store.field(level.parentField).name.toLower();
            const Kind parent = kinds[size_t(level.parentLevel)];
            // The same field name under another parent does not match. An unknown nested level is
            // ignored when empty and refused when it has rows, so that no data the client sent is
            // dropped unnoticed.
            if (parent == Header && field == u"qrcbteauxdet")
                kinds[size_t(l)] = Line;
            else if (parent == Header && field == u"qrcbteauxpie")
                kinds[size_t(l)] = Footer;
            else if (parent == Line && field == u"qrcbteauxdetimpto")
                kinds[size_t(l)] = Tax;
            else if (level.store.rowCount() > 0)
                throw Exception(u"El servidor no graba los datos anidados \"%1\" del conjunto de comprobantes."_qs.arg(
                    packet.levels[level.parentLevel].store.field(level.parentField).name));
            else
                continue;
        }
        for (int r = 0; r < level.store.rowCount(); ++r) {
            if (!sent(packet, level, r))
                continue;
            const RecordStore::RowId row = RecordStore::RowId(r);
            std::pair<int, int> parent{-1, -1};
            if (l > 0) {
                // The parent's row number in the packet is turned into its position in the result,
                // since the two differ once a row has been skipped.
                parent = placed[size_t(level.parentLevel)][level.store.parent(row)];
                if (parent.first < 0)
                    continue;
            }
            switch (kinds[size_t(l)]) {
            case Header:
                vouchers.append({rowOf(level.store, row), {}, {}});
                // A header has no line index, so the second number stays -1. Lines record both
                // numbers, because their taxes need both.
                placed[size_t(l)][size_t(r)] = {int(vouchers.size()) - 1, -1};
                break;
            case Line: {
                QList<SetLine>& lines = vouchers[parent.first].lines;
                lines.append({rowOf(level.store, row), {}});
                placed[size_t(l)][size_t(r)] = {parent.first, int(lines.size()) - 1};
                break;
            }
            // Taxes and footers record no place: no level nested under them is recognised, so none
            // looks them up.
            case Tax:
                vouchers[parent.first].lines[parent.second].taxes.append(rowOf(level.store, row));
                break;
            case Footer:
                vouchers[parent.first].footer.append(rowOf(level.store, row));
                break;
            }
        }
    }
    return vouchers;
}

// Everything the set is compared with comes from here, read from the stored row and not from the
// client. A voucher that is not found is an error.
MainVoucher loadMain(Database& database, qint64 id)
{
    MainVoucher main;
    database.select(u"SELECT ID, IMPORTE, LN_CRED_ID, CONV_CLI_ID, IMP_SOLICITADO, CONV_PROV_ID, CBTE_PTOVTA, "
                    "CBTE_NRO, CBTE_LETRA, CBTE_EST_ID FROM CBTES WHERE CBTE_ID = ?"_qs,
                    {id}, [&](const QSqlQuery& row) {
                        main.id = id;
                        main.entity = row.value(0).toLongLong();
                        main.amount = database.dialect().fromSqlValue(row.value(1), ftBCD, u"IMPORTE"_qs).toCurrency();
                        main.creditLine = row.value(2).isNull() ? 0 : row.value(2).toInt();
                        main.agreement = row.value(3).isNull() ? 0 : row.value(3).toLongLong();
                        main.requested = row.value(4).isNull() ? Currency()
                                                               : database.dialect()
                                                                     .fromSqlValue(row.value(4), ftBCD,
                                                                                   u"IMP_SOLICITADO"_qs)
                                                                     .toCurrency();
                        main.providerAgreement = row.value(5).isNull() ? 0 : row.value(5).toLongLong();
                        main.pointOfSale = row.value(6).toInt();
                        main.number = row.value(7).toInt();
                        main.letter = row.value(8).isNull() ? Variant::null() : Variant(row.value(8).toString());
                        main.state = row.value(9).toInt();
                    });
    if (main.id == 0)
        throw Exception(u"No se encontró el comprobante %1 al que pertenece el conjunto de comprobantes."_qs.arg(id));
    // An agreement id with no row in CONVENIOS leaves the provider at 0, the same as having no
    // agreement.
    if (main.providerAgreement > 0)
        database.select(u"SELECT ID, CTA_ID, CONVGRUPO_ID FROM CONVENIOS WHERE CONV_ID = ?"_qs,
                        {main.providerAgreement}, [&](const QSqlQuery& row) {
                            main.provider = row.value(0).toLongLong();
                            main.providerAccount = row.value(1).isNull() ? 0 : row.value(1).toLongLong();
                            main.providerGroup = row.value(2).isNull() ? 0 : row.value(2).toInt();
                        });
    return main;
}

// The articles a set's lines may name, with the class each is stored with:
// the concepts of the saved voucher's credit line and the article of its
// agreement, or any article when it has no line.
class SetConcepts
{
public:
    // With a credit line the permitted articles are loaded at once and the list is final. Without
    // one nothing is loaded, and classOf looks up each article when it is asked for.
    SetConcepts(Database& database, const MainVoucher& main) : m_database(database), m_creditLine(main.creditLine)
    {
        if (m_creditLine <= 0)
            return;
        const auto keep = [&](const QSqlQuery& row) { m_classes.insert(row.value(0).toLongLong(), row.value(1).toInt()); };
        database.select(u"SELECT a.ART_ID, a.ART_CLASIF_ID FROM LINEA_ART l JOIN ARTICULOS a ON a.ART_ID = l.ART_ID "
                        "WHERE l.LN_CRED_ID = ?"_qs,
                        {m_creditLine}, keep);
        // An article that is also a concept of the line is simply stored again with the same
        // class, as both queries read it from ARTICULOS.
        if (main.agreement > 0)
            database.select(u"SELECT a.ART_ID, a.ART_CLASIF_ID FROM CONVENIOS c JOIN ARTICULOS a ON a.ART_ID = c.ART_ID "
                            "WHERE c.CONV_ID = ?"_qs,
                            {main.agreement}, keep);
    }

    // The article's stored class; none when the set may not name it.
    std::optional<int> classOf(qint64 article)
    {
        if (const auto found = m_classes.constFind(article); found != m_classes.constEnd())
            return *found;
        // The list is complete for a voucher with a credit line, so an article not found in it is
        // refused without asking the database.
        if (m_creditLine > 0)
            return std::nullopt;
        // The optional keeps an article that does not exist apart from one whose class reads as 0.
        std::optional<int> stored;
        m_database.select(u"SELECT ART_CLASIF_ID FROM ARTICULOS WHERE ART_ID = ?"_qs, {article},
                          [&](const QSqlQuery& row) { stored = row.value(0).toInt(); });
        if (stored)
            m_classes.insert(article, *stored);
        return stored;
    }

private:
    Database& m_database;
    int m_creditLine;
    QHash<qint64, int> m_classes;
};

// Every line names a concept the set may name and carries that concept's
// stored class, whatever class the client sent: the credit rules tell
// capital, interest and expenses apart by it.
void takeStoredClasses(SetConcepts& concepts, QList<SetVoucher>& vouchers)
{
    for (int v = 0; v < vouchers.size(); ++v)
        for (int l = 0; l < vouchers[v].lines.size(); ++l) {
            RowValues& line = vouchers[v].lines[l].values;
            // A line without ART_ID asks for article 0 and is refused like any other unknown
            // concept. Positions count from 0 here and from 1 in the messages.
            const std::optional<int> stored = concepts.classOf(integer(line, u"ART_ID"_qs));
            if (!stored)
                throw Exception(u"La línea %1 del comprobante %2 del conjunto nombra un concepto que no es de su "
                                "línea de crédito."_qs.arg(l + 1)
                                    .arg(v + 1));
            line.insert(u"ART_CLASIF_ID"_qs, *stored);
        }
}

QString voucherName(int ordinal) { return u"El comprobante %1 del conjunto"_qs.arg(ordinal + 1); }

// Tests one voucher against the stored voucher and the catalogues, throwing at the first rule
// broken. It writes nothing, so the whole set can be checked before anything is inserted.
void checkVoucher(Database& database, const MainVoucher& main, const SetVoucher& voucher, int ordinal)
{
    const RowValues& header = voucher.header;
    const QString name = voucherName(ordinal);
    if (isProviderVoucher(voucher)) {
        // The provider is paid on the account of the agreement the stored
        // loan names, whatever the client sent.
        if (main.provider <= 0)
            throw Exception(u"%1 paga a un proveedor, pero el comprobante que lo genera no tiene convenio con "
                            "proveedor."_qs.arg(name));
        if (integer(header, u"ENT_ID"_qs) != main.provider)
            throw Exception(u"%1 no es del proveedor del convenio del comprobante que lo genera."_qs.arg(name));
        // An agreement without an account gives 0 here, so the voucher must then name no account
        // either.
        if (integer(header, u"CTA_ID"_qs) != main.providerAccount)
            throw Exception(u"%1 no es de la cuenta del convenio con el proveedor."_qs.arg(name));
    } else if (integer(header, u"ENT_ID"_qs) != main.entity) {
        throw Exception(u"%1 no es de la entidad del comprobante que lo genera."_qs.arg(name));
    }
    // A header without a definition reads as 0 and is refused unless CBTE_DEF has that key. The
    // relation below works the same way.
    const qint64 definition = integer(header, u"CBTEDEF_ID"_qs);
    if (database.scalar(u"SELECT COUNT(*) FROM CBTE_DEF WHERE CBTEDEF_ID = ?"_qs, {definition}).toInt() == 0)
        throw Exception(u"%1 nombra la definición de comprobante %2, que no existe."_qs.arg(name).arg(definition));
    const qint64 relation = integer(header, u"CBTEREL_CLASIF_ID"_qs);
    if (database.scalar(u"SELECT COUNT(*) FROM CBTE_REL_CLASIF WHERE CBTEREL_CLASIF_ID = ?"_qs, {relation}).toInt() == 0)
        throw Exception(u"%1 no tiene una clase de relación válida."_qs.arg(name));
    // The issue date is needed later, when a book's numbering period is worked out from it.
    if (header.value(u"FEC_EMISION"_qs).isEmptyOrNull())
        throw Exception(u"%1 no tiene fecha de emisión."_qs.arg(name));
    Currency total;
    for (int l = 0; l < voucher.lines.size(); ++l) {
        const RowValues& line = voucher.lines[l].values;
        const std::pair<const char16_t*, const char16_t*> figures[] = {
            {u"PR_NETO", u"un precio neto"}, {u"PR_FINAL", u"un precio final"}, {u"IMPORTE", u"un importe"}};
        for (const auto& [field, label] : figures) {
            const Currency figure = amount(line, QString::fromUtf16(field));
            if (figure < Currency())
                throw Exception(u"La línea %1 del comprobante %2 del conjunto tiene %3 negativo (%4)."_qs.arg(l + 1)
                                    .arg(ordinal + 1)
                                    .arg(QString::fromUtf16(label), AmountText(figure)));
        }
        // Taxes are checked for their sign but never added to the total, so each line's IMPORTE
        // must already be the full figure. Footer rows do not count either.
        for (const RowValues& tax : voucher.lines[l].taxes)
            if (amount(tax, u"MONTO_IMPTO"_qs) < Currency())
                throw Exception(u"La línea %1 del comprobante %2 del conjunto tiene un impuesto negativo (%3)."_qs
                                    .arg(l + 1)
                                    .arg(ordinal + 1)
                                    .arg(AmountText(amount(tax, u"MONTO_IMPTO"_qs))));
        total += amount(line, u"IMPORTE"_qs);
    }
    // No rounding is allowed within a voucher: lines of 100.00 and 20.50 require a header of
    // exactly 120.50.
    if (amount(header, u"IMPORTE"_qs) != total)
        throw Exception(u"%1 declara un importe de %2 y sus líneas suman %3."_qs.arg(
            name, AmountText(amount(header, u"IMPORTE"_qs)), AmountText(total)));
}

// The instalment set documents the saved voucher's amount: its vouchers may
// differ from it only by the rounding of one cent each.
void checkInstalmentTotal(const MainVoucher& main, const QList<SetVoucher>& vouchers)
{
    Currency total;
    qint64 count = 0;
    for (const SetVoucher& voucher : vouchers)
        if (integer(voucher.header, u"CBTEREL_CLASIF_ID"_qs) == InstalmentSetRelation) {
            total += amount(voucher.header, u"IMPORTE"_qs);
            ++count;
        }
    // A set made only of concept or provider vouchers has no instalments to compare, so it passes.
    if (count == 0)
        return;
    const Currency difference = total - main.amount;
    // Three instalments of 333.33 add up to 999.99 against a voucher of 1000.00. The difference is
    // -0.01 and three cents are allowed, so the set passes; at -0.04 it would be refused.
    const Currency allowed = Currency::fromRaw(100) * count; // a cent each
    if (difference > allowed || difference < -allowed)
        throw Exception(u"Las cuotas del conjunto suman %1 y el comprobante %2: la diferencia de %3 supera un centavo "
                        "por cuota. No se guardó nada."_qs.arg(AmountText(total), AmountText(main.amount),
                                                            AmountText(difference)));
}

// The provider is paid what the loan finances: its capital, and under grid
// financing also the interest the instalments charge, within one cent.
void checkProviderTotal(const MainVoucher& main, const QList<SetVoucher>& vouchers)
{
    Currency paid;
    Currency interest;
    // Kept apart from the sum so that provider vouchers adding up to zero are still compared,
    // while a set without any is let through.
    bool any = false;
    for (const SetVoucher& voucher : vouchers) {
        if (isProviderVoucher(voucher)) {
            paid += amount(voucher.header, u"IMPORTE"_qs);
            any = true;
        } else if (integer(voucher.header, u"CBTEREL_CLASIF_ID"_qs) == InstalmentSetRelation) {
            for (const SetLine& line : voucher.lines) {
                // Relies on the stored classes, so takeStoredClasses must have run first. With the
                // client's classes, interest could be missed or invented.
                if (LoanArticleClasses::IsInterest(integer(line.values, u"ART_CLASIF_ID"_qs)))
                    interest += amount(line.values, u"IMPORTE"_qs);
            }
        }
    }
    if (!any)
        return;
    // With 10000 requested and 1500 of interest, the provider is owed 11500 under grid financing
    // and 10000 otherwise.
    const Currency owed = main.requested + (main.providerGroup == GridFinancing ? interest : Currency());
    const Currency difference = paid - owed;
    // The cent is for the whole sum, however many provider vouchers there are, unlike the
    // instalments' cent each.
    if (difference > Currency::fromRaw(100) || difference < Currency::fromRaw(-100))
        throw Exception(u"Los comprobantes del proveedor suman %1 y debían sumar %2. No se guardó nada."_qs.arg(
            AmountText(paid), AmountText(owed)));
}

// The book a voucher of the set is numbered from: the assignment it names
// must be the session's user's, at the session's computer, for its
// definition.
int assignedBook(Database& database, const ApplyRequest& request, const RowValues& header, int ordinal)
{
    // User, computer and definition are conditions of one query, so a mismatch in any of them
    // finds no book and gives the same message. Computer names are compared without regard to
    // case.
    const qint64 assignment = integer(header, u"PC_USR_TAL_ID"_qs);
    int book = 0;
    database.select(u"SELECT a.TAL_ID FROM PC_USR_TAL a JOIN PCS p ON p.PC_ID = a.PC_ID WHERE a.PC_USR_TAL_ID = ? "
                    "AND a.USR_ID = ? AND UPPER(p.PC_NOMBRE) = UPPER(?) AND a.CBTEDEF_ID = ?"_qs,
                    {assignment, request.userId, request.computerName, integer(header, u"CBTEDEF_ID"_qs)},
                    [&](const QSqlQuery& row) { book = row.value(0).toInt(); });
    if (book <= 0)
        throw Exception(u"%1 nombra un talonario que no está asignado a su usuario en la computadora \"%2\"."_qs.arg(
            voucherName(ordinal), request.computerName));
    return book;
}

// An id of 0 or less means "none" and is stored as null, so the column does not point to a row 0.
Variant positiveOrNull(const RowValues& header, const QString& name)
{
    return integer(header, name) > 0 ? header.value(name) : Variant::null();
}

// Inserts the header first, then its lines with their taxes, the footer and the link to the saved
// voucher, since each needs a key returned by an earlier insert. Owner, type, state and credit
// line are set here and not copied from the client.
qint64 storeVoucher(ApplyCompanions& companions, const MainVoucher& main, const SetVoucher& voucher, int ordinal)
{
    Database& database = companions.database;
    const RowValues& header = voucher.header;
    const qint64 definition = integer(header, u"CBTEDEF_ID"_qs);
    const Currency total = amount(header, u"IMPORTE"_qs);
    const bool instalment = integer(header, u"CBTEREL_CLASIF_ID"_qs) == InstalmentSetRelation;
    RowValues row;
    // Only columns that came with a value are copied; the others are left out of the row.
    for (const char16_t* column : {u"FEC_EMISION", u"FEC_IMPUT", u"FEC_VENC", u"PORC_INTERES", u"PUNIT_TASA_PORC",
                                   u"NRO_CBTE", u"COND_VTA_ID", u"PERSONAL_ID", u"CANAL_ID"}) {
        const QString name = QString::fromUtf16(column);
        if (header.contains(name))
            row.insert(name, header.value(name));
    }
    for (const char16_t* column : {u"CTA_ID", u"TASA_INT_ID", u"CONV_CLI_ID", u"CONV_PROV_ID", u"PUNIT_TASA_ID"})
        row.insert(QString::fromUtf16(column), positiveOrNull(header, QString::fromUtf16(column)));
    row.insert(u"CBTEDEF_ID"_qs, definition);
    // The type follows from the definition, whatever type the header may carry.
    row.insert(u"CBTETIPO_ID"_qs,
               Variant(database.scalar(u"SELECT CBTETIPO_ID FROM CBTE_DEF WHERE CBTEDEF_ID = ?"_qs, {definition}).toInt()));
    // An instalment follows its loan through approval; a concept's voucher
    // starts as its definition says.
    row.insert(u"CBTE_EST_ID"_qs, instalment ? main.state : DefinitionStartingState(database, definition));
    row.insert(u"ID"_qs, isProviderVoucher(voucher) ? main.provider : main.entity);
    row.insert(u"LN_CRED_ID"_qs, main.creditLine > 0 ? Variant(main.creditLine) : Variant::null());
    // Anything but exactly "S", a missing value included, is stored as "N".
    row.insert(u"DISCRIMINA_IVA"_qs, header.value(u"DISCRIMINA_IVA"_qs).toString() == u"S" ? u"S"_qs : u"N"_qs);
    row.insert(u"IMPORTE"_qs, total);
    // An instalment is owed whole; a concept's voucher is owed too unless
    // it is settled when the loan is issued.
    const bool settled = !instalment && header.value(u"CANCELA_EN_EMISION"_qs).toString() == u"S";
    // A concept voucher of 600 with CANCELA_EN_EMISION "S" starts with a balance of 0, without it
    // with 600. On an instalment the flag has no effect.
    row.insert(u"SALDO"_qs, settled ? Currency() : total);
    row.insert(u"USR_ID"_qs, companions.request.userId);
    row.insert(u"FEC_ALTA"_qs, TDateTime::now());
    // A first value only. The branches below replace it, except for a manual book's number or a
    // number the client gave to a voucher without a book.
    row.insert(u"CBTE_NRO"_qs, integer(header, u"CBTE_NRO"_qs));
    // TAL_ID is not set in this branch, and NumberVoucherSet finds the vouchers it may number by
    // that. If the saved voucher's number is still 0, the 0 copied here is the other mark it looks
    // for.
    if (integer(header, u"PC_USR_TAL_ID"_qs) <= 0) {
        // No book of its own: the voucher reads as part of the one it belongs
        // to. A book that numbers the saved voucher does so at the end of the
        // save (NumberVoucherSet).
        row.insert(u"CBTE_PTOVTA"_qs, main.pointOfSale);
        row.insert(u"CBTE_LETRA"_qs, main.letter);
        if (integer(header, u"CBTE_NRO"_qs) <= 0)
            row.insert(u"CBTE_NRO"_qs, main.number);
    }

    // Declared outside the branch because an automatic book is used again after the insert.
    std::optional<VoucherBook> book;
    if (integer(header, u"PC_USR_TAL_ID"_qs) > 0) {
        book = VoucherBook::load(database, assignedBook(database, companions.request, header, ordinal));
        const TDateTime issued = header.value(u"FEC_EMISION"_qs).toDateTime();
        row.insert(u"TAL_ID"_qs, book->talId);
        row.insert(u"CBTE_PTOVTA"_qs, book->pointOfSale);
        row.insert(u"CBTE_LETRA"_qs, book->letter);
        // Fiscal is tested before automatic, so a book that is both stores -1 and takes no number
        // after the insert.
        if (book->fiscal) {
            row.insert(u"CBTE_NRO"_qs, -1);
        } else if (book->automatic) {
            // A placeholder: TakeNextNumber needs the key of the inserted voucher, so the number
            // can only come afterwards.
            row.insert(u"CBTE_NRO"_qs, 0);
        } else {
            // A manual book uses the client's number, which must be positive. It is checked within
            // the period the issue date falls in, and that period is stored with it.
            const int period = NumberingPeriod(book->resetBy, issued);
            const int number = int(integer(header, u"CBTE_NRO"_qs));
            if (number <= 0)
                throw Exception(u"%1 no tiene número para su talonario manual."_qs.arg(voucherName(ordinal)));
            // Runs before the insert, so the voucher being stored cannot be taken for one that
            // already uses the number.
            CheckNumberFree(database, *book, period, number, 0);
            row.insert(u"NRO_PERIODO"_qs, period);
        }
    }
    const qint64 cbteId = InsertTableRow(database, Tables::Cbtes(), row);
    // The condition mirrors the branches above: only the vouchers stored with the placeholder 0 of
    // an automatic book take a number here.
    if (book && book->automatic && !book->fiscal)
        TakeNextNumber(database, *book, header.value(u"FEC_EMISION"_qs).toDateTime(), cbteId);

    for (const SetLine& line : voucher.lines) {
        RowValues values;
        // ART_CLASIF_ID is in this list, but by now it holds the stored class and not the
        // client's.
        for (const char16_t* column : {u"ART_ID", u"COD_ART", u"DESCRIPCION", u"CANT", u"ART_CLASIF_ID", u"PR_NETO",
                                       u"PR_FINAL", u"IMPORTE"}) {
            const QString name = QString::fromUtf16(column);
            if (line.values.contains(name))
                values.insert(name, line.values.value(name));
        }
        values.insert(u"CBTE_ID"_qs, cbteId);
        values.insert(u"LN_CRED_ID"_qs, row.value(u"LN_CRED_ID"_qs));
        // The line balances follow the voucher's: all zero when it is settled, otherwise each
        // line's own amount, so that together they equal the header's SALDO.
        values.insert(u"SALDO"_qs, settled ? Currency() : amount(line.values, u"IMPORTE"_qs));
        const qint64 lineId = InsertTableRow(database, Tables::CbteDet(), values);
        for (const RowValues& tax : line.taxes) {
            RowValues taxValues;
            for (const char16_t* column : {u"IMPTO_ID", u"ALICUOTA", u"BASE_IMPONIBLE", u"MONTO_IMPTO"}) {
                const QString name = QString::fromUtf16(column);
                if (tax.contains(name))
                    taxValues.insert(name, tax.value(name));
            }
            // Taxes hang on the line, not on the voucher, so the line's new key is needed before
            // they can be stored.
            taxValues.insert(u"CBTEDET_ID"_qs, lineId);
            InsertTableRow(database, Tables::CbteDetImpto(), taxValues);
        }
    }
    for (const RowValues& footer : voucher.footer) {
        RowValues values;
        for (const char16_t* column : {u"NRO_ORDEN", u"BZO_ID", u"TEXTO", u"ID", u"PORC", u"BASE_IMPONIBLE",
                                       u"MONTO_IMPTO", u"IMPORTE"}) {
            const QString name = QString::fromUtf16(column);
            if (footer.contains(name))
                values.insert(name, footer.value(name));
        }
        values.insert(u"CBTE_ID"_qs, cbteId);
        InsertTableRow(database, Tables::CbtePie(), values);
    }
    // This link is what makes the voucher part of the set. StoreVoucherSet counts such rows to
    // refuse a second set, and NumberVoucherSet follows them to find the vouchers to number.
    InsertTableRow(database, Tables::CbteCbte(),
                   {{u"CBTE_ID"_qs, cbteId},
                    {u"CBTE_REL_ID"_qs, main.id},
                    {u"CBTEREL_CLASIF_ID"_qs, integer(header, u"CBTEREL_CLASIF_ID"_qs)}});
    return cbteId;
}

} // namespace VoucherSetSaveDetail

// Works in the caller's transaction, after the saved voucher itself has been stored, because that
// row is read back by its id.
void StoreVoucherSet(ApplyCompanions& companions, qint64 mainId, const DataPacket& set)
{
    using namespace VoucherSetSaveDetail;
    QList<SetVoucher> vouchers = readSet(set);
    // An empty set ends here, before the saved voucher is loaded or any rule is tested.
    if (vouchers.isEmpty())
        return;
    Database& database = companions.database;
    const MainVoucher main = loadMain(database, mainId);
    // Only relations of the instalment class count, so earlier vouchers of another relation do not
    // block the set.
    if (database.scalar(u"SELECT COUNT(*) FROM CBTE_CBTE WHERE CBTE_REL_ID = ? AND CBTEREL_CLASIF_ID = ?"_qs,
                        {mainId, InstalmentSetRelation})
            .toInt()
        > 0)
        throw Exception(u"El comprobante ya tiene su conjunto de comprobantes: no se genera otra vez."_qs);
    CheckWithinCreditLine(database, mainId);
    SetConcepts concepts(database, main);
    // Must come before the totals: checkProviderTotal recognises interest by these classes.
    takeStoredClasses(concepts, vouchers);
    // The whole set is checked before the first insert. Books and manual numbers are checked only
    // while storing, so an exception there can follow rows already written.
    for (int v = 0; v < vouchers.size(); ++v)
        checkVoucher(database, main, vouchers[v], v);
    checkInstalmentTotal(main, vouchers);
    checkProviderTotal(main, vouchers);
    for (int v = 0; v < vouchers.size(); ++v)
        storeVoucher(companions, main, vouchers[v], v);
}

void NumberVoucherSet(Database& database, qint64 mainId, int number)
{
    // Only vouchers without a book and still at 0 are changed. When the saved voucher becomes
    // 1207, its unnumbered instalments become 1207 too, while one with its own book or a number
    // from the client keeps it.
    database.exec(u"UPDATE CBTES SET CBTE_NRO = ? WHERE CBTE_NRO = 0 AND TAL_ID IS NULL AND CBTE_ID IN "
                  "(SELECT CBTE_ID FROM CBTE_CBTE WHERE CBTE_REL_ID = ?)"_qs,
                  {number, mainId});
}
