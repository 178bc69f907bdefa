/*
 * Edits one guarantee of the rental contract in the shared MDG rows, leaving the apply to the
 * contract. The kind of guarantee drives the form: SetGtiaTipo picks the page, enables the bond
 * fields and, while the row is being edited, clears what does not belong to the kind. A guarantor
 * comes from the person selector and is refused if a saved row of this contract already has that
 * person. PostData runs the checks of the chosen kind before the base class posts the row.
 */
#include "qntrcli/services/uAlquilerGtia.h"

#include "common/CliError.h"
#include "common/Currency.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/uSelectPersonas.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"
#include "vcl/TextEdits.h"

#include <QFormLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace AlquilerGtiaUnit {

// These values are compared with FZA_GRP_ID, the key of the tbFzaGrupos rows, so they must stay
// equal to the keys stored there.
enum Kind { Guarantor = 1, Bond = 2, Mortgage = 3, Pledge = 4 };

TField* field(const TClientDataSet& rows, const char* name) { return rows.FieldByName(QString::fromLatin1(name)); }

// Text made only of spaces counts as blank, like null and empty text, so "   " does not satisfy a
// required field.
bool blank(const TClientDataSet& rows, const char* name)
{
    return field(rows, name)->IsNull() || field(rows, name)->AsString().trimmed().isEmpty();
}

} // namespace AlquilerGtiaUnit

TdlgAlquilerGtia::TdlgAlquilerGtia(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsAlquilerGtia(BoundControls::SourceOf(*this, QStringLiteral("dsAlquilerGtia"),
                                             PersonsModules::MDG().tbAlquilerGtia))
    , dsFzaGrupos(BoundControls::SourceOf(*this, QStringLiteral("dsFzaGrupos"),
                                          PersonsModules::MDL().List(QStringLiteral("tbFzaGrupos"))))
{
    using namespace BoundControls;
    QWidget* area = ClientArea();
    auto* layout = new QVBoxLayout(area);
    auto* top = new QFormLayout;
    cbTipo = BoundLookup(*this, QStringLiteral("cbTipo"), area, dsAlquilerGtia, "FZA_GRP_ID", dsFzaGrupos,
                         QStringLiteral("FZA_GRP_ID"), QStringLiteral("FZA_GRUPO"));
    top->addRow(QStringLiteral("Tipo Gtía :"), cbTipo);
    layout->addLayout(top);
    // The stack shows one page at a time: tsPrenda for a pledge, tsGeneral for every other kind.
    // The controls of the hidden page stay bound to the same row.
    pcTipo = new QStackedWidget(area);
    layout->addWidget(pcTipo);

    tsGeneral = new QWidget(pcTipo);
    auto* general = new QFormLayout(tsGeneral);
    edImporte = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edImporte"), tsGeneral, dsAlquilerGtia, "IMPORTE");
    general->addRow(QStringLiteral("Importe :"), edImporte);
    edFecVenc = Bound<TDBDateEdit>(*this, QStringLiteral("edFecVenc"), tsGeneral, dsAlquilerGtia, "FEC_VENC");
    general->addRow(QStringLiteral("Vencimiento :"), edFecVenc);
    edNroGtia = Bound<TDBTextEdit>(*this, QStringLiteral("edNroGtia"), tsGeneral, dsAlquilerGtia, "NRO_GTIA");
    general->addRow(QStringLiteral("Nro Garantía :"), edNroGtia);
    edGarante = CreateComponent<TButtonEdit>(QStringLiteral("edGarante"), tsGeneral);
    // The edit is not bound to the row. It is read-only so that the name can change only through
    // the selector, together with PER_ID; the code that sets or clears the guarantor must also
    // update this text.
    edGarante->setReadOnly(true);
    edGarante->OnButtonClick = [this](TButtonEdit&, int) { SelectGarante(); };
    general->addRow(QStringLiteral("Garante :"), edGarante);
    pcTipo->addWidget(tsGeneral);

    tsPrenda = new QWidget(pcTipo);
    auto* pledge = new QFormLayout(tsPrenda);
    // Builds one bound text field of the pledge page and adds its row, so the order of the calls
    // below is the order on screen. Captions go through UTF-8 because some carry accents and
    // signs, unlike the control names.
    const auto text = [&](const char* name, const char* fieldName, const char* caption) {
        auto* edit = Bound<TDBTextEdit>(*this, QString::fromLatin1(name), tsPrenda, dsAlquilerGtia, fieldName);
        pledge->addRow(QString::fromUtf8(caption), edit);
        return edit;
    };
    edVehTipo = text("edVehTipo", "TIPO", "Tipo :");
    edMarca = text("edMarca", "MARCA", "Marca : ");
    edModelo = text("edModelo", "MODELO", "Modelo : ");
    edColor = text("edColor", "COLOR", "Color : ");
    edChasis = text("edChasis", "NRO_CHASIS", "Nº Chasis :");
    edMotor = text("edMotor", "NRO_MOTOR", "Nº Motor :");
    edDominio = text("edDominio", "NRO_DOMINIO", "Dominio :");
    edValor = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edValor"), tsPrenda, dsAlquilerGtia, "VALOR");
    pledge->addRow(QStringLiteral("Valor :"), edValor);
    edVin = text("edVin", "VIN", "VIN : ");
    chkNuevo = Bound<TDBCheckBox>(*this, QStringLiteral("chkNuevo"), tsPrenda, dsAlquilerGtia, "NUEVO");
    pledge->addRow(QStringLiteral("Nuevo :"), chkNuevo);
    edAnio = text("edAnio", "ANIO", "Año :");
    edCodia = text("edCodia", "CODIA_NRO", "Codia Nº :");
    pcTipo->addWidget(tsPrenda);

    auto* bottom = new QFormLayout;
    edFechaAlta = Bound<TDBDateEdit>(*this, QStringLiteral("edFechaAlta"), area, dsAlquilerGtia, "FECHA_ALTA");
    bottom->addRow(QStringLiteral("Fecha Alta : "), edFechaAlta);
    edFechaBaja = Bound<TDBDateEdit>(*this, QStringLiteral("edFechaBaja"), area, dsAlquilerGtia, "FECHA_BAJA");
    bottom->addRow(QStringLiteral("Fecha Baja : "), edFechaBaja);
    mmNota = Bound<TDBMemo>(*this, QStringLiteral("mmNota"), area, dsAlquilerGtia, "NOTA");
    bottom->addRow(mmNota);
    chkActivo = Bound<TDBCheckBox>(*this, QStringLiteral("chkActivo"), area, dsAlquilerGtia, "ACTIVO");
    bottom->addRow(QStringLiteral("Activo :"), chkActivo);
    layout->addLayout(bottom);

    // The activated signal reports a choice by the user, not a value set by code, so loading a row
    // does not run this. An empty choice is passed as -1, which matches no kind and leads to the
    // general page with the bond fields disabled.
    connect(cbTipo, &QComboBox::activated, this, [this] {
        const Variant kind = cbTipo->EditValue();
        SetGtiaTipo(kind.isEmptyOrNull() ? -1 : kind.toInt(), Mode() == dmInsert);
    });
}

void TdlgAlquilerGtia::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Garantías"));
    SetDataSet(PersonsModules::MDG().tbAlquilerGtia);
    // The guarantee stays among the contract's pending rows; the contract dialog sends them all in
    // one apply.
    SetApplyChanges(false);
}

// Position 2 carries the tenant's text, used only in the message that refuses a repeated
// guarantor. It is empty if the caller does not pass it.
void TdlgAlquilerGtia::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    Inquilino = GetParam(Params, 2, QString()).toString();
}

void TdlgAlquilerGtia::BeforeShow()
{
    using AlquilerGtiaUnit::field;
    TDataBaseDialog::BeforeShow();
    // ACTIVO is stored as text, and a new guarantee starts active with "S".
    if (Mode() == dmInsert)
        field(*DataSet(), "ACTIVO")->SetAsString(QStringLiteral("S"));
    if (Mode() == dmEdit) {
        edGarante->setText(field(*DataSet(), "RZ_SOC")->AsString());
        // The kind is fixed once the row exists, so the fields that depend on it, such as a bond's
        // number, are not reset by a change of kind.
        cbTipo->setEnabled(false);
    }
    // Brings the page and the enabled fields in line with the row just loaded. Outside insert mode
    // the second argument is false, so an existing bond keeps its number instead of drawing
    // another.
    SetGtiaTipo(field(*DataSet(), "FZA_GRP_ID")->AsInteger(), Mode() == dmInsert);
}

// Fields may be written only in these two states. A row opened just to be seen is in neither, and
// its page must still be arranged.
bool TdlgAlquilerGtia::editing() const
{
    const TDataSetState state = DataSet()->State();
    return state == dsInsert || state == dsEdit;
}

// A bond's number comes from the server each time a new row becomes a bond:
// a number drawn and left unused is skipped, never given twice.
void TdlgAlquilerGtia::SetGtiaTipo(int Kind, bool New)
{
    using namespace AlquilerGtiaUnit;
    const bool pledgePage = Kind == Pledge;
    pcTipo->setCurrentWidget(pledgePage ? tsPrenda : tsGeneral);
    // Number, amount and due date belong to a bond alone; for other kinds they stay visible but
    // cannot be filled in.
    for (QWidget* bondField : {static_cast<QWidget*>(edNroGtia), static_cast<QWidget*>(edImporte),
                               static_cast<QWidget*>(edFecVenc)})
        bondField->setEnabled(Kind == Bond);
    // What precedes is only appearance; what follows writes to the row and needs it in insert or
    // edit state.
    if (!editing())
        return;
    TClientDataSet& row = *DataSet();
    if (New) {
        if (Kind == Bond) {
            field(row, "NRO_GTIA")->SetAsInteger(PersonsModules::MDG().GetNextNroGtia());
        } else {
            // Removes what an earlier choice of bond left in a new row. If bond number 57 was
            // drawn and the user then picks a guarantor, the row holds number 0, amount 0 and no
            // due date.
            field(row, "NRO_GTIA")->SetAsInteger(0);
            field(row, "IMPORTE")->SetAsCurrency(Currency());
            field(row, "FEC_VENC")->Clear();
        }
        // The vehicle data goes when a new row is not a pledge, so that values typed on the now
        // hidden page are not saved with another kind. NUEVO is set to "N" rather than cleared.
        if (!pledgePage) {
            for (const char* name : {"TIPO", "MODELO", "COLOR", "MARCA", "VIN", "VALOR", "ANIO", "NRO_DOMINIO",
                                     "NRO_CHASIS", "NRO_MOTOR", "CODIA_NRO"})
                field(row, name)->Clear();
            field(row, "NUEVO")->SetAsString(QStringLiteral("N"));
        }
    }
    // This runs for existing rows as well as new ones: a pledge is backed by the vehicle and keeps
    // no guarantor. The unbound edit has to be emptied by hand.
    if (pledgePage) {
        field(row, "PER_ID")->Clear();
        field(row, "RZ_SOC")->Clear();
        edGarante->clear();
    }
}

// The module fills the text through its last argument. An empty result means there is nothing to
// tell the user about this person.
QString TdlgAlquilerGtia::GaranteDeLines(int PerID)
{
    QString lines;
    PersonsModules::MDG().GetGaranteDeText(PerID, 0, lines);
    return lines;
}

// Two checks follow the choice. A person already saved as guarantor in this contract stops it with
// an error, while guarantees found by GaranteDeLines only bring a notice. Cancelling the selector
// leaves the row as it was.
void TdlgAlquilerGtia::SelectGarante()
{
    using AlquilerGtiaUnit::field;
    Variant picked;
    if (ExecuteWithResult<TdlgSelectPersonas>(VariantArray{}, picked) != mrOk)
        return;
    const int person = picked[0].toInt();
    if (editing()) {
        // The saved rows of the list, the stored version of this one included.
        TClientDataSet saved;
        // A separate cursor walks the list, so the row being edited stays current and its pending
        // values are not disturbed.
        saved.CloneCursor(DataSet(), true);
        for (saved.First(); !saved.Eof(); saved.Next())
            if (saved.UpdateStatus() != usInserted && field(saved, "PER_ID")->OldValue().toInt() == person)
                RaiseCliError(
                    QStringLiteral("La persona seleccionada ya está asignada como garante de:\r\n%1").arg(Inquilino));
    }
    const QString lines = GaranteDeLines(person);
    if (!lines.isEmpty())
        MsgInfo(QStringLiteral("La persona seleccionada ya es (o ha sido) garante de:\r\n%1").arg(lines));
    takeGuarantor(picked);
}

// Positions 0, 1 and 4 of the selector's result are the person's key, name and document, so they
// must match what TdlgSelectPersonas returns. The edit gets the same name as RZ_SOC because
// nothing else keeps the two in step.
void TdlgAlquilerGtia::takeGuarantor(const Variant& Picked)
{
    using AlquilerGtiaUnit::field;
    TClientDataSet& row = *DataSet();
    field(row, "PER_ID")->SetAsInteger(Picked[0].toInt());
    field(row, "RZ_SOC")->SetValue(Picked[1]);
    field(row, "NRO_DOC")->SetValue(Picked[4]);
    edGarante->setText(Picked[1].toString());
}

// Reads the row, not the controls, and leaves at the first rule broken, so the user sees one
// message at a time.
void TdlgAlquilerGtia::CheckGtia()
{
    using namespace AlquilerGtiaUnit;
    TClientDataSet& row = *DataSet();
    // A null key and a key of 0 or less both mean that no guarantor was chosen.
    const bool guarantor = !field(row, "PER_ID")->IsNull() && field(row, "PER_ID")->AsInteger() > 0;
    switch (field(row, "FZA_GRP_ID")->AsInteger()) {
    case Guarantor:
        if (!guarantor)
            RaiseCliError(QStringLiteral("Debe especificar un valor para Garante."));
        break;
    // A bond needs a guarantor, a number above 0 and an amount above 0. The 0 that SetGtiaTipo
    // writes for other kinds would therefore be refused here.
    case Bond: {
        if (!guarantor)
            RaiseCliError(QStringLiteral("Debe especificar un valor para Garante."));
        if (field(row, "NRO_GTIA")->AsInteger() <= 0)
            RaiseCliError(QStringLiteral("Debe especificar un valor para Nro de fianza."));
        if (field(row, "IMPORTE")->AsCurrency() <= Currency())
            RaiseCliError(QStringLiteral("El importe debe ser mayor a 0."));
        break;
    }
    // Mortgages are refused whatever the row holds. There is no break because the call does not
    // return; if it did, control would run into the pledge checks.
    case Mortgage:
        RaiseCliError(QStringLiteral("Por el momento, no se permite emitir garantías hipotecarias."));
    // Only type, make and model are required. No guarantor is asked for, since SetGtiaTipo clears
    // it for this kind.
    case Pledge:
        if (blank(row, "TIPO"))
            RaiseCliError(QStringLiteral("Debe especificar un valor para Tipo."));
        if (blank(row, "MARCA"))
            RaiseCliError(QStringLiteral("Debe especificar un valor para Marca."));
        if (blank(row, "MODELO"))
            RaiseCliError(QStringLiteral("Debe especificar un valor para Modelo."));
        break;
    default:
        break;
    }
}

void TdlgAlquilerGtia::PostData()
{
    // Copies the kind's name beside its key, so the list of guarantees can show it. This happens
    // before the checks; if one fails, the base class is not reached and the row is not posted.
    AlquilerGtiaUnit::field(*DataSet(), "FZA_GRUPO")->SetAsString(cbTipo->currentText());
    CheckGtia();
    TDataBaseDialog::PostData();
}

#include "moc_uAlquilerGtia.cpp"
