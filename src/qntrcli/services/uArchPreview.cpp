/*
 * Shows the payment lines held in TMDS.tbArchPreview and lets the clerk delete some before
 * accepting. The rows are not owned here: the grid, the delete action and the total all reach the
 * same shared dataset through preview(). SetParams takes the opening options, BeforeShow turns
 * them into the file or the debit form and fills the total, and UpdateTotal must run again after a
 * change to the rows, since edTotImput is plain text and not bound to the data.
 */
#include "qntrcli/services/uArchPreview.h"

#include "common/FormatStrings.h"
#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/Field.h"
#include "midas/FieldText.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uMDS.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/services/LiqDialogParts.h"
#include "vcl/Actions.h"
#include "vcl/Memos.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridMouse.h"
#include "vcl/grid/GridTableView.h"

#include <QFont>
#include <QGridLayout>
#include <QToolBar>
#include <QVBoxLayout>

namespace ArchPreviewUnit {

TClientDataSet& preview() { return *RequireModule<TMDS>().tbArchPreview; }

} // namespace ArchPreviewUnit

TdlgArchPreview::TdlgArchPreview(QWidget* owner)
    : TBaseDialog(owner)
    , lbArchivo(CreateComponent<TLabel>(QStringLiteral("lbArchivo"), QString(), ClientArea()))
    , edArchivo(CreateComponent<TTextEdit>(QStringLiteral("edArchivo"), ClientArea()))
    , tvPreview(CreateComponent<GridTableView>(QStringLiteral("tvPreview"), ClientArea()))
    , edTotImput(CreateComponent<TTextEdit>(QStringLiteral("edTotImput"), ClientArea()))
    , cxMemo1(CreateComponent<TMemo>(QStringLiteral("cxMemo1"), ClientArea()))
    , acDelRecord(CreateAction(QStringLiteral("acDelRecord"), QString()))
{
    using LiqDialogParts::Column;
    lbArchivo->setText(QStringLiteral("Archivo de datos :"));
    edArchivo->setEnabled(false);
    tvPreview->SetDataSource(
        BoundControls::SourceOf(*this, QStringLiteral("dsArchPreview"), &ArchPreviewUnit::preview()));
    GridColumn amount = Column("IMPORTE", QStringLiteral("Imputación"), true, TcxSummaryKind::skSum);
    // The sum reads like the amounts above it.
    amount.footerFormat = CurrencyDisplayFormat();
    tvPreview->SetColumns({
        Column("CODIGO", QStringLiteral("Código"), true, TcxSummaryKind::skCount),
        Column("CODIGO_ALTER", QStringLiteral("Cód. Alter.")),
        Column("RZ_SOC", QStringLiteral("Razón Social")),
        amount,
        Column("COD_RECH", QStringLiteral("Cód. Rechazo")),
        Column("VALIDO", QStringLiteral("Válido"), false),
    });
    tvPreview->SetFooterVisible(true);
    tvPreview->SetMultiSelect(true);
    // Red marks rows whose VALIDO is N, while GetTotalImput adds only those with S. The grid's
    // footer makes no such test: with 100 on an S row and 50 on an N row the footer shows 150 and
    // edTotImput 100.
    tvPreview->DataController()->SetCellStyle([](TClientDataSet& Row, const GridColumn&, GridCellStyle& Style) {
        if (Row.FieldByName(QStringLiteral("VALIDO"))->AsString() == u"N")
            Style.textColor = QColor(Qt::red);
    });
    WireGridMouse(*tvPreview, [] {});
    edTotImput->SetReadOnly(true);
    cxMemo1->setReadOnly(true);
    cxMemo1->setPlainText(QStringLiteral("INFORMACIÓN: Presione ACEPTAR si desea procesar la información del archivo."));
    cxMemo1->setMaximumHeight(60);

    acDelRecord->setToolTip(QStringLiteral("Borrar "));
    acDelRecord->setText(QStringLiteral("Borrar "));
    acDelRecord->SetOnExecute([this](TAction&) {
        // The update handler below disables the action on an empty list, so Delete has a row to
        // work on; the total is then taken again without it.
        ArchPreviewUnit::preview().Delete();
        UpdateTotal();
    });
    acDelRecord->SetOnUpdate([this](TAction& action) { action.SetEnabled(hasRows()); });
    // One remaining row is enough to accept, even an invalid one; a list emptied by the clerk
    // cannot be accepted.
    acOk()->SetOnUpdate([this](TAction& action) { action.SetEnabled(hasRows()); });

    auto* header = new QGridLayout;
    header->addWidget(lbArchivo, 0, 0);
    header->addWidget(edArchivo, 0, 1);
    auto* bar = new QToolBar(ClientArea());
    bar->setObjectName(QStringLiteral("barPreview"));
    bar->addAction(acDelRecord);
    auto* total = new QGridLayout;
    total->addWidget(BoundControls::BuddyLabel(ClientArea(), QStringLiteral("Total a imputar :"), edTotImput), 0, 0);
    total->addWidget(edTotImput, 0, 1);
    auto* layout = new QVBoxLayout(ClientArea());
    layout->addLayout(header);
    layout->addWidget(bar);
    layout->addWidget(tvPreview, 1);
    layout->addLayout(total);
    layout->addWidget(cxMemo1);
    resize(720, 480);
}

void TdlgArchPreview::FormCreate()
{
    TBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Vista Previa"));
    FModoDebitos = false;
    edArchivo->clear();
}

void TdlgArchPreview::SetParams(const Variant& Params)
{
    TBaseDialog::SetParams(Params);
    // Read by position, with a default for a missing entry: no path, alternative key hidden, file
    // form.
    FArchivo = GetParam(Params, 0, QString()).toString();
    FCodigoAlter = GetParam(Params, 1, false).toBool();
    FModoDebitos = GetParam(Params, 2, false).toBool();
}

void TdlgArchPreview::BeforeShow()
{
    TBaseDialog::BeforeShow();
    // Automatic debits have no file chosen by the clerk, so lbArchivo becomes a heading and the
    // path box is hidden; the file form shows the path as given.
    if (FModoDebitos) {
        edArchivo->setVisible(false);
        QFont font = lbArchivo->font();
        font.setPointSize(14);
        lbArchivo->setFont(font);
        lbArchivo->setText(QStringLiteral("Débitos automáticos"));
        cxMemo1->setPlainText(
            QStringLiteral("INFORMACIÓN: Presione ACEPTAR si desea procesar la información de los débitos automáticos."));
    } else {
        edArchivo->setText(FArchivo);
    }
    tvPreview->SetColumnVisible(tvPreview->ColumnByFieldName(QStringLiteral("CODIGO_ALTER")), FCodigoAlter);
    UpdateTotal();
}

bool TdlgArchPreview::hasRows() const
{
    const TClientDataSet& rows = ArchPreviewUnit::preview();
    // Active is tested first, so a dataset the caller has not opened counts as having no rows.
    return rows.Active() && !rows.IsEmpty();
}

Currency TdlgArchPreview::GetTotalImput()
{
    Currency total;
    if (!hasRows())
        return total;
    TClientDataSet valid;
    // The filter and the walk run on a clone, so the grid keeps its row and goes on showing the
    // invalid lines too.
    valid.CloneCursor(&ArchPreviewUnit::preview(), true);
    valid.SetFilter(QStringLiteral("VALIDO = %1").arg(QStringLiteral("'S'")));
    valid.SetFiltered(true);
    for (valid.First(); !valid.Eof(); valid.Next()) {
        const TField* amount = valid.FieldByName(QStringLiteral("IMPORTE"));
        // A line without an amount adds nothing: 100 and an empty amount, both valid, total 100.
        if (!amount->IsNull())
            total = total + amount->AsCurrency();
    }
    return total;
}

void TdlgArchPreview::UpdateTotal() { edTotImput->setText(FormatCurr(QStringLiteral("#,##0.00"), GetTotalImput())); }

#include "moc_uArchPreview.cpp"
