/*
 * Binds a dialog to the dataset its subclass hands over and supplies the steps the subclasses
 * combine. Their constructors call AddComputer and AddDefault where those rows belong in the form,
 * and their PostData calls CheckNotAssigned and CopyComputer before the base post. The controls
 * and these helpers work on the same current row, since dsRows and m_rows refer to one dataset.
 */
#include "qntrcli/persons/uUsuarioPcAssignment.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"

#include <QFormLayout>

TdlgUsuarioPcAssignment::TdlgUsuarioPcAssignment(TFBClientDataSet* Rows, const QString& SourceName, QWidget* owner)
    : TDataBaseDialog(owner)
    , dsRows(BoundControls::SourceOf(*this, SourceName, Rows))
    , dsPcs(BoundControls::SourceOf(*this, QStringLiteral("dsPcs"), PersonsModules::MDL().List(QStringLiteral("tbPcs"))))
    , m_rows(Rows)
    , m_form(new QFormLayout(ClientArea()))
{
}

void TdlgUsuarioPcAssignment::AddComputer()
{
    cbPc = BoundControls::BoundLookup(*this, QStringLiteral("cbPc"), ClientArea(), dsRows, "PC_ID", dsPcs,
                                      QStringLiteral("PC_ID"), QStringLiteral("PC_NOMBRE"));
    cbPc->SetClearKey(Qt::Key_Delete);
    m_form->addRow(QStringLiteral("PC :"), cbPc);
}

// A subclass that does not call this leaves chkDefecto null.
void TdlgUsuarioPcAssignment::AddDefault(const QString& Caption)
{
    chkDefecto = BoundControls::Bound<TDBCheckBox>(*this, QStringLiteral("chkDefecto"), ClientArea(), dsRows, "DEFECTO");
    chkDefecto->setText(Caption);
    m_form->addRow(chkDefecto);
}

void TdlgUsuarioPcAssignment::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetDataSet(m_rows);
    // Posting ends in the nested dataset; the row is saved later, together with the user.
    SetApplyChanges(false);
}

void TdlgUsuarioPcAssignment::CheckNotAssigned(const QString& KeyField, const Variant& Value,
                                               const QString& Message) const
{
    // When editing, the row would find itself. An empty value passes too, so a caller that
    // requires one must test for it separately.
    if (Mode() != dmInsert || Value.isEmptyOrNull())
        return;
    // The clone has its own cursor, so the search does not move m_rows off the row still being
    // inserted.
    if (LocateInClone(m_rows, KeyField, Value.toInt()))
        throw ECliError(Message);
}

void TdlgUsuarioPcAssignment::CopyComputer()
{
    TClientDataSet& row = *m_rows;
    const TField* pc = row.FieldByName(QStringLiteral("PC_ID"));
    TField* name = row.FieldByName(QStringLiteral("PC_NOMBRE"));
    TField* description = row.FieldByName(QStringLiteral("PC_DESCRIPCION"));
    // Null, 0 and negative ids all mean no particular computer. Clearing both texts keeps the name
    // of a computer chosen earlier from staying in the row.
    if (pc->IsNull() || pc->AsInteger() <= 0) {
        name->Clear();
        description->Clear();
        return;
    }
    TClientDataSet* pcs = PersonsModules::MDL().List(QStringLiteral("tbPcs"));
    name->SetValue(pcs->Lookup(QStringLiteral("PC_ID"), pc->AsInteger(), QStringLiteral("PC_NOMBRE")));
    // The list calls this field DESCRIPCION, while the row calls it PC_DESCRIPCION.
    description->SetValue(pcs->Lookup(QStringLiteral("PC_ID"), pc->AsInteger(), QStringLiteral("DESCRIPCION")));
}

#include "moc_uUsuarioPcAssignment.cpp"
