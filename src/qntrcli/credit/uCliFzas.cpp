/*
 * Edits one guarantee row of the client, showing the data its group needs and checking it before
 * posting. The constructor builds controls bound to tbCli_Fzas, and FormCreate and BeforeShow
 * prepare them for the mode. The group in FZA_GRP_ID steers the rest: ApplyGrupo picks the page,
 * clears what does not belong to the group and opens or locks the bond fields, and PostData uses
 * the same number to choose which values are required. The guarantor is not bound to a field, so
 * the code that changes PER_ID and RZ_SOC also keeps the edit's text in step.
 */
#include "qntrcli/credit/uCliFzas.h"

#include "common/CliError.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/uSelectPersonas.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"

#include <QFormLayout>
#include <QVBoxLayout>

namespace CliFzasUnit {

TField* field(const TClientDataSet& dataSet, const char* name)
{
    return dataSet.FieldByName(QString::fromLatin1(name));
}

// Text of blanks alone counts as empty, so a value of two spaces fails the required checks in
// PostData just as a null does.
bool isEmpty(const TClientDataSet& dataSet, const char* name)
{
    const TField* value = field(dataSet, name);
    return value->IsNull() || value->AsString().trimmed().isEmpty();
}

// A null reads as -1, which matches no group and fails every "<= 0" check. A row without a group
// therefore reaches the default branch of both switches, and a row without PER_ID counts as having
// no guarantor.
int integer(const TClientDataSet& dataSet, const char* name)
{
    const TField* value = field(dataSet, name);
    return value->IsNull() ? -1 : value->AsInteger();
}

// The vehicle's stored columns and the names its description reads.
constexpr std::pair<const char*, const char*> VehicleCopies[] = {
    {"VEH_MARCA", "MARCA"}, {"VEH_MODELO", "MODELO"}, {"VEH_DOMINIO", "NRO_DOMINIO"}};

} // namespace CliFzasUnit

TdlgCliFzas::TdlgCliFzas(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsCliFzas(BoundControls::SourceOf(*this, QStringLiteral("dsCliFzas"), PersonsModules::MDP().tbCli_Fzas))
{
    using namespace BoundControls;
    auto* layout = new QVBoxLayout(ClientArea());
    auto* top = new QFormLayout;
    cbFzaGrupos = BoundLookup(*this, QStringLiteral("cbFzaGrupos"), ClientArea(), dsCliFzas, "FZA_GRP_ID",
                              SourceOf(*this, QStringLiteral("dsFzaGrupos"),
                                       PersonsModules::MDL().List(QStringLiteral("tbFzaGrupos"))),
                              QStringLiteral("FZA_GRP_ID"), QStringLiteral("FZA_GRUPO"));
    top->addRow(QStringLiteral("Tipo Gtía :"), cbFzaGrupos);
    layout->addLayout(top);
    // Qt emits activated only when the user picks an entry, not when the index is set from code.
    // BeforeShow therefore calls ApplyGrupo itself for the group the row already has.
    connect(cbFzaGrupos, &QComboBox::activated, this, [this] { ApplyGrupo(); });

    pcFza = CreateComponent<TPageControl>(QStringLiteral("pcFza"), ClientArea());
    tsGeneral = new TTabSheet(pcFza, QStringLiteral("General"));
    auto* general = new QFormLayout(tsGeneral);
    // Holds display text only and is read-only: the person can change only through the button, so
    // the text cannot drift from the PER_ID stored in the row.
    edGarante = CreateComponent<TButtonEdit>(QStringLiteral("edGarante"), tsGeneral);
    edGarante->setReadOnly(true);
    edGarante->AddButton(QStringLiteral("..."));
    edGarante->OnButtonClick = [this](TButtonEdit&, int) { searchGarante(); };
    general->addRow(QStringLiteral("Garante :"), edGarante);
    // The first argument is a null pointer that is never read; its type alone tells which control
    // to create. The object name comes from the field, so "IMPORTE" gives "ed_IMPORTE".
    const auto bound = [&](auto* edit, QWidget* page, const char* fieldName) {
        using Edit = std::remove_pointer_t<decltype(edit)>;
        return Bound<Edit>(*this, QStringLiteral("ed_%1").arg(QString::fromLatin1(fieldName)), page, dsCliFzas,
                           fieldName);
    };
    edNroFza = bound(static_cast<TDBTextEdit*>(nullptr), tsGeneral, "NRO_FZA");
    general->addRow(QStringLiteral("Nro Fianza :"), edNroFza);
    edImporte = bound(static_cast<TDBCurrencyEdit*>(nullptr), tsGeneral, "IMPORTE");
    general->addRow(QStringLiteral("Importe :"), edImporte);
    edFecVenc = bound(static_cast<TDBDateEdit*>(nullptr), tsGeneral, "FEC_VENC");
    general->addRow(QStringLiteral("Vencimiento :"), edFecVenc);

    tsVehiculo = new TTabSheet(pcFza, QStringLiteral("Vehículo"));
    auto* vehicle = new QFormLayout(tsVehiculo);
    const auto vehicleText = [&](const char* fieldName, const char* caption) {
        TDBTextEdit* edit = bound(static_cast<TDBTextEdit*>(nullptr), tsVehiculo, fieldName);
        vehicle->addRow(QString::fromUtf8(caption), edit);
        return edit;
    };
    edTipo = vehicleText("TIPO", "Tipo :");
    edMarca = vehicleText("VEH_MARCA", "Marca : ");
    edModelo = vehicleText("VEH_MODELO", "Modelo : ");
    edColor = vehicleText("COLOR", "Color : ");
    edNroChasis = vehicleText("NRO_CHASIS", "Nº Chasis :");
    edNroMotor = vehicleText("NRO_MOTOR", "Nº Motor :");
    edDominio = vehicleText("VEH_DOMINIO", "Dominio :");
    edValor = bound(static_cast<TDBCurrencyEdit*>(nullptr), tsVehiculo, "VALOR");
    vehicle->addRow(QStringLiteral("Valor :"), edValor);
    edVin = vehicleText("VIN", "VIN : ");
    edAnio = vehicleText("ANIO", "Año :");
    edCodiaNro = vehicleText("CODIA_NRO", "Codia Nº :");
    chkNuevo = bound(static_cast<TDBCheckBox*>(nullptr), tsVehiculo, "NUEVO");
    vehicle->addRow(QStringLiteral("Nuevo :"), chkNuevo);
    layout->addWidget(pcFza);

    auto* bottom = new QFormLayout;
    edFechaAlta = bound(static_cast<TDBDateEdit*>(nullptr), ClientArea(), "FECHA_ALTA");
    bottom->addRow(QStringLiteral("Fecha Alta : "), edFechaAlta);
    edFechaBaja = bound(static_cast<TDBDateEdit*>(nullptr), ClientArea(), "FECHA_BAJA");
    bottom->addRow(QStringLiteral("Fecha Baja : "), edFechaBaja);
    chkActivo = bound(static_cast<TDBCheckBox*>(nullptr), ClientArea(), "ACTIVO");
    bottom->addRow(QStringLiteral("Activo :"), chkActivo);
    edNota = bound(static_cast<TDBMemo*>(nullptr), ClientArea(), "NOTA");
    bottom->addRow(QStringLiteral("Nota :"), edNota);
    layout->addLayout(bottom);
}

void TdlgCliFzas::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Garantías"));
    SetDataSet(PersonsModules::MDP().tbCli_Fzas);
    SetApplyChanges(false);
    // ACTIVO and NUEVO hold the letters S and N. BeforeShow and clearVehicleFields write the same
    // letters, so a change here has to be made there too.
    for (TDBCheckBox* box : {chkActivo, chkNuevo}) {
        box->SetValueChecked(QStringLiteral("S"));
        box->SetValueUnchecked(QStringLiteral("N"));
    }
}

// Runs ApplyGrupo last, once the mode's own values are in place. The group is locked for a saved
// guarantee because ApplyGrupo clears the data of the other groups only on insert; a change of
// group during an edit would leave the old group's values in the row.
void TdlgCliFzas::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    if (Mode() == dmInsert) {
        CliFzasUnit::field(*DataSet(), "ACTIVO")->SetAsString(QStringLiteral("S"));
    } else if (Mode() == dmEdit) {
        edGarante->setText(CliFzasUnit::field(*DataSet(), "RZ_SOC")->AsString());
        cbFzaGrupos->setEnabled(false);
    }
    if (Mode() == dmView)
        edGarante->setText(CliFzasUnit::field(*DataSet(), "RZ_SOC")->AsString());
    ApplyGrupo();
}

// Runs when the dialog opens and again at each choice of a group, so on insert the user may go
// back and forth between groups. It writes to the row, hence the early return when the row is not
// being edited. An unset group changes nothing.
void TdlgCliFzas::ApplyGrupo()
{
    using namespace CliFzasUnit;
    TFBClientDataSet* row = DataSet();
    if (!row->IsEditing())
        return;
    const bool isNew = Mode() == dmInsert;
    switch (integer(*row, "FZA_GRP_ID")) {
    case fgGarante:
    case fgHipoteca:
        pcFza->SetActivePage(tsGeneral);
        if (isNew) {
            clearBondFields();
            clearVehicleFields();
        }
        setBondEnabled(false);
        break;
    case fgCaucion:
        pcFza->SetActivePage(tsGeneral);
        setBondEnabled(true);
        if (isNew) {
            // Each pass on a new row asks for a number again, so leaving this group and coming
            // back replaces the earlier number. An edited bond keeps the one it has.
            field(*row, "NRO_FZA")->SetAsInteger(PersonsModules::MDP().GetNextNroFza());
            clearVehicleFields();
        }
        break;
    case fgPrenda:
        pcFza->SetActivePage(tsVehiculo);
        // A pledge carries no guarantor. This is cleared on edit as well as on insert, along with
        // the edit's text, which does not follow the row by itself.
        field(*row, "PER_ID")->Clear();
        field(*row, "RZ_SOC")->Clear();
        edGarante->clear();
        if (isNew)
            clearBondFields();
        setBondEnabled(false);
        break;
    default:
        break;
    }
}

void TdlgCliFzas::clearBondFields()
{
    TFBClientDataSet* row = DataSet();
    // Bond numbers are unique: a guarantee without a bond holds none.
    CliFzasUnit::field(*row, "NRO_FZA")->Clear();
    // The amount goes to zero instead of null, which is also the value PostData refuses for a
    // surety bond.
    CliFzasUnit::field(*row, "IMPORTE")->SetAsCurrency(Currency());
    CliFzasUnit::field(*row, "FEC_VENC")->Clear();
}

// Clears both the stored vehicle columns and the MARCA, MODELO and NRO_DOMINIO copies, so that the
// description does not keep showing a vehicle the row no longer has.
void TdlgCliFzas::clearVehicleFields()
{
    TFBClientDataSet* row = DataSet();
    for (const char* name : {"TIPO", "VEH_MODELO", "COLOR", "VEH_MARCA", "VIN", "VALOR", "ANIO", "VEH_DOMINIO",
                             "NRO_CHASIS", "NRO_MOTOR", "CODIA_NRO", "MARCA", "MODELO", "NRO_DOMINIO"})
        CliFzasUnit::field(*row, name)->Clear();
    CliFzasUnit::field(*row, "NUEVO")->SetAsString(QStringLiteral("N"));
}

void TdlgCliFzas::setBondEnabled(bool Enabled)
{
    for (QWidget* edit : {static_cast<QWidget*>(edNroFza), static_cast<QWidget*>(edImporte),
                          static_cast<QWidget*>(edFecVenc)})
        edit->setEnabled(Enabled);
}

void TdlgCliFzas::searchGarante()
{
    Variant person;
    if (ExecuteWithResult<TdlgSelectPersonas>({}, person) != mrOk)
        return;
    SetGarante(person);
}

// Checks first and writes after, so a refused person leaves the row as it was. The perID > 0 test
// keeps an id of -1 from matching a row that has no guarantor, which also reads as -1.
void TdlgCliFzas::SetGarante(const Variant& Person)
{
    using namespace CliFzasUnit;
    TFBClientDataSet* row = DataSet();
    const int perID = Person[0].toInt();
    if (perID > 0 && perID == integer(*row, "PER_ID"))
        RaiseCliError(QStringLiteral("La persona seleccionada ya es el garante de esta garantía."));
    TMDP& mdp = PersonsModules::MDP();
    QString others;
    // Standing as guarantor elsewhere is only reported to the user; the person is accepted all the
    // same.
    mdp.GetGaranteDeText(perID, integer(*mdp.tbCliente, "CLI_ID"), others);
    if (!others.isEmpty())
        MsgInfo(QStringLiteral("La persona seleccionada ya es garante de:\r\n%1").arg(others));
    if (!row->IsEditing())
        row->Edit();
    field(*row, "PER_ID")->SetAsInteger(perID);
    field(*row, "RZ_SOC")->SetAsString(Person[1].toString());
    edGarante->setText(Person[1].toString());
}

// The checks come before the copies and the inherited post, so a missing value stops the row from
// being posted. A row with no group passes without checks.
void TdlgCliFzas::PostData()
{
    using namespace CliFzasUnit;
    TFBClientDataSet* row = DataSet();
    // Stores the group's caption beside its id, taken from what the combo shows at this moment.
    field(*row, "FZA_GRUPO")->SetAsString(cbFzaGrupos->currentText());
    const bool noGarante = integer(*row, "PER_ID") <= 0;
    switch (integer(*row, "FZA_GRP_ID")) {
    case fgGarante:
        if (noGarante)
            RaiseCliError(QStringLiteral("Debe especificar un valor para Garante."));
        break;
    case fgCaucion:
        if (noGarante)
            RaiseCliError(QStringLiteral("Debe especificar un valor para Garante."));
        if (integer(*row, "NRO_FZA") <= 0)
            RaiseCliError(QStringLiteral("Debe especificar un valor para Nro de fianza."));
        if (!(field(*row, "IMPORTE")->AsCurrency() > Currency()))
            RaiseCliError(QStringLiteral("El importe debe ser mayor a 0."));
        break;
    case fgHipoteca:
        // No break follows: the code counts on RaiseCliError not returning, otherwise the pledge
        // checks below would run.
        RaiseCliError(QStringLiteral("Por el momento, no se permite emitir garantías hipotecarias."));
    case fgPrenda:
        if (isEmpty(*row, "TIPO"))
            RaiseCliError(QStringLiteral("Debe especificar un valor para Tipo."));
        if (isEmpty(*row, "VEH_MARCA"))
            RaiseCliError(QStringLiteral("Debe especificar un valor para Marca."));
        if (isEmpty(*row, "VEH_MODELO"))
            RaiseCliError(QStringLiteral("Debe especificar un valor para Modelo."));
        break;
    default:
        break;
    }
    // Done at posting so that the description's names carry the final typed values: a VEH_MARCA of
    // "Fiat" is also written to MARCA. For other groups this copies whatever the row holds, nulls
    // included.
    for (const auto& [stored, shown] : VehicleCopies)
        field(*row, shown)->SetValue(field(*row, stored)->Value());
    TDataBaseDialog::PostData();
}

// Any mode other than dmInsert opens the dialog as an edit.
int RunCliFzas(int Mode)
{
    return Mode == dmInsert ? ExecuteInsert<TdlgCliFzas>(false) : ExecuteEdit<TdlgCliFzas>(false);
}

#include "moc_uCliFzas.cpp"
