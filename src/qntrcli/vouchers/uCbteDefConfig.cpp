/*
 * Runs the dialog that configures one voucher definition over the general module's tbCbteDefConfig
 * row. InitForm narrows the pick lists, BeforeShow loads the controls, and in insert mode
 * definitionChosen opens the row once a definition is picked. Most inputs are bound to the row and
 * write to it themselves, but the radio buttons and the article frame are not: readOptions and
 * SetArtID fill them from the row, and PostData checks them and copies them back. A new unbound
 * control therefore needs code on both the loading and the saving side.
 */
#include "qntrcli/vouchers/uCbteDefConfig.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uAppToolsViewers.h"
#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/StdControls.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include <functional>

namespace CbteDefConfigUnit {

// Client definitions carry due dates.
constexpr int ClientObject = 1;
// Category ids that InitForm uses to narrow the rate, function and query lists; they have to match
// the ids stored in the database.
constexpr int PunitiveRates = 1;
constexpr int DueDateFunctions = 5;
constexpr int PaymentCodeQueries = 2;
// The surcharge article of a second due date: group 1, the due-date surcharge class.
constexpr int SurchargeGroup = 1;
// Both surcharge numbers go to the article frame as filters in createLayout, so the clerk picks
// among articles of this group and class.
constexpr int SurchargeClass = 10;

// The definition combo tells the dialog whenever the clerk picks or clears it.
class DefinitionCombo : public TLookupComboBox
{
public:
    using TLookupComboBox::TLookupComboBox;
    std::function<void()> OnChosen;

protected:
    void UserChoseValue() override
    {
        // The combo exists before declareLists installs the callback, and calling an empty
        // std::function throws, hence the test.
        if (OnChosen)
            OnChosen();
    }
};

// The data module must exist before a dialog is built, because the result is dereferenced at once
// in the constructor's initialiser list.
TMDG& mdg() { return *TCustomDM::Find<TMDG>(); }

// Builds a list as a named component of the form, attached to the given connection and provider.
// Fetching on demand is switched off. The list has no fields, parameters or conditions yet;
// declareLists and InitForm add those where they are needed.
TFBClientDataSet* listOn(TdlgCbteDefConfig& form, TSharedConnection& connection, const char* name,
                         const char* provider)
{
    auto* list = form.CreateComponent<TFBClientDataSet>(QString::fromLatin1(name));
    list->SetRemoteServer(&connection);
    list->SetProviderName(QString::fromLatin1(provider));
    list->SetFetchOnDemand(false);
    return list;
}

// Combo keys and function ids count as chosen from 1 up: null, empty, 0 and negative values all
// mean nothing is selected. Null is tested first, so toInt sees only a real value.
bool isSet(const Variant& key) { return !key.isEmptyOrNull() && key.toInt() > 0; }

} // namespace CbteDefConfigUnit

// Members are initialised in the order the header declares them, whatever the order written here.
// A panel, group box or list must therefore stay declared ahead of the controls that take it as an
// argument, as pnlDatos is ahead of cbTasaPunit and tbQuery ahead of cbQuery.
TdlgCbteDefConfig::TdlgCbteDefConfig(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsCbteDefConfig(
          BoundControls::SourceOf(*this, QStringLiteral("dsCbteDefConfig"), CbteDefConfigUnit::mdg().tbCbteDefConfig))
    , tbCbteDefOblig(CbteDefConfigUnit::listOn(*this, m_shcMDL, "tbCbteDefOblig", "prCbteDefOblig"))
    , tbExtFunction(CbteDefConfigUnit::listOn(*this, m_shcMDL, "tbExtFunction", "prExtFunct"))
    , tbQuery(CbteDefConfigUnit::listOn(*this, m_shcMDL, "tbQuery", "prQueries"))
    , pnlCbte(CreateComponent<QWidget>(QStringLiteral("pnlCbte"), ClientArea()))
    , cbCbteDef(CreateComponent<CbteDefConfigUnit::DefinitionCombo>(QStringLiteral("cbCbteDef"), pnlCbte))
    , pnlDatos(CreateComponent<QWidget>(QStringLiteral("pnlDatos"), ClientArea()))
    , cbTasaPunit(BoundControls::BoundLookup(
          *this, QStringLiteral("cbTasaPunit"), pnlDatos, dsCbteDefConfig, "PUNIT_TASA_ID",
          BoundControls::SourceOf(*this, QStringLiteral("dsTasasInt"),
                                  TCustomDM::Find<TMDL>()->List(QStringLiteral("tbTasasInt"))),
          QStringLiteral("TASAS_INT_ID"), QStringLiteral("DESCRIPCION;TASAS_TIPO;CURRENT_PORC")))
    , cbQuery(BoundControls::BoundLookup(*this, QStringLiteral("cbQuery"), pnlDatos, dsCbteDefConfig, "COD_QRY_ID",
                                         BoundControls::SourceOf(*this, QStringLiteral("dsQuery"), tbQuery),
                                         QStringLiteral("QRY_ID"), QStringLiteral("QRY_DSCR")))
    , btnQueryPreview(CreateComponent<TButton>(QStringLiteral("btnQueryPreview"), pnlDatos))
    , gbVenc1(CreateComponent<TGroupBox>(QStringLiteral("gbVenc1"), QStringLiteral(" Primer Vencimiento "), pnlDatos))
    , rbDiaNro(CreateComponent<QRadioButton>(QStringLiteral("rbDiaNro"), QStringLiteral("Día N° :"), gbVenc1))
    , rbUltDiaMes(
          CreateComponent<QRadioButton>(QStringLiteral("rbUltDiaMes"), QStringLiteral("Último día del mes"), gbVenc1))
    , edDiaNro(BoundControls::Bound<TDBTextEdit>(*this, QStringLiteral("edDiaNro"), gbVenc1, dsCbteDefConfig,
                                                 "VENC1_DIA_NRO"))
    , edMeses(BoundControls::Bound<TDBTextEdit>(*this, QStringLiteral("edMeses"), gbVenc1, dsCbteDefConfig,
                                                "VENC1_MES"))
    , gbVenc2(CreateComponent<TGroupBox>(QStringLiteral("gbVenc2"), QStringLiteral(" Segundo Vencimiento "), pnlDatos))
    , edNroDias(BoundControls::Bound<TDBTextEdit>(*this, QStringLiteral("edNroDias"), gbVenc2, dsCbteDefConfig,
                                                  "VENC2_NRO_DIAS"))
    , cbFuncion(BoundControls::BoundLookup(*this, QStringLiteral("cbFuncion"), gbVenc2, dsCbteDefConfig,
                                           "VENC2_IMP_EXT_FUNC_ID",
                                           BoundControls::SourceOf(*this, QStringLiteral("dsExtFunction"), tbExtFunction),
                                           QStringLiteral("EXT_FUNC_ID"), QStringLiteral("DESCRIPCION;EXT_FUNC_CATEGORIA")))
    , btnFuncPreview(CreateComponent<TButton>(QStringLiteral("btnFuncPreview"), gbVenc2))
    , gbDiasVenc(
          CreateComponent<TGroupBox>(QStringLiteral("gbDiasVenc"), QStringLiteral(" Días de Vencimiento   "), pnlDatos))
    , rbSinControl(
          CreateComponent<QRadioButton>(QStringLiteral("rbSinControl"), QStringLiteral("Sin control"), gbDiasVenc))
    , rbDiaHabil(CreateComponent<QRadioButton>(QStringLiteral("rbDiaHabil"), QStringLiteral("Día hábil"), gbDiasVenc))
    , rbDiaBancHabil(CreateComponent<QRadioButton>(QStringLiteral("rbDiaBancHabil"),
                                                   QStringLiteral("Día bancario hábil"), gbDiasVenc))
    , m_shcMDL(MD().SharedConnectionParent(), QStringLiteral("rdmMDL"))
{
    // Both helpers run in the body because they work on controls the initialiser list has created.
    // The article frame is the exception: createLayout makes it, so m_frmArticulo is null until
    // then.
    declareLists();
    createLayout();
}

// Defaulted here and not in the header, where IArticleFrame is only forward-declared: destroying
// the unique_ptr needs the complete type.
TdlgCbteDefConfig::~TdlgCbteDefConfig() = default;

void TdlgCbteDefConfig::declareLists()
{
    // The parameter is created without a value; InitForm looks it up by this name and fills it in.
    tbCbteDefOblig->Params().CreateParam(ftInteger, QStringLiteral("BZO_ID"), TParamType::Input);
    for (const auto& [name, type, size] :
         {std::tuple{"CBTEDEF_ID", ftSmallint, 0}, std::tuple{"BZO_ID", ftSmallint, 0},
          std::tuple{"OBJ_NAME", ftString, 50}, std::tuple{"CBTETIPO_ID", ftSmallint, 0},
          std::tuple{"COD_CBTE", ftString, 5}, std::tuple{"CBTE_DSCR", ftString, 50},
          std::tuple{"CBTECLASIF_ID", ftSmallint, 0}, std::tuple{"CBTE_CLASIF", ftString, 50},
          std::tuple{"ACTIVO", ftString, 1}})
        tbCbteDefOblig->AddField(QString::fromLatin1(name), type, size);
    // The combo shows a single column, so entity, description and class are joined into one
    // calculated text. Three parts of up to 50 characters plus 6 of punctuation make 156, which
    // fits the 160 declared. Widening a source field means widening this one too.
    tbCbteDefOblig->AddField(QStringLiteral("CbteDscr"), ftString, 160, fkInternalCalc)
        ->SetDisplayLabel(QStringLiteral("Comprobante"));
    // The handler writes its text only while the dataset is working out internally calculated
    // fields, since that is the kind CbteDscr was declared with. In any other state it leaves the
    // row alone.
    tbCbteDefOblig->OnCalcFields = [](TClientDataSet& row) {
        if (row.State() != dsInternalCalc)
            return;
        const auto text = [&row](const char* name) { return row.FieldByName(QString::fromLatin1(name))->AsString(); };
        // An entity "Cliente", description "Factura" and class "Contado" give "[Cliente] Factura -
        // Contado". The three texts are passed in one arg call, which substitutes them in a single
        // pass, so a "%1" inside a description stays as it is.
        row.FieldByName(QStringLiteral("CbteDscr"))
            ->SetAsString(QStringLiteral("[%1] %2 - %3").arg(text("OBJ_NAME"), text("CBTE_DSCR"), text("CBTE_CLASIF")));
    };
    cbCbteDef->SetListSource(BoundControls::SourceOf(*this, QStringLiteral("dsCbteDefOblig"), tbCbteDefOblig));
    cbCbteDef->SetKeyFieldNames(QStringLiteral("CBTEDEF_ID"));
    cbCbteDef->SetListFieldNames(QStringLiteral("CbteDscr"));
    cbCbteDef->SetClearKey(Qt::Key_Delete);
    // The header exposes the combo under its base type, but the constructor always creates a
    // DefinitionCombo, which is what makes this static_cast valid.
    static_cast<CbteDefConfigUnit::DefinitionCombo*>(cbCbteDef)->OnChosen = [this] { definitionChosen(); };
    // Captions follow the order of the semicolon-separated columns given to BoundLookup in the
    // constructor, here three for the rate and two for the function. Change the two places
    // together.
    cbTasaPunit->SetListColumnCaptions({QStringLiteral("Descripción"), QStringLiteral("Tipo"), QStringLiteral("Porc.")});
    cbFuncion->SetListColumnCaptions({QStringLiteral("Descripción"), QStringLiteral("Categoría")});
    // Delete empties these optional choices. For the function, PostData accepts that only while
    // the second due date has no days or 0 days.
    for (TLookupComboBox* box : {static_cast<TLookupComboBox*>(cbTasaPunit), static_cast<TLookupComboBox*>(cbQuery),
                                 static_cast<TLookupComboBox*>(cbFuncion)})
        box->SetClearKey(Qt::Key_Delete);
}

void TdlgCbteDefConfig::createLayout()
{
    using namespace CbteDefConfigUnit;
    auto* definition = new QFormLayout(pnlCbte);
    cbCbteDef->setEditable(true);
    cbCbteDef->setMinimumWidth(380);
    definition->addRow(QStringLiteral("Comprobante :"), cbCbteDef);

    btnQueryPreview->setText(QStringLiteral("Vista previa de la query (Superusuario)"));
    btnFuncPreview->setText(QStringLiteral("Vista previa de la función (Superusuario)"));
    connect(btnQueryPreview, &QPushButton::clicked, this, [this] { previewQuery(); });
    connect(btnFuncPreview, &QPushButton::clicked, this, [this] { previewFunction(); });

    // The lengths limit typing but not the range: two characters still allow 99, and four allow
    // 9999 or -999. That is why PostData checks both values again.
    edDiaNro->setMaxLength(2);
    edNroDias->setMaxLength(4);
    auto* first = new QGridLayout(gbVenc1);
    first->addWidget(rbDiaNro, 0, 0);
    first->addWidget(edDiaNro, 0, 1);
    first->addWidget(rbUltDiaMes, 1, 0);
    first->addWidget(new QLabel(QStringLiteral("N° de Meses : "), gbVenc1), 2, 0);
    first->addWidget(edMeses, 2, 1);
    first->addWidget(new QLabel(QStringLiteral("(posteriores a la fecha emisión / imputación)"), gbVenc1), 2, 2);
    // The group makes the two first-due-date options exclusive, so checking one unchecks the
    // other. The business-day options get a group of their own below and do not interfere with
    // these.
    auto* firstGroup = new QButtonGroup(this);
    firstGroup->addButton(rbDiaNro);
    firstGroup->addButton(rbUltDiaMes);

    m_frmArticulo = CreateArticleFrame(gbVenc2);
    m_frmArticulo->Widget()->setObjectName(QStringLiteral("frmArticulo"));
    m_frmArticulo->SetCaption(QStringLiteral("Art. Recargo :"));
    m_frmArticulo->SetFilterArtGrpID(SurchargeGroup);
    m_frmArticulo->SetFilterArtClasifID(SurchargeClass);
    auto* second = new QGridLayout(gbVenc2);
    second->addWidget(new QLabel(QStringLiteral("N° Días : "), gbVenc2), 0, 0);
    second->addWidget(edNroDias, 0, 1);
    second->addWidget(new QLabel(QStringLiteral("(Cant. de días desde el primer vencimiento)"), gbVenc2), 0, 2);
    second->addWidget(new QLabel(QStringLiteral("Func. Importe : "), gbVenc2), 1, 0);
    second->addWidget(cbFuncion, 1, 1, 1, 2);
    second->addWidget(btnFuncPreview, 2, 1, 1, 2);
    second->addWidget(m_frmArticulo->Widget(), 3, 0, 1, 3);

    auto* days = new QHBoxLayout(gbDiasVenc);
    auto* daysGroup = new QButtonGroup(this);
    for (QRadioButton* option : {rbSinControl, rbDiaHabil, rbDiaBancHabil}) {
        days->addWidget(option);
        daysGroup->addButton(option);
    }
    // All five options share one handler, though only the first pair changes anything in it. A
    // switch between two options toggles both buttons, so the handler runs twice; it just
    // recomputes the state and can be repeated freely.
    for (QRadioButton* option : {rbDiaNro, rbUltDiaMes, rbSinControl, rbDiaHabil, rbDiaBancHabil})
        connect(option, &QRadioButton::toggled, this, [this] { optionsChanged(); });
    // A preview button depends on whether its combo holds a key, so it is re-evaluated when the
    // selection changes.
    for (TDBLookupComboBox* box : {cbQuery, cbFuncion})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { updatePreviews(); });

    auto* data = new QFormLayout(pnlDatos);
    data->addRow(QStringLiteral("Tasa Punit. : "), cbTasaPunit);
    data->addRow(QStringLiteral("Consulta Código : "), cbQuery);
    data->addRow(QString(), btnQueryPreview);
    data->addRow(gbVenc1);
    data->addRow(gbVenc2);
    data->addRow(gbDiasVenc);

    auto* layout = new QVBoxLayout(ClientArea());
    layout->addWidget(pnlCbte);
    layout->addWidget(pnlDatos, 1);
}

void TdlgCbteDefConfig::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Configuración de Comprobante"));
    // The dialog works on the data module's own table, not on a copy. For editing and viewing, the
    // row has to be open before the dialog is shown, since BeforeShow reads it straight away.
    SetDataSet(CbteDefConfigUnit::mdg().tbCbteDefConfig);
}

// Sets each filter and parameter before the base InitForm runs. Conditions are cleared before one
// is added, so repeated runs do not pile them up. The rates list belongs to the data module and
// may still be open with another category, so it is closed before its parameter changes.
void TdlgCbteDefConfig::InitForm()
{
    using namespace CbteDefConfigUnit;
    TFBClientDataSet& rates = *TCustomDM::Find<TMDL>()->List(QStringLiteral("tbTasasInt"));
    rates.Close();
    rates.Params().ParamByName(QStringLiteral("TASASCATEG_ID")).SetValue(PunitiveRates);
    tbExtFunction->ClearConditions();
    tbExtFunction->AddCondition(QStringLiteral("EXT_FUNCTIONS.EXT_FUNC_CATEG_ID"), DueDateFunctions, coEqual, false);
    tbCbteDefOblig->ClearConditions();
    tbCbteDefOblig->AddCondition(QStringLiteral("ACTIVO"), QStringLiteral("S"), coEqual, false);
    tbCbteDefOblig->Params().ParamByName(QStringLiteral("BZO_ID")).SetValue(ClientObject);
    tbQuery->ClearConditions();
    tbQuery->AddCondition(QStringLiteral("QRY_CATEG_ID"), PaymentCodeQueries, coEqual, false);
    TDataBaseDialog::InitForm();
}

void TdlgCbteDefConfig::setDataPanel(bool Enabled, bool Visible)
{
    pnlDatos->setEnabled(Enabled);
    pnlDatos->setVisible(Visible);
}

// Insert mode opens with just the definition combo usable and the data panel hidden, because there
// is no row to edit until a definition is picked. The other modes show the row's definition,
// locked, with the data beside it.
void TdlgCbteDefConfig::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    TFBClientDataSet& config = *DataSet();
    if (Mode() == dmInsert) {
        pnlCbte->setEnabled(true);
        setDataPanel(false, false);
    } else {
        cbCbteDef->SetEditValue(config.FieldByName(QStringLiteral("CBTEDEF_ID"))->Value());
        pnlCbte->setEnabled(false);
        // The article frame is not bound to the row, so its id is loaded by hand. A row without an
        // article gives 0 and leaves the frame untouched.
        const int article = config.FieldByName(QStringLiteral("VENC2_ART_ID"))->AsInteger();
        if (article > 0)
            m_frmArticulo->SetArtID(article);
        // Viewing disables both panels, so the focus goes to the cancel button, which is still
        // usable.
        setDataPanel(Mode() != dmView, true);
        if (Mode() == dmView)
            btnCancel()->setFocus();
    }
    readOptions(Mode() == dmInsert);
    updatePreviews();
}

// Turns the row's "S" flags into radio buttons. With Defaults, or when no flag is set, the choice
// is a fixed day number and no business-day control. If a row has both business-day flags on,
// VENC_DIA_HABIL wins because it is tested first.
void TdlgCbteDefConfig::readOptions(bool Defaults)
{
    TFBClientDataSet& config = *DataSet();
    const auto flag = [&config](const char* name) {
        return config.Active() && config.FieldByName(QString::fromLatin1(name))->AsString() == u"S";
    };
    (!Defaults && flag("VENC1_ULT_DIA_MES") ? rbUltDiaMes : rbDiaNro)->setChecked(true);
    if (!Defaults && flag("VENC_DIA_HABIL"))
        rbDiaHabil->setChecked(true);
    else if (!Defaults && flag("VENC_DIA_BANC_HABIL"))
        rbDiaBancHabil->setChecked(true);
    else
        rbSinControl->setChecked(true);
    // Checking a button that is already checked emits no toggled signal, so the day field is
    // brought into line explicitly.
    optionsChanged();
}

void TdlgCbteDefConfig::optionsChanged()
{
    edDiaNro->setEnabled(rbDiaNro->isChecked());
}

// Loads the row for the definition just picked. If definition 7 has no row, one is appended and
// the options start at their defaults; if it has one, that row is put in edit and its options and
// article are shown. Mode stays dmInsert in both cases, so code that tests the mode cannot tell
// them apart.
void TdlgCbteDefConfig::definitionChosen()
{
    if (Mode() != dmInsert)
        return;
    TFBClientDataSet& config = *DataSet();
    // The row of the previous pick is closed first. If the combo was cleared, the table stays
    // closed and the panel is disabled but keeps its visibility, so the form does not jump.
    config.Close();
    const Variant definition = cbCbteDef->EditValue();
    if (definition.isEmptyOrNull()) {
        setDataPanel(false, pnlDatos->isVisible());
        return;
    }
    config.Params().ParamByName(QStringLiteral("CBTEDEF_ID")).SetValue(definition);
    config.Open();
    // A definition already configured is edited, never configured twice.
    const bool configured = !config.IsEmpty();
    if (configured)
        config.Edit();
    else
        config.Append();
    // Removes the article left over from a previously picked definition; otherwise PostData would
    // store it in this row.
    m_frmArticulo->Clear();
    const int article = configured ? config.FieldByName(QStringLiteral("VENC2_ART_ID"))->AsInteger() : 0;
    if (article > 0)
        m_frmArticulo->SetArtID(article);
    readOptions(!configured);
    setDataPanel(true, true);
    updatePreviews();
}

// Previews show raw script and SQL, so they need a system administrator, a mode other than view,
// and a chosen key in the matching combo.
void TdlgCbteDefConfig::updatePreviews()
{
    using CbteDefConfigUnit::isSet;
    const bool allowed = ::UserSession().IsSysAdmin() && Mode() != dmView;
    btnFuncPreview->setEnabled(allowed && isSet(cbFuncion->EditValue()));
    btnQueryPreview->setEnabled(allowed && isSet(cbQuery->EditValue()));
}

// Reads the name and body of the chosen function from the list behind the combo, by key. The key
// is tested again here, so a call without a selection does nothing.
void TdlgCbteDefConfig::previewFunction()
{
    const Variant id = cbFuncion->EditValue();
    if (!CbteDefConfigUnit::isSet(id))
        return;
    const auto column = [&](const char* name) {
        return tbExtFunction->Lookup(QStringLiteral("EXT_FUNC_ID"), id, QString::fromLatin1(name)).toString();
    };
    ShowScriptText(id.toInt(), column("DESCRIPCION"), column("FUNCION"));
}

void TdlgCbteDefConfig::previewQuery()
{
    const Variant id = cbQuery->EditValue();
    if (!CbteDefConfigUnit::isSet(id))
        return;
    const auto column = [&](const char* name) {
        return tbQuery->Lookup(QStringLiteral("QRY_ID"), id, QString::fromLatin1(name)).toString();
    };
    ShowSqlText(id.toInt(), column("QRY_DSCR"), column("QRY_SQL"));
}

// Takes off the filters InitForm added and closes the query and definition lists, ahead of the
// base class's own closing work.
void TdlgCbteDefConfig::AfterShow()
{
    for (TFBClientDataSet* list : {tbExtFunction, tbQuery, tbCbteDefOblig})
        list->ClearConditions();
    tbQuery->Close();
    tbCbteDefOblig->Close();
    TDataBaseDialog::AfterShow();
}

// Validates the form and copies the unbound controls into the row before the base class posts it.
// Some fields are written before later checks run, so a failed check leaves the row in edit with
// part of the values already set, and the next attempt writes them again.
void TdlgCbteDefConfig::PostData()
{
    TFBClientDataSet& config = *DataSet();
    if (Mode() == dmInsert && cbCbteDef->EditValue().isEmptyOrNull())
        RaiseCliError(QStringLiteral("Debe seleccionar un comprobante."));
    if (!config.Active())
        RaiseCliError(QStringLiteral("Debe seleccionar un comprobante."));
    if (!config.IsEditing())
        config.Edit();
    const auto field = [&config](const char* name) { return config.FieldByName(QString::fromLatin1(name)); };
    // An appended row has no key yet. For a stored row picked in insert mode this writes back the
    // key it was opened with.
    if (Mode() == dmInsert)
        field("CBTEDEF_ID")->SetValue(cbCbteDef->EditValue());
    const TField* days = field("VENC2_NRO_DIAS");
    // Days may be empty or 0 without a function. With 10 days and no function the post is refused,
    // because the second due date's amount could not be calculated; -1 is refused whatever the
    // function.
    if (!days->IsNull() && days->AsInteger() < 0)
        RaiseCliError(QStringLiteral("El N° de Días para el segundo vencimiento debe ser mayor o igual a 0."));
    if (!days->IsNull() && days->AsInteger() > 0 && !CbteDefConfigUnit::isSet(field("VENC2_IMP_EXT_FUNC_ID")->Value()))
        RaiseCliError(QStringLiteral("Debe seleccionar una función para el cálculo del importe del segundo vencimiento."));
    // An id of 0 in the frame means no article. The field is then cleared to null instead of
    // storing 0, and is left alone if it is null already.
    if (m_frmArticulo->ArtID() > 0)
        field("VENC2_ART_ID")->SetAsInteger(m_frmArticulo->ArtID());
    else if (!field("VENC2_ART_ID")->IsNull())
        field("VENC2_ART_ID")->Clear();
    if (!rbDiaNro->isChecked() && !rbUltDiaMes->isChecked())
        RaiseCliError(QStringLiteral("Debe seleccionar una opción para el Primer Vencimiento."));
    if (rbDiaNro->isChecked()) {
        field("VENC1_ULT_DIA_MES")->SetAsString(QStringLiteral("N"));
        const TField* day = field("VENC1_DIA_NRO");
        // An empty day is refused along with anything outside 0 to 31: 0 and 31 pass, 32 does not.
        if (day->IsNull() || day->AsInteger() < 0 || day->AsInteger() > 31)
            RaiseCliError(QStringLiteral("El Día de Primer Vencimiento debe ser un valor comprendido entre 0 y 31."));
    } else {
        // Choosing the last day of the month drops any typed day, so a saved row does not carry
        // two competing rules.
        field("VENC1_DIA_NRO")->Clear();
        field("VENC1_ULT_DIA_MES")->SetAsString(QStringLiteral("S"));
    }
    if (!rbSinControl->isChecked() && !rbDiaHabil->isChecked() && !rbDiaBancHabil->isChecked())
        RaiseCliError(QStringLiteral("Debe seleccionar una opción para el control de días hábiles."));
    // At most one of these flags is "S", because the buttons are exclusive; no control is stored
    // as "N" in both, which readOptions turns back into the same choice.
    field("VENC_DIA_HABIL")->SetAsString(rbDiaHabil->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
    field("VENC_DIA_BANC_HABIL")->SetAsString(rbDiaBancHabil->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
    TDataBaseDialog::PostData();
}

#include "moc_uCbteDefConfig.cpp"
