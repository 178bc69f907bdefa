#pragma once

#include "midas/FBSnap.h"
#include "qntrcli/core/uBaseDialog.h"

#include <QList>
#include <QPointer>

#include <exception>

class TFieldDataLink;

// Modes of a record dialog, the first execute parameter.
enum TDataDialogMode : int { dmNone = 0, dmInsert = 1, dmEdit = 2, dmView = 3 };

// The base of the dialogs that insert, edit or view records of one client
// dataset. On OK it posts and (unless a parent dialog saves) applies to the
// server; a failure keeps it open with the data. Insert mode with continued
// insertion stays open with a new record after each save. Closing otherwise
// asks before discarding changes.
class TDataBaseDialog : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TDataBaseDialog(QWidget* owner = nullptr);

    bool ApplyChanges() const { return m_applyChanges; }
    void SetApplyChanges(bool value) { m_applyChanges = value; }
    int Mode() const { return m_mode; }
    bool ContinueInsert() const { return m_continueInsert; }
    TFBClientDataSet* DataSet() const { return m_dataSet; }
    void SetDataSet(TFBClientDataSet* value) { m_dataSet = value; }
    int MaxErrors() const { return m_maxErrors; }
    void SetMaxErrors(int value) { m_maxErrors = value; }
    bool CancelOnError() const { return m_cancelOnError; }
    void SetCancelOnError(bool value) { m_cancelOnError = value; }
    bool MultipleRecords() const { return m_multipleRecords; }
    void SetMultipleRecords(bool value) { m_multipleRecords = value; }

    bool IsDataSetModified() const;

    // Once the clerk has logged in again after the session was lost: a new
    // record whose preparation the loss broke off is prepared again.
    Q_INVOKABLE virtual void SessionRenewed();

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;

    virtual void PostData();
    virtual void CancelData();
    // An override that saves by other means sets Handled.
    virtual void ApplyData(bool& Handled);
    virtual void CancelDataUpdates();
    virtual void AfterSave() {}
    virtual void BeforeSave() {}
    virtual bool IsDataModified();
    virtual bool ConfirmDiscard();

    // The close flow; false keeps the dialog open.
    bool CloseQueryData(int ModalResult);
    // The next new record, after a save of a continued insert or a cancel.
    void PrepareNewRecord();
    // Every end of the modal run passes here first.
    void done(int result) override;
    // The text still in the focused editor reaches its field; a value the
    // field refuses raises its error and stays in the editor.
    void writePendingEdits();

private:
    bool closeQuery(int ModalResult);
    void backToEdit();
    // A refusal naming a field of the dialog's record puts the focus in its editor.
    void focusRefusedField(const std::exception_ptr& Refusal);
    void setDataSetReadOnly(bool readOnly);
    // The field bindings of the dialog's editors on its dataset.
    QList<TFieldDataLink*> dataSetBindings() const;

    bool m_applyChanges = true;
    int m_mode = dmNone;
    bool m_continueInsert = false;
    QPointer<TFBClientDataSet> m_dataSet;
    int m_maxErrors = 0;
    bool m_cancelOnError = false;
    bool m_multipleRecords = false;
    // The session was lost while the next new record was being prepared.
    bool m_preparationLost = false;
};

// Runs a new instance of the dialog class in a mode; returns the modal result.
template <class T>
int ExecuteInsert(bool ContinueInsert)
{
    return Execute<T>({int(dmInsert), int(ContinueInsert)});
}

template <class T>
int ExecuteEdit(bool ContinueInsert)
{
    return Execute<T>({int(dmEdit), int(ContinueInsert)});
}

template <class T>
int ExecuteNoMode()
{
    return Execute<T>({int(dmNone), 0});
}

template <class T>
void ExecuteView()
{
    Execute<T>({int(dmView), 0});
}
