/*
 * Edits the global discount or surcharge row in MDC().tbCbteDtoRgo. The clerk fills a percentage
 * or an amount, and the event filter writes the box being left to the row and runs its exit rule,
 * which can zero the other. PostData insists on exactly one of the two and derives PORC from it,
 * using the decimals and subtotal that arrived through SetParams.
 */
#include "qntrcli/vouchers/uCbteDtoRgo.h"

#include "common/CliError.h"
#include "common/ToolBox.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDC.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/FieldDataLink.h"

#include <QEvent>
#include <QFormLayout>

namespace CbteDtoRgoUnit {

TDBCurrencyEdit* bound(TdlgCbteDtoRgo& dialog, const QString& name, TDataSource* source, const char* fieldName)
{
    auto* edit = dialog.CreateComponent<TDBCurrencyEdit>(name, nullptr);
    edit->DataBinding()->SetDataField(QString::fromLatin1(fieldName));
    edit->DataBinding()->SetDataSource(source);
    return edit;
}

// Runs in the constructor's initializer list, as dsCbteDtoRgo is const and the boxes bind to it
// right after.
TDataSource* rowsSource(TdlgCbteDtoRgo& dialog)
{
    auto* source = dialog.CreateComponent<TDataSource>(QStringLiteral("dsCbteDtoRgo"), &dialog);
    source->SetDataSet(MDC().tbCbteDtoRgo);
    return source;
}

TField* field(TClientDataSet& row, const char* name) { return row.FieldByName(QString::fromLatin1(name)); }

bool isEditing(const TClientDataSet& row) { return row.State() == dsEdit || row.State() == dsInsert; }

} // namespace CbteDtoRgoUnit

// Works on the raw integers, scaled by 10000, so no precision is lost before the single rounding.
// Amount 10 on a subtotal of 30 with 2 decimals gives 3333 units of 0.01, that is 33.33.
Currency DtoRgoPorcOfAmount(Currency Amount, Currency Subtotal, int Decimals)
{
    if (Subtotal.isZero())
        return Currency();
    if (Decimals < 0 || Decimals > 4)
        RaiseCliError(QStringLiteral("La cantidad de decimales debe estar entre 0 y 4."));
    // Exactly: raw percent = Amount x 100 x scale / Subtotal, then one rounding.
    qint64 step = 1;
    // The raw size of one unit in the last kept decimal: 1 for 4 decimals, 100 for 2, 10000 for 0.
    for (int i = Decimals; i < 4; ++i)
        step *= 10;
    // Needs 128 bits: the raw amount is multiplied by 1,000,000, which passes the 64-bit range
    // from amounts of about 922 million.
    const __int128 numerator = __int128(Amount.raw()) * 100 * Currency::Scale;
    const __int128 denominator = __int128(Subtotal.raw()) * step;
    const bool negative = (numerator < 0) != (denominator < 0);
    const __int128 n = numerator < 0 ? -numerator : numerator;
    const __int128 d = denominator < 0 ? -denominator : denominator;
    // Adding half the divisor to the magnitude rounds ties away from zero, and the sign returns at
    // the end. Amount 1 on 8 with 0 decimals is 12.5 and gives 13; -1 gives -13.
    const __int128 units = (2 * n + d) / (2 * d);
    const __int128 raw = units * step;
    // Tested on the magnitude before narrowing to 64 bits, where a large amount over a tiny
    // subtotal would not fit.
    if (raw > Currency::max().raw())
        RaiseCliError(QStringLiteral("El porcentaje de descuento/recargo excede el máximo permitido."));
    return Currency::fromRaw(qint64(negative ? -raw : raw));
}

TdlgCbteDtoRgo::TdlgCbteDtoRgo(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsCbteDtoRgo(CbteDtoRgoUnit::rowsSource(*this))
{
    auto* layout = new QFormLayout(ClientArea());
    edImpDtoRgo = CbteDtoRgoUnit::bound(*this, QStringLiteral("edImpDtoRgo"), dsCbteDtoRgo, "IMP_DTO_RGO");
    layout->addRow(QStringLiteral("Monto :"), edImpDtoRgo);
    edPorcDtoRgo = CbteDtoRgoUnit::bound(*this, QStringLiteral("edPorcDtoRgo"), dsCbteDtoRgo, "PORC_DTO_RGO");
    layout->addRow(QStringLiteral("Porcentaje :"), edPorcDtoRgo);
    edImpDtoRgo->installEventFilter(this);
    edPorcDtoRgo->installEventFilter(this);
}

// The order of the values is the one SetParams expects: decimals at index 2, subtotal at 3.
int TdlgCbteDtoRgo::ExecuteInsert(int Decimals, Currency Subtotal)
{
    return Execute<TdlgCbteDtoRgo>({int(dmInsert), 0, Decimals, Subtotal});
}

int TdlgCbteDtoRgo::ExecuteEdit(int Decimals, Currency Subtotal)
{
    return Execute<TdlgCbteDtoRgo>({int(dmEdit), 0, Decimals, Subtotal});
}

void TdlgCbteDtoRgo::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Descuento/Recargo"));
    SetDataSet(MDC().tbCbteDtoRgo);
    SetApplyChanges(false);
}

void TdlgCbteDtoRgo::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    m_decimals = GetParam(Params, 2, 0).toInt();
    m_subtotal = GetParam(Params, 3, 0).toCurrency();
}

void TdlgCbteDtoRgo::BeforeShow()
{
    using CbteDtoRgoUnit::field;
    TDataBaseDialog::BeforeShow();
    TFBClientDataSet& row = *DataSet();
    // Only a new row gets starting values; an edited one keeps what it holds. The zeros let the
    // exit rules and PostData compare both fields from the start.
    if (row.State() == dsInsert) {
        field(row, "DTO_RGO_CLASIF_ID")->SetAsInteger(2);
        for (const char* name : {"PORC_DTO_RGO", "IMP_DTO_RGO", "PORC"})
            field(row, name)->SetAsCurrency(Currency());
    }
}

void TdlgCbteDtoRgo::edPorcDtoRgoExit()
{
    using CbteDtoRgoUnit::field;
    TFBClientDataSet& row = *DataSet();
    if (!CbteDtoRgoUnit::isEditing(row))
        return;
    // Typing 10 percent over an amount of 50 sets the amount to 0. A percentage of 0 changes
    // nothing, so passing through the unused box does not wipe the other.
    if (field(row, "PORC_DTO_RGO")->AsCurrency() > Currency() && !field(row, "IMP_DTO_RGO")->AsCurrency().isZero())
        field(row, "IMP_DTO_RGO")->SetAsCurrency(Currency());
}

void TdlgCbteDtoRgo::edImpDtoRgoExit()
{
    using CbteDtoRgoUnit::field;
    TFBClientDataSet& row = *DataSet();
    if (!CbteDtoRgoUnit::isEditing(row))
        return;
    if (field(row, "IMP_DTO_RGO")->AsCurrency() > Currency() && !field(row, "PORC_DTO_RGO")->AsCurrency().isZero())
        field(row, "PORC_DTO_RGO")->SetAsCurrency(Currency());
}

// Both refusals come before PORC is written, so a refused row keeps its previous PORC.
void TdlgCbteDtoRgo::PostData()
{
    using CbteDtoRgoUnit::field;
    TFBClientDataSet& row = *DataSet();
    const Currency percent = field(row, "PORC_DTO_RGO")->AsCurrency();
    const Currency amount = field(row, "IMP_DTO_RGO")->AsCurrency();
    if (percent.isZero() && amount.isZero())
        RaiseCliError(QStringLiteral("Debe ingresar un porcentaje o un monto."));
    if (!percent.isZero() && !amount.isZero())
        RaiseCliError(QStringLiteral("No puede ingresar un porcentaje y un monto a la vez."));
    // A typed percentage is only rounded to the voucher's decimals; an amount is converted, so 50
    // on a subtotal of 400 stores 12.5 with 2 decimals.
    field(row, "PORC")->SetAsCurrency(!percent.isZero() ? RoundDecimals(m_decimals, percent)
                                                        : DtoRgoPorcOfAmount(amount, m_subtotal, m_decimals));
    TDataBaseDialog::PostData();
}

bool TdlgCbteDtoRgo::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        try {
            // The rule reads what was typed: the box writes it on losing the
            // focus, after this filter.
            if (watched == edPorcDtoRgo) {
                // The order matters: the exit rule reads the fields, not the boxes, and would
                // otherwise judge the previous value.
                edPorcDtoRgo->DataBinding()->UpdateRecord();
                edPorcDtoRgoExit();
            } else if (watched == edImpDtoRgo) {
                edImpDtoRgo->DataBinding()->UpdateRecord();
                edImpDtoRgoExit();
            }
        } catch (...) {
            HandleException(std::current_exception());
        }
    }
    // The event goes on to the base class, so the box still does its own work on losing the focus.
    return TDataBaseDialog::eventFilter(watched, event);
}

#include "moc_uCbteDtoRgo.cpp"
