/*
 * Browses the value-state rules and, under the main grid, the processes that use the current rule.
 * readRules fills the upper list and readProcesses the lower one, which also follows the scrolling
 * of the upper. Insert, edit and view go through runRule, which opens the data module's
 * single-rule dataset, runs TdlgValEstEvolABM over it and closes it again. Insert and edit ask
 * permitted() first.
 */
#include "qntrcli/treasury/uValEstEvols.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uDataBaseDialog.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/treasury/ValueRuleList.h"
#include "qntrcli/treasury/uValEstEvolABM.h"
#include "vcl/Actions.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/NavBar.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/grid/GridTableView.h"

#include <QLayout>
#include <QScopeGuard>

namespace ValEstEvolsUnit {

// The section of a process definition that names its value-state rules.
constexpr int ValuesSection = 3;

} // namespace ValEstEvolsUnit

TwndValEstEvol::TwndValEstEvol(QWidget* owner)
    : TSearchBrowser(owner)
    , tbVwValEstEvol(CreateComponent<TFBClientDataSet>(QStringLiteral("tbVwValEstEvol")))
    , dsVwValEstEvol(CreateComponent<TDataSource>(QStringLiteral("dsVwValEstEvol")))
    , tbValEstEvolPrc(CreateComponent<TFBClientDataSet>(QStringLiteral("tbValEstEvolPrc")))
    , dsValEstEvolPrc(CreateComponent<TDataSource>(QStringLiteral("dsValEstEvolPrc")))
    , acFullExpand(CreateAction(QStringLiteral("acFullExpand"), QStringLiteral("Expandir")))
    , acFullCollapse(CreateAction(QStringLiteral("acFullCollapse"), QStringLiteral("Contraer")))
    , m_shcMDG(MD().SharedConnectionParent(), QStringLiteral("rdmMDG"))
{
    DeclareValueRuleList(*tbVwValEstEvol, m_shcMDG, *grdBrowser());
    dsVwValEstEvol->SetDataSet(tbVwValEstEvol);
    grdBrowser()->SetDataSource(dsVwValEstEvol);

    tbValEstEvolPrc->SetRemoteServer(&m_shcMDG);
    tbValEstEvolPrc->SetProviderName(QStringLiteral("prValEstEvolPrc"));
    tbValEstEvolPrc->SetFetchOnDemand(false);
    dsValEstEvolPrc->SetDataSet(tbValEstEvolPrc);
    lblProcesos = new TLabel(QStringLiteral(" Procesos "), tsData());
    lblProcesos->setObjectName(QStringLiteral("lblProcesos"));
    grdProcesos = CreateComponent<GridTableView>(QStringLiteral("grdProcesos"), tsData());
    grdProcesos->SetDataSource(dsValEstEvolPrc);
    grdProcesos->AddFieldColumns({"PROCESO", "PRC_SECCION"});
    tsData()->layout()->addWidget(lblProcesos);
    tsData()->layout()->addWidget(grdProcesos);
    // Each move to another rule closes the process list and reads it again from the server.
    tbVwValEstEvol->AfterScroll = [this](TClientDataSet&) { readProcesses(); };

    acFullExpand->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_A));
    acFullCollapse->SetShortCut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    for (TAction* action : {acFullExpand, acFullCollapse}) {
        action->SetOnExecute([this, expand = action == acFullExpand](TAction&) { grdBrowser()->ExpandAll(expand); });
        action->SetOnUpdate([this](TAction& self) { self.SetEnabled(DataSetHasRows()); });
        nbData()->AddLink(action);
    }

    // A new rule is not yet in the list, so the whole list is read again. permitted() comes first:
    // a refusal shows its message and the dialog does not open.
    acInsert()->SetOnExecute([this](TAction&) {
        if (permitted() && runRule(dmInsert, -1))
            readRules();
    });
    acEdit()->SetOnExecute([this](TAction&) {
        // The row test comes before permitted(), so an empty list raises no permission message.
        if (!DataSetHasRows() || !permitted())
            return;
        if (runRule(dmEdit, tbVwValEstEvol->FieldByName(QStringLiteral("VALESTEVOL_ID"))->AsInteger()))
            tbVwValEstEvol->RefreshRecord();
    });
    acView()->SetOnExecute([this](TAction&) {
        if (DataSetHasRows())
            runRule(dmView, tbVwValEstEvol->FieldByName(QStringLiteral("VALESTEVOL_ID"))->AsInteger());
    });
    // An empty handler, which goes with SetAllowDelete(false) in FormCreate: rules are not removed
    // from this window.
    acDelete()->SetOnExecute([](TAction&) {});
}

void TwndValEstEvol::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(QStringLiteral("Evolución de Valores"));
    SetHideSearch(true);
    SetSearchEnabled(false);
    SetAllowDelete(false);
    SetFetchAll(true);
    readRules();
}

void TwndValEstEvol::FormClose(TCloseAction& action)
{
    TSearchBrowser::FormClose(action);
    tbValEstEvolPrc->Close();
    tbVwValEstEvol->Close();
}

void TwndValEstEvol::readRules()
{
    ReadValueRuleList(*tbVwValEstEvol, *grdBrowser());
    // Called outright as well, so the lower list and its caption are right even when reading the
    // rules fires no scroll.
    readProcesses();
}

void TwndValEstEvol::readProcesses()
{
    using namespace ValEstEvolsUnit;
    tbValEstEvolPrc->Close();
    // With no current rule the lower list stays closed and the caption loses its id.
    if (!tbVwValEstEvol->Active() || tbVwValEstEvol->IsEmpty()) {
        lblProcesos->setText(QStringLiteral(" Procesos "));
        return;
    }
    const int rule = tbVwValEstEvol->FieldByName(QStringLiteral("VALESTEVOL_ID"))->AsInteger();
    // Without this the previous rule's conditions would remain. Rule 12 then asks for PRCSEC_ID 3
    // and ID 12, and the caption ends in "[VALESTEVOL_ID = 12]".
    tbValEstEvolPrc->ClearConditions();
    tbValEstEvolPrc->AddCondition(QStringLiteral("PRCSECDEF.PRCSEC_ID"), ValuesSection, coEqual, false);
    tbValEstEvolPrc->AddCondition(QStringLiteral("PRCSECDEF.ID"), rule, coEqual, false);
    tbValEstEvolPrc->Open();
    lblProcesos->setText(QStringLiteral(" Procesos [VALESTEVOL_ID = %1]").arg(rule));
}

// Besides answering, it tells a refused user why, so call it only when an action is really about
// to run.
bool TwndValEstEvol::permitted() const
{
    if (::UserSession().IsSysAdmin())
        return true;
    MsgInfo(QStringLiteral("No tiene permiso para efectuar esta operación."));
    return false;
}

bool TwndValEstEvol::runRule(int Mode, int ValEstEvolID)
{
    TFBClientDataSet& rule = *TCustomDM::Find<TMDG>()->tbValEstEvol;
    rule.Close();
    // Set up before Open, the guard closes the shared dataset on every way out, an exception
    // included. The return value is worked out before it runs.
    const auto closing = qScopeGuard([&rule] { rule.Close(); });
    // The dataset is closed while the id is set, so Open reads the wanted rule.
    rule.Params().ParamByName(QStringLiteral("VALESTEVOL_ID")).SetValue(ValEstEvolID);
    rule.Open();
    switch (Mode) {
    case dmInsert:
        return ExecuteInsert<TdlgValEstEvolABM>(false) == mrOk;
    case dmEdit:
        return ExecuteEdit<TdlgValEstEvolABM>(false) == mrOk;
    // Viewing reports false, since it changes nothing the caller would have to read again.
    default:
        ExecuteView<TdlgValEstEvolABM>();
        return false;
    }
}

#include "moc_uValEstEvols.cpp"
