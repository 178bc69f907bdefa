#include "qntrcli/services/uEmpCbteLiqAlqEdit.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "common/FormatStrings.h"
#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/services/LiqDialogParts.h"
#include "qntrcli/services/uEmpCbteLiqAlqDet.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/Memos.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QGridLayout>
#include <QToolBar>
#include <QVBoxLayout>

namespace EmpCbteLiqAlqEditUnit {

using namespace BoundControls;

constexpr int Draft = 11;
constexpr int Final = 12;

TFBClientDataSet* ownDataSet(TdlgEmpCbteLiqAlqEdit& Form, const char* Name, TSharedConnection& Connection,
                             const char* Provider, bool ByVoucher)
{
    auto* dataSet = Form.CreateComponent<TFBClientDataSet>(QString::fromLatin1(Name));
    dataSet->SetRemoteServer(&Connection);
    dataSet->SetProviderName(QString::fromLatin1(Provider));
    if (ByVoucher)
        dataSet->Params().CreateParam(ftInteger, QStringLiteral("CBTE_ID"), TParamType::Input);
    return dataSet;
}

void reopen(TFBClientDataSet& DataSet, int CbteID)
{
    DataSet.Close();
    DataSet.Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(CbteID);
    DataSet.Open();
}

} // namespace EmpCbteLiqAlqEditUnit

TdlgEmpCbteLiqAlqEdit::TdlgEmpCbteLiqAlqEdit(QWidget* owner)
    : TDataBaseDialog(owner)
    , tbCbteDatos(EmpCbteLiqAlqEditUnit::ownDataSet(*this, "tbCbteDatos", RequireModule<TMDO>().shcMDO(),
                                                    "prCbteDatos", true))
    , tbCbteEstados(EmpCbteLiqAlqEditUnit::ownDataSet(*this, "tbCbteEstados", RequireModule<TMDL>().shcMDL(),
                                                      "prCbteEstados", false))
{
    using namespace EmpCbteLiqAlqEditUnit;
    TMDC& mdc = MDC();
    tbCbteDatos->SetReadOnly(true);
    edEmpresa = CreateComponent<TTextEdit>(QStringLiteral("edEmpresa"), ClientArea());
    edPeriodo = CreateComponent<TTextEdit>(QStringLiteral("edPeriodo"), ClientArea());
    edFecha = CreateComponent<TTextEdit>(QStringLiteral("edFecha"), ClientArea());
    for (TTextEdit* edit : {edEmpresa, edPeriodo, edFecha})
        edit->SetReadOnly(true);
    TDataSource* header = SourceOf(*this, QStringLiteral("dsCbte"), mdc.tbCbte);
    cbEstado = BoundLookup(*this, QStringLiteral("cbEstado"), ClientArea(), header, "CBTE_EST_ID",
                           SourceOf(*this, QStringLiteral("dsCbteEstados"), tbCbteEstados),
                           QStringLiteral("CBTE_EST_ID"), QStringLiteral("CBTE_ESTADO"));
    auto* top = new QGridLayout;
    top->addWidget(BuddyLabel(ClientArea(), QStringLiteral("Empresa :"), edEmpresa), 0, 0);
    top->addWidget(edEmpresa, 0, 1, 1, 3);
    top->addWidget(BuddyLabel(ClientArea(), QStringLiteral("Período :"), edPeriodo), 1, 0);
    top->addWidget(edPeriodo, 1, 1);
    top->addWidget(BuddyLabel(ClientArea(), QStringLiteral("Fecha :"), edFecha), 1, 2);
    top->addWidget(edFecha, 1, 3);
    top->addWidget(BuddyLabel(ClientArea(), QStringLiteral("Estado :"), cbEstado), 2, 0);
    top->addWidget(cbEstado, 2, 1);

    const auto withLines = [this](TAction& action) { action.SetEnabled(hasLines()); };
    acEdit = ShortcutAction(*this, QStringLiteral("acEdit"), QStringLiteral("Editar"), QKeySequence(Qt::Key_F2));
    acEdit->SetHint(QStringLiteral("Editar registro seleccionado"));
    acEdit->SetOnUpdate(withLines);
    acEdit->SetOnExecute([this](TAction&) {
        if (hasLines() && TdlgEmpCbteLiqAlqDet::EditConcepto() == mrOk)
            UpdateTotales();
    });
    acDelete = ShortcutAction(*this, QStringLiteral("acDelete"), QStringLiteral("Borrar"),
                              QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    acDelete->SetHint(QStringLiteral("Borrar registro seleccionado"));
    acDelete->SetOnUpdate(withLines);
    acDelete->SetOnExecute([this](TAction&) {
        if (!hasLines() || !RentSettlementLines::ConfirmDelete())
            return;
        {
            const RentSettlementLines::TPostWatch::Suspend quiet(m_watch);
            MDC().tbCbteLiqAlq->Delete();
        }
        UpdateTotales();
    });
    auto* bar = new QToolBar(ClientArea());
    bar->addAction(acEdit);
    bar->addAction(acDelete);
    tvCbtesLiqAlq = CreateComponent<GridTableView>(QStringLiteral("tvCbtesLiqAlq"), ClientArea());
    tvCbtesLiqAlq->SetDataSource(SourceOf(*this, QStringLiteral("dsCbteLiqAlq"), mdc.tbCbteLiqAlq));
    RentSettlementLines::SetUpGrid(*tvCbtesLiqAlq);
    WireGridMouse(*tvCbtesLiqAlq);

    pcFooter = CreateComponent<TPageControl>(QStringLiteral("pcFooter"), ClientArea());
    auto* totals = new TTabSheet(pcFooter, QStringLiteral("Totales"));
    totals->setObjectName(QStringLiteral("tsTotales"));
    auto* note = new TTabSheet(pcFooter, QStringLiteral("Nota"));
    note->setObjectName(QStringLiteral("tsNota"));
    tvCbtePie = CreateComponent<GridTableView>(QStringLiteral("tvCbtePie"), totals);
    tvCbtePie->SetDataSource(SourceOf(*this, QStringLiteral("dsCbtePie"), mdc.tbCbtePie));
    tvCbtePie->SetColumns({LiqDialogParts::Column("TEXTO", QStringLiteral("Concepto")),
                           LiqDialogParts::Column("IMPORTE", QStringLiteral("Importe"))});
    (new QVBoxLayout(totals))->addWidget(tvCbtePie);
    mmNota = Bound<TDBMemo>(*this, QStringLiteral("mmNota"), note, header, "NOTA");
    (new QVBoxLayout(note))->addWidget(mmNota);

    auto* layout = new QVBoxLayout(ClientArea());
    layout->addLayout(top);
    layout->addWidget(bar);
    layout->addWidget(tvCbtesLiqAlq, 1);
    layout->addWidget(pcFooter);
    resize(980, 620);
}

int TdlgEmpCbteLiqAlqEdit::EditCbte(int CBTE_ID) { return Execute<TdlgEmpCbteLiqAlqEdit>({int(dmEdit), 1, CBTE_ID}); }

void TdlgEmpCbteLiqAlqEdit::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    CbteID = GetParam(Params, 2, -1).toInt();
}

bool TdlgEmpCbteLiqAlqEdit::hasLines() const
{
    const TFBClientDataSet* lines = MDC().tbCbteLiqAlq;
    return lines->Active() && !lines->IsEmpty();
}

void TdlgEmpCbteLiqAlqEdit::InitForm()
{
    using namespace EmpCbteLiqAlqEditUnit;
    SetCaption(QStringLiteral("Liquidación de alquileres"));
    SetDataSet(MDC().tbCbte);
    tbCbteEstados->Close();
    tbCbteEstados->ClearConditions();
    tbCbteEstados->AddCondition(QStringLiteral("CBTE_EST_ID"), Variant::arrayOf({Draft, Final}), coInList, false);
    tbCbteEstados->ClearOrderBy();
    tbCbteEstados->AddOrderBy(QStringLiteral("CBTE_ESTADO"), false);
    tbCbteEstados->Open();
    TDataBaseDialog::InitForm();
}

void TdlgEmpCbteLiqAlqEdit::BeforeShow()
{
    using namespace EmpCbteLiqAlqEditUnit;
    TMDC& mdc = MDC();
    reopen(*mdc.tbCbte, CbteID);
    TDataBaseDialog::BeforeShow();
    TFBClientDataSet& cbte = *mdc.tbCbte;
    edFecha->setText(cbte.FieldByName(QStringLiteral("FEC_EMISION"))->AsString());
    mdc.tbCbteLiqAlq->ClearOrderBy();
    mdc.tbCbteLiqAlq->AddOrderBy(QStringLiteral("CBTE_LIQ_ALQ.CBTE_LIQ_ALQ_ID"), false);
    reopen(*mdc.tbCbteLiqAlq, CbteID);
    reopen(*tbCbteDatos, CbteID);
    edEmpresa->setText(tbCbteDatos->IsEmpty() ? QString()
                                             : tbCbteDatos->FieldByName(QStringLiteral("RZ_SOC"))->AsString());
    if (!cbte.IsEditing())
        cbte.Edit();
    edPeriodo->setText(FormatDateTime(QStringLiteral("mmmm \"de\" yyyy"),
                                      cbte.FieldByName(QStringLiteral("FEC_IMPUT"))->AsDateTime()));
    m_watch.Attach(*mdc.tbCbteLiqAlq, [this] { UpdateTotales(); });
    UpdateTotales();
}

void TdlgEmpCbteLiqAlqEdit::UpdateTotales()
{
    TMDC& mdc = MDC();
    TFBClientDataSet& cbte = *mdc.tbCbte;
    if (!cbte.Active())
        return;
    const Currency total = RentSettlementLines::Total(*mdc.tbCbteLiqAlq);
    TFBClientDataSet& pie = *mdc.tbCbtePie;
    if (pie.Active() && !pie.IsEmpty()) {
        pie.First();
        pie.Edit();
        pie.FieldByName(QStringLiteral("CBTE_ID"))->SetAsInteger(CbteID);
        pie.FieldByName(QStringLiteral("BASE_IMPONIBLE"))->SetAsCurrency(total);
        pie.FieldByName(QStringLiteral("IMPORTE"))->SetAsCurrency(total);
        pie.Post();
    }
    if (!cbte.IsEditing())
        cbte.Edit();
    cbte.FieldByName(QStringLiteral("IMPORTE"))->SetAsCurrency(total);
    cbte.FieldByName(QStringLiteral("IMP_DOCUMENTADO"))->SetAsCurrency(total);
}

void TdlgEmpCbteLiqAlqEdit::PostData()
{
    TMDC& mdc = MDC();
    if (mdc.tbCbteLiqAlq->IsEditing())
        mdc.tbCbteLiqAlq->Post();
    const Variant state = cbEstado->EditValue();
    if (state.isEmptyOrNull() || cbEstado->currentText().isEmpty())
        RaiseCliError(QStringLiteral("Debe seleccionar el estado en el que se guardará la liquidación."));
    // A liquidation is never kept without concepts, here as when it was issued.
    if (!hasLines())
        RaiseCliError(QStringLiteral("No puede emitir una liquidación sin conceptos"));
    if (AskConfirm(QStringLiteral("El Comprobante de Liquidación se guardará como: %1").arg(cbEstado->currentText()))
        != mrYes)
        Abort();
    UpdateTotales();
    TDataBaseDialog::PostData();
}

void TdlgEmpCbteLiqAlqEdit::ApplyData(bool& Handled)
{
    TMDC& mdc = MDC();
    try {
        const auto hourglass = NewCursorSnapshot();
        Variant none;
        // The lines first: the server checks the header against the lines it then holds.
        mdc.ApplyUpdatesMulti({mdc.tbCbteLiqAlq, mdc.tbCbte}, none);
        TDataBaseDialog::ApplyData(Handled);
    } catch (...) {
        if (mdc.tbCbte->Active() && !mdc.tbCbte->IsEditing())
            mdc.tbCbte->Edit();
        throw;
    }
}

void TdlgEmpCbteLiqAlqEdit::AfterShow()
{
    m_watch.Release();
    TDataBaseDialog::AfterShow();
    if (TMDC* mdc = TCustomDM::Find<TMDC>()) {
        mdc->tbCbteLiqAlq->Close();
        mdc->tbCbte->Close();
    }
    tbCbteEstados->Close();
    tbCbteDatos->Close();
}

#include "moc_uEmpCbteLiqAlqEdit.cpp"
