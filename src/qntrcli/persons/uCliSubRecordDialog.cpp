/*
 * Base for dialogs that edit one row of a client's list by picking a catalog entry. Derived
 * constructors pass the two datasets and the key, can add controls through Layout(), and set
 * DuplicateMessage, LockCatalogOnEdit and CopyFromCatalog as they need; BeforeShow and PostData
 * read these later. PostData checks, fills, posts and then settles the default, in that order.
 */
#include "qntrcli/persons/uCliSubRecordDialog.h"

#include "common/CliError.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/datamodules/uBizCli.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"

#include <QFormLayout>

TdlgCliSubRecord::TdlgCliSubRecord(QWidget* owner, const QString& caption, TFBClientDataSet* rows,
                                   TFBClientDataSet* catalog, const QString& keyField, const QString& shown,
                                   const QString& label)
    : TDataBaseDialog(owner)
    , dsRow(BoundControls::SourceOf(*this, QStringLiteral("dsRow"), rows))
    , m_caption(caption)
    , m_rows(rows)
    , m_catalog(catalog)
    , m_keyField(keyField)
{
    using namespace BoundControls;
    m_layout = new QFormLayout(ClientArea());
    cbCatalog = BoundLookup(*this, QStringLiteral("cbCatalog"), ClientArea(), dsRow, keyField.toLatin1().constData(),
                            SourceOf(*this, QStringLiteral("dsCatalog"), catalog), keyField, shown);
    m_layout->addRow(label, cbCatalog);
    // chkDefecto stays null for a list without this column, and PostData then skips the
    // single-default step.
    if (rows->FindField(QStringLiteral("DEFECTO"))) {
        chkDefecto = Bound<TDBCheckBox>(*this, QStringLiteral("chkDefecto"), ClientArea(), dsRow, "DEFECTO");
        chkDefecto->SetValueChecked(QStringLiteral("S"));
        chkDefecto->SetValueUnchecked(QStringLiteral("N"));
        m_layout->addRow(QStringLiteral("Predeterminado :"), chkDefecto);
    }
}

void TdlgCliSubRecord::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(m_caption);
    SetDataSet(m_rows);
    // The row belongs to the client dialog's nested dataset, so it isn't applied on its own.
    SetApplyChanges(false);
}

void TdlgCliSubRecord::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    if (LockCatalogOnEdit)
        cbCatalog->setEnabled(Mode() != dmEdit);
}

void TdlgCliSubRecord::PostData()
{
    const Variant chosen = cbCatalog->EditValue();
    // Checked before PostData writes to the row, so a refusal comes ahead of the copied columns.
    // Edited rows are not checked, as they would match their own key.
    if (Mode() == dmInsert && !DuplicateMessage.isEmpty() && !chosen.isEmptyOrNull()
        && LocateInClone(m_rows, m_keyField, chosen.toInt()))
        RaiseCliErrorFmt(DuplicateMessage, {cbCatalog->currentText()});
    if (TField* owner = m_rows->FindField(QStringLiteral("CLI_ID")))
        owner->SetValue(PersonsModules::MDP().tbCliente->FieldByName(QStringLiteral("CLI_ID"))->Value());
    // Locate moves the catalog to the chosen entry, the row CopyFromCatalog reads; with the
    // catalog closed or the entry missing, nothing is copied.
    if (CopyFromCatalog && !chosen.isEmptyOrNull() && m_catalog->Active() && m_catalog->Locate(m_keyField, chosen))
        CopyFromCatalog(*m_rows, *m_catalog);
    TDataBaseDialog::PostData();
    // Done after posting, so the row counts with its final DEFECTO value. The dataset's first
    // field is the one passed, so field order matters here.
    if (chkDefecto)
        SetDefectoUnico(m_rows->FieldByName(m_rows->Fields(0)->FieldName()));
}

#include "moc_uCliSubRecordDialog.cpp"
