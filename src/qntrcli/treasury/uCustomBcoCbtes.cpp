/*
 * Shows the vouchers of one provider in a searchable grid and views or annuls the current one. The
 * query and a search without a field build the same set of conditions (dates, annulled state, then
 * the descendant's AddConditions), so both stay inside the same list. The constructor wires the
 * dataset, grid and actions, while FormCreate builds the filter panel and must have run before a
 * query, which reads the check box made there. The row actions go through HasRows first, because
 * the list stays closed until a query or search opens it.
 */
#include "qntrcli/treasury/uCustomBcoCbtes.h"

#include "common/Conversions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/QueryOnEnter.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsCellPainters.h"
#include "qntrcli/core/uAppToolsDates.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/vouchers/uCbteAnulacion.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/NavBar.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QFormLayout>

TwndCustomBcoCbtes::TwndCustomBcoCbtes(QWidget* owner, const QString& Provider)
    : TSearchBrowser(owner)
    , tbCbtes(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbtesBanco")))
    , dsCbtes(CreateComponent<TDataSource>(QStringLiteral("dsCbtesBanco")))
    , edDesde(CreateComponent<TDateEdit>(QStringLiteral("edDesde")))
    , edHasta(CreateComponent<TDateEdit>(QStringLiteral("edHasta")))
    , acConsultar(CreateAction(QStringLiteral("acConsultar"), QStringLiteral("Consultar")))
    , acAnularCbte(CreateAction(QStringLiteral("acAnularCbte"), QStringLiteral("Anular Comprobante")))
{
    tbCbtes->SetRemoteServer(&TCustomDM::Find<TMDQ>()->shcMDQ());
    tbCbtes->SetProviderName(Provider);
    tbCbtes->SetFetchOnDemand(false);
    // The provider names each voucher ("CbteDscr"): a field declared here
    // would leave the dataset with no other.
    dsCbtes->SetDataSet(tbCbtes);
    grdBrowser()->SetDataSource(dsCbtes);
    // The amounts stay in sight on a laptop's screen.
    grdBrowser()->SetColumnAutoWidth(true);
    grdBrowser()->DataController()->SetCellStyle([this](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        DrawCbteEstCell(grdBrowser()->Columns(), Row, Style, false, false);
    });
    acConsultar->SetOnExecute([this](TAction&) { Consultar(); });
    acAnularCbte->SetOnExecute([this](TAction&) { AnularCbte(); });
    // Needs both a current row and the user's right to annul, so the action stays disabled before
    // the first query and on an empty result.
    acAnularCbte->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(HasRows() && ::UserSession().CanAnnul()); });
    acView()->SetOnExecute([this](TAction&) {
        if (HasRows())
            ShowCbteFromDataSet(*tbCbtes);
    });
}

void TwndCustomBcoCbtes::FormCreate()
{
    TSearchBrowser::FormCreate();
    // Created without a parent: adding it to the form layout below gives it one, and with it an
    // owner.
    chkAnulados = new TCheckBox(nullptr);
    chkAnulados->setObjectName(QStringLiteral("chkAnulados"));
    chkAnulados->setText(QStringLiteral(" Incluir Cbtes. Anulados"));
    TNavBarGroup* query = nbNavBar()->AddGroup(QStringLiteral("Consulta"));
    QFormLayout* fields = AddNavGroupFields(query);
    fields->addRow(QStringLiteral("Desde :"), edDesde);
    fields->addRow(QStringLiteral("Hasta :"), edHasta);
    fields->addRow(chkAnulados);
    FitNavBarTo(*chkAnulados);
    query->AddLink(acConsultar);
    RunQueryOnEnter(*acConsultar, {edDesde, edHasta});
    TNavBarGroup* tools = nbNavBar()->AddGroup(QStringLiteral("Herramientas"));
    tools->AddLink(acAnularCbte);
    // The session's work date, not the computer's clock, fills both ends, so the first query
    // covers that single day. Nothing is fetched until the user asks.
    const QString today = DateToStr(::UserSession().GetWorkDate());
    edDesde->setText(today);
    edHasta->setText(today);
}

// Active() comes first, so IsEmpty() is asked only of an open dataset.
bool TwndCustomBcoCbtes::HasRows() const { return tbCbtes->Active() && !tbCbtes->IsEmpty(); }

int TwndCustomBcoCbtes::CurrentCbteID() const
{
    return HasRows() ? tbCbtes->FieldByName(QStringLiteral("CBTE_ID"))->AsInteger() : 0;
}

void TwndCustomBcoCbtes::Consultar()
{
    // The conditions are rebuilt while the dataset is closed and take effect on the Open that
    // follows.
    tbCbtes->Close();
    setQueryConditions();
    tbCbtes->Open();
}

void TwndCustomBcoCbtes::setQueryConditions()
{
    // Without this, each new query would add its dates to those of the one before.
    tbCbtes->ClearConditions();
    tbCbtes->AddCondition(QStringLiteral("VW_CBTES.FEC_EMISION"),
                          Variant::arrayOf({DateFromOrMin(TypedDate(*edDesde)), DateToOrMax(TypedDate(*edHasta))}),
                          coBetween, true);
    // State 0 is left out and state 1 stays. With the box ticked no condition on the state is
    // added, so both come.
    if (!chkAnulados->isChecked())
        tbCbtes->AddCondition(QStringLiteral("VW_CBTES.CBTE_EST_ID"), 0, coGreater, true);
    AddConditions();
}

void TwndCustomBcoCbtes::BeforeSearch()
{
    // A search field narrows the list's own vouchers; without one the search
    // is the query, so the list never shows another list's vouchers nor
    // leaves its dates.
    if (cbSearch()->currentIndex() >= 0)
        AddConditions();
    else
        setQueryConditions();
}

void TwndCustomBcoCbtes::AnularCbte()
{
    if (!HasRows())
        return;
    // Reads the current row's fields as text for the question.
    const auto text = [this](const char* name) { return tbCbtes->FieldByName(QString::fromLatin1(name))->AsString(); };
    // A description "Depósito" with point of sale 3, number 125 and letter A reads "Depósito
    // [3-125-A]". The four values go in one arg() call, so a percent sign in the description is
    // not taken for a placeholder.
    const QString voucher =
        QStringLiteral("%1 [%2-%3-%4]").arg(text("CbteDscr"), text("CBTE_PTOVTA"), text("CBTE_NRO"), text("CBTE_LETRA"));
    ::AnularCbte(CurrentCbteID(), QStringLiteral("¿ Anula el comprobante: %1 ?").arg(voucher), *tbCbtes, true);
}

#include "moc_uCustomBcoCbtes.cpp"
