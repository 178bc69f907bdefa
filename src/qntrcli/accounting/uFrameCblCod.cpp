/*
 * Edits an account code as a row of number boxes, one for each level of the chart. BuildEdits()
 * reads the levels and creates the boxes, ShowCode() fills them and decides which can be typed in,
 * and GetCodCta() joins them back into one code. Levels, boxes and code segments are matched by
 * position, so index i means the same level in all of them. CblPlanID must be set before
 * BuildEdits(), and the parent and code fields before ShowCode().
 */
#include "qntrcli/accounting/uFrameCblCod.h"

#include "common/CliError.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/accounting/AccountingModules.h"
#include "qntrcli/datamodules/uCblService.h"
#include "qntrcli/datamodules/uMDB.h"
#include "vcl/TextEdits.h"

#include <QHBoxLayout>
#include <QPalette>
#include <QRegularExpressionValidator>

TfrmCblCod::TfrmCblCod(QWidget* parent) : TFrame(parent)
{
    setObjectName(QStringLiteral("frmCblCod"));
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(3, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addStretch();
}

// m_edits and the layout are not emptied here, so a second call would add a second row of boxes.
void TfrmCblCod::BuildEdits()
{
    TFBClientDataSet& levels = *AccountingModules::MDB().tbCblPlanesConf;
    levels.Close();
    levels.Params().ParamByName(QStringLiteral("CBL_PLAN_ID")).SetValue(CblPlanID);
    levels.Open();
    m_levels.clear();
    // Sorting by NIVEL puts the levels in code order, which the matching by position relies on.
    levels.SetIndexFieldNames(QStringLiteral("NIVEL"));
    for (levels.First(); !levels.Eof(); levels.Next())
        m_levels.append({levels.FieldByName(QStringLiteral("NIVEL"))->AsInteger(),
                         levels.FieldByName(QStringLiteral("DIGITO"))->AsInteger(),
                         levels.FieldByName(QStringLiteral("SEPARADOR"))->AsString()});
    levels.Close();
    int width = 0;
    for (const CblCodCta::Level& level : m_levels) {
        auto* edit = CreateComponent<TTextEdit>(QStringLiteral("edNivel%1").arg(level.Nivel), this);
        edit->setMaxLength(level.Digito);
        edit->setAlignment(Qt::AlignCenter);
        edit->setFrame(false);
        // 15 pixels a digit: levels of 1, 2 and 3 digits give 15, 30 and 45, and a minimum width
        // of 95 below.
        edit->setFixedWidth(level.Digito * 15);
        // Segments are numbers.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
        // Goes in before the stretch, which stays last and keeps the boxes to the left.
        m_layout->insertWidget(m_layout->count() - 1, edit);
        m_edits.append(edit);
        width += level.Digito * 15;
    }
    setMinimumWidth(width + 5);
}

void TfrmCblCod::ShowCode()
{
    const QString parent = ParentCodCta.isEmpty() ? CblCodCta::ZeroCode(m_levels) : ParentCodCta;
    m_parentSegments = CblCodCta::Segments(parent);
    // Every code carries one segment per level of its chart.
    if (m_parentSegments.size() != m_levels.size())
        throw ECliError(QStringLiteral("El código de la cuenta superior no corresponde a los niveles del plan."));
    m_codeSegments = CodCta.isEmpty() ? QStringList() : CblCodCta::Segments(CodCta);
    const QString last = CblService().GetLastCblCod(ParentCodCta, CblPlanID);
    m_lastSegments = last.isEmpty() ? QStringList() : CblCodCta::Segments(last);
    const auto segment = [](const QStringList& segments, int index) {
        return index < segments.size() ? segments[index] : QString();
    };
    for (int i = 0; i < m_levels.size() && i < m_edits.size(); ++i) {
        const CblCodCta::Level& level = m_levels[i];
        TTextEdit& edit = *m_edits[i];
        // A parent at level 1 makes Nivel 2 the account's own; with ParentNivel 0 it is Nivel 1.
        const bool own = level.Nivel == ParentNivel + 1;
        setEditable(edit, own || Editable);
        // An existing code fills all the boxes; the proposal after the last code is for a new
        // account's own level.
        if (!m_codeSegments.isEmpty())
            edit.setText(segment(m_codeSegments, i));
        else if (own)
            edit.setText(CblCodCta::Next(segment(m_lastSegments, i), level.Digito));
        else
            edit.setText(segment(m_parentSegments, i));
    }
}

QString TfrmCblCod::GetCodCta() const
{
    QStringList segments;
    for (const TTextEdit* edit : m_edits)
        segments.append(edit->text().trimmed());
    return CblCodCta::Compose(segments, m_levels);
}

// ShowCode() sets the state of each box again, so this has to come after it.
void TfrmCblCod::SetReadOnly()
{
    for (TTextEdit* edit : m_edits)
        setEditable(*edit, false);
}

void TfrmCblCod::setEditable(TTextEdit& edit, bool editable)
{
    edit.SetReadOnly(!editable);
    edit.setFocusPolicy(editable ? Qt::StrongFocus : Qt::NoFocus);
    QPalette palette = edit.palette();
    palette.setColor(QPalette::Base, editable ? QPalette().color(QPalette::Base) : QPalette().color(QPalette::Button));
    edit.setPalette(palette);
}

#include "moc_uFrameCblCod.cpp"
