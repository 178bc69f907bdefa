/*
 * Enters a new voucher made of cash concepts and the values that pay them. Lines and values sit in
 * data sets of the shared module, so the grids, the totals and the checks read the same rows. Each
 * accepted change to a line goes through BuildCbtePie, which brings the footer and the header's
 * amount up to date. Showing reopens the header for a new voucher, ties the lines to it and then
 * opens the values; posting checks lines and values before handing over to the base class, and
 * printing comes last.
 */
#include "qntrcli/treasury/uEmpCbteCaja.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/treasury/CbteFooterRows.h"
#include "qntrcli/treasury/uFrameValores.h"
#include "qntrcli/treasury/uTreasuryGridColumns.h"
#include "qntrcli/vouchers/uCbteDetCptos.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "vcl/Actions.h"
#include "vcl/Memos.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QToolBar>

namespace EmpCbteCajaUnit {

constexpr int EgresoPrc = 65;
// Cash concepts.
constexpr int CashConceptGroup = 4;
constexpr int WholeQuantities = 0;

} // namespace EmpCbteCajaUnit

TdlgEmpCbteCaja::TdlgEmpCbteCaja(QWidget* owner)
    : TdlgCustomCbteInt(owner)
{
    using namespace EmpCbteCajaUnit;
    using namespace BoundControls;
    TMDC& mdc = MDC();
    auto* area = qobject_cast<QBoxLayout*>(ClientArea()->layout());

    pcCbteDet = CreateComponent<TPageControl>(QStringLiteral("pcCbteDet"), ClientArea());
    tsConceptos = new TTabSheet(pcCbteDet, QStringLiteral("Conceptos"));
    tsConceptos->setObjectName(QStringLiteral("tsConceptos"));
    auto* lines = new QVBoxLayout(tsConceptos);
    barCbteDet = new QToolBar(tsConceptos);
    barCbteDet->setObjectName(QStringLiteral("barCbteDet"));
    lines->addWidget(barCbteDet);
    dsCbteDet = SourceOf(*this, QStringLiteral("dsCbteDet"), mdc.tbCbteDet);
    tvCbteDet = CreateComponent<GridTableView>(QStringLiteral("tvCbteDet"), tsConceptos);
    tvCbteDet->SetDataSource(dsCbteDet);
    tvCbteDet->SetColumns(CaptionedColumns(
        {{"COD_ART", nullptr}, {"DESCRIPCION", nullptr}, {"CANT", nullptr}, {"PR_NETO", "Imp. Unit."}, {"IMPORTE", "SubTotal"}}));
    tvCbteDet->SetColumnAutoWidth(true);
    lines->addWidget(tvCbteDet, 1);
    area->insertWidget(1, pcCbteDet, 2);

    dsCbtePie = SourceOf(*this, QStringLiteral("dsCbtePie"), mdc.tbCbtePie);
    tvCbtePie = CreateComponent<GridTableView>(QStringLiteral("tvCbtePie"), ClientArea());
    tvCbtePie->SetDataSource(dsCbtePie);
    tvCbtePie->SetColumns(CaptionedColumns({{"TEXTO", "Texto"}, {"IMPORTE", "Total"}}));
    tvCbtePie->SetColumnAutoWidth(true);

    acInsert = ShortcutAction(*this, QStringLiteral("acInsert"), QStringLiteral("Nuevo Concepto"),
                              QKeySequence(Qt::Key_Insert));
    acEdit = ShortcutAction(*this, QStringLiteral("acEdit"), QStringLiteral("Editar concepto"), QKeySequence(Qt::Key_F2));
    acDelete = ShortcutAction(*this, QStringLiteral("acDelete"), QStringLiteral("Borrar Concepto"),
                              QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    acInsert->SetOnExecute([this](TAction&) { acInsertExecute(); });
    acEdit->SetOnExecute([this](TAction&) { acEditExecute(); });
    acDelete->SetOnExecute([this](TAction&) { acDeleteExecute(); });
    // Editing and deleting need a current line, so both follow hasLines; inserting stays available
    // because it makes the first one.
    for (TAction* lineAction : {acEdit, acDelete})
        lineAction->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(hasLines()); });
    for (TAction* lineAction : {acInsert, acEdit, acDelete})
        barCbteDet->addAction(lineAction);
}

int TdlgEmpCbteCaja::NewCbte(int PRC_ID) { return Execute<TdlgEmpCbteCaja>({int(dmInsert), 0, PRC_ID}); }

void TdlgEmpCbteCaja::FormCreate()
{
    TdlgCustomCbteInt::FormCreate();
    TMDC& mdc = MDC();
    SetDataSet(mdc.tbCbte);
    DetDataSet = mdc.tbCbteDet;
    // The values go on the footer's first page, the footer's rows beside the pages.
    frmValores = CreateValoresPanel(*this, *pcCbteFooter()->Pages().value(0), barValores);
    ValoresActions = CreateValoresActions(*this, *frmValores, barValores);
    // Replaces the standard insert, so that the current total and date reach the frame before the
    // value is made.
    ValoresActions.acValInsert->SetOnExecute([this](TAction&) { acInsValorExecute(); });

    PlaceBesideCbteFooter(*ClientArea(), *pcCbteFooter(), *tvCbtePie, 2);
    WireGridMouse(*tvCbteDet);
    if (TField* price = mdc.tbCbteDet->FindField(QStringLiteral("PR_NETO")))
        price->SetDisplayFormat(QStringLiteral("$ ,0.0000;$-,0.0000"));
}

bool TdlgEmpCbteCaja::IsEgreso() const { return PrcID == EmpCbteCajaUnit::EgresoPrc; }

bool TdlgEmpCbteCaja::hasLines() const
{
    const TFBClientDataSet* lines = MDC().tbCbteDet;
    return lines->Active() && !lines->IsEmpty();
}

// Adds IMPORTE over the lines: 100 and 250 give 350. Closed lines give zero.
Currency TdlgEmpCbteCaja::GetTotalCptos() const
{
    TFBClientDataSet* lines = MDC().tbCbteDet;
    return lines->Active() ? lines->SumField(QStringLiteral("IMPORTE")) : Currency();
}

// The total comes from the lines, not from the values. The header must be in edit mode before its
// amount can be written, and an edit already open is carried on. Nothing is posted here, so it can
// be called after each change.
void TdlgEmpCbteCaja::BuildCbtePie()
{
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.IsEditing())
        cbte.Edit();
    MDC().UpdateCbtePieTotal();
}

// ---- concept lines ---------------------------------------------------------------

bool TdlgEmpCbteCaja::runCptoDialog(int ArtID)
{
    using namespace EmpCbteCajaUnit;
    // A negative id asks for a new line, dated as the voucher; otherwise the current line is
    // edited. Only the sign matters, as the id itself is not passed on: 25 and 0 both edit. The
    // callers redo the footer only on true.
    TFBClientDataSet& lines = *MDC().tbCbteDet;
    if (ArtID < 0)
        return TdlgCbteDetCptos::InsertLine(lines, CashConceptGroup, ArtDscrEdit(), WholeQuantities,
                                            DataSet()->FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime());
    return TdlgCbteDetCptos::EditLine(lines, CashConceptGroup, ArtDscrEdit(), WholeQuantities);
}

void TdlgEmpCbteCaja::acInsertExecute()
{
    if (runCptoDialog(-1))
        BuildCbtePie();
}

void TdlgEmpCbteCaja::acEditExecute()
{
    if (hasLines() && runCptoDialog(MDC().tbCbteDet->FieldByName(QStringLiteral("ART_ID"))->AsInteger()))
        BuildCbtePie();
}

void TdlgEmpCbteCaja::acDeleteExecute()
{
    if (!hasLines())
        return;
    MDC().tbCbteDet->Delete();
    BuildCbtePie();
}

// The amount is handed over at each insertion, as the lines may have changed since the last one.
// With concepts of 100 and 250 the frame is given 350.
void TdlgEmpCbteCaja::acInsValorExecute()
{
    frmValores->ImporteCbte = GetTotalCptos();
    frmValores->FecCbte = DataSet()->FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime();
    frmValores->InsertValor();
}

// ---- a new voucher -------------------------------------------------------------------

void TdlgEmpCbteCaja::BeforeShow()
{
    TMDC& mdc = MDC();
    // The link gets a function rather than the header itself, so it asks for the data set in use
    // at the time.
    m_linesLink.Attach(*mdc.tbCbteDet, [this] { return DataSet(); });
    // The header data set is shared, so whatever voucher it held is dropped. A new CBTE_ID takes
    // effect at the next Open, hence closing first.
    mdc.tbCbte->Close();
    mdc.tbCbte->Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(-1);
    mdc.tbCbte->Open();
    TdlgCustomCbteInt::BeforeShow();
    // Lines hang from the header, which must name its definition before the first one.
    DataSet()->FieldByName(QStringLiteral("CBTEDEF_ID"))->SetAsInteger(CbteDef->CbteDefID);
    memNota()->clear();
    frmValores->BzoID = CbteDef->BzoID;
    frmValores->ID = EntidadID;
    frmValores->FecCbte = DataSet()->FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime();
    frmValores->OpenData(PrcID);
    BuildCbtePie();
}

// Compares each value's cash box with the first one's and stops at the first that differs: 3, 3, 5
// is true and 3, 3 is false. No values means no conflict. The walk is made on a clone, so the
// current value stays where the user had it.
bool TdlgEmpCbteCaja::valoresEnVariasCajas() const
{
    TFBClientDataSet& values = *MDC().tbFPValores;
    if (!values.Active() || values.IsEmpty())
        return false;
    TClientDataSet cursor;
    cursor.CloneCursor(&values, true);
    cursor.First();
    const int first = cursor.FieldByName(QStringLiteral("CTA_ID"))->AsInteger();
    for (; !cursor.Eof(); cursor.Next())
        if (cursor.FieldByName(QStringLiteral("CTA_ID"))->AsInteger() != first)
            return true;
    return false;
}

// The checks come before the note is stored and the base posts: having no lines is an error,
// several cash boxes only a question, and a used cheque an error for expenses alone. Any answer
// other than yes aborts.
void TdlgEmpCbteCaja::PostData()
{
    if (!hasLines())
        RaiseCliError(QStringLiteral("Debe ingresar al menos un concepto por el cual hace la operación."));
    if (valoresEnVariasCajas()
        && AskWarning(QStringLiteral("Ha ingresado valores de diferentes cajas, esto realizará un movimiento en cada "
                                     "una de ellas.\r\n¿Continúa?"))
               != mrYes)
        Abort();
    if (IsEgreso() && frmValores->HasChequeUsado())
        RaiseCliError(TfrmValores::ChequeUsadoMessage());
    // Redone here so that the header carries the current total when the base posts.
    BuildCbtePie();
    StoreNota();
    TdlgCustomCbteInt::PostData();
}

// The base applies the voucher first, since printing goes by the id of the saved voucher.
void TdlgEmpCbteCaja::ApplyData(bool& Handled)
{
    TdlgCustomCbteInt::ApplyData(Handled);
    PrintSavedCbte(CbteID());
}

void TdlgEmpCbteCaja::AfterShow()
{
    frmValores->CloseData();
    // The module may be absent when the dialog closes, and then there is no header to close.
    if (TMDC* mdc = TCustomDM::Find<TMDC>())
        mdc->tbCbte->Close();
    m_linesLink.Release();
    TdlgCustomCbteInt::AfterShow();
}

#include "moc_uEmpCbteCaja.cpp"
