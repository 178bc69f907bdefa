/*
 * Edits one job row of tbPerTrab through controls bound to dsPerTrab. FormCreate gives the base
 * dialog that same dataset with applying turned off. PostData refuses a reversed period, brings
 * the company's trade name into line with the chosen company, posts the row and then settles the
 * default flag.
 */
#include "qntrcli/persons/uPerTrab.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uBizCli.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/datamodules/uMDP.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/persons/SubRecordPeriod.h"
#include "vcl/CheckBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"

#include <QFormLayout>

TdlgPerTrab::TdlgPerTrab(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsPerTrab(BoundControls::SourceOf(*this, QStringLiteral("dsPerTrab"), PersonsModules::MDP().tbPerTrab))
{
    using namespace BoundControls;
    auto* layout = new QFormLayout(ClientArea());
    // The box shows RZ_SOC and writes EMP_ID; the trade name is a third column, which PostData has
    // to fetch itself.
    cbEmpresa = BoundLookup(*this, QStringLiteral("cbEmpresa"), ClientArea(), dsPerTrab, "EMP_ID",
                            SourceOf(*this, QStringLiteral("dsEmpresas"),
                                     PersonsModules::MDL().List(QStringLiteral("tbEmpresas"))),
                            QStringLiteral("EMP_ID"), QStringLiteral("RZ_SOC"));
    layout->addRow(QStringLiteral("Empresa :"), cbEmpresa);
    // Labels are read as UTF-8 because some have accented letters, as in "Área :", while the
    // component names are plain ASCII.
    const auto text = [&](const char* name, const char* field, const char* label) {
        auto* edit = Bound<TDBTextEdit>(*this, QString::fromLatin1(name), ClientArea(), dsPerTrab, field);
        layout->addRow(QString::fromUtf8(label), edit);
        return edit;
    };
    edReparticion = text("edReparticion", "REPARTICION", "Repartición :");
    edArea = text("edArea", "AREA", "Área :");
    edCargo = text("edCargo", "CARGO", "Cargo :");
    edTelefono = text("edTelefono", "TELEFONO", "Teléfono :");
    // The amounts are built outside the helper above, which makes only TDBTextEdit controls.
    edIngNeto = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edIngNeto"), ClientArea(), dsPerTrab, "ING_NETO");
    layout->addRow(QStringLiteral("Ingreso Neto :"), edIngNeto);
    edIngBruto = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edIngBruto"), ClientArea(), dsPerTrab, "ING_BRUTO");
    layout->addRow(QStringLiteral("Ingreso Bruto :"), edIngBruto);
    const SubRecordPeriod::Edits period = SubRecordPeriod::AddBox(*this, layout, dsPerTrab, QStringLiteral(" Vigencia "));
    edFecIni = period.start;
    edFecFin = period.end;
    chkDefecto = BoundControls::AddDefaultFlag(*this, layout, ClientArea(), dsPerTrab);
    edNota = Bound<TDBMemo>(*this, QStringLiteral("edNota"), ClientArea(), dsPerTrab, "NOTA");
    layout->addRow(QStringLiteral("Nota :"), edNota);
}

void TdlgPerTrab::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Lugar de Trabajo"));
    // Has to be the dataset dsPerTrab was built on, since PostData reads and posts through
    // DataSet().
    SetDataSet(PersonsModules::MDP().tbPerTrab);
    SetApplyChanges(false);
}

void TdlgPerTrab::PostData()
{
    TFBClientDataSet* job = DataSet();
    // Comes first, so a refused period leaves the stored trade name as it was.
    SubRecordPeriod::RefuseReversed(*job, QStringLiteral("La fecha de inicio no puede ser mayor a la fecha final."));
    // The list shows the company by its trade name; no company, no name.
    TField* tradeName = job->FieldByName(QStringLiteral("NOM_FANTASIA"));
    const Variant company = cbEmpresa->EditValue();
    // The same list that fills the box. The text shown cannot simply be copied, because it is
    // RZ_SOC and the row needs NOM_FANTASIA.
    TFBClientDataSet* companies = PersonsModules::MDL().List(QStringLiteral("tbEmpresas"));
    // No selection and a key of 0 or less both mean no company. The trade name is then cleared,
    // but only if it holds something, so an empty field is not written again.
    if (company.isEmptyOrNull() || company.toInt() <= 0) {
        if (!tradeName->IsNull())
            tradeName->Clear();
    } else if (companies->Locate(QStringLiteral("EMP_ID"), company)) {
        // Reached only when Locate finds the key; with a key missing from the list the row keeps
        // the trade name it had.
        tradeName->SetValue(companies->FieldByName(QStringLiteral("NOM_FANTASIA"))->Value());
    }
    TDataBaseDialog::PostData();
    // Settled after the post, with this row and its flag already in the dataset.
    SetDefectoUnico(job->FieldByName(QStringLiteral("PER_TRAB_ID")));
}

#include "moc_uPerTrab.cpp"
