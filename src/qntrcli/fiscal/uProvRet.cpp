/*
 * Edits one row of TMDP.tbProvRet through two kinds of control. The date, exemption, note and
 * active controls are data-bound and write straight to the row, while the type combo and the
 * withholding frame are not bound, so PostData copies the frame's values into the row just before
 * the base class posts it. FormCreate chooses the dataset, BeforeShow prepares the type list and
 * the frame, and the combo's signal narrows the frame while inserting. The check for repeats reads
 * the control letter from the shared type list and scans a clone of the same dataset.
 */
#include "qntrcli/fiscal/uProvRet.h"

#include "common/CliError.h"
#include "common/Exceptions.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDP.h"
#include "common/RangeOverlap.h"
#include "qntrcli/fiscal/uFrameRetencion.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/MessageDialogs.h"
#include "vcl/ModalResult.h"

#include <QFormLayout>
#include <QGroupBox>

namespace ProvRetUnit {

// Used in two ways: as a format string when the repeat is refused, and with its %s replaced by
// hand when the clerk is asked. Keep exactly one %s in it.
const QString AlreadyAssigned =
    QStringLiteral("El código de retención [%s] ya ha sido asignado a este proveedor en el período.");

// The module must already exist when the dialog is built, because the pointer found is
// dereferenced at once.
TMDP& mdp()
{
    return *TCustomDM::Find<TMDP>();
}

TMDL& mdl()
{
    return *TCustomDM::Find<TMDL>();
}

// Creates a named control and ties it to a field of the row. It reads dialog.dsProvRet, so that
// source has to be created before the first call, which the constructor's initializer list
// ensures.
template <class Edit>
Edit* bound(TdlgProvRet& dialog, const char* name, QWidget* parent, const char* fieldName)
{
    auto* edit = dialog.CreateComponent<Edit>(QString::fromLatin1(name), parent);
    edit->DataBinding()->SetDataField(QString::fromLatin1(fieldName));
    edit->DataBinding()->SetDataSource(dialog.dsProvRet);
    return edit;
}

// A null date comes back as a default TDateTime instead of being converted, so callers can pass on
// a missing limit without testing the field themselves.
TDateTime dateOf(const TClientDataSet& row, const char* name)
{
    const TField* field = row.FieldByName(QString::fromLatin1(name));
    return field->IsNull() ? TDateTime() : field->AsDateTime();
}

} // namespace ProvRetUnit

TdlgProvRet::TdlgProvRet(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsProvRet(CreateComponent<TDataSource>(QStringLiteral("dsProvRet")))
    , dsRetTipos(CreateComponent<TDataSource>(QStringLiteral("dsRetTipos")))
{
    using ProvRetUnit::bound;
    dsProvRet->SetDataSet(ProvRetUnit::mdp().tbProvRet);
    dsRetTipos->SetDataSet(ProvRetUnit::mdl().List(QStringLiteral("tbRetTipos")));
    auto* layout = new QFormLayout(ClientArea());
    cbRetTipo = CreateComponent<TLookupComboBox>(QStringLiteral("cbRetTipo"), ClientArea());
    cbRetTipo->SetListSource(dsRetTipos);
    cbRetTipo->SetKeyFieldNames(QStringLiteral("RET_TIPO_ID"));
    cbRetTipo->SetListFieldNames(QStringLiteral("RET_TIPO"));
    layout->addRow(QStringLiteral("Tipo :"), cbRetTipo);
    frmRet = CreateComponent<TfrmRetencion>(QStringLiteral("frmRet"), ClientArea());
    layout->addRow(frmRet);
    chkActiva = bound<TDBCheckBox>(*this, "chkActiva", ClientArea(), "ACTIVA");
    // The field holds a letter, not a boolean: ticked writes "S" and unticked writes "N".
    chkActiva->SetValueChecked(QStringLiteral("S"));
    chkActiva->SetValueUnchecked(QStringLiteral("N"));
    chkActiva->setText(QStringLiteral("Activa"));
    layout->addRow(chkActiva);
    auto* period = new QGroupBox(QStringLiteral(" Período "), ClientArea());
    auto* periodLayout = new QFormLayout(period);
    edFecIni = bound<TDBDateEdit>(*this, "edFecIni", period, "FEC_INI");
    periodLayout->addRow(QStringLiteral("Desde :"), edFecIni);
    edFecFin = bound<TDBDateEdit>(*this, "edFecFin", period, "FEC_FIN");
    periodLayout->addRow(QStringLiteral("Hasta :"), edFecFin);
    layout->addRow(period);
    auto* exemption = new QGroupBox(QStringLiteral(" Exención "), ClientArea());
    auto* exemptionLayout = new QFormLayout(exemption);
    edExencionNroCert = bound<TDBTextEdit>(*this, "edExencionNroCert", exemption, "NRO_CERT_EXENCION");
    edExencionNroCert->setMaxLength(30);
    exemptionLayout->addRow(QStringLiteral("Nº Certificado :"), edExencionNroCert);
    edExencionPorc = bound<TDBTextEdit>(*this, "edExencionPorc", exemption, "EXENCION_PORC");
    exemptionLayout->addRow(QStringLiteral("Porcentaje :"), edExencionPorc);
    edExencionFecIni = bound<TDBDateEdit>(*this, "edExencionFecIni", exemption, "FEC_EXENCION_INI");
    exemptionLayout->addRow(QStringLiteral("Desde :"), edExencionFecIni);
    edExencionFecFin = bound<TDBDateEdit>(*this, "edExencionFecFin", exemption, "FEC_EXENCION_FIN");
    exemptionLayout->addRow(QStringLiteral("Hasta :"), edExencionFecFin);
    layout->addRow(exemption);
    edNota = bound<TDBTextEdit>(*this, "edNota", ClientArea(), "NOTA");
    edNota->setMaxLength(255);
    layout->addRow(QStringLiteral("Nota :"), edNota);
    // Connected after the frame exists, since the handler uses both the combo and the frame.
    connect(cbRetTipo, &QComboBox::currentIndexChanged, this, &TdlgProvRet::retTipoChanged);
}

void TdlgProvRet::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Asignación de retención"));
    SetDataSet(ProvRetUnit::mdp().tbProvRet);
    // Posting leaves the row in the dataset without applying it, so the assignment is saved or
    // dropped together with the provider.
    SetApplyChanges(false);
}

void TdlgProvRet::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    TFBClientDataSet* types = ProvRetUnit::mdl().List(QStringLiteral("tbRetTipos"));
    // The list must be open for later steps too: repeatControl answers "N" when it is closed, and
    // the check for repeats would then be skipped.
    if (!types->Active())
        types->Open();
    frmRet->SetRetTipoFilter(-1);
    if (Mode() == dmInsert)
        return;
    // The withholding of a stored assignment stays; only its terms change.
    ShowStoredDefinition(*frmRet, *cbRetTipo, *DataSet());
}

void TdlgProvRet::retTipoChanged()
{
    // Outside insert a change of the combo is ignored, so the definition shown by BeforeShow is
    // not narrowed or replaced.
    if (Mode() != dmInsert)
        return;
    RestrictToChosenType(*frmRet, *cbRetTipo);
}

// Looks up the type chosen in the combo, not the one stored in the row, and returns its
// PROV_RET_CTRL. With no type chosen, a closed list or an unknown type the answer is "N", meaning
// no check. Locate moves the cursor of the shared type list.
QString TdlgProvRet::repeatControl() const
{
    const Variant type = cbRetTipo->EditValue();
    TFBClientDataSet* types = ProvRetUnit::mdl().List(QStringLiteral("tbRetTipos"));
    if (type.isEmptyOrNull() || !types->Active() || !types->Locate(QStringLiteral("RET_TIPO_ID"), type))
        return QStringLiteral("N");
    return types->FieldByName(QStringLiteral("PROV_RET_CTRL"))->AsString().trimmed();
}

bool TdlgProvRet::IsAsignada(int RetID, int ProvRetID, TDateTime FecIni, TDateTime FecFin)
{
    using namespace ProvRetUnit;
    TFBClientDataSet* assignments = mdp().tbProvRet;
    // Without a complete, ordered period there is nothing to compare. From 10 March to 5 March,
    // for example, returns false before any row is read.
    if (!assignments->Active() || FecIni.value() <= 0 || FecFin.value() <= 0 || FecFin < FecIni)
        return false;
    TClientDataSet others;
    // The scan walks a clone, so the row being edited stays current in tbProvRet.
    others.CloneCursor(assignments, true);
    for (others.First(); !others.Eof(); others.Next()) {
        const TField* retention = others.FieldByName(QStringLiteral("RET_ID"));
        // Skips rows of other withholdings and the assignment being edited, which would otherwise
        // clash with itself. With RetID 7 and ProvRetID 3, a row with RET_ID 7 and PROV_RET_ID 5
        // goes on to the period test, while one with PROV_RET_ID 3 does not.
        if (retention->IsNull() || retention->AsInteger() != RetID
            || others.FieldByName(QStringLiteral("PROV_RET_ID"))->AsInteger() == ProvRetID)
            continue;
        const TDateTime from = dateOf(others, "FEC_INI");
        const TDateTime to = dateOf(others, "FEC_FIN");
        if (RangesOverlap(from, to, FecIni, FecFin))
            return true;
    }
    return false;
}

// Validates first and writes afterwards, so a refusal or a declined question leaves the unbound
// fields of the row as they were.
void TdlgProvRet::PostData()
{
    using namespace ProvRetUnit;
    if (frmRet->RetID() <= 0)
        RaiseCliError(QStringLiteral("Debe seleccionar una retención."));
    TFBClientDataSet* row = DataSet();
    const QString control = repeatControl();
    if (control != QStringLiteral("N")
        && IsAsignada(frmRet->RetID(), row->FieldByName(QStringLiteral("PROV_RET_ID"))->AsInteger(),
                      dateOf(*row, "FEC_INI"), dateOf(*row, "FEC_FIN"))) {
        // "E" refuses outright. Any other value apart from "N" turns the same finding into a
        // question, and only an explicit yes lets the post go on.
        if (control == QStringLiteral("E"))
            RaiseCliErrorFmt(AlreadyAssigned, {frmRet->CodRet()});
        QString question = AlreadyAssigned;
        question.replace(QStringLiteral("%s"), frmRet->CodRet());
        if (AskWarning(question + QStringLiteral("\r\r\n¿Desea continuar igualmente?")) != mrYes)
            Abort();
    }
    // The frame is not bound to the dataset, so its definition is copied field by field. The type
    // is stored as null when the frame's type id is zero or negative, rather than as an id that
    // names no type.
    const auto set = [row](const char* name, const Variant& value) {
        row->FieldByName(QString::fromLatin1(name))->SetValue(value);
    };
    set("RET_ID", frmRet->RetID());
    set("RET_TIPO_ID", frmRet->RetTipoID() > 0 ? Variant(frmRet->RetTipoID()) : Variant::null());
    set("COD_RET", frmRet->CodRet());
    set("COD_REG", frmRet->CodReg());
    set("DESCRIPCION", frmRet->Descripcion());
    set("RET_ABREV", frmRet->RetAbrev());
    set("RET_TIPO", frmRet->RetTipo());
    set("USA_ESCALA", frmRet->UsaEscala());
    // Comes last so that the copied values belong to the row the base class posts.
    TDataBaseDialog::PostData();
}

#include "moc_uProvRet.cpp"
