/*
 * Edits one report row of a credit line through three lookups and a copies box bound to MDG's
 * tbLineaReportes. The lookups write ids into the row, and PostData adds the matching texts before
 * the base class posts it.
 */
#include "qntrcli/credit/uLineaReportes.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/DBTextEdits.h"

#include <QFormLayout>

TdlgLineaReportes::TdlgLineaReportes(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsLineaReportes(
          BoundControls::SourceOf(*this, QStringLiteral("dsLineaReportes"), PersonsModules::MDG().tbLineaReportes))
{
    using namespace BoundControls;
    auto* layout = new QFormLayout(ClientArea());
    const auto lookup = [&](const char* name, const char* field, const char* list, const char* shown,
                            const QString& caption) {
        // The same field name is the bound field of the row and the key of the list, so both sets
        // must use it. The source is named after the list: "tbRepSys" loses its first two letters
        // and becomes "dsRepSys".
        auto* box = BoundLookup(*this, QString::fromLatin1(name), ClientArea(), dsLineaReportes, field,
                                SourceOf(*this, QStringLiteral("ds") + QString::fromLatin1(list).mid(2),
                                         PersonsModules::MDL().List(QString::fromLatin1(list))),
                                QString::fromLatin1(field), QString::fromLatin1(shown));
        layout->addRow(caption, box);
        return box;
    };
    cbReporte = lookup("cbReporte", "REP_SYS_ID", "tbRepSys", "REP_SYS", QStringLiteral("Reporte : "));
    cbOpcion = lookup("cbOpcion", "OPC_IMP_ID", "tbOpcImpr", "OPCION", QStringLiteral("Opción : "));
    cbImpresora = lookup("cbImpresora", "IMPRESORA_ID", "tbImpresoras", "IMPRESORA", QStringLiteral("Impresora : "));
    // The printer can be emptied again with Delete; PostData then blanks its name as well.
    cbImpresora->SetClearKey(Qt::Key_Delete);
    edCopias = Bound<TDBTextEdit>(*this, QStringLiteral("edCopias"), ClientArea(), dsLineaReportes, "CANT_COPIAS");
    layout->addRow(QStringLiteral("Copias : "), edCopias);
}

void TdlgLineaReportes::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Reportes"));
    SetDataSet(PersonsModules::MDG().tbLineaReportes);
    SetApplyChanges(false);
}

void TdlgLineaReportes::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    // The report is chosen on insert only; this leaves the option, printer and copies as the base
    // class set them.
    cbReporte->setEnabled(Mode() == dmInsert);
}

void TdlgLineaReportes::PostData()
{
    TClientDataSet& row = *DataSet();
    // The text is taken only when the box holds a key, so a cleared lookup cannot leave an old
    // name beside an empty id.
    const auto shown = [&](const char* field, TDBLookupComboBox* box) {
        row.FieldByName(QString::fromLatin1(field))
            ->SetAsString(box->EditValue().isEmptyOrNull() ? QString() : box->currentText());
    };
    shown("REP_SYS", cbReporte);
    shown("OPCION", cbOpcion);
    shown("IMPRESORA", cbImpresora);
    // Comes last so that the three texts are part of the row the base class posts.
    TDataBaseDialog::PostData();
}

#include "moc_uLineaReportes.cpp"
