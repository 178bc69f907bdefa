/*
 * Turns the rows of a liquidation into customer invoices, one group at a time, on the voucher
 * module's shared datasets. InvoiceGroups groups the rows, loads each party and lets CheckParty
 * settle account, letter and book before the caller's Build callback makes the voucher.
 * BuildFactura writes header, lines, taxes, total and the link to the liquidation, and saves them.
 * Authorize then asks for the CAE and has the voucher annulled when it is refused. A group that
 * fails its checks or its saving leaves log lines and the run goes on; Finish stores the whole log
 * as a process-log row.
 */
#include "qntrcli/datamodules/uLiqInvoicing.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "common/ToolBox.h"
#include "midas/ClientDataSet.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/ReconcileErrors.h"
#include "qntrcli/datamodules/uBizCli.h"
#include "qntrcli/datamodules/uCbteProp.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDO.h"

#include <QDate>
#include <QHash>
#include <QScopeGuard>
#include <QStringList>

namespace LiqInvoicingUnit {

constexpr int CurrentAccount = 2;
constexpr int OpenAccount = 1;
constexpr int TaxProfile = 1;
constexpr int PartyAddressClass = 3;

TField* col(const TClientDataSet& DataSet, const char16_t* Name) { return DataSet.FieldByName(QString::fromUtf16(Name)); }

int integerOr(const TClientDataSet& DataSet, const char16_t* Name, int Default)
{
    const TField* column = DataSet.FindField(QString::fromUtf16(Name));
    return column && !column->IsNull() ? column->AsInteger() : Default;
}

Currency amountOf(const TClientDataSet& DataSet, const char16_t* Name)
{
    const TField* column = DataSet.FindField(QString::fromUtf16(Name));
    return column && !column->IsNull() ? column->AsCurrency() : Currency();
}

void setIfPresent(TClientDataSet& DataSet, const char16_t* Name, const Variant& Value)
{
    if (TField* column = DataSet.FindField(QString::fromUtf16(Name)))
        column->SetValue(Value);
}

TLiqInvoicing* running = nullptr;

} // namespace LiqInvoicingUnit

// The product is kept whole, so no earlier rounding at four decimals can tip a half.
Currency LiqRoundedProduct(Currency A, Currency B, qint64 Divisor, int Decimals)
{
    // 128 bits because two raw amounts can overflow 64: 1,000,000,000 times 121 is 1e13 times
    // 1.21e6, or 1.21e19.
    __int128 exact = __int128(A.raw()) * B.raw(); // in 1e-8
    // One step of the result, in the product's own scale. For 0.50 at 21 percent to two decimals:
    // 5000 x 210000 = 1,050,000,000, unit 10000 x 100 x 100 = 100,000,000, and with half a unit
    // added the division gives 11 steps, so 0.11. Decimals of 4 or more round at four places.
    __int128 unit = __int128(Currency::Scale) * Divisor;
    for (int d = Decimals; d < 4; ++d)
        unit *= 10;
    // Integer division cuts toward zero, so the half is added to the magnitude and the sign put
    // back at the end: -0.105 becomes -0.11, as 0.105 becomes 0.11.
    const bool negative = exact < 0;
    if (negative)
        exact = -exact;
    __int128 steps = (exact + unit / 2) / unit;
    for (int d = Decimals; d < 4; ++d)
        steps *= 10;
    return Currency::fromRaw(qint64(negative ? -steps : steps));
}

namespace LiqInvoicingUnit {

Currency roundedProduct(Currency A, Currency B, qint64 Divisor, int Decimals)
{
    return LiqRoundedProduct(A, B, Divisor, Decimals);
}

} // namespace LiqInvoicingUnit

TLiqInvoicing::TLiqInvoicing(TMDC& Module, const TGenProgressEvent& Progress, const TKind& Kind, int CbteLiqID,
                             int CbteDefID, TDateTime Periodo)
    : m_module(Module)
    , m_run(Module, Progress)
    , m_kind(Kind)
    , m_cbteLiqID(CbteLiqID)
    , m_cbteDefID(CbteDefID)
    , m_periodo(Periodo)
{
    using namespace LiqInvoicingUnit;
    TMDO& objects = GenModule<TMDO>();
    QString dscr, clasif;
    int clasifID = 0;
    {
        const auto close = qScopeGuard([&objects] { objects.CloseCbteDef(); });
        objects.OpenCbteDef(CbteDefID);
        TClientDataSet& definition = *objects.tbCbteDef;
        if (!definition.Active() || definition.IsEmpty())
            RaiseCliError(QStringLiteral("No se pudo hallar la definición de comprobante [%1]").arg(CbteDefID));
        dscr = col(definition, u"CBTE_DSCR")->AsString();
        clasif = col(definition, u"CBTE_CLASIF")->AsString();
        clasifID = col(definition, u"CBTECLASIF_ID")->AsInteger();
        m_cbteTipoID = col(definition, u"CBTETIPO_ID")->AsInteger();
    }
    m_caption = GenLogCbteCaption(dscr, clasif, clasifID);
    const TCbteProp props(CbteDefID);
    // Only a definition that says so works without books; an empty value does not.
    if (props.GetText(QStringLiteral("USA_TALONARIO")) == u"N")
        RaiseCliError(QStringLiteral("El comprobante está configurado para operar sin talonario."));
    m_cbteEstID = props.CbteEstID();
    m_genObligacion = props.GenObligacion();
    // When empty, CheckParty works the letter out per party from the IVA conditions of both sides.
    m_fixedLetter = GetCbteService().GetCbteTipoLetra(m_cbteTipoID);
    {
        const auto close = qScopeGuard([&objects] { objects.CloseSistema(); });
        objects.OpenSistema();
        m_ownIva = integerOr(*objects.tbSistema, u"IVA_CLASIF_ID", 0);
    }
    if (m_ownIva < 1)
        RaiseCliError(QStringLiteral("No se pudo determinar la situación ante el IVA del emisor."));

    m_run.OpenPrcLog();
    LiqInvoicingUnit::running = this;
    m_run.StartTemporaryLog(GenLogCbteHeader(
        m_kind.LogTitle, m_caption,
        QStringLiteral("Período procesado: %1-----------------------").arg(GenLogMonth(Periodo))));
}

TLiqInvoicing::~TLiqInvoicing()
{
    if (LiqInvoicingUnit::running == this)
        LiqInvoicingUnit::running = nullptr;
    // Still unfinished when an exception ended the run. A second exception leaving the destructor
    // during unwinding would terminate the program.
    if (!m_finished) {
        try {
            Finish();
        } catch (...) {
            // Whatever ended the run reaches the caller; the log goes as far as it got.
        }
    }
    // LoadParty leaves the client's dataset open from one party to the next, so the last one is
    // closed here. Find gives null for an absent module, where GenModule would raise.
    if (TMDO* objects = TCustomDM::Find<TMDO>())
        objects->CloseCliente();
}

TLiqInvoicing* TLiqInvoicing::Running() { return LiqInvoicingUnit::running; }

TDateTime TLiqInvoicing::DueDate(TDateTime FecVenc, TDateTime Periodo)
{
    // A date given by the caller wins; a zero one becomes the last day of the billed month, so a
    // period in February 2024 falls due on the 29th.
    if (FecVenc.value() > 0)
        return FecVenc;
    return TDateTime::encodeDate(Periodo.year(), Periodo.month(), QDate(Periodo.year(), Periodo.month(), 1).daysInMonth());
}

TLiqInvoicing::TParty TLiqInvoicing::LoadParty(int CliID)
{
    using namespace LiqInvoicingUnit;
    TMDO& objects = GenModule<TMDO>();
    objects.OpenCliente(CliID);
    TClientDataSet& client = *objects.tbCliente;
    TParty party;
    party.CliID = CliID;
    // An unknown client comes back with only its CliID filled in instead of raising, which would
    // end the run: InvoiceGroups calls this outside its handlers.
    if (!client.Active() || client.IsEmpty())
        return party;
    party.CodCli = col(client, u"COD_CLI")->AsString();
    party.RzSoc = col(client, u"RZ_SOC")->AsString();
    party.CtaID = integerOr(client, u"CTA_ID", -1);
    party.CtaEstID = integerOr(client, u"CTA_EST_ID", 0);
    party.IvaClasifID = integerOr(client, u"IVA_CLASIF_ID", 0);
    return party;
}

// Settles what a voucher needs before one is begun: the account, the letter, and the book, whose
// row stays open in tbTalonario for BuildFactura to read. CtaID keeps the caller's value on a sale
// outside the current account. Failures are raised, and InvoiceGroups logs them.
void TLiqInvoicing::CheckParty(const TParty& Party, int CondVtaID, int PtoVta, int& CtaID, QString& Letra)
{
    using namespace LiqInvoicingUnit;
    if (CondVtaID == CurrentAccount) {
        if (Party.CtaID < 1)
            RaiseCliError(QStringLiteral("El cliente no tiene una cuenta corriente configurada."));
        CtaID = Party.CtaID;
        if (Party.CtaEstID != OpenAccount)
            RaiseCliError(QStringLiteral("La cuenta corriente del cliente no está Abierta."));
    }
    if (Party.IvaClasifID < 1)
        RaiseCliError(QStringLiteral("No se pudo determinar la condición ante el IVA del cliente."));
    Letra = !m_fixedLetter.isEmpty() ? m_fixedLetter
                                     : GetCbteService().GetCbteLetra(m_cbteTipoID, m_ownIva, Party.IvaClasifID);
    const Variant assigned = GetCbteService().GetPcUsrTalIdsChecked(m_cbteDefID, Letra);
    if (!assigned.isArray() || assigned.array().isEmpty())
        RaiseCliError(QStringLiteral("No se especificó el talonario."));
    m_module.OpenTalonariosByPtoVta(assigned, PtoVta, false);
    TClientDataSet& books = *m_module.tbTalonario;
    if (!books.Active() || books.IsEmpty() || integerOr(books, u"PTO_VTA", -1) != PtoVta)
        RaiseCliError(QStringLiteral("No se encontró un talonario asignado en el punto de venta especificado."));
    m_webServID = integerOr(books, u"WEB_SERV_ID", 0);
}

bool TLiqInvoicing::DiscriminaIva(const TParty& Party)
{
    return GetCbteService().DiscriminaIva(m_ownIva, Party.IvaClasifID);
}

// Adds one concept as a line of quantity 1 with its tax rows, and its amount to Total. The price
// is net plus percentage taxes plus fixed ones: 100 net with 21 percent and a fixed 5 gives 126.
// The header must be posted already, as the line copies its CBTE_ID.
void TLiqInvoicing::addLine(TClientDataSet& Concepts, int Decimals, Currency& Total, QStringList& Notes, bool Balance)
{
    using namespace LiqInvoicingUnit;
    TClientDataSet& cbte = *m_module.tbCbte;
    TClientDataSet& lines = *m_module.tbCbteDet;
    TClientDataSet& taxes = *m_module.tbCbteDetImpto;
    TMDO& objects = GenModule<TMDO>();
    const Currency quantity = Currency::fromInt(1);
    const Currency net = amountOf(Concepts, u"IMPORTE");
    lines.Append();
    col(lines, u"CBTE_ID")->SetValue(col(cbte, u"CBTE_ID")->Value());
    for (const char16_t* name : {u"ART_ID", u"COD_ART", u"ART_CLASIF_ID"})
        col(lines, name)->SetValue(col(Concepts, name)->Value());
    col(lines, u"DESCRIPCION")->SetValue(col(Concepts, u"TEXTO")->Value());
    col(lines, u"CANT")->SetAsCurrency(quantity);
    for (const char16_t* name : {u"PR_NETO", u"PR_NETO_DET_DR", u"PR_NETO_DR"})
        col(lines, name)->SetAsCurrency(net);
    col(lines, u"PORC_DTO_RGO")->SetAsCurrency(Currency());
    col(lines, u"IMP_DTO_RGO")->SetAsCurrency(Currency());

    Currency percents, fixedSum, percentAmounts;
    const Currency base = roundedProduct(net, quantity, 1, Decimals);
    const auto appendTax = [&](const TField* ImptoID, const TField* Impuesto, Currency Rate) {
        taxes.Append();
        col(taxes, u"CBTEDET_ID")->SetValue(col(lines, u"CBTEDET_ID")->Value());
        col(taxes, u"IMPTO_ID")->SetValue(ImptoID->Value());
        col(taxes, u"IMPUESTO")->SetValue(Impuesto->Value());
        col(taxes, u"ALICUOTA")->SetAsCurrency(Rate);
    };
    if (m_kind.StoredTaxes) {
        // The amounts the liquidation kept are billed as they are.
        TClientDataSet& stored = *m_module.tbCbteLiqSrvImpto;
        for (stored.First(); stored.Active() && !stored.Eof(); stored.Next()) {
            const Currency storedBase = amountOf(stored, u"BASE_IMPONIBLE");
            const Currency storedAmount = amountOf(stored, u"IMPORTE");
            if (storedBase == Currency() && storedAmount == Currency())
                continue;
            const Currency rate = amountOf(stored, u"ALICUOTA");
            const TField* fixedField = stored.FindField(QStringLiteral("MONTO_FIJO"));
            const Currency fixed = amountOf(stored, u"MONTO_FIJO");
            // A null or absent fixed amount counts as known and reads as zero; only a negative one
            // is unknown. With a known one and no stored base, the line's net stands in as the
            // base.
            const bool fixedKnown = fixedField && !fixedField->IsNull() ? fixed >= Currency() : true;
            appendTax(col(stored, u"IMPTO_ID"), col(stored, u"IMPUESTO"), rate);
            col(taxes, u"BASE_IMPONIBLE")
                ->SetAsCurrency(fixedKnown && storedBase == Currency() ? base
                                                                       : roundedProduct(storedBase, quantity, 1, Decimals));
            // The stored amount goes in without recalculation, so 20.99 kept for 100 at 21 percent
            // stays 20.99 and the price comes to 120.99.
            if (rate > Currency()) {
                col(taxes, u"IMPTO_MONTO_FIJO")->SetAsCurrency(Currency());
                col(taxes, u"MONTO_IMPTO")->SetAsCurrency(storedAmount);
                percents = RoundDecimals(Decimals, percents + rate);
                percentAmounts += storedAmount;
            } else if (fixedKnown) {
                col(taxes, u"IMPTO_MONTO_FIJO")->SetAsCurrency(fixed);
                col(taxes, u"MONTO_IMPTO")->SetAsCurrency(roundedProduct(storedAmount, quantity, 1, Decimals));
                fixedSum = RoundDecimals(Decimals, fixedSum + storedAmount);
            } else {
                // A negative fixed amount without a rate: the tax row is kept at zero and adds
                // nothing to the price.
                col(taxes, u"MONTO_IMPTO")->SetAsCurrency(Currency());
            }
            taxes.Post();
        }
    } else {
        const auto close = qScopeGuard([&objects] { objects.CloseArtImpto(); });
        objects.OpenArtImpto(col(Concepts, u"ART_ID")->AsInteger(), TaxProfile);
        TClientDataSet& articleTaxes = *objects.tbArtImpto;
        for (articleTaxes.First(); articleTaxes.Active() && !articleTaxes.Eof(); articleTaxes.Next()) {
            appendTax(col(articleTaxes, u"IMPTO_ID"), col(articleTaxes, u"IMPUESTO"), amountOf(articleTaxes, u"ALICUOTA"));
            col(taxes, u"BASE_IMPONIBLE")->SetAsCurrency(base);
            const Currency fixed = amountOf(articleTaxes, u"MONTO_IMPTO");
            const Currency rate = amountOf(articleTaxes, u"ALICUOTA");
            // A fixed amount wins over a rate: the tax adds to fixedSum and its rate stays out of
            // percents, so it is not charged twice. With neither, the row is posted without
            // amounts.
            if (fixed > Currency()) {
                col(taxes, u"IMPTO_MONTO_FIJO")->SetAsCurrency(fixed);
                col(taxes, u"MONTO_IMPTO")->SetAsCurrency(roundedProduct(fixed, quantity, 1, Decimals));
                fixedSum = RoundDecimals(Decimals, fixedSum + fixed);
            } else if (rate > Currency()) {
                col(taxes, u"IMPTO_MONTO_FIJO")->SetAsCurrency(Currency());
                col(taxes, u"MONTO_IMPTO")->SetAsCurrency(roundedProduct(base, rate, 100, Decimals));
                percents = RoundDecimals(Decimals, percents + rate);
            }
            taxes.Post();
        }
    }
    // A tax row posts its line first; the line's figures follow in an edit.
    if (lines.State() != dsEdit && lines.State() != dsInsert)
        lines.Edit();
    col(lines, u"TOT_ALICUOTA")->SetAsCurrency(percents);
    col(lines, u"TOT_IMPTOS_MONTO_FIJO")->SetAsCurrency(fixedSum);
    // Calculated taxes apply the sum of the rates in one rounding: net 10 with 21 and 3 percent is
    // 10 x 124 / 100 = 12.40. Stored ones add the kept amounts. Fixed taxes come last, as the
    // percentages do not bear on them.
    const Currency price = m_kind.StoredTaxes
                               ? RoundDecimals(Decimals, net + percentAmounts) + fixedSum
                               : roundedProduct(net, Currency::fromInt(100) + percents, 100, Decimals) + fixedSum;
    for (const char16_t* name : {u"PR_FINAL", u"PR_FINAL_DET_DR", u"PR_FINAL_DR"})
        col(lines, name)->SetAsCurrency(price);
    // Two decimals, whatever the book uses for prices: 1.2345 is billed as 1.23. Total adds these
    // rounded amounts, so the header equals the sum of its lines.
    const Currency amount = roundedProduct(price, quantity, 1, 2);
    col(lines, u"IMPORTE")->SetAsCurrency(amount);
    const struct
    {
        const char16_t* total;
        Currency unit;
    } totals[] = {{u"PR_NETO_TOTAL", net},   {u"PR_NETO_DR_TOTAL", net},   {u"PR_NETO_DET_DR_TOTAL", net},
                  {u"PR_FINAL_TOTAL", price}, {u"PR_FINAL_DR_TOTAL", price}, {u"PR_FINAL_DET_DR_TOTAL", price}};
    for (const auto& total : totals)
        col(lines, total.total)->SetAsCurrency(roundedProduct(total.unit, quantity, 1, Decimals));
    col(lines, u"SALDO")->SetAsCurrency(Balance ? amount : Currency());
    lines.Post();
    Total += amount;
    if (const TField* note = Concepts.FindField(QStringLiteral("NOTA")); note && !note->AsString().trimmed().isEmpty())
        Notes.append(note->AsString());
}

// Builds and saves one invoice from the concepts and returns its CBTE_ID, or 0 after logging the
// failure under Prefix. CheckParty must have left the book's row open, since decimals, number,
// letter and point of sale are read from it.
int TLiqInvoicing::BuildFactura(const THeader& Header, TClientDataSet& Concepts, const QString& Prefix,
                                const std::function<void(TClientDataSet&)>& Relate)
{
    using namespace LiqInvoicingUnit;
    TMDC& mdc = m_module;
    TMDO& objects = GenModule<TMDO>();
    // Closes the shared datasets on every way out, the returns inside the try included, so the
    // next invoice does not start on this one's rows.
    const auto close = qScopeGuard([&] {
        mdc.tbCbte->Close();
        objects.ClosePerDom();
        mdc.CloseCbteDtoRgo();
    });
    try {
        mdc.ReopenEmpty(*mdc.tbCbte);
        mdc.FillCbteDatosCli(PartyAddressClass);
        mdc.ReopenCbteDtoRgo();
        TClientDataSet& books = *mdc.tbTalonario;
        const int bookDecimals = integerOr(books, u"CANT_DEC", 0);
        const int decimals = bookDecimals >= 1 ? bookDecimals : 2;
        // Only a current-account sale with m_genObligacion set leaves a balance; otherwise each
        // line's SALDO is zero and the header's is not set.
        const bool balance = Header.CondVtaID == CurrentAccount && m_genObligacion;

        TClientDataSet& cbte = *mdc.tbCbte;
        cbte.Append();
        col(cbte, u"CBTEDEF_ID")->SetAsInteger(m_cbteDefID);
        setIfPresent(cbte, u"CBTETIPO_ID", m_cbteTipoID);
        col(cbte, u"ID")->SetAsInteger(Header.CliID);
        col(cbte, u"CBTE_EST_ID")->SetAsInteger(m_cbteEstID);
        col(cbte, u"FEC_EMISION")->SetAsDateTime(Header.FecEmision);
        col(cbte, u"FEC_IMPUT")->SetAsDateTime(Header.Periodo);
        col(cbte, u"FEC_VENC")->SetAsDateTime(Header.FecVenc);
        col(cbte, u"TAL_ID")->SetValue(col(books, u"TAL_ID")->Value());
        col(cbte, u"CBTE_PTOVTA")->SetValue(col(books, u"PTO_VTA")->Value());
        col(cbte, u"CBTE_LETRA")->SetValue(col(books, u"LETRA_CBTE")->Value());
        col(cbte, u"CBTE_NRO")->SetValue(col(books, u"NRO_CBTE")->Value());
        col(cbte, u"COND_VTA_ID")->SetAsInteger(Header.CondVtaID);
        if (Header.CondVtaID == CurrentAccount) {
            col(cbte, u"CTA_ID")->SetAsInteger(Header.CtaID);
            col(cbte, u"CTAMOV_OPER_ID")->SetAsInteger(1);
        }
        col(cbte, u"DISCRIMINA_IVA")->SetAsString(Header.DiscriminaIva ? QStringLiteral("S") : QStringLiteral("N"));
        if (Header.PunitTasaID >= 1) {
            col(cbte, u"PUNIT_TASA_ID")->SetAsInteger(Header.PunitTasaID);
            col(cbte, u"PUNIT_TASA_PORC")->SetAsCurrency(Header.PunitTasaPorc);
        }
        if (Header.CbteGrpID >= 1)
            col(cbte, u"CBTEGRP_ID")->SetAsInteger(Header.CbteGrpID);
        col(cbte, u"PRC_ID")->SetAsInteger(m_kind.PrcID);
        col(cbte, u"IMPORTE")->SetAsCurrency(Currency());
        // Posted with a zero amount first, because the lines need the header's CBTE_ID; the total
        // is known only after them and goes in with a second edit.
        cbte.Post();

        Currency total;
        QStringList notes;
        for (Concepts.First(); !Concepts.Eof(); Concepts.Next())
            addLine(Concepts, decimals, total, notes, balance);
        cbte.Edit();
        col(cbte, u"IMPORTE")->SetAsCurrency(total);
        if (balance)
            col(cbte, u"SALDO")->SetAsCurrency(total);
        if (!notes.isEmpty())
            col(cbte, u"NOTA")->SetAsString(notes.join(u'\n'));
        cbte.Post();

        CalcCbtePie(mdc, *mdc.tbCbteDet, *mdc.tbCbteDetImpto, *mdc.tbCbteDtoRgo, decimals, false, m_kind.PieSecondOption,
                    false);
        TFBClientDataSet& relation = *mdc.tbCbteCbte;
        relation.DeleteAll();
        relation.Append();
        col(relation, u"CBTE_ID")->SetValue(col(cbte, u"CBTE_ID")->Value());
        col(relation, u"CBTE_REL_ID")->SetAsInteger(m_cbteLiqID);
        col(relation, u"CBTE_INI_EST_ID")->SetAsInteger(-1);
        col(relation, u"CBTE_ORIG_EST_ID")->SetAsInteger(-1);
        col(relation, u"CBTEREL_CLASIF_ID")->SetAsInteger(1);
        col(relation, u"CBTE_ORIG")->SetAsString(QStringLiteral("N"));
        if (Relate)
            Relate(relation);
        relation.Post();
        try {
            CheckApplyUpdates(cbte, 0, true);
        } catch (const Exception& error) {
            LogRow(Prefix, error.message());
            return 0;
        }
        return col(cbte, u"CBTE_ID")->AsInteger();
    } catch (const Exception& error) {
        LogRow(Prefix, error.message());
    } catch (const std::exception& error) {
        LogRow(Prefix, QString::fromUtf8(error.what()));
    }
    return 0;
}

QString TLiqInvoicing::prefix(const TParties& Parties, int Item, const TParty& Party) const
{
    // The number is filled in first and both texts in a single arg call: with one call each, a
    // "%1" within the client's code would be taken for a place to fill.
    return Parties.PrefixFormat.arg(Item).arg(Party.CodCli, Party.RzSoc);
}

// By party, rows (7, item 1), (8, item 2), (7, item 3) make two groups, 7 with items 1 and 3, then
// 8 with item 2, in order of first appearance; otherwise each row is a group of its own.
QList<TLiqInvoicing::TGroup> TLiqInvoicing::GroupRows(TClientDataSet& Rows, const TParties& Parties)
{
    QList<TGroup> groups;
    // Holds positions, not pointers, as the list may move its groups when it grows.
    QHash<int, qsizetype> byParty;
    const TField* party = Rows.FieldByName(Parties.PartyField);
    const TField* item = Rows.FieldByName(Parties.ItemField);
    for (Rows.First(); Rows.Active() && !Rows.Eof(); Rows.Next()) {
        const int cliID = party->AsInteger();
        // Rows of one party that come apart still make one invoice.
        if (Parties.ByParty) {
            const auto found = byParty.constFind(cliID);
            if (found != byParty.constEnd()) {
                groups[*found].Items.append(item->AsInteger());
                continue;
            }
            byParty.insert(cliID, groups.size());
        }
        groups.append(TGroup{cliID, {item->AsInteger()}});
    }
    return groups;
}

// The rows are read whole before the first invoice. The result counts the groups that passed the
// checks, even when Build then returned 0, while m_run counts the saved vouchers and one processed
// record per group.
int TLiqInvoicing::InvoiceGroups(TClientDataSet& Rows, int CondVtaID, int PtoVta, const TParties& Parties)
{
    const QList<TGroup> groups = GroupRows(Rows, Parties);
    int built = 0;
    for (const TGroup& group : groups) {
        // Looked at between groups only, so a voucher under way is finished, CAE request included,
        // before the run stops.
        if (m_run.StopRequested())
            break;
        // Set before the group's work can raise: each group begun, refused or failed, closes its
        // book and counts as processed.
        const auto done = qScopeGuard([&] {
            m_module.CloseTalonario();
            m_run.RowDone();
        });
        const TParty party = LoadParty(group.CliID);
        bool ok = true;
        int ctaID = -1;
        QString letra;
        bool discrimina = false;
        // One bad item refuses the whole group, yet the loop goes on so that every failing item
        // gets its own log line.
        for (const int item : group.Items) {
            try {
                if (const int existing = Parties.FindExisting(item, group.CliID); existing > 0)
                    RaiseCliError(Parties.ExistingText.arg(existing));
                CheckParty(party, CondVtaID, PtoVta, ctaID, letra);
                discrimina = DiscriminaIva(party);
            } catch (const EAbort&) {
                // A cancellation ends the run; it is caught before the broader handlers, which
                // would log it as an item's failure.
                throw;
            } catch (const Exception& error) {
                LogRow(prefix(Parties, item, party), error.message());
                ok = false;
            } catch (const std::exception& error) {
                LogRow(prefix(Parties, item, party), QString::fromUtf8(error.what()));
                ok = false;
            }
        }
        if (!ok)
            continue;
        ++built;
        const int cbteID = Parties.Build(group, letra, ctaID, discrimina);
        Authorize(cbteID, prefix(Parties, group.Items.value(0), party), [&] { return Parties.Annul(cbteID, group); });
        if (cbteID > 0)
            m_run.VoucherGenerated();
    }
    Finish();
    return built;
}

// Asks for the CAE of a saved voucher and has the voucher annulled when it is refused. A refusal
// is not raised, since the voucher already exists: it ends as a log line and a count in
// m_withoutCae.
void TLiqInvoicing::Authorize(int CbteID, const QString& Prefix, const std::function<int()>& Annul)
{
    if (CbteID <= 0 || m_webServID < 1)
        return;
    bool refused = true;
    try {
        const Variant reply = GetCbteService().SolicitarCae(m_webServID, CbteID);
        // Accepted only on an array whose first element is false. Another shape, an empty array, a
        // true or an exception counts as refused, so doubt leads to annulment.
        refused = !reply.isArray() || reply.count() < 1 || reply[0].toBool();
    } catch (const std::exception&) {
        refused = true;
    }
    if (!refused)
        return;
    try {
        if (Annul() > 0) {
            ++m_withoutCae;
            LogRow(Prefix, QStringLiteral("No se pudo obtener C.A.E. para el comprobante electrónico generado y fue "
                                          "anulado."));
        } else {
            // An invoice left without CAE must not go unnoticed.
            LogRow(Prefix, QStringLiteral("no se pudo anular el comprobante"));
            ++m_withoutCae;
        }
    } catch (const Exception& error) {
        LogRow(Prefix, error.message());
        ++m_withoutCae;
    } catch (const std::exception& error) {
        LogRow(Prefix, QString::fromUtf8(error.what()));
        ++m_withoutCae;
    }
}

void TLiqInvoicing::Finish()
{
    if (m_finished)
        return;
    // Marked first, so that a failure below does not make the destructor write the summary again.
    m_finished = true;
    // Vouchers left without a CAE still count as generated: 10 generated and 2 of them without
    // give 8 in the last line.
    m_run.Finish(
        {GenLogLine(QStringLiteral("Registros procesados: %1-------------------").arg(m_run.Processed())),
         GenLogLine(QStringLiteral("Comprobantes generados: %1-----------").arg(m_run.Generated())),
         GenLogLine(QStringLiteral("Comprobantes fiscalizados: %1-----------").arg(m_run.Generated() - m_withoutCae))});
    // Read after the summary is written and before m_run goes, whose destructor removes the
    // temporary file. The row is added before ApplyPrcLog, which closes the process log.
    const QString text = m_run.LogText();
    if (!text.isEmpty())
        GetCbteService().AddPrcLog(m_kind.PrcID, 15, m_cbteLiqID, m_kind.PrcLogTitle, text, QStringLiteral("N"));
    m_run.ApplyPrcLog();
}
