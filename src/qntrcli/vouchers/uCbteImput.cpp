/*
 * Records how much of a voucher's balance is imputed, with an optional discount or surcharge, on
 * the current row of tbCbteSaldos. The percentage and the amount of the adjustment are two views
 * of one value: leaving either box recalculates the other and SALDO_FINAL. m_pendingExit remembers
 * a box typed in but not yet left, so that Ctrl+A and posting run its rule first. Posting checks
 * the figures, saves the row, spreads the net amount over tbCbteImputDet and then reopens the row
 * to store the adjustment.
 */
#include "qntrcli/vouchers/uCbteImput.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/vouchers/uCbteImputProps.h"
#include "qntrcli/vouchers/uCbteSaldos.h"
#include "vcl/Actions.h"
#include "vcl/DBDisplays.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/FieldDataLink.h"
#include "vcl/StdControls.h"

#include <QEvent>
#include <QFormLayout>

using namespace CbteImput;

namespace CbteImputUnit {

// The balance dataset is reached through the source, so all the boxes built here follow the same
// current row.
template <class Edit>
Edit* bound(TdlgCbteImput& dialog, const QString& name, TDataSource* source, const char* fieldName)
{
    auto* edit = dialog.CreateComponent<Edit>(name, nullptr);
    edit->DataBinding()->SetDataField(QString::fromLatin1(fieldName));
    edit->DataBinding()->SetDataSource(source);
    return edit;
}

TDataSource* balanceSource(TdlgCbteImput& dialog)
{
    auto* source = dialog.CreateComponent<TDataSource>(QStringLiteral("dsCbteSaldos"), &dialog);
    source->SetDataSet(MDC().tbCbteSaldos);
    return source;
}

// The text being typed reaches its field before a rule reads it.
void writePending(TCustomEdit* edit)
{
    // Skipped when nothing was typed, so the field keeps its stored value instead of being
    // rewritten from the displayed text.
    if (TFieldDataLink* link = edit->DataBinding(); link && link->Modified())
        link->UpdateRecord();
}

} // namespace CbteImputUnit


TdlgCbteImput::TdlgCbteImput(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsCbteSaldos(CbteImputUnit::balanceSource(*this))
{
    auto* layout = new QFormLayout(ClientArea());
    lbCbteDscr = CbteImputUnit::bound<TDBLabel>(*this, QStringLiteral("lbCbteDscr"), dsCbteSaldos, "CbteDscr");
    layout->addRow(lbCbteDscr);
    edFecEmision = CbteImputUnit::bound<TDBDateEdit>(*this, QStringLiteral("edFecEmision"), dsCbteSaldos, "FEC_EMISION");
    layout->addRow(QStringLiteral("Fecha :"), edFecEmision);
    edSaldo = CbteImputUnit::bound<TDBCurrencyEdit>(*this, QStringLiteral("edSaldo"), dsCbteSaldos, "SALDO");
    layout->addRow(QStringLiteral("Saldo :"), edSaldo);
    edPorcDR = CbteImputUnit::bound<TDBCurrencyEdit>(*this, QStringLiteral("edPorcDR"), dsCbteSaldos, "PORC_DR");
    layout->addRow(QStringLiteral("% Dto./Rgo."), edPorcDR);
    edMontoDR = CbteImputUnit::bound<TDBCurrencyEdit>(*this, QStringLiteral("edMontoDR"), dsCbteSaldos, "MONTO_DR");
    layout->addRow(QStringLiteral("Monto Dto./Rgo."), edMontoDR);
    edMontoImput = CbteImputUnit::bound<TDBCurrencyEdit>(*this, QStringLiteral("edMontoImput"), dsCbteSaldos, "MONTO_IMPUT");
    layout->addRow(QStringLiteral("Monto a Imput.:"), edMontoImput);
    edSaldoFinal = CbteImputUnit::bound<TDBCurrencyEdit>(*this, QStringLiteral("edSaldoFinal"), dsCbteSaldos, "SALDO_FINAL");
    layout->addRow(QStringLiteral("Saldo Final :"), edSaldoFinal);
    lbHelp = CreateComponent<TLabel>(QStringLiteral("lbHelp"), QStringLiteral("Ctrl+A: Imputar el total del comprobante."));
    layout->addRow(lbHelp);
    for (TDBCurrencyEdit* edit : {edPorcDR, edMontoDR}) {
        edit->installEventFilter(this);
        // textEdited fires for the clerk's typing but not for text set by code, so the values the
        // rules write into the other box do not mark it as pending.
        connect(edit, &QLineEdit::textEdited, this, [this, edit] { m_pendingExit = edit; });
    }
}

TdlgCbteImput::~TdlgCbteImput() = default;

void TdlgCbteImput::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Imputación"));
    SetDataSet(MDC().tbCbteSaldos);
    SetApplyChanges(false);
    // Reads the definition from the current row, so tbCbteSaldos must already stand on the voucher
    // when the form is created.
    m_props = std::make_unique<TCbteImputProps>(Integer(*MDC().tbCbteSaldos, "CBTEDEF_ID"));
    for (TCustomEdit* readOnly : std::initializer_list<TCustomEdit*>{edFecEmision, edSaldo, edSaldoFinal})
        readOnly->SetReadOnly(true);
    // When the definition allows no adjustment both boxes stay disabled, and BeforeShow and
    // PostData send the focus to the amount instead.
    const bool adjustable = m_props->AllowsImputDtoRgo();
    edPorcDR->setEnabled(adjustable);
    edMontoDR->setEnabled(adjustable);
    acImputAll = CreateAction(QStringLiteral("acImputAll"), QStringLiteral("Imputar Todo"));
    acImputAll->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_A));
    acImputAll->SetOnExecute([this](TAction&) {
        TFBClientDataSet& row = *DataSet();
        if (!IsEditing(row))
            return;
        // First, because SALDO_FINAL may still lack the adjustment being typed. With a balance of
        // 1000 and -10 just typed as the percentage, the rule makes it 900, and 900 is what gets
        // imputed.
        applyPendingExit();
        SetAmount(row, "MONTO_IMPUT", Amount(row, "SALDO_FINAL"));
    });
}

void TdlgCbteImput::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    if (edPorcDR->isEnabled())
        TrySetFocus(edPorcDR);
    else
        TrySetFocus(edMontoImput);
}

bool TdlgCbteImput::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        // Raised from an event filter: shown here, not through Qt.
        try {
            if (watched == edPorcDR)
                PorcDRExit();
            else if (watched == edMontoDR)
                MontoDRExit();
        } catch (...) {
            // Reported here so that the event still reaches the base class below.
            HandleException(std::current_exception());
        }
    }
    return TDataBaseDialog::eventFilter(watched, event);
}

// F10 or Ctrl+A in a field just typed: its rule runs as if it were left.
void TdlgCbteImput::applyPendingExit()
{
    if (m_pendingExit == edPorcDR)
        PorcDRExit();
    else if (m_pendingExit == edMontoDR)
        MontoDRExit();
}

// A discount is negative and a surcharge positive: on a balance of 1000, -10 percent gives a
// MONTO_DR of -100 and a SALDO_FINAL of 900.
void TdlgCbteImput::PorcDRExit()
{
    // Cleared before anything can return or raise, so applyPendingExit does not run the same rule
    // again later.
    m_pendingExit = nullptr;
    TFBClientDataSet& row = *DataSet();
    if (!IsEditing(row))
        return;
    CbteImputUnit::writePending(edPorcDR);
    const Currency saldo = Amount(row, "SALDO");
    const Currency montoDR = saldo * Amount(row, "PORC_DR") / Currency::fromInt(100);
    SetAmount(row, "PORC_DR", Amount(row, "PORC_DR"));
    SetAmount(row, "MONTO_DR", montoDR);
    SetAmount(row, "SALDO_FINAL", saldo + montoDR);
}

// The reverse of PorcDRExit: the typed amount is kept and the percentage derived from it, so 50 on
// a balance of 1000 is 5 percent and a SALDO_FINAL of 1050.
void TdlgCbteImput::MontoDRExit()
{
    m_pendingExit = nullptr;
    TFBClientDataSet& row = *DataSet();
    if (!IsEditing(row))
        return;
    CbteImputUnit::writePending(edMontoDR);
    const Currency saldo = Amount(row, "SALDO");
    const Currency montoDR = Amount(row, "MONTO_DR");
    SetAmount(row, "MONTO_DR", montoDR);
    SetAmount(row, "PORC_DR", PercentOfBalance(montoDR, saldo));
    SetAmount(row, "SALDO_FINAL", saldo + montoDR);
}

void TdlgCbteImput::PostData()
{
    try {
        checkAndPost();
    } catch (...) {
        // The clerk starts over from the first field, the row still in edit.
        for (QWidget* first : {static_cast<QWidget*>(edPorcDR), static_cast<QWidget*>(edMontoImput)})
            if (first->isEnabled()) {
                // Only the first enabled box gets the focus: the percentage, or the amount to
                // impute when adjustments are disabled.
                TrySetFocus(first);
                break;
            }
        // Raised again so that the caller still learns that the posting failed.
        throw;
    }
}

void TdlgCbteImput::checkAndPost()
{
    // Has to precede the reads below: OK by shortcut does not take the focus from the box, so its
    // rule may not have run yet.
    applyPendingExit();
    TFBClientDataSet& row = *DataSet();
    const Currency saldo = Amount(row, "SALDO");
    const Currency montoImput = Amount(row, "MONTO_IMPUT");
    const Currency montoDR = Amount(row, "MONTO_DR");
    // A discount of more than the whole balance is refused; exactly -100 percent passes.
    if (Amount(row, "PORC_DR") < Currency::fromInt(-100))
        RaiseCliError(QStringLiteral("El porcentaje de descuento no es válido."));
    if (m_props->RefusesImputParcial() && montoImput < saldo)
        RaiseCliError(QStringLiteral("Este cbte. no acepta imputaciones parciales."));
    // Amount plus discount must cover the balance. For 1000 with a discount of 100, imputing 900
    // passes and 899 is refused.
    if (montoDR < Currency() && montoImput - montoDR < saldo)
        RaiseCliError(QStringLiteral("Para realizar descuentos debe imputar el total del comprobante."));
    // The amount includes the surcharge, so with a surcharge of 50 at least 50 must be imputed, or
    // the net part for the lines would be negative.
    if (montoDR > Currency() && montoImput < montoDR)
        RaiseCliError(QStringLiteral("El total a imputar debe ser mayor o igual al monto de recargo."));
    TDataBaseDialog::PostData();

    // An adjustment the clerk typed replaces the engine's surcharges.
    if (montoDR != Amount(row, "MONTO_DR_AUTOMATIC"))
        DeleteImputDetRgo();
    // The lines carry the balance without the adjustment: 900 with a discount of 100 and 1050 with
    // a surcharge of 50 both spread 1000.
    spreadOverLines(montoImput - montoDR);
    // The base class has posted the row by now, so it is reopened for the two final fields. Both
    // hold positive figures and at least one is 0: a MONTO_DR of -100 gives IMP_RGO 0 and IMP_DTO
    // 100.
    row.Edit();
    SetAmount(row, "IMP_RGO", montoDR >= Currency() ? montoDR : Currency());
    SetAmount(row, "IMP_DTO", montoDR >= Currency() ? Currency() : Currency() - montoDR);
    row.Post();
}

// The lines in their order take their whole balance while the amount lasts;
// the first that does not fit takes the rest, the later ones nothing.
void TdlgCbteImput::spreadOverLines(Currency Amount)
{
    // With balances of 400, 300 and 500 and an amount of 600, the lines get 400, 200 and 0. Every
    // line is written, so figures from an earlier imputation do not survive.
    TClientDataSet& lines = *MDC().tbCbteImputDet;
    Currency rest = Amount;
    EachRow(lines, [&] {
        // Qualified because the parameter Amount hides the function of that name.
        const Currency balance = CbteImput::Amount(lines, "SALDO");
        const Currency imputed = balance <= rest ? balance : (rest > Currency() ? rest : Currency());
        SetAmount(lines, "IMP_IMPUT", imputed);
        rest = rest - imputed;
    });
}

#include "moc_uCbteImput.cpp"
