/*
 * Puts one of three requests to the voucher service and shows the answer in a result area. Mode
 * picks the visible controls in BeforeShow and also limits which action can run. FormCreate fills
 * the choice boxes from server datasets, and AfterShow closes those again, so the requests take
 * their arguments from the boxes alone. A reply is read as an array with an error flag at 0, a
 * number or code at 1 and a message at 2. SetResult copies the outcome into both the public result
 * fields and the widgets, while the request methods themselves reveal the panel that makes
 * clearing possible.
 */
#include "qntrcli/fiscal/uFactElecTest.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/ModalResult.h"
#include "vcl/KeyControl.h"
#include "vcl/Memos.h"
#include "vcl/MessageDialogs.h"
#include "vcl/SpinEdits.h"
#include "vcl/StdControls.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include <exception>

namespace FactElecTestUnit {

QLabel* caption(const QString& text, QWidget* parent) { return new QLabel(text, parent); }

// The icon comes from the parent's current style at 32 by 32 pixels, so its look follows the
// application's theme. The label is parented here but still has to be added to a layout by the
// caller.
QLabel* picture(QWidget* parent, const char* name, QStyle::StandardPixmap icon)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setPixmap(parent->style()->standardIcon(icon).pixmap(32, 32));
    return label;
}

// A reply that is no array, or is too short for the index, yields an empty string instead of an
// access out of range. A two-element reply, for instance, has no text at index 2, and its message
// comes out empty.
QString replyText(const Variant& reply, int index)
{
    return reply.isArray() && reply.count() > index ? reply[index].toString() : QString();
}

// Anything but an array with a false first element counts as an error, so an empty Variant is
// reported as a failure and never as a success without text.
bool replyError(const Variant& reply) { return !reply.isArray() || reply.count() < 1 || reply[0].toBool(); }

} // namespace FactElecTestUnit

TdlgFactElecTest::TdlgFactElecTest(QWidget* owner)
    : TCustomWinForm(owner)
    , tbWebServices(CreateComponent<TFBClientDataSet>(QStringLiteral("tbWebServices")))
    , tbAfipCbteTipos(CreateComponent<TFBClientDataSet>(QStringLiteral("tbAfipCbteTipos")))
    , tbTalonarios(CreateComponent<TFBClientDataSet>(QStringLiteral("tbTalonarios")))
    , m_shcMDL(MD().SharedConnectionParent(), QStringLiteral("rdmMDL"))
{
    using namespace FactElecTestUnit;
    SetBorderStyle(TFormBorderStyle::bsDialog);
    SetBorderIcons(TBorderIcon::biSystemMenu);
    // The datasets are created in the initialiser list, before m_shcMDL exists, because members
    // are built in the order the class declares them. They can therefore be tied to the connection
    // only here in the body, and this must happen before FormCreate opens them.
    const std::pair<TFBClientDataSet*, const char*> datasets[] = {
        {tbWebServices, "prWebServices"}, {tbAfipCbteTipos, "prAfipCbteTipos"}, {tbTalonarios, "prTalonarios"}};
    for (const auto& [dataset, provider] : datasets) {
        dataset->SetRemoteServer(&m_shcMDL);
        dataset->SetProviderName(QLatin1String(provider));
    }
    m_dsWebServices = CreateComponent<TDataSource>(QStringLiteral("dsWebServices"));
    m_dsWebServices->SetDataSet(tbWebServices);
    m_dsAfipCbteTipos = CreateComponent<TDataSource>(QStringLiteral("dsAfipCbteTipos"));
    m_dsAfipCbteTipos->SetDataSet(tbAfipCbteTipos);

    m_acClose = CreateAction(QStringLiteral("acClose"), QStringLiteral("&Cerrar"));
    m_acClose->SetShortCut(QKeySequence(Qt::Key_Escape));
    m_acClose->SetOnExecute([this](TAction&) { SetModalResult(mrCancel); });
    m_acClearResult = CreateAction(QStringLiteral("acClearResult"), QString());
    m_acClearResult->SetHint(QStringLiteral("Limpiar Resultados"));
    m_acClearResult->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_L));
    m_acClearResult->SetOnExecute([this](TAction&) { ClearResult(); });
    // The panel's own hidden state serves as the flag for "there is a result to clear". isHidden
    // follows the panel's show and hide calls, whereas isVisible would also be false while a
    // parent is not on screen. The pointer is still null at this point, so the handler relies on
    // the constructor having finished.
    m_acClearResult->SetOnUpdate([this](TAction& action) { action.SetEnabled(!m_pnlResultBtns->isHidden()); });
    m_acTestConnect = CreateAction(QStringLiteral("acTestConnect"), QStringLiteral(" Conectar"));
    m_acTestConnect->SetHint(QStringLiteral("Probar conexión con el Web Service"));
    m_acTestConnect->SetOnExecute([this](TAction&) { acTestConnectExecute(); });
    m_acTestConnect->SetOnUpdate([this](TAction& action) { action.SetEnabled(Mode == 1 && HasWebService()); });
    m_acCbteConsultar = CreateAction(QStringLiteral("acCbteConsultar"), QStringLiteral(" Consultar"));
    m_acCbteConsultar->SetOnExecute([this](TAction&) { acCbteConsultarExecute(); });
    // A lookup box without a choice has an empty or null value, while the point of sale box
    // reports index -1, hence the two kinds of test. The voucher number of mode 3 is not part of
    // the condition; ConsultarCbte checks it when the action runs.
    m_acCbteConsultar->SetOnUpdate([this](TAction& action) {
        action.SetEnabled((Mode == 2 || Mode == 3) && HasWebService() && !m_cbAfipCbteTipos->EditValue().isEmptyOrNull()
                          && m_cbPtoVta->currentIndex() >= 0);
    });

    auto* layout = new QVBoxLayout(this);
    m_pnlHeader = new QWidget(this);
    m_pnlHeader->setObjectName(QStringLiteral("pnlHeader"));
    auto* header = new QHBoxLayout(m_pnlHeader);
    header->addWidget(caption(QStringLiteral("Servicio Web :"), m_pnlHeader));
    m_cbWebServices = CreateComponent<TLookupComboBox>(QStringLiteral("cbWebServices"), m_pnlHeader);
    m_cbWebServices->SetListSource(m_dsWebServices);
    m_cbWebServices->SetKeyFieldNames(QStringLiteral("WEB_SERV_ID"));
    m_cbWebServices->SetListFieldNames(QStringLiteral("WS_DESCRIPCION"));
    header->addWidget(m_cbWebServices, 1);
    m_btnTestConnect = CreateComponent<TButton>(QStringLiteral("btnTestConnect"), m_pnlHeader);
    m_btnTestConnect->SetAction(m_acTestConnect);
    header->addWidget(m_btnTestConnect);
    m_pnlHeader->setFixedHeight(m_headerDesignHeight);
    layout->addWidget(m_pnlHeader);

    m_pnlOpciones = new QWidget(this);
    m_pnlOpciones->setObjectName(QStringLiteral("pnlOpciones"));
    auto* options = new QHBoxLayout(m_pnlOpciones);
    options->addWidget(caption(QStringLiteral("Comprobante :"), m_pnlOpciones));
    m_cbAfipCbteTipos = CreateComponent<TLookupComboBox>(QStringLiteral("cbAfipCbteTipos"), m_pnlOpciones);
    m_cbAfipCbteTipos->SetListSource(m_dsAfipCbteTipos);
    m_cbAfipCbteTipos->SetKeyFieldNames(QStringLiteral("AFIP_CBTETIPO_ID"));
    m_cbAfipCbteTipos->SetListFieldNames(QStringLiteral("AFIP_CBTE_DSCR"));
    options->addWidget(m_cbAfipCbteTipos, 1);
    options->addWidget(caption(QStringLiteral("Pto. Vta. :"), m_pnlOpciones));
    m_cbPtoVta = CreateComponent<TComboBox>(QStringLiteral("cbPtoVta"), m_pnlOpciones);
    m_cbPtoVta->setEditable(false);
    options->addWidget(m_cbPtoVta);
    m_lbCbteNro = caption(QStringLiteral("Nº :"), m_pnlOpciones);
    options->addWidget(m_lbCbteNro);
    m_edCbteNro = CreateComponent<TSpinEdit>(QStringLiteral("edCbteNro"), m_pnlOpciones);
    m_edCbteNro->SetRange(1, 99999999);
    // The box starts blank although its range begins at 1, so mode 3 opens without a number
    // already proposed.
    m_edCbteNro->SetEmptyValue();
    options->addWidget(m_edCbteNro);
    m_btnCbteConsultar = CreateComponent<TButton>(QStringLiteral("btnCbteConsultar"), m_pnlOpciones);
    m_btnCbteConsultar->SetAction(m_acCbteConsultar);
    options->addWidget(m_btnCbteConsultar);
    layout->addWidget(m_pnlOpciones);

    auto* result = new QWidget(this);
    auto* resultLayout = new QHBoxLayout(result);
    m_imgOk = picture(result, "imgOk", QStyle::SP_DialogApplyButton);
    m_imgError = picture(result, "imgError", QStyle::SP_MessageBoxCritical);
    resultLayout->addWidget(m_imgOk);
    resultLayout->addWidget(m_imgError);
    m_lbResultTitle = new QLabel(result);
    m_lbResultTitle->setObjectName(QStringLiteral("lbResultTitle"));
    resultLayout->addWidget(m_lbResultTitle, 1);
    m_pnlResultBtns = new QWidget(result);
    m_pnlResultBtns->setObjectName(QStringLiteral("pnlResultBtns"));
    auto* resultButtons = new QHBoxLayout(m_pnlResultBtns);
    auto* btnClearResult = CreateComponent<TButton>(QStringLiteral("btnClearResult"), m_pnlResultBtns);
    btnClearResult->SetAction(m_acClearResult);
    // The action was created with an empty caption and only a hint, so the button gets its text
    // directly, after the action is attached.
    btnClearResult->setText(QStringLiteral("Limpiar"));
    resultButtons->addWidget(btnClearResult);
    resultLayout->addWidget(m_pnlResultBtns);
    layout->addWidget(result);
    m_meResultMsg = CreateComponent<TMemo>(QStringLiteral("meResultMsg"), this);
    m_meResultMsg->setReadOnly(true);
    layout->addWidget(m_meResultMsg, 1);

    auto* bottom = new QWidget(this);
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->addStretch(1);
    m_btnClose = CreateComponent<TButton>(QStringLiteral("btnClose"), bottom);
    m_btnClose->SetAction(m_acClose);
    bottomLayout->addWidget(m_btnClose);
    layout->addWidget(bottom);
    resize(560, 320);
}

// Prepares the window without looking at Mode. The application name set as caption here is
// replaced in BeforeShow for modes 1 to 3 and stays for any other value. ClearResult also settles
// the two icons, which the constructor leaves both in place.
void TdlgFactElecTest::FormCreate()
{
    SetUsePermissions(false);
    TCustomWinForm::FormCreate();
    SetCaption(QApplication::applicationDisplayName());
    m_keyControl = new TKeyControl(this, true);
    m_cbPtoVta->clear();
    ClearResult();
    tbWebServices->Open();
    // A single service is chosen for the user. With none or several the box stays empty, and
    // HasWebService keeps the request actions disabled until one is picked.
    if (tbWebServices->RecordCount() == 1)
        m_cbWebServices->SetEditValue(tbWebServices->FieldByName(QStringLiteral("WEB_SERV_ID"))->AsVariant());
    // The condition has to be added before Open, since it restricts the rows that are fetched.
    tbAfipCbteTipos->AddCondition(QStringLiteral("AFIP_CBTETIPOS.CBTETIPOLETRA_ID"), 0, coGreaterOrEqual, false);
    tbAfipCbteTipos->Open();
    FillPtoVta();
}

// Each point of sale of a book of a web service, once: the books come ordered
// by point of sale.
void TdlgFactElecTest::FillPtoVta()
{
    // This condition still admits a WEB_SERV_ID of 0; the loop below drops those rows, so only
    // books tied to a service with a positive id contribute.
    tbTalonarios->AddCondition(QStringLiteral("TALONARIOS.WEB_SERV_ID"), 0, coGreaterOrEqual, false);
    tbTalonarios->AddOrderBy(QStringLiteral("TALONARIOS.PTO_VTA"), false);
    tbTalonarios->Open();
    // Comparing with the previous value alone removes duplicates only because the rows are sorted:
    // 1, 1, 3 adds 1 and 3, whereas 1, 3, 1 would add 1 twice. Skipped rows leave this value
    // untouched.
    QString last;
    for (tbTalonarios->First(); !tbTalonarios->Eof(); tbTalonarios->Next()) {
        if (tbTalonarios->FieldByName(QStringLiteral("WEB_SERV_ID"))->AsInteger() <= 0)
            continue;
        const QString pointOfSale = tbTalonarios->FieldByName(QStringLiteral("PTO_VTA"))->AsString();
        if (pointOfSale != last) {
            m_cbPtoVta->addItem(pointOfSale);
            last = pointOfSale;
        }
    }
    // Qt selects the first item added to an empty box. Resetting the index to -1 undoes that, so
    // the user has to choose a point of sale before acCbteConsultar is enabled.
    m_cbPtoVta->setCurrentIndex(-1);
}

void TdlgFactElecTest::SetParams(const Variant& Params)
{
    // The present Mode is passed as the default, so empty parameters, as ShowFactElecTest sends
    // them, keep the mode it has already assigned.
    Mode = GetParam(Params, 0, Variant(Mode)).toInt();
}

// Expects to run once per window: modes 2 and 3 do not restore the header height that mode 1
// reduces. A value outside 1 to 3 matches no case and leaves the widgets as they were built, with
// both request actions disabled by their update handlers.
void TdlgFactElecTest::BeforeShow()
{
    switch (Mode) {
    case 1:
        m_pnlOpciones->hide();
        m_btnTestConnect->show();
        SetCaption(QStringLiteral("Testear conexión"));
        // Without the options row the header is made lower: 64 / 2 + 5 gives 37 pixels.
        m_pnlHeader->setFixedHeight(m_headerDesignHeight / 2 + 5);
        break;
    case 2:
        m_pnlOpciones->show();
        m_lbCbteNro->hide();
        m_edCbteNro->hide();
        m_btnTestConnect->hide();
        SetCaption(QStringLiteral("Consultar último comprobante autorizado"));
        break;
    case 3:
        m_pnlOpciones->show();
        m_lbCbteNro->show();
        m_edCbteNro->show();
        m_btnTestConnect->hide();
        m_cbWebServices->setMinimumWidth(362);
        SetCaption(QStringLiteral("Consultar comprobante"));
        break;
    }
    // Comes after the switch, when the visibility of the controls for this mode is settled.
    m_keyControl->Refresh();
}

// The lists fill the boxes while the window opens; nothing reads them after.
void TdlgFactElecTest::AfterShow()
{
    tbWebServices->Close();
    tbAfipCbteTipos->Close();
    tbTalonarios->Close();
}

// Returns to the neutral state, which shows the Ok icon with a plain title. Hiding the panel also
// disables acClearResult through its update handler.
void TdlgFactElecTest::ClearResult()
{
    m_pnlResultBtns->hide();
    m_imgOk->show();
    m_imgError->hide();
    IsError = false;
    ResultTitle = QStringLiteral(" Resultado");
    ResultMsg.clear();
    m_lbResultTitle->setText(ResultTitle);
    m_meResultMsg->clear();
}

// Does not show the button panel; each request method does that itself, so that it also appears on
// the path where the service throws.
void TdlgFactElecTest::SetResult(bool isError, const QString& title, const QString& message)
{
    IsError = isError;
    ResultTitle = title;
    ResultMsg = message;
    m_imgError->setVisible(isError);
    m_imgOk->setVisible(!isError);
    m_lbResultTitle->setText(title);
    m_meResultMsg->clear();
    m_meResultMsg->setPlainText(message);
    // With no message the focus stays where it was. Otherwise an error moves it to the text, and a
    // success moves it to the close button.
    if (message.isEmpty())
        return;
    if (isError)
        m_meResultMsg->setFocus();
    else
        m_btnClose->setFocus();
}

bool TdlgFactElecTest::HasWebService() const { return !m_cbWebServices->EditValue().isEmptyOrNull(); }

// Meaningful only while HasWebService is true, which the update handlers of both request actions
// require.
int TdlgFactElecTest::WebServID() const { return m_cbWebServices->EditValue().toInt(); }

// Every exception of the call is turned into a result with the same failure title as an error
// reply, so the user sees one kind of outcome and nothing propagates from the service call.
void TdlgFactElecTest::acTestConnectExecute()
{
    using namespace FactElecTestUnit;
    static const QString failed = QStringLiteral(" La conexión no se pudo efectuar.");
    try {
        // Held until the end of the try block. When the call throws, unwinding releases it before
        // the handler displays the failure.
        const auto busy = NewCursorSnapshot();
        const Variant reply = GetCbteService().TestWebServ(WebServID());
        const bool error = replyError(reply);
        SetResult(error, error ? failed : QStringLiteral(" La conexión se pudo efectuar correctamente."),
                  replyText(reply, 2));
    } catch (...) {
        SetResult(true, failed, ExceptionMessage(std::current_exception()));
    }
    // Placed after the try statement so that both outcomes can be cleared.
    m_pnlResultBtns->show();
}

void TdlgFactElecTest::acCbteConsultarExecute()
{
    if (Mode == 2)
        UltimoAutorizado();
    else if (Mode == 3)
        ConsultarCbte();
}

// On success the number goes into the title and the message into the memo: a reply of false, 152
// and an empty text gives "Nº 152" and leaves the focus alone.
void TdlgFactElecTest::UltimoAutorizado()
{
    using namespace FactElecTestUnit;
    static const QString failed = QStringLiteral(" No se pudo obtener el último comprobante autorizado.");
    try {
        const auto busy = NewCursorSnapshot();
        // The point of sale is kept as text in its box and converted back for the call, so "0003"
        // is sent as 3.
        const Variant reply = GetCbteService().GetUltimoCbteAutorizado(
            WebServID(), m_cbAfipCbteTipos->EditValue().toInt(), m_cbPtoVta->currentText().toInt());
        const bool error = replyError(reply);
        SetResult(error,
                  error ? failed : QStringLiteral(" Último comprobante autorizado: Nº %1").arg(replyText(reply, 1)),
                  replyText(reply, 2));
    } catch (...) {
        SetResult(true, failed, ExceptionMessage(std::current_exception()));
    }
    m_pnlResultBtns->show();
}

// An error raised by the query reaches the main loop.
void TdlgFactElecTest::ConsultarCbte()
{
    using namespace FactElecTestUnit;
    if (m_edCbteNro->value() < 1) {
        MsgInfo(QStringLiteral("Antes de ingresar el número de comprobante a consultar."));
        return;
    }
    // Declared outside the block because it is read after the block has ended and the busy cursor
    // has been released.
    Variant reply;
    {
        const auto busy = NewCursorSnapshot();
        // The destructor shows the panel whether the query returns or throws. After a throw
        // SetResult is not reached, so the area keeps the previous result.
        struct ShowButtons
        {
            QWidget* panel;
            ~ShowButtons() { panel->show(); }
        } showButtons{m_pnlResultBtns};
        reply = GetCbteService().ConsultarCbteElectr(WebServID(), m_cbAfipCbteTipos->EditValue().toInt(),
                                                     m_cbPtoVta->currentText().toInt(), m_edCbteNro->value());
    }
    const bool error = replyError(reply);
    SetResult(error,
              error ? QStringLiteral(" No se pudo consultar el comprobante.")
                    : QStringLiteral(" Comprobante consultado C.A.E. Nº: %1").arg(replyText(reply, 1)),
              replyText(reply, 2));
}

void ShowFactElecTest(int Modo)
{
    auto form = CreateUnownedForm<TdlgFactElecTest>();
    // Has to be assigned before the window is shown, because BeforeShow arranges the controls by
    // it.
    form->Mode = Modo;
    form->ShowWithParamsNoResult({});
}

#include "moc_uFactElecTest.cpp"
