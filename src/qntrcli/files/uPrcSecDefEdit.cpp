/*
 * Edits one section of a process inside the list that the sections dialog holds open. Two lookups
 * and a value box are bound to the current row of tbPrcSecDef, with their choices taken from
 * shared lists of the TMDL module that stay referenced from FormCreate to FormDestroy. PostData
 * completes the row with the names behind the chosen ids and, for a new row, its process. The row
 * then stays in the client-side list, since applying changes is switched off.
 */
#include "qntrcli/files/uPrcSecDefEdit.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/persons/BoundControls.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"

#include <QFormLayout>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace PrcSecDefEditUnit {

// A shared list of the module: this dialog takes and gives back a reference instead of opening and
// closing it outright.
TFBClientDataSet* kinds()
{
    return RequireModule<TMDL>().List(QStringLiteral("tbPrcSec"));
}

TFBClientDataSet* tables()
{
    return RequireModule<TMDL>().List(QStringLiteral("tbTablas"));
}

} // namespace PrcSecDefEditUnit

TdlgPrcSecDefEdit::TdlgPrcSecDefEdit(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsPrcSecDef(BoundControls::SourceOf(*this, QStringLiteral("dsPrcSecDef"), RequireModule<TMDQ>().tbPrcSecDef))
    , dsPrcSec(BoundControls::SourceOf(*this, QStringLiteral("dsPrcSec"), PrcSecDefEditUnit::kinds()))
    , dsTablas(BoundControls::SourceOf(*this, QStringLiteral("dsTablas"), PrcSecDefEditUnit::tables()))
{
    using namespace BoundControls;
    auto* form = new QFormLayout(ClientArea());
    // Stores PRCSEC_ID in the section row but shows PRC_SECCION from the kinds list, so the name
    // itself is not written by the binding.
    cbSeccion = BoundLookup(*this, QStringLiteral("cbSeccion"), ClientArea(), dsPrcSecDef, "PRCSEC_ID", dsPrcSec,
                            QStringLiteral("PRCSEC_ID"), QStringLiteral("PRC_SECCION"));
    form->addRow(QStringLiteral("Sección :"), cbSeccion);
    cbTabla = BoundLookup(*this, QStringLiteral("cbTabla"), ClientArea(), dsPrcSecDef, "TBL_ID", dsTablas,
                          QStringLiteral("TBL_ID"), QStringLiteral("TABLA"));
    form->addRow(QStringLiteral("Tabla :"), cbTabla);
    // The lookahead limits the whole text, sign included: 999999999 and -12345678 pass with 9
    // characters, -123456789 fails with 10. Nine digits always fit in a 32-bit integer, and an
    // empty box is accepted.
    edValor = Bound<TDBTextEdit>(*this, QStringLiteral("edValor"), ClientArea(), dsPrcSecDef, "ID");
    // At most 9 characters: the binding sizes the box by string fields only.
    edValor->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("(?=.{0,9}$)-?[0-9]*")), edValor));
    form->addRow(QStringLiteral("Valor :"), edValor);
}

void TdlgPrcSecDefEdit::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Definición de Proceso"));
    SetDataSet(RequireModule<TMDQ>().tbPrcSecDef);
    // Posted into the process's list: the sections dialog saves it.
    SetApplyChanges(false);
    // Each OpenRef here is matched by one CloseRef in FormDestroy; a missing one would leave the
    // shared list's references unbalanced.
    PrcSecDefEditUnit::kinds()->OpenRef();
    PrcSecDefEditUnit::tables()->OpenRef();
}

void TdlgPrcSecDefEdit::FormDestroy()
{
    PrcSecDefEditUnit::tables()->CloseRef();
    PrcSecDefEditUnit::kinds()->CloseRef();
    TDataBaseDialog::FormDestroy();
}

void TdlgPrcSecDefEdit::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    // Same layout as in the sections dialog, which passes its own process id and name on. They are
    // used only when a new row is posted.
    m_prcID = Params.count() > 2 && !Params[2].isEmptyOrNull() ? Params[2].toInt() : -1;
    m_proceso = Params.count() > 3 && !Params[3].isEmptyOrNull() ? Params[3].toString() : QString();
}

void TdlgPrcSecDefEdit::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    // Appends to the title from FormCreate, so row 12 reads "Definición de Proceso [PRCSECDEF_ID =
    // 12]".
    SetCaption(QStringLiteral("%1 [PRCSECDEF_ID = %2]")
                   .arg(windowTitle(), DataSet()->FieldByName(QStringLiteral("PRCSECDEF_ID"))->AsString()));
}

void TdlgPrcSecDefEdit::AfterShow()
{
    TDataBaseDialog::AfterShow();
    if (Mode() == dmEdit)
        edValor->setFocus();
}

// Runs in a fixed order: put the row in edit state, fill in the fields without a control, then let
// the base class post.
void TdlgPrcSecDefEdit::PostData()
{
    TFBClientDataSet& section = *DataSet();
    if (!section.IsEditing())
        section.Edit();
    // The lookups bind only the ids, while the grid of the sections dialog shows these two names.
    // Without the copies it would keep the old names after a change of section or table.
    section.FieldByName(QStringLiteral("PRC_SECCION"))->SetAsString(cbSeccion->currentText());
    section.FieldByName(QStringLiteral("TABLA"))->SetAsString(cbTabla->currentText());
    // A new row does not belong to a process yet; an edited one already carries these values and
    // keeps them.
    if (Mode() == dmInsert) {
        section.FieldByName(QStringLiteral("PRC_ID"))->SetAsInteger(m_prcID);
        section.FieldByName(QStringLiteral("PROCESO"))->SetAsString(m_proceso);
    }
    TDataBaseDialog::PostData();
}

#include "moc_uPrcSecDefEdit.cpp"
