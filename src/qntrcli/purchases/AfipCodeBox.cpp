/*
 * Makes Enter in a voucher type code box select that type and move the focus. WireAfipCodeBox
 * installs an event filter on the box, and the filter looks the code up in the list dataset, sets
 * the lookup box and calls the caller's callback. SetAfipCbteTiposList separately prepares the
 * lookup box with the same key field.
 */
#include "qntrcli/purchases/AfipCodeBox.h"

#include "midas/ClientDataSet.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/FieldDataLink.h"

#include <QEvent>
#include <QKeyEvent>
#include <QObject>

namespace AfipCodeBoxUnit {

// The code box is its QObject parent and deletes it. It holds plain references, so the other
// widgets and the list must outlive the code box's use.
class EnterFilter : public QObject
{
public:
    EnterFilter(TDBTextEdit& Code, TDBLookupComboBox& Types, TClientDataSet& List, QWidget& Next,
                std::function<void()> Picked)
        : QObject(&Code), m_code(Code), m_types(Types), m_list(List), m_next(Next), m_picked(std::move(Picked))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return QObject::eventFilter(watched, event);
        try {
            entered();
        } catch (...) {
            // Exceptions must not pass through Qt's event dispatch, so they are reported here. The
            // focus then stays where it was.
            HandleException(std::current_exception());
        }
        // Enter is consumed even after an error, so it does not go on to trigger a default button.
        return true;
    }

private:
    void entered()
    {
        // The typed text goes to the bound field first, as the focus has not left the box yet.
        m_code.DataBinding()->UpdateRecord();
        const QString code = m_code.text().trimmed();
        if (code.isEmpty()) {
            m_types.setFocus();
            return;
        }
        // A code that is not in the list leaves the chosen type alone, skips the callback and
        // still moves on to the next widget.
        if (m_list.Active() && !m_list.IsEmpty() && m_list.Locate(QStringLiteral("AFIP_CBTETIPO_ID"), code.toInt())) {
            m_types.SetEditValue(code.toInt());
            if (m_picked)
                m_picked();
        }
        m_next.setFocus();
    }

    TDBTextEdit& m_code;
    TDBLookupComboBox& m_types;
    TClientDataSet& m_list;
    QWidget& m_next;
    std::function<void()> m_picked;
};

} // namespace AfipCodeBoxUnit

void WireAfipCodeBox(TDBTextEdit& Code, TDBLookupComboBox& Types, TClientDataSet& List, QWidget& Next,
                     std::function<void()> Picked)
{
    Code.installEventFilter(new AfipCodeBoxUnit::EnterFilter(Code, Types, List, Next, std::move(Picked)));
}

void SetAfipCbteTiposList(TDBLookupComboBox& Types, TDataSource* List)
{
    Types.SetListSource(List);
    Types.SetKeyFieldNames(QStringLiteral("AFIP_CBTETIPO_ID"));
    Types.SetListFieldNames(QStringLiteral("AFIP_CBTE_DSCR;AFIP_CBTETIPO_ID"));
    Types.SetListColumnCaptions({QStringLiteral("Comprobante"), QStringLiteral("Cod.")});
}
