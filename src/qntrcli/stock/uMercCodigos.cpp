/*
 * Lets the clerk edit one code row of the goods and its type, working directly on the data
 * module's code set. The constructor binds both boxes to that set, FormCreate names it as the
 * dialog's data set, and PostData completes the row before the base class posts it.
 */
#include "qntrcli/stock/uMercCodigos.h"

#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/stock/ArticleModules.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"

#include <QFormLayout>

TdlgMercCodigos::TdlgMercCodigos(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsMercCodigos(BoundControls::SourceOf(*this, QStringLiteral("dsMercCodigos"), ArticleModules::MDA().tbMercCodigos))
    , dsMercTipoCod(BoundControls::SourceOf(*this, QStringLiteral("dsMercTipoCod"),
                                            ArticleModules::MDL().List(QStringLiteral("tbMercTipoCod"))))
{
    using namespace BoundControls;
    auto* form = new QFormLayout(ClientArea());
    cbTipoCodigo = BoundLookup(*this, QStringLiteral("cbTipoCodigo"), ClientArea(), dsMercCodigos, "MERC_COD_TIPO_ID",
                               dsMercTipoCod, QStringLiteral("MERC_COD_TIPO_ID"), QStringLiteral("TIPO_CODIGO"));
    form->addRow(QStringLiteral("Tipo Código :"), cbTipoCodigo);
    edCodigo = Bound<TDBTextEdit>(*this, QStringLiteral("edCodigo"), ClientArea(), dsMercCodigos, "CODIGO");
    form->addRow(QStringLiteral("Código :"), edCodigo);
}

void TdlgMercCodigos::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Códigos"));
    SetDataSet(ArticleModules::MDA().tbMercCodigos);
    SetApplyChanges(false);
}

void TdlgMercCodigos::PostData()
{
    // The lookup is bound to MERC_COD_TIPO_ID only, so the type's text is copied into the row by
    // hand. The codes grid of the goods dialog reads TIPO_CODIGO and would otherwise lack it.
    ArticleModules::FieldOf(*DataSet(), "TIPO_CODIGO")->SetAsString(cbTipoCodigo->currentText());
    TDataBaseDialog::PostData();
}

#include "moc_uMercCodigos.cpp"
