/*
 * Edits one related person as a row of the caller's dataset. The constructor builds the controls,
 * most of them bound through dsPerPer; InitForm points that source at the dialog's dataset and
 * opens the sex list and the relation tree. BeforeShow loads the relation and locality keys into
 * the controls that have no binding, and PostData checks the row, writes those keys and the
 * displayed texts back, then posts through the base class. EditPersonData and PerTipo have to be
 * set before a run, because InitForm reads them to decide what is enabled and shown.
 */
#include "qntrcli/persons/uPerPer.h"

#include "common/CliError.h"
#include "common/qnUtils.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uFrameLocalidad.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/CuitEdit.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/uFramePerRelTipo.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"
#include "vcl/PopupEdit.h"
#include "vcl/StdControls.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

#include <tuple>
#include <utility>

namespace PerPerUnit {

// Latin-1 is enough here because the column names passed in are plain ASCII literals.
TField* field(TClientDataSet* dataSet, const char* name)
{
    return dataSet->FieldByName(QString::fromLatin1(name));
}

// Spaces count as blank: a field holding "  " trims to nothing and gives true, just as Null does.
bool isBlank(const TField* value)
{
    return value->IsNull() || value->AsString().trimmed().isEmpty();
}

// An empty text is no text: the row keeps Null, as one read from the server.
void storeText(TClientDataSet* dataSet, const char* name, const QString& text)
{
    // Only a text of length zero clears the field; one made of spaces is stored as it stands.
    if (text.isEmpty())
        field(dataSet, name)->Clear();
    else
        field(dataSet, name)->SetAsString(text);
}

} // namespace PerPerUnit

TdlgPerPer::TdlgPerPer(QWidget* owner)
    : TDataBaseDialog(owner)
    , tbSexo(CreateComponent<TFBClientDataSet>(QStringLiteral("tbSexo")))
    , dsSexo(CreateComponent<TDataSource>(QStringLiteral("dsSexo")))
    , dsPerPer(CreateComponent<TDataSource>(QStringLiteral("dsPerPer")))
    , acRecalcCuit(CreateAction(QStringLiteral("acRecalcCuit"), QStringLiteral("&Recalcular CUIT")))
{
    using namespace BoundControls;
    TMDL& mdl = PersonsModules::MDL();
    // This list belongs to the dialog, so InitForm can put conditions on it without narrowing the
    // lists taken from mdl.List.
    tbSexo->SetRemoteServer(&mdl.shcMDL());
    tbSexo->SetProviderName(QStringLiteral("prSexo"));
    dsSexo->SetDataSet(tbSexo);
    // A starting value only: InitForm replaces it when the dialog has been given a dataset.
    dsPerPer->SetDataSet(PersonsModules::MDP().tbPerPer);
    acRecalcCuit->SetOnExecute([this](TAction&) { calcCuit(); });

    auto* layout = new QFormLayout(ClientArea());
    // The company name and the personal names sit in separate panels so that InitForm can hide one
    // group whole, labels included.
    pnlRzSoc = new QWidget(ClientArea());
    auto* rzSocLayout = new QFormLayout(pnlRzSoc);
    edRzSoc = Bound<TDBTextEdit>(*this, QStringLiteral("edRzSoc"), pnlRzSoc, dsPerPer, "RZ_SOC");
    rzSocLayout->addRow(QStringLiteral("Razón Soc.:"), edRzSoc);
    layout->addRow(pnlRzSoc);
    pnlNombres = new QWidget(ClientArea());
    auto* namesLayout = new QFormLayout(pnlNombres);
    edApellido = Bound<TDBTextEdit>(*this, QStringLiteral("edApellido"), pnlNombres, dsPerPer, "APELLIDO");
    namesLayout->addRow(QStringLiteral("Apellido :"), edApellido);
    edApellidoMaterno =
        Bound<TDBTextEdit>(*this, QStringLiteral("edApellidoMaterno"), pnlNombres, dsPerPer, "APELLIDO_MATERNO");
    namesLayout->addRow(QStringLiteral("Apellido Materno :"), edApellidoMaterno);
    edNombres = Bound<TDBTextEdit>(*this, QStringLiteral("edNombres"), pnlNombres, dsPerPer, "NOMBRES");
    namesLayout->addRow(QStringLiteral("Nombres :"), edNombres);
    layout->addRow(pnlNombres);
    cbDocTipo = BoundLookup(*this, QStringLiteral("cbDocTipo"), ClientArea(), dsPerPer, "DOC_TIPO_ID",
                            SourceOf(*this, QStringLiteral("dsDocTipo"), mdl.List(QStringLiteral("tbDocTipo"))),
                            QStringLiteral("DOC_TIPO_ID"), QStringLiteral("ABREV"));
    layout->addRow(QStringLiteral("Tipo Doc. :"), cbDocTipo);
    edNroDoc = Bound<TDBTextEdit>(*this, QStringLiteral("edNroDoc"), ClientArea(), dsPerPer, "NRO_DOC");
    layout->addRow(QStringLiteral("Nº Doc. :"), edNroDoc);
    cbSexo = BoundLookup(*this, QStringLiteral("cbSexo"), ClientArea(), dsPerPer, "SEXO_ID", dsSexo,
                         QStringLiteral("SEXO_ID"), QStringLiteral("SEXO"));
    layout->addRow(QStringLiteral("Sexo :"), cbSexo);
    edCuit = Bound<TDBCuitEdit>(*this, QStringLiteral("edCuit"), ClientArea(), dsPerPer, "CUIT");
    auto* cuitRow = new QHBoxLayout;
    cuitRow->addWidget(edCuit);
    auto* recalc = new TButton(ClientArea());
    recalc->SetAction(acRecalcCuit);
    // Enter walking the fields passes it by; a click or Alt+R runs it.
    recalc->setFocusPolicy(Qt::ClickFocus);
    cuitRow->addWidget(recalc);
    layout->addRow(QStringLiteral("C.U.I.T. :"), cuitRow);
    edFecNac = Bound<TDBDateEdit>(*this, QStringLiteral("edFecNac"), ClientArea(), dsPerPer, "FEC_NAC");
    layout->addRow(QStringLiteral("Fec. Nac. :"), edFecNac);
    // No field is bound to this box. BeforeShow loads the tree's key from PER_RELTIPO_ID and
    // PostData writes it back. It is read-only because a typed text would have no key behind it.
    cbPerRelTipo = CreateComponent<TPopupEdit>(QStringLiteral("cbPerRelTipo"), ClientArea());
    cbPerRelTipo->setReadOnly(true);
    frmPerRelTipo = CreateComponent<TfrmPerRelTipo>(QStringLiteral("frmPerRelTipo"), ClientArea());
    // Groups of relations are not relations themselves.
    frmPerRelTipo->AllowParentSelect = false;
    frmPerRelTipo->PopupEdit = cbPerRelTipo;
    cbPerRelTipo->SetPopupControl(frmPerRelTipo);
    layout->addRow(QStringLiteral("Relación :"), cbPerRelTipo);
    // The row's column is PER_RELEST_ID while the list's key is PER_REL_EST_ID; the spellings
    // differ and each has to stay as its own dataset has it.
    cbPerRelEstado =
        BoundLookup(*this, QStringLiteral("cbPerRelEstado"), ClientArea(), dsPerPer, "PER_RELEST_ID",
                    SourceOf(*this, QStringLiteral("dsPerRelEstado"), mdl.List(QStringLiteral("tbPerRelEstado"))),
                    QStringLiteral("PER_REL_EST_ID"), QStringLiteral("PER_REL_ESTADO"));
    layout->addRow(QStringLiteral("Estado :"), cbPerRelEstado);
    // One source serves both reason boxes; they differ only in the column of the row they write.
    TDataSource* const reasons = SourceOf(*this, QStringLiteral("dsPrtMotivos"), mdl.List(QStringLiteral("tbPrtMotivos")));
    // One group each for how the relation began and how it ended.
    const auto spanGroup = [&](const QString& title, const QString& suffix, const char* date, const char* reason,
                               TDBDateEdit*& dateEdit, TDBLookupComboBox*& reasonBox, TfrmLocalidad*& locality) {
        // The suffix completes the component names: "Alta" gives edFecAlta, cbMotAlta and
        // frmLocAlta. The last three parameters are references to member pointers, so each call
        // fills its own set of members.
        auto* group = new QGroupBox(title, ClientArea());
        auto* groupLayout = new QFormLayout(group);
        dateEdit = Bound<TDBDateEdit>(*this, u"edFec"_qs + suffix, group, dsPerPer, date);
        groupLayout->addRow(QStringLiteral("Fecha :"), dateEdit);
        reasonBox = BoundLookup(*this, u"cbMot"_qs + suffix, group, dsPerPer, reason, reasons,
                                QStringLiteral("PRT_MOT_ID"), QStringLiteral("MOTIVO"));
        groupLayout->addRow(QStringLiteral("Motivo :"), reasonBox);
        locality = CreateComponent<TfrmLocalidad>(u"frmLoc"_qs + suffix, group);
        groupLayout->addRow(locality);
        layout->addRow(group);
    };
    spanGroup(QStringLiteral(" Alta "), QStringLiteral("Alta"), "FEC_ALTA", "PRT_MOT_ALTA_ID", edFecAlta, cbMotAlta,
              frmLocAlta);
    spanGroup(QStringLiteral(" Baja "), QStringLiteral("Baja"), "FEC_BAJA", "PRT_MOT_BAJA_ID", edFecBaja, cbMotBaja,
              frmLocBaja);
    mmNota = Bound<TDBMemo>(*this, QStringLiteral("mmNota"), ClientArea(), dsPerPer, "NOTA");
    layout->addRow(QStringLiteral("Nota :"), mmNota);
    lbNota = new QLabel(QStringLiteral("(Nota : Para editar todos los campos, vaya a Gestión de Personas)"), ClientArea());
    layout->addRow(lbNota);

    // The CUIT follows the document and sex until the clerk gives one.
    const auto recalcWhileEmpty = [this] {
        // The editing test keeps a change of the sex box from writing to a row that is merely
        // being displayed. A CUIT already present is left alone here, whereas acRecalcCuit calls
        // calcCuit directly and replaces it.
        TFBClientDataSet* related = DataSet();
        if (related && related->IsEditing() && PerPerUnit::isBlank(PerPerUnit::field(related, "CUIT")))
            calcCuit();
    };
    connect(cbSexo, &QComboBox::currentIndexChanged, this, recalcWhileEmpty);
    // A reason belongs to a kind of relation: none is offered before one is chosen.
    connect(cbPerRelTipo, &QLineEdit::textChanged, this, [this] { enableReasons(); });
    // editingFinished comes on Enter or when the focus leaves, so no CUIT is worked out from a
    // half-typed number.
    connect(edNroDoc, &QLineEdit::editingFinished, this, recalcWhileEmpty);
}

void TdlgPerPer::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Personas relacionadas"));
}

TdlgPerPer::~TdlgPerPer()
{
    // The tree goes home while its home still stands.
    cbPerRelTipo->SetPopupControl(nullptr);
}

// The dataset has to be assigned before this call, since BeforeShow reads fields through DataSet()
// without a null test.
int TdlgPerPer::RunInsert()
{
    return ShowWithParamsNoResult({int(dmInsert), 0});
}

// In this mode PostData leaves out the checks on names and duplicate CUITs, and InitForm opens the
// sex list without a condition.
int TdlgPerPer::RunEdit()
{
    return ShowWithParamsNoResult({int(dmEdit), 0});
}

// Turns the caller's settings into the state of the controls and opens the data that AfterShow
// closes again.
void TdlgPerPer::InitForm()
{
    if (DataSet())
        dsPerPer->SetDataSet(DataSet());
    // Only the person's own data is locked. The relation's type, state, dates, reasons, localities
    // and note are not in this list and stay open to editing whatever the setting.
    for (QWidget* personField : std::initializer_list<QWidget*>{edRzSoc, edApellido, edApellidoMaterno, edNombres,
                                                                cbDocTipo, edNroDoc, edCuit, edFecNac, cbSexo})
        personField->setEnabled(m_editPersonData);
    acRecalcCuit->SetEnabled(m_editPersonData);
    acRecalcCuit->SetVisible(m_editPersonData);
    // An unset type, -1, becomes 2 and is kept in the member, so PostData then demands a surname
    // and names as for a natural person.
    if (m_perTipo < 0)
        m_perTipo = 2;
    TDataBaseDialog::InitForm();
    // Type 1 shows the company name alone, and any other value the personal names. For type 1 the
    // recalculation is then disabled even if person data may be edited, so this has to come after
    // the SetEnabled call above.
    pnlRzSoc->setVisible(m_perTipo == 1);
    pnlNombres->setVisible(m_perTipo != 1);
    if (m_perTipo == 1)
        acRecalcCuit->SetEnabled(false);
    // The conditions are changed while the list is closed and take effect with the Open below.
    // When inserting with m_perTipo 2, the list is asked for rows whose PER_TIPO_ID is 2; when
    // editing, no condition is added.
    tbSexo->Close();
    tbSexo->ClearConditions();
    if (Mode() == dmInsert)
        tbSexo->AddCondition(QStringLiteral("PER_TIPO_ID"), m_perTipo, coEqual, false);
    tbSexo->Open();
    frmPerRelTipo->OpenData();
}

// Overwrites whatever CUIT the row has, so a caller that must keep a typed one tests for blank
// first. Without a dataset in edit state, a document number and a chosen sex it does nothing and
// gives no message.
void TdlgPerPer::calcCuit()
{
    using namespace PerPerUnit;
    TFBClientDataSet* related = DataSet();
    // The sex is read from the box but the document number from the row, so the number has to have
    // reached the dataset before this runs.
    const Variant sex = cbSexo->EditValue();
    if (!related || !related->IsEditing() || field(related, "NRO_DOC")->IsNull() || sex.isEmptyOrNull())
        return;
    field(related, "CUIT")->SetAsString(CUITFromDNI(sex.toInt(), field(related, "NRO_DOC")->AsString()));
}

// The order matters: the checks run first and a failed one leaves through RaiseCliError, so a
// refused row has not been altered here and is not posted.
void TdlgPerPer::PostData()
{
    using namespace PerPerUnit;
    TFBClientDataSet* related = DataSet();
    if (field(related, "SEXO_ID")->IsNull())
        RaiseCliError(QStringLiteral("Debe seleccionar el sexo."));
    // Either a key picked in the tree or a type already stored is enough, so an existing row
    // passes even with nothing selected in the tree.
    if (frmPerRelTipo->IsKeyEmpty() && field(related, "PER_RELTIPO_ID")->IsNull())
        RaiseCliError(QStringLiteral("Debe seleccionar un tipo de relación."));
    if (field(related, "PER_RELEST_ID")->IsNull())
        RaiseCliError(QStringLiteral("Debe seleccionar un estado para la relación."));
    const TField* since = field(related, "FEC_ALTA");
    const TField* until = field(related, "FEC_BAJA");
    if (!since->IsNull() && !until->IsNull() && until->AsDateTime() < since->AsDateTime())
        RaiseCliError(QStringLiteral("La fecha de baja no puede ser mayor a la fecha de alta."));
    // A person chosen from the list is already known; only one typed here is checked.
    if (Mode() == dmInsert) {
        // Names are asked only of type 2; type 1, whose names panel is hidden, goes straight on to
        // the CUIT check.
        if (m_perTipo == 2) {
            if (isBlank(field(related, "APELLIDO")))
                RaiseCliError(QStringLiteral("Debe completar el campo Apellido."));
            if (isBlank(field(related, "NOMBRES")))
                RaiseCliError(QStringLiteral("Debe completar el campo Nombres."));
        }
        // The server keeps CUITs as their digits: dashes typed here would
        // never match one.
        const QString cuit = TDBCuitEdit::Digits(edCuit->text());
        // The lookup is skipped when the document number is Null or the box holds no digits. A
        // result other than 0 is the ID of a person who already has the CUIT.
        if (!field(related, "NRO_DOC")->IsNull() && !cuit.isEmpty() && PersonsModules::MDP().GetPerIDByCuit(cuit) != 0)
            RaiseCliError(QStringLiteral("Ya existe una Persona con ese CUIT."));
    }
    // An empty key leaves the stored type untouched; the check above has made sure that there is
    // one.
    if (!frmPerRelTipo->IsKeyEmpty())
        field(related, "PER_RELTIPO_ID")->SetValue(frmPerRelTipo->KeyValue());
    // A lookup that found nothing keeps the stored locality.
    for (const auto& [locality, id, name] : {std::tuple{frmLocAlta, "LOC_ALTA_ID", "LOCALIDAD_ALTA"},
                                             std::tuple{frmLocBaja, "LOC_BAJA_ID", "LOCALIDAD_BAJA"}}) {
        // Key and name are written together, so the row cannot pair a new locality's key with the
        // old one's name.
        if (locality->LocID() > 0) {
            field(related, id)->SetAsInteger(locality->LocID());
            field(related, name)->SetAsString(locality->Localidad());
        }
    }
    // A reason box without text has to lose its key too; otherwise MOTIVO_ALTA would be cleared
    // below while PRT_MOT_ALTA_ID still pointed to a reason.
    for (const auto& [reason, id] : {std::pair{cbMotAlta, "PRT_MOT_ALTA_ID"}, std::pair{cbMotBaja, "PRT_MOT_BAJA_ID"}})
        if (reason->currentText().isEmpty())
            field(related, id)->Clear();
    // The person's grid shows the texts of the row as the clerk left it.
    storeText(related, "PER_RELACION", cbPerRelTipo->text());
    storeText(related, "PER_ESTADO", cbPerRelEstado->currentText());
    storeText(related, "MOTIVO_ALTA", cbMotAlta->currentText());
    storeText(related, "MOTIVO_BAJA", cbMotBaja->currentText());
    // Posting comes last so that the keys and texts written above go in with the row.
    TDataBaseDialog::PostData();
}

// Goes by the tree's key rather than the text shown, the same test PostData uses before storing
// the type.
void TdlgPerPer::enableReasons()
{
    const bool chosen = !frmPerRelTipo->IsKeyEmpty();
    cbMotAlta->setEnabled(chosen);
    cbMotBaja->setEnabled(chosen);
}

// Does the reverse of the copying in PostData for the controls without a binding. Null columns are
// skipped, which leaves the tree or locality frame as it was.
void TdlgPerPer::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    const TField* relation = PerPerUnit::field(DataSet(), "PER_RELTIPO_ID");
    if (!relation->IsNull())
        frmPerRelTipo->SetKeyValue(relation->AsInteger());
    // Called directly because a row without a relation may change no text, and then textChanged
    // would not fire and the reason boxes would stay enabled.
    enableReasons();
    for (const auto& [locality, name] : {std::pair{frmLocAlta, "LOC_ALTA_ID"}, std::pair{frmLocBaja, "LOC_BAJA_ID"}}) {
        const TField* stored = PerPerUnit::field(DataSet(), name);
        if (!stored->IsNull())
            locality->SetLocID(stored->AsInteger());
    }
}

// Closes what InitForm opened and drops the sex condition, so that the one added for an insert
// does not outlast the run.
void TdlgPerPer::AfterShow()
{
    TDataBaseDialog::AfterShow();
    frmPerRelTipo->CloseData();
    tbSexo->ClearConditions();
    tbSexo->Close();
}

#include "moc_uPerPer.cpp"
