#include "qntrcli/core/uFrameLocalidad.h"

#include "common/Variant.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/ModalResult.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/core/uLocalityServices.h"
#include "qntrcli/core/uSelectLoc.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>

namespace FrameLocalidadUnit {

// Closes the single-object locality row however the lookup ends.
class LocalityRowGuard
{
public:
    LocalityRowGuard() = default;
    ~LocalityRowGuard()
    {
        try {
            LocalityServices().CloseLocalidad();
        } catch (...) {
        }
    }
    LocalityRowGuard(const LocalityRowGuard&) = delete;
    LocalityRowGuard& operator=(const LocalityRowGuard&) = delete;
};

bool holdsRow(TFBClientDataSet& row)
{
    return row.Active() && !row.IsEmpty();
}

} // namespace FrameLocalidadUnit

TfrmLocalidad::TfrmLocalidad(QWidget* parent)
    : TFrame(parent)
{
    SetName(QStringLiteral("frmLocalidad"));
    m_lbLoc = CreateComponent<TLabel>(QStringLiteral("lbLoc"), QStringLiteral("Cod. Postal :"), this);
    m_edCodPostal = CreateComponent<TButtonEdit>(QStringLiteral("edCodPostal"), this);
    m_edCodPostal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_edCodPostal->setMaxLength(10);
    m_edCodPostal->OnButtonClick = [this](TButtonEdit&, int) {
        try {
            edCodPostalPropertiesButtonClick();
        } catch (...) {
            HandleException(std::current_exception());
        }
    };
    m_edCodPostal->installEventFilter(this);
    m_lbLoc->setBuddy(m_edCodPostal);
    m_edLocalidad = CreateComponent<TButtonEdit>(QStringLiteral("edLocalidad"), this);
    m_edLocalidad->SetReadOnly(true);
    m_edLocalidad->SetButtonsVisible(false);
    m_edLocalidad->setFocusPolicy(Qt::NoFocus);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_lbLoc);
    layout->addWidget(m_edCodPostal, 1);
    layout->addWidget(m_edLocalidad, 3);
}

void TfrmLocalidad::showEvent(QShowEvent* event)
{
    TFrame::showEvent(event);
    // Enter here is the frame's: ahead of the owner's key control, which
    // would move the focus before the code is looked up.
    m_edCodPostal->removeEventFilter(this);
    m_edCodPostal->installEventFilter(this);
}

bool TfrmLocalidad::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edCodPostal) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                try {
                    edCodPostalEnter();
                } catch (...) {
                    HandleException(std::current_exception());
                }
                // Unused, the key stays with the box: the focus stays too.
                return true;
            }
        } else if (event->type() == QEvent::FocusOut
                   && static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason) {
            // The picker a lookup opens takes the focus only for a while.
            edCodPostalExit();
        }
    }
    return TFrame::eventFilter(watched, event);
}

void TfrmLocalidad::SetLocID(int ID)
{
    using namespace FrameLocalidadUnit;
    if (ID == m_locID)
        return;
    LocalityRowGuard closing;
    m_locID = ID;
    ILocalityServices& services = LocalityServices();
    services.OpenLocalidad(ID);
    if (holdsRow(services.Localidad()))
        LoadLocalidad();
    else
        m_locID = -1;
    fireChange();
}

void TfrmLocalidad::SetReadOnly(bool Value)
{
    if (Value == m_readOnly)
        return;
    m_readOnly = Value;
    m_lbLoc->setEnabled(!Value);
    m_edCodPostal->setEnabled(!Value);
    m_edLocalidad->setEnabled(!Value);
}

bool TfrmLocalidad::SelectLocalidad()
{
    Variant result;
    if (ExecuteWithResult<TdlgSelectLoc>({}, result) != mrOk)
        return false;
    m_locID = result[0].toInt();
    m_codPostal = result[1].toString();
    m_localidad = result[2].toString();
    m_edCodPostal->setText(m_codPostal);
    m_edLocalidad->setText(m_localidad);
    return true;
}

void TfrmLocalidad::LoadLocalidad()
{
    TFBClientDataSet& row = LocalityServices().Localidad();
    m_locID = row.FieldByName(QStringLiteral("LOC_ID"))->AsInteger();
    m_codPostal = row.FieldByName(QStringLiteral("CP"))->AsString();
    m_localidad = row.FieldByName(QStringLiteral("LOCALIDAD"))->AsString();
    m_departamento = row.FieldByName(QStringLiteral("DEPARTAMENTO"))->AsString();
    m_provincia = row.FieldByName(QStringLiteral("PROVINCIA"))->AsString();
    m_edCodPostal->setText(m_codPostal);
    m_edLocalidad->setText(m_localidad);
}

void TfrmLocalidad::loadChosen()
{
    ILocalityServices& services = LocalityServices();
    services.OpenLocalidad(m_locID);
    if (FrameLocalidadUnit::holdsRow(services.Localidad()))
        LoadLocalidad();
}

void TfrmLocalidad::edCodPostalPropertiesButtonClick()
{
    if (!SelectLocalidad())
        return;
    FrameLocalidadUnit::LocalityRowGuard closing;
    loadChosen();
    fireChange();
}

bool TfrmLocalidad::edCodPostalEnter()
{
    using namespace FrameLocalidadUnit;
    const QString typed = m_edCodPostal->text().trimmed();
    if (!typed.isEmpty() && typed != m_codPostal) {
        LocalityRowGuard closing;
        m_locID = -1;
        ILocalityServices& services = LocalityServices();
        services.OpenLocalidadByCP(typed);
        if (holdsRow(services.Localidad())) {
            services.Localidad().First();
            LoadLocalidad();
        } else if (SelectLocalidad()) {
            loadChosen();
        }
        fireChange();
    }
    if (m_edCodPostal->text().trimmed().isEmpty() || m_locID > 0) {
        moveFocusOn();
        return true;
    }
    return false;
}

void TfrmLocalidad::edCodPostalExit()
{
    m_edCodPostal->setText(m_codPostal);
}

void TfrmLocalidad::fireChange()
{
    if (OnChange)
        OnChange(*this, m_locID > 0);
}

void TfrmLocalidad::moveFocusOn()
{
    QWidget* form = window();
    for (QWidget* next = m_edCodPostal->nextInFocusChain(); next && next != m_edCodPostal;
         next = next->nextInFocusChain()) {
        if (next->window() == form && next->isEnabled() && next->isVisible()
            && (next->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !next->focusProxy()) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

#include "moc_uFrameLocalidad.cpp"
