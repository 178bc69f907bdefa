#include "qntrcli/services/uEmpCbteLiqSrvEdit.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "common/FormatStrings.h"
#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/services/LiqDialogParts.h"
#include "qntrcli/services/ServiceSettlementLines.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QGridLayout>
#include <QScopeGuard>
#include <QToolBar>
#include <QVBoxLayout>

namespace EmpCbteLiqSrvEditUnit {

using namespace BoundControls;

constexpr int Draft = 11;
constexpr int Final = 12;
constexpr int SearchSize = 22;

void reopen(TFBClientDataSet& DataSet, int CbteID)
{
    DataSet.Close();
    DataSet.Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(CbteID);
    DataSet.Open();
}

} // namespace EmpCbteLiqSrvEditUnit

TdlgEmpCbteLiqSrvEdit::TdlgEmpCbteLiqSrvEdit(QWidget* owner)
    : TDataBaseDialog(owner)
    , tbCbteDatos(LiqDialogParts::OwnDataSet(*this, "tbCbteDatos", RequireModule<TMDO>().shcMDO(), "prCbteDatos", true))
    , tbCbteEstados(LiqDialogParts::OwnDataSet(*this, "tbCbteEstados", RequireModule<TMDL>().shcMDL(), "prCbteEstados",
                                               false))
{
    using namespace EmpCbteLiqSrvEditUnit;
    TMDC& mdc = MDC();
    tbCbteDatos->SetReadOnly(true);
    edEmpresa = CreateComponent<TTextEdit>(QStringLiteral("edEmpresa"), ClientArea());
    edPeriodo = CreateComponent<TTextEdit>(QStringLiteral("edPeriodo"), ClientArea());
    edFecha = CreateComponent<TTextEdit>(QStringLiteral("edFecha"), ClientArea());
    edFecVenc = CreateComponent<TTextEdit>(QStringLiteral("edFecVenc"), ClientArea());
    for (TTextEdit* edit : {edEmpresa, edPeriodo, edFecha, edFecVenc})
        edit->SetReadOnly(true);
    edBuscar = CreateComponent<TTextEdit>(QStringLiteral("edBuscar"), ClientArea());
    edBuscar->setMaxLength(SearchSize);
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
    top->addWidget(BuddyLabel(ClientArea(), QStringLiteral("Fec. Venc : "), edFecVenc), 2, 2);
    top->addWidget(edFecVenc, 2, 3);
    top->addWidget(BuddyLabel(ClientArea(), QStringLiteral("Buscar :"), edBuscar), 3, 0);
    top->addWidget(edBuscar, 3, 1);

    const auto withLines = [this](TAction& action) { action.SetEnabled(hasLines()); };
    acEdit = ShortcutAction(*this, QStringLiteral("acEdit"), QStringLiteral("Editar"), QKeySequence(Qt::Key_F2));
    acEdit->SetHint(QStringLiteral("Editar registro seleccionado"));
    acEdit->SetOnUpdate(withLines);
    acEdit->SetOnExecute([this](TAction&) {
        if (hasLines() && ServiceSettlementLines::EditLine(m_watch))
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
            MDC().tbCbteLiqSrv->Delete();
        }
        UpdateTotales();
    });
    QObject::connect(edBuscar, &QLineEdit::returnPressed, this, [this] {
        const QString number = edBuscar->text().trimmed();
        if (hasLines() && !number.isEmpty() && ServiceSettlementLines::FindServicio(number))
            acEdit->Execute();
        edBuscar->setFocus();
    });
    auto* bar = new QToolBar(ClientArea());
    bar->addAction(acEdit);
    bar->addAction(acDelete);
    tvCbtesLiqSrv = CreateComponent<GridTableView>(QStringLiteral("tvCbtesLiqSrv"), ClientArea());
    tvCbtesLiqSrv->SetDataSource(SourceOf(*this, QStringLiteral("dsCbteLiqSrv"), mdc.tbCbteLiqSrv));
    WireGridMouse(*tvCbtesLiqSrv);
    tvCbtePie = CreateComponent<GridTableView>(QStringLiteral("tvCbtePie"), ClientArea());
    tvCbtePie->SetDataSource(SourceOf(*this, QStringLiteral("dsCbtePie"), mdc.tbCbtePie));
    tvCbtePie->SetColumns({LiqDialogParts::Column("TEXTO", QStringLiteral("Concepto")),
                           LiqDialogParts::Column("IMPORTE", QStringLiteral("Importe"))});

    auto* layout = new QVBoxLayout(ClientArea());
    layout->addLayout(top);
    layout->addWidget(bar);
    layout->addWidget(tvCbtesLiqSrv, 1);
    layout->addWidget(tvCbtePie);
    resize(980, 620);
}

int TdlgEmpCbteLiqSrvEdit::EditCbte(int CBTE_ID) { return Execute<TdlgEmpCbteLiqSrvEdit>({int(dmEdit), 1, CBTE_ID}); }

void TdlgEmpCbteLiqSrvEdit::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    CbteID = GetParam(Params, 2, -1).toInt();
}

bool TdlgEmpCbteLiqSrvEdit::hasLines() const
{
    const TFBClientDataSet* lines = MDC().tbCbteLiqSrv;
    return lines->Active() && !lines->IsEmpty();
}

void TdlgEmpCbteLiqSrvEdit::InitForm()
{
    using namespace EmpCbteLiqSrvEditUnit;
    SetCaption(QStringLiteral("Editar Liquidación de servicios"));
    SetDataSet(MDC().tbCbte);
    // With manual VAT an amount changes only in the concept dialog.
    ServiceSettlementLines::SetUpGrid(*tvCbtesLiqSrv, !ParamSys().UsaLiqServIVAManual);
    tbCbteEstados->Close();
    tbCbteEstados->ClearConditions();
    tbCbteEstados->AddCondition(QStringLiteral("CBTE_EST_ID"), Variant::arrayOf({Draft, Final}), coInList, false);
    tbCbteEstados->Open();
    TDataBaseDialog::InitForm();
}

void TdlgEmpCbteLiqSrvEdit::BeforeShow()
{
    using namespace EmpCbteLiqSrvEditUnit;
    TMDC& mdc = MDC();
    reopen(*mdc.tbCbte, CbteID);
    TDataBaseDialog::BeforeShow();
    TFBClientDataSet& cbte = *mdc.tbCbte;
    edFecha->setText(cbte.FieldByName(QStringLiteral("FEC_EMISION"))->AsString());
    edFecVenc->setText(cbte.FieldByName(QStringLiteral("FEC_VENC"))->AsString());
    TFBClientDataSet& lines = *mdc.tbCbteLiqSrv;
    lines.ClearOrderBy();
    lines.AddOrderBy(QStringLiteral("CBTE_LIQ_SERV.CBTE_LIQ_SERV_ID"), false);
    reopen(lines, CbteID);
    {
        // Each line's tax total and total are not stored: rebuilt from its taxes as kept.
        lines.DisableControls();
        const auto enable = qScopeGuard([&] {
            lines.First();
            lines.EnableControls();
        });
        for (lines.First(); !lines.Eof(); lines.Next())
            mdc.CalcLiqSrvImptos(true);
    }
    reopen(*tbCbteDatos, CbteID);
    edEmpresa->setText(tbCbteDatos->IsEmpty() ? QString()
                                             : tbCbteDatos->FieldByName(QStringLiteral("RZ_SOC"))->AsString());
    if (!cbte.IsEditing())
        cbte.Edit();
    edPeriodo->setText(FormatDateTime(QStringLiteral("mmmm \"de\" yyyy"),
                                      cbte.FieldByName(QStringLiteral("FEC_IMPUT"))->AsDateTime()));
    m_watch.Attach(lines, [this] {
        const RentSettlementLines::TPostWatch::Suspend quiet(m_watch);
        ServiceSettlementLines::AmountPosted();
        UpdateTotales();
    });
    UpdateTotales();
}

void TdlgEmpCbteLiqSrvEdit::UpdateTotales()
{
    TMDC& mdc = MDC();
    TFBClientDataSet& cbte = *mdc.tbCbte;
    if (!cbte.Active())
        return;
    const Currency total = ServiceSettlementLines::Total(*mdc.tbCbteLiqSrv);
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

void TdlgEmpCbteLiqSrvEdit::PostData()
{
    TMDC& mdc = MDC();
    if (mdc.tbCbteLiqSrv->IsEditing())
        mdc.tbCbteLiqSrv->Post();
    const Variant state = cbEstado->EditValue();
    if (state.isEmptyOrNull() || cbEstado->currentText().isEmpty())
        RaiseCliError(QStringLiteral("Debe seleccionar el estado en el que se guardará la liquidación."));
    // Never kept without concepts, here as when it was issued.
    if (!hasLines())
        RaiseCliError(QStringLiteral("No puede emitir una liquidación sin conceptos"));
    if (AskConfirm(QStringLiteral("El Comprobante de Liquidación se guardará como: %1").arg(cbEstado->currentText()))
        != mrYes)
        Abort();
    UpdateTotales();
    TDataBaseDialog::PostData();
}

void TdlgEmpCbteLiqSrvEdit::ApplyData(bool& Handled)
{
    TMDC& mdc = MDC();
    try {
        const auto hourglass = NewCursorSnapshot();
        Variant none;
        // The lines first: the server checks the header against the lines it then holds.
        mdc.ApplyUpdatesMulti({mdc.tbCbteLiqSrv, mdc.tbCbte}, none);
        TDataBaseDialog::ApplyData(Handled);
    } catch (...) {
        if (mdc.tbCbte->Active() && !mdc.tbCbte->IsEditing())
            mdc.tbCbte->Edit();
        throw;
    }
}

void TdlgEmpCbteLiqSrvEdit::AfterShow()
{
    m_watch.Release();
    TDataBaseDialog::AfterShow();
    if (TMDC* mdc = TCustomDM::Find<TMDC>()) {
        mdc->tbCbteLiqSrv->Close();
        mdc->tbCbte->Close();
    }
    tbCbteEstados->Close();
    tbCbteDatos->Close();
}

#include "moc_uEmpCbteLiqSrvEdit.cpp"
