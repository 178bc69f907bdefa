/*
 * Lets the clerk tick cheques of one account and hands back the account, its name and the ids of
 * the ticked cheques. SetParams stores the caller's five numbers, BeforeShow puts the account in
 * its picker, and each search turns them into query parameters and conditions. The ticks live in
 * the SELEC field of the client dataset, and tickedIDs reads them for both accept and GetResult.
 * Changing the account closes the list, so a new search must come before anything can be accepted.
 */
#include "qntrcli/treasury/uSelectCheque.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Params.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/RoleLists.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/StdControls.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QKeySequence>

#include <algorithm>

namespace SelectChequeUnit {

// SELEC holds text. tickedIDs compares with this value only, so an empty field counts as not
// ticked, just like "N".
const QString Ticked = QStringLiteral("S");
const QString Unticked = QStringLiteral("N");
constexpr int ReceivedCheque = 2;

int intParam(const Variant& Params, int Index, int Default)
{
    // GetParam is given the default too, and the next line covers an entry that is there but empty
    // or null.
    const Variant value = TCustomWinForm::GetParam(Params, Index, Default);
    return value.isEmptyOrNull() ? Default : value.toInt();
}

} // namespace SelectChequeUnit

TdlgSelectCheque::TdlgSelectCheque(QWidget* owner)
    : TSearchSelect(owner)
    , tbChqByEst(CreateComponent<TFBClientDataSet>(QStringLiteral("tbChqByEst")))
    , dsChqByEst(CreateComponent<TDataSource>(QStringLiteral("dsChqByEst")))
    , frmCuenta(CreateComponent<TfrmCuenta>(QStringLiteral("frmCuenta"), pnlData()))
{
    // Titled as the provider names them, so the grid reads the same before
    // the first search as after it.
    BindList(*this, *tbChqByEst, *dsChqByEst, MDC().shcMDC(), QStringLiteral("prChqByEst"), {{"VAL_ID", "Id."}});
    // Built by hand because this column needs a check box and editing, while the columns below are
    // given only a name and a caption.
    GridColumn tick;
    tick.fieldName = QStringLiteral("SELEC");
    tick.caption = QStringLiteral("Selec.");
    tick.checkColumn = true;
    tick.editable = true;
    grdBrowser()->AddColumn(tick);
    AddListColumns(*this, {{"NRO_CHQ", "Nº Cheque"},
                           {"FEC_EMISION", "Fec. Emisión"},
                           {"FEC_CD", "Fec. Venc."},
                           {"FECHA", "Fec. Cobro"},
                           {"IMPORTE", "Importe"},
                           {"VAL_ESTADO", "Estado"},
                           {"BENEF_CHQ", "Beneficiario"},
                           {"BCO_NRO_CTA", "Nº Cuenta"},
                           {"BCO_NRO_SUC", "Nº Suc."},
                           {"COD_BCO", "Cód. Banco"},
                           {"RZ_SOC", "Banco"},
                           {"CP", "C.P."},
                           {"CTA_ID", "CtaID"}});
    // Both parameters must exist before the first search, since BeforeSearch looks them up by
    // name.
    tbChqByEst->Params().CreateParam(ftSmallint, QStringLiteral("VAL_EST_ID"), TParamType::Input);
    tbChqByEst->Params().CreateParam(ftSmallint, QStringLiteral("PRC_ID"), TParamType::Input);
    // The tick is the clerk's own: the list is never saved.
    tbChqByEst->AfterOpen = [](TClientDataSet& cheques) {
        // The check column and tickAll both write this field, so it is made writable again after
        // every open.
        cheques.FieldByName(QStringLiteral("SELEC"))->SetReadOnly(false);
    };
    frmCuenta->lbCuenta()->setText(QStringLiteral("&Cuenta :"));
    // Another account: the clerk searches again.
    frmCuenta->OnChange = [this](TfrmPicker&, bool) { tbChqByEst->Close(); };
    // Index 0 puts the account picker above the search box and the list.
    if (auto* rows = qobject_cast<QBoxLayout*>(pnlData()->layout()))
        rows->insertWidget(0, frmCuenta);
}

void TdlgSelectCheque::FormCreate()
{
    TSearchSelect::FormCreate();
    SetCaption(QStringLiteral("Cheques"));
    // The search box stays: Enter there is how the clerk lists the account's
    // cheques, and the list shows their numbers, dates and amounts side by side.
    resize(std::max(width(), 900), std::max(height(), 420));
    acAceptar = CreateAction(QStringLiteral("acAceptar"), QStringLiteral("Aceptar"));
    acAceptar->SetShortCut(QKeySequence(Qt::Key_F10));
    acAceptar->SetOnExecute([this](TAction&) { accept(); });
    // The picker's own select is the same acceptance.
    acSelect()->SetShortCut(QKeySequence());
    // Both actions end in accept, so neither can close the dialog with nothing ticked.
    acSelect()->SetOnExecute([this](TAction&) { accept(); });
    acSelectAll = CreateAction(QStringLiteral("acSelectAll"), QStringLiteral("Seleccionar todo"));
    acSelectAll->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_A));
    acSelectAll->SetOnExecute([this](TAction&) { tickAll(SelectChequeUnit::Ticked); });
    acUnSelectAll = CreateAction(QStringLiteral("acUnSelectAll"), QStringLiteral("DesSeleccionar todo"));
    acUnSelectAll->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_E));
    acUnSelectAll->SetOnExecute([this](TAction&) { tickAll(SelectChequeUnit::Unticked); });
    // Without rows these two actions are disabled; accept makes the same test itself.
    const auto withRows = [this](TAction& action) { action.SetEnabled(DataSetHasRows()); };
    acSelectAll->SetOnUpdate(withRows);
    acUnSelectAll->SetOnUpdate(withRows);
    acView()->SetOnExecute([this](TAction&) {
        if (DataSetHasRows())
            ShowValor(tbChqByEst->FieldByName(QStringLiteral("VAL_ID"))->AsInteger(), SelectChequeUnit::ReceivedCheque);
    });
    // Without the navigation bar these buttons are the clerk's only way to
    // the actions by mouse; Tab reaches them after the list.
    auto* buttons = new QHBoxLayout;
    for (TAction* action : {acSelectAll, acUnSelectAll}) {
        // Dropping the first two letters of the action's name turns acSelectAll into btnSelectAll.
        auto* button = CreateComponent<TButton>(QStringLiteral("btn") + action->objectName().mid(2), pnlData());
        button->SetAction(action);
        buttons->addWidget(button);
    }
    // The stretch keeps the two tick buttons on the left and pushes the accept button to the right
    // edge.
    buttons->addStretch(1);
    btnAceptar = CreateComponent<TButton>(QStringLiteral("btnAceptar"), pnlData());
    btnAceptar->SetAction(acAceptar);
    buttons->addWidget(btnAceptar);
    if (auto* rows = qobject_cast<QBoxLayout*>(pnlData()->layout()))
        rows->addLayout(buttons);
}

void TdlgSelectCheque::SetParams(const Variant& Params)
{
    using namespace SelectChequeUnit;
    TSearchSelect::SetParams(Params);
    // The positions match the array built in TfrmValores::pickCheques. A missing account becomes
    // -1 and a missing value type 0, and both are later treated as not given.
    m_prcID = intParam(Params, 0, -1);
    m_valEstID = intParam(Params, 1, -1);
    m_ctaTipoID = intParam(Params, 2, 0);
    m_ctaID = intParam(Params, 3, -1);
    m_valTipoID = intParam(Params, 4, 0);
}

void TdlgSelectCheque::BeforeShow()
{
    TSearchSelect::BeforeShow();
    frmCuenta->SetCtaTipoFilter(m_ctaTipoID);
    // Without an account the picker stays empty and takes the focus below, since the search needs
    // one.
    if (m_ctaID > 0)
        frmCuenta->SetCtaID(m_ctaID);
    if (frmCuenta->IsEmpty())
        frmCuenta->FocusEdit();
}

void TdlgSelectCheque::BeforeSearch()
{
    // The clerk's search text is already a condition: clearing here would list
    // every cheque of the account whatever was typed.
    if (cbSearch()->currentIndex() < 0)
        tbChqByEst->ClearConditions();
    // State and process are set again on every search from what the caller passed; the clerk
    // cannot change them here.
    tbChqByEst->Params().ParamByName(QStringLiteral("VAL_EST_ID")).SetAsInteger(m_valEstID);
    tbChqByEst->Params().ParamByName(QStringLiteral("PRC_ID")).SetAsInteger(m_prcID);
    // The account is read from the picker at search time, not from m_ctaID, so one chosen by the
    // clerk counts.
    tbChqByEst->AddCondition(QStringLiteral("CTASMOV.CTA_ID"), frmCuenta->CtaID(), coEqual, true);
    // With a value type of 0 no condition is added and the type does not limit the list.
    if (m_valTipoID > 0)
        tbChqByEst->AddCondition(QStringLiteral("VALORES.VAL_TIPO_ID"), m_valTipoID, coEqual, true);
}

void TdlgSelectCheque::AfterSearch()
{
    // A search that finds one cheque has chosen it.
    if (tbChqByEst->RecordCount() == 1)
        tickAll(SelectChequeUnit::Ticked);
}

void TdlgSelectCheque::tickAll(const QString& Tick)
{
    if (!DataSetHasRows())
        return;
    // Settles an edit still open on the current row before the cursor moves and the bookmark is
    // taken.
    tbChqByEst->CheckBrowseMode();
    const TBookmark current = tbChqByEst->GetBookmark();
    tbChqByEst->DisableControls();
    for (tbChqByEst->First(); !tbChqByEst->Eof(); tbChqByEst->Next()) {
        // Each row is edited and posted by itself. The grid is frozen meanwhile, so it does not
        // redraw for every row.
        tbChqByEst->Edit();
        tbChqByEst->FieldByName(QStringLiteral("SELEC"))->SetAsString(Tick);
        tbChqByEst->Post();
    }
    // The controls are enabled only after the cursor is back, so the clerk sees the same row as
    // before with the new ticks.
    if (tbChqByEst->BookmarkValid(current))
        tbChqByEst->GotoBookmark(current);
    tbChqByEst->EnableControls();
}

VariantArray TdlgSelectCheque::tickedIDs()
{
    // A closed or empty list gives an empty array, which accept reports as nothing selected.
    VariantArray ids;
    if (!DataSetHasRows())
        return ids;
    // A tick just made may still be in an open edit; settling it first makes the loop count it.
    tbChqByEst->CheckBrowseMode();
    const TBookmark current = tbChqByEst->GetBookmark();
    tbChqByEst->DisableControls();
    // A row of another account is never handed back, ticked or not.
    for (tbChqByEst->First(); !tbChqByEst->Eof(); tbChqByEst->Next()) {
        // With account 7 in the picker, a ticked row of account 7 is taken, while an unticked row
        // of 7 and a ticked row of 9 are left out.
        if (tbChqByEst->FieldByName(QStringLiteral("SELEC"))->AsString() == SelectChequeUnit::Ticked
            && tbChqByEst->FieldByName(QStringLiteral("CTA_ID"))->AsInteger() == frmCuenta->CtaID())
            ids.append(tbChqByEst->FieldByName(QStringLiteral("VAL_ID"))->AsInteger());
    }
    tbChqByEst->GotoBookmark(current);
    tbChqByEst->EnableControls();
    return ids;
}

void TdlgSelectCheque::accept()
{
    // After a change of account the list is closed, so accepting does nothing until the clerk
    // searches again.
    if (!DataSetHasRows())
        return;
    if (tickedIDs().isEmpty()) {
        MsgInfo(QStringLiteral("Debe seleccionar al menos un cheque para realizar esta operación."));
        return;
    }
    // The ids are not kept here. GetResult collects them again, so the list must still be open
    // with its ticks when it runs.
    SetModalResult(mrOk);
}

void TdlgSelectCheque::GetResult(Variant& Result)
{
    // TfrmValores::AddChequesSelec reads this by position: account id, account name, array of
    // value ids. It ignores a result whose third item is not an array.
    Result = Variant(VariantArray{frmCuenta->CtaID(), frmCuenta->Cuenta(), Variant(tickedIDs())});
}

void TdlgSelectCheque::FormDestroy()
{
    // The list is emptied of conditions and closed before the base class does its own clean-up.
    tbChqByEst->ClearConditions();
    tbChqByEst->Close();
    TSearchSelect::FormDestroy();
}

#include "moc_uSelectCheque.cpp"
