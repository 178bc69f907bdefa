/*
 * Works out the change of a cash sale in a small modal dialog. SetParams takes the total and
 * BeforeShow shows it with payment and change at zero. A payment then passes through
 * edPagoPropertiesEditValueChanged, whether typed, copied from the total or confirmed with OK.
 * That method either sets Pago and Vuelto together or refuses the amount, and GetResult returns
 * the pair.
 */
#include "qntrcli/sales/uCliFactVuelto.h"

#include "common/CliError.h"
#include "qntrcli/sales/ReceiptDialogTools.h"
#include "qntrcli/sales/ReceiptSupport.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"

#include <QFormLayout>
#include <QKeySequence>

TdlgCliFactVuelto::TdlgCliFactVuelto(QWidget* owner)
    : TBaseDialog(owner)
    , edTotCompra(CreateComponent<TCurrencyEdit>(QStringLiteral("edTotCompra"), ClientArea()))
    , edPago(CreateComponent<TCurrencyEdit>(QStringLiteral("edPago"), ClientArea()))
    , edVuelto(CreateComponent<TCurrencyEdit>(QStringLiteral("edVuelto"), ClientArea()))
{
    using namespace ReceiptDialogTools;
    StyleMoneyBox(edTotCompra);
    StyleMoneyBox(edPago, true);
    StyleMoneyBox(edVuelto);
    auto* layout = new QFormLayout(ClientArea());
    layout->addRow(QStringLiteral("Total Compra : "), edTotCompra);
    layout->addRow(QStringLiteral("Ingrese Pago : "), edPago);
    layout->addRow(QStringLiteral("El Vuelto es : "), edVuelto);
    acCopyTotal = CreateAction(QStringLiteral("acCopyTotal"), QStringLiteral("Copiar total"));
    acCopyTotal->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_A));
    acCopyTotal->SetOnExecute([this](TAction&) { acCopyTotalExecute(); });
    QObject::connect(edPago, &QLineEdit::editingFinished, this, [this] {
        // Only what the clerk typed since it was last judged.
        if (!edPago->isModified())
            return;
        // Cleared before the judging, because a refusal leaves by raising and the same text would
        // still count as new.
        edPago->setModified(false);
        edPagoPropertiesEditValueChanged();
    });
}

void TdlgCliFactVuelto::FormCreate()
{
    SetUsePermissions(false);
    TBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Calcular Vuelto"));
    acOk()->SetOnExecute([this](TAction&) { accept(); });
}

void TdlgCliFactVuelto::SetParams(const Variant& Params)
{
    Total = GetParam(Params, 0, Currency()).toCurrency();
}

void TdlgCliFactVuelto::BeforeShow()
{
    Pago = Vuelto = Currency();
    ReceiptSupport::ShowAmount(edTotCompra, Total);
    ReceiptSupport::ShowAmount(edPago, Currency());
    ReceiptSupport::ShowAmount(edVuelto, Currency());
    edPago->setFocus();
    edPago->selectAll();
}

void TdlgCliFactVuelto::edPagoPropertiesEditValueChanged()
{
    Currency typed;
    try {
        typed = ReceiptDialogTools::TypedMoney(edPago);
    } catch (const ECliError&) {
        // Text that cannot be read as money counts as zero, so it meets the same refusal as a zero
        // payment.
        typed = Currency();
    }
    if (typed <= Currency()) {
        // A refused amount must not leave an earlier accepted payment behind in the result.
        Pago = Vuelto = Currency();
        ReceiptSupport::ShowAmount(edPago, Pago);
        ReceiptSupport::ShowAmount(edVuelto, Vuelto);
        edPago->setFocus();
        edPago->selectAll();
        RaiseCliError(QStringLiteral("El importe ingresado no es correcto."));
    }
    Pago = typed;
    // With a Total of 80, a Pago of 100 gives 20. A Pago of 50 gives 0, and the short payment is
    // still accepted.
    Vuelto = Pago > Total ? Pago - Total : Currency();
    ReceiptSupport::ShowAmount(edVuelto, Vuelto);
    btnOk()->setFocus();
}

void TdlgCliFactVuelto::acCopyTotalExecute()
{
    ReceiptSupport::ShowAmount(edPago, Total);
    edPagoPropertiesEditValueChanged();
}

// OK takes the payment as typed, so that Enter and F10 give the same answer.
void TdlgCliFactVuelto::accept()
{
    // A refusal raises here, so the modal result is not set and the dialog stays open.
    edPagoPropertiesEditValueChanged();
    SetModalResult(mrOk);
}

void TdlgCliFactVuelto::GetResult(Variant& Result)
{
    Result = Variant::arrayOf({Pago, Vuelto});
}

#include "moc_uCliFactVuelto.cpp"
