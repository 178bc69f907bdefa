/*
 * Tells whether a voucher dialog has changed since a given moment. Take records the header's
 * values, a mark for each rows dataset and the contents of the dialog's inputs; Differs collects
 * the same three again and compares them, then looks for a line still being typed. Both must be
 * given the same datasets in the same order, because the lists are compared by position.
 */
#include "qntrcli/vouchers/uCustomCbteSnapshot.h"

#include "midas/ClientDataSet.h"
#include "midas/Field.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

void TCustomCbteSnapshot::Take(const QWidget& Dialog, const TClientDataSet* Header, const QList<TClientDataSet*>& Rows)
{
    m_header = headerValues(Header);
    m_rows = rowsMarks(Rows);
    m_inputs = shownInputs(Dialog);
    m_taken = true;
}

// Differs does not look at m_taken: after Clear it compares with empty lists, so its answer means
// something only after a Take.
void TCustomCbteSnapshot::Clear()
{
    m_taken = false;
    m_header.clear();
    m_rows.clear();
    m_inputs.clear();
}

bool TCustomCbteSnapshot::Differs(const QWidget& Dialog, const TClientDataSet* Header,
                                  const QList<TClientDataSet*>& Rows) const
{
    if (headerValues(Header) != m_header || rowsMarks(Rows) != m_rows || shownInputs(Dialog) != m_inputs)
        return true;
    // A line changed but not yet posted is not in the change log, so its mark is still equal; its
    // state and Modified reveal it.
    for (const TClientDataSet* rows : Rows)
        if (rows && rows->Active() && rows->Modified() && (rows->State() == dsEdit || rows->State() == dsInsert))
            return true;
    return false;
}

// The record's own values: no nested rows, no calculated fields.
std::vector<Variant> TCustomCbteSnapshot::headerValues(const TClientDataSet* Header)
{
    std::vector<Variant> values;
    // A null or closed header gives an empty list, so a header opened after Take counts as a
    // change.
    if (!Header || !Header->Active())
        return values;
    for (int i = 0; i < Header->FieldCount(); ++i) {
        const TField* field = Header->Fields(i);
        if (field->IsStored() && !dynamic_cast<const TDataSetField*>(field))
            values.push_back(field->Value());
    }
    return values;
}

// Every insert, edit and delete lengthens a change log, so an edited line
// shows even where the count of lines stays.
std::vector<TCustomCbteSnapshot::TRowsMark> TCustomCbteSnapshot::rowsMarks(const QList<TClientDataSet*>& Rows)
{
    std::vector<TRowsMark> marks;
    for (const TClientDataSet* rows : Rows) {
        TRowsMark mark;
        // The pointer is kept only for comparison: another dataset in the same place is a
        // difference even with equal counts.
        mark.Rows = rows;
        if (rows && rows->Active()) {
            mark.Active = true;
            mark.Count = rows->RecordCount();
            // With 3 lines, editing one leaves Count at 3 while the log grows, say from 3 to 4,
            // and the marks differ.
            mark.LogLength = rows->SavePoint();
        }
        marks.push_back(mark);
    }
    return marks;
}

// Texts, choices and ticks of the dialog's boxes, each box once: the line
// inside a combo or spin box is the box's, and a grid's cell editor is the
// grid's rows' business.
QStringList TCustomCbteSnapshot::shownInputs(const QWidget& Dialog)
{
    QStringList shown;
    // The search goes through all levels and includes boxes on pages not in view, so a change
    // there counts too.
    for (const QWidget* widget : Dialog.findChildren<QWidget*>()) {
        bool part = false;
        // Climbs from the widget to the dialog, stopping at the first enclosing grid, combo or
        // spin box. The line edit of an editable combo has the combo as parent and is skipped; the
        // combo itself, on a plain panel, is kept.
        for (const QWidget* up = widget->parentWidget(); up && up != &Dialog && !part; up = up->parentWidget())
            part = qobject_cast<const QAbstractItemView*>(up) || qobject_cast<const QComboBox*>(up)
                   || qobject_cast<const QAbstractSpinBox*>(up);
        if (part)
            continue;
        // A combo gives index and text, as in "2 Efectivo": the index tells apart entries with
        // equal texts, and the text shows what was typed into an editable one. Labels, panels and
        // plain push buttons match no branch and add nothing.
        if (const auto* line = qobject_cast<const QLineEdit*>(widget))
            shown.append(line->text());
        else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
            shown.append(plain->toPlainText());
        else if (const auto* rich = qobject_cast<const QTextEdit*>(widget))
            shown.append(rich->toPlainText());
        else if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
            shown.append(spin->text());
        else if (const auto* combo = qobject_cast<const QComboBox*>(widget))
            shown.append(QString::number(combo->currentIndex()) + u' ' + combo->currentText());
        else if (const auto* button = qobject_cast<const QAbstractButton*>(widget); button && button->isCheckable())
            shown.append(button->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    }
    return shown;
}
