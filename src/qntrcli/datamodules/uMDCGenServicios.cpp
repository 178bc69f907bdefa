/*
 * Generates one voucher per member for the services configured under a voucher definition.
 * GenerateServicios reads the definition, due date settings and letter rules once, then checks
 * each member and logs a reason when no voucher is due. Members that pass go to BuildCbteServicio,
 * which turns the rows of tbCliServicios into lines, totals and footer and saves them. The two
 * methods share the open tbCliServicios and the current row of tbCliGenCuotas, so the builder
 * depends on the loop's position. A member's failure is logged and the run goes on, but a lost
 * connection ends it.
 */
#include "qntrcli/datamodules/uMDC.h"

#include "common/CliError.h"
#include "common/ToolBox.h"
#include "midas/ClientDataSet.h"
#include "midas/ConnectionErrors.h"
#include "midas/Field.h"
#include "midas/ReconcileErrors.h"
#include "qntrcli/core/uAppToolsCaptions.h"
#include "qntrcli/datamodules/uCbteProp.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uGenRowPackets.h"
#include "qntrcli/datamodules/uGenVencServices.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/datamodules/uMDS.h"

#include <QDate>
#include <QScopeGuard>

namespace MDCGenServiciosUnit {

constexpr int ServicesProcess = 83;
constexpr int Cash = 1;
constexpr int CurrentAccount = 2;
constexpr int LoanDefinition = 1;
constexpr int OpenAccount = 1;

TField* field(TClientDataSet& DataSet, const char16_t* Name) { return DataSet.FieldByName(QString::fromUtf16(Name)); }

// The default stands in for a missing column as well as for a null value. A stored 0 is returned
// as it is, so DIAS null gives 30 but DIAS 0 gives 0.
int integerOr(TClientDataSet& DataSet, const char16_t* Name, int Default)
{
    const TField* column = DataSet.FindField(QString::fromUtf16(Name));
    return column && !column->IsNull() ? column->AsInteger() : Default;
}

// The day count comes from QDate, which takes leap years into account for February.
TDateTime monthEnd(TDateTime Periodo)
{
    return TDateTime::encodeDate(Periodo.year(), Periodo.month(),
                                 QDate(Periodo.year(), Periodo.month(), 1).daysInMonth());
}

// The member's own due day in the period's month; a day the month lacks
// (31 in April, 30 in February) falls on its last day.
TDateTime customDueDate(TDateTime Periodo, int Day)
{
    const QDate first(Periodo.year(), Periodo.month(), 1);
    // Only the upper end is checked, so the caller must pass 1 or more. A day such as 45 gives the
    // end of the month too.
    return Day <= first.daysInMonth() ? TDateTime::encodeDate(Periodo.year(), Periodo.month(), Day)
                                      : monthEnd(Periodo);
}

} // namespace MDCGenServiciosUnit

// Returns the number of vouchers saved. An unknown definition raises before the log is started and
// before any member is looked at.
int TMDC::GenerateServicios(int CbteDefID, int ConvID, int FPagoID, int CondVtaID, int CajaCtaID, int CbteGrpID,
                            TDateTime Periodo, TDateTime FecEmision, bool CheckCreditos, const Variant& CliIDs)
{
    using namespace MDCGenServiciosUnit;
    TGenRun run(*this, OnServiciosProgress);
    TMDO& objects = mdo();
    TMDQ& queries = GenModule<TMDQ>();
    Periodo = TDateTime::encodeDate(Periodo.year(), Periodo.month(), 1);
    QString cbteDscr, cbteClasif;
    int clasifId = 0, cbteTipoId = 0;
    {
        // The needed values are copied to locals inside this block, so the definition can be
        // closed before the members are processed.
        const auto closeDefinition = qScopeGuard([&objects] { objects.CloseCbteDef(); });
        objects.OpenCbteDef(CbteDefID);
        TClientDataSet& definition = *objects.tbCbteDef;
        if (!definition.Active() || definition.IsEmpty())
            RaiseCliError(QStringLiteral("No se pudo hallar la definición de comprobante [%1]").arg(CbteDefID));
        cbteDscr = field(definition, u"CBTE_DSCR")->AsString();
        cbteClasif = field(definition, u"CBTE_CLASIF")->AsString();
        clasifId = field(definition, u"CBTECLASIF_ID")->AsInteger();
        cbteTipoId = field(definition, u"CBTETIPO_ID")->AsInteger();
    }
    const std::unique_ptr<IGenVencConfig> config = GenVencServices().LoadCbteConfig(CbteDefID);
    const TCbteProp props(CbteDefID);
    const bool books = props.UsaTalonario();
    const QString fixedLetter = GetCbteService().GetCbteTipoLetra(cbteTipoId);
    int ownIva = 0;
    // A voucher type with a fixed letter needs no tax class. Otherwise the letter depends on both
    // sides, so our own class is read once here and combined with each member's in the loop.
    if (fixedLetter.isEmpty()) {
        const auto closeSystem = qScopeGuard([&objects] { objects.CloseSistema(); });
        objects.OpenSistema();
        ownIva = field(*objects.tbSistema, u"IVA_CLASIF_ID")->AsInteger();
    }
    // Both settings are required: the definition must produce journal entries and must do so at
    // generation time.
    const bool journal = props.GeneraAsiento() && props.GetFlag(QStringLiteral("GEN_ASI_ONLINE"));
    if (journal)
        run.OpenPrcLog();

    // Runs on normal end, on a stop request and on an exception. It comes after the definition
    // lookups, so a failure there leaves without a summary.
    const auto finish = qScopeGuard([&] {
        run.Finish(GenLogCbteSummary(run));
        run.ApplyPrcLog();
        tbFPValores->Close();
        queries.CloseCliGenCuotas();
    });
    run.StartLog(QStringLiteral("%1_%2").arg(GenLogCbteName(cbteDscr, cbteClasif, clasifId), GenLogMonth(Periodo)),
                 GenLogCbteHeader(QStringLiteral("Log de Generación de Servicios------------------------"),
                                  GenLogCbteCaption(cbteDscr, cbteClasif, clasifId),
                                  QStringLiteral("Período procesado: %1-----------------------").arg(GenLogMonth(Periodo))));
    if (FPagoID == Cash)
        ReopenEmpty(*tbFPValores);

    TClientDataSet& members = *queries.tbCliGenCuotas;
    TClientDataSet& services = *tbCliServicios;
    for (TGenRowPackets packets(CliIDs); packets.Next() && !run.StopRequested();) {
        queries.OpenCliGenCuotas(packets.Current());
        for (members.First(); !members.Eof() && !run.StopRequested(); members.Next()) {
            const int cliId = field(members, u"CLI_ID")->AsInteger();
            run.RowStarted();
            // Created anew for each member, so the services are closed after a refusal as well as
            // after a build.
            const auto closeServices = qScopeGuard([this] { CloseCliServicios(); });
            // A lambda called on the spot so that each check can leave early with its reason. An
            // empty result means no refusal; it also covers a failed build, which has already
            // written its own log row.
            const auto refusal = [&]() -> QString {
                // The credit check applies to one definition only and only when asked for; the
                // conditions are ordered so that the query is made last.
                if (CheckCreditos && CbteDefID == LoanDefinition && !GetCbteService().HasCreditosVigentes(cliId, Periodo))
                    return QStringLiteral("No posee créditos vigentes en el período.");
                // The rows stay open through the build below, which reads them from tbCliServicios
                // instead of receiving them as an argument.
                OpenCliServicios(CbteDefID, cliId, Periodo);
                if (!services.Active() || services.IsEmpty())
                    return QStringLiteral("No posee servicios vigentes configurados para el comprobante.");
                services.First();
                // The first service row speaks for the whole voucher: its agreement, period, days
                // and due day are used even if other rows differ.
                const int agreement = integerOr(services, u"CONV_ID", 0);
                // A ConvID below 1 means no filter by agreement.
                if (ConvID >= 1 && agreement != ConvID)
                    return QStringLiteral(
                        "No posee servicios vigentes configurados para el comprobante y el convenio seleccionado.");
                const int existing =
                    GetCbteService().FindCbteGenPeriodo(cliId, CbteDefID, integerOr(services, u"PERIODO_ID", 1),
                                                        integerOr(services, u"DIAS", 30), Periodo);
                if (existing > 0)
                    return QStringLiteral(
                               "Ya se ha generado el comprobante en el período seleccionado. Consulte el cbte CID:%1")
                        .arg(existing);

                const int customDay = integerOr(services, u"VENC_DIA_CUSTOM", 0);
                TDateTime venc1, venc2;
                if (!config->IsEmpty()) {
                    // A due day outside 1 to 31 is passed as 0, so the settings never receive a
                    // day that no month has.
                    if (config->HasVenc1())
                        venc1 = config->FecVenc1(Periodo, customDay >= 1 && customDay <= 31 ? customDay : 0);
                    // Takes the first due date as its input, hence the order.
                    if (config->HasVenc2())
                        venc2 = config->FecVenc2(venc1);
                }
                // A value of 0 means that the settings gave no date. The member's day is used
                // then, or the end of the month: for April, day 10 gives 10 April, and no day
                // gives 30 April.
                if (venc1.value() == 0)
                    venc1 = customDay > 0 ? customDueDate(Periodo, customDay) : monthEnd(Periodo);
                const QString letter =
                    !fixedLetter.isEmpty()
                        ? fixedLetter
                        : GetCbteService().GetCbteLetra(cbteTipoId, ownIva, integerOr(members, u"IVA_CLASIF_ID", 0));
                // A member without a stated account status counts as having an open account.
                const int cbteId = BuildCbteServicio(CbteDefID, *config, books, letter, cliId, CajaCtaID, FPagoID,
                                                     CondVtaID, agreement, integerOr(members, u"CTA_ID", 0), CbteGrpID,
                                                     Periodo, FecEmision, venc1, venc2,
                                                     integerOr(members, u"CTA_EST_ID", OpenAccount));
                // Only a saved voucher is counted and, if enabled, gets its journal entry, which
                // needs the new id.
                if (cbteId > 0) {
                    if (journal)
                        run.MakeAsiento(cbteId, ServicesProcess, cbteDscr, cbteClasif,
                                        field(members, u"RZ_SOC")->AsString());
                    run.VoucherGenerated();
                }
                return {};
            }();
            if (!refusal.isEmpty())
                run.LogRow(QStringLiteral("[%1] %2: ").arg(field(members, u"COD_CLI")->AsString(),
                                                           field(members, u"RZ_SOC")->AsString()),
                           refusal);
            run.RowDone();
        }
    }
    return run.Generated();
}

// Returns the new voucher's id, or 0 after a failure that has been logged; a lost connection is
// thrown on to the caller. tbCliServicios must hold the member's services when this is called.
int TMDC::BuildCbteServicio(int CbteDefID, IGenVencConfig& Config, bool UsaTalonario, const QString& Letra, int CliID,
                            int CajaCtaID, int FPagoID, int CondVtaID, int ConvID, int CliCtaID, int CbteGrpID,
                            TDateTime Periodo, TDateTime FecEmision, TDateTime FecVenc1, TDateTime FecVenc2,
                            int CtaEstID)
{
    using namespace MDCGenServiciosUnit;
    TMDO& objects = mdo();
    const auto close = qScopeGuard([&] {
        tbCbte->Close();
        objects.CloseCliente();
        objects.ClosePerDom();
        CloseTalonario();
    });
    objects.OpenCliente(CliID);
    TClientDataSet& client = *objects.tbCliente;
    // Only noted here and raised inside the try block, so a missing client is logged like other
    // failures of a member.
    const bool found = client.Active() && !client.IsEmpty();
    const QString code = found ? field(client, u"COD_CLI")->AsString() : QString();
    const QString name = found ? field(client, u"RZ_SOC")->AsString() : QString();
    const auto log = [&](const QString& prefix, const QString& text) {
        if (TGenLog* genLog = GenLog())
            genLog->Add(prefix + text);
    };
    try {
        if (!found)
            RaiseCliError(QStringLiteral("No se encontró el cliente [%1].").arg(CliID));
        ReopenEmpty(*tbCbte);
        // Places used to round prices and discounts; vouchers without a book keep two.
        int decimals = 2;
        if (UsaTalonario) {
            const Variant assigned = GetCbteService().GetPcUsrTalIdsChecked(CbteDefID, Letra);
            if (!assigned.isArray() || assigned.array().isEmpty())
                RaiseCliError(QStringLiteral("No se especificó el talonario."));
            // Must precede the header, which copies the book's id, point of sale and letter from
            // tbTalonario.
            OpenTalonarios(assigned, true);
            // A book that states no decimals (or 0) keeps the currency's two.
            const int bookDecimals = integerOr(*tbTalonario, u"CANT_DEC", 0);
            decimals = bookDecimals >= 1 ? bookDecimals : 2;
        }
        FillCbteDatosCli(3);
        const int account = CliCtaID >= 1 ? CliCtaID : integerOr(client, u"CTA_ID", 0);

        TClientDataSet& cbte = *tbCbte;
        cbte.Append();
        field(cbte, u"CBTEDEF_ID")->SetAsInteger(CbteDefID);
        field(cbte, u"ID")->SetAsInteger(CliID);
        field(cbte, u"FEC_EMISION")->SetAsDateTime(FecEmision);
        field(cbte, u"FEC_IMPUT")->SetAsDateTime(Periodo);
        field(cbte, u"FEC_VENC")->SetAsDateTime(FecVenc1);
        // Both tests are needed: the settings may ask for a second due date while none was worked
        // out.
        if (Config.HasVenc2() && FecVenc2.value() > 0) {
            field(cbte, u"FEC_VENC2")->SetAsDateTime(FecVenc2);
            field(cbte, u"IMP_VENC2_FUNC_ID")->SetAsInteger(Config.Venc2ImpExtFuncID());
            field(cbte, u"VENC2_ART_ID")->SetAsInteger(Config.Venc2ArtID());
        }
        if (Config.CodQryID() >= 1)
            field(cbte, u"COD_QRY_ID")->SetAsInteger(Config.CodQryID());
        // Values for a voucher without a book. With a book they are replaced just below by the
        // book's own.
        field(cbte, u"CBTE_PTOVTA")->SetAsInteger(0);
        field(cbte, u"CBTE_LETRA")->SetAsString(Letra);
        if (UsaTalonario) {
            field(cbte, u"TAL_ID")->SetValue(field(*tbTalonario, u"TAL_ID")->Value());
            field(cbte, u"CBTE_PTOVTA")->SetValue(field(*tbTalonario, u"PTO_VTA")->Value());
            field(cbte, u"CBTE_LETRA")->SetValue(field(*tbTalonario, u"LETRA_CBTE")->Value());
        }
        field(cbte, u"COND_VTA_ID")->SetAsInteger(CondVtaID);
        if (Config.PunitTasaID() >= 1) {
            field(cbte, u"PUNIT_TASA_ID")->SetAsInteger(Config.PunitTasaID());
            field(cbte, u"PUNIT_TASA_PORC")->SetAsCurrency(Config.PunitTasaPorc());
        }
        if (FPagoID == CurrentAccount) {
            // These checks end in the handler below, so the member gets a log row and no voucher.
            // Other payment forms need no account and skip them.
            if (account < 1)
                RaiseCliError(QStringLiteral("No se encontró la cuenta corriente."));
            if (CtaEstID != OpenAccount)
                RaiseCliError(QStringLiteral("La cuenta corriente no está Abierta."));
            field(cbte, u"CTA_ID")->SetAsInteger(account);
            field(cbte, u"CTAMOV_OPER_ID")->SetAsInteger(1);
        }
        if (ConvID >= 1)
            field(cbte, u"CONV_CLI_ID")->SetAsInteger(ConvID);
        if (CbteGrpID >= 1)
            field(cbte, u"CBTEGRP_ID")->SetAsInteger(CbteGrpID);
        field(cbte, u"PRC_ID")->SetAsInteger(ServicesProcess);
        field(cbte, u"IMPORTE")->SetAsCurrency(Currency());
        // Posted with an amount of 0 so that the lines can take their CBTE_ID from it; the real
        // total follows after the loop.
        cbte.Post();

        TClientDataSet& services = *tbCliServicios;
        TClientDataSet& lines = *tbCbteDet;
        TMDS& scripts = GenModule<TMDS>();
        TClientDataSet& members = *GenModule<TMDQ>().tbCliGenCuotas;
        // Read from the row the generation loop stands on. If that set is closed, the count passed
        // to the scripts is 0.
        const int perRelCount = members.Active() ? integerOr(members, u"PER_REL_COUNT", 0) : 0;
        Currency total, netSum, finalSum, discounts;
        for (services.First(); !services.Eof(); services.Next()) {
            const int function = integerOr(services, u"EXT_FUNC_ID", 0);
            // A service without a function is charged its fixed IMPORTE; otherwise the function
            // works the price out from the person, plan and period. Either result is rounded to
            // the book's decimals.
            const Currency price =
                RoundDecimals(decimals, function < 1 ? field(services, u"IMPORTE")->AsCurrency()
                                                     : scripts.EvalPlanImporte(function, field(client, u"PER_ID")->AsInteger(),
                                                                               perRelCount, Periodo,
                                                                               integerOr(client, u"PLAN_ID", 0), CliID));
            // A negative price leaves the service out, while a price of 0 still gives a line.
            if (price < Currency())
                continue;
            // A negative percentage counts as no discount, so this column cannot raise a price.
            const Currency percent = std::max(field(services, u"PORC_DTO")->AsCurrency(), Currency());
            // A price of 250.00 with 10 percent gives 10 * 250 / 100 = 25.00 off, and a net of
            // 225.00.
            const Currency discount =
                percent > Currency() ? RoundDecimals(decimals, percent * price / Currency::fromInt(100)) : Currency();
            const Currency net = price - discount;
            // Amounts are kept to two places even when the book has more: a net of 10.127 is
            // charged as 10.13. Rounding each line before adding makes the total equal the sum of
            // the printed amounts.
            const Currency amount = RoundDecimals(2, net);
            lines.Append();
            field(lines, u"CBTE_ID")->SetValue(field(cbte, u"CBTE_ID")->Value());
            for (const char16_t* name : {u"ART_ID", u"COD_ART", u"ART_CLASIF_ID"})
                field(lines, name)->SetValue(field(services, name)->Value());
            field(lines, u"DESCRIPCION")->SetValue(field(services, u"TEXTO")->Value());
            field(lines, u"CANT")->SetAsInteger(1);
            field(lines, u"PR_NETO")->SetAsCurrency(price);
            field(lines, u"PR_FINAL")->SetAsCurrency(price);
            // Discounts are stored as negatives, here -10 and -25.00 for the example above.
            field(lines, u"PORC_DTO_RGO")->SetAsCurrency(-percent);
            field(lines, u"IMP_DTO_RGO")->SetAsCurrency(-discount);
            // These columns may be absent from the line set, so each is looked up and skipped when
            // not found.
            for (const char16_t* name : {u"PR_NETO_DET_DR", u"PR_FINAL_DET_DR", u"PR_NETO_DR", u"PR_FINAL_DR"})
                if (TField* column = lines.FindField(QString::fromUtf16(name)))
                    column->SetAsCurrency(net);
            field(lines, u"IMPORTE")->SetAsCurrency(amount);
            field(lines, u"SALDO")->SetAsCurrency(FPagoID == CurrentAccount ? amount : Currency());
            lines.Post();
            total += amount;
            netSum += price;
            finalSum += price;
            // Accumulates below zero, which is why the footer adds it to the sums instead of
            // subtracting.
            discounts -= discount;
        }
        cbte.Edit();
        field(cbte, u"IMPORTE")->SetAsCurrency(total);
        if (FPagoID == CurrentAccount)
            field(cbte, u"SALDO")->SetAsCurrency(total);
        cbte.Post();

        TClientDataSet& footer = *tbCbtePie;
        // Appends one footer row. The tax amount is the difference between amount and base; the
        // calls below pass equal values for both, so it comes out as 0.
        const auto footerRow = [&](int order, const QString& text, Currency base, Currency amount, Currency percent) {
            footer.Append();
            field(footer, u"CBTE_ID")->SetValue(field(cbte, u"CBTE_ID")->Value());
            field(footer, u"NRO_ORDEN")->SetAsInteger(order);
            field(footer, u"TEXTO")->SetAsString(text);
            field(footer, u"BASE_IMPONIBLE")->SetAsCurrency(base);
            field(footer, u"IMPORTE")->SetAsCurrency(amount);
            field(footer, u"PORC")->SetAsCurrency(percent);
            field(footer, u"MONTO_IMPTO")->SetAsCurrency(amount - base);
            footer.Post();
        };
        // Without discounts one subtotal row is enough. With them the footer shows the gross sum,
        // the discount and the net: 250.00, -25.00 and 225.00 for the earlier example, ordered by
        // -100, -20 and 0.
        if (discounts == Currency()) {
            footerRow(0, QStringLiteral("Subtotal"), total, total, Currency());
        } else {
            // Overall percentage across the lines, negative like the discounts: -25 * 100 / 250 =
            // -10. The test for 0 avoids a division by zero.
            const Currency percent = netSum == Currency()
                                         ? Currency()
                                         : RoundDecimals(2, discounts * Currency::fromInt(100) / netSum);
            footerRow(-100, QStringLiteral("Subtotal"), netSum, finalSum, Currency());
            footerRow(-20, GetDtoRgoCaption(percent), discounts, discounts, percent);
            footerRow(0, QStringLiteral("Subtotal"), netSum + discounts, finalSum + discounts, Currency());
        }

        if (FPagoID == Cash) {
            // Clears the payment row left by the previous member, so this voucher is saved with
            // its own payment alone.
            ReopenEmpty(*tbFPValores);
            TClientDataSet& values = *tbFPValores;
            values.Append();
            field(values, u"VAL_TIPO_ID")->SetAsInteger(1);
            field(values, u"VAL_EST_ID")->SetAsInteger(1);
            field(values, u"IMPORTE")->SetAsCurrency(total);
            field(values, u"CTA_ID")->SetAsInteger(CajaCtaID);
            field(values, u"FECHA")->SetAsDateTime(FecEmision);
            field(values, u"CTAMOV_OPER_ID")->SetAsInteger(1);
            values.Post();
        }
        // A rejected save is a failure of this member only: it is logged and 0 returned. A lost
        // connection is named in the first handler so that the broader one does not swallow it.
        try {
            CheckApplyUpdates(cbte, 0, true);
        } catch (const EConnectionLost&) {
            throw;
        } catch (const Exception& error) {
            log(QStringLiteral("[%1] %2: ").arg(code, name), error.message());
            return 0;
        }
        return field(cbte, u"CBTE_ID")->AsInteger();
    } catch (const EConnectionLost& lost) {
        // No member's failure: the run ends on it, named in the log too.
        log(QStringLiteral("[%1] %2: ").arg(code, name), lost.message());
        // Leaves GenerateServicios as well, whose guards still write the summary and close the
        // sets on the way out.
        throw;
    } catch (const Exception& error) {
        log(QStringLiteral("[%1]%2: ").arg(code, name), error.message());
    } catch (const std::exception& error) {
        // For errors from outside the Exception family, whose text is available only through
        // what().
        log(QStringLiteral("[%1]%2: ").arg(code, name), QString::fromUtf8(error.what()));
    }
    // Reached only from the two handlers above that log and do not rethrow.
    return 0;
}
