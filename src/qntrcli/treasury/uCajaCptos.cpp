#include "qntrcli/treasury/uCajaCptos.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uArticleDialogService.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uDataBaseDialog.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/treasury/uTreasuryGridColumns.h"
#include "vcl/Actions.h"
#include "vcl/grid/GridTableView.h"

namespace CajaCptosUnit {

constexpr int CashConcepts = 4;

} // namespace CajaCptosUnit

TwndCajaCptos::TwndCajaCptos(QWidget* owner)
    : TwndCajaCptos(owner, QStringLiteral("tbCajaCptos"), CajaCptosUnit::CashConcepts,
                    QStringLiteral("Conceptos de Caja"))
{
    acView()->SetOnExecute([this](TAction&) { ViewCpto(); });
}

TwndCajaCptos::TwndCajaCptos(QWidget* owner, const QString& ListName, int ArtGrpID, const QString& Caption)
    : TSearchBrowser(owner)
    , tbCptos(CreateComponent<TFBClientDataSet>(ListName))
    , dsCptos(CreateComponent<TDataSource>(QStringLiteral("dsCptos")))
    , m_artGrpID(ArtGrpID)
    , m_caption(Caption)
{
    tbCptos->SetRemoteServer(&TCustomDM::Find<TMDA>()->shcMDA());
    tbCptos->SetProviderName(QStringLiteral("prArtCptos"));
    tbCptos->Params().CreateParam(ftInteger, QStringLiteral("ART_GRP_ID"), TParamType::Input);
    dsCptos->SetDataSet(tbCptos);
    grdBrowser()->SetDataSource(dsCptos);
    grdBrowser()->SetColumns(CaptionedColumns(
        {{"ART_ID", "Id."}, {"COD_ART", "Código"}, {"DESCRIPCION", "Descripción"}, {"ART_CATEG", "Categoría"}}));
    acInsert()->SetOnExecute([this](TAction&) { InsertCpto(); });
    acEdit()->SetOnExecute([this](TAction&) { EditCpto(); });
}

void TwndCajaCptos::FormCreate()
{
    TSearchBrowser::FormCreate();
    SetCaption(m_caption);
    SetAllowInsert(true);
    SetAllowEdit(true);
    SetAllowDelete(false);
}

void TwndCajaCptos::BeforeSearch()
{
    tbCptos->Params().ParamByName(QStringLiteral("ART_GRP_ID")).SetAsInteger(m_artGrpID);
}

bool TwndCajaCptos::HasRows() const { return tbCptos->Active() && !tbCptos->IsEmpty(); }

int TwndCajaCptos::CurrentArtID() const
{
    return HasRows() ? tbCptos->FieldByName(QStringLiteral("ART_ID"))->AsInteger() : -1;
}

void TwndCajaCptos::InsertCpto()
{
    if (RunArticleDialog(dmInsert, m_artGrpID, -1) && tbCptos->Active())
        tbCptos->Reopen(false);
}

void TwndCajaCptos::EditCpto()
{
    if (!HasRows())
        return;
    if (RunArticleDialog(dmEdit, m_artGrpID, CurrentArtID()))
        tbCptos->RefreshRecord();
}

void TwndCajaCptos::ViewCpto()
{
    if (HasRows())
        RunArticleDialog(dmView, m_artGrpID, CurrentArtID());
}

#include "moc_uCajaCptos.cpp"
