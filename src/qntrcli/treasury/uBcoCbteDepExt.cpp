/*
 * Records a deposit into a bank account or an extraction from it, with the amount taken from the
 * values entered in a values frame. SetParams brings the process, BeforeShow opens the frame for
 * it, and each value added, edited or deleted refreshes the footer total. On saving, PostData asks
 * about cheques dated after the voucher, writes the total into the voucher and its concept line,
 * and for a deposit sets the state of the received cheques' account rows. The values and their
 * accounts live in the voucher data module, not in the dialog.
 */
#include "qntrcli/treasury/uBcoCbteDepExt.h"

#include "common/CliError.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/treasury/uCbteDetPrcCpto.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "qntrcli/treasury/uFrameValores.h"
#include "qntrcli/treasury/uValoresAnticipados.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QToolBar>

#include <algorithm>

namespace BcoCbteDepExtUnit {

constexpr int DepositPrc = 30;
constexpr int ReceivedCheque = 2;
// The movement state markChequesDepositados gives to the bank account's row of a received cheque.
constexpr int PendingCrediting = 4;

} // namespace BcoCbteDepExtUnit

TdlgBcoCbteDepExt::TdlgBcoCbteDepExt(QWidget* owner)
    : TdlgBcoCbteCta(owner)
{
    using namespace BoundControls;
    // The imputation date, under the issue date it starts from.
    edFecImput = Bound<TDBDateEdit>(*this, QStringLiteral("edFecImput"), pnlCbteHeader,
                                    SourceOf(*this, QStringLiteral("dsCbteImput"), MDC().tbCbte), "FEC_IMPUT");
    auto* header = qobject_cast<QGridLayout*>(pnlCbteHeader->layout());
    header->addWidget(BuddyLabel(pnlCbteHeader, QStringLiteral("Fec. Imput. :"), edFecImput), 2, 2);
    header->addWidget(edFecImput, 2, 3);
    setTabOrder(edFecEmision, edFecImput);
    auto* panel = CreateComponent<QWidget>(QStringLiteral("pnlValores"), ClientArea());
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    frmValores = CreateComponent<TfrmValores>(QStringLiteral("frmValores"), panel);
    barValores = new QToolBar(panel);
    barValores->setObjectName(QStringLiteral("barValores"));
    layout->addWidget(frmValores, 1);
    layout->addWidget(barValores);
    // Index 1 puts the values right after the first item of the work area.
    qobject_cast<QBoxLayout*>(ClientArea()->layout())->insertWidget(1, panel, 3);
    ValoresActions = CreateValoresActions(*this, *frmValores, barValores);
}

bool TdlgBcoCbteDepExt::IsDeposito() const { return PrcID == BcoCbteDepExtUnit::DepositPrc; }

void TdlgBcoCbteDepExt::SetParams(const Variant& Params)
{
    TdlgBcoCbteCta::SetParams(Params);
    const VariantArray& items = Params.array();
    // Without a third parameter the process is -1, which IsDeposito takes for no deposit.
    PrcID = items.size() > 2 ? items[2].toInt() : -1;
}

void TdlgBcoCbteDepExt::FormCreate()
{
    TdlgBcoCbteCta::FormCreate();
    // With Valores set, the inherited CheckPagoTotal is no longer skipped: the voucher's amount
    // must be covered by its values.
    Valores = frmValores;
    frmValores->ToolBar = barValores;
    // The error raised here leaves the handler before a value is added, so no value is entered
    // without an account to move it.
    frmValores->OnBeforeInsert = [this](TfrmValores&) {
        if (frmCta->CtaID() <= 0)
            RaiseCliError(QStringLiteral("Debe seleccionar una cuenta banco antes de agregar valores."));
    };
    frmValores->OnAfterInsert = [this](TfrmValores&, int) { BuildCbtePie(); };
    frmValores->OnAfterEdit = [this](TfrmValores&, int) { BuildCbtePie(); };
    frmValores->OnDelete = [this](TfrmValores&, int) { BuildCbtePie(); };
    // Ahead of the key control, which takes the imputation date for the last
    // field (the values are lists, no fields) and would end the voucher there.
    edFecImput->installEventFilter(this);
    // Wide enough for the bank account's name and its bank and branch whole,
    // and for the values beside their types.
    resize(std::max(width(), 900), std::max(height(), 560));
}

// Moves from the imputation date to the value types on a plain Enter. Qt calls the filter
// installed last first, so a filter put on edFecImput after this one would see the key before it.
bool TdlgBcoCbteDepExt::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edFecImput && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        QWidget* types = frmValores->tvValTipos;
        // The keypad's Enter carries KeypadModifier, which is masked out so that both Enter keys
        // count. With Shift, Ctrl or Alt, or with the types hidden or disabled, the key goes on to
        // the base.
        if (enter && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && types->isVisible()
            && types->isEnabled()) {
            frmValores->FocusValTipos();
            return true;
        }
    }
    return TdlgBcoCbteCta::eventFilter(watched, event);
}

void TdlgBcoCbteDepExt::BeforeShow()
{
    TdlgBcoCbteCta::BeforeShow();
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.IsEditing())
        cbte.Edit();
    // The imputation date starts as the issue date; the clerk may change it afterwards.
    cbte.FieldByName(QStringLiteral("FEC_IMPUT"))->SetValue(cbte.FieldByName(QStringLiteral("FEC_EMISION"))->Value());
    frmValores->PerID = 0;
    frmValores->BzoID = CbteDef->BzoID;
    frmValores->ID = 0;
    frmValores->FecCbte = cbte.FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime();
    // The frame is opened last, once its person, ID, date and the voucher's BzoID are in place.
    frmValores->OpenData(PrcID);
    BuildCbtePie();
}

void TdlgBcoCbteDepExt::BuildCbtePie() { MDC().SetCbtePieTotal(GetFPValoresTotal()); }

// Lists the received cheques whose FEC_CD is later than the issue date and returns the clerk's
// answer. The comparison is strict: on a voucher of 10 March a cheque of the 10th is not listed,
// one of the 11th is.
bool TdlgBcoCbteDepExt::confirmChequesAnticipados()
{
    TFBClientDataSet& values = *MDC().tbFPValores;
    const TDateTime emision = DataSet()->FieldByName(QStringLiteral("FEC_EMISION"))->AsDateTime();
    QStringList lines;
    const auto keep = values.GetBookmark();
    for (values.First(); !values.Eof(); values.Next()) {
        if (values.FieldByName(QStringLiteral("VAL_TIPO_ID"))->AsInteger() != BcoCbteDepExtUnit::ReceivedCheque)
            continue;
        if (values.FieldByName(QStringLiteral("FEC_CD"))->AsDateTime() > emision)
            lines.append(ValorAnticipadoLine(values, QStringLiteral("FEC_CD"), QStringLiteral("NRO_CHQ")));
    }
    // An empty list keeps no row to go back to.
    if (values.BookmarkValid(keep))
        values.GotoBookmark(keep);
    return ConfirmValoresAnticipados(lines);
}

// Looks, for each received cheque, through the account rows for those of the voucher's account and
// changes their state. Other value types and other accounts keep theirs. Both cursors end past
// their last row.
void TdlgBcoCbteDepExt::markChequesDepositados()
{
    using namespace BcoCbteDepExtUnit;
    TMDC& mdc = MDC();
    TFBClientDataSet& values = *mdc.tbFPValores;
    TFBClientDataSet& accounts = *mdc.tbFPCtas;
    for (values.First(); !values.Eof(); values.Next()) {
        if (values.FieldByName(QStringLiteral("VAL_TIPO_ID"))->AsInteger() != ReceivedCheque)
            continue;
        for (accounts.First(); !accounts.Eof(); accounts.Next()) {
            if (accounts.FieldByName(QStringLiteral("CTA_ID"))->AsInteger() != CtaID)
                continue;
            accounts.Edit();
            accounts.FieldByName(QStringLiteral("CTAMOV_EST_ID"))->SetAsInteger(PendingCrediting);
            accounts.Post();
        }
    }
}

// The question comes before anything is written, so declining it leaves the voucher as it was. The
// amount and the concept line must be in place before the base's PostData; an error there leaves
// the cheques' states untouched.
void TdlgBcoCbteDepExt::PostData()
{
    if (!confirmChequesAnticipados())
        Abort();
    TFBClientDataSet& cbte = *DataSet();
    if (!cbte.IsEditing())
        cbte.Edit();
    // One total feeds both the voucher's IMPORTE and its concept line, so the two agree.
    const Currency total = GetFPValoresTotal();
    cbte.FieldByName(QStringLiteral("IMPORTE"))->SetAsCurrency(total);
    SetCbteDetPrcCpto(MDC(), PrcID, total);
    BuildCbtePie();
    TdlgBcoCbteCta::PostData();
    if (IsDeposito())
        markChequesDepositados();
}

void TdlgBcoCbteDepExt::AfterShow()
{
    frmValores->CloseData();
    TdlgBcoCbteCta::AfterShow();
}

#include "moc_uBcoCbteDepExt.cpp"
