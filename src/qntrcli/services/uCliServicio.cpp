/*
 * Edits one service row of the current client in a dialog whose controls are bound straight to the
 * row in MDP's tbCliServicios. InitForm fills the lists the lookups need, BeforeShow sets the
 * controls from the row, and AfterShow closes the dialog's own lists and releases the shared
 * function list. While the dialog is open, the mode handlers keep the amount to a single source:
 * typed, function or price list. PostData checks the row, fills its descriptive columns and
 * compares it with the other services of the same voucher definition in the snapshot. The user
 * confirms differences before the row is posted, and the new values are spread afterwards.
 */
#include "qntrcli/services/uCliServicio.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "common/FormatStrings.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/core/uAppToolsViewers.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/datamodules/uMDS.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/services/ServiceConcepts.h"
#include "vcl/Actions.h"
#include "vcl/StdControls.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"

#include <QButtonGroup>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QRadioButton>
#include <QScopeGuard>

namespace CliServicioUnit {

// Takes a const data set but returns a writable field, so the same helper serves for reading and
// for SetValue or Clear.
TField* field(const TClientDataSet& dataSet, const char* name)
{
    return dataSet.FieldByName(QString::fromLatin1(name));
}

// The id in a field, -1 when empty or below one.
int idOf(const TClientDataSet& dataSet, const char* name)
{
    const TField* value = field(dataSet, name);
    return value->IsNull() || value->AsInteger() < 1 ? -1 : value->AsInteger();
}

// Same rule for a combo's value: null, 0 and -7 all give -1, while 12 gives 12. Because empty and
// zero both become -1, comparing two results treats them as the same "nothing chosen".
int idOf(const Variant& value) { return value.isEmptyOrNull() || value.toInt() < 1 ? -1 : value.toInt(); }

// Walks the registered data modules and returns the first one of the requested type, or nullptr
// when there is none. The two amount previews test for that and blank their label instead of
// failing.
template <class Module>
Module* module()
{
    for (TCustomDM* candidate : TCustomDM::DataModules())
        if (auto* found = qobject_cast<Module*>(candidate))
            return found;
    return nullptr;
}

QString amountText(Currency amount) { return FormatCurr(QStringLiteral("$ #,##0.00"), amount); }

// A list of rdmMDL the dialog owns, with its one integer parameter.
void remoteList(TFBClientDataSet* dataSet, const QString& provider, const char* param)
{
    dataSet->SetRemoteServer(&PersonsModules::MDL().shcMDL());
    dataSet->SetProviderName(provider);
    // The parameter is created without a value. For tbPerRel, InitForm supplies it just before
    // opening the list. Passing a null param creates none.
    if (param)
        dataSet->Params().CreateParam(ftInteger, QString::fromLatin1(param), TParamType::Input);
}

// These lists belong to rdmMDL and not to the dialog, so a restriction put on one outlives the
// dialog unless it is taken off again, as AfterShow does for the functions. The result is
// dereferenced at once, so the name has to be one rdmMDL knows.
TFBClientDataSet& mdlList(const char* name) { return *PersonsModules::MDL().List(QString::fromLatin1(name)); }

// Any answer other than Yes counts as a refusal.
bool ask(const QString& text) { return AskWarning(text) == mrYes; }

} // namespace CliServicioUnit

// Walks the snapshot once and lets each matching row overwrite the shared values, while Count adds
// up the matches. With two matching rows whose PERIODO_ID is 3 and then 5, the result holds period
// 5 and Count 2. The values mean something only when Count is above zero; PostData tests that
// first, because -1 is also what a matching row with an empty column gives.
TCbteServInfo ReadCbteServInfo(const Variant& Snapshot, int CbteDefID, int CliServID, TDateTime ServerDate)
{
    using namespace CliServicioUnit;
    TCbteServInfo info;
    // Without a snapshot Count stays 0, so PostData neither asks nor spreads anything.
    if (Snapshot.isEmptyOrNull())
        return info;
    // The packet is loaded into a local data set, so the walk does not move the cursor of the live
    // services.
    TClientDataSet rows;
    rows.SetData(Snapshot);
    for (rows.First(); !rows.Eof(); rows.Next()) {
        if (idOf(rows, "CBTEDEF_ID") != CbteDefID || field(rows, "CLI_SERV_ID")->AsInteger() == CliServID)
            continue;
        const TField* end = field(rows, "FEC_FIN");
        if (end->IsNull() || end->AsDateTime() < ServerDate)
            continue;
        info.PERIODO_ID = idOf(rows, "PERIODO_ID");
        info.CONV_ID = idOf(rows, "CONV_ID");
        info.VENC_DIA_CUSTOM = idOf(rows, "VENC_DIA_CUSTOM");
        ++info.Count;
    }
    return info;
}

// The modules behind MDP() and MDL() must exist before the dialog is built, since the data source
// and the lists are attached to them here. tbCliConvenios gets no remote provider: InitForm fills
// it from rows already loaded.
TdlgCliServicio::TdlgCliServicio(QWidget* owner)
    : TDataBaseDialog(owner)
    , tbCbteDefPrc(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteDefPrc")))
    , tbPerRel(CreateComponent<TFBClientDataSet>(QStringLiteral("tbPerRel")))
    , tbCliConvenios(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCliConvenios")))
    , dsCliServicios(BoundControls::SourceOf(*this, QStringLiteral("dsCliServicios"),
                                             PersonsModules::MDP().tbCliServicios))
    , acSetTxtDef(CreateAction(QStringLiteral("acSetTxtDef"), QString()))
    , acShowExtFunc(CreateAction(QStringLiteral("acShowExtFunc"), QString()))
{
    using namespace BoundControls;
    using namespace CliServicioUnit;
    remoteList(tbCbteDefPrc, QStringLiteral("prCbteDefPrc"), "PRC_ID");
    remoteList(tbPerRel, QStringLiteral("prPerRel"), "PER_ID");
    QWidget* area = ClientArea();
    // Each lookup gets a data source of its own, named after the control: cbPeriodo gets
    // ds_cbPeriodo. The fieldName column of the service row receives the key of the entry picked
    // in the list.
    const auto lookup = [&](const char* name, const char* fieldName, TClientDataSet* list, const char* key,
                            const char* shown) {
        return BoundLookup(*this, QString::fromLatin1(name), area, dsCliServicios, fieldName,
                           SourceOf(*this, QStringLiteral("ds_%1").arg(QString::fromLatin1(name)), list),
                           QString::fromLatin1(key), QString::fromLatin1(shown));
    };
    auto* layout = new QFormLayout(area);
    lbNomFantasia = new QLabel(area);
    lbNomFantasia->setStyleSheet(QStringLiteral("background: #808080; color: white; font-weight: bold; padding: 4px"));
    layout->addRow(lbNomFantasia);
    cbCbteDef = lookup("cbCbteDef", "CBTEDEF_ID", tbCbteDefPrc, "CBTEDEF_ID", "CBTEDEF_DSCR");
    layout->addRow(QStringLiteral("Comprobante :"), cbCbteDef);
    // m_frmArt owns the frame; frmArt is a plain pointer to the same object for the rest of the
    // code and must not be deleted.
    m_frmArt = CreateArticleFrame(area);
    frmArt = m_frmArt.get();
    frmArt->Widget()->setObjectName(QStringLiteral("frmArt"));
    frmArt->SetCaption(QStringLiteral("Concepto :"));
    layout->addRow(frmArt->Widget());
    cbPeriodo = lookup("cbPeriodo", "PERIODO_ID", &mdlList("tbPeriodos"), "PERIODO_ID", "PERIODO_DSCR");
    layout->addRow(QStringLiteral("Período :"), cbPeriodo);

    auto* importe = new QGroupBox(QStringLiteral(" Importe "), area);
    auto* importeLayout = new QFormLayout(importe);
    auto* importeModes = new QButtonGroup(this);
    rbManual = new QRadioButton(QStringLiteral("Manual :"), importe);
    rbFuncion = new QRadioButton(QStringLiteral("Función Externa :"), importe);
    rbLstPrecios = new QRadioButton(QStringLiteral("Lista de Precios :"), importe);
    // The button ids are the TImporteMode values themselves, which is what lets the click handler
    // cast the id back to a mode.
    importeModes->addButton(rbManual, imManual);
    importeModes->addButton(rbFuncion, imFunction);
    importeModes->addButton(rbLstPrecios, imList);
    edMontoImpto = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edMontoImpto"), importe, dsCliServicios, "IMPORTE");
    importeLayout->addRow(rbManual, edMontoImpto);
    cbFuncion = BoundLookup(*this, QStringLiteral("cbFuncion"), importe, dsCliServicios, "EXT_FUNC_ID",
                            SourceOf(*this, QStringLiteral("dsExtFunct"), &mdlList("tbExtFunct")),
                            QStringLiteral("EXT_FUNC_ID"), QStringLiteral("DESCRIPCION"));
    lbExtFuncImporte = new QLabel(importe);
    auto* functionRow = new QHBoxLayout;
    functionRow->addWidget(cbFuncion, 1);
    functionRow->addWidget(lbExtFuncImporte);
    importeLayout->addRow(rbFuncion, functionRow);
    cbLstPrecios = BoundLookup(*this, QStringLiteral("cbLstPrecios"), importe, dsCliServicios, "LST_PR_ID",
                               SourceOf(*this, QStringLiteral("dsLstPrecios"), &mdlList("tbLstPrecios")),
                               QStringLiteral("LST_PR_ID"), QStringLiteral("DSCR_LISTA"));
    lbLstPrImporte = new QLabel(importe);
    auto* listRow = new QHBoxLayout;
    listRow->addWidget(cbLstPrecios, 1);
    listRow->addWidget(lbLstPrImporte);
    importeLayout->addRow(rbLstPrecios, listRow);
    layout->addRow(importe);
    // idClicked reports clicks and not setChecked calls, so SetImporteControls can tick a button
    // without running ChangeImporteMode and altering the row.
    connect(importeModes, &QButtonGroup::idClicked, this,
            [this](int id) { ChangeImporteMode(static_cast<TImporteMode>(id)); });
    // This signal also fires when code moves the index, and the data set is not assigned until
    // FormCreate, hence the test before the preview is calculated.
    connect(cbFuncion, &QComboBox::currentIndexChanged, this, [this] {
        if (DataSet() && DataSet()->Active())
            ShowExtFuncImporte(cbFuncion->EditValue());
    });
    connect(cbLstPrecios, &QComboBox::currentIndexChanged, this, [this] {
        if (DataSet() && DataSet()->Active())
            ShowLstPrImporte(cbLstPrecios->EditValue());
    });

    edPorcDto = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edPorcDto"), area, dsCliServicios, "PORC_DTO");
    layout->addRow(QStringLiteral("Porc. Dto. :"), edPorcDto);
    auto* venc = new QGroupBox(QStringLiteral(" Vencimiento "), area);
    auto* vencLayout = new QHBoxLayout(venc);
    auto* vencModes = new QButtonGroup(this);
    rbVencDefecto = new QRadioButton(QStringLiteral("Defecto"), venc);
    rbVencDia = new QRadioButton(QStringLiteral("Día N° :"), venc);
    // Id 1 stands for the custom day; the handler below turns it into the Custom flag of
    // ChangeVencMode.
    vencModes->addButton(rbVencDefecto, 0);
    vencModes->addButton(rbVencDia, 1);
    edVencDiaCustom =
        Bound<TDBTextEdit>(*this, QStringLiteral("edVencDiaCustom"), venc, dsCliServicios, "VENC_DIA_CUSTOM");
    vencLayout->addWidget(rbVencDefecto);
    vencLayout->addWidget(rbVencDia);
    vencLayout->addWidget(edVencDiaCustom);
    layout->addRow(venc);
    connect(vencModes, &QButtonGroup::idClicked, this, [this](int id) { ChangeVencMode(id == 1); });

    // The row's PER_ID receives the PER_REL_ID of the chosen related person, not the client's own
    // PER_ID, which serves as the parameter of the list. PostData locates the person by PER_REL_ID
    // for the same reason.
    cbPerPer = lookup("cbPerPer", "PER_ID", tbPerRel, "PER_REL_ID", "RzSoc");
    layout->addRow(QStringLiteral("Persona : "), cbPerPer);
    cbConvenio = lookup("cbConvenio", "CONV_ID", tbCliConvenios, "CONV_ID", "CONV_DSCR");
    layout->addRow(QStringLiteral("Convenio : "), cbConvenio);
    edNroServicio = Bound<TDBTextEdit>(*this, QStringLiteral("edNroServicio"), area, dsCliServicios, "NRO_SERVICIO");
    layout->addRow(QStringLiteral("Nº Servicio : "), edNroServicio);
    auto* vigencia = new QGroupBox(QStringLiteral(" Vigencia "), area);
    auto* vigenciaLayout = new QFormLayout(vigencia);
    edInicio = Bound<TDBDateEdit>(*this, QStringLiteral("edInicio"), vigencia, dsCliServicios, "FEC_INI");
    vigenciaLayout->addRow(QStringLiteral("Desde : "), edInicio);
    edFin = Bound<TDBDateEdit>(*this, QStringLiteral("edFin"), vigencia, dsCliServicios, "FEC_FIN");
    vigenciaLayout->addRow(QStringLiteral("Hasta : "), edFin);
    layout->addRow(vigencia);
    edNota = Bound<TDBTextEdit>(*this, QStringLiteral("edNota"), area, dsCliServicios, "NOTA");
    auto* btnSetTxtDef = new TButton(area);
    btnSetTxtDef->SetAction(acSetTxtDef);
    btnSetTxtDef->setText(QStringLiteral("T"));
    auto* noteRow = new QHBoxLayout;
    noteRow->addWidget(edNota, 1);
    noteRow->addWidget(btnSetTxtDef);
    layout->addRow(QStringLiteral("Nota : "), noteRow);
    edTexto = Bound<TDBMemo>(*this, QStringLiteral("edTexto"), area, dsCliServicios, "TEXTO");
    layout->addRow(QStringLiteral("Texto : "), edTexto);
    btnShowExtFunc = new TButton(area);
    btnShowExtFunc->SetAction(acShowExtFunc);
    btnShowExtFunc->setText(QStringLiteral("f(x)"));
    layout->addRow(btnShowExtFunc);
}

// Defined here because the header only forward-declares IArticleFrame, and unique_ptr needs the
// complete type to destroy the frame.
TdlgCliServicio::~TdlgCliServicio() = default;

void TdlgCliServicio::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Asignación de servicios"));
    // DataSet() relies on this assignment; the amount preview handlers do nothing until it has
    // been made and the data set is active.
    SetDataSet(PersonsModules::MDP().tbCliServicios);
    SetApplyChanges(false);
    lbExtFuncImporte->clear();
    lbLstPrImporte->clear();
    acSetTxtDef->SetHint(QStringLiteral("Generar texto por defecto"));
    acSetTxtDef->SetShortCut(QKeySequence(Qt::CTRL | Qt::Key_T));
    acSetTxtDef->SetOnUpdate([this](TAction& action) { action.SetEnabled(frmArt->ArtID() > 0); });
    acSetTxtDef->SetOnExecute([this](TAction&) { SetTextoDefault(); });
    acShowExtFunc->SetHint(QStringLiteral("Vista previa de la función (Superusuario)"));
    // Both conditions are read again at every update: the user must be a system administrator and
    // a function must be chosen.
    acShowExtFunc->SetOnUpdate([this](TAction& action) {
        action.SetEnabled(::UserSession().IsSysAdmin() && !cbFuncion->EditValue().isEmptyOrNull());
    });
    acShowExtFunc->SetOnExecute([this](TAction&) {
        ServiceConcepts::ShowFunction(CliServicioUnit::mdlList("tbExtFunct"), cbFuncion->EditValue());
    });
}

void TdlgCliServicio::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    // A parameter array with fewer than three elements is accepted and leaves a null snapshot,
    // which switches off the comparison with the other services.
    m_snapshot = Params.array().size() > 2 ? Params[2] : Variant::null();
}

void TdlgCliServicio::InitForm()
{
    using namespace CliServicioUnit;
    TMDP& mdp = PersonsModules::MDP();
    // This narrows the shared function list, so it must be paired with the ReleaseFunctions call
    // in AfterShow.
    ServiceConcepts::RestrictFunctions(mdlList("tbExtFunct"));
    // Closed first so that Open fetches the persons of the current client instead of keeping those
    // of an earlier one.
    tbPerRel->Close();
    tbPerRel->Params().ParamByName(QStringLiteral("PER_ID")).SetAsInteger(field(*mdp.tbCliente, "PER_ID")->AsInteger());
    tbPerRel->Open();
    ServiceConcepts::RestrictConcepts(*frmArt);
    // The agreements are loaded into the dialog's own data set from the client's rows. When the
    // source is not active the list stays as it was, without rows to offer.
    if (mdp.tbCliConvenios->Active())
        tbCliConvenios->SetData(RowsPacket(*mdp.tbCliConvenios));
    ServiceConcepts::OpenVoucherDefinitions(*tbCbteDefPrc);
    TDataBaseDialog::InitForm();
}

void TdlgCliServicio::BeforeShow()
{
    using namespace CliServicioUnit;
    TDataBaseDialog::BeforeShow();
    TMDP& mdp = PersonsModules::MDP();
    lbNomFantasia->setText(field(*mdp.tbCliente, "NOM_FANTASIA")->AsString());
    frmArt->Clear();
    switch (Mode()) {
    case dmInsert:
        // With a single voucher definition there is nothing to choose, so it is written to the row
        // and the combo is locked. With several, or none, the combo stays as it is and PostData
        // insists on a choice.
        if (tbCbteDefPrc->RecordCount() == 1) {
            tbCbteDefPrc->First();
            field(*DataSet(), "CBTEDEF_ID")->SetValue(field(*tbCbteDefPrc, "CBTEDEF_ID")->Value());
            cbCbteDef->setEnabled(false);
        }
        break;
    case dmEdit:
    case dmView:
        // The concept and its voucher stay what they were.
        frmArt->SetArtID(idOf(*DataSet(), "ART_ID"));
        frmArt->SetDisabled(true);
        cbCbteDef->setEnabled(false);
        if (Mode() == dmEdit) {
            // The concept has to be in the frame by now, because ShowLstPrImporte reads the
            // article from it and blanks the label when there is none.
            if (idOf(*DataSet(), "EXT_FUNC_ID") > 0)
                ShowExtFuncImporte(field(*DataSet(), "EXT_FUNC_ID")->Value());
            else
                ShowLstPrImporte(field(*DataSet(), "LST_PR_ID")->Value());
        }
        break;
    default:
        break;
    }
    SetImporteControls();
    SetVencControls();
}

// Undoes InitForm: the shared function list is released for its other users and the three lists
// owned by the dialog are closed.
void TdlgCliServicio::AfterShow()
{
    ServiceConcepts::ReleaseFunctions(CliServicioUnit::mdlList("tbExtFunct"));
    tbPerRel->Close();
    tbCliConvenios->Close();
    tbCbteDefPrc->Close();
    TDataBaseDialog::AfterShow();
}

// Reads the radio buttons, not the row, and falls back to manual when neither of the other two is
// ticked. CheckImporte therefore validates what the user sees selected.
TdlgCliServicio::TImporteMode TdlgCliServicio::ImporteMode() const
{
    if (rbLstPrecios->isChecked())
        return imList;
    return rbFuncion->isChecked() ? imFunction : imManual;
}

// Derives the mode from the ids stored in the row, the price list being tested first: LST_PR_ID 4
// gives imList, an empty one with EXT_FUNC_ID 7 gives imFunction, and both empty give imManual.
// Unlike ChangeImporteMode it changes controls and leaves the row alone.
void TdlgCliServicio::SetImporteControls()
{
    using namespace CliServicioUnit;
    const TImporteMode mode = idOf(*DataSet(), "LST_PR_ID") > 0    ? imList
                              : idOf(*DataSet(), "EXT_FUNC_ID") > 0 ? imFunction
                                                                    : imManual;
    // The group is exclusive, so it is ticking the new button that unticks the old one; setting
    // the ticked button to false has no effect by itself.
    rbManual->setChecked(mode == imManual);
    rbFuncion->setChecked(mode == imFunction);
    rbLstPrecios->setChecked(mode == imList);
    edMontoImpto->setEnabled(mode == imManual);
    cbFuncion->setEnabled(mode == imFunction);
    lbExtFuncImporte->setEnabled(mode == imFunction);
    cbLstPrecios->setEnabled(mode == imList);
}

// Besides the controls it rewrites the row so that one source of the amount remains. Going from a
// typed 500 to function mode with a single function 7 on offer sets EXT_FUNC_ID to 7, IMPORTE to 0
// and clears LST_PR_ID. Going back to manual clears the function but does not bring the 500 back.
// The row must be in an editing state for these writes.
void TdlgCliServicio::ChangeImporteMode(TImporteMode Mode)
{
    using namespace CliServicioUnit;
    TFBClientDataSet* row = DataSet();
    rbManual->setChecked(Mode == imManual);
    rbFuncion->setChecked(Mode == imFunction);
    rbLstPrecios->setChecked(Mode == imList);
    // Fields that hold no id are not touched, so choosing the mode already in force does not write
    // to them.
    const auto clearId = [row](const char* name) {
        if (idOf(*row, name) > 0)
            field(*row, name)->Clear();
    };
    // Picks the entry for the user when the list offers exactly one and the row has none yet. An
    // id already in the row is kept, and a closed list is ignored.
    const auto takeOnly = [row](const char* name, TClientDataSet& list, const char* key) {
        if (idOf(*row, name) <= 0 && list.Active() && list.RecordCount() == 1) {
            list.First();
            field(*row, name)->SetValue(field(list, key)->Value());
        }
    };
    // A typed amount must not survive next to a function or a price list; an empty or zero one is
    // left as it is.
    const auto zeroAmount = [row] {
        const TField* amount = field(*row, "IMPORTE");
        if (!amount->IsNull() && amount->AsCurrency() > Currency())
            field(*row, "IMPORTE")->SetAsCurrency(Currency());
    };
    switch (Mode) {
    case imManual:
        clearId("LST_PR_ID");
        clearId("EXT_FUNC_ID");
        lbExtFuncImporte->clear();
        lbLstPrImporte->clear();
        break;
    case imFunction:
        takeOnly("EXT_FUNC_ID", mdlList("tbExtFunct"), "EXT_FUNC_ID");
        zeroAmount();
        clearId("LST_PR_ID");
        lbLstPrImporte->clear();
        break;
    case imList:
        takeOnly("LST_PR_ID", mdlList("tbLstPrecios"), "LST_PR_ID");
        zeroAmount();
        clearId("EXT_FUNC_ID");
        lbExtFuncImporte->clear();
        break;
    }
    edMontoImpto->setEnabled(Mode == imManual);
    cbFuncion->setEnabled(Mode == imFunction);
    lbExtFuncImporte->setEnabled(Mode == imFunction);
    cbLstPrecios->setEnabled(Mode == imList);
}

// The display half of the due-day choice: a stored day of 1 or more means custom, while empty or
// zero means default. The row is not written.
void TdlgCliServicio::SetVencControls()
{
    const bool custom = CliServicioUnit::idOf(*DataSet(), "VENC_DIA_CUSTOM") > 0;
    rbVencDia->setChecked(custom);
    rbVencDefecto->setChecked(!custom);
    edVencDiaCustom->setEnabled(custom);
}

// Going back to the default also clears the stored day, since SetVencControls would otherwise show
// it as custom next time. Choosing the custom day writes nothing, so the field can still be empty
// when PostData checks it.
void TdlgCliServicio::ChangeVencMode(bool Custom)
{
    rbVencDia->setChecked(Custom);
    rbVencDefecto->setChecked(!Custom);
    edVencDiaCustom->setEnabled(Custom);
    TField* day = CliServicioUnit::field(*DataSet(), "VENC_DIA_CUSTOM");
    if (!Custom && !day->IsNull() && day->AsInteger() != 0)
        day->Clear();
}

QString TdlgCliServicio::GetNotaText() const
{
    // While the user is still typing, the field may not hold the new text yet. The shortcut can
    // run the action without moving the focus, so the edit's own text is taken in that case.
    if (edNota->hasFocus())
        return edNota->text();
    return CliServicioUnit::field(*DataSet(), "NOTA")->AsString();
}

// Builds "person - concept - note", dropping the parts that are empty: without a person the text
// is "concept - note", and without a note it ends at the concept. Any text already in TEXTO is
// replaced, so PostData calls this only when that field is empty. Outside an editing state it does
// nothing.
void TdlgCliServicio::SetTextoDefault()
{
    TFBClientDataSet* row = DataSet();
    if (!row->IsEditing())
        return;
    QString text;
    if (!cbPerPer->EditValue().isEmptyOrNull())
        text = cbPerPer->currentText() + QStringLiteral(" - ");
    text += frmArt->GetArtDscr();
    const QString note = GetNotaText();
    if (!note.isEmpty())
        text += QStringLiteral(" - ") + note;
    CliServicioUnit::field(*row, "TEXTO")->SetAsString(text);
}

// Shows what the function gives for this client on the session's work date. It is a preview: the
// amount goes to the label and IMPORTE is not written.
void TdlgCliServicio::ShowExtFuncImporte(const Variant& ExtFuncID)
{
    using namespace CliServicioUnit;
    const int id = idOf(ExtFuncID);
    TMDS* scripts = module<TMDS>();
    if (id < 1 || !scripts) {
        lbExtFuncImporte->clear();
        return;
    }
    const TClientDataSet& client = *PersonsModules::MDP().tbCliente;
    // The third argument is the number of related persons in tbPerRel, or 0 while that list is
    // closed, so the preview depends on InitForm having opened it.
    const Currency amount = scripts->EvalPlanImporte(id, field(client, "PER_ID")->AsInteger(),
                                                     tbPerRel->Active() ? tbPerRel->RecordCount() : 0,
                                                     ::UserSession().GetWorkDate(), field(client, "PLAN_ID")->AsInteger(),
                                                     field(client, "CLI_ID")->AsInteger());
    lbExtFuncImporte->setText(amountText(amount));
}

// A price needs both the list and a concept; while either is missing the label is blank. As with
// the function, the amount is shown and not stored.
void TdlgCliServicio::ShowLstPrImporte(const Variant& LstPrID)
{
    using namespace CliServicioUnit;
    const int id = idOf(LstPrID);
    const int article = frmArt->ArtID();
    TMDA* articles = module<TMDA>();
    if (id < 1 || article < 1 || !articles) {
        lbLstPrImporte->clear();
        return;
    }
    lbLstPrImporte->setText(amountText(articles->GetArtLstPrNeto(article, id)));
}

// Checks the field that goes with the ticked radio button and raises when it does not hold.
// PostData calls it after turning an empty IMPORTE into zero.
void TdlgCliServicio::CheckImporte()
{
    using namespace CliServicioUnit;
    const TClientDataSet& row = *DataSet();
    switch (ImporteMode()) {
    case imManual:
        if (field(row, "IMPORTE")->AsCurrency() < Currency())
            RaiseCliError(QStringLiteral("Debe seleccionar una función o bien ingresar un importe"));
        break;
    case imFunction:
        if (idOf(row, "EXT_FUNC_ID") < 1)
            RaiseCliError(QStringLiteral("Debe seleccionar una función"));
        break;
    case imList:
        if (idOf(row, "LST_PR_ID") < 1)
            RaiseCliError(QStringLiteral("Debe seleccionar una lista de precios"));
        break;
    }
}

// The order matters. Checks and questions come before the base PostData, so a raise or a refusal
// leaves the row unposted, although columns already filled in here keep their new values. The
// spreading comes last, once the row itself has been posted.
void TdlgCliServicio::PostData()
{
    using namespace CliServicioUnit;
    TFBClientDataSet* row = DataSet();
    if (cbCbteDef->EditValue().isEmptyOrNull())
        RaiseCliError(QStringLiteral("Debe seleccionar un comprobante."));
    const int article = frmArt->ArtID();
    if (article < 0)
        RaiseCliError(QStringLiteral("Debe seleccionar un concepto."));
    const TField* start = field(*row, "FEC_INI");
    const TField* end = field(*row, "FEC_FIN");
    // Either date may be empty, and equal dates are accepted as a one-day validity.
    if (!start->IsNull() && !end->IsNull() && start->AsDateTime() > end->AsDateTime())
        RaiseCliError(QStringLiteral("Vigencia: la fecha inicial no debe ser mayor que la fecha final."));
    if (article > 0) {
        field(*row, "ART_ID")->SetAsInteger(article);
        field(*row, "COD_ART")->SetAsString(frmArt->CodArt());
        field(*row, "ART_DSCR")->SetAsString(frmArt->GetArtDscr());
        field(*row, "ART_CLASIF_ID")->SetAsInteger(frmArt->ArtClasifID());
    }
    // Locate places the list on the chosen definition, and its descriptive columns are copied from
    // there. Only an insert needs this, since the voucher cannot be changed when editing.
    if (Mode() == dmInsert && tbCbteDefPrc->Locate(QStringLiteral("CBTEDEF_ID"), cbCbteDef->EditValue())) {
        for (const char* name : {"CBTETIPO_ID", "CBTECLASIF_ID", "CBTE_DSCR", "CBTE_CLASIF"})
            field(*row, name)->SetValue(field(*tbCbteDefPrc, name)->Value());
    }
    // Gives null for an empty combo, so that no description is left behind after its id has been
    // cleared.
    const auto shown = [](TLookupComboBox* box) {
        return box->EditValue().isEmptyOrNull() ? Variant::null() : Variant(box->currentText());
    };
    field(*row, "DSCR_LISTA")->SetValue(shown(cbLstPrecios));
    field(*row, "FUNCT_DSCR")->SetValue(shown(cbFuncion));
    field(*row, "PERIODO_DSCR")->SetValue(shown(cbPeriodo));
    field(*row, "CONV_DSCR")->SetValue(shown(cbConvenio));
    field(*row, "RZ_SOC")->SetValue(shown(cbPerPer));
    // The birth date follows the person: it is cleared when nobody is chosen or the person is not
    // in the list, so that a previous person's date cannot remain.
    const Variant person = cbPerPer->EditValue();
    if (!person.isEmptyOrNull() && tbPerRel->Locate(QStringLiteral("PER_REL_ID"), person))
        field(*row, "FEC_NAC")->SetValue(field(*tbPerRel, "FEC_NAC")->Value());
    else
        field(*row, "FEC_NAC")->Clear();
    if (field(*row, "TEXTO")->AsString().isEmpty())
        SetTextoDefault();
    if (field(*row, "IMPORTE")->IsNull())
        field(*row, "IMPORTE")->SetAsCurrency(Currency());
    CheckImporte();
    // The day is checked only while the custom option is ticked. Both ends, 1 and 31, are allowed.
    if (rbVencDia->isChecked()) {
        const TField* day = field(*row, "VENC_DIA_CUSTOM");
        if (day->IsNull() || day->AsInteger() < 1 || day->AsInteger() > 31)
            RaiseCliError(QStringLiteral("Si el vencimiento es un día personalizado debe ingresar un número "
                                         "comprendido entre 1 y 31."));
    }
    // An empty discount passes; otherwise both 0 and 100 are accepted.
    const TField* discount = field(*row, "PORC_DTO");
    if (!discount->IsNull()
        && (discount->AsCurrency() < Currency() || discount->AsCurrency() > Currency::fromDouble(100)))
        RaiseCliError(QStringLiteral("El porcentaje de descuento debe estar comprendido entre 0 y 100."));

    // The comparison runs against the snapshot handed to the dialog, not the live rows. The
    // service's own CLI_SERV_ID is passed so that it is not compared with itself.
    const int cbteDefID = idOf(*row, "CBTEDEF_ID");
    const TCbteServInfo siblings =
        ReadCbteServInfo(m_snapshot, cbteDefID, field(*row, "CLI_SERV_ID")->AsInteger(), MD().GetServerDate());
    bool period = false, agreement = false, dueDay = false;
    // Each flag records a difference the user has accepted. If the others have period 2 and this
    // row has 3, the period question appears; with no other service in the snapshot nothing is
    // asked. A refusal throws EAbort, which gives up the whole save, even if an earlier question
    // was answered with Yes.
    if (siblings.Count > 0) {
        const QString tail = QStringLiteral(" afectará a los otros conceptos del comprobante.\r\r\n¿Desea continuar?");
        period = siblings.PERIODO_ID != idOf(*row, "PERIODO_ID");
        if (period && !ask(QStringLiteral("El cambio de período") + tail))
            throw EAbort();
        agreement = siblings.CONV_ID != idOf(*row, "CONV_ID");
        if (agreement && !ask(QStringLiteral("El cambio de convenio") + tail))
            throw EAbort();
        dueDay = siblings.VENC_DIA_CUSTOM != idOf(*row, "VENC_DIA_CUSTOM");
        if (dueDay && !ask(QStringLiteral("El cambio de día de vencimiento") + tail))
            throw EAbort();
    }
    // Copied into locals before the base call, so that the spreading does not depend on which row
    // is current, or what it holds, after posting.
    const int periodID = idOf(*row, "PERIODO_ID");
    const Variant periodText = field(*row, "PERIODO_DSCR")->Value();
    const int convID = idOf(*row, "CONV_ID");
    const Variant convText = field(*row, "CONV_DSCR")->Value();
    const int day = idOf(*row, "VENC_DIA_CUSTOM");
    TDataBaseDialog::PostData();
    // A period is carried over only when there is one; if it was emptied, the other services keep
    // theirs.
    if (period && periodID >= 1)
        ServiceConcepts::SpreadOverVoucher(*DataSet(), "PERIODO_ID", periodID, "PERIODO_DSCR", periodText);
    // Here an emptied value is carried over too: with no agreement, both the id and its
    // description become null on the other services.
    if (agreement)
        ServiceConcepts::SpreadOverVoucher(*DataSet(), "CONV_ID", convID >= 1 ? Variant(convID) : Variant::null(),
                                           "CONV_DSCR", convID >= 1 ? convText : Variant::null());
    // The due day has no description column, hence the null name and value.
    if (dueDay)
        ServiceConcepts::SpreadOverVoucher(*DataSet(), "VENC_DIA_CUSTOM", day >= 1 ? Variant(day) : Variant::null(),
                                           nullptr, Variant::null());
}

// The zero is the continued-insert flag, which is off for both entry points.
int InsertCliServicio(const Variant& Snapshot) { return Execute<TdlgCliServicio>({int(dmInsert), 0, Snapshot}); }

// No id is passed: the snapshot serves for comparison, and the row edited is the one
// tbCliServicios stands on, so the caller has to position it first.
int EditCliServicio(const Variant& Snapshot) { return Execute<TdlgCliServicio>({int(dmEdit), 0, Snapshot}); }

#include "moc_uCliServicio.cpp"
