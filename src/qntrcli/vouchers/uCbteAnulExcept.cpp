/*
 * Presents a refused annulment or rejection and lets the clerk clear what blocks it. The two Show
 * functions pack the server's reply and the data needed for a retry into parameters; SetParams
 * stores them and BeforeShow loads the message and rows, whose display texts calcFields computes.
 * Annulling a row marks it in the local dataset and recomputes m_allAnnulled, the flag that
 * enables the retry of the refused voucher. A retry or a row annulment that is refused in turn
 * opens another dialog of this same class through the Show functions.
 */
#include "qntrcli/vouchers/uCbteAnulExcept.h"

#include "common/Exceptions.h"
#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsCellPainters.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uBizCli.h"
#include "qntrcli/datamodules/uMDN.h"
#include "qntrcli/vouchers/uCbteViewDispatch.h"
#include "vcl/Actions.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/Memos.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/StdControls.h"
#include "vcl/grid/GridTableView.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <initializer_list>

namespace CbteAnulExceptUnit {

// REG_TIPO_ID of the rows that can be annulled from this list; rows with another value only
// explain and are shown indented.
constexpr int BlockingVoucher = 1;

} // namespace CbteAnulExceptUnit

TdlgCbteAnulExcept::TdlgCbteAnulExcept(QWidget* owner)
    : TCustomWinForm(owner)
    , meMsg(CreateComponent<TMemo>(QStringLiteral("meMsg"), this))
    , tbCbteMsg(CreateComponent<TClientDataSet>(QStringLiteral("tbCbteMsg")))
    , dsCbteMsg(CreateComponent<TDataSource>(QStringLiteral("dsCbteMsg")))
    , tvCbteMsg(CreateComponent<GridTableView>(QStringLiteral("tvCbteMsg"), this))
    , acAnular(CreateAction(QStringLiteral("acAnular"), QStringLiteral("Anular comprobante")))
    , acAceptar(CreateAction(QStringLiteral("acAceptar"), QStringLiteral("Aceptar")))
{
    declareFields();
    tbCbteMsg->OnCalcFields = [this](TClientDataSet& DataSet) { calcFields(DataSet); };
    dsCbteMsg->SetDataSet(tbCbteMsg);
    tvCbteMsg->SetDataSource(dsCbteMsg);
    for (const char* field : {"CID", "FEC_EMISION", "CbteDscr", "ANULAR"}) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        if (column.fieldName == u"ANULAR") {
            // Only the annulment group may annul; the server refuses the rest.
            column.buttonColumn = ::UserSession().CanAnnul();
            column.buttonText = QStringLiteral("Anular");
            // The handler ignores its argument: AnularRow works on the dataset's current record.
            column.onButtonClick = [this](int) { AnularRow(); };
        }
        tvCbteMsg->AddColumn(column);
    }
    // Unseen, for the painter: it greys explaining rows and strikes out annulled ones.
    for (const char* field : {"REG_TIPO_ID", "IS_ANULADO"}) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(field);
        column.visible = false;
        tvCbteMsg->AddColumn(column);
    }
    // The painter gets the grid's columns and the row's data, which is why REG_TIPO_ID and
    // IS_ANULADO must be grid columns even though hidden.
    tvCbteMsg->DataController()->SetCellStyle([this](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        DrawRegTipoCell(tvCbteMsg->Columns(), Row, Style);
    });
    connect(tvCbteMsg, &QAbstractItemView::doubleClicked, this, [this] { openRow(); });
    meMsg->setReadOnly(true);
    // A few lines say why; the height goes to the vouchers to annul.
    meMsg->setMaximumHeight(meMsg->fontMetrics().lineSpacing() * 6 + 2 * meMsg->frameWidth());

    acAnular->SetHint(QStringLiteral("Anular comprobante"));
    acAnular->SetOnExecute([this](TAction&) { AnularCbteRefused(); });
    // The button follows m_allAnnulled at each action update, and a key of -1, the default when
    // none was passed, keeps it disabled.
    acAnular->SetOnUpdate([this](TAction& action) { action.SetEnabled(m_allAnnulled && m_cbteId > 0); });
    acAceptar->SetShortCut(QKeySequence(Qt::Key_Escape));
    acAceptar->SetOnExecute([this](TAction&) { SetModalResult(mrOk); });
    tvCbteMsg->installEventFilter(this);
    meMsg->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QWidget(this);
    auto* topLayout = new QHBoxLayout(top);
    topLayout->addWidget(meMsg, 1);
    auto* btnAnular = CreateComponent<TButton>(QStringLiteral("btnAnular"), top);
    btnAnular->SetAction(acAnular);
    topLayout->addWidget(btnAnular, 0, Qt::AlignTop);
    layout->addWidget(top);
    layout->addWidget(tvCbteMsg, 1);
    auto* bottom = new QWidget(this);
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->addStretch(1);
    auto* btnAceptar = CreateComponent<TButton>(QStringLiteral("btnAceptar"), bottom);
    btnAceptar->SetAction(acAceptar);
    bottomLayout->addWidget(btnAceptar);
    layout->addWidget(bottom);
    resize(640, 420);
}

bool TdlgCbteAnulExcept::eventFilter(QObject* watched, QEvent* event)
{
    // The box only tells why: Enter where the clerk reads closes it as Esc
    // does (a focused button keeps its own Enter).
    if (event->type() == QEvent::KeyPress && (watched == tvCbteMsg || watched == meMsg)) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        // Enter on the numeric keypad carries KeypadModifier, so that bit is masked out before the
        // test: both Enter keys close the box, while Ctrl+Enter or Shift+Enter goes on to the base
        // class.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            acAceptar->Execute();
            // Returning true stops the key here, so the grid or memo does not handle it too.
            return true;
        }
    }
    return TCustomWinForm::eventFilter(watched, event);
}

// Two fields differ only by case and underscore: CBTE_DSCR comes from the server, CbteDscr is the
// line calcFields composes from it.
void TdlgCbteAnulExcept::declareFields()
{
    // The server's blocking items with their titles, then the three fields
    // computed here.
    DeclareLabelledFields(*tbCbteMsg, {
        {"CBTE_ID", ftInteger, 0, "CID"},
        {"BZO_ID", ftSmallint, 0, "BzoID"},
        {"CBTETIPO_ID", ftSmallint, 0, "CbteTipoID"},
        {"OBJ_NAME", ftString, 75, "Entidad"},
        {"CBTE_CLASIF", ftString, 75, "Clasificación"},
        {"CBTE_PTOVTA", ftSmallint, 0, "Pto. Vta."},
        {"CBTE_NRO", ftInteger, 0, "Número"},
        {"CBTE_LETRA", ftString, 1, "Letra"},
        {"CBTECLASIF_ID", ftSmallint, 0, ""},
        {"CBTEDEF_ID", ftSmallint, 0, ""},
        {"CBTE_EST_ID", ftSmallint, 0, ""},
        {"FEC_EMISION", ftDate, 0, "Fec. Emisión"},
        {"CBTE_DSCR", ftString, 100, "Comprobante"},
        {"VAL_ID", ftInteger, 0, "ValID"},
        {"VAL_TIPO_ID", ftSmallint, 0, ""},
        {"VAL_DSCR", ftString, 100, "Valor"},
        {"CBTE_AUX_ID", ftInteger, 0, ""},
        {"MOTIVO_ERROR", ftString, 200, "MOTIVO"},
        {"REG_TIPO_ID", ftSmallint, 0, ""},
        {"IS_ANULADO", ftString, 1, ""},
        {"CbteDscr", ftString, 250, "Comprobante", fkInternalCalc},
        {"CID", ftInteger, 0, "CID", fkInternalCalc},
        {"ANULAR", ftString, 1, "", fkInternalCalc},
    });
}

void TdlgCbteAnulExcept::FormCreate()
{
    // Set ahead of the base FormCreate, so that it already holds while the base runs.
    SetUsePermissions(false);
    TCustomWinForm::FormCreate();
    SetCaption(QApplication::applicationDisplayName() + QStringLiteral(" - Error"));
}

// Positions are fixed by the Show functions: 0 reply, 1 voucher key, 2 question, 3 reason, 4
// classification. An annulment passes only the first three, so the reason falls back to an empty
// Variant and m_rejection becomes false; that flag later decides which server call is repeated.
void TdlgCbteAnulExcept::SetParams(const Variant& Params)
{
    m_reply = GetParam(Params, 0, Variant());
    m_cbteId = GetParam(Params, 1, Variant(-1)).toInt();
    m_question = GetParam(Params, 2, Variant(QString())).toString();
    const Variant reason = GetParam(Params, 3, Variant());
    m_rejection = !reason.isEmptyOrNull();
    m_reason = m_rejection ? reason.toString() : QString();
    m_classification = GetParam(Params, 4, Variant(-1)).toInt();
}

void TdlgCbteAnulExcept::BeforeShow()
{
    // Each showing starts with the retry locked; only a successful annulment in AnularRow can
    // unlock it.
    m_allAnnulled = false;
    // The reply holds three items: 0 tells whether the server refused, 1 is its message and 2 the
    // rows for the list.
    meMsg->setPlainText(QStringLiteral("\n") + m_reply[1].toString());
    tbCbteMsg->SetData(m_reply[2]);
    // Sorts by CBTE_AUX_ID and then VAL_ID; the index has to exist before it is selected by name.
    tbCbteMsg->AddIndex(QStringLiteral("CbteValAsc"), QStringLiteral("CBTE_AUX_ID;VAL_ID"));
    tbCbteMsg->SetIndexName(QStringLiteral("CbteValAsc"));
    tvCbteMsg->SetGroupFields({QStringLiteral("MOTIVO_ERROR")});
    tbCbteMsg->First();
    // The clerk starts on the list, where F4 annuls the voucher of a row.
    tvCbteMsg->setFocus();
    UpdateActions();
}

void TdlgCbteAnulExcept::AfterShow()
{
    // Only the message and the rows are dropped; m_allAnnulled is left alone, so AllAnnulled()
    // still answers afterwards.
    meMsg->clear();
    tbCbteMsg->Close();
}

void TdlgCbteAnulExcept::calcFields(TClientDataSet& DataSet)
{
    // The three computed fields are internal calc fields, stored with the record, so they are
    // written only in that pass and other calculation states leave them untouched.
    if (DataSet.State() != dsInternalCalc)
        return;
    auto text = [&DataSet](const char* name) { return DataSet.FieldByName(QString::fromLatin1(name))->AsString(); };
    TField* valId = DataSet.FieldByName(QStringLiteral("VAL_ID"));
    // A null, zero or negative VAL_ID means the row stands for a voucher, not a value; openRow
    // splits rows the same way.
    const bool isValue = !valId->IsNull() && valId->AsInteger() >= 1;
    // One arg call with all five texts substitutes them in a single pass, so a percent sign inside
    // a description is not taken for a placeholder. With description "Factura", classification
    // "Varios", point of sale 3, number 120 and letter A the result is "Factura - Varios
    // (3-120-A)".
    const QString voucher = QStringLiteral("%1 - %2 (%3-%4-%5)")
                                .arg(text("CBTE_DSCR"), text("CBTE_CLASIF"), text("CBTE_PTOVTA"), text("CBTE_NRO"),
                                     text("CBTE_LETRA"));
    QString described;
    // A blocking row shows its voucher flush left. Other rows are indented by seven spaces, and a
    // value row shows its own description with the id, such as "Cheque [45]".
    if (DataSet.FieldByName(QStringLiteral("REG_TIPO_ID"))->AsInteger() == CbteAnulExceptUnit::BlockingVoucher)
        described = voucher;
    else if (!isValue)
        described = QStringLiteral("       ") + voucher;
    else
        described = QStringLiteral("       %1 [%2]").arg(text("VAL_DSCR")).arg(valId->AsInteger());
    DataSet.FieldByName(QStringLiteral("ANULAR"))->SetAsString(QString());
    DataSet.FieldByName(QStringLiteral("CbteDscr"))->SetAsString(described);
    TField* cid = DataSet.FieldByName(QStringLiteral("CID"));
    // A value row leaves CID blank, so the voucher key is shown only beside vouchers.
    if (isValue)
        cid->Clear();
    else
        cid->SetAsInteger(DataSet.FieldByName(QStringLiteral("CBTE_ID"))->AsInteger());
}

// False covers three outcomes: the clerk declined, the server refused, or the call threw and its
// message was shown. Callers change their state only on true.
bool TdlgCbteAnulExcept::annul(int CbteID, const QString& Question)
{
    if (AskConfirm(Question) != mrYes)
        return false;
    try {
        // The inner block ends the hourglass before a refusal opens its dialog; the reply is
        // declared outside so that it outlives the block.
        Variant reply;
        {
            const auto hourglass = NewCursorSnapshot();
            reply = TCustomDM::Find<TMDN>()->AnnulCbte(CbteID);
        }
        if (reply[0].toBool()) {
            ShowAnulExceptions(reply, CbteID, Question);
            return false;
        }
        return true;
    } catch (const Exception& e) {
        ShowExceptMsg(e.message());
    }
    return false;
}

// Follows the same steps as annul but calls RejectCbte with the stored reason and classification,
// and passes both on if refused again, so the next dialog can repeat the rejection too.
bool TdlgCbteAnulExcept::rejectAgain()
{
    if (AskConfirm(m_question) != mrYes)
        return false;
    try {
        Variant reply;
        {
            const auto hourglass = NewCursorSnapshot();
            reply = TCustomDM::Find<TMDN>()->RejectCbte(m_cbteId, m_reason, m_classification);
        }
        if (reply[0].toBool()) {
            ShowRejectExceptions(reply, m_cbteId, m_question, m_reason, m_classification);
            return false;
        }
        return true;
    } catch (const Exception& e) {
        ShowExceptMsg(e.message());
    }
    return false;
}

void TdlgCbteAnulExcept::AnularRow()
{
    if (!tbCbteMsg->Active() || tbCbteMsg->IsEmpty() || !::UserSession().CanAnnul())
        return;
    if (tbCbteMsg->FieldByName(QStringLiteral("REG_TIPO_ID"))->AsInteger() != CbteAnulExceptUnit::BlockingVoucher) {
        MsgInfo(QStringLiteral("No se puede efectuar la anulación aquí."));
        return;
    }
    // Anything other than "N", a blank included, counts as annulled and is not sent to the server.
    if (tbCbteMsg->FieldByName(QStringLiteral("IS_ANULADO"))->AsString() != u"N") {
        MsgInfo(QStringLiteral("El comprobante ya se encuentra Anulado."));
        return;
    }
    // Key and question are read before the call; the key then serves to find the row again.
    const int cbteId = tbCbteMsg->FieldByName(QStringLiteral("CBTE_ID"))->AsInteger();
    const QString question = QStringLiteral("¿ Anula el comprobante: %1 ?")
                                 .arg(tbCbteMsg->FieldByName(QStringLiteral("CbteDscr"))->AsString().trimmed());
    if (!annul(cbteId, question))
        return;
    {
        tbCbteMsg->DisableControls();
        const auto enable = qScopeGuard([this] { tbCbteMsg->EnableControls(); });
        if (tbCbteMsg->Locate(QStringLiteral("CBTE_ID"), cbteId)) {
            tbCbteMsg->Edit();
            // This marks only the local copy, since the server has already annulled the voucher.
            // The mark drives the strikeout, the check above and the walk below.
            tbCbteMsg->FieldByName(QStringLiteral("IS_ANULADO"))->SetAsString(QStringLiteral("S"));
            tbCbteMsg->Post();
        }
    }
    // The walk for standing blocking vouchers leaves the clerk's row in place.
    const TBookmark place = tbCbteMsg->GetBookmark();
    bool standing = false;
    {
        tbCbteMsg->DisableControls();
        // The guard returns to the bookmark before controls are enabled again, so the grid never
        // shows the walk, and it does so however the block is left.
        const auto restore = qScopeGuard([this, &place] {
            tbCbteMsg->GotoBookmark(place);
            tbCbteMsg->EnableControls();
        });
        // One standing voucher settles the answer, so the loop ends at the first. With blocking
        // rows marked S, N, S it stops after the second and the retry stays locked; once that row
        // turns S the walk reaches the end and unlocks it.
        for (tbCbteMsg->First(); !tbCbteMsg->Eof() && !standing; tbCbteMsg->Next())
            standing = tbCbteMsg->FieldByName(QStringLiteral("REG_TIPO_ID"))->AsInteger() == CbteAnulExceptUnit::BlockingVoucher
                       && tbCbteMsg->FieldByName(QStringLiteral("IS_ANULADO"))->AsString() == u"N";
    }
    m_allAnnulled = !standing;
    UpdateActions();
}

void TdlgCbteAnulExcept::AnularCbteRefused()
{
    // Repeats the action's own condition, because this method is public and can be called without
    // the button.
    if (!m_allAnnulled || m_cbteId <= 0)
        return;
    if (m_rejection ? rejectAgain() : annul(m_cbteId, m_question)) {
        // Success locks the action again, so the same voucher is not sent twice; after a failure
        // or a "no" the flag stays set and the clerk can retry.
        m_allAnnulled = false;
        UpdateActions();
    }
}

// Double-click opens the viewer for what the row stands for: the value when VAL_ID is positive,
// otherwise the voucher.
void TdlgCbteAnulExcept::openRow()
{
    if (!tbCbteMsg->Active() || tbCbteMsg->IsEmpty())
        return;
    TField* valId = tbCbteMsg->FieldByName(QStringLiteral("VAL_ID"));
    if (valId->IsNull() || valId->AsInteger() <= 0)
        ShowCbteFromDataSet(*tbCbteMsg);
    else
        ShowValorFromDataSet(*tbCbteMsg);
}

void ShowAnulExceptions(const Variant& Respuesta, int CbteID, const QString& Pregunta)
{
    auto form = CreateUnownedForm<TdlgCbteAnulExcept>();
    // The list order is the contract with SetParams. Leaving out the reason is what marks this as
    // an annulment.
    form->ShowWithParamsNoResult({Respuesta, CbteID, Pregunta});
}

void ShowRejectExceptions(const Variant& Respuesta, int CbteID, const QString& Pregunta, const QString& Motivo,
                          int RechazoClasifID)
{
    auto form = CreateUnownedForm<TdlgCbteAnulExcept>();
    // The fourth item, the reason, makes the dialog repeat a rejection instead of an annulment.
    form->ShowWithParamsNoResult({Respuesta, CbteID, Pregunta, Motivo, RechazoClasifID});
}

#include "moc_uCbteAnulExcept.cpp"
