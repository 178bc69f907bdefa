/*
 * Edits one person in two steps. The first page takes the type, sex, document and CUIT, or a
 * person picked by search; NextFromFirstPage checks them and LoadPersona opens the person row and
 * moves on to the data page. There the menu tree chooses between general fields, fiscal fields and
 * the sub-record lists. m_perID carries the person between the steps and m_cuitIni the CUIT of the
 * first page. A dialog opened with a positive person id skips the first page. The data sets belong
 * to shared modules, so FormClose closes those it used and removes the filters left on the lookup
 * lists.
 */
#include "qntrcli/persons/uCustomPersona.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "common/qnUtils.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/core/uFrameLocalidad.h"
#include "qntrcli/datamodules/uBizCli.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/datamodules/uMDU.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/CuitEdit.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/uPerBanco.h"
#include "qntrcli/persons/uPerDisc.h"
#include "qntrcli/persons/uPerDom.h"
#include "qntrcli/persons/uPerEstud.h"
#include "qntrcli/persons/uPerHobby.h"
#include "qntrcli/persons/uPerMail.h"
#include "qntrcli/persons/uPerObSoc.h"
#include "qntrcli/persons/uPerPer.h"
#include "qntrcli/persons/uPerProf.h"
#include "qntrcli/persons/uPerTrab.h"
#include "qntrcli/persons/PersonPhoto.h"
#include "qntrcli/core/OpenPictureDialog.h"
#include "qntrcli/core/uDMI.h"
#include "qntrcli/persons/uPerTel.h"
#include "qntrcli/persons/uSelectPersonas.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBDisplays.h"
#include "vcl/DBTextEdits.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"
#include "vcl/grid/GridTreeListView.h"

#include <QAction>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QSplitter>
#include <QTabBar>
#include <QVBoxLayout>

namespace CustomPersonaUnit {

// FormCreate fills the %s by plain text replacement, so the text may hold that one kind of
// placeholder and no other format marks.
const QString WizardText = QStringLiteral(
    "Ingrese la información que se indica a continuación y luego presione [Siguiente] para continuar. \r\n"
    "Para poder avanzar debe elegir aquí el tipo de persona, el resto de la información si no desea completarla en "
    "este momento podrá hacerlo más tarde.\r\n"
    "ADVERTENCIA: Si no se ingresan los datos aquí solicitados, %s no podrá operar en el sistema.");
const QString NoPermissionText = QStringLiteral("No tiene permiso para acceder al contenido de esta opción.");
// Photos are keyed by this BZO_ID plus the person's id, whatever business object the dialog was
// opened for in m_bzoID. The search preview, LoadPersona and PostData must agree on it, or a photo
// saved by one would not be found by the others.
constexpr int PhotoBzoID = 7;

// Meant for columns the data set is expected to have. Where a column may be missing, as DEFECTO in
// deleteExecute, the code asks FindField and tests the pointer instead.
TField* field(TClientDataSet* dataSet, const char* name)
{
    return dataSet->FieldByName(QString::fromLatin1(name));
}

// Text made of spaces alone counts as blank, so a name of three spaces does not pass the
// required-field checks in PostData.
bool isBlank(const TField* value)
{
    return value->IsNull() || value->AsString().trimmed().isEmpty();
}

// A lookup list of TMDL behind a data source the dialog owns.
TDataSource* listSource(TdlgCustomPersona& dialog, const QString& name)
{
    // The source's name comes from the list's: "tbPerTipos" loses its first two letters and
    // becomes "dsPerTipos". List names passed here therefore need a two-letter prefix.
    return BoundControls::SourceOf(dialog, u"ds"_qs + name.mid(2), PersonsModules::MDL().List(name));
}

template <class Edit>
Edit* bound(TdlgCustomPersona& dialog, const QString& name, QWidget* parent, TDataSource* source, const char* fieldName)
{
    return BoundControls::Bound<Edit>(dialog, name, parent, source, fieldName);
}

TDBLookupComboBox* boundLookup(TdlgCustomPersona& dialog, const QString& name, QWidget* parent, TDataSource* source,
                               const char* fieldName, TDataSource* list, const QString& key, const QString& shown)
{
    return BoundControls::BoundLookup(dialog, name, parent, source, fieldName, list, key, shown);
}


void checkCuit(const QString& cuit)
{
    // An empty refusal means the CUIT is accepted; otherwise the refusal is itself the message
    // shown to the clerk.
    if (const QString refusal = CuitRefusal(cuit); !refusal.isEmpty())
        RaiseCliError(refusal);
}

// The sub-record lists' headers, as the clerk names the columns.
const QHash<QString, QString>& subRecordCaptions()
{
    // Captions are keyed by field name alone and shared by the sub-record lists, so NOMBRE reads
    // "Obra Social" and RZ_SOC reads "Banco" wherever they are used. A new list showing one of
    // these fields with another meaning needs its own caption. A field without an entry, such as
    // CBU or FEC_NAC, gets an empty caption from the lookup in addSubRecordPage.
    static const QHash<QString, QString> captions{
        {u"CALLE"_qs, u"Calle"_qs},            {u"PISO"_qs, u"Piso"_qs},
        {u"BARRIO"_qs, u"Barrio"_qs},          {u"NOM_FANTASIA"_qs, u"Empresa"_qs},
        {u"CARGO"_qs, u"Cargo"_qs},            {u"FEC_INI"_qs, u"Desde"_qs},
        {u"FEC_FIN"_qs, u"Hasta"_qs},          {u"NRO_REGISTRO"_qs, u"Nº Registro"_qs},
        {u"NUMERO"_qs, u"Número"_qs},          {u"DEPTO"_qs, u"Dpto."_qs},
        {u"LOCALIDAD"_qs, u"Localidad"_qs},    {u"CP"_qs, u"C.P."_qs},
        {u"DOM_CLASIF"_qs, u"Clasificación"_qs}, {u"COD_AREA"_qs, u"Cód. Área"_qs},
        {u"NRO_TEL"_qs, u"Nro. Teléf."_qs},    {u"TEL_CLASIF"_qs, u"Clasificación"_qs},
        {u"MAIL"_qs, u"E-Mail"_qs},            {u"MAIL_CLASIF"_qs, u"Clasificación"_qs},
        {u"HOBBY"_qs, u"Hobby"_qs},            {u"DISC_TIPO"_qs, u"Discapacidad"_qs},
        {u"NRO_CERTIFICADO"_qs, u"Nº Certificado"_qs}, {u"NIVEL_ESTUDIO"_qs, u"Nivel"_qs},
        {u"TITULO"_qs, u"Título"_qs},          {u"INSTITUCION"_qs, u"Lugar de Estudio"_qs},
        {u"PROFESION"_qs, u"Profesión"_qs},    {u"NRO_MATRICULA"_qs, u"Nº Matrícula"_qs},
        {u"SIGLA"_qs, u"Sigla"_qs},            {u"NOMBRE"_qs, u"Obra Social"_qs},
        {u"NRO_AFILIADO"_qs, u"Nº Afiliado"_qs}, {u"RZ_SOC"_qs, u"Banco"_qs},
        {u"NOM_SUC"_qs, u"Sucursal"_qs},       {u"ALIAS"_qs, u"Alias"_qs},
        {u"RzSoc"_qs, u"Razón social"_qs},    {u"PER_RELACION"_qs, u"Relación"_qs},
        {u"CTA_TIPO"_qs, u"Tipo Cuenta"_qs},   {u"NRO_CTA"_qs, u"Nº Cuenta"_qs}};
    return captions;
}

} // namespace CustomPersonaUnit

// The action set-up has to run before the layout: createFirstPage copies the hints of the two
// search actions into their captions, and those hints are set in createActions. The handlers
// capture only the dialog, so they can name widgets that do not exist yet, as long as they run
// after createLayout.
TdlgCustomPersona::TdlgCustomPersona(QWidget* owner)
    : TDataBaseDialog(owner)
    , tbPerMenu(CreateComponent<TFBClientDataSet>(QStringLiteral("tbPerMenu")))
    , dsPerMenu(CreateComponent<TDataSource>(QStringLiteral("dsPerMenu")))
    , dsPersona(CreateComponent<TDataSource>(QStringLiteral("dsPersona")))
    , acInsert(CreateAction(QStringLiteral("acInsert"), QStringLiteral("Nuevo")))
    , acEdit(CreateAction(QStringLiteral("acEdit"), QStringLiteral("Editar")))
    , acDelete(CreateAction(QStringLiteral("acDelete"), QStringLiteral("Eliminar")))
    , acSelectPer(CreateAction(QStringLiteral("acSelectPer"), QStringLiteral("Seleccionar")))
    , acSearchPers(CreateAction(QStringLiteral("acSearchPers"), QString()))
    , acUndoSearchPer(CreateAction(QStringLiteral("acUndoSearchPer"), QString()))
    , acSetFocusMenu(CreateAction(QStringLiteral("acSetFocusMenu"), QString()))
    , acRecalcCuit(CreateAction(QStringLiteral("acRecalcCuit"), QStringLiteral("&Recalcular CUIT")))
{
    // The menu comes from the server through its own provider and is selected by the FRM_NAME
    // parameter, which OpenPerMenu fills before opening it. Unlike the menu, the person row is not
    // owned here: dsPersona points at the tbPersona of the shared module.
    TMDU& mdu = PersonsModules::MDU();
    tbPerMenu->SetRemoteServer(&mdu.shcMDU());
    tbPerMenu->SetProviderName(QStringLiteral("prPerMenu"));
    tbPerMenu->Params().CreateParam(ftString, QStringLiteral("FRM_NAME"), TParamType::Input);
    dsPerMenu->SetDataSet(tbPerMenu);
    dsPersona->SetDataSet(PersonsModules::MDP().tbPersona);
    createActions();
    createLayout();
}

void TdlgCustomPersona::createActions()
{
    acInsert->SetShortCut(QKeySequence(Qt::Key_Insert));
    acEdit->SetShortCut(QKeySequence(Qt::Key_F2));
    acDelete->SetShortCut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    acSelectPer->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_Insert));
    acSearchPers->SetHint(QStringLiteral("Buscar Persona"));
    acSearchPers->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_B));
    acUndoSearchPer->SetHint(QStringLiteral("Deshacer búsqueda de persona"));
    acUndoSearchPer->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    acSetFocusMenu->SetShortCut(QKeySequence(Qt::Key_F4));

    acInsert->SetOnExecute([this](TAction&) { insertExecute(); });
    acEdit->SetOnExecute([this](TAction&) { editExecute(); });
    acDelete->SetOnExecute([this](TAction&) { deleteExecute(); });
    acSelectPer->SetOnExecute([this](TAction&) { SelectPerRel(); });
    acSearchPers->SetOnExecute([this](TAction&) { searchPerson(); });
    acUndoSearchPer->SetOnExecute([this](TAction&) { undoSearchPerson(); });
    acSetFocusMenu->SetOnExecute([this](TAction&) {
        if (!trlMenu->hasFocus())
            TrySetFocus(trlMenu);
    });
    acRecalcCuit->SetOnExecute([this](TAction&) { CalcCuit(); });

    // Enables an action when the list on the active page is open and has rows. On the first page,
    // and on pages without a list, it returns without touching the action's state, so
    // deleteExecute tests the data set again for itself.
    const auto withRows = [this](TAction& action) {
        if (OnFirstPage() || !pcDatos->ActivePage() || !m_pageDataSets.contains(pcDatos->ActivePage()))
            return;
        TFBClientDataSet* dataSet = activePageDataSet();
        action.SetEnabled(dataSet && dataSet->Active() && !dataSet->IsEmpty());
    };
    acEdit->SetOnUpdate([this, withRows](TAction& action) {
        withRows(action);
        // Hobbies are only added and removed.
        if (pcDatos->ActivePage() == tsHobbys)
            action.SetEnabled(false);
    });
    acDelete->SetOnUpdate(withRows);
    // Insert needs just a list on the page, not rows in it, since an empty list is where the first
    // row is added. The general, fiscal and no-permission pages have no list and so disable it.
    acInsert->SetOnUpdate([this](TAction& action) { action.SetEnabled(!OnFirstPage() && activePageDataSet()); });
    acSelectPer->SetOnUpdate([this](TAction& action) {
        action.SetEnabled(!OnFirstPage() && pcDatos->ActivePage() == tsPersonas);
    });
    acSearchPers->SetOnUpdate([this](TAction& action) { action.SetEnabled(OnFirstPage()); });
    // There is a search to undo only while the first page holds a picked person, that is, with
    // m_perID above 0.
    acUndoSearchPer->SetOnUpdate([this](TAction& action) { action.SetEnabled(OnFirstPage() && m_perID > 0); });
}

void TdlgCustomPersona::createLayout()
{
    using namespace CustomPersonaUnit;
    auto* splitter = new QSplitter(ClientArea());
    (new QVBoxLayout(ClientArea()))->addWidget(splitter);

    // Holds the picture and the menu tree in the same place; setLeftPanel shows one of them at a
    // time.
    auto* left = new QWidget(splitter);
    // Wide enough for the menu's captions once the tree replaces the picture.
    left->setMinimumWidth(180);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    imgLeft = new QLabel(left);
    imgLeft->setObjectName(QStringLiteral("imgLeft"));
    imgLeft->setMinimumWidth(140);
    leftLayout->addWidget(imgLeft);
    trlMenu = CreateComponent<GridTreeListView>(QStringLiteral("trlMenu"), left);
    trlMenu->SetDataSource(dsPerMenu);
    // The tree is built from flat rows: PER_MENU_ID identifies a row, PARENT_ID names the row it
    // hangs from, and 255 as PARENT_ID marks the top level.
    trlMenu->SetKeyField(QStringLiteral("PER_MENU_ID"));
    trlMenu->SetParentField(QStringLiteral("PARENT_ID"));
    trlMenu->SetRootValue(255);
    GridColumn menuColumn;
    menuColumn.fieldName = QStringLiteral("CAPTION");
    menuColumn.caption = QStringLiteral("Menú");
    trlMenu->SetColumns({menuColumn});
    leftLayout->addWidget(trlMenu);
    // Moving through the tree, by mouse or keyboard, changes the page at once. On the first page
    // the signal is ignored, because BeforeShow opens and expands the menu there while no person
    // is loaded yet.
    connect(trlMenu->DataController(), &DataSetTreeModel::currentIndexChanged, this, [this] {
        if (!OnFirstPage())
            ShowMenuTab();
    });

    pcMain = CreateComponent<TPageControl>(QStringLiteral("pcMain"), splitter);
    // With the tabs hidden the clerk cannot jump to the data page directly: the way there is
    // NextFromFirstPage with its checks, or LoadPersona when the dialog opens on a known person.
    pcMain->tabBar()->hide();
    tsInicial = CreateComponent<TTabSheet>(QStringLiteral("tsInicial"), pcMain, QStringLiteral("Inicial"));
    (new QVBoxLayout(tsInicial))->addWidget(createFirstPage());
    tsDatos = CreateComponent<TTabSheet>(QStringLiteral("tsDatos"), pcMain, QStringLiteral("Datos"));
    auto* dataLayout = new QVBoxLayout(tsDatos);
    DBRzSoc = bound<TDBLabel>(*this, QStringLiteral("DBRzSoc"), tsDatos, dsPersona, "RzSoc");
    dataLayout->addWidget(DBRzSoc);
    auto* buttons = new QHBoxLayout;
    for (TAction* action : {acInsert, acEdit, acDelete, acSelectPer}) {
        auto* button = new TButton(tsDatos);
        button->SetAction(action);
        // The buttons never take the focus, so clicking one leaves it in the grid and the keyboard
        // keeps working on the list.
        button->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    dataLayout->addLayout(buttons);
    pcDatos = CreateComponent<TPageControl>(QStringLiteral("pcDatos"), tsDatos);
    // Hidden tabs leave the menu as the clerk's way to change page, which matters because
    // ShowMenuTab is where the user's right to see a page is checked.
    pcDatos->tabBar()->hide();
    dataLayout->addWidget(pcDatos, 1);

    tsGeneral = CreateComponent<TTabSheet>(QStringLiteral("tsGeneral"), pcDatos, QStringLiteral("General"));
    (new QVBoxLayout(tsGeneral))->addWidget(createGeneralPage());
    tsFiscal = CreateComponent<TTabSheet>(QStringLiteral("tsFiscal"), pcDatos, QStringLiteral("Datos Fiscales"));
    (new QVBoxLayout(tsFiscal))->addWidget(createFiscalPage());
    TMDP& mdp = PersonsModules::MDP();
    // The component names of these pages are data, not just labels: ShowMenuTab looks a page up by
    // the TAB_NAME stored in the menu and asks for the user's rights with that same name. Renaming
    // one here cuts it off from its menu row.
    tsDomicilios = addSubRecordPage(QStringLiteral("tsDomicilios"), QStringLiteral("Domicilios"), mdp.tbPerDom,
                                    {"DEFECTO", "CALLE", "NUMERO", "PISO", "DEPTO", "BARRIO", "LOCALIDAD", "CP",
                                     "DOM_CLASIF"});
    tsTelefonos = addSubRecordPage(QStringLiteral("tsTelefonos"), QStringLiteral("Teléfonos"), mdp.tbPerTel,
                                   {"DEFECTO", "COD_AREA", "NRO_TEL", "TEL_CLASIF"});
    tsMails = addSubRecordPage(QStringLiteral("tsMails"), QStringLiteral("E-Mail"), mdp.tbPerMail,
                               {"DEFECTO", "MAIL", "MAIL_CLASIF"});
    tsHobbys = addSubRecordPage(QStringLiteral("tsHobbys"), QStringLiteral("Hobbys"), mdp.tbPerHobby, {"HOBBY"});
    tsPersonas = addSubRecordPage(QStringLiteral("tsPersonas"), QStringLiteral("Personas"), mdp.tbPerPer,
                                  {"RzSoc", "PER_RELACION", "NRO_DOC", "CUIT", "FEC_NAC", "Edad"});
    tsLaborales = addSubRecordPage(QStringLiteral("tsLaborales"), QStringLiteral("Laborales"), mdp.tbPerTrab,
                                   {"DEFECTO", "NOM_FANTASIA", "CARGO", "FEC_INI", "FEC_FIN"});
    tsDiscapacidades = addSubRecordPage(QStringLiteral("tsDiscapacidades"), QStringLiteral("Discapacidades"),
                                        mdp.tbPerDisc, {"DISC_TIPO", "NRO_CERTIFICADO"});
    tsEstudios = addSubRecordPage(QStringLiteral("tsEstudios"), QStringLiteral("Estudios"), mdp.tbPerEstud,
                                  {"NIVEL_ESTUDIO", "TITULO", "INSTITUCION"});
    tsProfesiones = addSubRecordPage(QStringLiteral("tsProfesiones"), QStringLiteral("Profesiones"), mdp.tbPerProf,
                                     {"DEFECTO", "PROFESION", "NRO_MATRICULA", "NRO_REGISTRO", "FEC_INI", "FEC_FIN"});
    tsObSociales = addSubRecordPage(QStringLiteral("tsObSociales"), QStringLiteral("Obras Sociales"),
                                    mdp.tbPerObSoc, {"DEFECTO", "SIGLA", "NOMBRE", "NRO_AFILIADO", "FEC_INI", "FEC_FIN"});
    tsBancos = addSubRecordPage(QStringLiteral("tsBancos"), QStringLiteral("Bancos"), mdp.tbPerBanco,
                                {"DEFECTO", "RZ_SOC", "NOM_SUC", "CBU", "ALIAS", "CTA_TIPO", "NRO_CTA"});
    // Shown in place of a page the user may not see, and also the active page until LoadPersona
    // shows the general one.
    tsEmpty = CreateComponent<TTabSheet>(QStringLiteral("tsEmpty"), pcDatos, QString());
    auto* noPermission = new QLabel(NoPermissionText, tsEmpty);
    noPermission->setObjectName(QStringLiteral("lbEmpty"));
    noPermission->setAlignment(Qt::AlignCenter);
    (new QVBoxLayout(tsEmpty))->addWidget(noPermission);
    splitter->setStretchFactor(1, 1);
}

// Lays the page out as two form columns of equal width, 12 pixels apart. The left column is
// returned and the right one comes back through the reference, so the caller passes a null pointer
// and must not use it before the call.
QFormLayout* TdlgCustomPersona::TwoColumns(QWidget* Page, QFormLayout*& Right)
{
    auto* columns = new QHBoxLayout(Page);
    auto* left = new QFormLayout;
    Right = new QFormLayout;
    for (QFormLayout* column : {left, Right})
        column->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    columns->addLayout(left, 1);
    columns->addSpacing(12);
    columns->addLayout(Right, 1);
    return left;
}

// Must run before createGeneralPage, which takes the list source of cbSexoIni for its own sex box.
// None of these boxes is bound to the person row: LoadPersona copies their values into it, and
// just where the row has none.
QWidget* TdlgCustomPersona::createFirstPage()
{
    using namespace CustomPersonaUnit;
    auto* page = new QWidget;
    auto* layout = new QFormLayout(page);
    lbWizard = new QLabel(page);
    lbWizard->setObjectName(QStringLiteral("lbWizard"));
    lbWizard->setWordWrap(true);
    layout->addRow(lbWizard);
    cbPerTipos = CreateComponent<TLookupComboBox>(QStringLiteral("cbPerTipos"), page);
    cbPerTipos->SetListSource(listSource(*this, QStringLiteral("tbPerTipos")));
    cbPerTipos->SetKeyFieldNames(QStringLiteral("PER_TIPO_ID"));
    cbPerTipos->SetListFieldNames(QStringLiteral("PER_TIPO"));
    // The signal also fires when code changes the selection, so picking the default type or a
    // searched person runs perTipoChanged too. A selection set to the value it already has does
    // not fire, which is why some callers invoke perTipoChanged themselves.
    connect(cbPerTipos, &QComboBox::currentIndexChanged, this, [this] { perTipoChanged(); });
    layout->addRow(QStringLiteral("Tipo de Persona :"), cbPerTipos);
    cbSexoIni = CreateComponent<TLookupComboBox>(QStringLiteral("cbSexoIni"), page);
    cbSexoIni->SetListSource(listSource(*this, QStringLiteral("tbSexo")));
    cbSexoIni->SetKeyFieldNames(QStringLiteral("SEXO_ID"));
    cbSexoIni->SetListFieldNames(QStringLiteral("SEXO"));
    connect(cbSexoIni, &QComboBox::currentIndexChanged, this, [this] { CalcCuitIni(); });
    layout->addRow(QStringLiteral("Sexo :"), cbSexoIni);
    edMatricula = CreateComponent<TMaskEdit>(QStringLiteral("edMatricula"), page);
    // At most eight digits.
    edMatricula->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,8}")), edMatricula));
    connect(edMatricula, &QLineEdit::editingFinished, this, [this] {
        // The box leaves the document only when the clerk moves on: the error
        // box taking the focus would otherwise refuse the document again.
        if (!edMatricula->isActiveWindow())
            return;
        // The focus is given back through a queued call, which runs after the focus change now in
        // progress; set directly, it could be overridden by that change. The box is also the
        // context object of the call, so the call is dropped if the box is destroyed first. The
        // exception goes on afterwards so that the refusal still reaches the clerk.
        try {
            CalcCuitIni();
        } catch (...) {
            // A refused document keeps the clerk in its box to correct it,
            // rather than on the CUIT that Enter was moving to.
            QMetaObject::invokeMethod(
                edMatricula,
                [edit = edMatricula] {
                    edit->setFocus();
                    edit->selectAll();
                },
                Qt::QueuedConnection);
            throw;
        }
    });
    layout->addRow(QStringLiteral("Nº Documento :"), edMatricula);
    edCUITCalc = CreateComponent<TMaskEdit>(QStringLiteral("edCUITCalc"), page);
    // The mask supplies the dashes, as in 20-12345678-6. NextFromFirstPage strips them again
    // before the CUIT is checked or searched for.
    edCUITCalc->setInputMask(QStringLiteral("99-99999999-9; "));
    layout->addRow(QStringLiteral("C.U.I.T. :"), edCUITCalc);
    edRzSocIni = CreateComponent<TTextEdit>(QStringLiteral("edRzSocIni"), page);
    layout->addRow(edRzSocIni);
    imgPerIni = new QLabel(page);
    imgPerIni->setObjectName(QStringLiteral("imgPerIni"));
    layout->addRow(imgPerIni);
    auto* search = new QHBoxLayout;
    for (TAction* action : {acSearchPers, acUndoSearchPer}) {
        // The buttons read their hints: a button shows its action's caption
        // again whenever the action changes.
        action->SetCaption(action->Hint());
        auto* button = new TButton(page);
        button->SetAction(action);
        search->addWidget(button);
    }
    layout->addRow(search);
    return page;
}

// pnlRzSoc and pnlNombres are alternatives: LoadPersona shows the first for a juridical person and
// the second for the others, so each has its own inner layout and can be hidden as a block.
QWidget* TdlgCustomPersona::createGeneralPage()
{
    using namespace CustomPersonaUnit;
    auto* page = new QWidget;
    QFormLayout* right = nullptr;
    QFormLayout* layout = TwoColumns(page, right);
    pnlRzSoc = new QWidget(page);
    auto* rzSocLayout = new QFormLayout(pnlRzSoc);
    edRzSoc = bound<TDBTextEdit>(*this, QStringLiteral("edRzSoc"), pnlRzSoc, dsPersona, "RZ_SOC");
    rzSocLayout->addRow(QStringLiteral("Razón Soc.:"), edRzSoc);
    layout->addRow(pnlRzSoc);
    pnlNombres = new QWidget(page);
    auto* namesLayout = new QFormLayout(pnlNombres);
    edApellido = bound<TDBTextEdit>(*this, QStringLiteral("edApellido"), pnlNombres, dsPersona, "APELLIDO");
    namesLayout->addRow(QStringLiteral("Apellido :"), edApellido);
    edApellidoMaterno =
        bound<TDBTextEdit>(*this, QStringLiteral("edApellidoMaterno"), pnlNombres, dsPersona, "APELLIDO_MATERNO");
    namesLayout->addRow(QStringLiteral("Apellido Materno :"), edApellidoMaterno);
    edNombres = bound<TDBTextEdit>(*this, QStringLiteral("edNombres"), pnlNombres, dsPersona, "NOMBRES");
    namesLayout->addRow(QStringLiteral("Nombres :"), edNombres);
    layout->addRow(pnlNombres);
    cbDocTipo = boundLookup(*this, QStringLiteral("cbDocTipo"), page, dsPersona, "DOC_TIPO_ID",
                            listSource(*this, QStringLiteral("tbDocTipo")), QStringLiteral("DOC_TIPO_ID"),
                            QStringLiteral("ABREV"));
    layout->addRow(QStringLiteral("Tipo Doc. :"), cbDocTipo);
    edNroDoc = bound<TDBTextEdit>(*this, QStringLiteral("edNroDoc"), page, dsPersona, "NRO_DOC");
    edNroDoc->setMaxLength(10);
    // Fills the CUIT just while it is blank, so correcting the document never overwrites a CUIT
    // already stored or typed. Replacing an existing one takes the recalculation button, which
    // calls CalcCuit without this test.
    connect(edNroDoc, &QLineEdit::editingFinished, this, [this] {
        if (CustomPersonaUnit::isBlank(CustomPersonaUnit::field(DataSet(), "CUIT")))
            CalcCuit();
    });
    layout->addRow(QStringLiteral("Nº Doc. :"), edNroDoc);
    // Shares its list with cbSexoIni on the first page. Filtering it in OpenSexos therefore
    // changes what both boxes offer.
    cbSexo = boundLookup(*this, QStringLiteral("cbSexo"), page, dsPersona, "SEXO_ID", cbSexoIni->ListSource(),
                         QStringLiteral("SEXO_ID"), QStringLiteral("SEXO"));
    // The signal fires for changes made by code as well as by the clerk, so the row must be in
    // edit before its CUIT is looked at and computed.
    connect(cbSexo, &QComboBox::currentIndexChanged, this, [this] {
        if (DataSet() && DataSet()->IsEditing() && CustomPersonaUnit::isBlank(CustomPersonaUnit::field(DataSet(), "CUIT")))
            CalcCuit();
    });
    layout->addRow(QStringLiteral("Sexo :"), cbSexo);
    edCuit = bound<TDBCuitEdit>(*this, QStringLiteral("edCuit"), page, dsPersona, "CUIT");
    auto* cuitRow = new QHBoxLayout;
    cuitRow->addWidget(edCuit);
    auto* recalc = new TButton(page);
    recalc->SetAction(acRecalcCuit);
    // Clicked or pressed with Alt+R: Enter walking the fields passes it by
    // instead of pressing it over and over.
    recalc->setFocusPolicy(Qt::ClickFocus);
    cuitRow->addWidget(recalc);
    layout->addRow(QStringLiteral("C.U.I.T. :"), cuitRow);
    cbEstCivil = boundLookup(*this, QStringLiteral("cbEstCivil"), page, dsPersona, "EST_CIVIL_ID",
                             listSource(*this, QStringLiteral("tbEstCivil")), QStringLiteral("EST_CIVIL_ID"),
                             QStringLiteral("EST_CIVIL"));
    layout->addRow(QStringLiteral("Estado Civil :"), cbEstCivil);
    cbPais = boundLookup(*this, QStringLiteral("cbPais"), page, dsPersona, "PAIS_ID",
                         listSource(*this, QStringLiteral("tbPaises")), QStringLiteral("PAIS_ID"),
                         QStringLiteral("PAIS"));
    layout->addRow(QStringLiteral("Nacionalidad :"), cbPais);
    cbSitLaboral = boundLookup(*this, QStringLiteral("cbSitLaboral"), page, dsPersona, "SIT_LABORAL_ID",
                               listSource(*this, QStringLiteral("tbSitLaboral")), QStringLiteral("SIT_LABORAL_ID"),
                               QStringLiteral("SIT_LABORAL"));
    layout->addRow(QStringLiteral("Situación laboral :"), cbSitLaboral);
    edFecNac = bound<TDBDateEdit>(*this, QStringLiteral("edFecNac"), page, dsPersona, "FEC_NAC");
    right->addRow(QStringLiteral("Fec. Nac. :"), edFecNac);
    frmLocNac = CreateComponent<TfrmLocalidad>(QStringLiteral("frmLocNac"), page);
    right->addRow(frmLocNac);
    edFecDefun = bound<TDBDateEdit>(*this, QStringLiteral("edFecDefun"), page, dsPersona, "FEC_DEFUN");
    right->addRow(QStringLiteral("Fec. Defunción :"), edFecDefun);
    frmLocDefun = CreateComponent<TfrmLocalidad>(QStringLiteral("frmLocDefun"), page);
    right->addRow(frmLocDefun);
    auto* images = CreateComponent<TDataSource>(QStringLiteral("dsImages"));
    images->SetDataSet(PersonsModules::MDP().tbImages);
    imgFoto = bound<TDBImage>(*this, QStringLiteral("imgFoto"), page, images, "IMAGEN");
    imgFoto->setMinimumSize(120, 120);
    // With this policy Qt builds the context menu from the actions added to the image below, so a
    // further photo command needs no more than another addAction.
    imgFoto->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(imgFoto->addAction(QStringLiteral("Cargar...")), &QAction::triggered, this, [this] {
        if (DMI().iPictureDialog->Execute(this))
            LoadFoto(DMI().iPictureDialog->FileName());
    });
    connect(imgFoto->addAction(QStringLiteral("Borrar")), &QAction::triggered, this, [this] { ClearFoto(); });
    right->addRow(QStringLiteral("Foto :"), imgFoto);
    return page;
}

QWidget* TdlgCustomPersona::createFiscalPage()
{
    using namespace CustomPersonaUnit;
    auto* page = new QWidget;
    QFormLayout* right = nullptr;
    QFormLayout* layout = TwoColumns(page, right);
    cbIvaClasif = boundLookup(*this, QStringLiteral("cbIvaClasif"), page, dsPersona, "IVA_CLASIF_ID",
                              listSource(*this, QStringLiteral("tbIvaClasifAsgn")), QStringLiteral("IVA_CLASIF_ID"),
                              QStringLiteral("IVA_CLASIF"));
    layout->addRow(QStringLiteral("Clasif. IVA :"), cbIvaClasif);
    edIbNro = bound<TDBTextEdit>(*this, QStringLiteral("edIbNro"), page, dsPersona, "IB_NRO");
    layout->addRow(QStringLiteral("Nº Ingresos Brutos :"), edIbNro);
    cbIbTipo = boundLookup(*this, QStringLiteral("cbIbTipo"), page, dsPersona, "IB_TIPO_ID",
                           listSource(*this, QStringLiteral("tbIIBBTipos")), QStringLiteral("IB_TIPO_ID"),
                           QStringLiteral("IB_TIPO_DESCR"));
    layout->addRow(QStringLiteral("Tipo Ingresos Brutos :"), cbIbTipo);
    cbIbActiv = boundLookup(*this, QStringLiteral("cbIbActiv"), page, dsPersona, "IB_ACTIV_ID",
                            listSource(*this, QStringLiteral("tbIIBBActividades")), QStringLiteral("IB_ACTIV_ID"),
                            QStringLiteral("IB_ACTIV"));
    layout->addRow(QStringLiteral("Actividad :"), cbIbActiv);
    edFecIniActiv = bound<TDBDateEdit>(*this, QStringLiteral("edFecIniActiv"), page, dsPersona, "FEC_INI_ACTIV");
    layout->addRow(QStringLiteral("Fec. Inicio Actividad :"), edFecIniActiv);
    cbImptoGanClasif = boundLookup(*this, QStringLiteral("cbImptoGanClasif"), page, dsPersona, "IMPTO_GAN_CLASIF_ID",
                                   listSource(*this, QStringLiteral("tbImptoGanClasif")),
                                   QStringLiteral("IMPTO_GAN_CLASIF_ID"), QStringLiteral("IMPTO_GAN_CLASIF"));
    layout->addRow(QStringLiteral("Ganancias :"), cbImptoGanClasif);
    cbImptoSsClasif = boundLookup(*this, QStringLiteral("cbImptoSsClasif"), page, dsPersona, "IMPTO_SS_CLASIF_ID",
                                  listSource(*this, QStringLiteral("tbImptoSsClasif")),
                                  QStringLiteral("IMPTO_SS_CLASIF_ID"), QStringLiteral("IMPTO_SS_CLASIF"));
    layout->addRow(QStringLiteral("Seguridad Social :"), cbImptoSsClasif);
    chkConvMulti = bound<TDBCheckBox>(*this, QStringLiteral("chkConvMulti"), page, dsPersona, "CONV_MULTI");
    chkConvMulti->setText(QStringLiteral("Contribuyente Conv. Multilateral"));
    right->addRow(chkConvMulti);
    // These two boxes are not bound to the row. LoadPersona turns the stored flags into an index,
    // 0 for "No" and 1 for "Si", and PostData turns the text back into a flag by comparing it with
    // "Si". The order of the items and their exact texts must stay in step with both methods.
    for (auto [box, name, caption] : {std::tuple{&cbPep, "cbPep", "PEP :"},
                                      std::tuple{&cbSujetoObligado, "cbSujetoObligado", "Sujeto Obligado :"}}) {
        *box = CreateComponent<TComboBox>(QString::fromLatin1(name), page);
        (*box)->addItems({QStringLiteral("No"), QStringLiteral("Si")});
        right->addRow(QString::fromUtf8(caption), *box);
    }
    edFecInscrip = bound<TDBDateEdit>(*this, QStringLiteral("edFecInscrip"), page, dsPersona, "FEC_INSCRIP");
    right->addRow(QStringLiteral("Fec. Inscripción :"), edFecInscrip);
    edNroInscrip = bound<TDBTextEdit>(*this, QStringLiteral("edNroInscrip"), page, dsPersona, "NRO_INSCRIP");
    right->addRow(QStringLiteral("Nro. Inscripción :"), edNroInscrip);
    edFecConstitucion =
        bound<TDBDateEdit>(*this, QStringLiteral("edFecConstitucion"), page, dsPersona, "FEC_CONSTITUCION");
    right->addRow(QStringLiteral("Fec. Contrato :"), edFecConstitucion);
    edWeb = bound<TDBTextEdit>(*this, QStringLiteral("edWeb"), page, dsPersona, "WEB");
    right->addRow(QStringLiteral("Web :"), edWeb);
    return page;
}

// Builds one list page and registers it, so that the actions can find its data set. Component
// names derive from the page's: "tsDomicilios" gives "dsDomicilios" and "grdDomicilios". Adding a
// page also takes a branch in insertExecute and editExecute.
TTabSheet* TdlgCustomPersona::addSubRecordPage(const QString& name, const QString& caption, TFBClientDataSet* dataSet,
                                               std::initializer_list<const char*> columns)
{
    auto* page = CreateComponent<TTabSheet>(name, pcDatos, caption);
    auto* source = CreateComponent<TDataSource>(u"ds"_qs + name.mid(2), page);
    source->SetDataSet(dataSet);
    auto* grid = CreateComponent<GridTableView>(u"grd"_qs + name.mid(2), page);
    grid->SetDataSource(source);
    for (const char* fieldName : columns) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(fieldName);
        column.caption = CustomPersonaUnit::subRecordCaptions().value(column.fieldName);
        // The default-row flag is drawn as a check box. Its caption is set here because the
        // caption table has no entry for it.
        if (column.fieldName == QStringLiteral("DEFECTO")) {
            column.caption = QStringLiteral("Pred.");
            column.checkColumn = true;
        }
        grid->AddColumn(column);
    }
    WireGridMouse(*grid);
    (new QVBoxLayout(page))->addWidget(grid);
    // activePageDataSet reads this map. A page left out of it counts as having no list, which
    // disables insertion there and makes deleteExecute do nothing.
    m_pageDataSets.insert(page, dataSet);
    m_pageGrids.insert(page, grid);
    return page;
}

void TdlgCustomPersona::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetDataSet(PersonsModules::MDP().tbPersona);
    pcMain->SetActivePage(tsInicial);
    pcDatos->SetActivePage(tsEmpty);
    // The tree stays hidden until LoadPersona has opened a person, since its pages have no row to
    // show before that.
    setLeftPanel(false);
    lbWizard->setText(QString(CustomPersonaUnit::WizardText).replace(QStringLiteral("%s"), QStringLiteral("la persona")));
    acOk()->SetCaption(QStringLiteral("Siguiente >"));
    // One button serves both steps. On the first page it runs the checks and loads the person;
    // once LoadPersona has changed the page, the same button closes the dialog with the OK result.
    acOk()->SetOnExecute([this](TAction&) {
        if (OnFirstPage())
            NextFromFirstPage();
        else
            SetModalResult(OkResult());
    });
    LockInicial(false);
}

// Needs at least four parameters: this class takes the business object from position 2 and the
// person id from position 3. An id of 0 or less means that no person is chosen yet. BeforeShow
// depends on both values, so they must be set before it runs.
void TdlgCustomPersona::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    if (Params.array().size() < 4)
        throw Exception(QStringLiteral("Faltan parámetros: el diálogo de personas necesita el objeto de negocio y la persona."));
    m_bzoID = Params[2].toInt();
    m_perID = Params[3].toInt();
    // The VAT classes offered are those of the role's kind of party.
    TFBClientDataSet* vatClasses = PersonsModules::MDL().List(QStringLiteral("tbIvaClasifAsgn"));
    // The list is closed before its parameter changes and opened after it, so its rows are fetched
    // for the new BZO_ID. It is shared, so FormClose clears the parameter again.
    vatClasses->Close();
    vatClasses->Params().ParamByName(QStringLiteral("BZO_ID")).SetAsInteger(m_bzoID);
    vatClasses->Open();
}

void TdlgCustomPersona::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    // Without a person the dialog stays on the first page with a default type. With one,
    // LoadPersona goes straight to the data page and is told not to open the role data.
    if (m_perID <= 0)
        SetPerTipoDefault();
    else
        LoadPersona(m_perID, false);
    OpenPerMenu(FormKey());
    trlMenu->FullExpand();
}

void TdlgCustomPersona::showEvent(QShowEvent* event)
{
    TDataBaseDialog::showEvent(event);
    // If LoadPersona has already left the first page, the focus chosen by showPage is left alone.
    if (OnFirstPage())
        focusFirstPageField();
}

// The clerk starts typing on the first page's first open field, never on
// "Siguiente >", where a stray Enter or Space would move on unseen.
void TdlgCustomPersona::focusFirstPageField()
{
    // After a search all four boxes are disabled by LockInicial and nothing is focused here;
    // searchPerson moves the focus to the OK button itself.
    for (QWidget* field : {static_cast<QWidget*>(cbPerTipos), static_cast<QWidget*>(cbSexoIni),
                           static_cast<QWidget*>(edMatricula), static_cast<QWidget*>(edCUITCalc)}) {
        if (field->isEnabled()) {
            TrySetFocus(field);
            return;
        }
    }
}

// The sets closed here, apart from the menu, live in shared modules and outlast the dialog. Left
// open or filtered, tbSexo would offer the next user just the sexes of one person type, and the
// VAT classes just those of this m_bzoID.
void TdlgCustomPersona::FormClose(TCloseAction& action)
{
    TDataBaseDialog::FormClose(action);
    TMDP& mdp = PersonsModules::MDP();
    mdp.tbPersona->Close();
    mdp.tbImages->Close();
    tbPerMenu->Close();
    TFBClientDataSet* vatClasses = PersonsModules::MDL().List(QStringLiteral("tbIvaClasifAsgn"));
    vatClasses->Close();
    vatClasses->Params().ParamByName(QStringLiteral("BZO_ID")).Clear();
    TFBClientDataSet* sexes = PersonsModules::MDL().List(QStringLiteral("tbSexo"));
    sexes->ClearConditions();
    sexes->Close();
}

bool TdlgCustomPersona::OnFirstPage() const
{
    return pcMain->ActivePage() == tsInicial;
}

void TdlgCustomPersona::setLeftPanel(bool showTree)
{
    trlMenu->setVisible(showTree);
    imgLeft->setVisible(!showTree);
}

// Business objects 4 and 5 start with type 1, which LoadPersona treats as a juridical person; the
// others start with 2. The explicit call to perTipoChanged is needed because the combo box gives
// no signal when the value was already selected.
void TdlgCustomPersona::SetPerTipoDefault()
{
    cbPerTipos->SetEditValue(m_bzoID == 4 || m_bzoID == 5 ? 1 : 2);
    perTipoChanged();
}

// Reopens the sexes for one person type; 0 or less opens them unfiltered. The old condition is
// removed first, otherwise the conditions of earlier types would pile up.
void TdlgCustomPersona::OpenSexos(int PerTipoID)
{
    TFBClientDataSet* sexes = PersonsModules::MDL().List(QStringLiteral("tbSexo"));
    sexes->Close();
    sexes->ClearConditions();
    if (PerTipoID > 0)
        sexes->AddCondition(QStringLiteral("PER_TIPO_ID"), PerTipoID, coEqual, false);
    sexes->Open();
}

// Adapts the first page to the chosen type: reloads the sexes, decides which boxes are open and
// recomputes the CUIT. It does nothing once the data page is showing, so later changes in the
// first page's boxes cannot refilter the sexes the general page uses.
void TdlgCustomPersona::perTipoChanged()
{
    if (!OnFirstPage())
        return;
    const Variant type = cbPerTipos->EditValue();
    const int perTipo = type.isEmptyOrNull() ? 0 : type.toInt();
    OpenSexos(perTipo);
    TFBClientDataSet* sexes = PersonsModules::MDL().List(QStringLiteral("tbSexo"));
    // When the type leaves one single sex there is nothing to choose, so it is selected and the
    // box closed. Otherwise the box is open just while no stored person is picked, that is, with
    // m_perID at 0 or less.
    if (sexes->RecordCount() == 1) {
        sexes->First();
        cbSexoIni->SetEditValue(CustomPersonaUnit::field(sexes, "SEXO_ID")->Value());
        cbSexoIni->setEnabled(false);
    } else {
        cbSexoIni->setEnabled(m_perID <= 0);
    }
    // A juridical person has no document number. Clearing the box also keeps CalcCuitIni from
    // computing a CUIT from a number typed before the type was changed, so the CUIT has to be
    // typed.
    if (perTipo == 1) {
        edMatricula->clear();
        edMatricula->setEnabled(false);
    } else {
        edMatricula->setEnabled(m_perID <= 0);
    }
    CalcCuitIni();
}

// Works out the CUIT from the sex and the document on the first page, and needs both. With either
// missing the CUIT box is left as it is, so a CUIT typed by hand is kept. An invalid document
// makes CUITFromDNI throw, and the handler in createFirstPage returns the clerk to the box.
void TdlgCustomPersona::CalcCuitIni()
{
    if (!OnFirstPage() || !edMatricula)
        return;
    m_cuitIni.clear();
    const Variant sex = cbSexoIni->EditValue();
    const int kind = sex.isEmptyOrNull() ? -1 : sex.toInt();
    const QString text = edMatricula->text().trimmed();
    if (kind > 0 && !text.isEmpty()) {
        // A refused document leaves no CUIT of an earlier one behind to be
        // saved with it or to open that CUIT's person.
        edCUITCalc->clear();
        m_cuitIni = CUITFromDNI(kind, text);
        edCUITCalc->setText(m_cuitIni);
    }
}

// The counterpart of CalcCuitIni for the general page: it writes into the person row instead of a
// box and overwrites whatever CUIT is there. It does nothing unless the row is in edit, has a
// document number and a sex is chosen.
void TdlgCustomPersona::CalcCuit()
{
    using namespace CustomPersonaUnit;
    TFBClientDataSet* person = DataSet();
    if (!person || !person->IsEditing() || field(person, "NRO_DOC")->IsNull())
        return;
    const Variant sex = cbSexo->EditValue();
    const int kind = sex.isEmptyOrNull() ? -1 : sex.toInt();
    if (kind > 0)
        field(person, "CUIT")->SetAsString(CUITFromDNI(kind, field(person, "NRO_DOC")->AsString()));
}

// Locked means that a stored person was picked: the entry boxes close, and the name and photo
// appear. The name box is for display in both states, so it stays disabled. Unlocking opens all
// four entry boxes, so perTipoChanged has to run afterwards to close those that the type does not
// use.
void TdlgCustomPersona::LockInicial(bool Locked)
{
    cbPerTipos->setEnabled(!Locked);
    cbSexoIni->setEnabled(!Locked);
    edMatricula->setEnabled(!Locked);
    edCUITCalc->setEnabled(!Locked);
    edRzSocIni->setEnabled(false);
    edRzSocIni->setVisible(Locked);
    imgPerIni->setVisible(Locked);
}

void TdlgCustomPersona::searchPerson()
{
    // Positions read from the result: 0 person id, 1 name, 2 CUIT, 4 document, 5 sex, 7 person
    // type. SelectPerRel uses the same layout and further positions up to 10.
    Variant result;
    if (ExecuteWithResult<TdlgSelectPersonas>({}, result) != mrOk)
        return;
    // The id is stored before the other boxes change, because perTipoChanged uses m_perID to
    // decide whether the sex and document boxes may be open. The sex comes after the type, whose
    // change reloads the list of sexes. The stored CUIT comes last, since a change of sex can run
    // CalcCuitIni and put a computed CUIT in the box.
    m_perID = result[0].toInt();
    edRzSocIni->setText(result[1].toString());
    cbPerTipos->SetEditValue(result[7]);
    perTipoChanged();
    cbSexoIni->SetEditValue(result[5]);
    if (result[4].toInt() != 0)
        edMatricula->setText(result[4].toString());
    else
        edMatricula->clear();
    edCUITCalc->setText(result[2].toString());
    TMDP& mdp = PersonsModules::MDP();
    {
        // The photo set is opened here just to draw the preview. The guard closes it even if
        // opening or reading fails, and LoadPersona opens it again for editing.
        const auto closeAtEnd = qScopeGuard([&] { mdp.tbImages->Close(); });
        mdp.tbImages->Close();
        mdp.tbImages->Params().ParamByName(QStringLiteral("BZO_ID")).SetAsInteger(CustomPersonaUnit::PhotoBzoID);
        mdp.tbImages->Params().ParamByName(QStringLiteral("ID")).SetAsInteger(m_perID);
        mdp.tbImages->Open();
        // Stays empty when the person has no photo, and setting the empty picture removes the one
        // left by an earlier search.
        QPixmap photo;
        if (!mdp.tbImages->IsEmpty())
            photo.loadFromData(CustomPersonaUnit::field(mdp.tbImages, "IMAGEN")->AsBytes());
        imgPerIni->setPixmap(photo);
    }
    LockInicial(true);
    btnOk()->setFocus();
}

// The order matters. m_perID is reset first so that the boxes may open again. LockInicial then
// opens them all, and perTipoChanged runs after it to choose the single sex once more, or close
// the document box, as the default type requires.
void TdlgCustomPersona::undoSearchPerson()
{
    m_perID = -1;
    SetPerTipoDefault();
    cbSexoIni->SetEditValue(Variant::null());
    edMatricula->clear();
    edCUITCalc->clear();
    edRzSocIni->clear();
    imgPerIni->clear();
    m_cuitIni.clear();
    LockInicial(false);
    perTipoChanged();
    focusFirstPageField();
}

// Checks the first page and loads the person; any refusal leaves the clerk on this page. If the
// CUIT typed belongs to a stored person, the clerk is asked through ConfirmExistingRole, and on
// acceptance that person is loaded instead of a second one being created.
void TdlgCustomPersona::NextFromFirstPage()
{
    if (cbPerTipos->EditValue().isEmptyOrNull())
        RaiseCliError(QStringLiteral("Antes debe seleccionar el tipo de persona."));
    // A picked person brings the document already stored.
    if (const QString document = edMatricula->text().trimmed(); m_perID <= 0 && !document.isEmpty()) {
        try {
            CheckDNI(document);
        } catch (...) {
            edMatricula->setFocus();
            edMatricula->selectAll();
            throw;
        }
    }
    // The mask leaves blanks where nothing was typed.
    const QString typed = edCUITCalc->text().remove(QLatin1Char('-'));
    // With the dashes gone "20-12345678-6" becomes "20123456786", and a box nobody touched becomes
    // an empty string rather than the separators of the mask. The box wins over the computed CUIT,
    // so a correction typed by the clerk is what m_cuitIni keeps.
    const QString cuit = typed.trimmed().isEmpty() ? QString() : typed.trimmed();
    CustomPersonaUnit::checkCuit(cuit);
    m_cuitIni = cuit;
    int perID = m_perID;
    if (perID < 0 && !cuit.isEmpty()) {
        const int found = PersonsModules::MDP().GetPerIDByCuit(cuit);
        if (found > 0 && !ConfirmExistingRole(found))
            return;
        if (found > 0)
            perID = found;
    }
    LoadPersona(perID, true);
}

// Opens the person and photo rows, fills gaps from the first page, adapts the form to the person
// type and shows the data page. A stored value is never replaced by one from the first page: each
// is copied only where the field is null. A negative id is tried against the CUIT before a new row
// is inserted.
void TdlgCustomPersona::LoadPersona(int PerID, bool OpenRole)
{
    using namespace CustomPersonaUnit;
    TMDP& mdp = PersonsModules::MDP();
    m_perID = PerID;
    if (PerID < 0 && !m_cuitIni.isEmpty()) {
        const int found = mdp.GetPerIDByCuit(m_cuitIni);
        if (found > 0)
            m_perID = found;
    }
    TFBClientDataSet* person = mdp.tbPersona;
    person->Close();
    person->Params().ParamByName(QStringLiteral("PER_ID")).SetAsInteger(m_perID);
    person->Open();
    // The row is left in insert or edit state on purpose: the handlers on the general page and
    // CalcCuit do nothing to a row that is not being edited.
    if (person->IsEmpty())
        person->Insert();
    else
        person->Edit();
    mdp.tbImages->Close();
    mdp.tbImages->Params().ParamByName(QStringLiteral("BZO_ID")).SetAsInteger(PhotoBzoID);
    mdp.tbImages->Params().ParamByName(QStringLiteral("ID")).SetAsInteger(m_perID);
    mdp.tbImages->Open();
    if (!mdp.tbImages->IsEmpty())
        mdp.tbImages->Edit();

    TFBClientDataSet* sexes = PersonsModules::MDL().List(QStringLiteral("tbSexo"));
    // Both first-page choices are read before OpenSexos reloads the list that cbSexoIni shows, so
    // the reload cannot change them.
    const Variant firstSex = cbSexoIni->EditValue();
    const Variant firstType = cbPerTipos->EditValue();
    int perTipo = firstType.isEmptyOrNull() ? 2 : firstType.toInt();
    if (field(person, "SEXO_ID")->IsNull()) {
        // An unknown sex stays empty: the save asks for it.
        if (!firstSex.isEmptyOrNull() && firstSex.toInt() > 0)
            field(person, "SEXO_ID")->SetValue(firstSex);
        OpenSexos(perTipo);
    } else {
        // The stored sex decides the person type, not the box on the first page. The list is
        // opened unfiltered first, because a filter on the wrong type would hide the row being
        // looked for. Say the first page has type 2 and the stored sex belongs to type 1: the sex
        // is found, perTipo becomes 1 and the list is reopened for type 1.
        OpenSexos(0);
        if (sexes->Locate(QStringLiteral("SEXO_ID"), field(person, "SEXO_ID")->Value()))
            perTipo = field(sexes, "PER_TIPO_ID")->AsInteger();
        OpenSexos(perTipo);
    }
    if (field(person, "NRO_DOC")->IsNull() && !edMatricula->text().trimmed().isEmpty()) {
        field(person, "NRO_DOC")->SetAsString(edMatricula->text().trimmed());
        // The first page takes a DNI (checked and turned into the CUIT as one),
        // so the document keeps that type rather than none.
        if (field(person, "DOC_TIPO_ID")->IsNull()) {
            const Variant dni = PersonsModules::MDL().List(QStringLiteral("tbDocTipo"))
                                    ->Lookup(QStringLiteral("ABREV"), QStringLiteral("DNI"), QStringLiteral("DOC_TIPO_ID"));
            if (!dni.isEmptyOrNull())
                field(person, "DOC_TIPO_ID")->SetValue(dni);
        }
    }
    if (field(person, "CUIT")->IsNull() && !m_cuitIni.isEmpty())
        field(person, "CUIT")->SetAsString(m_cuitIni);
    if (field(person, "IVA_CLASIF_ID")->IsNull())
        field(person, "IVA_CLASIF_ID")->SetAsInteger(1);

    // Done for a person coming from the first page; BeforeShow passes false for one the dialog was
    // opened on.
    if (OpenRole) {
        int count = 0;
        OpenRolData(count);
    }

    // Type 1 swaps the surname and first name boxes for the company name, closes the document and
    // the CUIT recalculation, and opens the registration data. Any other type does the opposite.
    const bool juridical = perTipo == 1;
    pnlRzSoc->setVisible(juridical);
    pnlNombres->setVisible(!juridical);
    cbDocTipo->setEnabled(!juridical);
    edNroDoc->setEnabled(!juridical);
    acRecalcCuit->SetEnabled(!juridical);
    for (QWidget* registration : {static_cast<QWidget*>(edFecInscrip), static_cast<QWidget*>(edNroInscrip),
                                  static_cast<QWidget*>(edFecConstitucion)})
        registration->setEnabled(juridical);

    // The unbound boxes start from "No" and take the stored flags just for an existing row. A
    // locality of null, 0 or less leaves its frame untouched.
    cbPep->setCurrentIndex(0);
    cbSujetoObligado->setCurrentIndex(0);
    if (person->State() == dsEdit) {
        for (auto [frame, name] : {std::pair{frmLocNac, "LOC_NAC_ID"}, std::pair{frmLocDefun, "LOC_DEFUN_ID"}}) {
            const TField* locality = field(person, name);
            if (!locality->IsNull() && locality->AsInteger() > 0)
                frame->SetLocID(locality->AsInteger());
        }
        cbPep->setCurrentIndex(IsFlagS(field(person, "ES_PEP")->AsString()) ? 1 : 0);
        cbSujetoObligado->setCurrentIndex(IsFlagS(field(person, "ES_SUJETO_OBLIGADO")->AsString()) ? 1 : 0);
    }
    acOk()->SetCaption(QStringLiteral("Aceptar"));
    // From here OnFirstPage is false, which turns the OK button into the final one and makes
    // perTipoChanged and CalcCuitIni inert. The data page is activated before showPage, which
    // wants to put the focus on it.
    pcMain->SetActivePage(tsDatos);
    setLeftPanel(true);
    showPage(tsGeneral);
}

// Validates the person, copies the unbound boxes into the row, prepares the photo and lets the
// base class post. The checks come before the photo is touched, so a refused save leaves it in
// edit, ready for another attempt.
void TdlgCustomPersona::PostData()
{
    using namespace CustomPersonaUnit;
    TMDP& mdp = PersonsModules::MDP();
    TFBClientDataSet* person = DataSet();
    // A sub-record posted into a new person posts the person row first.
    if (!person->IsEditing())
        person->Edit();
    const QString cuit = field(person, "CUIT")->AsString().trimmed();
    checkCuit(cuit);
    // A repeated CUIT is refused just for business objects 1, 2 and 7. With m_bzoID at 2 the
    // message speaks of a supplier; with 4 the check is skipped.
    if (!cuit.isEmpty() && (m_bzoID == 1 || m_bzoID == 2 || m_bzoID == 7)
        && mdp.ExistsCuit(m_bzoID, field(person, "PER_ID")->AsInteger(), cuit)) {
        RaiseCliError(m_bzoID == 2 ? QStringLiteral("Ya existe un proveedor con el mismo CUIT.")
                                   : QStringLiteral("Ya existe una persona con el mismo CUIT."));
    }
    const TField* birth = field(person, "FEC_NAC");
    const TField* death = field(person, "FEC_DEFUN");
    if (!birth->IsNull() && !death->IsNull() && death->AsDateTime() < birth->AsDateTime())
        RaiseCliError(QStringLiteral("La fecha de defunción no puede ser mayor a la fecha de nacimiento."));
    // Tests the box and not the field, so what counts is the choice visible to the clerk.
    if (cbSexo->EditValue().isEmptyOrNull())
        RaiseCliError(QStringLiteral("Debe seleccionar el sexo."));
    // Sex 1 stands for a juridical person, as perPerEdit also assumes, so surname and first names
    // are demanded for the other values alone.
    if (field(person, "SEXO_ID")->AsInteger() != 1) {
        if (isBlank(field(person, "APELLIDO")))
            RaiseCliError(QStringLiteral("Debe completar el campo Apellido."));
        if (isBlank(field(person, "NOMBRES")))
            RaiseCliError(QStringLiteral("Debe completar el campo Nombres."));
    }
    field(person, "ES_PEP")->SetAsString(BoolToSN(cbPep->currentText() == QStringLiteral("Si")));
    field(person, "ES_SUJETO_OBLIGADO")->SetAsString(BoolToSN(cbSujetoObligado->currentText() == QStringLiteral("Si")));
    // A lookup that found nothing keeps the stored place; an emptied box clears it.
    for (auto [frame, name] : {std::pair{frmLocNac, "LOC_NAC_ID"}, std::pair{frmLocDefun, "LOC_DEFUN_ID"}}) {
        if (frame->edCodPostal()->text().trimmed().isEmpty())
            field(person, name)->Clear();
        else if (frame->LocID() > 0)
            field(person, name)->SetAsInteger(frame->LocID());
    }
    // Never read by the client: toggling it makes the person row part of every save.
    TField* reset = field(person, "RESET_PER_ID");
    // The value has to differ from the stored one to count as a change, hence the switch: "S"
    // becomes "N", and the next save makes it "S" again.
    reset->SetAsString(IsFlagS(reset->AsString()) ? QStringLiteral("N") : QStringLiteral("S"));

    TFBClientDataSet* images = mdp.tbImages;
    // True when a photo is being edited or one is stored. It is kept in a variable because the
    // steps below change the state of the set, and the error path needs to know how things stood
    // before.
    const bool hasPhoto = images->Active() && (images->IsEditing() || !images->IsEmpty());
    if (hasPhoto) {
        if (!images->IsEditing())
            images->Edit();
        field(images, "BZO_ID")->SetAsInteger(PhotoBzoID);
        // The id comes from the person row, since m_perID is still negative for a person being
        // created.
        field(images, "ID")->SetAsInteger(field(person, "PER_ID")->AsInteger());
        // An edited photo without an image means that it was removed. A row never posted is just
        // cancelled, while a stored one has to be deleted so that the deletion is saved.
        if (field(images, "IMAGEN")->IsNull()) {
            if (images->State() == dsInsert)
                images->Cancel();
            else
                images->Delete();
        } else {
            images->Post();
        }
    }
    // When the save fails the dialog stays in use, so the photo row posted above is put back into
    // edit, the state LoadPersona left it in. The exception then goes on to the caller.
    try {
        TDataBaseDialog::PostData();
    } catch (...) {
        if (hasPhoto && images->Active() && !images->IsEmpty() && !images->IsEditing())
            images->Edit();
        throw;
    }
}

// m_perID may still be negative here for a new person; PostData writes the final id into the photo
// row before posting it.
void TdlgCustomPersona::LoadFoto(const QString& FileName)
{
    PersonPhoto::Load(*PersonsModules::MDP().tbImages, *imgFoto, m_perID, PersonPhoto::JpegFromFile(FileName));
}

void TdlgCustomPersona::ClearFoto()
{
    PersonPhoto::Clear(*PersonsModules::MDP().tbImages, *imgFoto);
}

bool TdlgCustomPersona::IsDataModified()
{
    if (TDataBaseDialog::IsDataModified())
        return true;
    TMDP& mdp = PersonsModules::MDP();
    for (TFBClientDataSet* detail : {mdp.tbPerDom, mdp.tbPerTel, mdp.tbPerMail, mdp.tbPerHobby, mdp.tbPerTrab,
                                     mdp.tbPerEstud, mdp.tbPerProf, mdp.tbPerDisc, mdp.tbPerObSoc}) {
        if (detail->Active() && detail->ChangeCount() > 0)
            return true;
    }
    return false;
}

// Conditions and rows of an earlier form are dropped before the menu is asked for again under the
// new name.
void TdlgCustomPersona::OpenPerMenu(const QString& FormName)
{
    tbPerMenu->Close();
    tbPerMenu->ClearConditions();
    tbPerMenu->Params().ParamByName(QStringLiteral("FRM_NAME")).SetAsString(FormName);
    tbPerMenu->Open();
}

// Works from the current row of tbPerMenu, which follows the tree. A row without TAB_NAME leaves
// the current page showing. A name that is no page of pcDatos, for instance tsInicial, which
// belongs to pcMain, is ignored too. A page the user has no right to is replaced by the
// no-permission notice.
void TdlgCustomPersona::ShowMenuTab()
{
    if (!tbPerMenu->Active() || tbPerMenu->IsEmpty())
        return;
    const QString tab = tbPerMenu->FieldByName(QStringLiteral("TAB_NAME"))->AsString().trimmed();
    if (tab.isEmpty())
        return;
    auto* page = qobject_cast<TTabSheet*>(FindComponent(tab));
    if (!page || page->PageControl() != pcDatos)
        return;
    showPage(PersonsModules::MDU().CanUsrViewTab(FormKey(), tab) ? page : tsEmpty);
}

// The person's name above the pages is hidden on the general page, where it is being edited, and
// on the no-permission page.
void TdlgCustomPersona::showPage(TTabSheet* page)
{
    pcDatos->SetActivePage(page);
    DBRzSoc->setVisible(page != tsGeneral && page != tsEmpty);
    // isVisibleTo tells whether the panel would be visible once the dialog is. A plain isVisible
    // would be false while the dialog has not been shown, as when BeforeShow loads a person, and
    // the focus would then go to the hidden surname box's counterpart wrongly chosen for a
    // company.
    if (page == tsGeneral)
        TrySetFocus(pnlRzSoc->isVisibleTo(this) ? static_cast<QWidget*>(edRzSoc) : static_cast<QWidget*>(edApellido));
}

// Returns null for pages without a list, because the map gives a null pointer for an unknown key,
// and also while pcDatos has not been created.
TFBClientDataSet* TdlgCustomPersona::activePageDataSet() const
{
    return pcDatos ? m_pageDataSets.value(pcDatos->ActivePage()) : nullptr;
}

// Chooses the editor by page. acInsert is enabled on any page that has a list, so a new list page
// without a branch here would have a button that does nothing. Related persons and banks need
// arguments of their own and go through separate calls.
void TdlgCustomPersona::insertExecute()
{
    TTabSheet* page = pcDatos->ActivePage();
    if (page == tsDomicilios)
        ExecuteInsert<TdlgPerDom>(false);
    else if (page == tsTelefonos)
        ExecuteInsert<TdlgPerTel>(false);
    else if (page == tsMails)
        ExecuteInsert<TdlgPerMail>(false);
    else if (page == tsHobbys)
        ExecuteInsert<TdlgPerHobby>(false);
    else if (page == tsLaborales)
        ExecuteInsert<TdlgPerTrab>(false);
    else if (page == tsDiscapacidades)
        ExecuteInsert<TdlgPerDisc>(false);
    else if (page == tsEstudios)
        ExecuteInsert<TdlgPerEstud>(false);
    else if (page == tsProfesiones)
        ExecuteInsert<TdlgPerProf>(false);
    else if (page == tsObSociales)
        ExecuteInsert<TdlgPerObSoc>(false);
    else if (page == tsPersonas)
        perPerInsert();
    else if (page == tsBancos)
        RunPerBanco(*PersonsModules::MDP().tbPerBanco, false, m_perID, false, dmInsert);
}

// Mirrors insertExecute without a branch for hobbies, whose edit action is kept disabled in
// createActions.
void TdlgCustomPersona::editExecute()
{
    TTabSheet* page = pcDatos->ActivePage();
    if (page == tsDomicilios)
        ExecuteEdit<TdlgPerDom>(false);
    else if (page == tsTelefonos)
        ExecuteEdit<TdlgPerTel>(false);
    else if (page == tsMails)
        ExecuteEdit<TdlgPerMail>(false);
    else if (page == tsLaborales)
        ExecuteEdit<TdlgPerTrab>(false);
    else if (page == tsDiscapacidades)
        ExecuteEdit<TdlgPerDisc>(false);
    else if (page == tsEstudios)
        ExecuteEdit<TdlgPerEstud>(false);
    else if (page == tsProfesiones)
        ExecuteEdit<TdlgPerProf>(false);
    else if (page == tsObSociales)
        ExecuteEdit<TdlgPerObSoc>(false);
    else if (page == tsPersonas)
        perPerEdit();
    else if (page == tsBancos)
        RunPerBanco(*PersonsModules::MDP().tbPerBanco, false, m_perID, false, dmEdit);
}

void TdlgCustomPersona::deleteExecute()
{
    TFBClientDataSet* dataSet = activePageDataSet();
    if (!dataSet || !dataSet->Active() || dataSet->IsEmpty())
        return;
    // Related persons have their own path, since such a row may be protected or its person still
    // in use elsewhere.
    if (pcDatos->ActivePage() == tsPersonas) {
        perPerDelete();
        return;
    }
    // A default row passes its flag on; lists without the flag just lose the row.
    if (dataSet->FindField(QStringLiteral("DEFECTO")))
        DeleteDefectoRow(dataSet, QString(), false);
    else
        dataSet->Delete();
}

void TdlgCustomPersona::perPerInsert()
{
    auto dialog = CreateUnownedForm<TdlgPerPer>();
    dialog->SetDataSet(PersonsModules::MDP().tbPerPer);
    dialog->SetApplyChanges(false);
    // A person entered as new here has no data yet, so the editor opens those fields; perPerEdit
    // and SelectPerRel pass false. The type is fixed at 2, so a company cannot be created from
    // here as a related person.
    dialog->SetEditPersonData(true);
    dialog->SetPerTipo(2);
    // The callback is optional and runs after an accepted insert, not after a cancelled one.
    if (dialog->RunInsert() == mrOk && OnPerPerChange)
        OnPerPerChange(this);
}

void TdlgCustomPersona::perPerEdit()
{
    TFBClientDataSet* related = PersonsModules::MDP().tbPerPer;
    if (CustomPersonaUnit::field(related, "AUX_PRT_RELAC_ID")->AsInteger() == 1) {
        MsgInfo(QStringLiteral("Esta relación no se puede modificar ni borrar desde aquí."), true);
        return;
    }
    auto dialog = CreateUnownedForm<TdlgPerPer>();
    dialog->SetDataSet(related);
    dialog->SetApplyChanges(false);
    dialog->SetEditPersonData(false);
    // The row holds no person type, so it is derived from the sex: 1 gives type 1, any other value
    // type 2.
    dialog->SetPerTipo(CustomPersonaUnit::field(related, "SEXO_ID")->AsInteger() == 1 ? 1 : 2);
    dialog->RunEdit();
}

// Refuses protected relations first, then persons still assigned to a service or a benefit, and
// deletes the row after that. OnPerPerChange runs once the row is gone, so its receiver sees the
// list without it.
void TdlgCustomPersona::perPerDelete()
{
    using namespace CustomPersonaUnit;
    TMDP& mdp = PersonsModules::MDP();
    TFBClientDataSet* related = mdp.tbPerPer;
    if (field(related, "AUX_PRT_RELAC_ID")->AsInteger() == 1) {
        MsgInfo(QStringLiteral("Esta relación no se puede modificar ni borrar desde aquí."), true);
        return;
    }
    // A row without a related person's id gives 0, and with 0 there is no one to look for in
    // services or benefits, so those checks are skipped.
    const int relatedID = field(related, "PER_REL_ID")->IsNull() ? 0 : field(related, "PER_REL_ID")->AsInteger();
    if (relatedID > 0) {
        // If the services are open in this session the search runs over those rows, which may
        // include changes not saved yet; otherwise IsPerInServicios answers.
        const bool inServices = mdp.tbCliServicios->Active()
                                    ? LocateInClone(mdp.tbCliServicios, QStringLiteral("PER_ID"), relatedID)
                                    : mdp.IsPerInServicios(relatedID);
        if (inServices)
            RaiseCliError(QStringLiteral("La persona que intenta borrar está asignada al menos a un Servicio."));
        if (mdp.tbCli_CliBenef->Active() && mdp.tbCli_CliBenef->FindField(QStringLiteral("PER_CAUSANTE_ID"))
            && LocateInClone(mdp.tbCli_CliBenef, QStringLiteral("PER_CAUSANTE_ID"), relatedID))
            RaiseCliError(QStringLiteral("La persona que intenta borrar está asignada al menos a un Beneficio."));
    }
    related->Delete();
    if (OnPerPerChange)
        OnPerPerChange(this);
}

// Returns quietly when the person is not related yet and raises the message otherwise. It walks a
// clone, which has a cursor of its own, so the row selected in the grid does not move. Rows
// without an id are skipped, since a null would otherwise be read as a number.
void TdlgCustomPersona::CheckPerRelExists(int PerID)
{
    using namespace CustomPersonaUnit;
    TFBClientDataSet* related = PersonsModules::MDP().tbPerPer;
    TClientDataSet clone;
    clone.CloneCursor(related, true);
    for (clone.First(); !clone.Eof(); clone.Next()) {
        const TField* relatedID = clone.FieldByName(QStringLiteral("PER_REL_ID"));
        if (!relatedID->IsNull() && relatedID->AsInteger() == PerID) {
            RaiseCliErrorFmt(QStringLiteral("%s ya ha sido relacionado/a a %s."),
                             {clone.FieldByName(QStringLiteral("RZ_SOC"))->AsString(),
                              field(DataSet(), "RZ_SOC")->AsString()});
        }
    }
}

// Adds an already stored person as a relation. Both refusals, for a person already related and for
// the person being edited, come before Append, so they leave no half-made row in the list.
void TdlgCustomPersona::SelectPerRel()
{
    using namespace CustomPersonaUnit;
    Variant result;
    if (ExecuteWithResult<TdlgSelectPersonas>({}, result) != mrOk)
        return;
    const int chosen = result[0].toInt();
    CheckPerRelExists(chosen);
    if (chosen == field(DataSet(), "PER_ID")->AsInteger())
        RaiseCliError(QStringLiteral("No se puede relacionar a una persona consigo misma."));
    TFBClientDataSet* related = PersonsModules::MDP().tbPerPer;
    auto dialog = CreateUnownedForm<TdlgPerPer>();
    dialog->SetDataSet(related);
    dialog->SetApplyChanges(false);
    dialog->SetEditPersonData(false);
    // A result shorter than eight values has no type, and -1 stands in for it. It then takes the
    // branch for natural persons below.
    const int type = result.array().size() > 7 ? result[7].toInt() : -1;
    dialog->SetPerTipo(type);
    // The row is created and filled here, so the dialog is run to edit it instead of inserting
    // another.
    related->Append();
    field(related, "PER_REL_ID")->SetAsInteger(chosen);
    if (type == 1) {
        field(related, "RZ_SOC")->SetValue(result[1]);
    } else {
        field(related, "APELLIDO")->SetValue(result[8]);
        field(related, "APELLIDO_MATERNO")->SetValue(result[9]);
        field(related, "NOMBRES")->SetValue(result[10]);
    }
    field(related, "CUIT")->SetValue(result[2]);
    // Document type, document number and sex are copied only when above 0. A document of 0 leaves
    // NRO_DOC null instead of storing a zero as if it were a number.
    if (result[3].toInt() > 0)
        field(related, "DOC_TIPO_ID")->SetValue(result[3]);
    if (result[4].toInt() > 0)
        field(related, "NRO_DOC")->SetValue(result[4]);
    if (result[5].toInt() > 0)
        field(related, "SEXO_ID")->SetValue(result[5]);
    field(related, "FEC_NAC")->SetValue(result[6]);
    // The relation type comes in the dialog; the row waits there unposted
    // until the clerk gives it.
    if (dialog->RunEdit() != mrOk) {
        if (related->IsEditing())
            related->Cancel();
        else
            related->Delete();
        return;
    }
    if (OnPerPerChange)
        OnPerPerChange(this);
}

#include "moc_uCustomPersona.cpp"
