/*
 * Drives the payment values of a voucher: the value types that its process offers on the left, the
 * values entered so far on the right. Both grids show datasets of the MDC module, and the current
 * row of each one is the state that the queries and commands read. Inserting starts from the type
 * selected on the left, while editing, deleting and viewing start from the current value on the
 * right. A command builds a positional array for the type's dialog and runs it, or runs the cheque
 * picker and copies the chosen cheques in. OpenData filters and opens the type list, and CloseData
 * undoes both.
 */
#include "qntrcli/treasury/uFrameValores.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Params.h"
#include "midas/Field.h"
#include "qntrcli/core/uDBDialogs.h"
#include "qntrcli/core/uDataBaseDialog.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uCtasService.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/treasury/uFPAhorroMutual.h"
#include "qntrcli/treasury/uFPCbteRet.h"
#include "qntrcli/treasury/uFPCheque.h"
#include "qntrcli/treasury/uFPChqPropio.h"
#include "qntrcli/treasury/uFPDebitoAutomatico.h"
#include "qntrcli/treasury/uFPDepositoBancario.h"
#include "qntrcli/treasury/uFPEfectivo.h"
#include "qntrcli/treasury/uFPGenerico.h"
#include "qntrcli/treasury/uFPTarjeta.h"
#include "qntrcli/treasury/uFPTransfBancaria.h"
#include "qntrcli/treasury/uFrameCuenta.h"
#include "qntrcli/treasury/uSelectCheque.h"
#include "qntrcli/treasury/uSelectCta.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/StdControls.h"
#include "vcl/grid/GridTableView.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace FrameValoresUnit {

// These ids are compared with VAL_TIPO_ID. dialogItems and runDialog both switch on them, so a
// type that gets its own dialog needs a case in both, or the dialog receives an array laid out for
// another one.
constexpr int CashType = 1;
constexpr int ReceivedChequeType = 2;
constexpr int OwnChequeType = 3;
// The cash box preferred when own cheques are taken.
constexpr int OwnChequeCtaTipo = 102;
constexpr int CardType = 4;
constexpr int DepositType = 6;
constexpr int TransferType = 7;
constexpr int DirectDebitType = 8;
constexpr int WithholdingType = 9;
constexpr int MutualSavingsType = 16;
// The cashier accounts of the destination picker.
constexpr int CashierCtaTipo = 103;

// The fallback lets a caller tell a null id from a real one. GetValEstIniID passes -1 and so
// returns -1 for a null state, while the filter in OpenData passes 0 and tests for more than 0.
int integerOr(const TClientDataSet& row, const char* name, int none)
{
    const TField* field = row.FieldByName(QString::fromLatin1(name));
    return field->IsNull() ? none : field->AsInteger();
}

GridColumn column(const char* field, const QString& caption, TcxSummaryKind footer = TcxSummaryKind::skNone)
{
    GridColumn made;
    made.fieldName = QString::fromLatin1(field);
    made.caption = caption;
    made.footerSummary = footer;
    return made;
}

// Freezes the grids over the rows and puts the cursor back, whatever happens.
class FrozenCursor
{
public:
    // The bookmark is taken here, so the object must be made before the caller's first First or
    // Locate; made later, it would bring back the wrong row.
    explicit FrozenCursor(TClientDataSet& rows)
        : m_rows(rows)
        , m_bookmark(rows.GetBookmark())
    {
        m_rows.DisableControls();
    }
    ~FrozenCursor()
    {
        // The dataset may have been closed or the row deleted in the meantime; the cursor then
        // stays where it is. The controls come back last, so the grids do not follow the jump to
        // the bookmark.
        if (m_rows.Active() && m_rows.BookmarkValid(m_bookmark))
            m_rows.GotoBookmark(m_bookmark);
        m_rows.EnableControls();
    }
    // A copy would enable the controls a second time for a single disable.
    FrozenCursor(const FrozenCursor&) = delete;
    FrozenCursor& operator=(const FrozenCursor&) = delete;

private:
    TClientDataSet& m_rows;
    TBookmark m_bookmark;
};

// Cheques have two ways in: entered through their dialog, or picked from existing ones when the
// type has an initial state.
bool isCheque(int ValTipoID) { return ValTipoID == ReceivedChequeType || ValTipoID == OwnChequeType; }

} // namespace FrameValoresUnit

TfrmValores::TfrmValores(QWidget* parent)
    : TFrame(parent)
{
    using namespace FrameValoresUnit;
    SetName(QStringLiteral("frmValores"));
    TMDC& mdc = MDC();
    // The data sources belong to the frame, but the datasets come from MDC. values and types
    // return the same two datasets, so a command acts on the row that the grid shows as current.
    dsValTipos = CreateComponent<TDataSource>(QStringLiteral("dsValTipos"), this);
    dsValTipos->SetDataSet(mdc.tbValTipos);
    dsFPValores = CreateComponent<TDataSource>(QStringLiteral("dsFPValores"), this);
    dsFPValores->SetDataSet(mdc.tbFPValores);

    splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("splitter"));
    pnlValTipos = new QWidget(splitter);
    pnlValTipos->setObjectName(QStringLiteral("pnlValTipos"));
    nbValTipos = new QWidget(pnlValTipos);
    nbValTipos->setObjectName(QStringLiteral("nbValTipos"));
    lbValores = CreateComponent<TLabel>(QStringLiteral("lbValores"), QStringLiteral("Valores"), nbValTipos);
    tvValTipos = CreateComponent<GridTableView>(QStringLiteral("tvValTipos"), nbValTipos);
    tvValTipos->SetDataSource(dsValTipos);
    tvValTipos->AddColumn(column("ValorTipoEstado", QString()));
    tvValTipos->SetHeaderVisible(false);
    tvValTipos->installEventFilter(this);
    auto* group = new QVBoxLayout(nbValTipos);
    group->setContentsMargins(0, 0, 0, 0);
    group->addWidget(lbValores);
    group->addWidget(tvValTipos);
    auto* left = new QVBoxLayout(pnlValTipos);
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(nbValTipos);

    auto* pnlValores = new QWidget(splitter);
    pnlValores->setObjectName(QStringLiteral("pnlValores"));
    frmCuenta = CreateComponent<TfrmCuenta>(QStringLiteral("frmCuenta"), pnlValores);
    frmCuenta->lbCuenta()->setText(QStringLiteral("Cajero :"));
    tvValores = CreateComponent<GridTableView>(QStringLiteral("tvValores"), pnlValores);
    tvValores->SetDataSource(dsFPValores);
    tvValores->AddColumn(column("Valor", QStringLiteral("Valor"), TcxSummaryKind::skCount));
    tvValores->AddColumn(column("IMPORTE", QStringLiteral("Importe"), TcxSummaryKind::skSum));
    tvValores->AddColumn(column("CUENTA", QStringLiteral("Cuenta")));
    tvValores->SetFooterVisible(true);
    // The frame sits in a narrow footer page: each value's amount stays in sight.
    tvValores->SetColumnAutoWidth(true);
    auto* right = new QVBoxLayout(pnlValores);
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(frmCuenta);
    right->addWidget(tvValores);

    splitter->addWidget(pnlValTipos);
    splitter->addWidget(pnlValores);
    // The values pane, at index 1, takes the extra width when the frame grows.
    splitter->setStretchFactor(1, 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
}

bool TfrmValores::HasValorDialog(int ValTipoID)
{
    // A type without a dialog of its own is a generic value.
    return ValTipoID > 0;
}

const QString& TfrmValores::ChequeUsadoMessage()
{
    // Built on the first call and kept, so the returned reference stays valid.
    static const QString message =
        QStringLiteral("Ha seleccionado cheques de terceros asociados a ayudas económicas con saldo.");
    return message;
}

TFBClientDataSet& TfrmValores::values()
{
    return *MDC().tbFPValores;
}

TFBClientDataSet& TfrmValores::types()
{
    return *MDC().tbValTipos;
}

void TfrmValores::run(const std::function<void()>& command)
{
    // Commands started from a Qt event handler go through here: an exception must not travel out
    // through Qt's event loop, so it is handed to HandleException instead.
    try {
        command();
    } catch (...) {
        HandleException(std::current_exception());
    }
}

// ---- life cycle

void TfrmValores::OpenData(int PRC_ID)
{
    using namespace FrameValoresUnit;
    // Kept for later, since the dialogs, the cheque query and the account picker are all given the
    // process.
    PrcID = PRC_ID;
    // The name goes only to the card dialog. It is cleared on each opening, so a host has to set
    // it after this call, not before.
    Titular.clear();
    TFBClientDataSet& offered = types();
    // The filter is in place before the list is opened below. It sits on the module's dataset, not
    // on the frame, and stays there until CloseData removes it.
    offered.OnFilterRecord = [](TClientDataSet& type, bool& accept) {
        // Cheques taken from a state are picked from the portfolio.
        const int valueType = integerOr(type, "VAL_TIPO_ID", 0);
        accept = HasValorDialog(valueType) || (isCheque(valueType) && integerOr(type, "VALEST_INI_ID", 0) > 0);
    };
    offered.SetFiltered(true);
    MDC().OpenValTiposByPrc(PRC_ID);
    // The host must set CtaDstID before opening. With 0 or less the cashier picker is hidden and
    // left without an account.
    if (CtaDstID <= 0) {
        frmCuenta->setVisible(false);
        return;
    }
    frmCuenta->setVisible(true);
    frmCuenta->SetCheckPerm(false);
    frmCuenta->SetCtaTipoFilter(CashierCtaTipo);
    frmCuenta->SetCtaID(CtaDstID);
}

void TfrmValores::CloseData()
{
    // The list is closed first, so that dropping the filter cannot bring the hidden types into the
    // grid. The value rows are not touched here.
    MDC().CloseValTipos();
    TFBClientDataSet& offered = types();
    offered.SetFiltered(false);
    offered.OnFilterRecord = nullptr;
}

// ---- queries

bool TfrmValores::IsEmpty()
{
    // A closed dataset counts as empty, so this one test is enough before a field of the current
    // value is read.
    return !values().Active() || values().IsEmpty();
}

Currency TfrmValores::GetTotalValores()
{
    if (!values().Active())
        return Currency();
    // The sum is read from the Total field instead of being added up row by row. A null total
    // counts as zero, which leaves the whole voucher amount pending.
    const Variant total = values().FieldByName(QStringLiteral("Total"))->Value();
    return total.isEmptyOrNull() ? Currency() : total.toCurrency();
}

Currency TfrmValores::GetImportePendiente()
{
    // With 1000 to pay and 400 entered this gives 600; with 1200 entered it gives -200. A caller
    // that needs a positive amount must test for it, as AddEfectivoPendiente does.
    return ImporteCbte - GetTotalValores();
}

Currency TfrmValores::GetTotalValTipo(int ValTipoID)
{
    // The Total field covers all types together, so one type needs a walk over the rows. Cash of
    // 100, a cheque of 50 and cash of 30 give 130 for the cash type.
    Currency total;
    if (IsEmpty())
        return total;
    TFBClientDataSet& rows = values();
    FrameValoresUnit::FrozenCursor frozen(rows);
    for (rows.First(); !rows.Eof(); rows.Next()) {
        if (rows.FieldByName(QStringLiteral("VAL_TIPO_ID"))->AsInteger() == ValTipoID)
            total += rows.FieldByName(QStringLiteral("IMPORTE"))->AsCurrency();
    }
    return total;
}

bool TfrmValores::HasValTipo(int ValTipoID)
{
    TFBClientDataSet& offered = types();
    if (!offered.Active() || offered.IsEmpty())
        return false;
    // Locate moves the cursor to the type it finds. The guard puts it back on return; otherwise a
    // mere question would change the type that InsertValor uses next.
    FrameValoresUnit::FrozenCursor frozen(offered);
    return offered.Locate(QStringLiteral("VAL_TIPO_ID"), ValTipoID);
}

bool TfrmValores::LocateValID(int ValID)
{
    // On success the cursor stays on the value found, so EditValor, DeleteValor or ViewValor can
    // follow and act on it.
    return !IsEmpty() && values().Locate(QStringLiteral("VAL_ID"), ValID);
}

int TfrmValores::GetValTipoID()
{
    // A closed list, an empty list and a null id all give -1, which HasValorDialog refuses.
    return types().Active() && !types().IsEmpty() ? FrameValoresUnit::integerOr(types(), "VAL_TIPO_ID", -1) : -1;
}

QString TfrmValores::GetValTipo()
{
    return types().Active() && !types().IsEmpty() ? types().FieldByName(QStringLiteral("VAL_TIPO"))->AsString()
                                                  : QString();
}

int TfrmValores::GetValTipoCtaTipoID()
{
    return types().Active() && !types().IsEmpty() ? FrameValoresUnit::integerOr(types(), "CTA_TIPO_ID", -1) : -1;
}

int TfrmValores::GetValTipoCtaTipoVirtualID()
{
    return types().Active() && !types().IsEmpty() ? FrameValoresUnit::integerOr(types(), "CTA_TIPO_VIRTUAL_ID", -1)
                                                  : -1;
}

int TfrmValores::GetValEstIniID()
{
    // A result above 0 means that values of the type are taken from that state. For cheques this
    // is what sends InsertValor to the picker instead of the dialog.
    return types().Active() && !types().IsEmpty() ? FrameValoresUnit::integerOr(types(), "VALEST_INI_ID", -1) : -1;
}

int TfrmValores::GetValEstFinID()
{
    // A type that creates new values sets no state of its own here.
    if (GetValEstIniID() == -1)
        return -1;
    // An initial state of 3 with a final state of 5 gives 5; with no initial state the answer is
    // -1 whatever the final one says. The test above also covers a closed or empty list, so none
    // is repeated here.
    return FrameValoresUnit::integerOr(types(), "VALEST_FIN_ID", -1);
}

int TfrmValores::GetDefaultCtaID()
{
    // The answer depends on the type selected in the list and changes when the selection does.
    return CtasService().GetCtaUsrPc(GetValTipoCtaTipoID());
}

int TfrmValores::GetValorCtaTipoID()
{
    return IsEmpty() ? -1 : FrameValoresUnit::integerOr(values(), "CTA_TIPO_ID", -1);
}

int TfrmValores::GetValorCtaTipoVirtualID()
{
    const int type = IsEmpty() ? -1 : FrameValoresUnit::integerOr(values(), "CTA_TIPO_VIRTUAL_ID", -1);
    // A stored 0 is reported as -1 here, unlike in GetValorCtaTipoID, which passes a 0 on.
    return type > 0 ? type : -1;
}

bool TfrmValores::HasChequeUsado()
{
    if (IsEmpty())
        return false;
    TFBClientDataSet& rows = values();
    // The return inside the loop also goes through the guard, so the current value is the same
    // after a hit. The service is asked once per received cheque, up to the first hit.
    FrameValoresUnit::FrozenCursor frozen(rows);
    for (rows.First(); !rows.Eof(); rows.Next()) {
        if (rows.FieldByName(QStringLiteral("VAL_TIPO_ID"))->AsInteger() == FrameValoresUnit::ReceivedChequeType
            && GetCbteService().IsChqAecConSaldo(FrameValoresUnit::integerOr(rows, "VAL_ID", -1)))
            return true;
    }
    return false;
}

// ---- commands

VariantArray TfrmValores::dialogItems(int Mode, int ValTipoID)
{
    using namespace FrameValoresUnit;
    // The dialogs receive their input by position only. An item added, removed or moved in one of
    // the arrays below has to be matched in the dialog that reads it.
    const bool inserting = Mode == dmInsert;
    // Card coupons and mutual savings keep the account type of the type chosen.
    const bool typeCtaTipo = inserting || ValTipoID == CardType || ValTipoID == MutualSavingsType;
    // On an edit the account type comes from the value itself, because the type selected on the
    // left may be a different one.
    const int ctaTipo = typeCtaTipo ? GetValTipoCtaTipoID() : GetValorCtaTipoID();
    const int ctaTipoVirtual = inserting ? GetValTipoCtaTipoVirtualID() : GetValorCtaTipoVirtualID();
    const QString name = inserting ? GetValTipo() : values().FieldByName(QStringLiteral("VAL_TIPO"))->AsString();
    // An edited cash, cheque or generic value keeps its amount: those dialogs
    // propose one only for an empty amount.
    const bool keepsAmount = !inserting && !TakesPendingOnEdit(ValTipoID);
    // The pending amount counts the edited value as already entered. On a voucher of 1000 with
    // values of 900, editing a card value passes 100, and editing a cash value passes 0.
    const Currency importe = keepsAmount ? Currency() : GetImportePendiente();
    switch (ValTipoID) {
    case CashType:
        return {Mode, 0, PrcID, ctaTipo, importe, CtaDstID};
    case ReceivedChequeType:
        return {Mode, 0, PrcID, ctaTipo, importe, CtaDstID, ShowCptos, CptoTipo};
    case OwnChequeType:
        // The null fills index 4, so the amount is at index 5 here, as in the card and withholding
        // arrays, and not at index 4 as for cash.
        return {Mode, 0, PrcID, ctaTipo, Variant::null(), importe, CtaDstID};
    case CardType:
        return {Mode, 0, PrcID, ctaTipo, Variant::null(), importe, CtaDstID, Titular, FecCbte, ctaTipoVirtual};
    case DepositType:
        return {Mode, 0, PrcID, ctaTipo, importe, CtaDstID, ctaTipoVirtual};
    case TransferType:
        return {Mode, 0, PrcID, ctaTipo, importe, CtaDstID, PerID};
    case DirectDebitType:
        return {Mode, 0, PrcID, ctaTipo, BzoID, ID, importe, FecCbte};
    case WithholdingType:
        return {Mode, 0, PrcID, ctaTipo, Variant::null(), importe, BaseImponible, CtaDstID, CbteImputID, BzoID, ID};
    case MutualSavingsType:
        return {Mode, 0, PrcID, ctaTipo, BzoID, ID, importe, name};
    default:
        // One dialog serves every type without a case above, so it is also given the type's name.
        return {Mode, 0, PrcID, ctaTipo, importe, CtaDstID, name, ctaTipoVirtual};
    }
}

bool TfrmValores::TakesPendingOnEdit(int ValTipoID)
{
    using namespace FrameValoresUnit;
    // dialogItems asks this for edits only; a new value is passed the pending amount whatever its
    // type.
    switch (ValTipoID) {
    case CardType:
    case DepositType:
    case TransferType:
    case DirectDebitType:
    case WithholdingType:
    case MutualSavingsType:
        return true;
    default:
        return false;
    }
}

bool TfrmValores::runDialog(int Mode, int ValTipoID, const VariantArray& Items)
{
    using namespace FrameValoresUnit;
    // Items must come from dialogItems for the same type, since each dialog expects its own
    // layout. Any ending other than mrOk, a cancel included, gives false.
    switch (ValTipoID) {
    case CashType:
        return Execute<TdlgFPEfectivo>(Items) == mrOk;
    case ReceivedChequeType:
        return Execute<TdlgFPCheque>(Items) == mrOk;
    case OwnChequeType:
        return Execute<TdlgFPChqPropio>(Items) == mrOk;
    case CardType:
        return Execute<TdlgFPTarjeta>(Items) == mrOk;
    case DepositType:
        return Execute<TdlgFPDepositoBancario>(Items) == mrOk;
    case TransferType:
        return Execute<TdlgFPTransfBancaria>(Items) == mrOk;
    case DirectDebitType:
        return Execute<TdlgFPDebitoAutomatico>(Items) == mrOk;
    case WithholdingType:
        return Execute<TdlgFPCbteRet>(Items) == mrOk;
    case MutualSavingsType:
        return Execute<TdlgFPAhorroMutual>(Items) == mrOk;
    default:
        return Execute<TdlgFPGenerico>(Items) == mrOk;
    }
}

bool TfrmValores::InsertValor()
{
    // Read once, before the events and the dialog, so that OnAfterInsert is told the type the
    // insertion began with even if the selection moves meanwhile.
    const int type = GetValTipoID();
    if (!HasValorDialog(type) && !(FrameValoresUnit::isCheque(type) && GetValEstIniID() > 0))
        return false;
    // This is the host's chance to refresh ImporteCbte and the other inputs, which are read only
    // after this point. When the type was refused above, neither event is raised.
    if (OnBeforeInsert)
        OnBeforeInsert(*this);
    bool inserted = false;
    try {
        // Only a negative CbteImputID counts as nothing selected; the default of 0 goes on to the
        // dialog.
        if (type == FrameValoresUnit::WithholdingType && CbteImputID < 0)
            MsgInfo(QStringLiteral("Debe seleccionar un comprobante imputado."));
        else if (FrameValoresUnit::isCheque(type) && GetValEstIniID() > 0)
            inserted = pickCheques(type);
        else
            inserted = runDialog(dmInsert, type, dialogItems(dmInsert, type));
    } catch (...) {
        // Once OnBeforeInsert has run, OnAfterInsert follows on a failure too, so a host can undo
        // in one what it did in the other. The error then goes on to the caller.
        if (OnAfterInsert)
            OnAfterInsert(*this, type);
        throw;
    }
    // Also raised after a cancel or the message above. The event does not say whether a value was
    // added; only the return value does.
    if (OnAfterInsert)
        OnAfterInsert(*this, type);
    return inserted;
}

bool TfrmValores::EditValor()
{
    if (IsEmpty())
        return false;
    if (OnBeforeEdit)
        OnBeforeEdit(*this);
    // The type is that of the value, not the one selected on the left. The initial state tested
    // below is named VAL_EST_INI_ID in these rows, but VALEST_INI_ID in the type list.
    const int type = values().FieldByName(QStringLiteral("VAL_TIPO_ID"))->AsInteger();
    // A cheque taken from the portfolio is as it was received.
    const bool fromPortfolio =
        (type == 2 || type == 3) && FrameValoresUnit::integerOr(values(), "VAL_EST_INI_ID", 0) > 0;
    bool edited = false;
    if (!fromPortfolio && HasValorDialog(type))
        edited = runDialog(dmEdit, type, dialogItems(dmEdit, type));
    // Raised even when no dialog was opened, as for a cheque from the portfolio, or when the
    // dialog was cancelled.
    if (OnAfterEdit)
        OnAfterEdit(*this, type);
    return edited;
}

void TfrmValores::DeleteValor()
{
    if (IsEmpty())
        return;
    // Read before the deletion, because afterwards the cursor is on another row or on none.
    const int type = values().FieldByName(QStringLiteral("VAL_TIPO_ID"))->AsInteger();
    if (DeleteRecordConfirm(values(), false, true) && OnDelete)
        OnDelete(*this, type);
}

bool TfrmValores::pickCheques(int ValTipoID)
{
    using namespace FrameValoresUnit;
    int account = -1;
    if (ValTipoID == OwnChequeType)
        account = CtasService().GetCtaUsrPc(OwnChequeCtaTipo);
    // Own cheques try the user's account of type 102 first and come here only when there is none.
    // Received cheques always come here.
    if (account < 1)
        account = GetDefaultCtaID();
    Variant selected;
    // TdlgSelectCheque::SetParams reads these five by position: process, state, account type,
    // account and value type. An account of 0 or less opens the picker without one.
    if (ExecuteWithResult<TdlgSelectCheque>(
            {PrcID, GetValEstIniID(), GetValTipoCtaTipoID(), account, ValTipoID}, selected)
        != mrOk)
        return false;
    AddChequesSelec(selected);
    // True says that the picker was accepted. Cheques that were already among the values are
    // skipped without changing this.
    return true;
}

void TfrmValores::AddChequesSelec(const Variant& Selected)
{
    using namespace FrameValoresUnit;
    // Anything that does not have the picker's shape, such as an empty result, adds nothing.
    if (!Selected.isArray() || Selected.count() < 3 || !Selected[2].isArray())
        return;
    TMDC& mdc = MDC();
    TFBClientDataSet& cheques = *mdc.tbChqByEst;
    TFBClientDataSet& rows = values();
    const int account = Selected[0].toInt();
    const QString accountName = Selected[1].toString();
    // Taken from the selected type before the loop and used for every cheque, so the type picked
    // for must still be the selected one.
    const int finalState = GetValEstFinID();
    // Conditions add up on the dataset, so those of an earlier use are cleared first; left in
    // place, they would narrow this query too.
    cheques.Close();
    cheques.ClearConditions();
    cheques.Params().ParamByName(QStringLiteral("PRC_ID")).SetAsInteger(PrcID);
    cheques.Params().ParamByName(QStringLiteral("VAL_EST_ID")).SetAsInteger(GetValEstIniID());
    cheques.AddCondition(QStringLiteral("CTASMOV.CTA_ID"), account, coEqual, true);
    // The picker hands over ids only. Numbers, dates, amounts and bank are read again from this
    // query, limited to the account and the chosen ids.
    cheques.AddCondition(QStringLiteral("CTASMOV.VAL_ID"), Selected[2], coInList, true);
    // Set up before Open, so that a failing query also leaves the dataset closed and without
    // conditions.
    const auto closeCheques = qScopeGuard([&cheques] {
        cheques.Close();
        cheques.ClearConditions();
    });
    cheques.Open();
    // Only the grids are frozen. The cursor is not put back afterwards, unlike in the methods that
    // use FrozenCursor.
    rows.DisableControls();
    const auto enableGrid = qScopeGuard([&rows] { rows.EnableControls(); });
    for (cheques.First(); !cheques.Eof(); cheques.Next()) {
        const int valId = cheques.FieldByName(QStringLiteral("VAL_ID"))->AsInteger();
        // Picked twice, a cheque is among the values once.
        if (!rows.IsEmpty() && rows.Locate(QStringLiteral("VAL_ID"), valId))
            continue;
        rows.Append();
        // A failure before Post would leave a half-filled row in insert state. Cancel drops that
        // row, while cheques posted earlier in the loop stay.
        try {
            rows.FieldByName(QStringLiteral("VAL_EST_ID"))->SetAsInteger(finalState);
            rows.FieldByName(QStringLiteral("CTA_ID"))->SetAsInteger(account);
            rows.FieldByName(QStringLiteral("CUENTA"))->SetAsString(accountName);
            // These columns have the same name in both datasets, so they are copied by name; a
            // column added here must exist in both.
            for (const char* name : {"VAL_ID", "NRO_CHQ", "FECHA", "FEC_EMISION", "FEC_CD", "IMPORTE", "BCO_ID",
                                     "CTA_MOV_ID"})
                rows.FieldByName(QString::fromLatin1(name))
                    ->SetValue(cheques.FieldByName(QString::fromLatin1(name))->Value());
            rows.Post();
        } catch (...) {
            rows.Cancel();
            throw;
        }
        if (CtaDstID > 0)
            AddFPCtaDestino(CtaDstID);
    }
}

void TfrmValores::ViewValor()
{
    if (IsEmpty())
        return;
    // A value that has no stored id yet gives -1 and opens nothing.
    const int valId = FrameValoresUnit::integerOr(values(), "VAL_ID", -1);
    if (valId >= 1)
        ShowValor(valId, values().FieldByName(QStringLiteral("VAL_TIPO_ID"))->AsInteger());
}

void TfrmValores::DeleteAllValores()
{
    if (values().Active())
        values().DeleteAll();
}

void TfrmValores::AddCtaToValores(int CtaID, int CtamovOperID)
{
    if (IsEmpty())
        return;
    TFBClientDataSet& rows = values();
    TFBClientDataSet& accounts = *MDC().tbFPCtas;
    FrameValoresUnit::FrozenCursor frozen(rows);
    for (rows.First(); !rows.Eof(); rows.Next()) {
        // When the account and operation pair is found, no row is added, so calling this twice
        // does not double the accounts.
        if (accounts.Locate(QStringLiteral("CTA_ID;CTAMOV_OPER_ID"), Variant(VariantArray{CtaID, CtamovOperID})))
            continue;
        accounts.Append();
        // This id ties the new account row to the value under the cursor.
        accounts.FieldByName(QStringLiteral("FP_VALOR_ID"))
            ->SetValue(rows.FieldByName(QStringLiteral("FP_VALOR_ID"))->Value());
        accounts.FieldByName(QStringLiteral("CTA_ID"))->SetAsInteger(CtaID);
        accounts.FieldByName(QStringLiteral("CTAMOV_OPER_ID"))->SetAsInteger(CtamovOperID);
        accounts.Post();
    }
}

void TfrmValores::AddEfectivoPendiente()
{
    using namespace FrameValoresUnit;
    TFBClientDataSet& offered = types();
    // The list is left on the cash type.
    if (!offered.Active() || !offered.Locate(QStringLiteral("VAL_TIPO_ID"), CashType))
        return;
    // Raised before the pending amount is worked out, so the host can still update ImporteCbte.
    if (OnBeforeInsert)
        OnBeforeInsert(*this);
    const int cashCtaTipo = GetValTipoCtaTipoID();
    // The user's own cash account is used without asking. The picker appears only when there is
    // none, and a cancel there leaves the account below 1, which ends the method further down.
    int account = CtasService().GetCtaUsrPc(cashCtaTipo);
    QString accountName;
    if (account < 1) {
        Variant chosen;
        if (ExecuteWithResult<TdlgSelectCta>({PrcID, cashCtaTipo, true}, chosen) == mrOk) {
            account = chosen[0].toInt();
            accountName = chosen[2].toString();
        }
    }
    // With 1000 to pay and 1000 already entered the pending amount is 0 and no cash is added; a
    // negative amount stops here as well.
    const Currency pending = GetImportePendiente();
    if (account < 1 || pending <= Currency())
        return;
    if (accountName.isEmpty())
        accountName = CtasService().GetCtaNroNombre(account);
    TFBClientDataSet& rows = values();
    // One cash value takes all the cash: a second call adds to it.
    if (rows.Locate(QStringLiteral("VAL_TIPO_ID"), CashType)) {
        rows.Edit();
        TField* amount = rows.FieldByName(QStringLiteral("IMPORTE"));
        // On a voucher of 1000 with 300 in cash and 200 in cheques, 500 is pending and the cash
        // row goes from 300 to 800.
        amount->SetAsCurrency(amount->AsCurrency() + pending);
    } else {
        rows.Append();
        rows.FieldByName(QStringLiteral("IMPORTE"))->SetAsCurrency(pending);
    }
    try {
        // Both branches meet here, so a cash row that is added to also takes the account found in
        // this call.
        rows.FieldByName(QStringLiteral("VAL_TIPO_ID"))->SetAsInteger(CashType);
        rows.FieldByName(QStringLiteral("CTA_ID"))->SetAsInteger(account);
        rows.FieldByName(QStringLiteral("CUENTA"))->SetAsString(accountName);
        if (CtaDstID > 0)
            rows.FieldByName(QStringLiteral("CTA_DST_ID"))->SetAsInteger(CtaDstID);
        rows.Post();
    } catch (...) {
        // Undoes either case: an appended row disappears, and an edited one gets its former amount
        // back.
        rows.Cancel();
        throw;
    }
    if (CtaDstID > 0)
        AddFPCtaDestino(CtaDstID);
    if (OnAfterInsert)
        OnAfterInsert(*this, CashType);
}

void TfrmValores::CheckAhorroMutual(int EntidadID, TDateTime Fecha)
{
    if (IsEmpty())
        return;
    TFBClientDataSet& rows = values();
    FrameValoresUnit::FrozenCursor frozen(rows);
    for (rows.First(); !rows.Eof(); rows.Next()) {
        // 16 is MutualSavingsType; values of other types are not checked.
        if (rows.FieldByName(QStringLiteral("VAL_TIPO_ID"))->AsInteger() != 16)
            continue;
        // A value without a holder gives -1 and skips the owner test, but still goes on to the
        // balance test.
        const int owner = FrameValoresUnit::integerOr(rows, "ENTIDAD_ID", -1);
        if (owner > 0 && owner != EntidadID)
            RaiseCliError(
                QStringLiteral("El tipo de valor [%1] está asociado con una cuenta que no corresponde al asociado.")
                    .arg(rows.FieldByName(QStringLiteral("VAL_TIPO"))->AsString()));
        if (rows.FieldByName(QStringLiteral("CTAMOV_OPER_ID"))->AsInteger() != 2)
            continue;
        const Currency available =
            CtasService().GetSaldoDisponible(rows.FieldByName(QStringLiteral("CTA_ID"))->AsInteger(), Fecha);
        // An amount equal to the available balance passes: 100 against 100 is accepted, 100.01 is
        // not.
        if (rows.FieldByName(QStringLiteral("IMPORTE"))->AsCurrency() > available)
            RaiseCliErrorFmt(
                QStringLiteral("El saldo disponible [%m] es insuficiente para realizar la operación en la cuenta [%s]."),
                {available, rows.FieldByName(QStringLiteral("CUENTA"))->AsString()});
    }
}

void TfrmValores::SetShowValTipos(bool Value)
{
    if (Value == m_showValTipos)
        return;
    m_showValTipos = Value;
    pnlValTipos->setVisible(Value);
    // isVisibleTo holds even before the window itself is shown, but not when a parent inside it is
    // hidden. The focus therefore does not go to a list on a hidden page.
    if (Value && tvValTipos->isVisibleTo(window()) && tvValTipos->isEnabled())
        tvValTipos->setFocus();
}

void TfrmValores::SetReadOnly(bool Value)
{
    // A repeated value returns at once and does not reach the buttons, so ToolBar has to be set
    // before the value changes.
    if (Value == m_readOnly)
        return;
    m_readOnly = Value;
    nbValTipos->setEnabled(!Value);
    frmCuenta->SetReadOnly(Value);
    if (!ToolBar)
        return;
    // The action is switched rather than the button, so everything else tied to that action
    // follows. Buttons without a TAction are left alone.
    for (QToolButton* button : ToolBar->findChildren<QToolButton*>()) {
        if (auto* action = qobject_cast<TAction*>(button->defaultAction()))
            action->SetEnabled(!Value);
    }
}

void TfrmValores::FocusValTipos()
{
    if (!m_readOnly && tvValTipos->isEnabled())
        tvValTipos->setFocus();
}

void TfrmValores::showEvent(QShowEvent* event)
{
    TFrame::showEvent(event);
    // Enter on a type is the frame's: ahead of the owner's key control.
    tvValTipos->removeEventFilter(this);
    // Qt calls the filter installed last first. Removing and installing it again moves this one
    // ahead of filters added since the constructor.
    tvValTipos->installEventFilter(this);
}

bool TfrmValores::eventFilter(QObject* watched, QEvent* event)
{
    // Enter and keypad Enter both insert a value of the selected type. Returning true keeps the
    // key from the grid, even when InsertValor adds nothing.
    if (watched == tvValTipos && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            run([this] { InsertValor(); });
            return true;
        }
    }
    return TFrame::eventFilter(watched, event);
}

#include "moc_uFrameValores.cpp"
