/*
 * Generates interest vouchers for a list of savings accounts, at most one per account in a call's
 * pass over its row, and returns how many the run counted. GenerateCajaAhorro checks the
 * configuration first and raises an error if it is incomplete; after that, an account that cannot
 * be processed gets a log line and the loop goes on. For each accepted account it works out rate
 * and amount, and BuildCbteCajaAhorro writes and saves the voucher. The two share open tables: the
 * builder reads the current account row, the talonario and the article concept that the caller has
 * opened.
 */
#include "qntrcli/datamodules/uMDC.h"

#include "common/CliError.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "midas/ReconcileErrors.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uCbteProp.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uCtasService.h"
#include "qntrcli/datamodules/uGenRowPackets.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/datamodules/uMDQ.h"

#include <QScopeGuard>

namespace MDCGenCajaAhorroUnit {

// Choosing this definition switches the run to overdraft rules: the system setting must allow it,
// an account marked "N" is refused, and the rate comes from the overdraft column.
constexpr int OverdraftDefinition = 73;
// Stored in the voucher's PRC_ID and passed to MakeAsiento. It is separate from prcId, which is
// looked up from the definition and selects the article concepts.
constexpr int SavingsProcess = 27;
constexpr int ClosedAccount = 2;

TField* field(TClientDataSet& DataSet, const char16_t* Name) { return DataSet.FieldByName(QString::fromUtf16(Name)); }

// Reads the row the dataset stands on, so call it before moving on. Account 15 named Ahorro gives
// "[15] Ahorro: ".
QString rowPrefix(TClientDataSet& Account)
{
    return QStringLiteral("[%1] %2: ").arg(field(Account, u"NRO_CTA")->AsString(), field(Account, u"CUENTA")->AsString());
}

QStringList header(const QString& Caption, TDateTime Fecha)
{
    return GenLogCbteHeader(QStringLiteral("Log de Generación de Caja de Ahorro------------------------"), Caption,
                            QStringLiteral("Fecha de imputación: %1-----------------------").arg(GenLogDay(Fecha)));
}

} // namespace MDCGenCajaAhorroUnit

int TMDC::GenerateCajaAhorro(int CbteDefID, const Variant& CtaIDs, TDateTime Fecha)
{
    using namespace MDCGenCajaAhorroUnit;
    const bool overdraft = CbteDefID == OverdraftDefinition;
    if (overdraft && !ParamSys().CA_OperaDescubierto)
        RaiseCliError(
            QStringLiteral("El sistema no está habilitado para operar en descubierto para este tipo de cuentas."));
    TGenRun run(*this, OnCajaAhorroProgress);
    const int prcId = GetCbteService().GetCbteDefPrcId(CbteDefID);
    if (prcId < 1)
        RaiseCliError(QStringLiteral("No se pudo hallar el proceso asociado al comprobante [%1]").arg(CbteDefID));
    TMDO& objects = mdo();
    TMDQ& queries = GenModule<TMDQ>();
    // Declared before finish, so it runs after it: the definition is the last table closed, and
    // run, declared earlier still, outlives both guards.
    const auto closeDefinition = qScopeGuard([&objects] { objects.CloseCbteDef(); });
    objects.OpenCbteDef(CbteDefID);
    TClientDataSet& definition = *objects.tbCbteDef;
    if (!definition.Active() || definition.IsEmpty())
        RaiseCliError(QStringLiteral("No se pudo hallar la definición de comprobante [%1]").arg(CbteDefID));
    const TCbteProp props(CbteDefID);
    const bool zeroAllowed = props.GetFlag(QStringLiteral("IMPORTE_CERO"));
    // Journal entries need both the definition's own setting and the online flag; otherwise
    // vouchers are saved without an entry from this loop.
    const bool journal = props.GeneraAsiento() && props.GetFlag(QStringLiteral("GEN_ASI_ONLINE"));
    if (journal)
        run.OpenPrcLog();
    const QString cbteDscr = field(definition, u"CBTE_DSCR")->AsString();
    const QString cbteClasif = field(definition, u"CBTE_CLASIF")->AsString();
    const int clasifId = field(definition, u"CBTECLASIF_ID")->AsInteger();

    // From here on, every way out, an exception included, writes the summary, applies the process
    // log and closes the tables. Errors raised above this point end the call without a summary.
    const auto finish = qScopeGuard([&] {
        run.Finish(GenLogCbteSummary(run));
        run.ApplyPrcLog();
        tbFPValores->Close();
        queries.CloseCliCtasGenCbtes();
        CloseArtCptos();
        CloseTalonario();
    });
    run.StartLog(QStringLiteral("%1_%2").arg(GenLogCbteName(cbteDscr, cbteClasif, clasifId), GenLogDay(Fecha)),
                 header(GenLogCbteCaption(cbteDscr, cbteClasif, clasifId), Fecha));

    // The builder copies the current row of this table into each voucher line, so an empty table
    // has to stop the run before the loop.
    OpenArtCptosByPrc(prcId);
    if (!tbArtCptos->Active() || tbArtCptos->IsEmpty())
        RaiseCliError(
            QStringLiteral("No se ha configurado el detalle del comprobante para el proceso [%1]").arg(prcId));
    const Variant books = GetCbteService().GetPcUsrTalIdsChecked(CbteDefID, QStringLiteral("X"));
    OpenTalonarioByPcUsrTal(books[0].toInt());
    ReopenEmpty(*tbFPValores);
    // The default of -1 makes a missing setting fail the same test as a stored 0.
    const int movement = props.GetInteger(QStringLiteral("CTAMOV_OPER_ID"), -1);
    if (movement < 1)
        RaiseCliError(QStringLiteral("No se ha configurado correctamente el tipo de movimiento para el comprobante [%1]")
                          .arg(CbteDefID));

    TClientDataSet& accounts = *queries.tbCliCtasGenCbtes;
    // The ids are handled in packets, and each packet refills the accounts table. A stop request
    // is looked at between packets and between accounts, so an account already begun is finished.
    for (TGenRowPackets packets(CtaIDs); packets.Next() && !run.StopRequested();) {
        queries.OpenCliCtasGenCbtes(packets.Current());
        for (accounts.First(); !accounts.Eof() && !run.StopRequested(); accounts.Next()) {
            const int ctaId = field(accounts, u"CTA_ID")->AsInteger();
            const QString prefix = rowPrefix(accounts);
            run.RowStarted();
            // Returns the reason for refusing the account, or an empty string. Empty also covers a
            // save that failed, because the builder has logged that itself and a second line would
            // repeat it. The tests on the loaded row come before those that call a service.
            const auto check = [&]() -> QString {
                if (field(accounts, u"CTA_EST_ID")->AsInteger() == ClosedAccount)
                    return QStringLiteral("La cuenta está Cerrada.");
                if (overdraft && field(accounts, u"OPERA_DESCUBIERTO")->AsString() == u"N")
                    return QStringLiteral("La cuenta no está habilitada para operar en descubierto.");
                // Makes a repeated run harmless for accounts already done: the same definition,
                // account and date lead to a log line with the existing id.
                const int existing = GetCbteService().FindCbteGenCuenta(CbteDefID, ctaId, Fecha);
                if (existing > 0)
                    return QStringLiteral("Ya se ha generado un comprobante en la fecha seleccionada. Consulte el Cbte "
                                          "CID: %1")
                        .arg(existing);
                // Definition 73 reads TASA_INT_DESCUBIERTO_ID, another one TASA_INT_ID. The same
                // id is later stored in the voucher.
                const int rate =
                    field(accounts, overdraft ? u"TASA_INT_DESCUBIERTO_ID" : u"TASA_INT_ID")->AsInteger();
                // The server refuses a rate that does not exist: ask only for one.
                if (rate < 1)
                    return QStringLiteral("No se pudo determinar la tasa para calcular el importe.");
                const Currency percentage = GetCbteService().GetTasaPorc(rate, Fecha);
                const Currency amount = CtasService().CalcInteresCta(CbteDefID, ctaId, Fecha, percentage);
                // Currency() is zero, so without IMPORTE_CERO an amount of 0.00 is refused before
                // anything is written.
                if (!zeroAllowed && amount <= Currency())
                    return QStringLiteral("No se puede generar un comprobante con importe menor o igual a 0.");
                const int cbteId =
                    BuildCbteCajaAhorro(ctaId, movement, CbteDefID, rate, Fecha, amount, percentage);
                // Zero means the save was refused. The journal entry needs the id of a saved
                // voucher, so it can only follow the build.
                if (cbteId > 0) {
                    if (journal)
                        run.MakeAsiento(cbteId, SavingsProcess, cbteDscr, cbteClasif,
                                        field(accounts, u"CUENTA")->AsString());
                    run.VoucherGenerated();
                }
                return {};
            };
            const QString refusal = check();
            if (!refusal.isEmpty())
                run.LogRow(prefix, refusal);
            // Reached by refused accounts too, so progress covers accounts handled, while
            // Generated() counts vouchers.
            run.RowDone();
        }
    }
    return run.Generated();
}

// Fills header, line, footer and value in memory, then saves with a single call at the end.
// Returns the voucher's id, or 0 if the save was refused and logged. The caller must have the
// accounts table on the row of CtaID, since the client and the log prefix are taken from that row
// and not from the parameter.
int TMDC::BuildCbteCajaAhorro(int CtaID, int CtaMovOperID, int CbteDefID, int TasaIntID, TDateTime Fecha,
                              Currency Importe, Currency PorcInteres)
{
    using namespace MDCGenCajaAhorroUnit;
    TMDO& objects = mdo();
    TClientDataSet& account = *GenModule<TMDQ>().tbCliCtasGenCbtes;
    // Runs after the return value has been read from tbCbte. tbFPValores is left open here; the
    // caller's finish guard closes it.
    const auto close = qScopeGuard([&] {
        tbCbte->Close();
        objects.CloseCliente();
        objects.ClosePerDom();
    });
    ReopenEmpty(*tbCbte);
    objects.OpenCliente(field(account, u"CLI_ID")->AsInteger());
    FillCbteDatosCli(1);

    TClientDataSet& cbte = *tbCbte;
    cbte.Append();
    field(cbte, u"CTA_ID")->SetAsInteger(CtaID);
    field(cbte, u"CTAMOV_OPER_ID")->SetAsInteger(CtaMovOperID);
    field(cbte, u"CBTEDEF_ID")->SetAsInteger(CbteDefID);
    field(cbte, u"ID")->SetAsInteger(field(account, u"CLI_ID")->AsInteger());
    field(cbte, u"TAL_ID")->SetValue(field(*tbTalonario, u"TAL_ID")->Value());
    field(cbte, u"CBTE_PTOVTA")->SetValue(field(*tbTalonario, u"PTO_VTA")->Value());
    field(cbte, u"CBTE_LETRA")->SetValue(field(*tbTalonario, u"LETRA_CBTE")->Value());
    field(cbte, u"FEC_EMISION")->SetAsDateTime(Fecha);
    field(cbte, u"FEC_IMPUT")->SetAsDateTime(Fecha);
    field(cbte, u"COND_VTA_ID")->SetAsInteger(1);
    field(cbte, u"TASA_INT_ID")->SetAsInteger(TasaIntID);
    field(cbte, u"PORC_INTERES")->SetAsCurrency(PorcInteres);
    field(cbte, u"IMPORTE")->SetAsCurrency(Importe);
    field(cbte, u"SALDO")->SetAsCurrency(Currency());
    field(cbte, u"PRC_ID")->SetAsInteger(SavingsProcess);
    // The header is posted first because the line and the footer copy its CBTE_ID.
    cbte.Post();

    TClientDataSet& line = *tbCbteDet;
    line.Append();
    field(line, u"CBTE_ID")->SetValue(field(cbte, u"CBTE_ID")->Value());
    for (const char16_t* name : {u"ART_ID", u"COD_ART", u"DESCRIPCION"})
        field(line, name)->SetValue(field(*tbArtCptos, name)->Value());
    field(line, u"CANT")->SetAsInteger(1);
    // With a quantity of 1 and no discount or surcharge, unit prices and line total are equal:
    // interest of 125.50 puts 125.50 in all five fields.
    for (const char16_t* name : {u"PR_NETO", u"PR_FINAL", u"PR_NETO_DR", u"PR_FINAL_DR", u"IMPORTE"})
        field(line, name)->SetAsCurrency(Importe);
    field(line, u"PORC_DTO_RGO")->SetAsCurrency(Currency());
    field(line, u"IMP_DTO_RGO")->SetAsCurrency(Currency());
    line.Post();

    // One total row with no tax: for 125.50, base and total are 125.50 and the tax amount is 0.
    TClientDataSet& footer = *tbCbtePie;
    footer.Append();
    field(footer, u"CBTE_ID")->SetValue(field(cbte, u"CBTE_ID")->Value());
    field(footer, u"NRO_ORDEN")->SetAsInteger(0);
    field(footer, u"TEXTO")->SetAsString(QStringLiteral("Total"));
    field(footer, u"PORC")->SetAsCurrency(Currency());
    field(footer, u"BASE_IMPONIBLE")->SetAsCurrency(Importe);
    field(footer, u"MONTO_IMPTO")->SetAsCurrency(Currency());
    field(footer, u"IMPORTE")->SetAsCurrency(Importe);
    footer.Post();

    // The interest moves the savings account itself; a voucher of 0 (with
    // IMPORTE_CERO) moves nothing.
    ReopenEmpty(*tbFPValores);
    TClientDataSet& value = *tbFPValores;
    if (Importe != Currency()) {
        value.Append();
        field(value, u"VAL_TIPO_ID")->SetAsInteger(1);
        field(value, u"VAL_EST_ID")->SetAsInteger(1);
        field(value, u"IMPORTE")->SetAsCurrency(Importe);
        field(value, u"CTA_ID")->SetAsInteger(CtaID);
        field(value, u"FECHA")->SetAsDateTime(Fecha);
        field(value, u"CTAMOV_OPER_ID")->SetAsInteger(CtaMovOperID);
        value.Post();
    }

    // A refused save is the account's log line; only saved vouchers count. A
    // lost connection is no refusal: it ends the run, named in the log too.
    try {
        CheckApplyUpdates(cbte, 0, true);
    } catch (const Exception& error) {
        // Uses the same prefix as the refusals logged by the caller. The return of 0 below is
        // reached only if this call does not throw.
        GenLogRowFailure(GenLog(), rowPrefix(account), error);
        return 0;
    }
    // Read after the save, from the saved header row, while the guard still keeps the table open.
    return field(cbte, u"CBTE_ID")->AsInteger();
}
