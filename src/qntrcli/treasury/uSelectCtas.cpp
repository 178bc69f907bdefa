/*
 * Shows the accounts of a type with a tick on each row and hands back the ids of the ticked ones.
 * The ticks live in the SELEC field of the client dataset, so setting and collecting them both
 * mean walking its rows. BeforeShow reloads the list and calls SelectAll(), which replaces the
 * ticks of an earlier showing. accept() refuses an empty choice before it sets mrOk, and GetResult
 * gathers the ids again through the same tickedIDs().
 */
#include "qntrcli/treasury/uSelectCtas.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uCtasService.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/treasury/uSelectCta.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/grid/GridTableView.h"

#include <QKeySequence>
#include <QVBoxLayout>

namespace SelectCtasUnit {

const QString Ticked = QStringLiteral("S");
const QString Unticked = QStringLiteral("N");

bool isTicked(const TClientDataSet& Accounts)
{
    return Accounts.FieldByName(QStringLiteral("SELEC"))->AsString() == Ticked;
}

} // namespace SelectCtasUnit

TdlgSelectCtas::TdlgSelectCtas(QWidget* owner)
    : TBaseDialog(owner)
    , tbCtas(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCtas")))
    , dsCtas(CreateComponent<TDataSource>(QStringLiteral("dsCtas")))
    , grdCtas(CreateComponent<GridTableView>(QStringLiteral("grdCtas"), ClientArea()))
{
    tbCtas->SetRemoteServer(&PersonsModules::MDG().shcMDG());
    tbCtas->SetProviderName(QStringLiteral("prCuentas"));
    dsCtas->SetDataSet(tbCtas);
    grdCtas->SetDataSource(dsCtas);
    GridColumn tick;
    tick.fieldName = QStringLiteral("SELEC");
    tick.caption = QStringLiteral("Selec.");
    tick.checkColumn = true;
    tick.editable = true;
    grdCtas->AddColumn(tick);
    grdCtas->AddFieldColumns({"NRO_CTA", "CUENTA", "CTA_TIPO", "CTA_ESTADO"});
    StrikeOutClosedAccounts(*grdCtas);
    // The tick is the clerk's own: the list is never saved.
    tbCtas->AfterOpen = [](TClientDataSet& accounts) {
        // Runs on each open, since BeforeShow closes and reopens the dataset. Both the grid's
        // check column and tickAll() write this field.
        accounts.FieldByName(QStringLiteral("SELEC"))->SetReadOnly(false);
    };
    auto* layout = new QVBoxLayout(ClientArea());
    layout->addWidget(grdCtas);
}

void TdlgSelectCtas::FormCreate()
{
    TBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Selección de Cuentas"));
    acSelectAll = CreateAction(QStringLiteral("acSelectAll"), QStringLiteral("Seleccionar todas"));
    acSelectAll->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_E));
    acSelectAll->SetOnExecute([this](TAction&) { SelectAll(); });
    acUnSelecAll = CreateAction(QStringLiteral("acUnSelecAll"), QStringLiteral("Deseleccionar todas"));
    acUnSelecAll->SetOnExecute([this](TAction&) { UnSelectAll(); });
    acOk()->SetOnExecute([this](TAction&) { accept(); });
}

void TdlgSelectCtas::SetParams(const Variant& Params)
{
    const Variant filter = GetParam(Params, 1, 0);
    // A null or empty filter becomes 0, which BeforeShow takes as no type condition.
    m_ctaTipoFilter = filter.isEmptyOrNull() ? 0 : filter.toInt();
}

void TdlgSelectCtas::BeforeShow()
{
    TBaseDialog::BeforeShow();
    tbCtas->Close();
    // Conditions stay on the dataset between showings, so without this a second run would add its
    // type filter to the previous one.
    tbCtas->ClearConditions();
    if (m_ctaTipoFilter > 0)
        tbCtas->AddCondition(IsCtaTipoRaiz(m_ctaTipoFilter) ? QStringLiteral("VW_CTAS.CTA_TIPO_RAIZ")
                                                            : QStringLiteral("VW_CTAS.CTA_TIPO_ID"),
                             m_ctaTipoFilter, coEqual, true);
    tbCtas->Open();
    // Must follow Open(): tickAll() does nothing on a closed or empty dataset.
    SelectAll();
}

// Tick is called with the dataset standing on the row and already in edit, and returns the text to
// store, so the choice may depend on the row's other fields.
template <class Tick>
void TdlgSelectCtas::tickAll(Tick tick)
{
    if (!tbCtas->Active() || tbCtas->IsEmpty())
        return;
    // Settles a tick the clerk is still editing in the grid before the cursor starts to move.
    tbCtas->CheckBrowseMode();
    const TBookmark current = tbCtas->GetBookmark();
    // With the controls off the grid does not follow the walk row by row. The bookmark is restored
    // before they come back on, so the grid reappears on the clerk's row.
    tbCtas->DisableControls();
    for (tbCtas->First(); !tbCtas->Eof(); tbCtas->Next()) {
        tbCtas->Edit();
        tbCtas->FieldByName(QStringLiteral("SELEC"))->SetAsString(tick(*tbCtas));
        tbCtas->Post();
    }
    tbCtas->GotoBookmark(current);
    tbCtas->EnableControls();
}

void TdlgSelectCtas::SelectAll()
{
    // The cheque account is never part of a batch unless the clerk ticks it.
    const int chequeAccount = ParamSys().CtaChqID;
    // The parameter is read once and captured for the whole walk. If it is 7, the accounts 5, 7
    // and 9 get S, N and S.
    tickAll([chequeAccount](TClientDataSet& row) {
        return row.FieldByName(QStringLiteral("CTA_ID"))->AsInteger() == chequeAccount ? SelectCtasUnit::Unticked
                                                                                        : SelectCtasUnit::Ticked;
    });
}

void TdlgSelectCtas::UnSelectAll()
{
    tickAll([](TClientDataSet&) { return SelectCtasUnit::Unticked; });
}

VariantArray TdlgSelectCtas::tickedIDs()
{
    VariantArray ids;
    if (!tbCtas->Active() || tbCtas->IsEmpty())
        return ids;
    // Without this a tick just clicked but not yet posted could be missed in the result.
    tbCtas->CheckBrowseMode();
    const TBookmark current = tbCtas->GetBookmark();
    tbCtas->DisableControls();
    for (tbCtas->First(); !tbCtas->Eof(); tbCtas->Next()) {
        if (SelectCtasUnit::isTicked(*tbCtas))
            ids.append(tbCtas->FieldByName(QStringLiteral("CTA_ID"))->AsInteger());
    }
    tbCtas->GotoBookmark(current);
    tbCtas->EnableControls();
    return ids;
}

void TdlgSelectCtas::accept()
{
    // RaiseCliError throws, so with nothing ticked the modal result is not set and the dialog
    // stays open.
    if (tickedIDs().isEmpty())
        RaiseCliError(QStringLiteral("Debe seleccionar al menos una cuenta."));
    SetModalResult(mrOk);
}

void TdlgSelectCtas::GetResult(Variant& Result)
{
    Result = Variant(tickedIDs());
}

#include "moc_uSelectCtas.cpp"
