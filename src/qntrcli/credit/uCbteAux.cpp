/*
 * Builds the set of vouchers that goes with a loan, in tbCbteAux and its line and tax datasets. A
 * run reopens the set, gives a voucher to each concept that carries its own definition, then one
 * to each row of the plan, spreading the other concepts over them. Both kinds post a header with
 * IMPORTE 0, add lines through addLine, and then edit the header to write the total. The shares
 * and sums gathered along the way are keyed by RecNo of the concept and tax rows, so those rows
 * must keep their order and number during a run.
 */
#include "qntrcli/credit/uCbteAux.h"

#include "common/CliError.h"
#include "common/ToolBox.h"
#include "qntrcli/credit/CreditFields.h"
#include "qntrcli/credit/uCbteConceptos.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "qntrcli/vouchers/uTalonarioAPI.h"

#include <QScopeGuard>

namespace CbteAuxUnit {

// A relation class 2 voucher travels with the instalments.
constexpr int InstalmentRelation = 2;
// The relation given to a concept's own voucher when neither the concept nor CbteRelClasifID names
// one.
constexpr int OwnVoucherRelation = 5;
// Concepts of this class get a line in every instalment even when their net is 0, except in custom
// runs.
constexpr int EveryInstalmentClass = 16;

using namespace CreditFields;

using ConceptShares = TCbteAux::ConceptShares;

// One line of the voucher being generated, with a tax row per tax of its
// concept; PR_FINAL is PR_NETO and those taxes. Returns the line's IMPORTE:
// PR_FINAL unrounded for a concept's own voucher, at two decimals in an
// instalment. With shares, the line's taxes add to them; with Remainder too,
// each tax is what the concept's own left over, as the net is.
Currency addLine(TClientDataSet& Concept, TClientDataSet& ConceptTaxes, Currency Neto, int Decimals, bool RoundTo2,
                 ConceptShares* Shares = nullptr, bool Remainder = false)
{
    TMDC& mdc = MDC();
    TClientDataSet& lines = *mdc.tbCbteAuxDet;
    TClientDataSet& taxes = *mdc.tbCbteAuxDetImpto;
    lines.Append();
    linkToMaster(lines, u"CBTE_ID");
    copy(Concept, lines, {u"ART_ID", u"COD_ART", u"DESCRIPCION", u"CANT", u"ART_CLASIF_ID", u"LN_CRED_ID"});
    field(lines, u"PR_NETO")->SetAsCurrency(Neto);
    field(lines, u"PR_FINAL")->SetAsCurrency(Neto);
    field(lines, u"IMPORTE")->SetAsCurrency(Neto);
    // The line is posted with the net alone because its final price is known only once the tax
    // rows below have been added; it is edited again for that.
    lines.Post();
    Currency taxTotal;
    if (ConceptTaxes.Active()) {
        for (ConceptTaxes.First(); !ConceptTaxes.Eof(); ConceptTaxes.Next()) {
            taxes.Append();
            linkToMaster(taxes, u"CBTEDET_ID");
            copy(ConceptTaxes, taxes, {u"IMPTO_ID", u"ALICUOTA", u"IMPUESTO"});
            field(taxes, u"BASE_IMPONIBLE")->SetAsCurrency(Neto);
            // A rate of 21 on a net of 1,000 gives a tax of 210, rounded to Decimals before it is
            // added up.
            Currency tax = RoundDecimals(Decimals, PercentOf(amount(ConceptTaxes, u"ALICUOTA"), Neto));
            if (Shares) {
                // Looking up a tax not seen before starts its share at zero, so the first
                // instalment needs no preparation.
                Currency& taken = Shares->taxes[ConceptTaxes.RecNo()];
                // If the concept's tax is 10 and earlier instalments took 3.33 twice, the last
                // takes 3.34 whatever its rate would give; the floor at 0 covers earlier roundings
                // that took more than the whole.
                if (Remainder)
                    tax = qMax(Currency(), amount(ConceptTaxes, u"MONTO_IMPTO") - taken);
                taken += tax;
            }
            field(taxes, u"MONTO_IMPTO")->SetAsCurrency(tax);
            taxes.Post();
            taxTotal += tax;
        }
    }
    const Currency final = Neto + taxTotal;
    // PR_FINAL keeps the exact sum while IMPORTE may be rounded: 33.3333 with taxes of 7 stays
    // 40.3333 in the first and becomes 40.33 in the second.
    const Currency importe = RoundTo2 ? RoundDecimals(2, final) : final;
    lines.Edit();
    field(lines, u"PR_FINAL")->SetAsCurrency(final);
    field(lines, u"IMPORTE")->SetAsCurrency(importe);
    lines.Post();
    return importe;
}

// Adds up the lines shown under the current header, and leaves the cursor at the end of them.
Currency linesTotal()
{
    TClientDataSet& lines = *MDC().tbCbteAuxDet;
    Currency total;
    for (lines.First(); !lines.Eof(); lines.Next())
        total += amount(lines, u"IMPORTE");
    return total;
}

} // namespace CbteAuxUnit

using namespace CreditFields;
using namespace CbteAuxUnit;

void TCbteAux::Execute()
{
    // OnBefore and OnAfter frame a run that succeeds: an exception in between skips OnAfter, while
    // OnEnd, called from the guard in generate, still happens.
    if (OnBefore)
        OnBefore();
    GenerarCbtes();
    if (OnAfter)
        OnAfter();
}

void TCbteAux::ExecuteCustom()
{
    if (OnBefore)
        OnBefore();
    GenerarCbtesCustom();
    if (OnAfter)
        OnAfter();
}

// The client agreement takes precedence over the provider one; 0 means the voucher names neither.
int TCbteAux::GetConvID() const
{
    if (integer(*Cbte, u"CONV_CLI_ID") > 0)
        return integer(*Cbte, u"CONV_CLI_ID");
    if (integer(*Cbte, u"CONV_PROV_ID") > 0)
        return integer(*Cbte, u"CONV_PROV_ID");
    return 0;
}

void TCbteAux::GenerarCbtes() { generate(false); }

void TCbteAux::GenerarCbtesCustom() { generate(true); }

void TCbteAux::generate(bool custom)
{
    TMDC& mdc = MDC();
    mdc.tbCbteAux->Close();
    mdc.tbCbteAux->Open();
    Conceptos->DisableControls();
    // The guard covers every way out, including a voucher definition that cannot be found, so the
    // concept grid is not left disabled.
    const auto finish = qScopeGuard([this] {
        Conceptos->EnableControls();
        if (OnEnd)
            OnEnd();
    });
    // Both maps accumulate across instalments; left over from an earlier run, they would make the
    // last instalment's remainder too small and SUM_DET too large.
    m_sumDet.clear();
    m_shares.clear();
    addMainVouchers();
    addInstalmentVouchers(custom);
    if (ControlSumDet)
        writeSumDet();
    // The set is sent whole, never as changes: the versions its rows went
    // through on the way are not kept.
    mdc.tbCbteAux->MergeChangeLog();
}

// Each concept line's SUM_DET is written once, at the end of the run, so
// that the loan's own lines keep one change per concept however many
// instalments there are.
void TCbteAux::writeSumDet()
{
    for (Conceptos->First(); !Conceptos->Eof(); Conceptos->Next()) {
        const Currency sum = m_sumDet.value(Conceptos->RecNo());
        // A line that already holds the right sum is not edited, which avoids a needless change in
        // the log; a null SUM_DET is written even when the sum is 0.
        if (!isEmpty(*Conceptos, u"SUM_DET") && amount(*Conceptos, u"SUM_DET") == sum)
            continue;
        Conceptos->Edit();
        field(*Conceptos, u"SUM_DET")->SetAsCurrency(sum);
        Conceptos->Post();
    }
}

void TCbteAux::addMainVouchers()
{
    TClientDataSet& header = *MDC().tbCbteAux;
    for (Conceptos->First(); !Conceptos->Eof(); Conceptos->Next()) {
        const int definitionId = integer(*Conceptos, u"CBTEDEF_ID");
        // A concept passes only with an action that is set and not above 0 and with a definition;
        // those with action 1 or 2 are left to the instalments, so no concept is charged in both
        // places.
        if (isEmpty(*Conceptos, u"ART_ACCION_ID") || integer(*Conceptos, u"ART_ACCION_ID") > 0 || definitionId <= 0)
            continue;
        const TCbteDef definition(definitionId);
        if (definition.IsEmpty())
            RaiseCliError(QStringLiteral("No se pudo hallar la definición de comprobante [%1]").arg(definitionId));
        // The definition's own letter wins; only when it has none is one asked for, from the tax
        // classes of issuer and receiver.
        QString letter = definition.Letra;
        if (letter.isEmpty())
            letter = GetCbteService().GetCbteLetra(definition.CbteTipoID, IvaClasifEmisor, IvaClasifReceptor);
        std::unique_ptr<TTalonario> book;
        // Only a definition that uses a number book needs one to exist; without it the voucher
        // gets number 0 and book id 0.
        if (definition.Props->UsaTalonario()) {
            book = std::make_unique<TTalonario>(definitionId, letter, -1, -1);
            if (book->IsEmpty())
                RaiseCliError(QStringLiteral("No existe un talonario asignado para este comprobante."));
        }
        // The concept's own relation comes first, then CbteRelClasifID when it is 1 or more, then
        // the default.
        const int relation = !isEmpty(*Conceptos, u"CBTEREL_CLASIF_ID") ? integer(*Conceptos, u"CBTEREL_CLASIF_ID")
                             : CbteRelClasifID >= 1                       ? CbteRelClasifID
                                                                          : OwnVoucherRelation;
        header.Append();
        field(header, u"CBTEDEF_ID")->SetAsInteger(definitionId);
        field(header, u"ENT_ID")->SetAsInteger(EntID);
        field(header, u"CBTE_NRO")->SetAsInteger(book ? book->GetNextNro() : 0);
        field(header, u"PC_USR_TAL_ID")->SetAsInteger(book ? book->PcUsrTalID : 0);
        field(header, u"FEC_EMISION")->SetValue(field(*Cbte, u"FEC_EMISION")->Value());
        field(header, u"FEC_IMPUT")->SetValue(field(*Cbte, u"FEC_EMISION")->Value());
        copy(*Cbte, header, {u"FEC_VENC", u"COND_VTA_ID", u"LN_CRED_ID"});
        if (!isEmpty(*Cbte, u"F_PAGO_ID"))
            copy(*Cbte, header, {u"F_PAGO_ID"});
        for (const char16_t* name : {u"TASA_INT_ID", u"CONV_CLI_ID", u"CONV_PROV_ID", u"PUNIT_TASA_ID"})
            copyOr(*Cbte, header, name, -1);
        for (const char16_t* name : {u"PORC_INTERES", u"PUNIT_TASA_PORC"})
            copyOr(*Cbte, header, name, Currency());
        copyOr(*Cbte, header, u"DISCRIMINA_IVA", u"N"_qs);
        field(header, u"NRO_CBTE")->SetAsString(QString::number(NroCbte));
        field(header, u"IMPORTE")->SetAsCurrency(Currency());
        field(header, u"CTA_ID")->SetAsInteger(CtaID);
        field(header, u"CANCELA_EN_EMISION")
            ->SetAsString(text(*Conceptos, u"CANCELA_EN_EMISION") == u"S" ? u"S"_qs : u"N"_qs);
        field(header, u"CBTEREL_CLASIF_ID")->SetAsInteger(relation);
        // A voucher that travels with the instalments shares the loan's state; the others take the
        // one their definition prescribes.
        field(header, u"CBTE_EST_ID")
            ->SetAsInteger(relation == InstalmentRelation ? integer(*Cbte, u"CBTE_EST_ID") : definition.Props->CbteEstID());
        header.Post();
        addLine(*Conceptos, *Impuestos, amount(*Conceptos, u"PR_NETO"), Decimales, false);
        // The subtotal is added before linesTotal runs, so the header's amount is read from the
        // lines as they finally stand.
        AddCbteAuxSubtotal(Decimales);
        header.Edit();
        field(header, u"IMPORTE")->SetAsCurrency(linesTotal());
        header.Post();
    }
}

void TCbteAux::addInstalmentVouchers(bool custom)
{
    TMDC& mdc = MDC();
    TClientDataSet& header = *mdc.tbCbteAux;
    TClientDataSet& plan = *mdc.tbAyudasDet;
    // The count comes from the loan, not from the plan's rows; it divides the concepts and also
    // tells which NRO_CUOTA is the last.
    const int n = integer(*Cbte, u"CUOTAS");
    int agreementArticle = -1;
    Currency agreementPercent;
    const int agreement = AplicaConvenio ? GetConvID() : 0;
    if (agreement > 0) {
        TMDO& objects = PersonsModules::MDO();
        objects.OpenConvenio(agreement);
        // The agreement is open only while its article and percentage are copied; the guard closes
        // it before the instalments are built.
        const auto close = qScopeGuard([&objects] { objects.CloseConvenio(); });
        if (!objects.tbConvenio->IsEmpty()) {
            agreementArticle = isEmpty(*objects.tbConvenio, u"ART_ID") ? -1 : integer(*objects.tbConvenio, u"ART_ID");
            agreementPercent = amount(*objects.tbConvenio, u"PORC_DTO_RGO");
        }
    }
    // Without a plan the run ends here quietly, with the concepts' own vouchers already in the
    // set.
    if (!plan.Active() || plan.IsEmpty())
        return;
    const ControlsOff planOff(plan);
    const Currency requested = amount(*Cbte, u"IMP_SOLICITADO");
    for (plan.First(); !plan.Eof(); plan.Next()) {
        // The last instalment takes what rounding left of each concept, net
        // and taxes alike, as the schedule's last row does.
        const bool last = ControlSumDet && integer(plan, u"NRO_CUOTA") == n;
        header.Append();
        field(header, u"CBTEDEF_ID")->SetAsInteger(CDefCuotaID);
        field(header, u"ENT_ID")->SetAsInteger(EntID);
        field(header, u"CBTE_NRO")->SetValue(field(plan, u"NRO_CUOTA")->Value());
        field(header, u"PC_USR_TAL_ID")->SetAsInteger(0);
        field(header, u"FEC_EMISION")->SetValue(field(*mdc.tbCbte, u"FEC_EMISION")->Value());
        field(header, u"FEC_IMPUT")->SetValue(field(plan, u"FEC_VENC")->Value());
        field(header, u"FEC_VENC")->SetValue(field(plan, u"FEC_VENC")->Value());
        copy(*Cbte, header, {u"CBTE_EST_ID", u"TASA_INT_ID", u"PORC_INTERES", u"CONV_CLI_ID", u"CONV_PROV_ID",
                             u"PUNIT_TASA_ID", u"PUNIT_TASA_PORC", u"LN_CRED_ID"});
        // Only a run that is not custom records the channel, the staff id and the rate row; a
        // custom one leaves the rate row null.
        if (!custom) {
            copy(*Cbte, header, {u"CANAL_ID", u"PERSONAL_ID"});
            field(header, u"TASAS_INT_DET_ID")->SetAsInteger(TasasIntDetID);
        } else {
            field(header, u"TASAS_INT_DET_ID")->Clear();
        }
        field(header, u"NRO_CBTE")->SetAsString(QString::number(NroCbte));
        copyOr(*Cbte, header, u"DISCRIMINA_IVA", u"N"_qs);
        field(header, u"CBTEREL_CLASIF_ID")->SetAsInteger(InstalmentRelation);
        field(header, u"IMPORTE")->SetAsCurrency(Currency());
        field(header, u"CTA_ID")->SetAsInteger(CtaID);
        header.Post();

        Currency running;
        for (Conceptos->First(); !Conceptos->Eof(); Conceptos->Next()) {
            const int action = integer(*Conceptos, u"ART_ACCION_ID");
            const int artClass = integer(*Conceptos, u"ART_CLASIF_ID");
            const Currency conceptNeto = amount(*Conceptos, u"PR_NETO");
            Currency neto;
            if (action == 1) {
                // Capital and interest follow the plan's row, so these lines change from one
                // instalment to the next; other concepts are split evenly, and qMax keeps a
                // missing instalment count from dividing by zero.
                if (artClass == 1)
                    neto = amount(plan, u"IMP_CAP_REAL");
                else if (artClass == 2 || artClass == 8)
                    neto = amount(plan, u"IMP_INT");
                else if (custom)
                    neto = amount(plan, u"IMP_GASTO");
                else
                    neto = RoundDecimals(Decimales, conceptNeto / qMax(n, 1));
                // The last instalment is let through here even with a net of 0, because its real
                // net is worked out further down.
                if (!last && neto <= Currency() && (custom || artClass != EveryInstalmentClass))
                    continue;
            } else if (action == 2) {
                // A financed concept follows the capital: with a net of 120, 1,200 requested and
                // 100 of capital in this row, its share is 120 x 100 / 1,200 = 10. A zero in
                // either test falls back to the even split.
                if (!CptosFinanciados.isZero() && !requested.isZero()) {
                    // Unrounded share: capital and financed concepts together make
                    // the plan's documented capital of the instalment.
                    neto = RoundDecimals(Decimales, conceptNeto * amount(plan, u"IMP_CAP_REAL") / requested);
                } else {
                    neto = RoundDecimals(Decimales, conceptNeto / qMax(n, 1));
                }
            } else {
                // Concepts with any other action take no part in the instalments.
                continue;
            }
            // The entry is held by reference and updated below, so each instalment sees what the
            // earlier ones took of this concept.
            ConceptShares& shares = m_shares[Conceptos->RecNo()];
            // This replaces the net worked out above: 100 over 3 gives 33.33 twice and then 100 -
            // 66.66 = 33.34. It applies only under ControlSumDet, on which last depends.
            if (last)
                neto = qMax(Currency(), conceptNeto - shares.net);
            // The test is repeated for the replaced net, so a concept already used up adds no
            // empty line; one with action 2 still gets its line at 0.
            if (last && neto <= Currency() && action == 1 && (custom || artClass != EveryInstalmentClass))
                continue;
            shares.net += neto;
            const Currency importe = addLine(*Conceptos, *Impuestos, neto, Decimales, true, &shares, last);
            running += importe;
            // What is gathered is the rounded IMPORTE, taxes included, so SUM_DET matches the
            // lines as charged rather than the exact prices.
            if (ControlSumDet)
                m_sumDet[Conceptos->RecNo()] += importe;
        }

        // The agreement's charge needs a concept line with the same article to copy from. Locate
        // moves Conceptos to it, and the RecNo used below for the sum is that of this row.
        if (agreement > 0 && agreementArticle > 0
            && Conceptos->Locate(u"ART_ID"_qs, Variant(agreementArticle))) {
            // The percentage applies to all lines of this instalment so far: 5 on a running total
            // of 1,000 adds 50. A result of 0 or less adds no line, and the line carries no tax
            // rows.
            const Currency agreed = RoundDecimals(Decimales, PercentOf(agreementPercent, running));
            if (agreed > Currency()) {
                TClientDataSet& lines = *mdc.tbCbteAuxDet;
                lines.Append();
                linkToMaster(lines, u"CBTE_ID");
                copy(*Conceptos, lines, {u"ART_ID", u"COD_ART", u"DESCRIPCION", u"CANT", u"ART_CLASIF_ID"});
                field(lines, u"PR_NETO")->SetAsCurrency(agreed);
                field(lines, u"PR_FINAL")->SetAsCurrency(agreed);
                field(lines, u"IMPORTE")->SetAsCurrency(RoundDecimals(2, agreed));
                lines.Post();
                running += RoundDecimals(2, agreed);
                if (ControlSumDet)
                    m_sumDet[Conceptos->RecNo()] += RoundDecimals(2, agreed);
            }
        }
        AddCbteAuxSubtotal(Decimales);

        // The header was posted with 0 so that lines could hang from it; now that they are
        // complete it gets the total, and the same figure as its balance since nothing has been
        // paid.
        header.Edit();
        field(header, u"IMPORTE")->SetAsCurrency(running);
        field(header, u"SALDO")->SetAsCurrency(running);
        header.Post();
        // The callback runs once the instalment's header is posted and still current, so it can
        // read or extend that voucher.
        if (OnCbteCuota)
            OnCbteCuota();
    }
}
