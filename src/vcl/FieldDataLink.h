#pragma once

#include "midas/DataLink.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QEvent;
class QWidget;
class TField;

// The caption the clerk reads beside an editor: its label's text without the
// accelerator and the colon; empty when no label names it.
QString ControlCaption(const QWidget* control);

// An editor's binding to one field of a data source (its DataBinding). The
// editor shows the field through OnDataChange and writes its value back
// through OnUpdateData; a change by the user first puts the dataset in edit
// state, and the value reaches the field when the editor loses the focus or
// the dataset posts. The field's own rules (read-only, parsing, validation)
// therefore always apply.
class TFieldDataLink : public QObject, public TDataLink
{
    Q_OBJECT

public:
    using Notify = std::function<void()>;

    // control: the editor, watched for losing the focus. The link is a member
    // of the editor, not a child: it goes before the editor does.
    explicit TFieldDataLink(QWidget* control);
    ~TFieldDataLink() override;

    QString DataField() const { return m_fieldName; }
    void SetDataField(const QString& fieldName);
    // The bound field, or nullptr while the dataset is closed or lacks it.
    TField* Field() const { return m_field; }

    // The user may change the field now or after an Edit.
    bool CanModify() const;
    bool Modified() const { return m_modified; }
    // True while the editor is being filled from the field: its change
    // signals are then not the user's.
    bool Loading() const { return m_loading; }

    // The user changed the editor: puts the dataset in edit state and marks
    // the change. False (and the editor shown again from the field) when the
    // field cannot be changed; the failure of Edit itself is shown.
    bool UserChanged();
    // Writes a pending change into the field now (the editor loses the focus).
    void UpdateRecord();
    // A change made in one gesture (a click, a choice from a list): starts the
    // edit and writes the field at once; a refused value is shown and undone.
    void CommitUserChange();
    // Shows the field again, dropping a pending change.
    void Reset();
    // Tells the editor again whether its field can be changed, after a change
    // the dataset does not announce (its read-only flag).
    void RefreshState()
    {
        if (OnStateChange)
            OnStateChange();
    }

    Notify OnDataChange;
    Notify OnUpdateData;
    // The dataset opened, closed or changed its edit state.
    Notify OnStateChange;

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    void ActiveChanged() override;
    void DataSetChanged() override { RecordChanged(nullptr); }
    void RecordChanged(TField* field) override;
    void LayoutChanged() override;
    void EditingChanged() override;
    void UpdateData() override;

private:
    void bindField();
    void showField();

    QPointer<QWidget> m_control;
    QString m_fieldName;
    TField* m_field = nullptr;
    bool m_modified = false;
    bool m_loading = false;
    bool m_startingEdit = false;
};
