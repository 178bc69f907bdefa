/*
 * Edits one alert in a dialog over the shared alert dataset of the data module. The description
 * and the active box are bound to the row through dsAlerta, but the two SQL editors are not:
 * FormCreate fills them from the row and PostData checks them and copies them back. The functions
 * at the end run the dialog to insert, edit or view a record.
 */
#include "qntrcli/files/uAlerta.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsSourceEdit.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/RecordDialogRun.h"
#include "vcl/CheckBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/KeyControl.h"

#include <QFormLayout>

namespace AlertaUnit {

// Looked up at each call instead of being kept, so no pointer to the dataset is stored here.
TFBClientDataSet& alert()
{
    return *RequireModule<TMDG>().tbAlerta;
}

TSourceTextEdit* sqlEditor(QWidget* Parent, const QString& Name)
{
    auto* editor = new TSourceTextEdit(TSourceSyntax::Sql, Parent);
    editor->setObjectName(Name);
    editor->setReadOnly(false);
    return editor;
}

} // namespace AlertaUnit

// dsAlerta is const and set in the initializer list, so it exists before the body binds controls
// to it.
TdlgAlerta::TdlgAlerta(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsAlerta(BoundControls::SourceOf(*this, QStringLiteral("dsAlerta"), &AlertaUnit::alert()))
{
    using namespace BoundControls;
    auto* layout = new QFormLayout(ClientArea());
    edDescripcion = Bound<TDBTextEdit>(*this, QStringLiteral("edDescripcion"), ClientArea(), dsAlerta, "DESCRIPCION");
    layout->addRow(QStringLiteral("Descripción :"), edDescripcion);
    chkActiva = Bound<TDBCheckBox>(*this, QStringLiteral("chkActiva"), ClientArea(), dsAlerta, "ACTIVO");
    chkActiva->setText(QStringLiteral(" Activa"));
    layout->addRow(chkActiva);
    // Unbound: text typed here reaches the row only through PostData.
    edIndicador = AlertaUnit::sqlEditor(ClientArea(), QStringLiteral("edIndicador"));
    layout->addRow(QStringLiteral("Indicador SQL :"), edIndicador);
    edDetalle = AlertaUnit::sqlEditor(ClientArea(), QStringLiteral("edDetalle"));
    layout->addRow(QStringLiteral("Detalle SQL :"), edDetalle);
    resize(720, 560);
}

void TdlgAlerta::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Alerta"));
    // Must precede the field reads below, which go through DataSet().
    SetDataSet(&AlertaUnit::alert());
    SetApplyChanges(true);
    setSizeGripEnabled(true);
    // Enter breaks a line of a statement, as in any source editor.
    KeyControl()->Exclude(edIndicador);
    KeyControl()->Exclude(edDetalle);
    edIndicador->setPlainText(DataSet()->FieldByName(QStringLiteral("SQL_INDICADOR"))->AsString());
    edDetalle->setPlainText(DataSet()->FieldByName(QStringLiteral("SQL_DETALLE"))->AsString());
}

void TdlgAlerta::PostData()
{
    TFBClientDataSet& row = *DataSet();
    // Both checks come before the row is touched, so a refusal leaves it as it was. A statement of
    // blanks or line breaks alone counts as empty.
    if (edIndicador->toPlainText().trimmed().isEmpty())
        RaiseCliError(QStringLiteral("Debe completar el indicador SQL."));
    if (edDetalle->toPlainText().trimmed().isEmpty())
        RaiseCliError(QStringLiteral("Debe completar el detalle SQL."));
    // A row already being edited is not put into edit a second time.
    if (!row.IsEditing())
        row.Edit();
    // The field holds a letter, "S" for checked and "N" for anything else, so it never stays null
    // after a save.
    row.FieldByName(QStringLiteral("ACTIVO"))->SetAsString(chkActiva->isChecked() ? QStringLiteral("S")
                                                                                   : QStringLiteral("N"));
    row.FieldByName(QStringLiteral("SQL_INDICADOR"))->SetAsString(edIndicador->TextToStore());
    row.FieldByName(QStringLiteral("SQL_DETALLE"))->SetAsString(edDetalle->TextToStore());
    // Last, so that the row already holds both statements when the base class does its part.
    TDataBaseDialog::PostData();
}

int InsertAlerta()
{
    // A new record has no id yet; -1 fills its place.
    return RunRecordDialog<TdlgAlerta>(AlertaUnit::alert(), "ALERTA_ID", -1, dmInsert);
}

int EditAlerta(int AlertaID)
{
    return RunRecordDialog<TdlgAlerta>(AlertaUnit::alert(), "ALERTA_ID", AlertaID, dmEdit);
}

// Gives no result back: the caller learns nothing of how the dialog was closed.
void ViewAlerta(int AlertaID)
{
    RunRecordDialog<TdlgAlerta>(AlertaUnit::alert(), "ALERTA_ID", AlertaID, dmView);
}

#include "moc_uAlerta.cpp"
