/*
 * Edits one line of an internal delivery note and records what leaves the origin deposit.
 * ArticuloLoaded, reached through the base's ArticuloChanged, takes the purchase price and, for
 * serial goods, fills the serial page. PostData checks the quantity against the origin's stock,
 * writes the line and then its negative movements. It goes past the base's PostData, whose
 * movements would take out the whole existence and bring the quantity in. The movements dataset is
 * shared with the voucher, so CancelData returns it to the save point taken in BeforeShow.
 */
#include "qntrcli/stockcbtes/uCbteRemitoIntDet.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/vouchers/uCbteSerialPage.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/MessageDialogs.h"
#include "vcl/PageControl.h"

#include <QEvent>

#include <cmath>

namespace CbteRemitoIntDetUnit {

TMDC& mdc() { return *TCustomDM::Find<TMDC>(); }

TField* field(const TClientDataSet& row, const char* name) { return row.FieldByName(QString::fromLatin1(name)); }

} // namespace CbteRemitoIntDetUnit

TdlgCbteRemitoIntDet::TdlgCbteRemitoIntDet(QWidget* owner)
    : TdlgCustomCbteStkDet(owner)
    , Seriales(new TCbteSerialPage(*this, *pcDatos))
{
    // A fraction is cut while the clerk types, 2.7 counting as 2 serials; PostData later refuses
    // such a quantity.
    Seriales->Quantity = [this] { return int(std::trunc(LineCant())); };
    Seriales->Frame = &frmArticulo();
    edCant->installEventFilter(this);
}

void TdlgCbteRemitoIntDet::FormCreate()
{
    TdlgCustomCbteStkDet::FormCreate();
    SetDataSet(CbteRemitoIntDetUnit::mdc().tbCbteDet);
    Seriales->tbArtSeriales->SetRemoteServer(&TCustomDM::Find<TMDA>()->shcMDA());
    // Enter in the serial box marks serials; it must not move on to the next field.
    KeyControl()->Exclude(Seriales->edNroSerie);
}

QString TdlgCbteRemitoIntDet::CostoCaption() const { return QStringLiteral("Ult. Pr. Compra :"); }

void TdlgCbteRemitoIntDet::BeforeShow()
{
    // The page is emptied and hidden before the base puts an existing line's article in the frame,
    // because loading an article is what shows it again.
    Seriales->Close();
    Seriales->tsSeriales->SetTabVisible(false);
    TdlgCustomCbteStkDet::BeforeShow();
    // Taken before the clerk can touch the movements; CancelData goes back to this point.
    m_stockMovSavePoint = CbteRemitoIntDetUnit::mdc().tbStockMov->SavePoint();
}

void TdlgCbteRemitoIntDet::AfterShow()
{
    Seriales->Close();
    TdlgCustomCbteStkDet::AfterShow();
}

void TdlgCbteRemitoIntDet::ArticuloLoaded()
{
    using CbteRemitoIntDetUnit::field;
    const TFBClientDataSet& article = *TCustomDM::Find<TMDO>()->tbArticulo;
    if (article.Active() && !article.IsEmpty())
        field(EditedLine(), "PR_FINAL_DR")->SetAsCurrency(field(article, "PR_CPRA")->AsCurrency());
    Seriales->tsSeriales->SetTabVisible(ArtSerial);
    Seriales->MultiSelect = ArtSerialMultiSelect;
    TFBClientDataSet& moves = *CbteRemitoIntDetUnit::mdc().tbStockMov;
    // A new line may have had movements for a previously chosen article; an existing line keeps
    // its own, so that its serials can be marked below.
    if (Mode() == dmInsert)
        moves.DeleteAll();
    if (!ArtSerial) {
        Seriales->Close();
        return;
    }
    // MarkMoved works on the loaded list, so the serials of this article in the origin deposit
    // come first.
    Seriales->Load(frmArticulo().ArtID(), DepID);
    Seriales->MarkMoved(moves);
}

void TdlgCbteRemitoIntDet::checkOriginStock(double Cant)
{
    const TFBClientDataSet& stock = *tbArtDeposito;
    // The base opened this dataset for the chosen article and DepID only, so no row means the
    // deposit has no record of the article.
    if (!stock.Active() || stock.IsEmpty()) {
        MsgWarning(QStringLiteral("No hay stock en el depósito."));
        Abort();
    }
    // With 4 in stock a quantity of 4 passes and 5 is refused.
    if (CbteRemitoIntDetUnit::field(stock, "CANT_STK")->AsFloat() < Cant) {
        MsgWarning(QStringLiteral("Stock insuficiente en el depósito."));
        Abort();
    }
}

void TdlgCbteRemitoIntDet::PostData()
{
    RequireArticle();
    const double cant = LineCant();
    if (cant <= 0) {
        MsgWarning(QStringLiteral("No se admiten cantidades negativas."));
        Abort();
    }
    checkOriginStock(cant);
    // Serial numbers come one per unit: a fraction would have no number.
    if (ArtSerial && std::abs(cant - std::round(cant)) > 0.00005)
        RaiseCliError(QStringLiteral("La cantidad de un artículo con Nros. de Serie debe ser entera."));
    // Done before WriteLineFields, which copies the frame's description into the line.
    if (ArtSerial && ArtSerialAutoConcat && frmArticulo().DscrEditable())
        Seriales->ConcatSerials();
    WriteLineFields();
    writeMovements(cant);
    TDataBaseDialog::PostData();
}

void TdlgCbteRemitoIntDet::writeMovements(double Cant)
{
    using CbteRemitoIntDetUnit::field;
    TFBClientDataSet& moves = *CbteRemitoIntDetUnit::mdc().tbStockMov;
    if (ArtSerial) {
        Seriales->WriteMovements(moves, [this](const QString& Serial) { AppendMovement(-1, Serial); });
        Seriales->CheckCount(moves, *DataSet());
        return;
    }
    // An existing movement is changed in place: correcting 5 to 3 turns -5 into -3 instead of
    // adding a second movement.
    if (moves.Locate(QStringLiteral("CBTEDET_ID"), field(*DataSet(), "CBTEDET_ID")->Value())) {
        moves.Edit();
        field(moves, "CANT_MOV")->SetAsFloat(-Cant);
        moves.Post();
    } else {
        AppendMovement(-Cant, QString());
    }
}

void TdlgCbteRemitoIntDet::CancelData()
{
    // A new line needs no save point, as the base deletes its movements together with the line.
    if (Mode() != dmInsert)
        CbteRemitoIntDetUnit::mdc().tbStockMov->SetSavePoint(m_stockMovSavePoint);
    TdlgCustomCbteStkDet::CancelData();
}

bool TdlgCbteRemitoIntDet::eventFilter(QObject* watched, QEvent* event)
{
    // Qt does not support exceptions leaving an event handler, so they are reported here and the
    // event still goes on to the base.
    try {
        // Leaving the quantity box while the line is being edited.
        if (watched == edCant && event->type() == QEvent::FocusOut && DataSet() && DataSet()->IsEditing())
            Seriales->RefreshCount();
    } catch (...) {
        HandleException(std::current_exception());
    }
    return TdlgCustomCbteStkDet::eventFilter(watched, event);
}

#include "moc_uCbteRemitoIntDet.cpp"
