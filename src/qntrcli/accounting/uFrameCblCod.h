#pragma once

#include "qntrcli/accounting/CblCodCta.h"
#include "vcl/Frame.h"

#include <QList>
#include <QString>
#include <QStringList>

class QHBoxLayout;
class TTextEdit;

// The code of an account, one edit per level of its chart: the account's own
// level proposes the next code under the parent, the other levels repeat the
// parent's segments, editable only when the chart's codes are.
class TfrmCblCod : public TFrame
{
    Q_OBJECT

public:
    explicit TfrmCblCod(QWidget* parent = nullptr);

    int CblPlanID = -1;
    bool Editable = false;
    // The parent's code; empty for a first-level account, whose pattern is
    // the chart's code of zeros.
    QString ParentCodCta;
    int ParentNivel = 0;
    // The code of the account shown; empty for a new one.
    QString CodCta;

    // Once, after CblPlanID and Editable are set.
    void BuildEdits();
    // Fills the edits for the parent and code set; raises the business
    // error for a parent code that does not have the chart's levels.
    void ShowCode();
    QString GetCodCta() const;
    void SetReadOnly();

    const QList<TTextEdit*>& Edits() const { return m_edits; }
    const QList<CblCodCta::Level>& Levels() const { return m_levels; }

private:
    void setEditable(TTextEdit& edit, bool editable);

    QHBoxLayout* m_layout = nullptr;
    QList<TTextEdit*> m_edits;
    QList<CblCodCta::Level> m_levels;
    QStringList m_parentSegments;
    QStringList m_codeSegments;
    QStringList m_lastSegments;
};
