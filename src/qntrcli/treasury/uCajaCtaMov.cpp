#include "qntrcli/treasury/uCajaCtaMov.h"

#include "common/CliError.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "vcl/Memos.h"
#include "vcl/Actions.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QGroupBox>

namespace CajaCtaMovUnit {

constexpr int CashTransferPrc = 8;
constexpr int CashRoot = 1;

void caption(TfrmCuenta& frame, const QString& text)
{
    if (auto* label = frame.findChild<TLabel*>())
        label->setText(text);
}

} // namespace CajaCtaMovUnit

TdlgCajaCtaMov::TdlgCajaCtaMov(QWidget* owner)
    : TdlgCustomCajaMov(owner)
{
    using namespace BoundControls;
    frmCtaOrg = CreateComponent<TfrmCuenta>(QStringLiteral("frmCtaOrg"), gbCajas);
    frmCtaDst = CreateComponent<TfrmCuenta>(QStringLiteral("frmCtaDst"), gbCajas);
    CajaCtaMovUnit::caption(*frmCtaOrg, QStringLiteral("Origen :"));
    CajaCtaMovUnit::caption(*frmCtaDst, QStringLiteral("Destino :"));
    gbCajas->layout()->addWidget(frmCtaOrg);
    gbCajas->layout()->addWidget(frmCtaDst);
    // Enter goes from the concept to both boxes and on to the cash to move,
    // as the form reads, though the boxes are made after the pages.
    if (auto* conceptCode = frmArticulo().Widget()->findChild<QWidget*>(QStringLiteral("edCodArt")))
        setTabOrder(conceptCode, frmCtaOrg->edCodCta());
    setTabOrder(frmCtaOrg->edCodCta(), frmCtaDst->edCodCta());
    setTabOrder(frmCtaDst->edCodCta(), tvEfvoDisp);
    acGetVal->SetCaption(QStringLiteral("Obtener valore disponibles"));
    acSelecAll = ShortcutAction(*this, QStringLiteral("acSelecAll"), QStringLiteral("Seleccionar todo"),
                                QKeySequence(Qt::CTRL | Qt::Key_A));
    acUnSelectAll = ShortcutAction(*this, QStringLiteral("acUnSelectAll"), QStringLiteral("Quitar la selección"),
                                   QKeySequence(Qt::CTRL | Qt::Key_E));
    acGetVal->SetOnExecute([this](TAction&) { acGetValExecute(); });
    acSelecAll->SetOnExecute([this](TAction&) { SelectAll(true); });
    acUnSelectAll->SetOnExecute([this](TAction&) { SelectAll(false); });
}

QList<QString> TdlgCajaCtaMov::ValoresColumns() const
{
    return {u"FEC_MOV"_qs, u"Valor"_qs, u"NRO_CHQ"_qs, u"IMPORTE"_qs, u"SELEC"_qs};
}

void TdlgCajaCtaMov::SetParams(const Variant& Params)
{
    TdlgCustomCajaMov::SetParams(Params);
    PrcID = CajaCtaMovUnit::CashTransferPrc;
}

void TdlgCajaCtaMov::FormCreate()
{
    TdlgCustomCajaMov::FormCreate();
    PrcID = CajaCtaMovUnit::CashTransferPrc;
    frmCtaOrg->OnChange = [this](TfrmPicker& Sender, bool Found) { ctaOrgChange(Sender, Found); };
    connect(pcValores, &QTabWidget::currentChanged, this, [this] { valoresTabShown(); });
}

void TdlgCajaCtaMov::BeforeShow()
{
    using namespace CajaCtaMovUnit;
    TdlgCustomCajaMov::BeforeShow();
    frmCtaOrg->SetCtaTipoUsrPc(CashRoot);
    frmCtaDst->Clear();
    frmCtaDst->SetCtaTipoFilter(CashRoot);
    frmCtaDst->SetCheckPerm(false);
    frmArticulo().Clear();
    frmArticulo().FocusCodArt();
    Lists.Close();
    if (frmCtaOrg->CtaID() > 0)
        Lists.LoadEfectivo(frmCtaOrg->CtaID());
    else
        Lists.ShowEfectivoVacio();
    ShowCbteNro();
    BuildCbtePie();
}

void TdlgCajaCtaMov::ctaOrgChange(TfrmPicker&, bool Found)
{
    if (!Found || !DataSet() || !DataSet()->Active())
        return;
    Lists.LoadEfectivo(frmCtaOrg->CtaID());
    Lists.tbValCtasMov->Close();
    BuildCbtePie();
    pcValores->SetActivePage(tsEfectivo);
}

void TdlgCajaCtaMov::valoresTabShown()
{
    if (pcValores->ActivePage() == tsOtrosValores && !Lists.tbValCtasMov->Active() && frmCtaOrg->CtaID() > 0)
        Lists.LoadValores(frmCtaOrg->CtaID());
}

void TdlgCajaCtaMov::acGetValExecute()
{
    if (AskConfirm(QStringLiteral("Se van a obtener todos los valores disponibles de la cuenta origen.\r\n"
                                  "Esta operación puede demorar varios segundos dependiendo de la cantidad \r\n"
                                  "de registros a recuperar.\r\r\n¿Desea continuar con la operación?"))
        != mrYes)
        return;
    Lists.LoadEfectivo(frmCtaOrg->CtaID());
    Lists.LoadValores(frmCtaOrg->CtaID());
    BuildCbtePie();
    tvEfvoDisp->setFocus();
}

void TdlgCajaCtaMov::SelectAll(bool Selected)
{
    if (pcValores->ActivePage() == tsOtrosValores)
        Lists.SelectAllValores(Selected);
    else
        Lists.SelectEfectivo(Selected);
}

void TdlgCajaCtaMov::BuildCbtePie()
{
    ClearPie();
    const Currency efectivo = Lists.GetTotalEfectivo();
    Lists.CheckEfectivoDisponible();
    const Currency valores = Lists.GetTotalValores();
    AddPieRow(1, QStringLiteral("Total Efvo."), efectivo);
    AddPieRow(2, QStringLiteral("Total Val."), valores);
    AddPieRow(3, QStringLiteral("Total"), efectivo + valores);
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.Active())
        return;
    if (!cbte.IsEditing())
        cbte.Edit();
    cbte.FieldByName(QStringLiteral("IMPORTE"))->SetAsCurrency(efectivo + valores);
}

void TdlgCajaCtaMov::PostData()
{
    if (frmArticulo().ArtID() <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar un concepto."));
    if (frmCtaOrg->CtaID() <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar la cuenta origen."));
    if (frmCtaDst->CtaID() <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar la cuenta destino."));
    if (frmCtaOrg->CtaID() == frmCtaDst->CtaID())
        RaiseCliError(QStringLiteral("La cuenta destino no puede ser igual a la origen."));
    if (Lists.GetTotalEfectivo() < Currency())
        RaiseCliError(QStringLiteral("El monto del Efectivo debe ser mayor o igual a 0"));
    SetCajas(frmCtaOrg->CtaID(), frmCtaDst->CtaID());
    DataSet()->FieldByName(QStringLiteral("CBTE_EST_ID"))->SetAsInteger(2);
    TdlgCustomCajaMov::PostData();
    WriteCptoLine();
}

// The transfer's paper goes with the cash from one box to the other.
void TdlgCajaCtaMov::ApplyData(bool& Handled)
{
    TdlgCustomCajaMov::ApplyData(Handled);
    PrintSavedCbte(CbteID());
}

#include "moc_uCajaCtaMov.cpp"
