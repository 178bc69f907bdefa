/*
 * Attaches a rate table to the credit line, or edits an attached one, through a lookup on
 * tbTasasInt and a default check box. SetParams must run before InitForm, which opens the list for
 * the category and classification received. PostData reads the chosen table's details from that
 * same list, so it has to come before AfterShow closes it.
 */
#include "qntrcli/credit/uLineaTasas.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uAppToolsDataSets.h"
#include "qntrcli/datamodules/uBizCli.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "vcl/CheckBoxes.h"

#include <QFormLayout>

TdlgLineaTasas::TdlgLineaTasas(QWidget* owner)
    : TDataBaseDialog(owner)
    , tbTasasInt(CreateComponent<TFBClientDataSet>(QStringLiteral("tbTasasInt")))
    , dsTasasInt(BoundControls::SourceOf(*this, QStringLiteral("dsTasasInt"), tbTasasInt))
    , dsLineaTasas(BoundControls::SourceOf(*this, QStringLiteral("dsLineaTasas"), PersonsModules::MDG().tbLineaTasas))
{
    using namespace BoundControls;
    tbTasasInt->SetRemoteServer(&PersonsModules::MDL().shcMDL());
    tbTasasInt->SetProviderName(QStringLiteral("prTasasInt"));
    // Only the parameter is created here; InitForm gives it the category before each opening.
    tbTasasInt->Params().CreateParam(ftSmallint, QStringLiteral("TASASCATEG_ID"), TParamType::Input);
    auto* layout = new QFormLayout(ClientArea());
    cbTasa = BoundLookup(*this, QStringLiteral("cbTasa"), ClientArea(), dsLineaTasas, "TASAS_INT_ID", dsTasasInt,
                         QStringLiteral("TASAS_INT_ID"), QStringLiteral("DESCRIPCION"));
    layout->addRow(QStringLiteral("Tasa : "), cbTasa);
    chkDefecto = Bound<TDBCheckBox>(*this, QStringLiteral("chkDefecto"), ClientArea(), dsLineaTasas, "DEFECTO");
    chkDefecto->setText(QStringLiteral("Predeterminada"));
    layout->addRow(chkDefecto);
}

void TdlgLineaTasas::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Tasas"));
    SetDataSet(PersonsModules::MDG().tbLineaTasas);
    SetApplyChanges(false);
}

void TdlgLineaTasas::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    // Positions 2 and 3 of the parameters; one that is not given becomes -1.
    m_categoria = GetParam(Params, 2, -1).toInt();
    m_clasificacion = GetParam(Params, 3, -1).toInt();
}

void TdlgLineaTasas::InitForm()
{
    tbTasasInt->Close();
    // Conditions from an earlier opening would otherwise still narrow the list.
    tbTasasInt->ClearConditions();
    tbTasasInt->Params().ParamByName(QStringLiteral("TASASCATEG_ID")).SetAsInteger(m_categoria);
    // 1 asks for IS_FIXED "S" and 2 for "N"; with any other value, such as the default -1, the
    // category is offered whole.
    if (m_clasificacion == 1 || m_clasificacion == 2)
        tbTasasInt->AddCondition(QStringLiteral("IS_FIXED"), QString::fromLatin1(m_clasificacion == 1 ? "S" : "N"), 1,
                                 true);
    tbTasasInt->Open();
    TDataBaseDialog::InitForm();
}

void TdlgLineaTasas::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    // The table cannot be swapped on an existing row, because PostData checks for duplicates and
    // copies the table's details on insert only.
    cbTasa->setEnabled(Mode() != dmEdit && Mode() != dmView);
}

void TdlgLineaTasas::AfterShow()
{
    TDataBaseDialog::AfterShow();
    tbTasasInt->ClearConditions();
    tbTasasInt->Close();
}

void TdlgLineaTasas::PostData()
{
    TClientDataSet& row = *DataSet();
    const TField* table = row.FieldByName(QStringLiteral("TASAS_INT_ID"));
    // Without a table there is nothing to check or copy, and the row goes to the base class as it
    // is.
    if (!table->IsNull()) {
        const Variant id = table->Value();
        // Reads a column of the chosen table from the list, since the row itself has only the id
        // at this point.
        const auto shown = [&](const char* field) {
            return tbTasasInt->Lookup(QStringLiteral("TASAS_INT_ID"), id, QString::fromLatin1(field));
        };
        if (Mode() == dmInsert && LocateInClone(&row, QStringLiteral("TASAS_INT_ID"), table->AsInteger()))
            RaiseCliError(QStringLiteral("La tasa [%1] ya ha sido asignada a la línea").arg(shown("DESCRIPCION").toString()));
        // The details are copied into the row once, on insert; a later edit keeps the values
        // stored then.
        if (Mode() == dmInsert) {
            for (const char* field : {"DESCRIPCION", "TASAS_TIPO", "IS_FIXED", "PORC_INTERES", "CURRENT_PORC"})
                row.FieldByName(QString::fromLatin1(field))->SetValue(shown(field));
        }
    }
    TDataBaseDialog::PostData();
    // Called after the post and for edits as well as inserts, as either can mark this table as the
    // default; the key passed is the one of this row.
    SetDefectoUnico(row.FieldByName(QStringLiteral("TASAS_INT_ID")));
}

#include "moc_uLineaTasas.cpp"
