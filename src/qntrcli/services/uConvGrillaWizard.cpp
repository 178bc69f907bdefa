/*
 * Asks for a range and a step of capital and of instalments and hands them back as one array of
 * six values. OK runs CheckValues, which raises on the first rule broken, and sets the modal
 * result when it returns; GetResult then reads the same boxes. No grid row is made here.
 */
#include "qntrcli/services/uConvGrillaWizard.h"

#include "common/CliError.h"
#include "common/Conversions.h"
#include "common/Currency.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/SpinEdits.h"
#include "vcl/TextEdits.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>

namespace ConvGrillaWizardUnit {

// An unreadable box counts as -1.
Currency amountOf(const TCurrencyEdit* Box)
{
    // The -1 needs no message of its own: it fails the "mayor a $0" checks of CheckValues like a
    // zero or negative amount.
    Currency value;
    return TryStrToCurr(Box->text().trimmed(), value) ? value : Currency::fromInt(-1);
}

} // namespace ConvGrillaWizardUnit

TdlgConvGrillaWizard::TdlgConvGrillaWizard(QWidget* owner)
    : TBaseDialog(owner)
{
    auto* layout = new QHBoxLayout(ClientArea());
    // The range goes in before the value because a Qt spin box clamps a value to its current
    // range; with the default maximum of 99, a start of 1000 would be cut.
    const auto spin = [this](const char* name, QWidget* parent, int minimum, int maximum, int initial, int step) {
        auto* box = CreateComponent<TSpinEdit>(QString::fromLatin1(name), parent);
        box->SetRange(minimum, maximum);
        box->setValue(initial);
        box->setSingleStep(step);
        return box;
    };
    auto* capital = new QGroupBox(QStringLiteral(" Capital "), ClientArea());
    auto* capitalLayout = new QFormLayout(capital);
    edCapitalDesde = CreateComponent<TCurrencyEdit>(QStringLiteral("edCapitalDesde"), capital);
    // Zero is refused by CheckValues, so both capitals have to be filled in before OK goes
    // through.
    edCapitalDesde->setText(QStringLiteral("0"));
    capitalLayout->addRow(QStringLiteral("Desde :"), edCapitalDesde);
    edCapitalHasta = CreateComponent<TCurrencyEdit>(QStringLiteral("edCapitalHasta"), capital);
    edCapitalHasta->setText(QStringLiteral("0"));
    capitalLayout->addRow(QStringLiteral("Hasta : "), edCapitalHasta);
    edCapitalIncremento = spin("edCapitalIncremento", capital, 1, 1000000, 1000, 6);
    capitalLayout->addRow(QStringLiteral("Incremento :"), edCapitalIncremento);
    layout->addWidget(capital);
    auto* instalments = new QGroupBox(QStringLiteral(" N° de Cuotas"), ClientArea());
    auto* instalmentsLayout = new QFormLayout(instalments);
    edCuotaDesde = spin("edCuotaDesde", instalments, 1, 1000, 1, 1);
    instalmentsLayout->addRow(QStringLiteral("Desde :"), edCuotaDesde);
    edCuotaHasta = spin("edCuotaHasta", instalments, 1, 1000, 1, 1);
    instalmentsLayout->addRow(QStringLiteral("Hasta :"), edCuotaHasta);
    edCuotaIncremento = spin("edCuotaIncremento", instalments, 1, 1000, 1, 6);
    instalmentsLayout->addRow(QStringLiteral("Incremento :"), edCuotaIncremento);
    layout->addWidget(instalments);
}

void TdlgConvGrillaWizard::FormCreate()
{
    TBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Asistente de generación de grilla"));
    // When CheckValues raises, the modal result stays unset and the user can correct the boxes.
    acOk()->SetOnExecute([this](TAction&) {
        CheckValues();
        SetModalResult(mrOk);
    });
}

void TdlgConvGrillaWizard::CheckValues() const
{
    using namespace ConvGrillaWizardUnit;
    // Each capital is checked on its own before the two are compared, so an unreadable box gets
    // the message about that box and not the one about the range. Equal ends are allowed: 5000 to
    // 5000 is a range of one capital.
    const Currency from = amountOf(edCapitalDesde);
    const Currency to = amountOf(edCapitalHasta);
    if (from <= Currency())
        RaiseCliError(QStringLiteral("El capital desde debe ser mayor a $0."));
    if (to <= Currency())
        RaiseCliError(QStringLiteral("El capital hasta debe ser mayor a $0."));
    // The spin box already starts at 1; the check keeps the rule even if that range is changed.
    if (edCapitalIncremento->value() <= 0)
        RaiseCliError(QStringLiteral("El incremento de capital debe ser mayor a $0."));
    if (from > to)
        RaiseCliError(QStringLiteral("El capital hasta debe ser mayor o igual al capital desde."));
    if (edCuotaDesde->value() < 1)
        RaiseCliError(QStringLiteral("El número de cuota desde debe ser mayor a 0."));
    if (edCuotaHasta->value() < 1)
        RaiseCliError(QStringLiteral("El número de cuota hasta debe ser mayor a 0."));
    if (edCuotaIncremento->value() < 1)
        RaiseCliError(QStringLiteral("El incremento de cuota debe ser mayor a 0."));
    if (edCuotaHasta->value() < edCuotaDesde->value())
        RaiseCliError(
            QStringLiteral("El número de cuota hasta debe ser mayor o igual al número de cuota desde."));
}

void TdlgConvGrillaWizard::GetResult(Variant& Result)
{
    using namespace ConvGrillaWizardUnit;
    // Readers go by position, so the order must stay. The capital step is a whole number turned
    // into Currency to match the two capitals, while the instalments stay integers: for example
    // [1000, 5000, 1000, 6, 24, 6].
    Result = Variant::arrayOf({Variant(amountOf(edCapitalDesde)), Variant(amountOf(edCapitalHasta)),
                               Variant(Currency::fromInt(edCapitalIncremento->value())), edCuotaDesde->value(),
                               edCuotaHasta->value(), edCuotaIncremento->value()});
}

#include "moc_uConvGrillaWizard.cpp"
