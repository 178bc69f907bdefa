/*
 * Two dialogs for changing a voucher after its issue: one edits the voucher's row, its salesperson
 * and its notes, the other a single attached image. The main dialog shows the saved voucher from
 * datasets of its own and edits tbCbteEdit and tbCbteImagen, which live in MDC and are shared with
 * the image dialog. InitForm opens the data, BeforeShow fits the controls to it, PostData checks
 * the row, ApplyData sends row and images in one call, and AfterShow closes what was opened.
 */
#include "qntrcli/credit/uCbteEdit.h"

#include "common/CliError.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/credit/CreditGrids.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/uFramePersonal.h"
#include "qntrcli/vouchers/uComprobanteAPI.h"
#include "qntrcli/vouchers/uCustomCbteView.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBDisplays.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QToolBar>

namespace CbteEditUnit {

// The BZO_ID that image rows get here; together with the voucher's id in ID it ties an image to
// its voucher.
constexpr int VoucherImages = 15;

// These lists belong to the shared module, so conditions or parameters set on one stay until they
// are cleared.
TFBClientDataSet& list(const char* name) { return *RequireModule<TMDL>().List(QLatin1String(name)); }

// The cast allows reading through a const dataset. The field returned can still be written, so the
// caller has to respect the const.
TField* fieldOf(const TClientDataSet& dataSet, const char* name)
{
    return const_cast<TClientDataSet&>(dataSet).FieldByName(QLatin1String(name));
}

// The parameter is set while the dataset is closed, so that opening it fetches the rows for the
// new value.
void reopen(TFBClientDataSet& dataSet, const char* param, const Variant& value)
{
    dataSet.Close();
    dataSet.Params().ParamByName(QLatin1String(param)).SetValue(value);
    dataSet.Open();
}

} // namespace CbteEditUnit

// ---- the image ---------------------------------------------------------------------

TdlgCbteImagen::TdlgCbteImagen(QWidget* owner)
    : TDataBaseDialog(owner)
{
    using namespace BoundControls;
    // Bound to the same dataset as the image grid of the voucher dialog, so a row posted here
    // appears there without a reload.
    TDataSource* source = SourceOf(*this, QStringLiteral("dsCbteImagen"), MDC().tbCbteImagen);
    auto* layout = new QFormLayout(ClientArea());
    imgFirmas = Bound<TDBImage>(*this, QStringLiteral("imgFirmas"), ClientArea(), source, "IMAGEN");
    imgFirmas->setScaledContents(true);
    imgFirmas->setMinimumSize(160, 90);
    edDescripcion = Bound<TDBTextEdit>(*this, QStringLiteral("edDescripcion"), ClientArea(), source, "DESCRIPCION");
    layout->addRow(imgFirmas);
    layout->addRow(QStringLiteral("Descripción :"), edDescripcion);
}

// Positions matter: SetParams reads the image, the BZO_ID and the ID from places 2, 3 and 4 of
// this list.
int TdlgCbteImagen::ExecuteInsert(int IMG_ID, int BZO_ID, int ID)
{
    return Execute<TdlgCbteImagen>({int(dmInsert), 0, IMG_ID, BZO_ID, ID});
}

int TdlgCbteImagen::ExecuteEdit(int IMG_ID, int BZO_ID, int ID)
{
    return Execute<TdlgCbteImagen>({int(dmEdit), 0, IMG_ID, BZO_ID, ID});
}

// The base class reads its own part of the same list first; a missing image or ID becomes -1.
void TdlgCbteImagen::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    m_imgID = GetParam(Params, 2, -1).toInt();
    m_bzoID = GetParam(Params, 3, CbteEditUnit::VoucherImages).toInt();
    m_id = GetParam(Params, 4, -1).toInt();
}

void TdlgCbteImagen::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Imagen"));
    SetDataSet(MDC().tbCbteImagen);
    // The rows stay cached until the post-edit saves them.
    SetApplyChanges(false);
    setMinimumSize(100, 75);
}

// Both checks run before the base class posts, so an image without a description or content never
// reaches the cached rows. A description of blanks counts as empty.
void TdlgCbteImagen::PostData()
{
    using namespace CbteEditUnit;
    TFBClientDataSet& image = *DataSet();
    if (fieldOf(image, "DESCRIPCION")->AsString().trimmed().isEmpty())
        RaiseCliError(QStringLiteral("Debe ingresar la Descripción de la Imagen."));
    if (fieldOf(image, "IMAGEN")->IsNull())
        RaiseCliError(QStringLiteral("Debe cargar una Imagen."));
    // The owner's keys are written on every post, so a new row is tied to its voucher and an
    // edited one keeps the tie.
    fieldOf(image, "BZO_ID")->SetAsInteger(m_bzoID);
    fieldOf(image, "ID")->SetAsInteger(m_id);
    TDataBaseDialog::PostData();
}

// ---- the post-edit ---------------------------------------------------------------------

TdlgCbteEdit::TdlgCbteEdit(QWidget* owner)
    : TDataBaseDialog(owner)
    , tbCbte(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbte")))
    , tbCbteDatos(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteDatos")))
    , tbCbteDet(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteDet")))
    , tbCbtePie(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbtePie")))
{
    // Each saved dataset is bound to its provider with CBTE_ID as its parameter, the one InitForm
    // fills. They stay closed until then.
    BindCbteList(*tbCbte, "prCbte", {"CBTE_ID"});
    DeclareCbteHeader(*tbCbte);
    BindCbteList(*tbCbteDatos, "prCbteDatos", {"CBTE_ID"});
    DeclareCbteDatos(*tbCbteDatos);
    BindCbteList(*tbCbteDet, "prCbteDet", {"CBTE_ID"});
    BindCbteList(*tbCbtePie, "prCbtePie", {"CBTE_ID"});
    // Installed first because the create methods add their panels to the client area's layout.
    // Their order counts too: createFooter uses the sources made by createHeader and createPages,
    // and createActions uses the image page.
    new QVBoxLayout(ClientArea());
    createHeader();
    createPages();
    createFooter();
    createActions();
}

TdlgCbteEdit::~TdlgCbteEdit() = default;

// The id travels in place 2 of the list, where SetParams picks it up.
int TdlgCbteEdit::ExecuteEdit(int CBTE_ID) { return Execute<TdlgCbteEdit>({int(dmEdit), 1, CBTE_ID}); }

// Uses the shared voucher header without its account row, and keeps the labels that BeforeShow
// fills in.
void TdlgCbteEdit::createHeader()
{
    TCbteHeaderControls header = AddCbteHeader(*this, ClientArea(), tbCbte, tbCbteDatos);
    header.lbCuenta->hide();
    header.edCuenta->hide();
    dsCbte = header.dsCbte;
    lbCbteDscr = header.lbCbteDscr;
    lbObjName = header.lbBizObj;
    lbObjName->setObjectName(QStringLiteral("lbObjName"));
    ClientArea()->layout()->addWidget(header.Panel);
}

// Mixes three origins: the loan query for what was agreed at issue, tbCbteEdit for what can be
// changed, and the saved lines for the concepts page.
void TdlgCbteEdit::createPages()
{
    using namespace CbteEditUnit;
    using namespace BoundControls;
    TMDC& mdc = MDC();
    dsCbteEdit = SourceOf(*this, QStringLiteral("dsCbteEdit"), mdc.tbCbteEdit);
    TDataSource* edit = dsCbteEdit;
    TDataSource* loan = SourceOf(*this, QStringLiteral("dsAyudaEcon"), RequireModule<TMDQ>().tbAyudaEcon);
    pcCbteDet = CreateComponent<TPageControl>(QStringLiteral("pcCbteDet"), ClientArea());
    ClientArea()->layout()->addWidget(pcCbteDet);

    tsDatos = new TTabSheet(pcCbteDet, QStringLiteral("Datos"));
    tsDatos->setObjectName(QStringLiteral("tsDatos"));
    auto* datos = new QFormLayout(tsDatos);
    // What the loan was issued with shows as saved.
    const auto shown = [&](const char* name, TDataSource* source, const char* field) {
        // Disabled and not merely read-only, so these boxes take no focus either.
        auto* box = Bound<TDBTextEdit>(*this, QString::fromLatin1(name), tsDatos, source, field);
        box->setEnabled(false);
        return box;
    };
    datos->addRow(QStringLiteral("Importe Solic. :"), shown("edImpSolicitado", loan, "IMP_SOLICITADO"));
    datos->addRow(QStringLiteral("Importe Doc. :"), shown("edImpDocumentado", loan, "IMP_DOCUMENTADO"));
    datos->addRow(QStringLiteral("Cant. Cuotas :"), shown("edCuotas", loan, "CUOTAS"));
    auto* rate = new QHBoxLayout;
    rate->addWidget(shown("edTasaInt", loan, "TASA_INT"), 2);
    rate->addWidget(shown("edPorcInteres", loan, "PORC_INTERES"), 1);
    datos->addRow(QStringLiteral("Tasa de Servicio :"), rate);
    datos->addRow(QStringLiteral("Línea de Crédito :"), shown("edLinea", loan, "LN_DESCRIPCION"));
    datos->addRow(QStringLiteral("Proveedor :"), shown("edConvProv", loan, "CONV_PROV"));
    // The payment form comes from the post-edit row, unlike the boxes above it, but is shown
    // disabled in the same way.
    datos->addRow(QStringLiteral("Forma de Pago :"), shown("edFormaPago", edit, "FORMA_PAGO"));
    // From here on the controls write to tbCbteEdit, and what they change is saved by ApplyData.
    edNroSolicitud = Bound<TDBTextEdit>(*this, QStringLiteral("edNroSolicitud"), tsDatos, edit, "NRO_CBTE");
    edFecVencimiento = Bound<TDBDateEdit>(*this, QStringLiteral("edFecVencimiento"), tsDatos, edit, "FEC_VENC");
    cbGrupo = BoundLookup(*this, QStringLiteral("cbGrupo"), tsDatos, edit, "CBTEGRP_ID",
                          SourceOf(*this, QStringLiteral("dsCbteGrupos"), &list("tbCbteGrupos")),
                          QStringLiteral("CBTEGRP_ID"), QStringLiteral("GRP_DSCR"));
    // The salesperson frame is not bound to a field: BeforeShow loads it from PERSONAL_ID and
    // PostData writes it back.
    frmVendedor = CreateComponent<TfrmPersonal>(QStringLiteral("frmVendedor"), tsDatos);
    // Its list depends on the client, so BeforeShow reopens it once the row is known.
    cbConvenio = BoundLookup(*this, QStringLiteral("cbConvenio"), tsDatos, edit, "CONV_CLI_ID",
                             SourceOf(*this, QStringLiteral("dsCliConvenio"), &list("tbCliConvenio")),
                             QStringLiteral("CONV_ID"), QStringLiteral("CONV_DSCR"));
    cbCanal = BoundLookup(*this, QStringLiteral("cbCanal"), tsDatos, edit, "CANAL_ID",
                          SourceOf(*this, QStringLiteral("dsCanales"), &list("tbCanales")),
                          QStringLiteral("CANAL_ID"), QStringLiteral("DESCRIPCION"));
    datos->addRow(QStringLiteral("Nro. Solicitud :"), edNroSolicitud);
    datos->addRow(QStringLiteral("Fec. 1er. Venc. :"), edFecVencimiento);
    datos->addRow(QStringLiteral("Grupo :"), cbGrupo);
    datos->addRow(QStringLiteral("Vendedor :"), frmVendedor);
    datos->addRow(QStringLiteral("Convenio :"), cbConvenio);
    datos->addRow(QStringLiteral("Canal :"), cbCanal);

    tsConceptos = new TTabSheet(pcCbteDet, QStringLiteral("Conceptos"));
    tsConceptos->setObjectName(QStringLiteral("tsConceptos"));
    // Reads the voucher's stored lines; nothing in this dialog saves changes to them.
    grdConceptos = AddCbteGrid(*this, tsConceptos, tbCbteDet, QStringLiteral("Conceptos"),
                               {{"COD_ART", "Cód. Art."},
                                {"DESCRIPCION", "Descripción"},
                                {"CANT", "Cant."},
                                {"PR_NETO", "Importe"},
                                {"IMPORTE", "SubTotal"},
                                {"SALDO", "Saldo"}});
    (new QVBoxLayout(tsConceptos))->addWidget(grdConceptos);
    tsImagenes = new TTabSheet(pcCbteDet, QStringLiteral("Imágenes"));
    tsImagenes->setObjectName(QStringLiteral("tsImagenes"));
    auto* images = new QVBoxLayout(tsImagenes);
    tvImagenes = CreateComponent<GridTableView>(QStringLiteral("tvImagenes"), tsImagenes);
    tvImagenes->SetDataSource(SourceOf(*this, QStringLiteral("dsCbteImagen"), mdc.tbCbteImagen));
    tvImagenes->SetColumns({FieldColumn("DESCRIPCION", QStringLiteral("Descripción")),
                            FieldColumn("IMG_ID", QStringLiteral("Imagen"), false)});
    images->addWidget(tvImagenes, 1);
}

// Places the note and the amounts under the pages. It needs dsCbte and dsCbteEdit, so it runs
// after the header and the pages.
void TdlgCbteEdit::createFooter()
{
    using namespace BoundControls;
    pcCbtePie = CreateComponent<TPageControl>(QStringLiteral("pcCbtePie"), ClientArea());
    ClientArea()->layout()->addWidget(pcCbtePie);
    tsTotales = new TTabSheet(pcCbtePie, QStringLiteral("Totales"));
    tsTotales->setObjectName(QStringLiteral("tsTotales"));
    auto* totals = new QHBoxLayout(tsTotales);
    // The note is bound to the post-edit row and stays editable, unlike the amounts beside it.
    mmNota = Bound<TDBMemo>(*this, QStringLiteral("mmNota"), tsTotales, dsCbteEdit, "NOTA");
    grdPie = AddCbteGrid(*this, tsTotales, tbCbtePie, QStringLiteral("Pie"), {{"TEXTO", ""}, {"IMPORTE", ""}});
    grdPie->SetHeaderVisible(false);
    auto* amounts = new QFormLayout;
    auto* importe = Bound<TDBTextEdit>(*this, QStringLiteral("edImporte"), tsTotales, dsCbte, "IMPORTE");
    // A loan's stored balance stays 0: what it owes is its instalments', as the post-edit row gives it.
    auto* saldo = Bound<TDBTextEdit>(*this, QStringLiteral("edSaldo"), tsTotales, dsCbteEdit, "SALDO");
    for (TDBTextEdit* box : {importe, saldo})
        box->setReadOnly(true);
    amounts->addRow(QStringLiteral("Importe :"), importe);
    amounts->addRow(QStringLiteral("Saldo :"), saldo);
    totals->addWidget(mmNota, 2);
    totals->addWidget(grdPie, 2);
    totals->addLayout(amounts, 1);
}

// Joins the image buttons and their shortcuts to MDC's image rows. The handlers check the state
// themselves, because a key can reach them while another page is open.
void TdlgCbteEdit::createActions()
{
    using namespace CbteEditUnit;
    using namespace BoundControls;
    auto* bar = new QToolBar(tsImagenes);
    bar->setObjectName(QStringLiteral("barImagenes"));
    tsImagenes->layout()->addWidget(bar);
    acInsert = ShortcutAction(*this, QStringLiteral("acInsert"), QStringLiteral("Agregar imagen"),
                              QKeySequence(Qt::Key_Insert));
    acEdit = ShortcutAction(*this, QStringLiteral("acEdit"), QStringLiteral("Modificar imagen"), QKeySequence(Qt::Key_F2));
    acDelete = ShortcutAction(*this, QStringLiteral("acDelete"), QStringLiteral("Eliminar imagen"),
                              QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // Copied into several handlers below; it holds the dialog's pointer, and the actions are
    // created as the dialog's own.
    const auto hasImages = [this] { return imagesShown() && !MDC().tbCbteImagen->IsEmpty(); };
    // Needs the page and an open dataset but no rows, since adding the first image must be
    // possible. The -1 stands for an image without an id yet.
    acInsert->SetOnExecute([this](TAction&) {
        if (imagesShown())
            TdlgCbteImagen::ExecuteInsert(-1, VoucherImages, CbteID);
    });
    acEdit->SetOnExecute([this, hasImages](TAction&) {
        // Passes the id of the row current in the grid.
        if (hasImages())
            TdlgCbteImagen::ExecuteEdit(fieldOf(*MDC().tbCbteImagen, "IMG_ID")->AsInteger(), VoucherImages, CbteID);
    });
    acDelete->SetOnExecute([hasImages](TAction&) {
        // Removes the row from the cached dataset; the deletion is sent with the header when
        // ApplyData runs.
        if (hasImages())
            MDC().tbCbteImagen->Delete();
    });
    acEdit->SetOnUpdate([hasImages](TAction& Sender) { Sender.SetEnabled(hasImages()); });
    acDelete->SetOnUpdate([hasImages](TAction& Sender) { Sender.SetEnabled(hasImages()); });
    for (TAction* action : {acInsert, acEdit, acDelete})
        bar->addAction(action);
}

// The page has to be in front, so that Insert, F2 or Ctrl+Delete pressed on another page does not
// change images out of sight.
bool TdlgCbteEdit::imagesShown() const
{
    return pcCbteDet->ActivePage() == tsImagenes && MDC().tbCbteImagen->Active();
}

// Without an id CbteID is -1, and that value is what the queries would be opened with.
void TdlgCbteEdit::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    CbteID = GetParam(Params, 2, -1).toInt();
}

void TdlgCbteEdit::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetDataSet(MDC().tbCbteEdit);
    // Header and images are saved together by ApplyData.
    SetApplyChanges(true);
}

// The loan is opened first because its channel decides how the channel list is filtered, and the
// list has to be ready before the edited row is shown.
void TdlgCbteEdit::InitForm()
{
    using namespace CbteEditUnit;
    TMDC& mdc = MDC();
    TFBClientDataSet& loan = *RequireModule<TMDQ>().tbAyudaEcon;
    reopen(loan, "CBTE_ID", CbteID);
    // A null channel counts as 0, which is not fixed, so the user can choose one.
    const int channel = fieldOf(loan, "CANAL_ID")->IsNull() ? 0 : fieldOf(loan, "CANAL_ID")->AsInteger();
    TFBClientDataSet& channels = list("tbCanales");
    // The list is shared, so earlier conditions and orders are dropped before new ones are added;
    // they would otherwise add up with each opening.
    channels.Close();
    channels.ClearConditions();
    channels.ClearOrderBy();
    // Channels 9 and 10 come from outside: they stay.
    const bool fixedChannel = channel == 9 || channel == 10;
    cbCanal->setEnabled(!fixedChannel);
    // A fixed channel is looked up in the whole list, so its name still shows if it is no longer
    // active. Otherwise the choice is limited to active channels.
    if (!fixedChannel)
        channels.AddCondition(QStringLiteral("ACTIVO"), QStringLiteral("S"), coEqual, false);
    channels.AddOrderBy(QStringLiteral("CANALES.DESCRIPCION"), false);
    channels.Open();
    TFBClientDataSet& groups = list("tbCbteGrupos");
    // Groups depend on neither voucher nor client, so an open list is used as it is.
    if (!groups.Active())
        groups.Open();
    TDataBaseDialog::InitForm();
    reopen(*mdc.tbCbteEdit, "CBTE_ID", CbteID);
    // All four take the same CBTE_ID, so header, data, lines and footer belong to one voucher.
    for (TFBClientDataSet* saved : {tbCbte, tbCbteDatos, tbCbteDet, tbCbtePie})
        reopen(*saved, "CBTE_ID", CbteID);
    reopen(*mdc.tbCbteImagen, "CBTE_ID", CbteID);
}

// Runs with the datasets open, since the agreement list, the due date's state and the titles all
// depend on the rows that InitForm loaded.
void TdlgCbteEdit::BeforeShow()
{
    using namespace CbteEditUnit;
    TDataBaseDialog::BeforeShow();
    TFBClientDataSet& edit = *MDC().tbCbteEdit;
    reopen(list("tbCliConvenio"), "CLI_ID", fieldOf(edit, "ID")->Value());
    const TFBClientDataSet& loan = *RequireModule<TMDQ>().tbAyudaEcon;
    // A loan without a credit line gives 0 and skips the lookup, which leaves the due date open to
    // change unless something was paid.
    const int line = fieldOf(loan, "LN_CRED_ID")->IsNull() ? 0 : fieldOf(loan, "LN_CRED_ID")->AsInteger();
    bool dueDateMoves = true;
    if (line > 0) {
        m_linea = std::make_unique<TLineaCredito>(line);
        dueDateMoves = m_linea->CuotasIguales;
    }
    // Once part of the loan is paid its plan is settled.
    if (fieldOf(edit, "IMPORTE")->AsCurrency() > fieldOf(edit, "SALDO")->AsCurrency())
        dueDateMoves = false;
    // Editable when the credit line has equal instalments, or there is no line, and nothing is
    // paid. An IMPORTE of 1000 with a SALDO of 900 locks the date whatever the line says.
    edFecVencimiento->setEnabled(dueDateMoves);
    // Without a salesperson in the row the frame is left as it was created.
    if (fieldOf(edit, "PERSONAL_ID")->AsInteger() > 0)
        frmVendedor->SetPersonalID(fieldOf(edit, "PERSONAL_ID")->AsInteger());
    lbObjName->setText(fieldOf(edit, "OBJ_NAME")->AsString() + QStringLiteral(" :"));
    const QString dscr = fieldOf(*tbCbte, "CBTE_DSCR")->AsString();
    lbCbteDscr->setText(dscr);
    // Class 1 is titled by its description and id; other classes add the class name between them.
    SetCaption(fieldOf(*tbCbte, "CBTECLASIF_ID")->AsInteger() == 1
                   ? QStringLiteral("%1 [%2]").arg(dscr).arg(CbteID)
                   : QStringLiteral("%1 - %2 [%3]").arg(dscr, fieldOf(*tbCbte, "CBTE_CLASIF")->AsString()).arg(CbteID));
    pcCbteDet->SetActivePage(tsDatos);
}

// Undoes what opening the dialog left in shared modules, so the next user of these lists does not
// inherit its filters.
void TdlgCbteEdit::AfterShow()
{
    // The credit line was needed to decide on the due date and is released with the data.
    m_linea.reset();
    for (TFBClientDataSet* saved : {tbCbte, tbCbteDatos, tbCbteDet, tbCbtePie})
        saved->Close();
    // Looks the module up instead of requiring it, so closing the dialog still works when the
    // module is already gone.
    if (TMDC* mdc = TCustomDM::Find<TMDC>()) {
        mdc->tbCbteEdit->Close();
        mdc->tbCbteImagen->Close();
    }
    if (TMDL* mdl = TCustomDM::Find<TMDL>()) {
        TFBClientDataSet& agreements = *mdl->List(QStringLiteral("tbCliConvenio"));
        agreements.ClearConditions();
        agreements.Close();
        TFBClientDataSet& channels = *mdl->List(QStringLiteral("tbCanales"));
        channels.ClearConditions();
        channels.ClearOrderBy();
        mdl->List(QStringLiteral("tbCbteGrupos"))->Close();
    }
    TDataBaseDialog::AfterShow();
}

// Checks and completes the row before the base class posts it. A failed check raises and leaves
// the row in editing.
void TdlgCbteEdit::PostData()
{
    using namespace CbteEditUnit;
    TFBClientDataSet& edit = *DataSet();
    if (fieldOf(edit, "FEC_VENC")->IsNull())
        RaiseCliError(QStringLiteral("Debe ingresar una fecha de vencimiento."));
    // Compares whole days, so a due date on the day of issue is accepted even if its time is
    // earlier.
    if (fieldOf(edit, "FEC_EMISION")->AsDateTime().datePart() > fieldOf(edit, "FEC_VENC")->AsDateTime().datePart())
        RaiseCliError(
            QStringLiteral("La fecha de primer vencimiento no puede ser menor que la fecha de emisión del comprobante."));
    // The frame is unbound, so its choice has to be copied into the row before the post.
    if (frmVendedor->PersonalID() > 0)
        fieldOf(edit, "PERSONAL_ID")->SetAsInteger(frmVendedor->PersonalID());
    TDataBaseDialog::PostData();
}

// Replaces a save of one dataset with a joint one. Handled is set before the attempt and is passed
// on to the base class as true.
void TdlgCbteEdit::ApplyData(bool& Handled)
{
    TMDC& mdc = MDC();
    Handled = true;
    try {
        Variant none;
        // One call carries both datasets, so the header and its images are sent together.
        mdc.ApplyUpdatesMulti({mdc.tbCbteEdit, mdc.tbCbteImagen}, none);
    } catch (...) {
        // The post has already ended the edit, so after a failed save the row is put back in
        // editing for the user to correct and try again. The error still goes up to the caller.
        if (mdc.tbCbteEdit->Active() && !mdc.tbCbteEdit->IsEditing())
            mdc.tbCbteEdit->Edit();
        throw;
    }
    // Reached after a successful save; a failure leaves through the throw above.
    TDataBaseDialog::ApplyData(Handled);
}

#include "moc_uCbteEdit.cpp"
