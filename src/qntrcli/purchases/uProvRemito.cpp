/*
 * Adapts the provider invoice dialog to delivery notes, with PrcID choosing the caption, the line
 * dialog, the serial check and the saved state. The lines sit in MDC().tbCbteDet and the movements
 * of the current line in tbStockMov. On OK, PostData runs its own refusals first, then writes the
 * state, and calls TdlgProvFactura::PostData last so that the inherited post sees what was set
 * here.
 */
#include "qntrcli/purchases/uProvRemito.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "midas/ClientDataSet.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uBzoCtaServices.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/purchases/uProvCbteDifDetNew.h"
#include "qntrcli/stock/ArticleModules.h"
#include "qntrcli/stock/uArtSerialesExist.h"
#include "vcl/ModalResult.h"
#include "vcl/ComboBoxes.h"
#include "vcl/CursorSnapshot.h"

#include <QScopeGuard>

namespace ProvRemitoUnit {

constexpr int DeliveryNotePrc = 41;
constexpr int DeferredNotePrc = 138;
constexpr int DeferredState = 16;

} // namespace ProvRemitoUnit

TdlgProvRemito::TdlgProvRemito(QWidget* owner)
    : TdlgProvFactura(owner)
{
    FiscalData = false;
    PrintsOnSave = false;
}

void TdlgProvRemito::InitForm()
{
    TdlgProvFactura::InitForm();
    if (PrcID == ProvRemitoUnit::DeferredNotePrc)
        SetCaption(windowTitle() + QStringLiteral(" diferido"));
}

void TdlgProvRemito::BeforeShow()
{
    TdlgProvFactura::BeforeShow();
    // Cleared at each showing, so CheckArtFecBaja gets its one run per showing and not per dialog
    // object.
    m_fecBajaWarned = false;
    if (frmCtaFF)
        HideWithCaption(frmCtaFF);
}

int TdlgProvRemito::RunLineDialog(TDataDialogMode Mode)
{
    using namespace ProvRemitoUnit;
    // Goods come into a deposit: without one the lines would move stock nowhere.
    if (Mode == dmInsert && GetDepID() <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar un depósito."));
    if (PrcID == DeferredNotePrc)
        return RunProvLine<TdlgProvCbteDifDetNew>(Mode);
    if (PrcID == DeliveryNotePrc)
        return RunProvLine<TdlgProvCbteDetNew>(Mode);
    // A process other than 41 and 138 has no line dialog here, so the caller sees a cancelled
    // entry.
    return mrCancel;
}

// Walks a clone with a cursor of its own, so the line selected on screen does not move.
// IsArtSerial is a callback that may be unset; then no line counts as serial.
bool TdlgProvRemito::hasSerialLines() const
{
    TMDC& mdc = MDC();
    if (!mdc.IsArtSerial)
        return false;
    TClientDataSet lines;
    lines.CloneCursor(mdc.tbCbteDet, true);
    for (lines.First(); !lines.Eof(); lines.Next())
        if (mdc.IsArtSerial(lines.FieldByName(QStringLiteral("ART_ID"))->AsInteger()))
            return true;
    return false;
}

// Walks the real lines, not a clone, because tbStockMov holds the movements of tbCbteDet's current
// record. Lines with 2 and 3 movements give one packet of 5 rows and a single server call.
void TdlgProvRemito::CheckSeriales()
{
    TMDC& mdc = MDC();
    Variant reply;
    {
        const auto hourglass = NewCursorSnapshot();
        // Every line's movements in one packet, in the lines' order.
        TClientDataSet moves;
        moves.AddField(QStringLiteral("ART_ID"), ftInteger);
        moves.AddField(QStringLiteral("NRO_SERIE"), ftString, 50);
        moves.AddField(QStringLiteral("CANT"), ftFloat);
        moves.CreateDataSet();
        TFBClientDataSet& lines = *mdc.tbCbteDet;
        const TBookmark current = lines.GetBookmark();
        lines.DisableControls();
        // Also runs when the loop or the server call throws. The bookmark goes first, so the
        // controls wake up on the line the user had selected.
        const auto restore = qScopeGuard([&lines, current] {
            lines.GotoBookmark(current);
            lines.EnableControls();
        });
        for (lines.First(); !lines.Eof(); lines.Next()) {
            TFBClientDataSet& lineMoves = *mdc.tbStockMov;
            for (lineMoves.First(); !lineMoves.Eof(); lineMoves.Next()) {
                moves.Append();
                moves.FieldByName(QStringLiteral("ART_ID"))->SetValue(lineMoves.FieldByName(QStringLiteral("ART_ID"))->Value());
                moves.FieldByName(QStringLiteral("NRO_SERIE"))
                    ->SetValue(lineMoves.FieldByName(QStringLiteral("NRO_SERIE"))->Value());
                moves.FieldByName(QStringLiteral("CANT"))->SetValue(lineMoves.FieldByName(QStringLiteral("CANT_MOV"))->Value());
                moves.Post();
            }
        }
        reply = ArticleModules::MDA().CheckArtSerialesExist(moves.Data());
    }
    // The reply is a pair: element 0 tells whether serials were found, element 1 is the list to
    // show. Abort unwinds through PostData before the voucher is touched.
    if (reply.isArray() && reply.count() >= 2 && reply[0].toBool()) {
        ShowArtSerialesExist(reply[1]);
        Abort();
    }
}

void TdlgProvRemito::PostData()
{
    using namespace ProvRemitoUnit;
    if (!hasLines())
        RaiseCliError(QStringLiteral("Debe cargar al menos un artículo."));
    // The cheap tests come first: the lines are walked, and the server asked, only for process 41
    // with the unique-serial parameter on.
    if (PrcID == DeliveryNotePrc && ParamSys().ArtSerialUniqueCtrl && hasSerialLines())
        CheckSeriales();
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.IsEditing())
        cbte.Edit();
    if (PrcID == DeferredNotePrc)
        cbte.FieldByName(QStringLiteral("CBTE_EST_ID"))->SetAsInteger(DeferredState);
    // The flag is set before the call, so if the check stops this OK by raising, the next OK goes
    // past it.
    if (!m_fecBajaWarned) {
        m_fecBajaWarned = true;
        CheckArtFecBaja(MDC().tbCbteDet, QString());
    }
    TdlgProvFactura::PostData();
}

#include "moc_uProvRemito.cpp"
