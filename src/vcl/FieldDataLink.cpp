#include "vcl/FieldDataLink.h"

#include "midas/ClientDataSet.h"
#include "vcl/ExceptionHandler.h"
#include "midas/Field.h"
#include "midas/FieldText.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QWidget>

QString ControlCaption(const QWidget* control)
{
    if (!control)
        return {};
    for (const QLabel* label : control->window()->findChildren<QLabel*>()) {
        if (label->buddy() != control)
            continue;
        QString caption = label->text();
        caption.remove(u'&');
        caption = caption.trimmed();
        while (caption.endsWith(u':'))
            caption = caption.chopped(1).trimmed();
        return caption;
    }
    return {};
}

TFieldDataLink::TFieldDataLink(QWidget* control)
    : m_control(control)
{
    if (control)
        control->installEventFilter(this);
}

TFieldDataLink::~TFieldDataLink() = default;

void TFieldDataLink::SetDataField(const QString& fieldName)
{
    if (fieldName == m_fieldName)
        return;
    m_fieldName = fieldName;
    bindField();
    m_modified = false;
    if (OnStateChange)
        OnStateChange();
    showField();
}

bool TFieldDataLink::CanModify() const
{
    TClientDataSet* dataSet = DataSet();
    return Active() && m_field && dataSet && dataSet->CanModify() && !m_field->ReadOnly()
        && m_field->FieldKind() == fkData;
}

bool TFieldDataLink::UserChanged()
{
    if (m_loading)
        return false;
    if (!CanModify()) {
        showField();
        return false;
    }
    if (!Editing()) {
        // Edit repaints the links; the user's change must survive that.
        m_startingEdit = true;
        try {
            DataSet()->Edit();
        } catch (...) {
            m_startingEdit = false;
            showField();
            HandleException(std::current_exception());
            return false;
        }
        m_startingEdit = false;
        if (!Editing()) {
            showField();
            return false;
        }
    }
    m_modified = true;
    return true;
}

void TFieldDataLink::UpdateRecord()
{
    if (!m_modified || !m_field)
        return;
    // Cleared first: writing the field repaints the editor through RecordChanged.
    m_modified = false;
    if (!OnUpdateData)
        return;
    try {
        OnUpdateData();
    } catch (const EFieldValueError& refused) {
        m_modified = true;
        const QString caption = ControlCaption(m_control);
        if (caption.isEmpty())
            throw;
        throw refused.WithCaption(caption);
    } catch (...) {
        // A value the field refuses stays pending: a later post must not
        // save the old value while the editor shows another.
        m_modified = true;
        throw;
    }
}

void TFieldDataLink::CommitUserChange()
{
    if (!UserChanged())
        return;
    try {
        UpdateRecord();
    } catch (...) {
        Reset();
        HandleException(std::current_exception());
    }
}

void TFieldDataLink::Reset()
{
    m_modified = false;
    showField();
}

bool TFieldDataLink::eventFilter(QObject* watched, QEvent* event)
{
    // Only the clerk leaving the editor within its window judges the text: a
    // question or error box taking the focus would judge it again on every
    // box, one over the other, and the clerk could neither answer nor cancel.
    if (event->type() == QEvent::FocusOut && watched == m_control && m_modified
        && static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason
        && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        try {
            UpdateRecord();
        } catch (...) {
            // A value the field refuses: say why and keep the clerk in the editor.
            HandleException(std::current_exception());
            if (m_control)
                m_control->setFocus();
        }
    }
    return false;
}

void TFieldDataLink::ActiveChanged()
{
    bindField();
    m_modified = false;
    if (OnStateChange)
        OnStateChange();
    showField();
}

void TFieldDataLink::RecordChanged(TField* field)
{
    if (m_startingEdit)
        return;
    // A calculated field is worked out again whenever its row changes, so its
    // control follows every field, not only its own.
    if (field && field != m_field && !(m_field && m_field->FieldKind() == fkCalculated))
        return;
    m_modified = false;
    showField();
}

void TFieldDataLink::LayoutChanged()
{
    bindField();
    DataSetChanged();
}

void TFieldDataLink::EditingChanged()
{
    if (OnStateChange)
        OnStateChange();
}

void TFieldDataLink::UpdateData()
{
    UpdateRecord();
}

void TFieldDataLink::bindField()
{
    TClientDataSet* dataSet = DataSet();
    m_field = (Active() && dataSet && !m_fieldName.isEmpty()) ? dataSet->FindField(m_fieldName) : nullptr;
}

void TFieldDataLink::showField()
{
    if (!OnDataChange)
        return;
    m_loading = true;
    try {
        OnDataChange();
    } catch (...) {
        m_loading = false;
        throw;
    }
    m_loading = false;
}

#include "moc_FieldDataLink.cpp"
