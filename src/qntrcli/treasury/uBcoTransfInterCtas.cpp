/*
 * Prepares and saves a transfer voucher on the datasets held by the MDC module. BeforeShow opens
 * the header and resets the pickers; from then on a change of origin account or date refreshes the
 * balance shown, and these or a new amount rebuild the footer. PostData checks the two accounts,
 * fills the header and then sets the detail line from its amount. ApplyData saves and prints, and
 * AfterShow closes the header and lets go of the shared lines.
 */
#include "qntrcli/treasury/uBcoTransfInterCtas.h"

#include "common/CliError.h"
#include "common/FormatStrings.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uCtasService.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/treasury/CbteFooterRows.h"
#include "qntrcli/treasury/uCbteDetPrcCpto.h"
#include "qntrcli/treasury/uTreasuryGridColumns.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QScopeGuard>

namespace BcoTransfInterCtasUnit {

constexpr int BankRoot = 2;

} // namespace BcoTransfInterCtasUnit

TdlgBcoTransfInterCtas::TdlgBcoTransfInterCtas(QWidget* owner)
    : TdlgCustomCbteCtasMov(owner)
{
    using namespace BoundControls;
    using namespace BcoTransfInterCtasUnit;
    edSaldoOrigen = CreateComponent<TTextEdit>(QStringLiteral("edSaldoOrigen"), pnlCbteHeader);
    edSaldoOrigen->SetReadOnly(true);
    // The balance is for reading only, so the Tab key passes it by.
    edSaldoOrigen->setFocusPolicy(Qt::NoFocus);
    edSaldoOrigen->setAlignment(Qt::AlignRight);
    edImporte = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edImporte"), pnlCbteHeader, dsCbteHeader, "IMPORTE");
    lyCbteHeader->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("Saldo Cuenta Origen :"), edSaldoOrigen), 2, 0);
    lyCbteHeader->addWidget(edSaldoOrigen, 2, 1);
    lyCbteHeader->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("Importe a Transferir :"), edImporte), 3, 0);
    lyCbteHeader->addWidget(edImporte, 3, 1);
    dsCbtePie = SourceOf(*this, QStringLiteral("dsCbtePie"), MDC().tbCbteCajaPie);
    tvCbtePie = CreateComponent<GridTableView>(QStringLiteral("tvCbtePie"), ClientArea());
    tvCbtePie->SetDataSource(dsCbtePie);
    tvCbtePie->SetColumns(CaptionedColumns({{"TEXTO", "Texto"}, {"IMPORTE", "Importe"}}));
    tvCbtePie->SetHeaderVisible(false);
    tvCbtePie->SetColumnAutoWidth(true);
}

void TdlgBcoTransfInterCtas::FormCreate()
{
    TdlgCustomCbteCtasMov::FormCreate();
    SetDataSet(MDC().tbCbteCaja);
    DetDataSet = MDC().tbCbteCajaDet;
    PlaceBesideCbteFooter(*ClientArea(), *pcCbteFooter(), *tvCbtePie);
    OnCtaOrgChange = [this](TfrmPicker& Sender, bool Found) { ctaOrgChange(Sender, Found); };
    dsCbteHeader->OnDataChange = [this](TDataSource& Sender, TField* Changed) {
        // Changed is null when the record as a whole changes; only edits of a single field matter
        // here.
        if (!Changed || !Sender.DataSet() || !Sender.DataSet()->Active())
            return;
        // The balance depends on the date, so an emptied date leaves the last figure standing
        // until a new one is typed.
        if (Changed->FieldName() == u"FEC_EMISION" && !Changed->IsNull()) {
            ShowSaldoOrigen();
            BuildCbtePie();
        } else if (Changed->FieldName() == u"IMPORTE") {
            BuildCbtePie();
        }
    };
}

void TdlgBcoTransfInterCtas::BeforeShow()
{
    using namespace BcoTransfInterCtasUnit;
    TMDC& mdc = MDC();
    // The header is asked for through DataSet() when needed, not captured as it is at this moment.
    m_linesLink.Attach(*mdc.tbCbteCajaDet, [this] { return DataSet(); });
    mdc.tbCbteCaja->Close();
    // Opens the header on the id -1 rather than on that of an existing voucher.
    mdc.tbCbteCaja->Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(-1);
    mdc.tbCbteCaja->Open();
    TdlgCustomCbteCtasMov::BeforeShow();
    // A field can be assigned only while the record is being edited or inserted.
    if (!DataSet()->IsEditing())
        DataSet()->Edit();
    DataSet()->FieldByName(QStringLiteral("CBTEDEF_ID"))->SetAsInteger(CbteDef->CbteDefID);
    memNota()->clear();
    // Cleared before the origin picker gets its default account: if that raises the change event,
    // the balance it fills in must not be wiped afterwards.
    SaldoOrigen = Currency();
    edSaldoOrigen->setText(FormatCurr(QStringLiteral("#,##0.00"), SaldoOrigen));
    frmCtaOrg->SetCtaTipoUsrPc(BankRoot);
    frmCtaDst->Clear();
    frmCtaDst->SetCtaTipoFilter(BankRoot);
    // Switches off the permission check for the destination only; the origin picker's setting is
    // not touched.
    frmCtaDst->SetCheckPerm(false);
    BuildCbtePie();
}

void TdlgBcoTransfInterCtas::ShowSaldoOrigen()
{
    const int origin = frmCtaOrg->CtaID();
    const Currency saldo = origin > 0
                               ? CtasService().GetSaldoCta(origin, DataSet()->FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime())
                               : Currency();
    // An unchanged balance is not written again, unless the box is still empty. Without an origin
    // account the balance is zero.
    if (saldo == SaldoOrigen && !edSaldoOrigen->text().isEmpty())
        return;
    SaldoOrigen = saldo;
    edSaldoOrigen->setText(FormatCurr(QStringLiteral("#,##0.00"), SaldoOrigen));
}

void TdlgBcoTransfInterCtas::ctaOrgChange(TfrmPicker&, bool Found)
{
    if (!Found || !DataSet() || !DataSet()->Active())
        return;
    TMDO& mdo = RequireModule<TMDO>();
    {
        // The guard closes the bank on leaving the block, even if one of the calls throws.
        const auto close = qScopeGuard([&mdo] { mdo.CloseBanco(); });
        // A bank account's owner is the bank.
        mdo.OpenBanco(frmCtaOrg->GetCuentas().ID);
        // Has to stay inside the block, while the bank's record is still open.
        if (!mdo.tbBanco->IsEmpty())
            MDC().FillCbteDatosBanco();
    }
    ShowSaldoOrigen();
    BuildCbtePie();
}

void TdlgBcoTransfInterCtas::BuildCbtePie()
{
    TFBClientDataSet& pie = *MDC().tbCbteCajaPie;
    if (!pie.Active())
        return;
    // One row, however often the amount changes.
    ClearCbtePie(pie);
    TFBClientDataSet* cbte = DataSet();
    // Without an open header the row is still added, with a total of zero.
    const Currency total = cbte && cbte->Active() ? cbte->FieldByName(QStringLiteral("IMPORTE"))->AsCurrency() : Currency();
    AppendCbtePieRow(pie, 0, QStringLiteral("Total"), total);
    // The footer's row posts the header: the clerk goes on editing it.
    if (cbte && cbte->Active() && !cbte->IsEditing())
        cbte->Edit();
}

void TdlgBcoTransfInterCtas::PostData()
{
    // The checks come before any field is written, so a refused voucher leaves the header
    // untouched.
    if (frmCtaOrg->CtaID() <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar la cuenta origen."));
    if (frmCtaDst->CtaID() <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar la cuenta destino."));
    if (frmCtaOrg->CtaID() == frmCtaDst->CtaID())
        RaiseCliError(QStringLiteral("La cuenta destino no puede ser igual a la origen."));
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.IsEditing())
        cbte.Edit();
    cbte.FieldByName(QStringLiteral("CBTE_EST_ID"))->SetAsInteger(GetCbteEstId());
    cbte.FieldByName(QStringLiteral("CTA_ORG_ID"))->SetAsInteger(frmCtaOrg->CtaID());
    cbte.FieldByName(QStringLiteral("CTA_DST_ID"))->SetAsInteger(frmCtaDst->CtaID());
    StoreNota();
    TdlgCustomCbteCtasMov::PostData();
    // Done once the header is filled and the base has posted, as the line takes its amount from
    // the header's IMPORTE.
    SetCbteDetPrcCpto(MDC(), PrcID, cbte.FieldByName(QStringLiteral("IMPORTE"))->AsCurrency(), MDC().tbCbteCajaDet);
    BuildCbtePie();
}

void TdlgBcoTransfInterCtas::ApplyData(bool& Handled)
{
    TdlgCustomCbteCtasMov::ApplyData(Handled);
    // Comes after the base has applied the voucher; an exception there leaves nothing printed.
    PrintSavedCbte(CbteID());
}

void TdlgBcoTransfInterCtas::AfterShow()
{
    // Find is used with a null check, so closing the dialog does not depend on the module being
    // there.
    if (TMDC* mdc = TCustomDM::Find<TMDC>())
        mdc->tbCbteCaja->Close();
    // The link's callback captures this dialog, while the lines belong to the module, so the tie
    // is cut here.
    m_linesLink.Release();
    TdlgCustomCbteCtasMov::AfterShow();
}

#include "moc_uBcoTransfInterCtas.cpp"
