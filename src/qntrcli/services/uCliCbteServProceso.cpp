/*
 * Generates one voucher per selected customer row in a batch run. BeforeExecute resolves once what
 * the vouchers share (definition, due dates, article and, for cash, the value type), so the caller
 * must have set the parameters that Initialize resets by then. ProcessRecord checks a row and
 * passes it to GenerarComprobante, which fills the shared voucher datasets and applies them. A
 * problem with one customer travels as an exception to HandleRecordError, which logs it and lets
 * the run go on. AfterExecute logs the totals and closes the datasets held open for the run.
 */
#include "qntrcli/services/uCliCbteServProceso.h"

#include "common/CliError.h"
#include "common/FormatStrings.h"
#include "midas/ClientDataSet.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/ReconcileErrors.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uCtasService.h"
#include "qntrcli/datamodules/uGenRun.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"

#include <QDate>
#include <QScopeGuard>

namespace CliCbteServProcesoUnit {

// Values of FPagoID that change the voucher: cash adds a payment row, while a current account
// needs an open account and leaves the amount pending.
constexpr int Cash = 1;
constexpr int CurrentAccount = 2;
// The only account state accepted for posting, and also the state assumed when the column is
// missing or null.
constexpr int OpenAccount = 1;
constexpr int MemberAccountType = 301;
constexpr int VoucherBzo = 15;
// The server's check of a voucher already in the period: the monthly
// period (PERIODOS 1) and its length in days.
constexpr int MonthlyPeriod = 1;
constexpr double MonthlyDays = 30.5;

TField* field(TClientDataSet& DataSet, const char16_t* Name) { return DataSet.FieldByName(QString::fromUtf16(Name)); }

// Accepts an absent column as well as a null one, giving Default for both.
int integerOr(TClientDataSet& DataSet, const char16_t* Name, int Default)
{
    const TField* column = DataSet.FindField(QString::fromUtf16(Name));
    return column && !column->IsNull() ? column->AsInteger() : Default;
}

QString rule() { return QString(133, u'-'); }

// A member's failure as one log line; a message that already ends with a
// period gets no second one.
QString memberError(const QString& Code, const QString& Name, const QString& Message)
{
    // The three texts go in through a single arg call, so a percent sign inside a name or message
    // is not taken for a placeholder.
    QString line = QStringLiteral("[%1] %2: %3").arg(Code, Name, Message);
    if (!Message.endsWith(u'.'))
        line += u'.';
    return line;
}

QString amountText(Currency Amount) { return FormatCurr(QStringLiteral("#,##0.00"), Amount); }

} // namespace CliCbteServProcesoUnit

TCliCbteServProceso::TCliCbteServProceso(int PRC_ID)
    : TProceso(PRC_ID)
{
    Initialize();
}

TCliCbteServProceso::~TCliCbteServProceso() = default;

// Sets every id to -1, meaning not chosen; a CbteGrpID left so is simply not written to the
// voucher. The counters are not touched here, as BeforeExecute resets them.
void TCliCbteServProceso::Initialize()
{
    Log.clear();
    CbteDefID = ArtID = FPagoID = CondVtaID = CajaCtaID = ValEstEvolID = CbteGrpID = -1;
    FecEmision = Periodo = MD().GetServerDate();
    m_fecVenc = m_fecVenc2 = TDateTime();
    m_ivaClasifEmisor = 2;
    m_asientoOnline = false;
}

void TCliCbteServProceso::BeforeExecute()
{
    using namespace CliCbteServProcesoUnit;
    TProceso::BeforeExecute();
    m_def = std::make_unique<TCbteDef>(CbteDefID);
    if (m_def->IsEmpty())
        RaiseCliError(QStringLiteral("No se pudo hallar la definición de comprobante [%1]").arg(CbteDefID));
    m_config = std::make_unique<TCbteConfig>(CbteDefID);
    // Cleared on each run, so dates worked out for an earlier period cannot carry over when the
    // configuration gives none.
    m_fecVenc = m_fecVenc2 = TDateTime();
    if (!m_config->IsEmpty()) {
        if (m_config->HasVenc1()) {
            // The configuration reads its inputs from its own fields, so each must be assigned
            // before the matching getter is called. The period stands in for the issue date, which
            // ties the due dates to the month billed and not to the day of the run.
            m_config->FecEmision = Periodo;
            m_fecVenc = m_config->GetFecVenc1();
        }
        if (m_config->HasVenc2()) {
            m_config->FecVenc1 = m_fecVenc;
            m_fecVenc2 = m_config->GetFecVenc2();
        }
    }
    // Without a configured first due date the voucher falls due on the last day of the period's
    // month: a Periodo of 10 February 2024 gives 29 February 2024.
    if (m_fecVenc.value() == 0)
        m_fecVenc = TDateTime::encodeDate(Periodo.year(), Periodo.month(),
                                          QDate(Periodo.year(), Periodo.month(), 1).daysInMonth());
    // The issuer's VAT class matters only when the definition fixes no letter; ProcessRecord then
    // works out the letter from it and each customer's own class.
    if (m_def->Letra.isEmpty())
        m_ivaClasifEmisor = RequireModule<TMDO>().GetSistemaIvaClasifID();
    m_asientoOnline = m_def->Props->GeneraAsiento() && m_def->Props->GetFlag(QStringLiteral("GEN_ASI_ONLINE"));
    Procesados = Generados = 0;
    TotalImporte = Currency();
    TMDO& objects = RequireModule<TMDO>();
    // Opened once and kept open until AfterExecute, because every voucher's detail line copies its
    // article fields from this row.
    objects.OpenArticulo(ArtID, MD().GetServerDate());
    if (!objects.tbArticulo->Active() || objects.tbArticulo->IsEmpty())
        RaiseCliError(QStringLiteral("No se encontró información del concepto a procesar."));
    // GenerarComprobante reads the value type from the row of tbValTipos left open here, so that
    // dataset must stay open through the whole run.
    if (FPagoID == Cash) {
        TMDC& vouchers = MDC();
        vouchers.OpenValTiposLocate(ServicesProcess, ValEstEvolID);
        vouchers.ReopenEmpty(*vouchers.tbFPValores);
    }
    const TDateTime today = MD().GetServerDate();
    Log << QStringLiteral("Comprobante: %1").arg(m_def->Caption)
        << QStringLiteral("Período procesado: %1").arg(GenLogMonth(Periodo))
        << QStringLiteral("Usuario: %1").arg(UserSession().UsrName)
        << QStringLiteral("Fecha de alta: %1").arg(GenLogDay(today)) << rule();
}

// Handles one row of the list. Unselected rows leave before anything is counted; the generated
// count and total change only once a voucher has been saved.
void TCliCbteServProceso::ProcessRecord(const Variant&)
{
    using namespace CliCbteServProcesoUnit;
    TClientDataSet& row = *DataSet;
    if (field(row, u"SELEC")->AsString() != u"S")
        return;
    // Counted before the checks, so failures are included: with 10 selected rows of which 2
    // already have their voucher, the log shows 10 processed and 8 generated.
    ++Procesados;
    if (OnProgressCount)
        OnProgressCount(this, Procesados);
    const int cliId = field(row, u"CLI_ID")->AsInteger();
    // Makes a repeated run for the same period harmless to customers already billed: a positive
    // result is the id of the voucher found, and the row ends here with an error naming it.
    const int existing = GetCbteService().FindCbteGenPeriodo(cliId, CbteDefID, MonthlyPeriod, MonthlyDays, Periodo);
    if (existing > 0)
        RaiseCliError(QStringLiteral("[%1] %2: Ya se ha generado el comprobante en el período seleccionado. Consulte el "
                                     "cbte CID: %3")
                          .arg(field(row, u"COD_CLI")->AsString(), field(row, u"RZ_SOC")->AsString())
                          .arg(existing));
    TMDO& objects = RequireModule<TMDO>();
    objects.OpenCliente(cliId);
    // Closes the customer on every way out, exceptions included. It has to stay open until the
    // end, since the accounting entry below still reads the name from it.
    const auto closeMember = qScopeGuard([&objects] { objects.CloseCliente(); });
    // A missing column or a null amount counts as zero, which GenerarComprobante refuses in a cash
    // run.
    const TField* amountField = row.FindField(QStringLiteral("IMPORTE"));
    const Currency amount = amountField && !amountField->IsNull() ? amountField->AsCurrency() : Currency();
    const QString letter =
        !m_def->Letra.isEmpty()
            ? m_def->Letra
            : GetCbteService().GetCbteLetra(m_def->CbteTipoID, m_ivaClasifEmisor,
                                            integerOr(*objects.tbCliente, u"IVA_CLASIF_ID", 0));
    int account = -1;
    // Reset for each row, because memberAccount leaves the state untouched when it finds no
    // account and the previous customer's would otherwise remain.
    m_ctaEstID = OpenAccount;
    if (FPagoID == CurrentAccount)
        memberAccount(cliId, account, m_ctaEstID);
    const int cbteId = GenerarComprobante(cliId, account, amount, letter);
    if (cbteId <= 0)
        return;
    ++Generados;
    TotalImporte += amount;
    if (m_asientoOnline)
        makeAsiento(cbteId, field(*objects.tbCliente, u"RZ_SOC")->AsString());
}

// Picks the account marked as default, or the first one when none is marked. With no account at
// all CtaID is -1, which GenerarComprobante turns into an error carrying the customer's code and
// name.
void TCliCbteServProceso::memberAccount(int CliID, int& CtaID, int& CtaEstID) const
{
    using namespace CliCbteServProcesoUnit;
    TClientDataSet accounts;
    accounts.SetData(CtasService().GetCtasEntidad(1, CliID, MemberAccountType, false));
    CtaID = -1;
    if (!accounts.Active() || accounts.IsEmpty())
        return;
    if (!accounts.Locate(QStringLiteral("DEFECTO"), QStringLiteral("S")))
        accounts.First();
    CtaID = field(accounts, u"CTA_ID")->AsInteger();
    CtaEstID = integerOr(accounts, u"CTA_EST_ID", OpenAccount);
}

void TCliCbteServProceso::makeAsiento(int CbteID, const QString& RzSoc)
{
    using namespace CliCbteServProcesoUnit;
    // Failure comes back as text, and an empty text means there is nothing to report. An error
    // goes to the server's process log, not to Log.
    const QString error = GenAsientoError(CbteID);
    if (error.isEmpty())
        return;
    // The voucher is saved and counted whatever becomes of its entry.
    try {
        GetCbteService().AddPrcLogServer(ServicesProcess, VoucherBzo, CbteID,
                                         GenAsientoLogTitle(m_def->CbteDscr, m_def->CbteClasif, RzSoc), error, false);
    } catch (const std::exception&) {
    }
}

// Builds the voucher as a header, one detail line, one footer row and, for cash, one payment row,
// then applies it from the header. Returns the new voucher's id; an Exception raised inside the
// try is raised again with the customer's code and name in front.
int TCliCbteServProceso::GenerarComprobante(int CliID, int CtaID, Currency Importe, const QString& Letra)
{
    using namespace CliCbteServProcesoUnit;
    TMDC& vouchers = MDC();
    TMDO& objects = RequireModule<TMDO>();
    TClientDataSet& client = *objects.tbCliente;
    // ProcessRecord has normally opened this customer already; it is opened again only when the
    // dataset is closed, empty or on someone else.
    if (!client.Active() || client.IsEmpty() || field(client, u"CLI_ID")->AsInteger() != CliID)
        objects.OpenCliente(CliID);
    const bool found = client.Active() && !client.IsEmpty();
    // Copied before the try block so that the handler can use them; both stay empty when the
    // customer was not found.
    const QString code = found ? field(client, u"COD_CLI")->AsString() : QString();
    const QString name = found ? field(client, u"RZ_SOC")->AsString() : QString();
    // Runs after success and failure alike, so the next customer never meets a half-filled header
    // or the previous book.
    const auto close = qScopeGuard([&] {
        vouchers.tbCbte->Close();
        objects.ClosePerDom();
        vouchers.CloseTalonario();
    });
    try {
        if (!found)
            RaiseCliError(QStringLiteral("No se encontró el cliente [%1].").arg(CliID));
        vouchers.ReopenEmpty(*vouchers.tbCbte);
        const bool books = m_def->Props->UsaTalonario();
        if (books) {
            const Variant assigned = GetCbteService().GetPcUsrTalIdsChecked(CbteDefID, Letra);
            if (assigned.array().isEmpty())
                RaiseCliError(QStringLiteral("No existe un talonario asignado para este comprobante."));
            vouchers.OpenTalonarios(assigned, true);
        }
        vouchers.FillCbteDatosCli(3);

        TClientDataSet& cbte = *vouchers.tbCbte;
        cbte.Append();
        field(cbte, u"CBTEDEF_ID")->SetAsInteger(CbteDefID);
        field(cbte, u"ID")->SetAsInteger(CliID);
        field(cbte, u"FEC_EMISION")->SetAsDateTime(FecEmision);
        // The imputation date is the period, apart from the issue date: a voucher issued on 3
        // March can belong to a February period.
        field(cbte, u"FEC_IMPUT")->SetAsDateTime(Periodo);
        field(cbte, u"FEC_VENC")->SetAsDateTime(m_fecVenc);
        // The second due date, its surcharge function and its article are written together or not
        // at all, and only if the configuration produced a real date.
        if (!m_config->IsEmpty() && m_config->HasVenc2() && m_fecVenc2.value() > 0) {
            field(cbte, u"FEC_VENC2")->SetAsDateTime(m_fecVenc2);
            field(cbte, u"IMP_VENC2_FUNC_ID")->SetAsInteger(m_config->Venc2ImpExtFuncID);
            field(cbte, u"VENC2_ART_ID")->SetAsInteger(m_config->Venc2ArtID);
        }
        if (m_config->CodQryID > 0)
            field(cbte, u"COD_QRY_ID")->SetAsInteger(m_config->CodQryID);
        // Starting values for definitions without a book; when one is used, its point of sale and
        // letter replace them just below.
        field(cbte, u"CBTE_PTOVTA")->SetAsInteger(0);
        field(cbte, u"CBTE_LETRA")->SetAsString(Letra);
        if (books) {
            TClientDataSet& book = *vouchers.tbTalonario;
            field(cbte, u"TAL_ID")->SetValue(field(book, u"TAL_ID")->Value());
            field(cbte, u"CBTE_PTOVTA")->SetValue(field(book, u"PTO_VTA")->Value());
            field(cbte, u"CBTE_LETRA")->SetValue(field(book, u"LETRA_CBTE")->Value());
        }
        field(cbte, u"COND_VTA_ID")->SetAsInteger(CondVtaID);
        if (m_config->PunitTasaID > 0) {
            field(cbte, u"PUNIT_TASA_ID")->SetAsInteger(m_config->PunitTasaID);
            field(cbte, u"PUNIT_TASA_PORC")->SetAsCurrency(m_config->GetPunitTasaPorc());
        }
        if (FPagoID == CurrentAccount) {
            // Checked inside the try block, not in ProcessRecord, so that the message gets the
            // customer's code and name.
            if (CtaID < 1)
                RaiseCliError(QStringLiteral("No se encontró la cuenta corriente."));
            if (m_ctaEstID != OpenAccount)
                RaiseCliError(QStringLiteral("La cuenta corriente no está Abierta."));
            field(cbte, u"CTA_ID")->SetAsInteger(CtaID);
            field(cbte, u"CTAMOV_OPER_ID")->SetAsInteger(1);
        }
        if (CbteGrpID > 0)
            field(cbte, u"CBTEGRP_ID")->SetAsInteger(CbteGrpID);
        field(cbte, u"IMPORTE")->SetAsCurrency(Importe);
        // On a current account the whole amount is still owed: 1,500.00 gives a balance of
        // 1,500.00. Under other payment forms the balance is zero. The detail line below follows
        // the same rule.
        field(cbte, u"SALDO")->SetAsCurrency(FPagoID == CurrentAccount ? Importe : Currency());
        field(cbte, u"PRC_ID")->SetAsInteger(ServicesProcess);
        cbte.Post();

        TClientDataSet& article = *objects.tbArticulo;
        TClientDataSet& line = *vouchers.tbCbteDet;
        line.Append();
        // The header is posted before this point because the line and the footer both take their
        // CBTE_ID from it.
        field(line, u"CBTE_ID")->SetValue(field(cbte, u"CBTE_ID")->Value());
        for (const char16_t* name : {u"ART_ID", u"COD_ART", u"DESCRIPCION", u"ART_CLASIF_ID"})
            field(line, name)->SetValue(field(article, name)->Value());
        field(line, u"CANT")->SetAsInteger(1);
        // With a quantity of 1 and no discount or surcharge, unit prices and line amount are all
        // the same figure. Columns the dataset lacks are skipped.
        for (const char16_t* name : {u"PR_NETO", u"PR_FINAL", u"PR_NETO_DET_DR", u"PR_NETO_DR", u"PR_FINAL_DET_DR",
                                     u"PR_FINAL_DR", u"IMPORTE"})
            if (TField* column = line.FindField(QString::fromUtf16(name)))
                column->SetAsCurrency(Importe);
        field(line, u"PORC_DTO_RGO")->SetAsCurrency(Currency());
        field(line, u"IMP_DTO_RGO")->SetAsCurrency(Currency());
        field(line, u"SALDO")->SetAsCurrency(FPagoID == CurrentAccount ? Importe : Currency());
        line.Post();

        TClientDataSet& footer = *vouchers.tbCbtePie;
        footer.Append();
        field(footer, u"CBTE_ID")->SetValue(field(cbte, u"CBTE_ID")->Value());
        field(footer, u"NRO_ORDEN")->SetAsInteger(0);
        field(footer, u"TEXTO")->SetAsString(QStringLiteral("Subtotal"));
        // The single footer row carries the full amount as both subtotal and taxable base, with no
        // tax, so it agrees with the header.
        field(footer, u"IMPORTE")->SetAsCurrency(Importe);
        field(footer, u"PORC")->SetAsCurrency(Currency());
        field(footer, u"BASE_IMPONIBLE")->SetAsCurrency(Importe);
        field(footer, u"MONTO_IMPTO")->SetAsCurrency(Currency());
        footer.Post();

        if (FPagoID == Cash) {
            // Raised before the updates are applied, so the rows filled so far are dropped with
            // the local datasets.
            if (Importe <= Currency())
                RaiseCliError(QStringLiteral("No se puede generar un comprobante contado con importe $0."));
            TClientDataSet& types = *vouchers.tbValTipos;
            if (!types.Active() || types.IsEmpty())
                RaiseCliError(QStringLiteral("La condición de venta seleccionada requiere que se configure un tipo de "
                                             "valor."));
            // The scope guard does not close this dataset, so it is emptied here; otherwise the
            // previous customer's payment row would still be in it.
            vouchers.ReopenEmpty(*vouchers.tbFPValores);
            TClientDataSet& values = *vouchers.tbFPValores;
            values.Append();
            field(values, u"CTA_ID")->SetAsInteger(CajaCtaID);
            field(values, u"IMPORTE")->SetAsCurrency(Importe);
            field(values, u"FECHA")->SetAsDateTime(FecEmision);
            field(values, u"VAL_TIPO_ID")->SetValue(field(types, u"VAL_TIPO_ID")->Value());
            field(values, u"VAL_EST_ID")->SetValue(field(types, u"VALEST_FIN_ID")->Value());
            field(values, u"CTAMOV_OPER_ID")->SetValue(field(types, u"CTAMOV_OPER_ID")->Value());
            values.Post();
        }
        // The posted rows exist only in the client datasets until this call.
        CheckApplyUpdates(cbte, 0, true);
        // The id is read before the scope guard closes the header, since the return value is
        // evaluated first.
        return field(cbte, u"CBTE_ID")->AsInteger();
    } catch (const Exception& error) {
        RaiseCliError(memberError(code, name, error.message()));
    }
    return 0;
}

// Setting Continue keeps one customer's failure from ending the batch; the logged message already
// names the customer.
void TCliCbteServProceso::HandleRecordError(const Variant&, const Exception& E, bool& Continue)
{
    Log << E.message();
    Continue = true;
}

// Writes the totals, then closes what BeforeExecute opened for the whole run. The base class is
// called last here, mirroring its first place in BeforeExecute.
void TCliCbteServProceso::AfterExecute()
{
    using namespace CliCbteServProcesoUnit;
    Log << rule() << QStringLiteral("Registros procesados: %1").arg(Procesados)
        << QStringLiteral("Cant. de comprobantes generados: %1").arg(Generados)
        << QStringLiteral("Total de comprobantes generados: $%1").arg(amountText(TotalImporte)) << rule();
    TMDC& vouchers = MDC();
    vouchers.CloseValTipos();
    vouchers.tbFPValores->Close();
    RequireModule<TMDO>().CloseArticulo();
    TProceso::AfterExecute();
}
