/*
 * Assigns one credit line to the agreement being edited: the row lives in the agreement's list in
 * MDG(), the lines to choose from in a list of MDL(). FormCreate sets the row's list, InitForm
 * reloads the choices according to the mode, and PostData refuses a repeated line, completes the
 * row and posts it. Both lists belong to the data modules and not to the dialog, so what one run
 * leaves in them is seen by the next.
 */
#include "qntrcli/services/uConvenioLineas.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uMD.h"
#include "qntrcli/datamodules/uBizCli.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/services/AgreementLists.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"

#include <QFormLayout>

TdlgConvenioLineas::TdlgConvenioLineas(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsConvLineas(BoundControls::SourceOf(*this, QStringLiteral("dsConvLineas"), PersonsModules::MDG().tbConvLineas))
    , dsLineaCredito(BoundControls::SourceOf(*this, QStringLiteral("dsLineaCredito"),
                                             PersonsModules::MDL().List(QStringLiteral("tbLineaCredito"))))
{
    using namespace BoundControls;
    auto* layout = new QFormLayout(ClientArea());
    cbLinea = BoundLookup(*this, QStringLiteral("cbLinea"), ClientArea(), dsConvLineas, "LN_CRED_ID", dsLineaCredito,
                          QStringLiteral("LN_CRED_ID"), QStringLiteral("LN_DESCRIPCION;LN_COD"));
    layout->addRow(QStringLiteral("Línea :"), cbLinea);
    chkDefecto = Bound<TDBCheckBox>(*this, QStringLiteral("chkDefecto"), ClientArea(), dsConvLineas, "DEFECTO");
    chkDefecto->setText(QStringLiteral("Predeterminada"));
    layout->addRow(chkDefecto);
}

void TdlgConvenioLineas::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Líneas"));
    SetDataSet(PersonsModules::MDG().tbConvLineas);
    // The dialog ends with the row posted in the agreement's list; applying the changes is no part
    // of its work.
    SetApplyChanges(false);
}

void TdlgConvenioLineas::InitForm()
{
    TFBClientDataSet& lines = *PersonsModules::MDL().List(QStringLiteral("tbLineaCredito"));
    lines.Close();
    // A FEC_FIN condition left by an earlier insert has to go, or a row being edited would not
    // find its line once that line had ended.
    lines.ClearConditions();
    // A new row takes a line still in force; an existing one keeps its line.
    if (Mode() == dmInsert)
        lines.AddCondition(QStringLiteral("FEC_FIN"), Variant(MD().GetServerDate()), coGreaterOrEqual, false);
    lines.Open();
    TDataBaseDialog::InitForm();
}

void TdlgConvenioLineas::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    // Once assigned, a line is not swapped for another; an edit can still change the default mark.
    cbLinea->setEnabled(Mode() != dmEdit);
}

void TdlgConvenioLineas::PostData()
{
    TFBClientDataSet& rows = *DataSet();
    TFBClientDataSet& lines = *PersonsModules::MDL().List(QStringLiteral("tbLineaCredito"));
    if (Mode() == dmInsert
        && AgreementLists::OtherRowHas(rows, "CONV_LN_CRED_ID", "LN_CRED_ID", rows.FieldByName(u"LN_CRED_ID"_qs)->Value()))
        RaiseCliError(QStringLiteral("La Línea [%1] ya ha sido asignada al Convenio")
                          .arg(lines.Locate(u"LN_CRED_ID"_qs, rows.FieldByName(u"LN_CRED_ID"_qs)->Value())
                                   ? lines.FieldByName(u"LN_DESCRIPCION"_qs)->AsString()
                                   : QString()));
    // The agreement's list shows these two texts from its own row. If the line is not found they
    // stay as they were.
    if (lines.Locate(u"LN_CRED_ID"_qs, rows.FieldByName(u"LN_CRED_ID"_qs)->Value())) {
        rows.FieldByName(u"LN_COD"_qs)->SetValue(lines.FieldByName(u"LN_COD"_qs)->Value());
        rows.FieldByName(u"LN_DESCRIPCION"_qs)->SetValue(lines.FieldByName(u"LN_DESCRIPCION"_qs)->Value());
    }
    TDataBaseDialog::PostData();
    // Follows the post, so that the new row is already in the list when its default mark is
    // settled against the others.
    SetDefectoUnico(rows.FieldByName(u"LN_CRED_ID"_qs));
}

#include "moc_uConvenioLineas.cpp"
