/*
 * Runs a stock voucher whose header, lines, movements and footer live in the shared voucher
 * module. BeforeShow reopens the header and sets its definition before a line can be added;
 * acInsArtExecute then opens the line dialog for the chosen deposit, and adding or deleting a line
 * refreshes the total. PostData puts the voucher's date on every movement before the base saves.
 * AfterShow closes the shared header again, so the data are only valid while the dialog is shown.
 */
#include "qntrcli/stockcbtes/uCustomCbteStockMov.h"

#include "common/CliError.h"
#include "common/StockVoucherLines.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/stockcbtes/uCbteStkDet.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "qntrcli/treasury/CbteFooterRows.h"
#include "qntrcli/treasury/uTreasuryGridColumns.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QToolBar>

namespace CustomCbteStockMovUnit {

// Passed to the line dialog as its article filter.
constexpr int GoodsGroup = 2;
// The deposits goods leave (and those used both ways).
constexpr int GoodsOutProfile = 2;

TMDC& mdc() { return *TCustomDM::Find<TMDC>(); }

} // namespace CustomCbteStockMovUnit

TdlgCustomCbteStockMov::TdlgCustomCbteStockMov(QWidget* owner)
    : TdlgCustomCbteInt(owner)
    , dsCbteDet(BoundControls::SourceOf(*this, QStringLiteral("dsCbteDet"), nullptr))
    , dsCbtePie(BoundControls::SourceOf(*this, QStringLiteral("dsCbtePie"), nullptr))
    , acInsArt(BoundControls::ShortcutAction(*this, QStringLiteral("acInsArt"), QStringLiteral("Agregar artículo"),
                                             QKeySequence(Qt::Key_Insert)))
    , acDelArt(BoundControls::ShortcutAction(*this, QStringLiteral("acDelArt"),
                                             QStringLiteral("Eliminar artículo seleccionado"),
                                             QKeySequence(Qt::CTRL | Qt::Key_Delete)))
{
    using namespace BoundControls;
    edNroCbte = CreateComponent<TButtonEdit>(QStringLiteral("edNroCbte"), pnlCbteHeader);
    // The number is for reading only and takes no focus; BeforeShow fills it in.
    edNroCbte->SetReadOnly(true);
    edNroCbte->SetButtonsVisible(false);
    edNroCbte->setFocusPolicy(Qt::NoFocus);
    cbDepositos = std::make_unique<TCbteDepositsBox>(*this, pnlCbteHeader);
    lyCbteHeader->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("Número :"), edNroCbte), 1, 0);
    lyCbteHeader->addWidget(edNroCbte, 1, 1);
    lbDeposito = BuddyLabel(pnlCbteHeader, QStringLiteral("Depósito :"), cbDepositos->Box());
    lyCbteHeader->addWidget(lbDeposito, 1, 2);
    lyCbteHeader->addWidget(cbDepositos->Box(), 1, 3);

    barCbteDet = new QToolBar(ClientArea());
    barCbteDet->addAction(acInsArt);
    barCbteDet->addAction(acDelArt);
    tvCbteDet = CreateComponent<GridTableView>(QStringLiteral("tvCbteDet"), ClientArea());
    tvCbteDet->SetDataSource(dsCbteDet);
    tvCbteDet->SetColumns(CaptionedColumns({{"COD_ART", "Código"},
                                            {"DESCRIPCION", "Descripción"},
                                            {"CANT", "Cantidad"},
                                            {"PR_NETO", "Costo"},
                                            {"IMPORTE", "SubTotal"}}));
    tvCbteDet->SetColumnAutoWidth(true);
    tvCbtePie = CreateComponent<GridTableView>(QStringLiteral("tvCbtePie"), ClientArea());
    tvCbtePie->SetDataSource(dsCbtePie);
    tvCbtePie->SetColumns(CaptionedColumns({{"TEXTO", "Texto"}, {"IMPORTE", "Total"}}));
    tvCbtePie->SetColumnAutoWidth(true);
    // The base's client area must have a box layout; the toolbar and the lines grid go in at
    // positions 1 and 2.
    auto* area = qobject_cast<QBoxLayout*>(ClientArea()->layout());
    area->insertWidget(1, barCbteDet);
    area->insertWidget(2, tvCbteDet, 2);

    acInsArt->SetOnExecute([this](TAction&) { acInsArtExecute(); });
    acDelArt->SetOnExecute([this](TAction&) { acDelArtExecute(); });
    // The action follows the lines, so it is disabled while there is nothing to delete.
    acDelArt->SetOnUpdate([this](TAction& Sender) { Sender.SetEnabled(HasLines()); });
}

TdlgCustomCbteStockMov::~TdlgCustomCbteStockMov() = default;

void TdlgCustomCbteStockMov::FormCreate()
{
    TdlgCustomCbteInt::FormCreate();
    SetFullWorkArea(true);
    TMDC& vouchers = CustomCbteStockMovUnit::mdc();
    SetDataSet(vouchers.tbCbte);
    DetDataSet = vouchers.tbCbteDet;
    // The sources were created without a dataset in the constructor and get the module's datasets
    // here.
    dsCbteDet->SetDataSet(vouchers.tbCbteDet);
    dsCbtePie->SetDataSet(vouchers.tbCbtePie);
    PlaceBesideCbteFooter(*ClientArea(), *pcCbteFooter(), *tvCbtePie, 2);
}

void TdlgCustomCbteStockMov::BeforeShow()
{
    TMDC& vouchers = CustomCbteStockMovUnit::mdc();
    // Attached before the header opens and released in AfterShow after it closes, so the link
    // lasts as long as the open data.
    m_linesLink.Attach(*vouchers.tbCbteDet, [this] { return DataSet(); });
    // Closed first so that the new CBTE_ID takes effect on opening.
    vouchers.tbCbte->Close();
    vouchers.tbCbte->Params().ParamByName(QStringLiteral("CBTE_ID")).SetValue(-1);
    vouchers.tbCbte->Open();
    TdlgCustomCbteInt::BeforeShow();
    // Lines hang from the header, which must name its definition before the first one.
    DataSet()->FieldByName(QStringLiteral("CBTEDEF_ID"))->SetAsInteger(CbteDef->CbteDefID);
    edNroCbte->setText(FormatCbteNro());
    cbDepositos->Open(CustomCbteStockMovUnit::GoodsOutProfile);
    CalcTotal();
}

void TdlgCustomCbteStockMov::AfterShow()
{
    cbDepositos->Close();
    // Unlike mdc(), this allows for a module that is already gone when the dialog closes.
    if (TMDC* vouchers = TCustomDM::Find<TMDC>())
        vouchers->tbCbte->Close();
    m_linesLink.Release();
    TdlgCustomCbteInt::AfterShow();
}

int TdlgCustomCbteStockMov::DepID() const
{
    const Variant deposit = cbDepositos->Box()->EditValue();
    // No choice gives -1; callers refuse anything not above zero, so a deposit 0 is turned down as
    // well.
    return deposit.isEmptyOrNull() ? -1 : deposit.toInt();
}

bool TdlgCustomCbteStockMov::HasLines() const
{
    const TFBClientDataSet* lines = CustomCbteStockMovUnit::mdc().tbCbteDet;
    // A closed dataset counts as having no lines, so this can be asked before the voucher is
    // opened.
    return lines->Active() && !lines->IsEmpty();
}

void TdlgCustomCbteStockMov::CalcTotal()
{
    // The header is left in edit state, which callers get as a side effect.
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.IsEditing())
        cbte.Edit();
    CustomCbteStockMovUnit::mdc().UpdateCbtePieTotal();
}

void TdlgCustomCbteStockMov::acInsArtExecute()
{
    // A line needs the deposit whose stock it sets.
    const int deposit = DepID();
    if (deposit <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar un depósito."));
    // The order must match the line dialog's SetParams: insert mode, no continuation, no article
    // yet, goods group, process, deposit, description not editable, voucher date.
    Execute<TdlgCbteStkDet>({int(dmInsert), 0, -1, CustomCbteStockMovUnit::GoodsGroup, PrcID, deposit, false,
                             DataSet()->FieldByName(QStringLiteral("FEC_EMISION"))->Value()});
    // Runs whatever the line dialog returned, as its result is not looked at.
    CalcTotal();
}

void TdlgCustomCbteStockMov::acDelArtExecute()
{
    if (!HasLines())
        return;
    CustomCbteStockMovUnit::mdc().tbCbteDet->Delete();
    CalcTotal();
}

// Moving through the lines changes which movements the inner loop sees, as they hang from the
// current line. The callback gets a movement already in edit state and should only set fields:
// posting and moving on are done here.
void TdlgCustomCbteStockMov::EachStockMove(const std::function<void(TFBClientDataSet&)>& change)
{
    TMDC& vouchers = CustomCbteStockMovUnit::mdc();
    TFBClientDataSet& lines = *vouchers.tbCbteDet;
    TFBClientDataSet& moves = *vouchers.tbStockMov;
    // The clerk's current line is remembered, because the loop ends past the last one.
    const TBookmark kept = lines.GetBookmark();
    for (lines.First(); !lines.Eof(); lines.Next())
        for (moves.First(); !moves.Eof(); moves.Next()) {
            moves.Edit();
            change(moves);
            moves.Post();
        }
    if (lines.BookmarkValid(kept))
        lines.GotoBookmark(kept);
}

void TdlgCustomCbteStockMov::CheckBeforeConfirm()
{
    if (!HasLines())
        RaiseCliError(StockVoucherWithoutLines());
}

void TdlgCustomCbteStockMov::PostData()
{
    if (DepID() <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar un depósito."));
    TFBClientDataSet& cbte = *DataSet();
    // Loading a date into the header needs edit state, which may have ended since the last change.
    if (!cbte.IsEditing())
        cbte.Edit();
    const Variant issued = cbte.FieldByName(QStringLiteral("FEC_EMISION"))->Value();
    // The accounting date is not asked for; it takes the value of FEC_EMISION.
    cbte.FieldByName(QStringLiteral("FEC_IMPUT"))->SetValue(issued);
    // The goods move on the voucher's date, even when it changed after the lines were added.
    EachStockMove([&issued](TFBClientDataSet& move) { move.FieldByName(QStringLiteral("FEC_MOV"))->SetValue(issued); });
    // Repeated after the walk through the lines, which also puts the header back in edit state if
    // it was posted meanwhile.
    CalcTotal();
    TdlgCustomCbteInt::PostData();
}

#include "moc_uCustomCbteStockMov.cpp"
