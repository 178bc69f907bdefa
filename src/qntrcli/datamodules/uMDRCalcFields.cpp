/*
 * Declares the extra columns that report datasets need and attaches the handlers that fill them:
 * amounts in words, padded numbers, voucher descriptions, terms with their rates and the QR
 * address. wireCalcFields pairs each dataset's declarations with one OnCalcFields handler, and the
 * small helpers before it read, format and write the fields of the current row. A handler runs in
 * both calculation passes and first checks which one is under way, so that it writes only the
 * fields declared for that pass. Where one calculated field is built from another, the source has
 * to be set first.
 */
#include "qntrcli/datamodules/uMDR.h"

#include "common/Exceptions.h"
#include "common/FormatStrings.h"
#include "common/ToolBox.h"
#include "midas/Field.h"
#include "midas/FBSnap.h"
#include "qntrcli/datamodules/InstalmentPaymentFigures.h"
#include "qntrcli/datamodules/uCtasService.h"

#include <cmath>
#include <initializer_list>

// The calculated fields that make report rows printable. Stored ones are
// computed once per row (the internal-calc pass); the others on every
// record change.
namespace MDRCalcFieldsUnit {

struct CalcField
{
    const char* name;
    TFieldType type;
    // Counts for the string fields; the currency and integer fields leave it at 0.
    int size = 0;
};

// Both kinds of field go through here and differ only in the kind passed on. Names are read as
// Latin-1, and handlers find the fields again by the same literal, so a renamed field has to
// change in both places.
void declare(TFBClientDataSet& dataSet, TFieldKind kind, std::initializer_list<CalcField> fields)
{
    for (const CalcField& field : fields)
        dataSet.AddField(QString::fromLatin1(field.name), field.type, field.size, kind);
}

void stored(TFBClientDataSet& dataSet, std::initializer_list<CalcField> fields)
{
    declare(dataSet, fkInternalCalc, fields);
}

void calculated(TFBClientDataSet& dataSet, std::initializer_list<CalcField> fields)
{
    declare(dataSet, fkCalculated, fields);
}

// The dataset calls one handler for both passes, and its state tells them apart. A handler for
// stored fields returns when this is false, one for calculated fields when it is true; tbRec and
// tbCliServiciosDet have both kinds and branch on it.
bool inStoredPass(const TClientDataSet& dataSet)
{
    return dataSet.State() == dsInternalCalc;
}

// The field's text; empty for a column the provider did not send.
QString text(const TClientDataSet& dataSet, const char* name)
{
    const TField* field = dataSet.FindField(QString::fromLatin1(name));
    return field ? field->AsString() : QString();
}

// A column absent from the dataset reads as null, so callers handle it with the same test as a
// blank value.
Variant value(const TClientDataSet& dataSet, const char* name)
{
    const TField* field = dataSet.FindField(QString::fromLatin1(name));
    return field ? field->Value() : Variant::null();
}

// Unlike the readers above, this expects the field to exist: a target must have been declared on
// the dataset before its handler runs.
void set(TClientDataSet& dataSet, const char* name, const Variant& newValue)
{
    dataSet.FieldByName(QString::fromLatin1(name))->SetValue(newValue);
}

// Each %s takes the next field's text.
QString formatted(const TClientDataSet& dataSet, const char* pattern, std::initializer_list<const char*> names)
{
    // Only the pattern is scanned, so a "%s" inside a field's own text is printed as it is. The
    // literal characters stay even when a field is empty: "%s %s-%s" with "FAC", "" and "125"
    // gives "FAC -125".
    QString result;
    auto next = names.begin();
    const QString format = QString::fromLatin1(pattern);
    for (int i = 0; i < format.size(); ++i) {
        if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u's') {
            // A placeholder beyond the last name prints nothing.
            if (next != names.end())
                result += text(dataSet, *next++);
            // Skips the "s" of the placeholder; the loop's own step skips the "%".
            ++i;
        } else {
            result += format[i];
        }
    }
    return result;
}

// The amount in lower-case words; a value the conversion refuses leaves the field as it was.
void words(TClientDataSet& dataSet, const char* target, const char* source, bool withCents = true)
{
    // A blank or absent amount is written out as zero, not left empty. Only an error of type
    // Exception is absorbed; anything else reaches the caller.
    const Variant amount = value(dataSet, source);
    try {
        const Currency figure = amount.isEmptyOrNull() ? Currency() : amount.toCurrency();
        set(dataSet, target, AmountToWords(figure, true, withCents));
    } catch (const Exception&) {
    }
}

// Pads with zeros on the left and never cuts: "125" to 8 digits gives "00000125", a longer text
// stays whole, and an empty one becomes all zeros.
QString padded(const TClientDataSet& dataSet, const char* name, int digits)
{
    return text(dataSet, name).rightJustified(digits, u'0');
}

// IMPORTE / CANT; empty for a line without quantity.
void unitAmount(TClientDataSet& line)
{
    // ImpUnitario is a calculated field, so the stored pass has nothing to write here.
    if (inStoredPass(line))
        return;
    const Variant quantity = value(line, "CANT");
    const Variant amount = value(line, "IMPORTE");
    // The zero test keeps the division below from dividing by zero. An amount of 100 with a
    // quantity of 4 gives 25; with a quantity of 0 or blank the field is null, which prints
    // differently from a price of zero.
    if (quantity.isEmptyOrNull() || amount.isEmptyOrNull() || quantity.toCurrency() == Currency()) {
        set(line, "ImpUnitario", Variant::null());
        return;
    }
    set(line, "ImpUnitario", amount.toCurrency() / quantity.toCurrency());
}

// The tax agency's QR of an authorised voucher: its address with the voucher's
// data as base64 JSON. The issuer's CUIT leads the bar code the agency gave.
QString agencyQr(const TClientDataSet& voucher)
{
    // Without an authorisation code there is nothing to verify, so the field stays empty and the
    // address is not built.
    const QString cae = text(voucher, "CAE").trimmed();
    if (cae.isEmpty())
        return {};
    const Variant issued = value(voucher, "FEC_EMISION");
    const Variant amount = value(voucher, "IMPORTE");
    // The numeric values pass through integer conversion because JSON allows no leading zeros: a
    // CBTE_PTOVTA of "0003" becomes 3, and text that is no number becomes 0, which keeps the JSON
    // well formed. The CUIT, the first 11 characters of COD_BARRA, and the authorisation code need
    // 64 bits. The amount gets two decimals and a point even where the locale writes a comma, so
    // 1234,5 becomes 1234.50.
    const QString json =
        u"{\"ver\":1,\"fecha\":\"%1\",\"cuit\":%2,\"ptoVta\":%3,\"tipoCmp\":%4,\"nroCmp\":%5,\"importe\":%6,"
        "\"moneda\":\"PES\",\"ctz\":1,\"tipoCodAut\":\"E\",\"codAut\":%7}"_qs
            .arg(issued.isEmptyOrNull() ? QString() : FormatDateTime(u"yyyy-mm-dd"_qs, issued.toDateTime()))
            .arg(text(voucher, "COD_BARRA").left(11).toLongLong())
            .arg(text(voucher, "CBTE_PTOVTA").toInt())
            .arg(text(voucher, "AFIP_CBTETIPO_ID").toInt())
            .arg(text(voucher, "CBTE_NRO").toLongLong())
            .arg(amount.isEmptyOrNull() ? u"0"_qs : FormatCurr(u"0.00"_qs, amount.toCurrency()).replace(u',', u'.'))
            .arg(cae.toLongLong());
    return u"https://www.afip.gob.ar/fe/qr/?p="_qs + QString::fromLatin1(json.toUtf8().toBase64());
}

// Numbers are used as stored, without padding: point of sale 3, number 125 and letter B give
// "3-125-B" after the description.
void voucherDescription(TClientDataSet& dataSet, const char* target)
{
    set(dataSet, target, formatted(dataSet, "%s %s-%s-%s", {"CBTE_DSCR", "CBTE_PTOVTA", "CBTE_NRO", "CBTE_LETRA"}));
}

// Whole days from the start field to FEC_VENC, the amount in words and the
// yearly rate the interest (ImpEstimulo) earns on the capital field.
void dueDaysFrom(TClientDataSet& dataSet, const char* start, const char* capital)
{
    if (inStoredPass(dataSet))
        return;
    const Variant from = value(dataSet, start);
    const Variant due = value(dataSet, "FEC_VENC");
    // Done before the date check, so the amount in words is there even for a row that has no term.
    words(dataSet, "ImpLetras", "IMPORTE");
    // Without both dates there is no term and hence no rate. Both fields are set to null so that
    // neither shows a figure.
    if (from.isEmptyOrNull() || due.isEmptyOrNull()) {
        set(dataSet, "DiasVenc", Variant::null());
        set(dataSet, "TasaNominal", Variant::null());
        return;
    }
    // Dates count days with the time as a fraction. Truncation drops the partial day: from 100.75
    // to 130.25 is 29.5, so 29 days, although the calendar dates are 30 apart.
    const int days = int(std::trunc(due.toDateTime().value() - from.toDateTime().value()));
    set(dataSet, "DiasVenc", days);
    // Blank capital or interest enters the rate as zero. The result is rounded to three decimals
    // with halves away from zero, so 12.3455 becomes 12.346.
    const auto amount = [&dataSet](const char* name) {
        const Variant figure = value(dataSet, name);
        return figure.isEmptyOrNull() ? Currency() : figure.toCurrency();
    };
    set(dataSet, "TasaNominal",
        CtasService().CalcTNA(days, amount(capital), amount("ImpEstimulo")).roundedHalfAwayFromZero(3));
}

// Fixes the start and capital fields so that the routine fits OnCalcFields. Errors pass through to
// the dataset, unlike in certificateFigures.
void dueDays(TClientDataSet& dataSet)
{
    dueDaysFrom(dataSet, "FEC_MOV", "ImpNeto");
}

// A certificate prints whatever it can: a failing figure leaves the fields as they were.
void certificateFigures(TClientDataSet& certificate)
{
    // Catches everything, whatever its type. What was written before the error stays: if the rate
    // calculation throws, ImpLetras and DiasVenc already hold their new values and only
    // TasaNominal is left untouched.
    try {
        dueDaysFrom(certificate, "FEC_EMISION", "ImpCapital");
    } catch (...) {
    }
}

} // namespace MDRCalcFieldsUnit

// The datasets must exist before this runs, since it looks them up by name and writes into them at
// once. Each block declares the fields first and then attaches the handler that sets them. Some
// handlers capture this module, because they read its members or other datasets while rows are
// calculated.
void TMDR::wireCalcFields()
{
    using namespace MDRCalcFieldsUnit;
    const auto dataSet = [this](const char* name) { return DataSetByName(QString::fromLatin1(name)); };

    // CbteOrigNro holds 13 characters: four digits, a hyphen and eight digits, as in
    // "0003-00000125".
    stored(*tbCbte, {{"CbteOrigNro", ftString, 13}, {"ImporteLetras", ftString, 250}, {"PtoVta", ftString, 4},
                     {"CbteNro", ftString, 8}, {"QrAfip", ftString, 1000}});
    tbCbte->OnCalcFields = [this](TClientDataSet& voucher) {
        // All five fields are stored, so the origin voucher is looked up once per row and not on
        // each move through the dataset.
        if (!inStoredPass(voucher))
            return;
        // A blank type counts as no credit note and takes the branch that empties CbteOrigNro.
        const Variant type = value(voucher, "CBTETIPO_ID");
        // A credit note names the voucher it credits.
        if (!type.isEmptyOrNull() && type.toInt() == 3)
            set(voucher, "CbteOrigNro", GetCbteOrigNro(voucher.FieldByName(u"CBTE_ID"_qs)->AsInteger()));
        else
            set(voucher, "CbteOrigNro", QString());
        words(voucher, "ImporteLetras", "IMPORTE");
        set(voucher, "PtoVta", padded(voucher, "CBTE_PTOVTA", 4));
        set(voucher, "CbteNro", padded(voucher, "CBTE_NRO", 8));
        set(voucher, "QrAfip", agencyQr(voucher));
    };

    // A mail names the voucher's number as it is printed.
    stored(*dataSet("tbCbtesMail"), {{"CbteNumero", ftString, 13}});
    // Padding to 4 and 8 digits around the hyphen fills the 13 characters declared: 3 and 125 give
    // "0003-00000125".
    dataSet("tbCbtesMail")->OnCalcFields = [](TClientDataSet& mail) {
        if (inStoredPass(mail))
            set(mail, "CbteNumero", padded(mail, "CBTE_PTOVTA", 4) + u'-' + padded(mail, "CBTE_NRO", 8));
    };

    // SaldoAFavor is calculated, not stored, because its text comes from the module's
    // SaldoAFavorText and not from the row. A stored copy would keep the text that was current
    // when the row was loaded.
    calculated(*tbRec, {{"SaldoAFavor", ftString, 250}});
    stored(*tbRec, {{"ImporteLetras", ftString, 250}, {"ImpDocumLetras", ftString, 250}});
    tbRec->OnCalcFields = [this](TClientDataSet& receipt) {
        if (!inStoredPass(receipt)) {
            set(receipt, "SaldoAFavor", SaldoAFavorText);
            return;
        }
        words(receipt, "ImporteLetras", "IMPORTE");
        words(receipt, "ImpDocumLetras", "IMP_DOCUMENTADO");
    };

    // Voucher and receipt lines share one handler, so both datasets have to supply CANT and
    // IMPORTE for a unit amount to appear.
    for (TFBClientDataSet* lines : {tbCbteDet, tbRecDet}) {
        calculated(*lines, {{"ImpUnitario", ftCurrency}});
        lines->OnCalcFields = unitAmount;
    }

    // These three names and types are the ones dueDaysFrom writes. The certificate dataset below
    // declares the same set, so a change there affects all three datasets.
    for (const char* name : {"tbCtasCbtesByCtaTipo", "tbCbtesImputacion"}) {
        calculated(*dataSet(name),
                   {{"DiasVenc", ftInteger}, {"ImpLetras", ftString, 250}, {"TasaNominal", ftCurrency}});
        dataSet(name)->OnCalcFields = dueDays;
    }

    // Certificates count the term from FEC_EMISION and take ImpCapital as capital, where the two
    // datasets above use FEC_MOV and ImpNeto.
    calculated(*dataSet("tbCertificadoPF"),
               {{"DiasVenc", ftInteger}, {"ImpLetras", ftString, 250}, {"TasaNominal", ftCurrency}});
    dataSet("tbCertificadoPF")->OnCalcFields = certificateFigures;

    calculated(*dataSet("tbAECEmitidas"), {{"ImporteEnLetras", ftString, 250}, {"CapitalLetras", ftString, 250},
                                           {"DocumentadoLetras", ftString, 250}, {"CuotasLetras", ftString, 250}});
    dataSet("tbAECEmitidas")->OnCalcFields = [](TClientDataSet& loan) {
        if (inStoredPass(loan))
            return;
        words(loan, "ImporteEnLetras", "IMPORTE");
        words(loan, "CapitalLetras", "IMP_SOLICITADO");
        words(loan, "DocumentadoLetras", "IMP_DOCUMENTADO");
        // CUOTAS is a number of instalments, not money, so the words leave out the cents.
        words(loan, "CuotasLetras", "CUOTAS", false);
    };

    // ImporteEnLetras spells out CAPITAL here, not a field named IMPORTE; the instalment's full
    // amount is in TotalLetras.
    for (const char* name : {"tbCuotasAec", "tbAECCuotasDet"}) {
        calculated(*dataSet(name), {{"ImporteEnLetras", ftString, 250}, {"TotalLetras", ftString, 250}});
        dataSet(name)->OnCalcFields = [](TClientDataSet& instalment) {
            if (inStoredPass(instalment))
                return;
            words(instalment, "ImporteEnLetras", "CAPITAL");
            words(instalment, "TotalLetras", "TOTAL");
        };
    }

    // Here the words are stored, so each cheque is converted once, while the loan and instalment
    // rows above are converted again on record changes.
    for (const char* name : {"tbValCheques", "tbCuotasChequeras", "tbCheques"}) {
        stored(*dataSet(name), {{"ImporteEnLetras", ftString, 250}});
        dataSet(name)->OnCalcFields = [](TClientDataSet& cheque) {
            if (inStoredPass(cheque))
                words(cheque, "ImporteEnLetras", "IMPORTE");
        };
    }

    // An account with a blank IMP_DESCUBIERTO gets zero in words, as words treats blanks as zero.
    stored(*dataSet("tbCtaPrint"), {{"ImpDescubiertoLetras", ftString, 250}});
    dataSet("tbCtaPrint")->OnCalcFields = [](TClientDataSet& account) {
        if (inStoredPass(account))
            words(account, "ImpDescubiertoLetras", "IMP_DESCUBIERTO");
    };

    stored(*dataSet("tbCbteSolic"), {{"CuotaPromedio", ftCurrency}, {"CapitalLetras", ftString, 250},
                                     {"CuotaPromedioLetras", ftString, 250}, {"CuotasLetras", ftString, 250}});
    dataSet("tbCbteSolic")->OnCalcFields = [](TClientDataSet& request) {
        // Order matters in the lines below: CuotaPromedio is set first because CuotaPromedioLetras
        // reads it back from the same row. Reversed, the words would be made from a value not yet
        // calculated.
        if (!inStoredPass(request))
            return;
        set(request, "CuotaPromedio", CuotaPromedio(value(request, "IMPORTE"), value(request, "CUOTAS")));
        words(request, "CapitalLetras", "IMP_SOLICITADO");
        words(request, "CuotaPromedioLetras", "CuotaPromedio");
        words(request, "CuotasLetras", "CUOTAS", false);
    };

    stored(*dataSet("tbRecImput"), {{"CbteDscr", ftString, 150}});
    dataSet("tbRecImput")->OnCalcFields = [](TClientDataSet& imputation) {
        if (!inStoredPass(imputation))
            return;
        // The agency's description is preferred when the row has one, and that form omits
        // CBTE_LETRA. With point of sale 3, number 125 and letter B the text ends in "3-125"; the
        // fallback ends in "3-125-B".
        if (value(imputation, "AFIP_CBTE_DSCR").isEmptyOrNull())
            voucherDescription(imputation, "CbteDscr");
        else
            set(imputation, "CbteDscr",
                formatted(imputation, "%s %s-%s", {"AFIP_CBTE_DSCR", "CBTE_PTOVTA", "CBTE_NRO"}));
    };

    stored(*dataSet("tbCbteLink"), {{"CbteDscr", ftString, 150}});
    dataSet("tbCbteLink")->OnCalcFields = [](TClientDataSet& link) {
        if (inStoredPass(link))
            voucherDescription(link, "CbteDscr");
    };

    stored(*dataSet("tbCbteRetenc"),
           {{"CbteDscr", ftString, 150}, {"CbteDscrFull", ftString, 200}, {"Subtotal", ftCurrency}});
    dataSet("tbCbteRetenc")->OnCalcFields = [](TClientDataSet& retention) {
        if (!inStoredPass(retention))
            return;
        // Has to come first: CbteDscrFull is composed from the CbteDscr just written, with the
        // number of instalments after it.
        voucherDescription(retention, "CbteDscr");
        set(retention, "CbteDscrFull", formatted(retention, "%s / %s c", {"CbteDscr", "CUOTAS"}));
        // Blank amounts count as zero, so Subtotal always gets a figure: 1000 less 200 refinanced
        // and 50 retained gives 750, and with both deductions blank it is 1000.
        const auto amount = [&retention](const char* name) {
            const Variant figure = value(retention, name);
            return figure.isEmptyOrNull() ? Currency() : figure.toCurrency();
        };
        set(retention, "Subtotal", amount("IMP_CBTE") - amount("IMP_REFINANC") - amount("IMP_RETENC"));
    };

    stored(*dataSet("tbCbtesPorPagar"), {{"sDscrFull", ftString, 200}, {"sDscrParent", ftString, 250}});
    dataSet("tbCbtesPorPagar")->OnCalcFields = [](TClientDataSet& pending) {
        if (!inStoredPass(pending))
            return;
        set(pending, "sDscrFull", formatted(pending, "%s(%s) %s-%s-%s ",
                                            {"CBTE_DSCR", "CBTE_CLASIF", "CBTE_PTOVTA", "CBTE_NRO", "CBTE_LETRA"}));
        // Only a positive parent id gives a parent text; otherwise sDscrParent is not set. The
        // row's own CBTE_NRO serves as the instalment number, so number 3 with CUOTAS 12 ends in
        // "Cuota: 3 de 12".
        const Variant parent = value(pending, "CBTE_PARENT_ID");
        if (!parent.isEmptyOrNull() && parent.toInt() > 0)
            set(pending, "sDscrParent",
                formatted(pending, "%s %s-%s-%s (%s) - Cuota: %s de %s",
                          {"CBTE_PARENT_DSCR", "CBTE_PARENT_PTOVTA", "CBTE_PARENT_NRO", "CBTE_PARENT_LETRA",
                           "CBTE_PARENT_CLASIF", "CBTE_NRO", "CUOTAS"}));
    };

    stored(*dataSet("tbCbtesCliPagados"), {{"sCbteAplicDscr", ftString, 200},
                                           {"sCbteCancelDscr", ftString, 300},
                                           {"sCbteParentDscr", ftString, 200}});
    dataSet("tbCbtesCliPagados")->OnCalcFields = [](TClientDataSet& paid) {
        if (!inStoredPass(paid))
            return;
        set(paid, "sCbteAplicDscr",
            formatted(paid, "[%s] %s %s-%s-%s ",
                      {"CBTE_APLIC_FEC_EMISION", "CBTE_APLIC_DSCR", "CBTE_APLIC_PTOVTA", "CBTE_APLIC_NRO",
                       "CBTE_APLIC_LETRA"}));
        // A row with no parent, or an id below 1, describes only its own voucher and leaves
        // sCbteParentDscr unset. Otherwise the parent's text must be written before
        // sCbteCancelDscr, which reads it back to put it in brackets.
        const Variant parent = value(paid, "CBTE_PARENT_ID");
        if (parent.isEmptyOrNull() || parent.toInt() < 1) {
            set(paid, "sCbteCancelDscr",
                formatted(paid, "%s %s-%s-%s ", {"CBTE_DSCR", "CBTE_PTOVTA", "CBTE_NRO", "CBTE_LETRA"}));
            return;
        }
        set(paid, "sCbteParentDscr",
            formatted(paid, "%s %s-%s-%s ",
                      {"CBTE_PARENT_DSCR", "CBTE_PARENT_PTOVTA", "CBTE_PARENT_NRO", "CBTE_PARENT_LETRA"}));
        set(paid, "sCbteCancelDscr",
            formatted(paid, "%s %s-%s-%s [%s]",
                      {"CBTE_DSCR", "CBTE_PTOVTA", "CBTE_NRO", "CBTE_LETRA", "sCbteParentDscr"}));
    };

    stored(*tbCliServiciosDet, {{"CbteDscr", ftString, 110}, {"FecPeriodo", ftString, 20}});
    calculated(*tbCliServiciosDet, {{"Cliente", ftString, 400}});
    // The stored pass fills CbteDscr and FecPeriodo and returns; the other pass builds only
    // Cliente.
    tbCliServiciosDet->OnCalcFields = [](TClientDataSet& service) {
        if (inStoredPass(service)) {
            set(service, "CbteDscr", formatted(service, "%s-%s", {"CBTE_DSCR", "CBTE_CLASIF"}));
            const Variant period = value(service, "FEC_IMPUT");
            set(service, "FecPeriodo",
                period.isEmptyOrNull() ? QString() : FormatDateTime(u"mmm yyyy"_qs, period.toDateTime()));
            return;
        }
        // The text grows with the data at hand: code, name and CUIT, then the address, then the
        // locality in brackets. The address is tested first, so a row without one shows no
        // locality even if LOC_ID is set. A column the dataset lacks also reads as null and gives
        // the shorter form.
        if (value(service, "DOMICILIO").isNull())
            set(service, "Cliente", formatted(service, "%s - %s - %s", {"COD_BZO", "RZ_SOC", "CUIT"}));
        else if (value(service, "LOC_ID").isNull())
            set(service, "Cliente",
                formatted(service, "%s - %s - %s- %s", {"COD_BZO", "RZ_SOC", "CUIT", "DOMICILIO"}));
        else
            set(service, "Cliente", formatted(service, "%s - %s - %s - %s [%s]",
                                              {"COD_BZO", "RZ_SOC", "CUIT", "DOMICILIO", "LOCALIDAD"}));
    };

    stored(*dataSet("tbCbteLiqTrj"), {{"Tarjeta", ftString, 150}});
    dataSet("tbCbteLiqTrj")->OnCalcFields = [](TClientDataSet& card) {
        if (inStoredPass(card))
            set(card, "Tarjeta", formatted(card, "%s - %s", {"TRJ_DESCRIPCION", "TARJETA_TIPO"}));
    };

    stored(*tbCbtePie, {{"Total", ftCurrency}});
    // Total is stored, so tbCbte must already be open on the same voucher when the footer rows are
    // calculated. If it is closed or lacks DISCRIMINA_IVA, rows other than BZO_ID 17 take IMPORTE.
    // For a row with base 100, tax 21 and IMPORTE 121, BZO_ID 17 shows 21, a voucher with
    // DISCRIMINA_IVA "S" shows 100 and any other shows 121. The BZO_ID test comes first and wins
    // over DISCRIMINA_IVA.
    tbCbtePie->OnCalcFields = [this](TClientDataSet& footer) {
        if (!inStoredPass(footer))
            return;
        const Variant business = value(footer, "BZO_ID");
        // A perception row shows its tax; an A voucher its taxable base.
        const char* shown = !business.isEmptyOrNull() && business.toInt() == 17 ? "MONTO_IMPTO"
                            : tbCbte->Active() && tbCbte->FindField(u"DISCRIMINA_IVA"_qs)
                                    && text(*tbCbte, "DISCRIMINA_IVA") == u"S"_qs
                                ? "BASE_IMPONIBLE"
                                : "IMPORTE";
        set(footer, "Total", value(footer, shown));
    };

    // The field is named CbteDsrc on this dataset, not CbteDscr as on the others; the handler and
    // whatever reads the field must use this spelling.
    stored(*dataSet("tbCbteOrgRet"), {{"CbteDsrc", ftString, 110}});
    dataSet("tbCbteOrgRet")->OnCalcFields = [](TClientDataSet& origin) {
        if (inStoredPass(origin))
            set(origin, "CbteDsrc", formatted(origin, "%s %s", {"CBTE_DSCR", "CBTE_CLASIF"}));
    };

    stored(*dataSet("tbCbteLiqFF"), {{"CbteDscr", ftString, 150}});
    dataSet("tbCbteLiqFF")->OnCalcFields = [](TClientDataSet& settlement) {
        if (!inStoredPass(settlement))
            return;
        // Class 1 leaves CBTE_CLASIF out of the text. Every other class, and a blank one, puts it
        // after the description, so the reader can tell the kinds apart. The letter follows a
        // slash here, as in "3-125/B".
        const Variant kind = value(settlement, "CBTECLASIF_ID");
        if (!kind.isEmptyOrNull() && kind.toInt() == 1)
            set(settlement, "CbteDscr", formatted(settlement, "%s %s-%s/%s",
                                                  {"CBTE_DSCR", "CBTE_PTOVTA", "CBTE_NRO", "CBTE_LETRA"}));
        else
            set(settlement, "CbteDscr", formatted(settlement, "%s %s %s-%s/%s",
                                                  {"CBTE_DSCR", "CBTE_CLASIF", "CBTE_PTOVTA", "CBTE_NRO", "CBTE_LETRA"}));
    };
}
