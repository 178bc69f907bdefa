/*
 * Runs a rate update over a list of loans, from the typed date to the closing report. The date is
 * parsed and checked first, then confirmed against the server's date, and only then is one service
 * call made per accepted loan. Counts and refusals gather in a LoanRateUpdateOutcome, which the
 * report reads at the end. The functions do not call one another, so the caller has to keep that
 * order.
 */
#include "qntrcli/credit/LoanRateUpdateRun.h"

#include "common/CliError.h"
#include "common/Conversions.h"
#include "common/Exceptions.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/uAppToolsViewers.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/credit/CreditFields.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"

namespace LoanRateUpdateRunUnit {

QString text(const TClientDataSet& Loans, const char16_t* Name)
{
    return Loans.FieldByName(QString::fromUtf16(Name))->AsString();
}

// The loan as the clerk knows it, for the list of those not updated.
QString loanName(const TClientDataSet& Loans)
{
    const QString member = text(Loans, u"RZ_SOC");
    const QString voucher = text(Loans, u"COMPROBANTE");
    // A loan without a member name is listed by its voucher alone, without the separator.
    return member.isEmpty() ? voucher : voucher + u" - "_qs + member;
}

} // namespace LoanRateUpdateRunUnit

TDateTime LoanRateUpdateDate(const TDateEdit& Edit)
{
    const TDateTime date = TypedDate(Edit.text());
    // A date value of zero or less counts as no date and raises the error, so the caller only gets
    // a positive one.
    if (date.value() <= 0)
        RaiseCliError(QStringLiteral("La fecha ingresada no es válida."));
    return date;
}

bool ConfirmLoanRateUpdate(TDateTime Fecha, const QString& Question)
{
    // The server's date is the reference, not the workstation's clock. Both sides are compared by
    // their date part, so the time of day does not matter.
    const TDateTime today = MD().GetServerDate();
    if (Fecha.datePart() > today.datePart())
        RaiseCliError(QStringLiteral("La fecha seleccionada debe ser menor o igual a la fecha actual."));
    if (AskConfirm(Question) != mrYes)
        return false;
    // Reached only after the first question was answered yes; a date equal to today's skips this
    // second one.
    if (Fecha.datePart() < today.datePart()
        && AskWarning(QStringLiteral("La fecha seleccionada [%1] no se corresponde con la fecha actual [%2].\r\n"
                                     "¿Continúa igualmente?")
                          .arg(DateToStr(Fecha), DateToStr(today)))
               != mrYes)
        return false;
    return true;
}

LoanRateUpdateOutcome UpdateLoanRates(TClientDataSet& Loans, int CuotaNroIni, TDateTime Fecha,
                                      const std::function<bool(TClientDataSet&)>& Include,
                                      const std::function<void(int Done)>& Progress)
{
    using namespace LoanRateUpdateRunUnit;
    LoanRateUpdateOutcome outcome;
    TCbteService& service = GetCbteService();
    // Taken before the loop moves the cursor, so that the clerk's row can be found again
    // afterwards.
    const TBookmark current = Loans.GetBookmark();
    {
        // The controls come back on at the end of this block, after the row is restored, and also
        // when an exception leaves it.
        const CreditFields::ControlsOff off(Loans);
        for (Loans.First(); !Loans.Eof(); Loans.Next()) {
            // A row left out here does not count as processed and reports no progress.
            if (Include && !Include(Loans))
                continue;
            try {
                // A false result raises no error: the loan counts as processed but is neither
                // updated nor listed as a failure. With 8 accepted loans, 1 refused and 1 false,
                // Processed is 8, Updated 6 and Failures holds 1 line.
                if (service.ActualizarCredito(Loans.FieldByName(u"CBTE_ID"_qs)->AsInteger(),
                                              Loans.FieldByName(u"TASA_INT_ID"_qs)->AsInteger(), CuotaNroIni, Fecha,
                                              Loans.FieldByName(u"CAPITAL"_qs)->AsCurrency(),
                                              Loans.FieldByName(u"SALDO"_qs)->AsCurrency()))
                    ++outcome.Updated;
            } catch (const Exception& error) {
                // The server refused this loan alone; the others still follow the rate.
                outcome.Failures.append(loanName(Loans) + u": "_qs + error.message());
            }
            // Placed after the catch so that refused loans move the progress on too.
            ++outcome.Processed;
            if (Progress)
                Progress(outcome.Processed);
        }
        // If the bookmark no longer holds after the run, the cursor goes to the first row.
        if (Loans.BookmarkValid(current))
            Loans.GotoBookmark(current);
        else
            Loans.First();
    }
    return outcome;
}

void ReportLoanRateUpdate(const QString& Information, const LoanRateUpdateOutcome& Outcome)
{
    MsgInfo(Information);
    if (!Outcome.Failures.isEmpty())
        ShowTextDialog(QStringLiteral("Préstamos no actualizados"), Outcome.Failures.join(u"\r\n"_qs),
                       QStringLiteral("Los siguientes préstamos no se actualizaron:"), 300, 600);
}
