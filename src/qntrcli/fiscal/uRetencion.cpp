/*
 * Edits a withholding definition, which is stored as two records: an article (TMDA.tbArticulo) and
 * the definition proper (TMDA.tbRetencion), linked by ART_ID. The free functions at the end close
 * both datasets around a run, and DoInsert, DoEdit and DoView open them before the form is
 * executed. The base dialog knows just the article, so the overrides for posting, applying,
 * cancelling and detecting changes carry the definition along. Both records are posted first and
 * then sent together; a failure at either step puts them back in edit.
 */
#include "qntrcli/fiscal/uRetencion.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/fiscal/uFrameExtFunction.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/RoleLists.h"
#include "qntrcli/stock/ArticleModules.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"
#include "vcl/ModalResult.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QScopeGuard>

namespace RetencionUnit {

// A definition's article is stored as group 8, class 15; its functions are
// those of category 3.
constexpr int DefinitionArtGrpID = 8;
constexpr int DefinitionArtClasifID = 15;
constexpr int FunctionCategory = 3;
// The periods a definition may accumulate over are those of process 119
// (filter list 22 of the voucher service).
constexpr int PeriodsProcess = 119;
constexpr int PeriodsFilterKind = 22;

TMDA& mda()
{
    return RequireModule<TMDA>();
}

// The dataset belongs to the TMDL module and not to the dialog, so a condition put on it outlives
// the form unless it is taken off, as AfterShow does for the periods.
TFBClientDataSet* list(const char* Name)
{
    return RequireModule<TMDL>().List(QString::fromLatin1(Name));
}

TField* field(const TClientDataSet& Row, const char* Name)
{
    return Row.FieldByName(QString::fromLatin1(Name));
}

// A closed dataset, or one already in edit, is left alone, so the call can be repeated at will;
// PostData and backToEdit rely on that.
void edit(TFBClientDataSet& Row)
{
    if (Row.Active() && !Row.IsEditing())
        Row.Edit();
}

// Opens the definition by key and its article, in edit (or read-only).
void openDefinition(int RetID, bool ReadOnly)
{
    TFBClientDataSet& definition = *mda().tbRetencion;
    TFBClientDataSet& article = *mda().tbArticulo;
    definition.Close();
    // The read-only state belongs to a dataset that outlives the dialog, so one left by an earlier
    // view is cleared before opening.
    definition.SetReadOnly(false);
    definition.Params().ParamByName(QStringLiteral("RET_ID")).SetAsInteger(RetID);
    definition.Open();
    // Raised before the article is opened, since without a definition there is no ART_ID to look
    // it up by. The caller's scope guard closes what is open.
    if (definition.IsEmpty())
        RaiseCliError(QStringLiteral("No existe la retención %1.").arg(RetID));
    article.Close();
    // The article's key comes from the definition just read, which fixes the order of the two
    // openings.
    article.Params().ParamByName(QStringLiteral("ART_ID")).SetAsInteger(field(definition, "ART_ID")->AsInteger());
    article.Open();
    if (ReadOnly)
        definition.SetReadOnly(true);
}

// Both datasets are shared through TMDA, so they are closed before a run as well as after it.
// Clearing the read-only state lets an insert or edit follow a view.
void closeBoth()
{
    mda().tbRetencion->Close();
    mda().tbRetencion->SetReadOnly(false);
    mda().tbArticulo->Close();
}

} // namespace RetencionUnit

TdlgRetencion::TdlgRetencion(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsArticulo(BoundControls::SourceOf(*this, QStringLiteral("dsArticulo"), RetencionUnit::mda().tbArticulo))
    , dsRetencion(BoundControls::SourceOf(*this, QStringLiteral("dsRetencion"), RetencionUnit::mda().tbRetencion))
{
    using namespace BoundControls;
    using RetencionUnit::list;
    auto* form = new QFormLayout(ClientArea());
    edCodArt = Bound<TDBTextEdit>(*this, QStringLiteral("edCodArt"), ClientArea(), dsArticulo, "COD_ART");
    form->addRow(QStringLiteral("Código :"), edCodArt);
    edDescripcion = Bound<TDBTextEdit>(*this, QStringLiteral("edDescripcion"), ClientArea(), dsArticulo, "DESCRIPCION");
    form->addRow(QStringLiteral("Descripción :"), edDescripcion);
    edDscrFull = Bound<TDBMemo>(*this, QStringLiteral("edDscrFull"), ClientArea(), dsArticulo, "DSCR_FULL");
    form->addRow(QStringLiteral("Desc. adicional :"), edDscrFull);
    chkArtDscrEdit = Bound<TDBCheckBox>(*this, QStringLiteral("chkArtDscrEdit"), ClientArea(), dsArticulo, "ART_DSCR_EDIT");
    chkArtDscrEdit->setText(QStringLiteral(" Permite editar la descripción en comprobantes"));
    form->addRow(chkArtDscrEdit);
    const auto lookup = [&](const char* name, const char* fieldName, const char* listName, const char* key,
                            const char* shown) {
        // The source's name is made from the list's by swapping the first two letters:
        // "tbRetTipos" gives "dsRetTipos". The lookup writes the key into the definition and shows
        // the other field.
        return BoundLookup(*this, QString::fromLatin1(name), ClientArea(), dsRetencion, fieldName,
                           SourceOf(*this, QStringLiteral("ds") + QString::fromLatin1(listName).mid(2), list(listName)),
                           QString::fromLatin1(key), QString::fromLatin1(shown));
    };
    cbRetTipo = lookup("cbRetTipo", "RET_TIPO_ID", "tbRetTipos", "RET_TIPO_ID", "RET_TIPO");
    form->addRow(QStringLiteral("Tipo :"), cbRetTipo);
    edCodReg = Bound<TDBTextEdit>(*this, QStringLiteral("edCodReg"), ClientArea(), dsRetencion, "COD_REG");
    form->addRow(QStringLiteral("Régimen :"), edCodReg);
    edFecVigIni = Bound<TDBDateEdit>(*this, QStringLiteral("edFecVigIni"), ClientArea(), dsRetencion, "FEC_VIG_INI");
    form->addRow(QStringLiteral("Vigencia desde :"), edFecVigIni);
    edFecVigFin = Bound<TDBDateEdit>(*this, QStringLiteral("edFecVigFin"), ClientArea(), dsRetencion, "FEC_VIG_FIN");
    form->addRow(QStringLiteral("Vigencia hasta :"), edFecVigFin);
    cbBaseCalc = lookup("cbBaseCalc", "BASE_CALC_ID", "tbBaseCalculo", "BASE_CALC_ID", "BC_DESCRIPCION");
    form->addRow(QStringLiteral("Base de cálculo :"), cbBaseCalc);
    const auto amount = [&](const char* name, const char* fieldName, const char* caption) {
        auto* box = Bound<TDBCurrencyEdit>(*this, QString::fromLatin1(name), ClientArea(), dsRetencion, fieldName);
        form->addRow(QString::fromUtf8(caption), box);
        return box;
    };
    edPorcI = amount("edPorcI", "PORC_I", "Alícuota inscripto (%) :");
    edPorcNI = amount("edPorcNI", "PORC_NI", "Alícuota no inscripto (%) :");
    edMinNoImponible = amount("edMinNoImponible", "MIN_NO_IMPONIBLE", "Mín. no imponible :");
    edMinRet = amount("edMinRet", "MIN_RET", "Mín. a retener :");
    chkUsaEscala = Bound<TDBCheckBox>(*this, QStringLiteral("chkUsaEscala"), ClientArea(), dsRetencion, "USA_ESCALA");
    chkUsaEscala->setText(QStringLiteral(" Usa escala"));
    form->addRow(chkUsaEscala);
    auto* accumulation = new QHBoxLayout();
    // A plain check box, bound to no field: BeforeShow derives its state from ACUM_PERIODO_ID, and
    // PostData brings that field into line with the box.
    chkAcumula = CreateComponent<QCheckBox>(QStringLiteral("chkAcumula"), QStringLiteral(" Acumula"), ClientArea());
    accumulation->addWidget(chkAcumula);
    cbPeriodo = lookup("cbPeriodo", "ACUM_PERIODO_ID", "tbPeriodos", "PERIODO_ID", "PERIODO_DSCR");
    accumulation->addWidget(cbPeriodo, 1);
    form->addRow(accumulation);
    // The signal is clicked and not toggled, because setChecked does not emit clicked; loading a
    // record in BeforeShow therefore does not run the handler, which may clear a field.
    connect(chkAcumula, &QCheckBox::clicked, this, [this] { acumulaClicked(); });
    chkAgrupaRet = Bound<TDBCheckBox>(*this, QStringLiteral("chkAgrupaRet"), ClientArea(), dsRetencion, "AGRUPA_RET");
    chkAgrupaRet->setText(QStringLiteral(" Agrupa los comprobantes de la orden"));
    form->addRow(chkAgrupaRet);
    chkCalcPagoCta = Bound<TDBCheckBox>(*this, QStringLiteral("chkCalcPagoCta"), ClientArea(), dsRetencion, "CALC_PAGO_CTA");
    chkCalcPagoCta->setText(QStringLiteral(" Calcula en pagos a cuenta"));
    form->addRow(chkCalcPagoCta);
    cbProvincia = lookup("cbProvincia", "PCIA_ID", "tbProvincias", "PCIA_ID", "PROVINCIA");
    form->addRow(QStringLiteral("Provincia :"), cbProvincia);
    // The frame is not bound to the definition either. BeforeShow hands it the function's id and
    // PostData reads it back.
    frmExtFunction = new TfrmExtFunction(ClientArea());
    form->addRow(frmExtFunction);
}

int TdlgRetencion::DoInsert()
{
    using namespace RetencionUnit;
    TFBClientDataSet& definition = *mda().tbRetencion;
    TFBClientDataSet& article = *mda().tbArticulo;
    for (TFBClientDataSet* record : {&definition, &article}) {
        record->Close();
        record->SetReadOnly(false);
    }
    // The key -1 stands for a record that does not exist yet: the dataset opens to take a new row,
    // not to load an old one. The article is opened the same way below.
    definition.Params().ParamByName(QStringLiteral("RET_ID")).SetAsInteger(-1);
    definition.Open();
    // Both records are appended here, before the form runs, as the dialog's own dataset is the
    // article and the definition would otherwise have no row for its controls.
    definition.Append();
    article.Params().ParamByName(QStringLiteral("ART_ID")).SetAsInteger(-1);
    article.Open();
    article.Append();
    return Execute<TdlgRetencion>({int(dmInsert), 0});
}

int TdlgRetencion::DoEdit(int RetID)
{
    RetencionUnit::openDefinition(RetID, false);
    // The definition is put in edit by hand, because the dialog's own dataset is the article.
    RetencionUnit::mda().tbRetencion->Edit();
    return ExecuteEdit<TdlgRetencion>(false);
}

void TdlgRetencion::DoView(int RetID)
{
    RetencionUnit::openDefinition(RetID, true);
    ExecuteView<TdlgRetencion>();
}

void TdlgRetencion::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Retención"));
    // The article is the base dialog's dataset. Whatever the base does to its record has to be
    // repeated for the definition in the overrides below.
    SetDataSet(RetencionUnit::mda().tbArticulo);
    SetApplyChanges(true);
}

void TdlgRetencion::InitForm()
{
    const Variant periods = GetCbteService().GetPrcFilterIds(RetencionUnit::PeriodsProcess, RetencionUnit::PeriodsFilterKind);
    // An empty answer, be it null or an array without elements, means no restriction and leaves
    // the period list whole.
    if (!periods.isEmptyOrNull() && !(periods.isArray() && periods.array().isEmpty())) {
        TFBClientDataSet& list = *RetencionUnit::list("tbPeriodos");
        list.Close();
        // The condition takes a list, so a single id is wrapped first: 3 becomes [3], while [3, 5]
        // goes in as it is.
        list.AddCondition(QStringLiteral("PERIODO_ID"), periods.isArray() ? periods : Variant::arrayOf({periods}),
                          coInList, false);
        // Tells AfterShow that there is a condition to take off again.
        m_periodsRestricted = true;
    }
    TDataBaseDialog::InitForm();
}

void TdlgRetencion::BeforeShow()
{
    using namespace RetencionUnit;
    TDataBaseDialog::BeforeShow();
    // Set before an id is handed over below, so the category is already in place when the frame
    // receives its function.
    frmExtFunction->CategFilter = FunctionCategory;
    const TFBClientDataSet& definition = *mda().tbRetencion;
    if (Mode() == dmEdit || Mode() == dmView) {
        const TField* function = field(definition, "EXT_FUNC_ID");
        if (!function->IsNull() && function->AsInteger() > 0)
            frmExtFunction->SetExtFuncID(function->AsInteger());
        // The type can be chosen on an insert; for an existing definition it is fixed.
        cbRetTipo->setEnabled(false);
    }
    const TField* period = field(definition, "ACUM_PERIODO_ID");
    // A period above 0 means that the definition accumulates: 4 ticks the box, null or 0 leaves it
    // clear.
    chkAcumula->setChecked(!period->IsNull() && period->AsInteger() > 0);
    // Has to follow setChecked, since the combo is enabled by the state just set. A view locks it
    // whatever that state is.
    cbPeriodo->setEnabled(chkAcumula->isChecked() && Mode() != dmView);
    chkAcumula->setEnabled(Mode() != dmView);
    frmExtFunction->SetReadOnly(Mode() == dmView);
}

void TdlgRetencion::AfterShow()
{
    TFBClientDataSet& periods = *RetencionUnit::list("tbPeriodos");
    if (m_periodsRestricted) {
        // The period list outlives the dialog, so the condition set in InitForm is removed. A list
        // that is open is also reopened, as it would otherwise go on holding the narrowed rows.
        periods.ClearConditions();
        if (periods.Active()) {
            periods.Close();
            periods.Open();
        }
        m_periodsRestricted = false;
    }
    TDataBaseDialog::AfterShow();
}

void TdlgRetencion::acumulaClicked()
{
    // Ticking the box just opens the combo, and PostData then insists on a period. Unticking drops
    // the chosen period at once, so the combo does not go on showing one that no longer applies.
    cbPeriodo->setEnabled(chkAcumula->isChecked());
    if (chkAcumula->isChecked())
        return;
    TFBClientDataSet& definition = *RetencionUnit::mda().tbRetencion;
    // A field can be changed only while its dataset is in edit, hence the test.
    if (definition.IsEditing())
        RetencionUnit::field(definition, "ACUM_PERIODO_ID")->Clear();
}

// Used when posting or applying failed: the records may already be posted by then, and the clerk
// needs them in edit to correct the data and press OK again.
void TdlgRetencion::backToEdit()
{
    RetencionUnit::edit(*RetencionUnit::mda().tbArticulo);
    RetencionUnit::edit(*RetencionUnit::mda().tbRetencion);
}

void TdlgRetencion::PostData()
{
    using namespace RetencionUnit;
    TFBClientDataSet& article = *mda().tbArticulo;
    TFBClientDataSet& definition = *mda().tbRetencion;
    try {
        // Both records are written below, so both have to be in edit, also on a second attempt
        // after a failure.
        edit(article);
        edit(definition);
        // A description still equal to the placeholder counts as not filled in.
        if (field(article, "DESCRIPCION")->AsString() == ArticleModules::PlaceholderDescription)
            RaiseCliError(QStringLiteral("Debe modificar la descripción de la retención."));
        TField* period = field(definition, "ACUM_PERIODO_ID");
        // The box decides and the field follows: ticked without a period is refused, unticked with
        // a period left over clears it in the step below.
        if (chkAcumula->isChecked() && (period->IsNull() || period->AsInteger() <= 0))
            RaiseCliError(QStringLiteral("Si acumula entonces debe seleccionar un período"));
        if (!chkAcumula->isChecked() && !period->IsNull())
            period->Clear();
        // No control of the form shows group and class, so they are set on each save, before the
        // article is posted.
        field(article, "ART_GRP_ID")->SetAsInteger(DefinitionArtGrpID);
        field(article, "ART_CLASIF_ID")->SetAsInteger(DefinitionArtClasifID);
        // Posts the article. It has to come after the writes to the article above and before its
        // ART_ID is read for the link below.
        TDataBaseDialog::PostData();
        // Asked again because the writes below need the definition in edit, whatever state the
        // base call left it in.
        edit(definition);
        TField* articleID = field(definition, "ART_ID");
        // A link that exists is kept: a definition with ART_ID 120 stays on article 120. A new
        // one, with null or 0, takes the id of the article just posted.
        if (articleID->IsNull() || articleID->AsInteger() <= 0)
            articleID->SetAsInteger(field(article, "ART_ID")->AsInteger());
        // The counterpart of BeforeShow: an id above 0 is stored, and an empty frame becomes null
        // and not 0.
        if (frmExtFunction->ExtFuncID() > 0)
            field(definition, "EXT_FUNC_ID")->SetAsInteger(frmExtFunction->ExtFuncID());
        else
            field(definition, "EXT_FUNC_ID")->Clear();
        definition.Post();
    } catch (...) {
        // Covers the refusals above as well as a failed post; throwing on keeps the error visible
        // to the caller.
        backToEdit();
        throw;
    }
}

void TdlgRetencion::ApplyData(bool& Handled)
{
    // Tells the base that applying is dealt with here, since its own dataset is just the article
    // and the definition has to go with it.
    Handled = true;
    TMDA& mda = RetencionUnit::mda();
    try {
        Variant ownerData;
        // The article stands first because the definition refers to it by ART_ID.
        mda.ApplyUpdatesMulti({mda.tbArticulo, mda.tbRetencion}, ownerData);
    } catch (...) {
        // Both records were posted before this point, so without going back to edit the form could
        // not be corrected after an error.
        backToEdit();
        throw;
    }
}

void TdlgRetencion::CancelDataUpdates()
{
    // The base cancels the article's changes; the definition follows here, unless it is closed or
    // was opened for viewing and has nothing to cancel.
    TDataBaseDialog::CancelDataUpdates();
    TFBClientDataSet& definition = *RetencionUnit::mda().tbRetencion;
    if (definition.Active() && !definition.ReadOnly())
        definition.CancelUpdates();
}

bool TdlgRetencion::IsDataModified()
{
    // Modified tells of a change not yet posted and ChangeCount of one posted but not applied, so
    // a definition that failed to apply still counts as changed.
    const TFBClientDataSet& definition = *RetencionUnit::mda().tbRetencion;
    // Both records are put in edit on opening: only a changed field counts.
    return TDataBaseDialog::IsDataModified()
           || (definition.Active() && (definition.Modified() || definition.ChangeCount() > 0));
}

int InsertRetencion()
{
    // The guard is set up before the first close, so both datasets are closed on a normal return
    // and on an error alike.
    const auto closing = qScopeGuard([] { RetencionUnit::closeBoth(); });
    RetencionUnit::closeBoth();
    return TdlgRetencion::DoInsert();
}

int EditRetencion(TFBClientDataSet& List)
{
    const int id = RoleListID(List, "RET_ID");
    // Without a usable row in the list nothing is opened, and the answer is that of a cancelled
    // dialog.
    if (id <= 0)
        return mrCancel;
    int result = mrCancel;
    {
        // The inner block makes the guard close both datasets before the list is touched. If the
        // dialog throws, the refresh below is skipped.
        const auto closing = qScopeGuard([] { RetencionUnit::closeBoth(); });
        RetencionUnit::closeBoth();
        result = TdlgRetencion::DoEdit(id);
    }
    // An edit touches a single definition, so its row is read again and the rest of the list stays
    // in place.
    if (result == mrOk)
        List.RefreshRecord();
    return result;
}

void ViewRetencion(int RetID)
{
    const auto closing = qScopeGuard([] { RetencionUnit::closeBoth(); });
    RetencionUnit::closeBoth();
    TdlgRetencion::DoView(RetID);
}

int EditRetencionOfArticle(int ArtID)
{
    TMDA& mda = RetencionUnit::mda();
    const auto closing = qScopeGuard([] { RetencionUnit::closeBoth(); });
    RetencionUnit::closeBoth();
    // The definition is found by its article through the definitions' list.
    TFBClientDataSet finder;
    // A local dataset does the search, which leaves the shared tbRetencion free for DoEdit to open
    // by its own key.
    finder.SetRemoteServer(&mda.shcMDA());
    finder.SetProviderName(QStringLiteral("prRetenciones"));
    finder.AddCondition(QStringLiteral("ART_ID"), ArtID, coEqual, false);
    finder.Open();
    // An article without a definition is refused here, with the article's id in the message,
    // instead of going on to DoEdit without a RET_ID.
    if (finder.IsEmpty())
        RaiseCliError(QStringLiteral("El artículo %1 no es una retención.").arg(ArtID));
    return TdlgRetencion::DoEdit(RetencionUnit::field(finder, "RET_ID")->AsInteger());
}

#include "moc_uRetencion.cpp"
