#include "qntrcli/core/uDataBaseDialog.h"

#include "qntrcli/core/uDBDialogs.h"

#include "vcl/CustomEdit.h"
#include "common/CliError.h"
#include "common/Exceptions.h"
#include "qntrcli/core/uAppToolsControls.h"
#include "vcl/ExceptionHandler.h"
#include "midas/ConnectionErrors.h"
#include "midas/FBSnap.h"
#include "vcl/FieldDataLink.h"
#include "vcl/MessageBoxes.h"
#include "vcl/ModalResult.h"
#include "midas/ReconcileErrors.h"

TDataBaseDialog::TDataBaseDialog(QWidget* owner)
    : TBaseDialog(owner)
{
}

void TDataBaseDialog::FormCreate()
{
    TBaseDialog::FormCreate();
    m_applyChanges = true;
    m_mode = dmNone;
    m_continueInsert = false;
    m_maxErrors = 0;
    m_cancelOnError = false;
    m_multipleRecords = false;
}

bool TDataBaseDialog::IsDataSetModified() const
{
    return m_dataSet && m_dataSet->Modified();
}

void TDataBaseDialog::SetParams(const Variant& Params)
{
    TBaseDialog::SetParams(Params);
    if (!Params.isArray() || Params.array().size() < 2)
        throw Exception(QStringLiteral("Faltan parámetros: el diálogo necesita el modo y la inserción continua."));
    m_mode = Params[0].toInt();
    m_continueInsert = Params[1].toInt() == 1;
}

void TDataBaseDialog::InitForm()
{
    TBaseDialog::InitForm();
    OpenLookups();
}

void TDataBaseDialog::BeforeShow()
{
    if (m_mode == dmNone)
        return;
    if (!m_dataSet)
        throw Exception(QStringLiteral("El diálogo \"%1\" no tiene datos que editar.").arg(Caption()));
    switch (m_mode) {
    case dmInsert:
        if (m_dataSet->State() != dsInsert)
            m_dataSet->Insert();
        break;
    case dmEdit:
        if (m_dataSet->State() != dsEdit)
            m_dataSet->Edit();
        break;
    case dmView:
        SetViewOnly(true);
        if (m_dataSet->State() != dsBrowse)
            m_dataSet->CheckBrowseMode();
        setDataSetReadOnly(true);
        break;
    default:
        break;
    }
}

void TDataBaseDialog::AfterShow()
{
    CloseLookups();
    TBaseDialog::AfterShow();
}

void TDataBaseDialog::backToEdit()
{
    // The clerk goes on from the data just refused.
    if (m_dataSet && m_dataSet->Active() && !m_dataSet->IsEditing())
        m_dataSet->Edit();
}

void TDataBaseDialog::PostData()
{
    if (m_multipleRecords)
        return;
    try {
        CheckRequiredObjects();
        if (m_dataSet)
            m_dataSet->Post();
    } catch (...) {
        backToEdit();
        throw;
    }
}

void TDataBaseDialog::CancelData()
{
    if (m_multipleRecords || !m_dataSet)
        return;
    if (m_dataSet->IsEditing())
        m_dataSet->Cancel();
}

void TDataBaseDialog::ApplyData(bool& Handled)
{
    if (Handled || !m_dataSet)
        return;
    try {
        CheckApplyUpdates(*m_dataSet, m_maxErrors, m_cancelOnError);
    } catch (...) {
        // With everything cancelled there is no row left to edit.
        if (m_dataSet->Active() && !m_dataSet->IsEmpty())
            backToEdit();
        throw;
    }
}

void TDataBaseDialog::CancelDataUpdates()
{
    if (m_dataSet)
        m_dataSet->CancelUpdates();
}

bool TDataBaseDialog::IsDataModified()
{
    if (!m_dataSet)
        return false;
    if (m_multipleRecords)
        return m_dataSet->Modified() || m_dataSet->ChangeCount() > 0;
    return m_dataSet->Modified();
}

bool TDataBaseDialog::ConfirmDiscard()
{
    return ConfirmCancelChanges(Caption());
}

bool TDataBaseDialog::CloseQueryData(int ModalResult)
{
    if (ModalResult == mrOk) {
        writePendingEdits();
        BeforeSave();
        try {
            PostData();
            if (m_applyChanges) {
                bool handled = false;
                ApplyData(handled);
            }
        } catch (...) {
            AfterSave();
            focusRefusedField(std::current_exception());
            throw;
        }
        AfterSave();
        if (m_continueInsert && m_mode == dmInsert) {
            PrepareNewRecord();
            return false;
        }
        return true;
    }
    // A typed value its field refuses is a change too: the clerk is asked
    // before it goes, instead of being held in the dialog by its error.
    bool refusedPending = false;
    try {
        writePendingEdits();
    } catch (...) {
        refusedPending = true;
    }
    if ((refusedPending || IsDataModified()) && !ConfirmDiscard())
        return false;
    if (m_dataSet && m_dataSet->Active()) {
        CancelData();
        if (m_applyChanges && IsDataSetModified()) {
            try {
                CancelDataUpdates();
            } catch (...) {
                // The dialog closes all the same; the rows go with the dataset.
            }
        }
    }
    return true;
}

void TDataBaseDialog::PrepareNewRecord()
{
    m_preparationLost = false;
    try {
        BeforeShow();
    } catch (const EConnectionLost&) {
        // Half prepared, its datasets may even be closed: the clerk could
        // neither type nor save on it. The main window asks for the login.
        m_preparationLost = true;
        throw;
    }
}

void TDataBaseDialog::SessionRenewed()
{
    if (!m_preparationLost)
        return;
    // What was saved before stays saved: only the new record starts again,
    // over whatever the broken preparation left.
    try {
        PrepareNewRecord();
    } catch (...) {
        HandleException(std::current_exception());
    }
}

void TDataBaseDialog::writePendingEdits()
{
    // Text typed in the focused editor reaches its field only when the focus
    // leaves: the required-object check would call it missing, and a cancel
    // would drop it without asking. The editor may be bound to a second
    // record the dialog edits beside its own.
    for (QObject* component : Components()) {
        auto* edit = dynamic_cast<TCustomEdit*>(component);
        TFieldDataLink* binding = edit ? edit->DataBinding() : nullptr;
        if (binding && binding->Modified() && binding->DataSet()
            && (binding->DataSet()->State() == dsEdit || binding->DataSet()->State() == dsInsert))
            binding->UpdateRecord();
    }
}

void TDataBaseDialog::focusRefusedField(const std::exception_ptr& Refusal)
{
    QString fieldName;
    try {
        std::rethrow_exception(Refusal);
    } catch (const ECliFieldError& refused) {
        fieldName = refused.FieldName();
    } catch (...) {
        return;
    }
    for (QObject* component : Components()) {
        auto* edit = dynamic_cast<TCustomEdit*>(component);
        TFieldDataLink* binding = edit ? edit->DataBinding() : nullptr;
        if (binding && binding->DataSet() == m_dataSet
            && binding->DataField().compare(fieldName, Qt::CaseInsensitive) == 0) {
            TrySetFocus(qobject_cast<QWidget*>(component));
            return;
        }
    }
}

void TDataBaseDialog::setDataSetReadOnly(bool readOnly)
{
    m_dataSet->SetReadOnly(readOnly);
    // The dataset does not announce its read-only flag: the editors lock here.
    for (TFieldDataLink* binding : dataSetBindings())
        binding->RefreshState();
}

QList<TFieldDataLink*> TDataBaseDialog::dataSetBindings() const
{
    QList<TFieldDataLink*> bindings;
    if (!m_dataSet)
        return bindings;
    for (QObject* component : Components()) {
        auto* edit = dynamic_cast<TCustomEdit*>(component);
        TFieldDataLink* binding = edit ? edit->DataBinding() : nullptr;
        if (binding && binding->DataSet() == m_dataSet)
            bindings.append(binding);
    }
    return bindings;
}

bool TDataBaseDialog::closeQuery(int ModalResult)
{
    if (m_mode == dmView) {
        if (m_dataSet)
            setDataSetReadOnly(false);
        return true;
    }
    return CloseQueryData(ModalResult);
}

void TDataBaseDialog::done(int result)
{
    bool canClose = false;
    try {
        canClose = closeQuery(result);
    } catch (...) {
        // Shown as any failure of the modal loop; the dialog stays open with its data.
        HandleException(std::current_exception());
    }
    if (!canClose) {
        SetModalResult(mrNone);
        return;
    }
    TBaseDialog::done(result);
}

#include "moc_uDataBaseDialog.cpp"
