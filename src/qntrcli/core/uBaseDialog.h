#pragma once

#include "vcl/KeyControl.h"
#include "qntrcli/core/uCustomWinForm.h"

#include <QPointer>

class QFrame;
class QShowEvent;
class QWidget;
class TAction;
class TButton;

// The base of every modal dialog: an OK/Cancel bar (F10 and Esc), Enter moves
// the focus, the "?" of the caption bar opens the quick help, a view-only
// switch and the lists of its lookup combo boxes.
class TBaseDialog : public TCustomWinForm
{
    Q_OBJECT

public:
    explicit TBaseDialog(QWidget* owner = nullptr);

    TKeyControl* KeyControl() const { return m_keyControl; }
    bool OkTabStop() const { return m_okTabStop; }
    void SetOkTabStop(bool Value);
    int OkResult() const { return m_okResult; }
    void SetOkResult(int Value) { m_okResult = Value; }
    bool ViewOnly() const { return m_viewOnly; }
    // View only: OK hidden, Cancel reads "Cerrar".
    void SetViewOnly(bool Value);

    // Opens (by reference count) the list datasets of the lookup combo boxes,
    // pre-selecting the only row of a one-row list; closes them when not Open.
    void PrepareLookups(bool Open);
    void OpenLookups() { PrepareLookups(true); }
    void CloseLookups() { PrepareLookups(false); }
    // Enter makes a new line in the data-bound memos.
    void ExcludeMemosFromKeyControl();

    bool ContextHelpRequested() override;

    TAction* acOk() const { return m_acOk; }
    TAction* acCancel() const { return m_acCancel; }
    TButton* btnOk() const { return m_btnOk; }
    TButton* btnCancel() const { return m_btnCancel; }
    QWidget* pnlBottom() const { return m_pnlBottom; }
    // A button for one of the dialog's own commands, at the left end of the
    // button bar, after those added before it.
    TButton* AddCommandButton(TAction* Action);

protected:
    void FormCreate() override;
    void FormDestroy() override;
    void InitForm() override;
    void showEvent(QShowEvent* event) override;

    // Runs once per owned component while the dialog is created.
    virtual void InitDialogComponent(QObject* Component, int Index) {}

    // Where descendants place their controls, above the button bar.
    QWidget* ClientArea() const { return m_clientArea; }

private:
    void focusFirstField();

    QWidget* m_clientArea = nullptr;
    QWidget* m_pnlBottom = nullptr;
    QFrame* m_bvLineH = nullptr;
    QWidget* m_pnlButtons = nullptr;
    TButton* m_btnOk = nullptr;
    TButton* m_btnCancel = nullptr;
    TAction* m_acOk = nullptr;
    TAction* m_acCancel = nullptr;
    QPointer<TKeyControl> m_keyControl;
    bool m_okTabStop = false;
    int m_okResult = 1;
    int m_commandButtons = 0;
    bool m_viewOnly = false;
};
