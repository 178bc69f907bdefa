/*
 * Takes a discount for the current tbCbteSaldos row, typed as a percentage or as an amount, and
 * spreads it over the voucher's detail lines. IMP_DTO is the one value kept: the percentage edit
 * writes it on leaving, and an amount typed directly is turned back into a percentage for display.
 * On OK the amount is checked against the sum of the lines' ImpMaxDto, the inherited PostData
 * runs, and then the lines and the row's totals are rewritten. It works straight on the shared MDC
 * datasets, so the balance row must be current and its detail loaded beforehand.
 */
#include "qntrcli/vouchers/uCbteImputDto.h"

#include "common/CliError.h"
#include "common/FormatStrings.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/FieldText.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/vouchers/uCbteImputProps.h"
#include "qntrcli/vouchers/uCbteSaldos.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/FieldDataLink.h"
#include "vcl/StdControls.h"

#include <QEvent>
#include <QFormLayout>

using namespace CbteImput;

namespace CbteImputDtoUnit {

const QString ImputDtoPercentFormat = QStringLiteral(" ,0.00 %;-,0.00 %");
const QString ImputDtoAmountFormat = QStringLiteral(",0.00;-,0.00");

TDBCurrencyEdit* bound(TdlgCbteImputDto& dialog, const QString& name, TDataSource* source, const char* fieldName)
{
    auto* edit = dialog.CreateComponent<TDBCurrencyEdit>(name, nullptr);
    edit->DataBinding()->SetDataField(QString::fromLatin1(fieldName));
    edit->DataBinding()->SetDataSource(source);
    return edit;
}

// Called from the constructor's initializer list because dsCbteSaldos is a const member; the bound
// edits made in the constructor body need it ready.
TDataSource* balanceSource(TdlgCbteImputDto& dialog)
{
    auto* source = dialog.CreateComponent<TDataSource>(QStringLiteral("dsCbteSaldos"), &dialog);
    source->SetDataSet(MDC().tbCbteSaldos);
    return source;
}

// What the clerk typed in the percentage, with its mark and separators or
// without them; an unreadable text counts as 0.
Currency typedPercent(const QString& text)
{
    Currency value;
    return TryTypedTextToCurr(text, value) ? value : Currency();
}

} // namespace CbteImputDtoUnit


TdlgCbteImputDto::TdlgCbteImputDto(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsCbteSaldos(CbteImputDtoUnit::balanceSource(*this))
{
    auto* layout = new QFormLayout(ClientArea());
    edSaldo = CbteImputDtoUnit::bound(*this, QStringLiteral("edSaldo"), dsCbteSaldos, "SALDO");
    layout->addRow(QStringLiteral("Saldo :"), edSaldo);
    edPorcDto = CreateComponent<TCurrencyEdit>(QStringLiteral("edPorcDto"), nullptr);
    layout->addRow(QStringLiteral("% Dto."), edPorcDto);
    edImpDto = CbteImputDtoUnit::bound(*this, QStringLiteral("edImpDto"), dsCbteSaldos, "IMP_DTO");
    layout->addRow(QStringLiteral("Monto Dto."), edImpDto);
    edMaxDto = CreateComponent<TCurrencyEdit>(QStringLiteral("edMaxDto"), nullptr);
    layout->addRow(QStringLiteral("Monto Máx. Dto."), edMaxDto);
    lbHelp = CreateComponent<TLabel>(QStringLiteral("lbHelp"), QStringLiteral("Ctrl+A: Aplicar el máximo descuento permitido."));
    layout->addRow(lbHelp);
    edPorcDto->installEventFilter(this);
    // textEdited fires for typing but not for setText, so showPercent never raises the pending
    // mark.
    connect(edPorcDto, &QLineEdit::textEdited, this, [this] { m_percentPending = true; });
    edImpDto->installEventFilter(this);
}

TdlgCbteImputDto::~TdlgCbteImputDto() = default;

void TdlgCbteImputDto::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Descuento"));
    SetDataSet(MDC().tbCbteSaldos);
    SetApplyChanges(false);
    m_props = std::make_unique<TCbteImputProps>(Integer(*MDC().tbCbteSaldos, "CBTEDEF_ID"));
    edSaldo->SetReadOnly(true);
    edMaxDto->SetReadOnly(true);
    // Without the "S" property neither edit takes input, and PostData then sends a failure's focus
    // to the OK button.
    const bool editable = m_props->AllowsImputDtoRgo();
    edPorcDto->setEnabled(editable);
    edImpDto->setEnabled(editable);
    acDtoAll = CreateAction(QStringLiteral("acDtoAll"), QStringLiteral("Máximo Descuento"));
    acDtoAll->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_A));
    acDtoAll->SetOnExecute([this](TAction&) {
        // A field can only be written while the row is in edit or insert, so in other states the
        // shortcut does nothing.
        if (!IsEditing(*DataSet()))
            return;
        SetAmount(*DataSet(), "IMP_DTO", MaxDto());
        showPercentOfDiscount();
    });
}

// Adds ImpMaxDto over all the lines, surcharges included, and gives 0 while the detail is closed.
Currency TdlgCbteImputDto::MaxDto() const { return Sum(*MDC().tbCbteImputDet, "ImpMaxDto"); }

void TdlgCbteImputDto::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    edMaxDto->setText(FormatCurr(CbteImputDtoUnit::ImputDtoAmountFormat, MaxDto()));
    showPercentOfDiscount();
}

void TdlgCbteImputDto::showPercent(Currency Percent) { edPorcDto->setText(FormatCurr(CbteImputDtoUnit::ImputDtoPercentFormat, Percent)); }

// Derives the percentage from the stored amount: 25 on a balance of 200 shows 12,50 %. A zero
// balance shows 0.
void TdlgCbteImputDto::showPercentOfDiscount()
{
    TFBClientDataSet& row = *DataSet();
    showPercent(PercentOfBalance(Amount(row, "IMP_DTO"), Amount(row, "SALDO")));
}

// Leaving an edit runs its conversion here. Exceptions must not escape into Qt's event loop, so
// they go to HandleException, and the event still reaches the inherited filter.
bool TdlgCbteImputDto::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        try {
            if (watched == edPorcDto)
                PorcDtoExit();
            else if (watched == edImpDto)
                ImpDtoExit();
        } catch (...) {
            HandleException(std::current_exception());
        }
    }
    return TDataBaseDialog::eventFilter(watched, event);
}

void TdlgCbteImputDto::PorcDtoExit()
{
    m_percentPending = false;
    TFBClientDataSet& row = *DataSet();
    if (!IsEditing(row))
        return;
    Currency percent = CbteImputDtoUnit::typedPercent(edPorcDto->text());
    // Out of range means no discount, not the nearest limit: 150 becomes 0, and so does -5.
    if (percent < Currency() || percent > Currency::fromInt(100))
        percent = Currency();
    showPercent(percent);
    // With a balance of 1500, 10 % stores 150.
    SetAmount(row, "IMP_DTO", Amount(row, "SALDO") * percent / Currency::fromInt(100));
}

void TdlgCbteImputDto::ImpDtoExit()
{
    // The typed amount has to reach IMP_DTO first, or the percentage below would be worked out
    // from the old value.
    if (TFieldDataLink* link = edImpDto->DataBinding(); link->Modified())
        link->UpdateRecord();
    showPercentOfDiscount();
}

void TdlgCbteImputDto::PostData()
{
    // Any refusal puts the focus where the clerk can correct it and is thrown again, so the caller
    // still sees that posting failed.
    try {
        checkAndPost();
    } catch (...) {
        TrySetFocus(edPorcDto->isEnabled() ? static_cast<QWidget*>(edPorcDto) : btnOk());
        throw;
    }
}

void TdlgCbteImputDto::checkAndPost()
{
    // F10 in the percentage just typed counts as leaving it.
    if (m_percentPending)
        PorcDtoExit();
    TFBClientDataSet& row = *DataSet();
    // Both limits are tested before the inherited PostData and before any line is touched, so a
    // refused discount leaves the detail as it was.
    const Currency discount = Amount(row, "IMP_DTO");
    const Currency maximum = MaxDto();
    if (discount < Currency())
        RaiseCliError(QStringLiteral("El importe de descuento no puede ser negativo."));
    if (discount > maximum)
        RaiseCliError(QStringLiteral("El importe de descuento es mayor que el descuento máximo permitido."));
    TDataBaseDialog::PostData();

    TClientDataSet& lines = *MDC().tbCbteImputDet;
    Currency rest = discount;
    // Deals the discount out in line order, each line taking up to its maximum: 50 over maxima of
    // 30 and 40 gives 30 and 20. The check above keeps the total within the maxima, so with
    // non-negative maxima nothing is left over.
    EachRow(lines, [&] {
        const Currency lineMaximum = Amount(lines, "ImpMaxDto");
        SetAmount(lines, "IMP_IMPUT", Currency());
        // The line discount is held as an amount in IMP_DTO_RGO; clearing the percentage keeps an
        // earlier one from standing beside it.
        SetAmount(lines, "PORC_DTO_RGO", Currency());
        const Currency taken = rest > lineMaximum ? lineMaximum : rest;
        SetAmount(lines, "IMP_DTO_RGO", taken);
        rest = rest - taken;
    });
    // Then every line is paid whole net of its discount.
    EachRow(lines, [&] {
        const Currency balance = Amount(lines, "SALDO");
        const Currency lineDiscount = Amount(lines, "IMP_DTO_RGO");
        // A line of 100 with a discount of 30 is imputed 70.
        SetAmount(lines, "IMP_IMPUT", lineDiscount > balance ? balance : balance - lineDiscount);
    });
    row.Edit();
    const Currency surcharge = Amount(row, "IMP_RGO");
    // MONTO_DR is signed, negative when the discount is larger. With a balance of 1000, surcharge
    // 50 and discount 200 it is -150, and both SALDO_FINAL and MONTO_IMPUT become 850.
    SetAmount(row, "MONTO_DR", surcharge - discount);
    SetAmount(row, "SALDO_FINAL", Amount(row, "SALDO") + surcharge - discount);
    SetAmount(row, "MONTO_IMPUT", Amount(row, "SALDO_FINAL"));
    row.Post();
}

#include "moc_uCbteImputDto.cpp"
