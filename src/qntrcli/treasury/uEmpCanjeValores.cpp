/*
 * Exchanges values within one cash box: what comes in is entered in a values frame, what goes out
 * is taken from the cash and values lists of the base dialog. Each change in the frame rebuilds
 * the footer, which also keeps the voucher's amount equal to the outgoing total. The base dialog
 * has to run first when showing, because the frame takes its date from the header. Posting goes on
 * only if both sides add up to the same amount and a concept and a cash box are chosen.
 */
#include "qntrcli/treasury/uEmpCanjeValores.h"

#include "common/CliError.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "qntrcli/treasury/uFrameValores.h"
#include "vcl/Memos.h"
#include "vcl/Actions.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QToolBar>

namespace EmpCanjeValoresUnit {

// The exchange has no process of the program's own: the demo gives it this one.
constexpr int ValueExchangePrc = 6800;
constexpr int CashRoot = 1;

} // namespace EmpCanjeValoresUnit

TdlgEmpCanjeValores::TdlgEmpCanjeValores(QWidget* owner)
    : TdlgCustomCajaMov(owner)
{
    using namespace BoundControls;
    frmCta = CreateComponent<TfrmCuenta>(QStringLiteral("frmCta"), gbCajas);
    gbCajas->layout()->addWidget(frmCta);
    // What comes in, above what goes out.
    auto* ingreso = new QGroupBox(QStringLiteral(" INGRESO "), ClientArea());
    ingreso->setObjectName(QStringLiteral("gbIngreso"));
    frmValores = CreateValoresPanel(*this, *ingreso, barValores);
    qobject_cast<QBoxLayout*>(ClientArea()->layout())->insertWidget(1, ingreso, 3);
    // Takes the frame and its toolbar, so it has to follow CreateValoresPanel, which returns the
    // one and is passed the other, null until then.
    ValoresActions = CreateValoresActions(*this, *frmValores, barValores);
    ValoresActions.acValInsert->SetShortCut(QKeySequence(Qt::Key_Insert));
    ValoresActions.acValEdit->SetShortCut(QKeySequence(Qt::Key_F2));
    ValoresActions.acValDelete->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    acValView = ShortcutAction(*this, QStringLiteral("acValView"), QStringLiteral("Ver valor"),
                               QKeySequence(Qt::ALT | Qt::Key_Return));
    acValView->SetOnExecute([this](TAction&) { frmValores->ViewValor(); });
    acGetVal->SetOnExecute([this](TAction&) { acGetValExecute(); });
    acGetVal->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(frmCta->CtaID() > 0); });

    // Enter goes from the concept to the cash box and to what comes in before
    // what goes out, as the form reads, though both are made after the pages.
    QWidget* previous = frmCta->edCodCta();
    if (auto* conceptCode = frmArticulo().Widget()->findChild<QWidget*>(QStringLiteral("edCodArt")))
        setTabOrder(conceptCode, previous);
    // The focusable children are gathered first and linked afterwards, because setTabOrder
    // rearranges the very chain this loop walks. The chain is a ring, so coming back to the group
    // box ends the walk.
    QList<QWidget*> incoming;
    for (QWidget* next = ingreso->nextInFocusChain(); next != ingreso; next = next->nextInFocusChain()) {
        if (ingreso->isAncestorOf(next) && (next->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
            incoming.append(next);
    }
    for (QWidget* next : std::as_const(incoming)) {
        setTabOrder(previous, next);
        previous = next;
    }
}

void TdlgEmpCanjeValores::SetParams(const Variant& Params)
{
    TdlgCustomCajaMov::SetParams(Params);
    // Set after the base has taken the parameters, so the process is this one whatever the caller
    // passed.
    PrcID = EmpCanjeValoresUnit::ValueExchangePrc;
}

void TdlgEmpCanjeValores::FormCreate()
{
    TdlgCustomCajaMov::FormCreate();
    PrcID = EmpCanjeValoresUnit::ValueExchangePrc;
    SetCaption(QStringLiteral("Canje de Valores"));
    frmValores->OnAfterInsert = [this](TfrmValores&, int) { BuildCbtePie(); };
    frmValores->OnAfterEdit = [this](TfrmValores&, int) { BuildCbtePie(); };
    frmValores->OnDelete = [this](TfrmValores&, int) { BuildCbtePie(); };
}

// The frame's fields are filled before OpenData, with the date from the header that the base has
// prepared. The footer comes after the lists and the frame, since it adds up both.
void TdlgEmpCanjeValores::BeforeShow()
{
    TdlgCustomCajaMov::BeforeShow();
    frmCta->SetCtaTipoFilter(EmpCanjeValoresUnit::CashRoot);
    frmCta->SetCtaTipoUsrPc(EmpCanjeValoresUnit::CashRoot);
    frmValores->BzoID = CbteDef->BzoID;
    frmValores->ID = EntidadID;
    frmValores->FecCbte = DataSet()->FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime();
    frmValores->OpenData(PrcID);
    Lists.ShowEfectivoVacio();
    ShowCbteNro();
    BuildCbtePie();
    frmArticulo().FocusCodArt();
}

void TdlgEmpCanjeValores::acGetValExecute()
{
    if (frmCta->CtaID() <= 0)
        return;
    if (AskConfirm(QStringLiteral("Se van a obtener todos los valores disponibles de la cuenta seleccionada.\r\n"
                                  "Esta operación puede demorar varios segundos dependiendo de la cantidad \r\n"
                                  "de registros a recuperar.\r\r\n¿Desea continuar con la operación?"))
        != mrYes)
        return;
    Lists.LoadEfectivo(frmCta->CtaID());
    Lists.LoadValores(frmCta->CtaID());
}

// Adds up both sides and writes the outgoing one to the header. Cash of 300 and values of 700 give
// 1000 as Total Egresos and as IMPORTE; incoming values of 900 would show as Total Ingresos
// without being refused here, since the two are compared in PostData.
void TdlgEmpCanjeValores::BuildCbtePie()
{
    ClearPie();
    const Currency efectivo = Lists.GetTotalEfectivo();
    Lists.CheckEfectivoDisponible();
    const Currency valores = Lists.GetTotalValores();
    AddPieRow(1, QStringLiteral("Total Ingresos"), GetFPValoresTotal());
    AddPieRow(2, QStringLiteral("   Total Efvo."), efectivo);
    AddPieRow(3, QStringLiteral("   Total Val."), valores);
    AddPieRow(4, QStringLiteral("Total Egresos"), efectivo + valores);
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.Active())
        return;
    // This runs again and again while the voucher is filled in, so an edit already open is carried
    // on.
    if (!cbte.IsEditing())
        cbte.Edit();
    cbte.FieldByName(QStringLiteral("IMPORTE"))->SetAsCurrency(efectivo + valores);
}

void TdlgEmpCanjeValores::PostData()
{
    // The comparison has no tolerance: 1000.00 in against 999.99 out stops the voucher.
    const Currency ingresos = GetFPValoresTotal();
    if (Lists.GetTotalEfectivo() + Lists.GetTotalValores() != ingresos)
        RaiseCliError(QStringLiteral("El total de ingresos difiere del total de egresos\r\nNo puede emitir el comprobante."));
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.IsEditing())
        cbte.Edit();
    cbte.FieldByName(QStringLiteral("IMPORTE"))->SetAsCurrency(ingresos);
    if (frmArticulo().ArtID() <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar un Concepto"));
    if (frmCta->CtaID() <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar una cuenta caja"));
    // The same box is given twice, as the values enter and leave it in one voucher.
    SetCajas(frmCta->CtaID(), frmCta->CtaID());
    TdlgCustomCajaMov::PostData();
    // Follows the base's PostData, so a voucher refused above gets no concept line.
    WriteCptoLine();
}

void TdlgEmpCanjeValores::AfterShow()
{
    frmValores->CloseData();
    TdlgCustomCajaMov::AfterShow();
}

#include "moc_uEmpCanjeValores.cpp"
