#include "qntrcli/credit/AidDialogParts.h"

#include "qntrcli/core/uAppToolsControls.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/credit/CreditGrids.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "qntrcli/persons/BoundControls.h"
#include "vcl/ComboBoxes.h"
#include "vcl/Form.h"
#include "vcl/PageControl.h"
#include "vcl/grid/GridTableView.h"

#include <QBoxLayout>

namespace AidDialogParts {

TLookupComboBox* ClientAgreements(TForm& Form, const QString& Name, QWidget* Parent)
{
    auto* box = Form.CreateComponent<TLookupComboBox>(Name, Parent);
    box->SetListSource(BoundControls::SourceOf(Form, QStringLiteral("dsCliConvenio"),
                                               RequireModule<TMDL>().List(QStringLiteral("tbCliConvenio"))));
    box->SetKeyFieldNames(QStringLiteral("CONV_ID"));
    box->SetListFieldNames(QStringLiteral("CONV_DSCR"));
    box->SetClearKey(Qt::Key_Delete);
    return box;
}

void CreatePages(TForm& Form, TPageControl& PageControl, const QString& ConceptsGrid, const QString& TaxesCaption,
                 QWidget* FooterParent, const Pages& Into)
{
    using BoundControls::SourceOf;
    TMDC& mdc = MDC();
    Into.tsConceptos = new TTabSheet(&PageControl, QStringLiteral("Conceptos"));
    Into.tsConceptos->setObjectName(QStringLiteral("tsConceptos"));
    Into.conceptos = Form.CreateComponent<GridTableView>(ConceptsGrid, Into.tsConceptos);
    Into.conceptos->SetDataSource(SourceOf(Form, QStringLiteral("dsCbteDet"), mdc.tbCbteDet));
    Into.conceptos->SetColumns(AidConceptColumns());
    Into.conceptos->SetFooterVisible(true);
    (new QVBoxLayout(Into.tsConceptos))->addWidget(Into.conceptos);

    Into.tsImpuestos = new TTabSheet(&PageControl, TaxesCaption);
    Into.tsImpuestos->setObjectName(QStringLiteral("tsImpuestos"));
    Into.tsImpuestos->SetTabVisible(false);

    Into.tsGarantias = new TTabSheet(&PageControl, QStringLiteral("Garantías"));
    Into.tsGarantias->setObjectName(QStringLiteral("tsGarantias"));
    Into.tvGtias = Form.CreateComponent<GridTableView>(QStringLiteral("tvGtias"), Into.tsGarantias);
    Into.tvGtias->SetDataSource(SourceOf(Form, QStringLiteral("dsCbteGtias"), mdc.tbCbteGtias));
    Into.tvGtias->SetColumns(AidGuaranteeColumns());
    (new QVBoxLayout(Into.tsGarantias))->addWidget(Into.tvGtias);
    // Lettered: the footer's pages take the digits.
    SetTabCaptionNumbers(&PageControl, 1);

    Into.tvCbtePie = Form.CreateComponent<GridTableView>(QStringLiteral("tvCbtePie"), FooterParent);
    Into.tvCbtePie->SetDataSource(SourceOf(Form, QStringLiteral("dsCbtePie"), mdc.tbCbtePie));
    Into.tvCbtePie->SetColumns(AidPieColumns());
}

} // namespace AidDialogParts
