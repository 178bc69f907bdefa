/*
 * Edits one concept row of the credit line, together with its ledger accounts, in datasets shared
 * through the MDG module. The controls are bound to the current row, so what the user picks lands
 * there directly, while the article frame reports through ArtChange and is copied in again by
 * PostData. BeforeShow decides which controls are open from the concept's class, the dialog mode
 * and whether the line is in use. PostData then runs its checks before the base posts the row.
 * CancelData has to tell a row that was never posted from one that a ledger entry already posted.
 */
#include "qntrcli/credit/uLineaCptos.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/accounting/uFrameBzoCbl.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/datamodules/CreditLineDefinitionRules.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/stock/ArticleGrids.h"
#include "qntrcli/stock/ArticleModules.h"
#include "qntrcli/stock/uFrameArticulo.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/PageControl.h"

#include <QFormLayout>
#include <QKeySequence>
#include <QVBoxLayout>

namespace LineaCptosUnit {

using ArticleModules::FieldOf;
using ArticleModules::IntegerOr;

// The articles of the concepts group.
constexpr int ConceptGroup = 3;
// The business object of a line concept's ledger rows.
constexpr int ConceptBzoID = 12;
// Action 3 and class 6 belong together: ArtChange sets the action when a new concept's article is
// of class 6, and PostData refuses action 3 on a concept of another class.
constexpr int WithholdingAction = 3;
constexpr int WithholdingClass = 6;

// Classes the loan computation reads by number: their action and flags are
// fixed.
bool isProtectedClass(int type) { return type == 1 || type == 2 || type == 6 || type == 7 || type == 8; }

// Reads the definition of the line itself. The concept row has a CBTEDEF_ID of its own, the
// voucher the concept is issued as, and the two must not be mixed up.
int lineDefinition() { return IntegerOr(*PersonsModules::MDG().tbLineaCredito, "CBTEDEF_ID", -1); }

} // namespace LineaCptosUnit

using namespace LineaCptosUnit;

// Builds both tabs and binds their controls to the concept row; the ledger tab's frame works on
// its own source and is driven by the three actions. Captions, dataset and apply mode follow in
// FormCreate.
TdlgLineaCptos::TdlgLineaCptos(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsLineaArt(BoundControls::SourceOf(*this, QStringLiteral("dsLineaArt"), PersonsModules::MDG().tbLineaArt))
    , dsLineaArtCblBzo(BoundControls::SourceOf(*this, QStringLiteral("dsLineaArtCblBzo"),
                                               PersonsModules::MDG().tbLineaArtCblBzo))
    , acInsert(BoundControls::ShortcutAction(*this, QStringLiteral("acInsert"), QStringLiteral("Insertar"),
                                             QKeySequence(Qt::Key_Insert)))
    , acEdit(BoundControls::ShortcutAction(*this, QStringLiteral("acEdit"), QStringLiteral("Editar"),
                                           QKeySequence(Qt::Key_F2)))
    , acDelete(CreateAction(QStringLiteral("acDelete"), QStringLiteral("Eliminar")))
{
    using namespace BoundControls;
    TMDL& mdl = PersonsModules::MDL();
    // Names the source after the list by swapping the first two letters: "tbCbtesClasif" gives
    // "dsCbtesClasif".
    const auto list = [&](const char* name) {
        return SourceOf(*this, QStringLiteral("ds") + QString::fromLatin1(name).mid(2), mdl.List(QString::fromLatin1(name)));
    };
    // One source serves both cbCbte and cbCancela, which show the same definitions but write to
    // different fields of the row.
    TDataSource* definitions = list("tbCbtesClasif");

    auto* main = new QVBoxLayout(ClientArea());
    pcConcepto = CreateComponent<TPageControl>(QStringLiteral("pcConcepto"), ClientArea());
    main->addWidget(pcConcepto);
    tsDatos = CreateComponent<TTabSheet>(QStringLiteral("tsDatos"), pcConcepto, QStringLiteral("Datos"));
    auto* form = new QFormLayout(tsDatos);
    frmArt = CreateComponent<TfrmArticulo>(QStringLiteral("frmArt"), tsDatos);
    frmArt->FilterArtGrpID = ConceptGroup;
    frmArt->OnChange = [this](TfrmArticulo&, bool Valid) { ArtChange(Valid); };
    form->addRow(frmArt);
    const auto lookup = [&](const char* name, const char* field, TDataSource* source, const char* key,
                            const char* shown, const QString& caption) {
        auto* box = BoundLookup(*this, QString::fromLatin1(name), tsDatos, dsLineaArt, field, source,
                                QString::fromLatin1(key), QString::fromLatin1(shown));
        // The Delete key empties a combo. Without it a user could not go from an action to a
        // voucher or back, as PostData refuses a row that has both.
        box->SetClearKey(Qt::Key_Delete);
        form->addRow(caption, box);
        return box;
    };
    cbAccion = lookup("cbAccion", "ART_ACCION_ID", list("tbArtAcciones"), "ART_ACCION_ID", "ART_ACCION",
                      QStringLiteral("Acción : "));
    cbCbte = lookup("cbCbte", "CBTEDEF_ID", definitions, "CBTEDEF_ID", "cbte_descripcion",
                    QStringLiteral("Comprobante : "));
    cbCbte->SetSorted(true);
    cbRelacion = lookup("cbRelacion", "CBTEREL_CLASIF_ID", list("tbCbteRelClasif"), "CBTEREL_CLASIF_ID",
                        "CBTEREL_CLASIF", QStringLiteral("Tipo de relación :"));
    cbRelacion->setToolTip(QStringLiteral("El tipo de relación afecta directamente al comportamiento del concepto "
                                          "respecto del comprobante principal."));
    cbCancela = lookup("cbCancela", "CBTEDEF_CANCEL_ID", definitions, "CBTEDEF_ID", "cbte_descripcion",
                       QStringLiteral("Se cancela con : "));
    cbCancela->SetSorted(true);
    // The two list fields, parted by a semicolon, pair by position with the column captions set
    // below.
    cbFuncion = lookup("cbFuncion", "EXT_FUNC_ID", list("tbExtFunct"), "EXT_FUNC_ID", "DESCRIPCION;EXT_FUNC_CATEGORIA",
                       QStringLiteral("Función :"));
    cbFuncion->SetListColumnCaptions({QStringLiteral("Función"), QStringLiteral("Categoría")});
    edMaxDto = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edMaxDto"), tsDatos, dsLineaArt, "PORC_MAX_DTO");
    form->addRow(QStringLiteral("Máx. Dto. permitido :"), edMaxDto);
    const auto check = [&](const char* name, const char* field, const QString& caption) {
        auto* box = Bound<TDBCheckBox>(*this, QString::fromLatin1(name), tsDatos, dsLineaArt, field);
        box->setText(caption);
        form->addRow(box);
        return box;
    };
    chkEnabled = check("chkEnabled", "ENABLED", QStringLiteral("Habilitado"));
    chkRequerido = check("chkRequerido", "REQUERIDO", QStringLiteral("Requerido"));
    chkCancelaEmision = check("chkCancelaEmision", "CANCELA_EN_EMISION", QStringLiteral("Cancela en emisión"));

    tsCuentas = CreateComponent<TTabSheet>(QStringLiteral("tsCuentas"), pcConcepto, QStringLiteral("Cuentas Contables"));
    frmLineaArtCbl = ArticleGrids::LedgerFrame(*this, tsCuentas, dsLineaArtCblBzo, {acInsert, acEdit, acDelete});
    frmLineaArtCbl->SetBzoID(ConceptBzoID);

    // Each ledger action calls prepareLedger first, so that the frame works with the ID and
    // description of the concept now being edited.
    acInsert->SetOnExecute([this](TAction&) {
        prepareLedger();
        frmLineaArtCbl->InsertData();
    });
    acEdit->SetOnExecute([this](TAction&) {
        prepareLedger();
        frmLineaArtCbl->EditData();
    });
    acDelete->SetOnExecute([this](TAction&) {
        prepareLedger();
        frmLineaArtCbl->DeleteData();
    });
    // Bound to the active tab, so the Insert and F2 shortcuts do nothing while the data tab is in
    // front.
    acInsert->SetOnUpdate([this](TAction& action) { action.SetEnabled(Mode() != dmView && onLedgerTab()); });
    const auto whenRows = [this](TAction& action) {
        action.SetEnabled(Mode() != dmView && onLedgerTab() && !frmLineaArtCbl->IsDataEmpty());
    };
    acEdit->SetOnUpdate(whenRows);
    acDelete->SetOnUpdate(whenRows);
}

// With applying switched off, a posted concept stays in the line's rows and goes to the server
// only when the line is saved.
void TdlgLineaCptos::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Conceptos"));
    SetDataSet(PersonsModules::MDG().tbLineaArt);
    SetApplyChanges(false);
    SetTabCaptionNumbers(pcConcepto, 0);
    pcConcepto->SetActivePage(tsDatos);
}

bool TdlgLineaCptos::onLedgerTab() const { return pcConcepto->ActivePage() == tsCuentas; }

// The values are read at the moment of the action and not in BeforeShow, because on a new concept
// the article, and with it the description, may change while the dialog is open.
void TdlgLineaCptos::prepareLedger()
{
    const TClientDataSet& row = *DataSet();
    frmLineaArtCbl->SetID(IntegerOr(row, "LN_ART_ID", -1));
    frmLineaArtCbl->SetCaption(FieldOf(row, "DESCRIPCION")->AsString());
}

// Loads the article and sets which controls are open. The usage query runs just for edit and view;
// a new concept counts as not in use.
void TdlgLineaCptos::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    TClientDataSet& row = *DataSet();
    frmArt->Clear();
    bool inUse = false;
    if (Mode() == dmEdit || Mode() == dmView) {
        frmArt->SetArtID(IntegerOr(row, "ART_ID", -1));
        frmArt->SetDisabled(true);
        inUse = GetCbteService().IsLineaCreditoUsada(IntegerOr(row, "LN_CRED_ID", -1));
    }
    // A new row without a class yields -1, which is not a protected class, so its controls start
    // open.
    const int type = IntegerOr(row, "ART_CLASIF_ID", -1);
    const bool fixed = isProtectedClass(type);
    for (QWidget* control : std::initializer_list<QWidget*>{cbAccion, chkEnabled, chkRequerido, cbCbte})
        control->setEnabled(!fixed);
    // Two protected classes keep one control open: class 6 its function, which PostData demands
    // for a withholding, and class 2 its maximum discount. For class 1 both stay closed.
    cbFuncion->setEnabled(!fixed || type == WithholdingClass);
    edMaxDto->setEnabled(!fixed || type == 2);
    // Must come after the loop above. For a class 3 concept of a line in use the loop enables
    // cbAccion and cbCbte, and this call closes them again; in the reverse order the lock would be
    // lost.
    SetBloqueo(fixed || (inUse && Mode() == dmEdit));
    if (frmArt->IsEmpty())
        frmArt->FocusCodArt();
    else
        cbAccion->setFocus();
}

// Records the lock that Bloqueado reports and closes the action and the voucher. The article
// follows the lock on a new row only, since BeforeShow has already disabled it for edit and view.
void TdlgLineaCptos::SetBloqueo(bool Locked)
{
    m_locked = Locked;
    if (Mode() == dmInsert)
        frmArt->SetDisabled(Locked);
    cbAccion->setEnabled(!Locked);
    cbCbte->setEnabled(!Locked);
}

// Runs on each change the article frame reports. An invalid article, or a dataset that is not in
// insert or edit, is passed over, because the field writes need an open row.
void TdlgLineaCptos::ArtChange(bool Valid)
{
    if (!Valid || frmArt->ArtID <= 0 || !DataSet() || !DataSet()->IsEditing())
        return;
    TClientDataSet& row = *DataSet();
    FieldOf(row, "ART_ID")->SetAsInteger(frmArt->ArtID);
    FieldOf(row, "ART_CLASIF_ID")->SetAsInteger(frmArt->ArtClasifID);
    if (Mode() == dmInsert)
        SetRetencion(frmArt->ArtClasifID == WithholdingClass);
}

// For a withholding the action is forced to 3 and its combo closed. When the article changes to
// another class, only an action of 3 is cleared: a 2 chosen by the user stays, while a leftover 3
// would be refused by PostData.
void TdlgLineaCptos::SetRetencion(bool Withholding)
{
    TField* action = FieldOf(*DataSet(), "ART_ACCION_ID");
    if (Withholding)
        action->SetAsInteger(WithholdingAction);
    else if (!action->IsNull() && action->AsInteger() == WithholdingAction)
        action->Clear();
    for (QWidget* control : std::initializer_list<QWidget*>{cbAccion, cbCbte, cbCancela, edMaxDto})
        control->setEnabled(!Withholding);
}

// The search uses a clone, so the row being edited stays current. PostData asks only on insert; in
// edit mode the concept would find itself.
bool TdlgLineaCptos::ExisteCpto(int ArtID) const { return LocateInClone(DataSet(), QStringLiteral("ART_ID"), ArtID); }

// Fills the row from the article frame, validates it and lets the base post it. Any failed check
// raises before that last step, so the row stays open for correction. The article fields are
// written first because the withholding check reads the class from the row.
void TdlgLineaCptos::PostData()
{
    TClientDataSet& row = *DataSet();
    if (frmArt->ArtID <= 0)
        RaiseCliError(QStringLiteral("Debe cargar un Concepto."));
    FieldOf(row, "ART_ID")->SetAsInteger(frmArt->ArtID);
    FieldOf(row, "COD_ART")->SetAsString(frmArt->CodArt);
    FieldOf(row, "DESCRIPCION")->SetAsString(frmArt->GetArtDscr());
    FieldOf(row, "ART_CLASIF_ID")->SetAsInteger(frmArt->ArtClasifID);
    if (Mode() == dmInsert && ExisteCpto(frmArt->ArtID))
        RaiseCliError(QStringLiteral("El concepto [%1] ya ha sido asignado a la Línea.").arg(frmArt->GetArtDscr()));
    // Stores the visible text of a combo next to its key. An empty combo writes an empty string,
    // so no text is left over from an earlier choice.
    const auto shown = [&](const char* field, TDBLookupComboBox* box) {
        FieldOf(row, field)->SetAsString(box->EditValue().isEmptyOrNull() ? QString() : box->currentText());
    };
    shown("ART_ACCION", cbAccion);
    shown("CBTE_DESCRIPCION", cbCbte);
    shown("DSCR_FUNCT", cbFuncion);
    shown("CBTE_RELACION", cbRelacion);
    // Exactly one of the two must be set. Action 2 without a voucher passes; action 2 with voucher
    // 5 is refused, and so are two empty combos, which both read as -1.
    const int action = IntegerOr(row, "ART_ACCION_ID", -1);
    const int definition = IntegerOr(row, "CBTEDEF_ID", -1);
    if (action > 0 && definition > 0)
        RaiseCliError(QStringLiteral("No puede seleccionar una acción y un comprobante a la vez."));
    if (action <= 0 && definition <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar una acción o un comprobante"));
    // An empty discount is accepted, and so are the limits 0 and 100; 100.01 is refused.
    const TField* discount = FieldOf(row, "PORC_MAX_DTO");
    if (!discount->IsNull()
        && (discount->AsCurrency() < Currency::fromInt(0) || discount->AsCurrency() > Currency::fromInt(100)))
        RaiseCliError(QStringLiteral("El porcentaje de descuento permitido debe estar comprendido entre 0 y 100."));
    // The line's rules are looked up just for actions 3 and 2, the ones whose checks below read
    // them. Another action gets default rules that nothing consults.
    const CreditLineRules line = action == WithholdingAction || action == 2 ? CreditLineRulesOf(lineDefinition())
                                                                             : CreditLineRules();
    if (action == WithholdingAction) {
        if (line.refusesWithholdings)
            RaiseCliError(QStringLiteral("No puede cargar retenciones para este tipo de comprobante."));
        if (IntegerOr(row, "ART_CLASIF_ID", -1) != WithholdingClass)
            RaiseCliError(QStringLiteral("Sólo puede cargar como retención aquellos conceptos cuya clasificación sea "
                                         "retención."));
        if (IntegerOr(row, "EXT_FUNC_ID", -1) <= 0)
            RaiseCliError(QStringLiteral("Debe seleccionar una función para esta Retención."));
    }
    // Brings the data tab forward so that the user sees the combo the message is about. The
    // action's text in the message was stored by the lambda above.
    if (action == 2 && line.chequeBackedAid) {
        pcConcepto->SetActivePage(tsDatos);
        RaiseCliError(QStringLiteral("No se permite la acción seleccionada [%1] para este tipo de comprobante.")
                          .arg(FieldOf(row, "ART_ACCION")->AsString()));
    }
    // An empty combo reads as -1 and fails here too, so every concept needs a cancelling voucher.
    const int cancel = IntegerOr(row, "CBTEDEF_CANCEL_ID", -1);
    if (cancel != 2 && cancel != 24 && cancel != 34)
        RaiseCliError(QStringLiteral("Sólo se puede cancelar con Facturas, Recibos ó Boletas de Extracción PF Cliente."));
    TDataBaseDialog::PostData();
}

// A ledger row added to a new concept posts it; cancelling drops it whole.
void TdlgLineaCptos::CancelData()
{
    TClientDataSet& row = *DataSet();
    // An existing concept is only being changed, so the base's cancel is enough and the row must
    // not be deleted.
    if (Mode() != dmInsert) {
        TDataBaseDialog::CancelData();
        return;
    }
    // In dsInsert the row is not yet among the line's concepts and Cancel discards it. Once
    // posted, Cancel would undo just the latest edit, so the row itself is deleted.
    if (row.State() == dsInsert)
        row.Cancel();
    else if (!row.IsEmpty())
        row.Delete();
}

// Asks the ledger frame as well, so that a change to the accounts alone still counts as a change
// to the concept.
bool TdlgLineaCptos::IsDataModified()
{
    return TDataBaseDialog::IsDataModified() || frmLineaArtCbl->IsDataModified();
}

#include "moc_uLineaCptos.cpp"
