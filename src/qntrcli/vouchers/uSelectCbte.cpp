/*
 * Lists vouchers in a search dialog that can only pick or view them. The subclass's SetParams
 * stores the ids, BeforeShow opens the list with them, BeforeSearch adds them again to each
 * search, and GetResult returns the row under the cursor. Subclasses add their own conditions
 * through AddFixedConditions, which runs right after the counterparty's.
 */
#include "qntrcli/vouchers/uSelectCbte.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/grid/GridTableView.h"

#include <algorithm>

// The provider name decides more than the source of the rows: prVwCbtes also gets an input
// parameter, and prVwCbtesCancel shows the extra column CBTE_CLASIF. A new provider falls into the
// general column list and gets no parameter.
TCustomSelectCbte::TCustomSelectCbte(QWidget* owner, const QString& Provider, const QString& Caption)
    : TSearchSelect(owner)
    , tbCbtes(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbtes")))
    , dsCbtes(CreateComponent<TDataSource>(QStringLiteral("dsCbtes")))
    , m_shcMDC(MD().SharedConnectionParent(), QStringLiteral("rdmMDC"))
    , m_caption(Caption)
{
    tbCbtes->SetRemoteServer(&m_shcMDC);
    tbCbtes->SetProviderName(Provider);
    if (Provider == u"prVwCbtes")
        tbCbtes->Params().CreateParam(ftSmallint, QStringLiteral("CBTE_EST_ID"), TParamType::Input).SetValue(0);
    dsCbtes->SetDataSet(tbCbtes);
    grdBrowser()->SetDataSource(dsCbtes);
    if (Provider == u"prVwCbtesCancel")
        grdBrowser()->AddFieldColumns({"CBTE_ID", "FEC_EMISION", "COD_CBTE", "CBTE_DSCR", "CBTE_CLASIF", "CBTE_ESTADO",
                                       "CBTE_PTOVTA", "CBTE_NRO", "CBTE_LETRA", "IMPORTE", "SALDO"});
    else
        grdBrowser()->AddFieldColumns({"CBTE_ID", "FEC_EMISION", "COD_CBTE", "CBTE_DSCR", "CBTE_ESTADO",
                                       "CBTE_PTOVTA", "CBTE_NRO", "CBTE_LETRA", "IMPORTE", "SALDO"});
    acView()->SetOnExecute([this](TAction&) {
        if (tbCbtes->Active() && !tbCbtes->IsEmpty())
            ShowCbteFromDataSet(*tbCbtes);
    });
}

void TCustomSelectCbte::FormCreate()
{
    TSearchSelect::FormCreate();
    SetCaption(m_caption);
    SetAllowInsert(false);
    SetAllowEdit(false);
    SetAllowDelete(false);
    acInsert()->SetVisible(false);
    acEdit()->SetVisible(false);
    acDelete()->SetVisible(false);
    // The clerk picks by number and amount: the list opens wide enough to show them.
    resize(std::max(width(), 980), std::max(height(), 420));
}

void TCustomSelectCbte::BeforeShow()
{
    TSearchSelect::BeforeShow();
    tbCbtes->Close();
    // Conditions accumulate in the dataset, so those of an earlier run go first; otherwise two
    // counterparties would be required at once and no row could match.
    tbCbtes->ClearConditions();
    addCounterpartyConditions();
    tbCbtes->Open();
}

void TCustomSelectCbte::BeforeSearch()
{
    // Without a search field the search adds no condition of its own and
    // clears nothing: the pinned ones go in once.
    if (cbSearch()->currentIndex() < 0)
        tbCbtes->ClearConditions();
    addCounterpartyConditions();
}

void TCustomSelectCbte::addCounterpartyConditions()
{
    // Both ids are added even when they are -1: leaving out a parameter doesn't widen the list to
    // every counterparty.
    tbCbtes->AddCondition(QStringLiteral("VW_CBTES.BZO_ID"), m_bzoID, coEqual, false);
    tbCbtes->AddCondition(QStringLiteral("VW_CBTES.ID"), m_id, coEqual, false);
    AddFixedConditions();
}

void TCustomSelectCbte::AddUserBooksCondition()
{
    tbCbtes->AddCondition(QStringLiteral("PC_USR_TAL.USR_ID"), ::UserSession().UsrID, coEqual, false);
}

void TCustomSelectCbte::GetResult(Variant& Result)
{
    // Reads the current row, so the list must be open and on a voucher. A typical result is [1520,
    // "Factura", 350.00].
    Result = Variant::arrayOf({tbCbtes->FieldByName(QStringLiteral("CBTE_ID"))->AsInteger(),
                               tbCbtes->FieldByName(QStringLiteral("CBTE_DSCR"))->AsString(),
                               tbCbtes->FieldByName(QStringLiteral("IMPORTE"))->AsCurrency()});
}

TdlgSelectCbte::TdlgSelectCbte(QWidget* owner)
    : TCustomSelectCbte(owner, QStringLiteral("prVwCbtes"), QStringLiteral("Selección de Comprobantes"))
{
}

void TdlgSelectCbte::SetParams(const Variant& Params)
{
    // Missing positions take the default: [12, 40] gives BZO_ID 12, ID 40, definition -1 and only
    // the user's books.
    m_bzoID = GetParam(Params, 0, -1).toInt();
    m_id = GetParam(Params, 1, -1).toInt();
    m_cbteDefID = GetParam(Params, 2, -1).toInt();
    m_onlyUserBooks = GetParam(Params, 3, true).toBool();
}

void TdlgSelectCbte::AddFixedConditions()
{
    tbCbtes->AddCondition(QStringLiteral("VW_CBTES.CBTEDEF_ID"), m_cbteDefID, coEqual, false);
    // The restriction to the user's books is lifted only by passing false as the fourth parameter.
    if (m_onlyUserBooks)
        AddUserBooksCondition();
}

#include "moc_uSelectCbte.cpp"
