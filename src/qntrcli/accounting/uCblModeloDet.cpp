/*
 * Lets the user set one line of an accounting model through two lookups, one for the group and one
 * for the movement side. Both lookups write to the current record of the shared tbCblModelDet
 * dataset and take their choices from lists of the MDL module. FormCreate ties the dialog to that
 * dataset with applying turned off, and PostData adds the readable texts before the base class
 * posts.
 */
#include "qntrcli/accounting/uCblModeloDet.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/accounting/AccountingModules.h"
#include "qntrcli/datamodules/uMDB.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"

#include <QFormLayout>

TdlgCblModeloDet::TdlgCblModeloDet(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsRecord(BoundControls::SourceOf(*this, QStringLiteral("dsRecord"), AccountingModules::MDB().tbCblModelDet))
    , dsGrupos(BoundControls::SourceOf(*this, QStringLiteral("dsGrupos"),
                                       AccountingModules::MDL().List(QStringLiteral("tbCblGrupos"))))
    , dsMovOper(BoundControls::SourceOf(*this, QStringLiteral("dsMovOper"),
                                        AccountingModules::MDL().List(QStringLiteral("tbCblMovOper"))))
{
    using BoundControls::BoundLookup;
    auto* form = new QFormLayout(ClientArea());
    cbGrupo = BoundLookup(*this, QStringLiteral("cbGrupo"), ClientArea(), dsRecord, "CBL_GRP_ID", dsGrupos,
                          QStringLiteral("CBL_GRP_ID"), QStringLiteral("CBL_GRUPO_DSCR"));
    form->addRow(QStringLiteral("Grupo :"), cbGrupo);
    cbMovOper = BoundLookup(*this, QStringLiteral("cbMovOper"), ClientArea(), dsRecord, "CBL_MOVOPER_ID", dsMovOper,
                            QStringLiteral("CBL_MOVOPER_ID"), QStringLiteral("CBL_MOVOPERACION"));
    form->addRow(QStringLiteral("Operación :"), cbMovOper);
}

void TdlgCblModeloDet::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Asignación de Grupos"));
    SetDataSet(AccountingModules::MDB().tbCblModelDet);
    // With applying off, a post leaves the line in the dataset for the model dialog to save with
    // its own record.
    SetApplyChanges(false);
}

void TdlgCblModeloDet::PostData()
{
    // The lookups are bound to the id fields alone, so the two description fields are copied from
    // the displayed texts. This must come before the base call, while the record is still being
    // edited.
    TFBClientDataSet& line = *DataSet();
    line.FieldByName(QStringLiteral("CBL_GRUPO_DSCR"))->SetAsString(cbGrupo->currentText());
    line.FieldByName(QStringLiteral("CBL_MOVOPERACION"))->SetAsString(cbMovOper->currentText());
    TDataBaseDialog::PostData();
}

#include "moc_uCblModeloDet.cpp"
