/*
 * Adds or edits a link from the agreement being edited to another one. The lookup offers the
 * client agreements list, which InitForm makes sure is open before the base dialog sets up.
 * PostData turns down a repeated link, copies the chosen agreement's details into the row, posts
 * it and then settles the single default.
 */
#include "qntrcli/services/uConvConv.h"

#include "common/CliError.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uBizCli.h"
#include "qntrcli/datamodules/uMDG.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/persons/PersonsModules.h"
#include "qntrcli/services/AgreementLists.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"

#include <QFormLayout>

TdlgConvConv::TdlgConvConv(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsConvConv(BoundControls::SourceOf(*this, QStringLiteral("dsConvConv"), PersonsModules::MDG().tbConvConv))
    , dsConvenioCli(BoundControls::SourceOf(*this, QStringLiteral("dsConvenioCli"),
                                            PersonsModules::MDL().List(QStringLiteral("tbConvenioCli"))))
{
    using namespace BoundControls;
    auto* layout = new QFormLayout(ClientArea());
    cbConvenio = BoundLookup(*this, QStringLiteral("cbConvenio"), ClientArea(), dsConvConv, "CONV_REL_ID", dsConvenioCli,
                             QStringLiteral("CONV_ID"), QStringLiteral("CONV_DSCR"));
    layout->addRow(QStringLiteral("Convenio :"), cbConvenio);
    chkDefecto = Bound<TDBCheckBox>(*this, QStringLiteral("chkDefecto"), ClientArea(), dsConvConv, "DEFECTO");
    chkDefecto->setText(QStringLiteral("Predeterminado :"));
    layout->addRow(chkDefecto);
}

void TdlgConvConv::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Convenios"));
    SetDataSet(PersonsModules::MDG().tbConvConv);
    SetApplyChanges(false);
}

void TdlgConvConv::InitForm()
{
    // Both the lookup and the Locate in PostData read this list, so it must be open before the
    // form is used. One that is already open is left as it is.
    TFBClientDataSet& agreements = *PersonsModules::MDL().List(QStringLiteral("tbConvenioCli"));
    if (!agreements.Active())
        agreements.Open();
    TDataBaseDialog::InitForm();
}

void TdlgConvConv::PostData()
{
    TFBClientDataSet& rows = *DataSet();
    TFBClientDataSet& agreements = *PersonsModules::MDL().List(QStringLiteral("tbConvenioCli"));
    const Variant related = rows.FieldByName(QStringLiteral("CONV_REL_ID"))->Value();
    // Locate also moves the list to the chosen agreement, and the error text and the copies below
    // read from that row.
    const bool found = agreements.Locate(QStringLiteral("CONV_ID"), related);
    if (Mode() == dmInsert && AgreementLists::OtherRowHas(rows, "CONV_CONV_ID", "CONV_REL_ID", related))
        RaiseCliError(QStringLiteral("'%1' ya ha sido asignado")
                          .arg(found ? agreements.FieldByName(QStringLiteral("CONV_DSCR"))->AsString() : QString()));
    // The row keeps its own copy of these four values, so they have to be written before the post.
    // If the agreement is not in the list, the row's values stay as they were.
    if (found)
        for (const char* name : {"CONV_NRO", "CONV_DSCR", "FEC_INI", "FEC_FIN"})
            rows.FieldByName(QString::fromLatin1(name))
                ->SetValue(agreements.FieldByName(QString::fromLatin1(name))->Value());
    TDataBaseDialog::PostData();
    // The row is told apart here by the related agreement, CONV_REL_ID, and not by its own
    // CONV_CONV_ID.
    SetDefectoUnico(rows.FieldByName(QStringLiteral("CONV_REL_ID")));
}

#include "moc_uConvConv.cpp"
