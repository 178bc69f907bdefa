/*
 * Edits an internal delivery note, which moves goods from one deposit to another. The origin is
 * the inherited deposit box and the destination a second box, filled by BeforeShow with the
 * deposits the user may bring goods into. Lines belong to the chosen origin, so changing it with
 * lines loaded means deleting them. PostData checks both deposits and stamps the destination on
 * the stock moves before the inherited posting runs.
 */
#include "qntrcli/stockcbtes/uCbteRemitoInt.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/stockcbtes/uCbteRemitoIntDet.h"
#include "qntrcli/vouchers/uTalonarioAPI.h"
#include "qntrcli/treasury/uTreasuryGridColumns.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QGridLayout>
#include <QToolBar>

namespace CbteRemitoIntUnit {

constexpr int GoodsGroup = 2;
// What a deposit is for the user: goods come into it.
constexpr int GoodsInProfile = 1;

TMDC& mdc() { return *TCustomDM::Find<TMDC>(); }

TField* field(const TClientDataSet& row, const char* name) { return row.FieldByName(QString::fromLatin1(name)); }

// Nothing chosen becomes -1, so callers can reject it with the same "<= 0" test they use for any
// invalid key.
int keyOf(const TLookupComboBox& box)
{
    const Variant key = box.EditValue();
    return key.isEmptyOrNull() ? -1 : key.toInt();
}

} // namespace CbteRemitoIntUnit

TdlgCbteRemitoInt::TdlgCbteRemitoInt(QWidget* owner)
    : TdlgCustomCbteStockMov(owner)
    , tbPcUsrDepDst(CreateComponent<TFBClientDataSet>(QStringLiteral("tbPcUsrDepDst")))
    , dsPcUsrDepDst(BoundControls::SourceOf(*this, QStringLiteral("dsPcUsrDepDst"), tbPcUsrDepDst))
    , acEditArt(BoundControls::ShortcutAction(*this, QStringLiteral("acEditArt"),
                                              QStringLiteral("Editar artículo seleccionado"), QKeySequence(Qt::Key_F2)))
{
    using namespace BoundControls;
    // Another name for the inherited deposit box, not a second control; only its label is changed
    // to tell it from the destination.
    cbDepositoOrg = cbDepositos->Box();
    lbDeposito->setText(QStringLiteral("Depósito Origen :"));
    tbPcUsrDepDst->SetProviderName(QStringLiteral("prPcUsrDepositos"));
    cbDepositoDst = CreateComponent<TLookupComboBox>(QStringLiteral("cbDepositoDst"), pnlCbteHeader);
    cbDepositoDst->SetListSource(dsPcUsrDepDst);
    cbDepositoDst->SetKeyFieldNames(QStringLiteral("DEP_ID"));
    cbDepositoDst->SetListFieldNames(QStringLiteral("DEP_DSCR"));
    lyCbteHeader->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("Depósito Destino :"), cbDepositoDst), 2, 2);
    lyCbteHeader->addWidget(cbDepositoDst, 2, 3);
    // Qt emits activated on the user's choice, not when code sets the index. Both boxes lead to
    // DepositoChanged, which compares only the origin, so choosing a destination leaves the lines
    // alone.
    for (TLookupComboBox* box : {cbDepositoOrg, cbDepositoDst})
        connect(box, &QComboBox::activated, this, [this] { DepositoChanged(); });

    tvCbteDet->SetColumns(CaptionedColumns({{"COD_ART", "Código"},
                                            {"DESCRIPCION", "Descripción"},
                                            {"CANT", "Cantidad"},
                                            {"PR_NETO", "Pr. Unit."},
                                            {"IMPORTE", "SubTotal"},
                                            {"ART_CLASIF_ID", "Clasif."}}));
    acDelArt->SetShortCut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    barCbteDet->insertAction(acDelArt, acEditArt);
    // Lines are taken from the origin deposit, so none can be added until there is one.
    acInsArt->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(DepID() > 0); });
    acEditArt->SetOnExecute([this](TAction&) { acEditArtExecute(); });
    edNroCbte->OnButtonClick = [this](TButtonEdit&, int) {
        if (SelectTalonario())
            edNroCbte->setText(FormatCbteNro());
    };
    acEditArt->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(HasLines()); });
}

void TdlgCbteRemitoInt::FormCreate()
{
    TdlgCustomCbteStockMov::FormCreate();
    SetCaption(QStringLiteral("Remito Interno"));
    // The connection has to be set before BeforeShow opens the list of destinations.
    tbPcUsrDepDst->SetRemoteServer(&TCustomDM::Find<TMDL>()->shcMDL());
}

int TdlgCbteRemitoInt::DepDstID() const { return CbteRemitoIntUnit::keyOf(*cbDepositoDst); }

void TdlgCbteRemitoInt::BeforeShow()
{
    // Starts with no destination, so that the one of an earlier voucher is not carried over and
    // the clerk has to choose.
    cbDepositoDst->SetEditValue(Variant::null());
    TdlgCustomCbteStockMov::BeforeShow();
    // The clerk may pick another book only where there is more than one.
    edNroCbte->SetButtonsVisible(Talonario && Talonario->GetCandidatosHighBound() > 0);
    openDestinations();
}

void TdlgCbteRemitoInt::openDestinations()
{
    tbPcUsrDepDst->Close();
    tbPcUsrDepDst->ClearConditions();
    // Without an array of ids the dataset stays closed and the box has nothing to offer; PostData
    // then stops for want of a destination.
    const Variant ids = GetCbteService().GetPcUsrDepIds(CbteRemitoIntUnit::GoodsInProfile);
    if (!ids.isArray())
        return;
    tbPcUsrDepDst->AddCondition(QStringLiteral("PC_USR_DEP.PC_USR_DEP_ID"), ids, coInList, true);
    tbPcUsrDepDst->Open();
}

void TdlgCbteRemitoInt::AfterShow()
{
    // The next BeforeShow opens it again through openDestinations, with the user's deposits asked
    // for anew.
    tbPcUsrDepDst->Close();
    TdlgCustomCbteStockMov::AfterShow();
}

void TdlgCbteRemitoInt::DepositoChanged()
{
    using CbteRemitoIntUnit::field;
    TFBClientDataSet& lines = *CbteRemitoIntUnit::mdc().tbCbteDet;
    // The current line stands for them all, as they share one origin. With lines from deposit 3,
    // choosing 3 again changes nothing, while choosing 5 goes on to the question.
    if (!HasLines() || field(lines, "DEP_ID")->AsInteger() == DepID())
        return;
    if (AskWarning(QStringLiteral("Si cambia de depósito origen se borrarán los artículos cargados.\r\r\n"
                                  "¿Desea continuar?"))
        != mrYes) {
        // On refusal the box returns to the deposit recorded in the lines, so header and lines
        // keep agreeing.
        cbDepositoOrg->SetEditValue(field(lines, "DEP_ID")->Value());
        return;
    }
    lines.DeleteAll();
    // The total still includes the deleted lines until it is worked out again.
    CalcTotal();
}

void TdlgCbteRemitoInt::acInsArtExecute()
{
    const int origin = DepID();
    // Repeats the condition that enables the action, for calls that do not come through the
    // enabled button.
    if (origin <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar el depósito origen."));
    // The values are read by position. A new line passes -1 as the article, plus the goods group
    // and the issue date; acEditArtExecute passes the article of the current line, -1 as the group
    // and no date.
    if (Execute<TdlgCbteRemitoIntDet>({int(dmInsert), 0, -1, CbteRemitoIntUnit::GoodsGroup, PrcID, origin,
                                       ArtDscrEdit(), DataSet()->FieldByName(QStringLiteral("FEC_EMISION"))->Value()})
        == mrOk)
        CalcTotal();
}

void TdlgCbteRemitoInt::acEditArtExecute()
{
    if (!HasLines())
        return;
    const int article = CbteRemitoIntUnit::field(*CbteRemitoIntUnit::mdc().tbCbteDet, "ART_ID")->AsInteger();
    if (Execute<TdlgCbteRemitoIntDet>({int(dmEdit), 0, article, -1, PrcID, DepID(), ArtDscrEdit()}) == mrOk)
        CalcTotal();
}

void TdlgCbteRemitoInt::PostData()
{
    using CbteRemitoIntUnit::field;
    // The checks come before any move is touched, so a rejected voucher is left as it was. Origin
    // 3 with destination 3 is refused, since the goods would not go anywhere.
    const int origin = DepID();
    const int destination = DepDstID();
    if (origin <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar el depósito origen."));
    if (destination <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar el depósito destino."));
    if (origin == destination)
        RaiseCliError(QStringLiteral("El depósito destino no puede ser el mismo que el depósito origen."));
    // Has to run before the inherited PostData, or the moves would be posted without the
    // destination chosen in the header.
    EachStockMove([destination](TFBClientDataSet& move) { field(move, "DEP_DST_ID")->SetAsInteger(destination); });
    TdlgCustomCbteStockMov::PostData();
}

#include "moc_uCbteRemitoInt.cpp"
