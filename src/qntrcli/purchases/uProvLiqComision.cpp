/*
 * Proposes the commission of a provider liquidation as a percentage of the total to pay and lets
 * the clerk correct it. SetParams takes the agreement's ID and the total, and BeforeShow reads
 * that agreement through TMDO and fills the boxes from it. What the clerk leaves in the commission
 * box is read back as text by GetComision, checked on OK and kept in Comision, from which
 * GetResult builds the answer. The agreement data set is opened in BeforeShow and closed in
 * AfterShow.
 */
#include "qntrcli/purchases/uProvLiqComision.h"

#include "common/CliError.h"
#include "common/Conversions.h"
#include "common/FormatStrings.h"
#include "midas/ClientDataSet.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/stock/uFrameArticulo.h"
#include "vcl/Actions.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"

#include <QBoxLayout>
#include <QGridLayout>

#include <cmath>

// With a total of 1500 and 2.5 percent the product is 3750, and a hundredth of it gives 37.50. A
// negative total or percentage that turns the product negative gives 0.
Currency CalcComisionImporte(Currency Total, Currency Porcentaje)
{
    // Four decimals: a currency keeps no more.
    const Currency commission = Total * Porcentaje / Currency::fromInt(100);
    return commission < Currency() ? Currency() : commission;
}

namespace ProvLiqComisionUnit {

// Blank or unreadable text counts as 0 and raises no error, so an emptied box means no commission.
Currency amountOf(const QString& text)
{
    Currency value;
    return TryStrToCurr(text.trimmed(), value) ? value : Currency();
}

} // namespace ProvLiqComisionUnit

TdlgProvLiqComision::TdlgProvLiqComision(QWidget* owner) : TBaseDialog(owner)
{
    using BoundControls::BuddyLabel;
    lblConvenio = CreateComponent<TLabel>(QStringLiteral("lblConvenio"), QString(), ClientArea());
    lblConvenio->setAutoFillBackground(true);
    lblConvenio->setStyleSheet(QStringLiteral("background-color: gray; color: white; font-weight: bold;"));
    frmArt = CreateComponent<TfrmArticulo>(QStringLiteral("frmArt"), ClientArea());
    edPorc = CreateComponent<TTextEdit>(QStringLiteral("edPorc"), ClientArea());
    edTotal = CreateComponent<TTextEdit>(QStringLiteral("edTotal"), ClientArea());
    edComision = CreateComponent<TCurrencyEdit>(QStringLiteral("edComision"), ClientArea());
    // The client area's box layout is reused when it has one; a new one is made only if the cast
    // finds none.
    auto* area = qobject_cast<QBoxLayout*>(ClientArea()->layout());
    if (!area)
        area = new QVBoxLayout(ClientArea());
    area->addWidget(lblConvenio);
    area->addWidget(frmArt);
    auto* grid = new QGridLayout;
    grid->addWidget(BuddyLabel(ClientArea(), QStringLiteral("Porcentaje :"), edPorc), 0, 0);
    grid->addWidget(edPorc, 0, 1);
    grid->addWidget(BuddyLabel(ClientArea(), QStringLiteral("Total :"), edTotal), 1, 0);
    grid->addWidget(edTotal, 1, 1);
    grid->addWidget(BuddyLabel(ClientArea(), QStringLiteral("Comisión :"), edComision), 2, 0);
    grid->addWidget(edComision, 2, 1);
    area->addLayout(grid);
    area->addStretch(1);
    // OK runs the check against the total first; the dialog closes from inside acOkExecute.
    acOk()->SetOnExecute([this](TAction&) { acOkExecute(); });
}

void TdlgProvLiqComision::FormCreate()
{
    TBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Comisiones"));
    Comision = Currency();
}

// A missing agreement becomes -1, and a total that is missing or not numeric becomes 0, against
// which any positive commission is refused on OK.
void TdlgProvLiqComision::SetParams(const Variant& Params)
{
    ConvID = GetParam(Params, 0, -1).toInt();
    const Variant total = GetParam(Params, 1, Variant());
    Total = total.isNumeric() ? total.toCurrency() : Currency();
}

void TdlgProvLiqComision::BeforeShow()
{
    TBaseDialog::BeforeShow();
    edPorc->SetReadOnly(true);
    edTotal->setEnabled(false);
    TMDO& mdo = RequireModule<TMDO>();
    mdo.OpenConvenios(ConvID);
    TClientDataSet& agreement = *mdo.tbConvenios;
    const bool found = agreement.Active() && !agreement.IsEmpty();
    // Gives an empty Variant when no agreement was found, the field does not exist or it is null,
    // so the callers below need just one test.
    const auto value = [&](const char* name) {
        const TField* field = found ? agreement.FindField(QLatin1String(name)) : nullptr;
        return field && !field->IsNull() ? field->Value() : Variant();
    };
    const Variant percent = value("PORC_DTO_RGO");
    const Currency porcentaje = percent.isNumeric() ? percent.toCurrency() : Currency();
    // Cleared first, so that an agreement without an article does not show the one from an earlier
    // opening.
    frmArt->Clear();
    if (value("ART_ID").isNumeric())
        frmArt->SetArtID(value("ART_ID").toInt());
    frmArt->setEnabled(false);
    lblConvenio->setText(QStringLiteral(" ") + value("CONV_DSCR").toString());
    // The two decimals are for display; the proposal below uses the percentage as it was read.
    edPorc->setText(FormatCurr(QStringLiteral("0.00"), porcentaje));
    edTotal->setText(FormatCurr(QStringLiteral("$ #,##0.00"), Total));
    // Always the agreement's share, whatever the clerk had set before.
    edComision->setText(FormatCurr(QStringLiteral("0.00##"), porcentaje * Total / Currency::fromInt(100)));
    // The commission is the one box the clerk types in: he starts there,
    // not in the read-only percentage above it.
    edComision->selectAll();
    edComision->setFocus();
}

Currency TdlgProvLiqComision::GetComision() const { return ProvLiqComisionUnit::amountOf(edComision->text()); }

void TdlgProvLiqComision::acOkExecute()
{
    // The amount is read once, so the value checked is the value kept. A commission equal to the
    // total passes: with 1000 to pay, 1000 is taken and 1000.01 refused. Zero passes even if the
    // total is negative.
    const Currency commission = GetComision();
    if (commission > Currency() && commission > Total)
        RaiseCliError(QStringLiteral("El importe de comisión no puede ser mayor que el monto total a pagar."));
    Comision = commission;
    SetModalResult(OkResult());
}

void TdlgProvLiqComision::GetResult(Variant& Result) { Result = Variant::arrayOf({Variant(Comision)}); }

void TdlgProvLiqComision::AfterShow()
{
    // The agreement was needed just to fill the boxes; the answer rests on Comision and not on the
    // data set.
    RequireModule<TMDO>().CloseConvenios();
    TBaseDialog::AfterShow();
}

#include "moc_uProvLiqComision.cpp"
