#pragma once

#include "qntrcli/persons/BoundControls.h"
#include "vcl/DBTextEdits.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QString>

class TClientDataSet;

// The period of a person's sub-record (a job, a profession, a health
// insurer): a captioned box with its start and end dates.
namespace SubRecordPeriod {

struct Edits
{
    TDBDateEdit* start = nullptr;
    TDBDateEdit* end = nullptr;
};

template <class Form>
Edits AddBox(Form& form, QFormLayout* layout, TDataSource* source, const QString& caption)
{
    auto* box = new QGroupBox(caption, layout->parentWidget());
    auto* boxLayout = new QFormLayout(box);
    Edits edits;
    edits.start = BoundControls::Bound<TDBDateEdit>(form, QStringLiteral("edFecIni"), box, source, "FEC_INI");
    boxLayout->addRow(QStringLiteral("Desde :"), edits.start);
    edits.end = BoundControls::Bound<TDBDateEdit>(form, QStringLiteral("edFecFin"), box, source, "FEC_FIN");
    boxLayout->addRow(QStringLiteral("Hasta :"), edits.end);
    layout->addRow(box);
    return edits;
}

// Refuses, with message, a row whose FEC_FIN is before its FEC_INI (both
// set); the same day is a period of one day.
void RefuseReversed(TClientDataSet& row, const QString& message);

} // namespace SubRecordPeriod
