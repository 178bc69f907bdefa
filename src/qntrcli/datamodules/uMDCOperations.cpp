/*
 * Fills the voucher datasets held by TMDC from rows already open in this module and in the objects
 * module: counterparty data, article lines, due dates, imputation rows and footer totals. Amounts
 * move in stages. First an amount is spread over the balance lines, or a balance is marked as
 * imputed with its lines. Then the copy methods turn the balances with a positive MONTO_IMPUT into
 * imputation rows of a receipt or a voucher, together with their lines. The methods talk to each
 * other through dataset fields and current rows, so the cursor positions left by the caller and
 * the order of calls both matter.
 */
#include "qntrcli/datamodules/uMDC.h"

#include "common/ToolBox.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDS.h"

#include <QScopeGuard>

#include <cmath>
#include <initializer_list>
#include <tuple>

namespace MDCOperationsUnit {

TField* field(TClientDataSet& dataSet, const char16_t* name)
{
    return dataSet.FieldByName(QString::fromUtf16(name));
}

Currency amount(TClientDataSet& dataSet, const char16_t* name)
{
    return field(dataSet, name)->AsCurrency();
}

// Copies the named fields of the current rows, each to the field of the same name.
void copyFields(TClientDataSet& from, TClientDataSet& to, std::initializer_list<const char16_t*> names)
{
    // The target has to be in insert or edit state already, because the copy neither opens nor
    // posts a row. Values travel as variants, with no conversion to a fixed type on the way.
    for (const char16_t* name : names)
        field(to, name)->SetValue(field(from, name)->Value());
}

// Disables a dataset's controls until the scope ends, on every path.
class ControlsOff
{
public:
    explicit ControlsOff(TClientDataSet& dataSet) : m_dataSet(dataSet) { m_dataSet.DisableControls(); }
    ~ControlsOff() { m_dataSet.EnableControls(); }
    // A copy would enable the controls a second time for a single disable, so the guard can't be
    // copied.
    ControlsOff(const ControlsOff&) = delete;
    ControlsOff& operator=(const ControlsOff&) = delete;

private:
    // Held by reference: the dataset must outlive the guard.
    TClientDataSet& m_dataSet;
};



} // namespace MDCOperationsUnit

// Tells whether the current line earns its discount, which takes a payment that settles the line
// exactly once the discount is counted. With SALDO 100 and a discount of 10, an imputed 90 gives
// true, while 80 or 95 gives false. A line with no discount never qualifies.
bool ImputDetGanaDto(TClientDataSet& Detail)
{
    using namespace MDCOperationsUnit;
    const Currency discount = amount(Detail, u"IMP_DTO_RGO");
    return discount > Currency() && amount(Detail, u"IMP_IMPUT") + discount == amount(Detail, u"SALDO");
}

namespace MDCOperationsUnit {

// The surcharge and the discount that the current line of an imputed
// balance carries, as rows of the imputation's discounts and surcharges.
void appendLineDtoRgo(TClientDataSet& Extra, TClientDataSet& Balances, TClientDataSet& Lines)
{
    // Both the balance and the line have to agree: the balance must carry a surcharge amount, and
    // the line must be of kind 2, the code for surcharges throughout these methods.
    const bool surcharge =
        amount(Balances, u"IMP_RGO") > Currency() && field(Lines, u"ART_DTO_RGO_ID")->AsInteger() == 2;
    const bool discount = amount(Balances, u"IMP_DTO") > Currency() && ImputDetGanaDto(Lines);
    // The two cases are independent, so one line can add two rows, one row or none. A surcharge
    // row takes the whole IMPORTE of the line as its amount, a discount row only the IMP_DTO_RGO.
    for (const auto& [wanted, kind, value] : {std::tuple{surcharge, 2, amount(Lines, u"IMPORTE")},
                                              std::tuple{discount, 1, amount(Lines, u"IMP_DTO_RGO")}}) {
        if (!wanted)
            continue;
        Extra.Append();
        // A surcharge the engine worked out is no line of the voucher's: it
        // is charged to the voucher of its balance.
        const TField& lineCbte = *field(Lines, u"CBTE_ID");
        field(Extra, u"CBTE_ID")->SetValue(lineCbte.IsNull() ? field(Balances, u"CBTE_ID")->Value() : lineCbte.Value());
        field(Extra, u"ART_DTO_RGO_ID")->SetAsInteger(kind);
        copyFields(Lines, Extra, {u"ART_ID", u"COD_ART", u"DESCRIPCION", u"ART_CLASIF_ID"});
        field(Extra, u"LN_CRED_ID")->SetValue(field(Balances, u"LN_CRED_ID")->Value());
        field(Extra, u"MONTO_DTO_RGO")->SetAsCurrency(value);
        Extra.Post();
    }
}

} // namespace MDCOperationsUnit

// Adds up SaldoFinal over the surcharge lines (kind 2) of the imputation detail. It gives zero
// when the detail is closed, and puts the cursor back where the caller had it.
Currency SumImputDetSaldoRgo()
{
    using namespace MDCOperationsUnit;
    TClientDataSet& lines = *MDC().tbCbteImputDet;
    if (!lines.Active())
        return Currency();
    const ControlsOff off(lines);
    const TBookmark kept = lines.GetBookmark();
    // Declared after the controls guard, so it runs first on leaving: the cursor is back on its
    // row before the controls are enabled again. The validity check covers a detail that had no
    // row to mark.
    const auto restore = qScopeGuard([&lines, kept] {
        if (lines.BookmarkValid(kept))
            lines.GotoBookmark(kept);
    });
    Currency total;
    for (lines.First(); !lines.Eof(); lines.Next())
        if (field(lines, u"ART_DTO_RGO_ID")->AsInteger() == 2)
            total = total + amount(lines, u"SaldoFinal");
    return total;
}

// Treats the array as a range, not as a list: just its first and last elements count, both
// included. For {10, 40, 20} the value 15 is inside and 40 is not. An empty array, a value that is
// no array and a range whose first element exceeds its last all contain nothing.
bool IntInArray(const Variant& Values, int Value)
{
    using namespace MDCOperationsUnit;
    if (!Values.isArray() || Values.count() == 0)
        return false;
    const int first = Values[0].toInt();
    const int last = Values[Values.count() - 1].toInt();
    return first <= last && first <= Value && Value <= last;
}

// ---------------------------------------------------------------- counterparty row

namespace MDCOperationsUnit {

// Starts the one counterparty row of a voucher: an empty set with a new row.
void startCounterparty(TMDC& module, TFBClientDataSet& data)
{
    module.ReopenEmpty(data, u"CBTE_DATO_ID"_qs);
    data.Append();
}

// The counterparty row of a client or a provider: the party's names and VAT
// class, the current row of the open addresses when there is one, and its
// code.
// The address copied is the current row of addresses; none when it is null.
void fillPartyCounterparty(TMDC& module, TClientDataSet& party, TClientDataSet* addresses, const char16_t* code)
{
    startCounterparty(module, *module.tbCbteDatos);
    TClientDataSet& data = *module.tbCbteDatos;
    copyFields(party, data, {u"RZ_SOC", u"CUIT", u"IVA_CLASIF_ID", u"IVA_CLASIF"});
    if (addresses)
        copyFields(*addresses, data, {u"DOMICILIO", u"LOC_ID", u"LOCALIDAD", u"CP"});
    copyFields(party, data, {u"DOC_TIPO_ID", u"NRO_DOC", u"NRO_TEL", u"MAIL", u"NOM_FANTASIA"});
    field(data, u"COD_BZO")->SetValue(field(party, code)->Value());
    data.Post();
}

// The person's first address of the class asked for, else its first default
// one, in the order the addresses were read (their keys).
bool locatePartyAddress(TClientDataSet& addresses, int perId, int domClasifId)
{
    // The second search runs only if the first finds nothing. Either one moves the cursor of
    // addresses to the row it finds, and that row is what the caller then copies.
    return addresses.Locate(u"PER_ID;DOM_CLASIF_ID"_qs, Variant::arrayOf({perId, domClasifId}))
        || addresses.Locate(u"PER_ID;DEFECTO"_qs, Variant::arrayOf({perId, u"S"_qs}));
}

} // namespace MDCOperationsUnit

// When the addresses are already open, their current row is used as it stands and DomClasifID
// plays no part. They are read and searched here only if they were closed and DomClasifID is
// positive. If no address is found, the counterparty is still written, without one.
void TMDC::FillCbteDatosCli(int DomClasifID)
{
    using namespace MDCOperationsUnit;
    TMDO& objects = mdo();
    TClientDataSet& client = *objects.tbCliente;
    TClientDataSet& addresses = *objects.tbPerDom;
    // Has to be worked out before the open below, as it also decides whether the search is made
    // and whether the addresses are closed at the end.
    const bool openedHere = !addresses.Active() && DomClasifID > 0;
    if (openedHere) {
        // One read of all the person's addresses serves both choices: the
        // first of the class asked for, else the first default one, in key
        // order as a read of either alone would give.
        objects.tbPerDom->ClearConditions();
        objects.OpenPerDom(field(client, u"PER_ID")->AsInteger());
    }
    // Closes only what this call opened. It fires on leaving the method, so after the address
    // fields have been copied.
    const auto close = qScopeGuard([&objects, openedHere] {
        if (openedHere)
            objects.ClosePerDom();
    });
    bool found = addresses.Active() && !addresses.IsEmpty();
    if (openedHere && found)
        found = locatePartyAddress(addresses, field(client, u"PER_ID")->AsInteger(), DomClasifID);
    fillPartyCounterparty(*this, client, found ? &addresses : nullptr, u"COD_CLI");
}

// Works on addresses the caller has already read, so that several clients can be served from one
// read. The search filters by the current client's PER_ID. The set stays open, but its cursor may
// have moved.
void TMDC::FillCbteDatosCli(int DomClasifID, TClientDataSet& Addresses)
{
    using namespace MDCOperationsUnit;
    TClientDataSet& client = *mdo().tbCliente;
    const bool found =
        Addresses.Active() && locatePartyAddress(Addresses, field(client, u"PER_ID")->AsInteger(), DomClasifID);
    fillPartyCounterparty(*this, client, found ? &Addresses : nullptr, u"COD_CLI");
}

// Takes whatever address row is current, with no search by class or default. The caller chooses
// the address by positioning tbPerDom.
void TMDC::FillCbteDatosProv()
{
    using namespace MDCOperationsUnit;
    TMDO& objects = mdo();
    TClientDataSet& addresses = *objects.tbPerDom;
    fillPartyCounterparty(*this, *objects.tbProveedor,
                          addresses.Active() && !addresses.IsEmpty() ? &addresses : nullptr, u"COD_PROV");
}

// Copies just three identity fields from the company row; no address fields are filled.
void TMDC::FillCbteDatosSistema()
{
    using namespace MDCOperationsUnit;
    TClientDataSet& company = *mdo().tbSistema;
    startCounterparty(*this, *tbCbteDatos);
    copyFields(company, *tbCbteDatos, {u"RZ_SOC", u"CUIT", u"IVA_CLASIF_ID"});
    tbCbteDatos->Post();
}

void TMDC::FillCbteDatosBanco()
{
    using namespace MDCOperationsUnit;
    TClientDataSet& bank = *mdo().tbBanco;
    TClientDataSet& data = *tbCbteDatos;
    startCounterparty(*this, *tbCbteDatos);
    copyFields(bank, data, {u"RZ_SOC", u"CUIT", u"IVA_CLASIF_ID", u"LOC_ID", u"DOC_TIPO_ID", u"NRO_DOC"});
    // The bank row names these three fields differently from the counterparty row, so they can't
    // go through copyFields.
    field(data, u"DOMICILIO")->SetValue(field(bank, u"DOM")->Value());
    field(data, u"NRO_TEL")->SetValue(field(bank, u"TEL")->Value());
    field(data, u"NOM_FANTASIA")->SetValue(field(bank, u"NOM_SUC")->Value());
    data.Post();
}

// Fills the record from the current row of tbProveedor. ProvID is stored but not used to find the
// row, so the provider must have been opened on that id beforehand.
void TMDC::FillProvCbteData(int ProvID, TCbteDataRecord& Data)
{
    using namespace MDCOperationsUnit;
    InitCbteData(Data);
    Data.BzoID = 2;
    Data.ID = ProvID;
    TClientDataSet& provider = *mdo().tbProveedor;
    // The record has been reset by now and carries its kind and id, so an early return leaves no
    // data from an earlier use.
    if (ProvID <= 0 || !provider.Active())
        return;
    const auto text = [&provider](const char16_t* name) { return field(provider, name)->AsString(); };
    const auto number = [&provider](const char16_t* name) { return field(provider, name)->AsInteger(); };
    Data.RzSoc = text(u"RZ_SOC");
    Data.NomFantasia = text(u"NOM_FANTASIA");
    Data.NroDoc = number(u"NRO_DOC");
    Data.Cuit = text(u"CUIT");
    Data.Codigo = text(u"COD_PROV");
    Data.IvaClasifID = number(u"IVA_CLASIF_ID");
    Data.ImptoGanClasifID = number(u"IMPTO_GAN_CLASIF_ID");
    Data.ImptoSSClasifID = number(u"IMPTO_SS_CLASIF_ID");
    Data.IbTipoID = number(u"IB_TIPO_ID");
    Data.ConvMulti = text(u"CONV_MULTI");
}


// ---------------------------------------------------------------- lines and due dates

void TMDC::AddCbteDetArt(TClientDataSet& DataSet, int ArtID, Currency Precio)
{
    using namespace MDCOperationsUnit;
    TMDO& objects = mdo();
    objects.OpenArticulo(ArtID, TDateTime());
    // The article must stay open until its fields are copied, and is closed on any exit after
    // that.
    const auto close = qScopeGuard([&objects] { objects.CloseArticulo(); });
    TClientDataSet& article = *objects.tbArticulo;
    DataSet.Append();
    copyFields(article, DataSet, {u"ART_ID", u"COD_ART", u"DESCRIPCION", u"ART_CLASIF_ID"});
    for (const char16_t* price : {u"PR_NETO", u"PR_FINAL", u"PR_NETO_DR", u"PR_FINAL_DR", u"IMPORTE"})
        field(DataSet, price)->SetAsCurrency(Precio);
    field(DataSet, u"PORC_DTO_RGO")->SetAsCurrency(Currency());
    field(DataSet, u"IMP_DTO_RGO")->SetAsCurrency(Currency());
    DataSet.Post();
}

// Rebuilds the due dates from the voucher's header: one row for FEC_VENC and, if the sale
// condition calls for it, a second for FEC_VENC2 with its interest. Earlier rows are dropped
// first, so repeated calls don't pile up rows, and a voucher with no first date ends up with none.
void TMDC::BuildCbteVenc(TClientDataSet& Cbte)
{
    using namespace MDCOperationsUnit;
    TClientDataSet& dueDates = *tbCbteVenc;
    if (!dueDates.Active() || !Cbte.Active())
        return;
    const ControlsOff off(dueDates);
    if (!dueDates.IsEmpty())
        tbCbteVenc->DeleteAll();
    TField* firstDate = field(Cbte, u"FEC_VENC");
    if (firstDate->IsNull())
        return;
    const Currency importe = amount(Cbte, u"IMPORTE");
    dueDates.Append();
    field(dueDates, u"CBTE_ID")->SetValue(field(Cbte, u"CBTE_ID")->Value());
    field(dueDates, u"NRO_VENC")->SetAsInteger(1);
    field(dueDates, u"FECHA")->SetValue(firstDate->Value());
    field(dueDates, u"IMP_NETO")->SetAsCurrency(importe);
    field(dueDates, u"IMPORTE")->SetAsCurrency(importe);
    field(dueDates, u"COD_QRY_ID")->SetValue(field(Cbte, u"COD_QRY_ID")->Value());
    dueDates.Post();

    TField* secondDate = field(Cbte, u"FEC_VENC2");
    // A second due date needs both a date and sale condition 2; otherwise the first row stands
    // alone.
    if (secondDate->IsNull() || field(Cbte, u"COND_VTA_ID")->AsInteger() != 2)
        return;
    dueDates.Append();
    field(dueDates, u"CBTE_ID")->SetValue(field(Cbte, u"CBTE_ID")->Value());
    field(dueDates, u"NRO_VENC")->SetAsInteger(2);
    field(dueDates, u"FECHA")->SetValue(secondDate->Value());
    const int function = field(Cbte, u"IMP_VENC2_FUNC_ID")->AsInteger();
    // The amount must be positive because it divides the interest below. Without a formula the
    // second row is posted with its number and date but no amounts.
    if (function > 0 && importe > Currency()) {
        TMDS* script = TCustomDM::Find<TMDS>();
        // The formula computes in four decimals; what is owed is in cents.
        const Currency second = script ? RoundDecimals(2, script->EvalDataSetFunc(function, Cbte)) : Currency();
        field(dueDates, u"IMPORTE")->SetAsCurrency(second);
        // Dates are day counts held as floating point, so the time of day is cut off both and the
        // difference is rounded to a whole number. From the 10th at 18:00 to the 20th at 09:00
        // gives 10 days.
        const qint64 days = std::llround(secondDate->AsDateTime().datePart().value() -
                                         firstDate->AsDateTime().datePart().value());
        field(dueDates, u"DIAS_VENC")->SetAsInteger(int(days));
        field(dueDates, u"IMP_NETO")->SetAsCurrency(importe);
        // With an amount of 1000.00 and a formula result of 1050.0049, the second amount is
        // 1050.00, the interest 50.00 and the rate 50 * 100 / 1000 = 5. Multiplying first keeps
        // digits that a small quotient would lose in four decimals.
        const Currency interest = second - importe;
        field(dueDates, u"IMP_TASA")->SetAsCurrency(interest);
        field(dueDates, u"PORC_TASA")->SetAsCurrency(interest * Currency::fromInt(100) / importe);
    }
    field(dueDates, u"COD_QRY_ID")->SetValue(field(Cbte, u"COD_QRY_ID")->Value());
    dueDates.Post();

    const int surchargeArticle = field(Cbte, u"VENC2_ART_ID")->AsInteger();
    if (surchargeArticle <= 0)
        return;
    TClientDataSet& detail = *tbCbteVencDet;
    detail.Append();
    field(detail, u"ART_ID")->SetAsInteger(surchargeArticle);
    // The surcharge period starts the day after the first due date and ends on the second one.
    field(detail, u"FEC_INI")->SetAsDateTime(firstDate->AsDateTime().addDays(1));
    field(detail, u"FEC_FIN")->SetValue(field(dueDates, u"FECHA")->Value());
    // Relies on dueDates still standing on the second row, just posted above.
    copyFields(dueDates, detail, {u"DIAS_VENC", u"IMP_NETO", u"PORC_TASA", u"IMP_TASA"});
    detail.Post();
}

// ---------------------------------------------------------------- spreading

Currency TMDC::spreadOverLines(TClientDataSet& Lines, Currency Importe, Currency HeaderBalance)
{
    using namespace MDCOperationsUnit;
    Currency total;
    {
        const ControlsOff off(Lines);
        Currency rest = Importe;
        for (Lines.First(); !Lines.Eof(); Lines.Next()) {
            Lines.Edit();
            const Currency balance = amount(Lines, u"SALDO");
            // The smaller of balance and rest. A negative balance is therefore taken whole and
            // raises the rest for the lines that follow.
            const Currency imputed = balance <= rest ? balance : rest;
            rest = rest - imputed;
            field(Lines, u"IMP_IMPUT")->SetAsCurrency(imputed);
            Lines.Post();
            total = total + imputed;
        }
    }
    // Covers lines that add up to less than the header. If they sum to 80 under a header balance
    // of 100, an Importe of 90 returns 90 and one of 120 returns 100, although the lines
    // themselves hold only 80.
    if (total < HeaderBalance && total < Importe)
        return Importe >= HeaderBalance ? HeaderBalance : Importe;
    return total;
}

// Spreads over the lines of the current tbCbteSaldosImput row. An amount of zero or less returns
// zero and leaves the lines as they were, so it doesn't clear an earlier spread.
Currency TMDC::SpreadSaldosImputDet(Currency Importe)
{
    using namespace MDCOperationsUnit;
    if (Importe <= Currency())
        return Currency();
    return spreadOverLines(*tbCbteSaldosImputDet, Importe, amount(*tbCbteSaldosImput, u"SALDO"));
}

Currency TMDC::SpreadCbteImputDet(Currency Importe)
{
    using namespace MDCOperationsUnit;
    if (Importe <= Currency())
        return Currency();
    const Currency balance = amount(*tbCbteSaldos, u"SALDO_FINAL");
    // Balances of this voucher type are imputed whole, never by line.
    if (field(*tbCbteSaldos, u"CBTETIPO_ID")->AsInteger() == 21)
        return Importe >= balance ? balance : Importe;
    return spreadOverLines(*tbCbteImputDet, Importe, balance);
}

// Covers each row's IMPORTE in turn and records the covered part in SALDO. Rows of 100 and 50 with
// 120 to spread get 100 and 20. Zero is accepted and sets the SALDO of positive rows to zero,
// while a negative amount changes nothing.
void TMDC::SpreadImporteOverSaldo(TClientDataSet& DataSet, Currency Importe)
{
    using namespace MDCOperationsUnit;
    if (Importe < Currency())
        return;
    const ControlsOff off(DataSet);
    for (DataSet.First(); !DataSet.Eof(); DataSet.Next()) {
        DataSet.Edit();
        const Currency rowAmount = amount(DataSet, u"IMPORTE");
        if (Importe >= rowAmount) {
            field(DataSet, u"SALDO")->SetAsCurrency(rowAmount);
            Importe = Importe - rowAmount;
        } else {
            field(DataSet, u"SALDO")->SetAsCurrency(Importe);
            Importe = Currency();
        }
        DataSet.Post();
    }
}

// ---------------------------------------------------------------- imputation detail

void TMDC::UpdateSaldoFromImputDet()
{
    using namespace MDCOperationsUnit;
    TClientDataSet& balance = *tbCbteSaldos;
    TClientDataSet& lines = *tbCbteImputDet;
    // Brings the header's balance to the terms of the lines before sharing it out. With
    // SALDO_FINAL 1030, a surcharge of 50, a discount of 20 and surcharge lines worth 50, the rest
    // is 1030 - 50 + 20 + 50 = 1050, enough for one line of 1000 and the surcharge line of 50.
    Currency rest = amount(balance, u"SALDO_FINAL") - amount(balance, u"IMP_RGO") + amount(balance, u"IMP_DTO") +
                    SumImputDetSaldoRgo();
    const ControlsOff off(lines);
    const TBookmark kept = lines.GetBookmark();
    for (lines.First(); !lines.Eof(); lines.Next()) {
        lines.Edit();
        const Currency lineBalance = amount(lines, u"SaldoFinal");
        const Currency imputed = rest >= lineBalance ? lineBalance : rest;
        field(lines, u"IMP_IMPUT")->SetAsCurrency(imputed);
        rest = rest - imputed;
        lines.Post();
    }
    // The mark may not be valid, for example when there was no row to mark; the cursor then goes
    // to the first line.
    if (lines.BookmarkValid(kept))
        lines.GotoBookmark(kept);
    else
        lines.First();
}

void TMDC::ClearImputDet()
{
    using namespace MDCOperationsUnit;
    if (!tbCbteSaldos->Active())
        return;
    TClientDataSet& lines = *tbCbteImputDet;
    const ControlsOff off(lines);
    for (lines.First(); !lines.Eof(); lines.Next()) {
        lines.Edit();
        // Surcharges are always paid whole.
        const bool surcharge = field(lines, u"ART_DTO_RGO_ID")->AsInteger() == 2;
        field(lines, u"IMP_IMPUT")->SetAsCurrency(surcharge ? amount(lines, u"SaldoFinal") : Currency());
        lines.Post();
    }
}

// Marks the current balance as imputed in full, or takes the imputation back. The balance and its
// lines are changed together, so that MONTO_IMPUT on the header agrees in sense with IMP_IMPUT on
// the lines. Clearing sets the header to zero even though surcharge lines keep their amount.
void TMDC::UpdateSaldosImput(bool Imputar)
{
    using namespace MDCOperationsUnit;
    TClientDataSet& balance = *tbCbteSaldos;
    balance.Edit();
    if (Imputar) {
        UpdateSaldoFromImputDet();
        field(balance, u"MONTO_IMPUT")->SetAsCurrency(amount(balance, u"SALDO_FINAL"));
    } else {
        ClearImputDet();
        field(balance, u"MONTO_IMPUT")->SetAsCurrency(Currency());
    }
    balance.Post();
}

// Writes the maximum discount of each article in the credit line onto the matching imputation
// line. With ApplyToLines it also grants that maximum as the discount, but only on lines that
// still have a balance.
void TMDC::SetImputDetMaxDto(int LnCredID, bool ApplyToLines)
{
    using namespace MDCOperationsUnit;
    TClientDataSet& lines = *tbCbteImputDet;
    if (LnCredID <= 0 || !lines.Active() || lines.IsEmpty())
        return;
    OpenArtLinea(LnCredID, 0);
    const auto close = qScopeGuard([this] { CloseArtLinea(); });
    TClientDataSet& articles = *tbArtLinea;
    for (articles.First(); !articles.Eof(); articles.Next()) {
        // Articles of the credit line that aren't on the voucher are passed over.
        if (!lines.Locate(u"ART_ID"_qs, field(articles, u"ART_ID")->Value()))
            continue;
        lines.Edit();
        const Currency maximum = amount(articles, u"PORC_MAX_DTO");
        field(lines, u"PORC_MAX_DTO")->SetAsCurrency(maximum);
        if (ApplyToLines && amount(lines, u"SALDO") > Currency())
            field(lines, u"PORC_DTO_RGO")->SetAsCurrency(maximum);
        lines.Post();
    }
}

// ---------------------------------------------------------------- copies into imputation rows

// One imputation row per balance with an amount imputed now, with its lines.
void TMDC::copyToImputRows(TClientDataSet& Imput, TClientDataSet& ImputDet, TClientDataSet& Header)
{
    using namespace MDCOperationsUnit;
    TClientDataSet& balances = *tbCbteSaldos;
    TClientDataSet& lines = *tbCbteImputDet;
    // The target is recognised by identity: discount, surcharge and new due date rows are written
    // for receipts only.
    const bool receipt = &Imput == tbRecImput;
    for (balances.First(); !balances.Eof(); balances.Next()) {
        if (amount(balances, u"MONTO_IMPUT") <= Currency())
            continue;
        // The parent is kept only for relation class 2; -1 stands for no parent, and the lines of
        // the same balance carry the same value.
        const Variant parent = field(balances, u"CBTEREL_CLASIF_ID")->AsInteger() == 2
                                   ? field(balances, u"CBTE_PARENT_ID")->Value()
                                   : Variant(-1);
        Imput.Append();
        field(Imput, u"CBTE_CANCEL_ID")->SetValue(field(balances, u"CBTE_ID")->Value());
        copyFields(balances, Imput,
                   {u"SALDO", u"IMP_RGO", u"IMP_DTO", u"MONTO_IMPUT", u"BZO_ID", u"CTA_ID", u"LN_CRED_ID"});
        field(Imput, u"CBTE_PARENT_ID")->SetValue(parent);
        copyFields(Header, Imput, {u"ID", u"USR_ID", u"FEC_EMISION"});
        // Posted before its lines are added, so that the detail rows have an existing row to
        // belong to.
        Imput.Post();
        for (lines.First(); !lines.Eof(); lines.Next()) {
            // Must come before the filter below, otherwise a surcharge with no voucher line would
            // be skipped and lost from the receipt.
            if (receipt)
                appendLineDtoRgo(*tbRecImputDtoRgo, balances, lines);
            // A surcharge the engine added has no voucher line: it travels
            // as a surcharge row, never as an imputed line.
            if (amount(lines, u"MontoImput") <= Currency() || field(lines, u"CBTEDET_ID")->AsInteger() <= 0)
                continue;
            ImputDet.Append();
            copyFields(lines, ImputDet, {u"CBTEDET_ID", u"SALDO", u"ART_ID"});
            field(ImputDet, u"PORC_DTO")->SetValue(field(lines, u"PORC_DTO_RGO")->Value());
            field(ImputDet, u"MONTO_DTO")->SetValue(field(lines, u"IMP_DTO_RGO")->Value());
            field(ImputDet, u"MONTO_IMPUT")->SetAsCurrency(amount(lines, u"MontoImput"));
            field(ImputDet, u"CBTE_PARENT_ID")->SetValue(parent);
            ImputDet.Post();
        }
        // A new due date goes along only if the balance asks for it with SAVE_NEW_VENC and counts
        // at least one day.
        if (!receipt || field(balances, u"SAVE_NEW_VENC")->AsString() != u"S" ||
            field(balances, u"VENC_DIAS")->AsInteger() <= 0)
            continue;
        TClientDataSet& dueDate = *tbCbteCancelVenc;
        dueDate.Append();
        field(dueDate, u"CBTE_ID")->SetValue(field(balances, u"CBTE_ID")->Value());
        field(dueDate, u"FECHA")->SetValue(field(balances, u"VENC_FECHA")->Value());
        field(dueDate, u"DIAS_VENC")->SetValue(field(balances, u"VENC_DIAS")->Value());
        field(dueDate, u"IMP_NETO")->SetValue(field(balances, u"VENC_IMP_NETO")->Value());
        field(dueDate, u"PORC_TASA")->SetValue(field(balances, u"VENC_PORC_TASA")->Value());
        field(dueDate, u"IMP_TASA")->SetValue(field(balances, u"VENC_IMP_TASA")->Value());
        field(dueDate, u"IMPORTE")->SetValue(field(balances, u"VENC_IMPORTE")->Value());
        dueDate.Post();
        TClientDataSet& dueLines = *tbCbteImputVencDet;
        for (dueLines.First(); !dueLines.Eof(); dueLines.Next()) {
            tbCbteCancelVencDet->Append();
            copyFields(dueLines, *tbCbteCancelVencDet,
                       {u"ART_ID", u"FEC_INI", u"FEC_FIN", u"DIAS_VENC", u"IMP_NETO", u"PORC_TASA", u"IMP_TASA"});
            tbCbteCancelVencDet->Post();
        }
    }
    // The loop leaves the cursor at the end, so the caller gets it back on the first balance.
    balances.First();
}

void TMDC::CopySaldosToRecImput()
{
    using namespace MDCOperationsUnit;
    // Nested in the receipt: its own rows go, the receipt's changes stay.
    tbRecImput->DeleteAll();
    CreateEmpty(*tbRecImputDtoRgo);
    CreateEmpty(*tbCbteCancelVenc);
    copyToImputRows(*tbRecImput, *tbRecImputDet, *tbRecibo);
}

// Produces the same discount and surcharge rows as the receipt copy, without touching the
// imputation rows. It starts from an empty set, so calling it again doesn't double them.
void TMDC::BuildRecImputDtoRgo()
{
    using namespace MDCOperationsUnit;
    CreateEmpty(*tbRecImputDtoRgo);
    TClientDataSet& balances = *tbCbteSaldos;
    TClientDataSet& lines = *tbCbteImputDet;
    TClientDataSet& extra = *tbRecImputDtoRgo;
    for (balances.First(); !balances.Eof(); balances.Next()) {
        if (amount(balances, u"MONTO_IMPUT") <= Currency())
            continue;
        for (lines.First(); !lines.Eof(); lines.Next())
            appendLineDtoRgo(extra, balances, lines);
    }
    balances.First();
}

// Copies the second group of balances, the ones applied to the document instead of cancelled by
// it: the balance's voucher goes to CBTE_APLIC_ID and CBTE_CANCEL_ID is -1. These rows have no
// parent, surcharge or discount. Nothing is cleared here, so the rows add to those already
// present.
void TMDC::copySaldosImputTo(TClientDataSet& Imput, TClientDataSet& ImputDet, TClientDataSet& Header)
{
    using namespace MDCOperationsUnit;
    TClientDataSet& balances = *tbCbteSaldosImput;
    if (!balances.Active())
        return;
    TClientDataSet& lines = *tbCbteSaldosImputDet;
    for (balances.First(); !balances.Eof(); balances.Next()) {
        if (amount(balances, u"MONTO_IMPUT") <= Currency())
            continue;
        Imput.Append();
        field(Imput, u"CBTE_CANCEL_ID")->SetAsInteger(-1);
        field(Imput, u"CBTE_APLIC_ID")->SetValue(field(balances, u"CBTE_ID")->Value());
        copyFields(balances, Imput, {u"SALDO", u"MONTO_IMPUT", u"BZO_ID", u"CTA_ID", u"LN_CRED_ID"});
        field(Imput, u"IMP_RGO")->SetAsCurrency(Currency());
        field(Imput, u"IMP_DTO")->SetAsCurrency(Currency());
        field(Imput, u"CBTE_PARENT_ID")->SetAsInteger(-1);
        copyFields(Header, Imput, {u"ID", u"USR_ID", u"FEC_EMISION"});
        Imput.Post();
        for (lines.First(); !lines.Eof(); lines.Next()) {
            if (amount(lines, u"IMP_IMPUT") <= Currency())
                continue;
            ImputDet.Append();
            copyFields(lines, ImputDet, {u"CBTEDET_ID", u"SALDO", u"ART_ID"});
            field(ImputDet, u"MONTO_IMPUT")->SetAsCurrency(amount(lines, u"IMP_IMPUT"));
            field(ImputDet, u"CBTE_PARENT_ID")->SetAsInteger(-1);
            ImputDet.Post();
        }
    }
}

// Call it after CopySaldosToRecImput, which deletes the receipt's imputation rows and would take
// these with it.
void TMDC::CopySaldosImputToRecImput()
{
    using namespace MDCOperationsUnit;
    copySaldosImputTo(*tbRecImput, *tbRecImputDet, *tbRecibo);
}

void TMDC::CopySaldosToCbteImput()
{
    using namespace MDCOperationsUnit;
    // Pending changes are dropped before the set is created again empty.
    if (tbCbte_Imput->Active())
        tbCbte_Imput->CancelUpdates();
    CreateEmpty(*tbCbte_Imput);
    copyToImputRows(*tbCbte_Imput, *tbCbte_ImputDet, *tbCbte);
}

// Adds to what CopySaldosToCbteImput wrote, and has to follow it, since that method empties the
// same set.
void TMDC::CopySaldosImputToCbteImput()
{
    using namespace MDCOperationsUnit;
    copySaldosImputTo(*tbCbte_Imput, *tbCbte_ImputDet, *tbCbte);
}

// ---------------------------------------------------------------- footer

void TMDC::writePieTotal(TClientDataSet& Pie, Currency Importe)
{
    using namespace MDCOperationsUnit;
    Pie.Append();
    field(Pie, u"NRO_ORDEN")->SetAsInteger(0);
    field(Pie, u"TEXTO")->SetAsString(u"Total"_qs);
    field(Pie, u"PORC")->SetAsCurrency(Currency());
    field(Pie, u"BASE_IMPONIBLE")->SetAsCurrency(Importe);
    field(Pie, u"MONTO_IMPTO")->SetAsCurrency(Currency());
    field(Pie, u"IMPORTE")->SetAsCurrency(Importe);
    Pie.Post();
}

void TMDC::FillRecPieTotal()
{
    using namespace MDCOperationsUnit;
    // The receipt's footer is only its total: earlier footer rows go.
    tbRecPie->DeleteAll();
    writePieTotal(*tbRecPie, amount(*tbRecibo, u"IMPORTE"));
}

void TMDC::UpdateCbtePieTotal()
{
    using namespace MDCOperationsUnit;
    if (!tbCbte->Active())
        return;
    // The header takes the sum of its lines only while it is being edited. Otherwise the stored
    // IMPORTE is used as it is, so refreshing the footer doesn't alter a voucher at rest.
    if (tbCbte->IsEditing())
        field(*tbCbte, u"IMPORTE")->SetAsCurrency(tbCbteDet->SumField(u"IMPORTE"_qs));
    SetCbtePieTotal(amount(*tbCbte, u"IMPORTE"));
}

void TMDC::SetCbtePieTotal(Currency Importe)
{
    // The voucher's one footer row replaces whatever the last recomputation wrote.
    tbCbtePie->DeleteAll();
    writePieTotal(*tbCbtePie, Importe);
}

// Sums the field named FieldName over the footer rows whose kind, DEL mark and order number all
// match. NroOrdenRange is read as first to last, so {1, 9} takes orders 1 to 9, and an empty array
// gives zero.
Currency TMDC::SumPieByBzo(TClientDataSet& DataSet, const QString& FieldName, int BzoID, const Variant& NroOrdenRange,
                           const QString& Del)
{
    using namespace MDCOperationsUnit;
    if (!DataSet.Active())
        return Currency();
    TClientDataSet rows;
    // The walk uses a cloned cursor over the same data, so the caller's current row doesn't move.
    rows.CloneCursor(&DataSet, true);
    Currency total;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        const TField* kind = field(rows, u"BZO_ID");
        // A null kind is tested on its own so that it can't pass for a number when compared with
        // BzoID.
        if (kind->IsNull() || kind->AsInteger() != BzoID)
            continue;
        if (field(rows, u"DEL")->AsString() != Del)
            continue;
        if (!IntInArray(NroOrdenRange, field(rows, u"NRO_ORDEN")->AsInteger()))
            continue;
        total = total + rows.FieldByName(FieldName)->AsCurrency();
    }
    return total;
}
