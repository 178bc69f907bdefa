/*
 * Edits one default service of a category: concept, voucher definition, period and function. Lists
 * are restricted and opened in InitForm, used while the dialog runs, and released and closed in
 * AfterShow. PostData copies the chosen texts and codes into the row, so that the category's grid
 * can show them without further lookups. Because services with the same voucher definition share a
 * period, it then spreads the period over them, asking first when some other row differs.
 */
#include "qntrcli/services/uPlanServ.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/qnSessions.h"
#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/services/ServiceConcepts.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/StdControls.h"

#include <QFormLayout>

namespace PlanServUnit {

TField* field(const TClientDataSet& dataSet, const char* name)
{
    return dataSet.FieldByName(QString::fromLatin1(name));
}

// Reads an ID with one value for "none": null, 0 and negative numbers give -1, while 7 gives 7.
// Callers can compare IDs without a separate null test.
int idOf(const TClientDataSet& dataSet, const char* name)
{
    const TField* value = field(dataSet, name);
    return value->IsNull() || value->AsInteger() < 1 ? -1 : value->AsInteger();
}

// Returns the data module's own list, not a copy, so a restriction put on it stays until it is
// released.
TFBClientDataSet& mdlList(const char* name) { return *PersonsModules::MDL().List(QString::fromLatin1(name)); }

} // namespace PlanServUnit

TdlgPlanServ::TdlgPlanServ(QWidget* owner)
    : TDataBaseDialog(owner)
    , tbCbteDefPrc(CreateComponent<TFBClientDataSet>(QStringLiteral("tbCbteDefPrc")))
    , dsPlanServ(BoundControls::SourceOf(*this, QStringLiteral("dsPlanServ"), PersonsModules::MDG().tbPlanServ))
    , acShowFunction(CreateAction(QStringLiteral("acShowFunction"), QString()))
{
    using namespace BoundControls;
    using namespace PlanServUnit;
    // Server, provider and parameter are set up here, but the list is opened later, in InitForm.
    tbCbteDefPrc->SetRemoteServer(&PersonsModules::MDL().shcMDL());
    tbCbteDefPrc->SetProviderName(QStringLiteral("prCbteDefPrc"));
    tbCbteDefPrc->Params().CreateParam(ftInteger, QStringLiteral("PRC_ID"), TParamType::Input);
    QWidget* area = ClientArea();
    auto* layout = new QFormLayout(area);
    // m_frmArt owns the frame; frmArt is a plain pointer to the same object and must not be
    // deleted.
    m_frmArt = CreateArticleFrame(area);
    frmArt = m_frmArt.get();
    frmArt->Widget()->setObjectName(QStringLiteral("frmArt"));
    frmArt->SetCaption(QStringLiteral("Concepto :"));
    layout->addRow(frmArt->Widget());
    // Builds a bound lookup with its own data source, named after the control: "cbPeriodo" gets
    // "ds_cbPeriodo". Capturing by reference is fine because the lambda is called within this
    // constructor and not kept.
    const auto lookup = [&](const char* name, const char* fieldName, TClientDataSet* list, const char* key,
                            const char* shown) {
        return BoundLookup(*this, QString::fromLatin1(name), area, dsPlanServ, fieldName,
                           SourceOf(*this, QStringLiteral("ds_%1").arg(QString::fromLatin1(name)), list),
                           QString::fromLatin1(key), QString::fromLatin1(shown));
    };
    cbCbteDef = lookup("cbCbteDef", "CBTEDEF_ID", tbCbteDefPrc, "CBTEDEF_ID", "CBTEDEF_DSCR");
    layout->addRow(QStringLiteral("Comprobante :"), cbCbteDef);
    cbPeriodo = lookup("cbPeriodo", "PERIODO_ID", &mdlList("tbPeriodos"), "PERIODO_ID", "PERIODO_DSCR");
    layout->addRow(QStringLiteral("Período : "), cbPeriodo);
    cbFuncion = lookup("cbFuncion", "EXT_FUNC_ID", &mdlList("tbExtFunct"), "EXT_FUNC_ID", "DESCRIPCION");
    layout->addRow(QStringLiteral("Función :"), cbFuncion);
    auto* btnShowFunction = new TButton(area);
    btnShowFunction->SetAction(acShowFunction);
    btnShowFunction->setText(QStringLiteral("f(x)"));
    layout->addRow(btnShowFunction);
}

// Defined here, where IArticleFrame is a complete type; the header just declares it, and
// unique_ptr needs the full type to delete the frame.
TdlgPlanServ::~TdlgPlanServ() = default;

void TdlgPlanServ::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Configuración de servicios predeterminados"));
    SetDataSet(PersonsModules::MDG().tbPlanServ);
    SetApplyChanges(false);
    acShowFunction->SetHint(QStringLiteral("Vista previa de la Función (Superusuario)"));
    // The function preview needs a system administrator and a chosen function.
    acShowFunction->SetOnUpdate([this](TAction& action) {
        action.SetEnabled(::UserSession().IsSysAdmin() && !cbFuncion->EditValue().isEmptyOrNull());
    });
    acShowFunction->SetOnExecute([this](TAction&) {
        ServiceConcepts::ShowFunction(PlanServUnit::mdlList("tbExtFunct"), cbFuncion->EditValue());
    });
}

// The restrictions go on before the base call. The voucher definitions are opened at the end, and
// BeforeShow takes the default voucher from them.
void TdlgPlanServ::InitForm()
{
    ServiceConcepts::RestrictFunctions(PlanServUnit::mdlList("tbExtFunct"));
    ServiceConcepts::RestrictConcepts(*frmArt);
    TDataBaseDialog::InitForm();
    ServiceConcepts::OpenVoucherDefinitions(*tbCbteDefPrc);
}

// Presets a new service or locks the identity of an existing one. A new row gets voucher
// definition 1 if the list has it, otherwise the first listed: with 3 and 5 in that order, 3 is
// preset. An empty list leaves the voucher blank, and PostData then asks for one.
void TdlgPlanServ::BeforeShow()
{
    using namespace PlanServUnit;
    TDataBaseDialog::BeforeShow();
    frmArt->Clear();
    if (Mode() == dmInsert) {
        if (!tbCbteDefPrc->IsEmpty()) {
            if (!tbCbteDefPrc->Locate(QStringLiteral("CBTEDEF_ID"), Variant(1)))
                tbCbteDefPrc->First();
            field(*DataSet(), "CBTEDEF_ID")->SetValue(field(*tbCbteDefPrc, "CBTEDEF_ID")->Value());
        }
    } else {
        // The concept and its voucher stay what they were.
        frmArt->SetArtID(idOf(*DataSet(), "ART_ID"));
        frmArt->SetDisabled(true);
        cbCbteDef->setEnabled(false);
    }
}

// Undoes what InitForm did. tbExtFunct belongs to the data module, so its restriction has to be
// lifted before the list is closed, or it would remain for other users of the list.
void TdlgPlanServ::AfterShow()
{
    TFBClientDataSet& functions = PlanServUnit::mdlList("tbExtFunct");
    ServiceConcepts::ReleaseFunctions(functions);
    functions.Close();
    tbCbteDefPrc->Close();
    TDataBaseDialog::AfterShow();
}

// Walks a cloned cursor, so the row being edited stays current in the dialog. Say the row has
// definition 4 and period 2: another row with definition 4 and period 1 gives true. A row without
// a period reads as -1 and also counts as different. The row itself is skipped by its
// PLAN_SERV_ID.
bool TdlgPlanServ::hasOtherPeriod() const
{
    using namespace PlanServUnit;
    TClientDataSet others;
    others.CloneCursor(DataSet(), true);
    const int definition = idOf(*DataSet(), "CBTEDEF_ID");
    const int period = idOf(*DataSet(), "PERIODO_ID");
    const Variant self = field(*DataSet(), "PLAN_SERV_ID")->Value();
    for (others.First(); !others.Eof(); others.Next())
        if (idOf(others, "CBTEDEF_ID") == definition && field(others, "PLAN_SERV_ID")->Value() != self
            && idOf(others, "PERIODO_ID") != period)
            return true;
    return false;
}

// Checks the choices, fills the row, asks about the period, posts, and then spreads the period.
// The order matters: hasOtherPeriod must see the other rows before the spread makes them equal.
void TdlgPlanServ::PostData()
{
    using namespace PlanServUnit;
    TFBClientDataSet& row = *DataSet();
    if (frmArt->ArtID() < 0)
        RaiseCliError(QStringLiteral("Debe seleccionar un concepto."));
    if (cbCbteDef->EditValue().isEmptyOrNull())
        RaiseCliError(QStringLiteral("Debe seleccionar un comprobante."));
    if (idOf(row, "PERIODO_ID") < 1)
        RaiseCliError(QStringLiteral("Debe seleccionar un período."));
    if (cbFuncion->EditValue().isEmptyOrNull())
        RaiseCliError(QStringLiteral("Debe seleccionar una función."));
    // Field values can be set only while the row is in an edit state.
    if (!row.IsEditing())
        row.Edit();
    if (frmArt->ArtID() > 0) {
        field(row, "ART_ID")->SetAsInteger(frmArt->ArtID());
        field(row, "COD_ART")->SetAsString(frmArt->CodArt());
        field(row, "ART_DSCR")->SetAsString(frmArt->GetArtDscr());
        field(row, "ART_CLASIF_ID")->SetAsInteger(frmArt->ArtClasifID());
    }
    // The definition's type and class go into the row with its text; if the definition is not
    // found, those fields keep their values.
    if (tbCbteDefPrc->Locate(QStringLiteral("CBTEDEF_ID"), cbCbteDef->EditValue()))
        for (const char* name : {"CBTETIPO_ID", "CBTECLASIF_ID", "CBTE_DSCR", "CBTE_CLASIF"})
            field(row, name)->SetValue(field(*tbCbteDefPrc, name)->Value());
    field(row, "FUNCT_DSCR")->SetAsString(cbFuncion->currentText());
    field(row, "PERIODO_DSCR")->SetAsString(cbPeriodo->currentText());
    // The question appears just when another row would change. Any answer but yes aborts silently
    // before the post.
    if (hasOtherPeriod()
        && AskWarning(QStringLiteral("Todos los conceptos asociados al comprobante [%1] deben tener el mismo "
                                     "período.\r\r\nPor lo tanto, se establecerá el período [%2] también para el "
                                     "resto de los conceptos.\r\r\n¿Desea continuar?")
                          .arg(cbCbteDef->currentText(), cbPeriodo->currentText()))
               != mrYes)
        throw EAbort();
    // Both values are read before the post, so the spread uses what was confirmed above, whatever
    // row is current afterwards.
    const Variant period = row.FieldByName(QStringLiteral("PERIODO_ID"))->Value();
    const Variant shown = row.FieldByName(QStringLiteral("PERIODO_DSCR"))->Value();
    TDataBaseDialog::PostData();
    ServiceConcepts::SpreadOverVoucher(*DataSet(), "PERIODO_ID", period, "PERIODO_DSCR", shown);
}

#include "moc_uPlanServ.cpp"
