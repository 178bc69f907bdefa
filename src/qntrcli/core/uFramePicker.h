#pragma once

#include "vcl/Frame.h"

#include <QString>

#include <functional>

class QEvent;
class QShowEvent;
class TButtonEdit;
class TLabel;

// The shape every picker frame shares: a label, a code box with an ellipsis
// button and a read-only name box the Tab key skips. Enter looks the typed
// code up (the picker opens when nothing matches) and moves on when the box
// is empty or something is chosen; leaving the box puts back the code of
// what is chosen, dropping a code that was never confirmed.
class TfrmPicker : public TFrame
{
    Q_OBJECT

public:
    // After every lookup; Found is whether something is chosen.
    using ChangeEvent = std::function<void(TfrmPicker& Sender, bool Found)>;

    bool ReadOnly() const { return m_readOnly; }
    // Disables (or enables again) the label and both boxes.
    void SetReadOnly(bool Value);
    // Looks up a code typed but not confirmed with Enter, as Enter would: a
    // save pressed from the code box must not keep what was chosen before.
    void LookUpTypedCode();

    ChangeEvent OnChange;

protected:
    TfrmPicker(QWidget* parent, const QString& Caption, const QString& LabelName, const QString& CodeName,
               const QString& NameName);

    TLabel* PickerLabel() const { return m_label; }
    TButtonEdit* CodeEdit() const { return m_codeEdit; }
    TButtonEdit* NameEdit() const { return m_nameEdit; }

    // The ellipsis button.
    virtual void CodeButtonClick() = 0;
    // Enter with a code that differs from the loaded one.
    virtual void CodeEnter(const QString& Typed) = 0;
    virtual bool Chosen() const = 0;
    virtual QString LoadedCode() const = 0;
    // The clerk left the code box with a code typed but not looked up; the
    // box then shows the loaded code again.
    virtual void CodeLeft(const QString& Typed) { Q_UNUSED(Typed); }

    void FireChange();
    void ShowChosen(const QString& Code, const QString& Name);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void codeEnter();
    void moveFocusOn();

    bool m_readOnly = false;
    TLabel* m_label = nullptr;
    TButtonEdit* m_codeEdit = nullptr;
    TButtonEdit* m_nameEdit = nullptr;
};
