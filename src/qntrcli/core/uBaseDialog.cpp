/*
 * Provides the common frame of the dialogs: a client area for descendants and a bottom row with
 * OK, Cancel and extra command buttons. The constructor builds the widgets and actions, FormCreate
 * adds the keyboard control and resets the defaults, InitForm adds the help icon, and showEvent
 * chooses the first focus. Buttons, F10, Esc and Enter on the last field all act through the same
 * two actions, which end the dialog by setting its modal result. Lookup boxes are opened and
 * closed together by PrepareLookups.
 */
#include "qntrcli/core/uBaseDialog.h"

#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/CustomEdit.h"
#include "midas/DataLink.h"
#include "common/Exceptions.h"
#include "midas/FBSnap.h"
#include "vcl/FieldDataLink.h"
#include "vcl/KeyControl.h"
#include "vcl/ModalResult.h"
#include "vcl/StdControls.h"
#include "vcl/StoredClassNames.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWidget>

namespace BaseDialogUnit {

TFBCustomClientDataSet& listDataSetOf(TLookupComboBox& box)
{
    // The cast gives null for a missing data set as well as for one of another class, and both
    // raise the error naming the box. The box must have a list source, which the caller checks.
    auto* dataSet = qobject_cast<TFBCustomClientDataSet*>(box.ListSource()->DataSet());
    if (!dataSet)
        throw Exception(QStringLiteral("Conversión de tipo no válida en la lista de %1.").arg(box.objectName()));
    return *dataSet;
}

void preselectOnlyRow(TLookupComboBox& box, TFBCustomClientDataSet& list)
{
    // Preselects only when there is no choice to make: with no rows, or with two or more, the box
    // keeps its value.
    if (!list.Active() || list.RecordCount() != 1)
        return;
    list.First();
    const Variant key = list.FieldByName(box.KeyFieldNames())->Value();
    TFieldDataLink* binding = box.DataBinding();
    // An unbound box holds its own value, so the key goes straight into it; a bound one gets it
    // through its field.
    if (!binding) {
        box.SetEditValue(key);
        return;
    }
    // A bound box takes the value only while its record is being edited.
    if (binding->Editing() && binding->Field())
        binding->Field()->SetValue(key);
}

} // namespace BaseDialogUnit

TBaseDialog::TBaseDialog(QWidget* owner)
    : TCustomWinForm(owner)
{
    SetBorderStyle(TFormBorderStyle::bsDialog);
    m_acOk = CreateAction(QStringLiteral("acOk"), QStringLiteral("Aceptar"));
    m_acOk->SetShortCut(QKeySequence(Qt::Key_F10));
    // The result is read when the action runs, not now, so a later change of m_okResult takes
    // effect.
    m_acOk->SetOnExecute([this](TAction&) { SetModalResult(m_okResult); });
    m_acCancel = CreateAction(QStringLiteral("acCancel"), QStringLiteral("Cancelar"));
    m_acCancel->SetShortCut(QKeySequence(Qt::Key_Escape));
    m_acCancel->SetOnExecute([this](TAction&) { SetModalResult(mrCancel); });

    auto* layout = new QVBoxLayout(this);
    m_clientArea = new QWidget(this);
    layout->addWidget(m_clientArea, 1);
    m_pnlBottom = new QWidget(this);
    m_pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
    auto* bottomLayout = new QVBoxLayout(m_pnlBottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    m_bvLineH = new QFrame(m_pnlBottom);
    m_bvLineH->setObjectName(QStringLiteral("bvLineH"));
    m_bvLineH->setFrameShape(QFrame::HLine);
    bottomLayout->addWidget(m_bvLineH);
    m_pnlButtons = new QWidget(m_pnlBottom);
    m_pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    auto* buttonsLayout = new QHBoxLayout(m_pnlButtons);
    buttonsLayout->addStretch(1);
    m_btnOk = new TButton(m_pnlButtons);
    m_btnOk->setObjectName(QStringLiteral("btnOk"));
    m_btnOk->SetAction(m_acOk);
    m_btnOk->setFlat(true);
    m_btnOk->setFocusPolicy(Qt::NoFocus);
    m_btnCancel = new TButton(m_pnlButtons);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    m_btnCancel->SetAction(m_acCancel);
    m_btnCancel->setFlat(true);
    m_btnCancel->setFocusPolicy(Qt::NoFocus);
    buttonsLayout->addWidget(m_btnOk);
    buttonsLayout->addWidget(m_btnCancel);
    bottomLayout->addWidget(m_pnlButtons);
    layout->addWidget(m_pnlBottom);
}

TButton* TBaseDialog::AddCommandButton(TAction* Action)
{
    // Drops the first two characters of the action's name, so acPrint gives btnPrint; the action
    // needs a name with such a prefix.
    auto* button = CreateComponent<TButton>(QStringLiteral("btn") + Action->objectName().mid(2), m_pnlButtons);
    button->SetAction(Action);
    button->setFlat(true);
    // Out of the Enter chain, as OK and Cancel are: the command runs by its key or a click.
    button->setFocusPolicy(Qt::NoFocus);
    // Each button takes the next index in the row, so command buttons appear in the order they
    // were added.
    static_cast<QHBoxLayout*>(m_pnlButtons->layout())->insertWidget(m_commandButtons++, button);
    return button;
}

void TBaseDialog::FormCreate()
{
    // Set before the base FormCreate, so the hook is already there for components initialised
    // during that call.
    OnInitComponent = [this](TCustomWinForm&, QObject* component, int index) {
        InitDialogComponent(component, index);
    };
    TCustomWinForm::FormCreate();
    m_keyControl = new TKeyControl(this, true);
    // Enter on the last field is OK, as F10 is; in a view-only dialog it goes on round.
    m_keyControl->OnEnterOnLastControl = [this] { return m_acOk->Visible() && m_acOk->Execute(); };
    // These three lines overwrite earlier settings. A descendant that wants another tab stop,
    // result or view mode must set it after calling this method.
    SetOkTabStop(true);
    m_okResult = mrOk;
    SetViewOnly(false);
}

void TBaseDialog::FormDestroy()
{
    TCustomWinForm::FormDestroy();
    delete m_keyControl;
}

void TBaseDialog::InitForm()
{
    TCustomWinForm::InitForm();
    // Adds the help icon to those already set, and only for a form with a positive id that has
    // help.
    if (FrmId() > 0 && HasHelp() && !BorderIcons().testFlag(TBorderIcon::biHelp))
        SetBorderIcons(BorderIcons() | TBorderIcon::biHelp);
}

void TBaseDialog::showEvent(QShowEvent* event)
{
    // Focus already given to a field, for instance by a descendant, is kept.
    if (!focusWidget())
        focusFirstField();
    TCustomWinForm::showEvent(event);
}

// The buttons are made before the descendants' fields and so lead the focus
// chain: left to the platform, OK would take the focus on opening, where a
// stray Space accepts the dialog unseen. The first field takes it instead;
// a row of page tabs is no field, so a dialog whose pages come first opens
// on the first field of its page.
void TBaseDialog::focusFirstField()
{
    QWidget* firstTabRow = nullptr;
    // The focus chain is a ring, so coming back to the dialog itself means that every widget has
    // been tried.
    for (QWidget* next = nextInFocusChain(); next != this; next = next->nextInFocusChain()) {
        // The dialog is not on screen yet, so isVisible would be false for all its fields.
        // isVisibleTo tells whether a field will show once the dialog does, which also rules out
        // those on hidden pages.
        if (next == m_btnOk || next == m_btnCancel || !(next->focusPolicy() & Qt::TabFocus) || !next->isEnabled()
            || !next->isVisibleTo(this))
            continue;
        QWidget* owner = next;
        // A QTabWidget passes its focus to its tab bar through a proxy; following the chain to its
        // end recognises both as the tab row.
        while (owner->focusProxy())
            owner = owner->focusProxy();
        if (qobject_cast<QTabBar*>(owner)) {
            if (!firstTabRow)
                firstTabRow = next;
            continue;
        }
        next->setFocus(Qt::TabFocusReason);
        return;
    }
    // With no field to take the focus, the first tab row is still better than leaving it to OK.
    if (firstTabRow)
        firstTabRow->setFocus(Qt::TabFocusReason);
}

bool TBaseDialog::ContextHelpRequested()
{
    acFormHelp()->Execute();
    return true;
}

void TBaseDialog::SetOkTabStop(bool Value)
{
    m_okTabStop = Value;
    // TabFocus lets the keyboard reach OK, but a mouse click on it does not take the focus from
    // the field being edited.
    m_btnOk->setFocusPolicy(Value ? Qt::TabFocus : Qt::NoFocus);
}

void TBaseDialog::SetViewOnly(bool Value)
{
    // With an unchanged value the actions are left alone, including a caption a descendant may
    // have given Cancel.
    if (Value == m_viewOnly)
        return;
    m_viewOnly = Value;
    m_acOk->SetVisible(!Value);
    m_acCancel->SetCaption(Value ? QStringLiteral("Cerrar") : QStringLiteral("Cancelar"));
}

// Call it with true before the lookups are used and with false afterwards, so that each OpenRef is
// matched by a CloseRef. Two boxes on the same list open and close it once each.
void TBaseDialog::PrepareLookups(bool Open)
{
    using namespace BaseDialogUnit;
    const QList<QObject*> components = Components();
    for (auto it = components.crbegin(); it != components.crend(); ++it) {
        auto* box = qobject_cast<TLookupComboBox*>(*it);
        if (!box || !box->ListSource())
            continue;
        TFBCustomClientDataSet& list = listDataSetOf(*box);
        if (!Open) {
            list.CloseRef();
            continue;
        }
        list.OpenRef();
        // Must follow OpenRef, since a list that is not active is not looked at.
        preselectOnlyRow(*box, list);
        box->SetClearKey(Qt::Key_Delete);
    }
}

void TBaseDialog::ExcludeMemosFromKeyControl()
{
    // The key control is made in FormCreate; a call before that does nothing.
    if (!m_keyControl)
        return;
    for (QObject* component : Components()) {
        auto* edit = dynamic_cast<TCustomEdit*>(component);
        // Only memos bound to data are excluded; an unbound one stays under the key control.
        if (edit && edit->DataBinding() && InheritsStoredClass(component, QStringLiteral("TcxCustomMemo")))
            m_keyControl->Exclude(qobject_cast<QWidget*>(component));
    }
}

#include "moc_uBaseDialog.cpp"
