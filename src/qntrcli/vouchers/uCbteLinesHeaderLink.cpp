/*
 * Wraps a lines dataset's OnNewRecord so that each new line also gets its header's CBTE_ID, asking
 * for the header anew each time, and puts the earlier handler back on release.
 */
#include "qntrcli/vouchers/uCbteLinesHeaderLink.h"

#include "midas/Field.h"

#include <utility>

void TCbteLinesHeaderLink::Attach(TClientDataSet& lines, HeaderOf header)
{
    if (m_lines)
        return;
    m_lines = &lines;
    m_ownDefaults = lines.OnNewRecord;
    lines.OnNewRecord = [ownDefaults = m_ownDefaults, header = std::move(header)](TClientDataSet& line) {
        if (ownDefaults)
            ownDefaults(line);
        const TClientDataSet* cbte = header();
        if (const TField* key = cbte ? cbte->FindField(QStringLiteral("CBTE_ID")) : nullptr)
            line.FieldByName(QStringLiteral("CBTE_ID"))->SetValue(key->Value());
    };
}

void TCbteLinesHeaderLink::Release()
{
    // The QPointer is null once the dataset is destroyed, and then there is nothing to restore.
    if (m_lines)
        m_lines->OnNewRecord = std::move(m_ownDefaults);
    m_lines = nullptr;
    m_ownDefaults = nullptr;
}
