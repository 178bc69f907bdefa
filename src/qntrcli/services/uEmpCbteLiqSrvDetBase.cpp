/*
 * Edits one service line and its taxes directly in the module's datasets, leaving the derived
 * dialog to decide how amounts and rates affect each other. BeforeShow hooks the line's IMPORTE
 * and the posting of taxes to the virtual reactions and takes a save point; CancelData goes back
 * to it, and AfterShow unhooks. m_quiet is a counter shared by these steps: while it is above
 * zero, changes made by the code itself set off no reaction.
 */
#include "qntrcli/services/uEmpCbteLiqSrvDetBase.h"

#include "common/CliError.h"
#include "common/FormatStrings.h"
#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/stock/uSelectImptos.h"
#include "vcl/Actions.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/GridTableView.h"

#include <QGridLayout>
#include <QScopeGuard>
#include <QToolBar>
#include <QVBoxLayout>

namespace EmpCbteLiqSrvDetBaseUnit {

// The tax agency's classes are a tree under "Tributos" (1, also the class of
// a tax never placed); VAT 21 % and 10.5 % hang from "IVA" (2), as the
// withholdings read them.
constexpr int VatParent = 2;
const QString FourDecimals = QStringLiteral("$ ,0.0000;$-,0.0000");
const QString PlainAmount = QStringLiteral("0.0000");

TField* col(const TClientDataSet& DataSet, const char* Name) { return DataSet.FieldByName(QLatin1String(Name)); }

// Null reads as zero, so sums and comparisons need no test of their own.
Currency amount(const TClientDataSet& DataSet, const char* Name)
{
    const TField* field = col(DataSet, Name);
    return field->IsNull() ? Currency() : field->AsCurrency();
}

GridColumn column(const char* Field, const QString& Caption, bool Editable, bool Visible = true)
{
    GridColumn result;
    result.fieldName = QString::fromLatin1(Field);
    result.caption = Caption;
    result.editable = Editable;
    result.visible = Visible;
    return result;
}

} // namespace EmpCbteLiqSrvDetBaseUnit

TdlgEmpCbteLiqSrvDetBase::TdlgEmpCbteLiqSrvDetBase(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsCbteLiqSrv(BoundControls::SourceOf(*this, QStringLiteral("dsCbteLiqSrv"), MDC().tbCbteLiqSrv))
    , dsCbteLiqSrvImpto(BoundControls::SourceOf(*this, QStringLiteral("dsCbteLiqSrvImpto"), MDC().tbCbteLiqSrvImpto))
    , lbBanner(CreateComponent<TLabel>(QStringLiteral("lbBanner"), QString(), ClientArea()))
{
    using namespace BoundControls;
    using namespace EmpCbteLiqSrvDetBaseUnit;
    edTexto = Bound<TDBTextEdit>(*this, QStringLiteral("edTexto"), ClientArea(), dsCbteLiqSrv, "TEXTO");
    edImporte = Bound<TDBCurrencyEdit>(*this, QStringLiteral("edImporte"), ClientArea(), dsCbteLiqSrv, "IMPORTE");
    auto* pages = new TPageControl(ClientArea());
    auto* taxesPage = new TTabSheet(pages, QStringLiteral("Impuestos"));
    auto* taxesLayout = new QVBoxLayout(taxesPage);
    acInsert = ShortcutAction(*this, QStringLiteral("acInsert"), QStringLiteral("Agregar"), QKeySequence(Qt::Key_Insert));
    // Nothing is added unless the selection ends in OK. The picked value is an array that
    // AddImpuesto reads by position.
    acInsert->SetOnExecute([this](TAction&) {
        Variant picked;
        if (ExecuteWithResult<TdlgSelectImptos>({}, picked) == mrOk)
            AddImpuesto(picked);
    });
    acDelete = ShortcutAction(*this, QStringLiteral("acDelete"), QStringLiteral("Borrar"),
                              QKeySequence(Qt::CTRL | Qt::Key_Delete));
    acDelete->SetOnExecute([this](TAction&) {
        TClientDataSet& taxes = *MDC().tbCbteLiqSrvImpto;
        if (!taxes.Active() || taxes.IsEmpty())
            return;
        // The reactions are held off during the delete and the totals are taken once, when the row
        // is gone.
        ++m_quiet;
        taxes.Delete();
        --m_quiet;
        UpdateTotales();
    });
    acDelete->SetOnUpdate([](TAction& action) {
        const TClientDataSet& taxes = *MDC().tbCbteLiqSrvImpto;
        action.SetEnabled(taxes.Active() && !taxes.IsEmpty());
    });
    auto* bar = new QToolBar(taxesPage);
    bar->addAction(acInsert);
    bar->addAction(acDelete);
    taxesLayout->addWidget(bar);
    tvImptos = CreateComponent<GridTableView>(QStringLiteral("tvImptos"), taxesPage);
    // The grid has no columns yet: the derived dialog supplies them through SetImptosColumns,
    // since which cells can be typed depends on it.
    tvImptos->SetDataSource(dsCbteLiqSrvImpto);
    taxesLayout->addWidget(tvImptos, 1);
    edMontoImptos = CreateComponent<TTextEdit>(QStringLiteral("edMontoImptos"), ClientArea());
    edTotal = CreateComponent<TTextEdit>(QStringLiteral("edTotal"), ClientArea());
    // These two are not bound to fields; UpdateTotales writes their text.
    for (TTextEdit* total : {edMontoImptos, edTotal})
        total->setReadOnly(true);

    auto* layout = new QGridLayout(ClientArea());
    layout->addWidget(lbBanner, 0, 0, 1, 2);
    layout->addWidget(BuddyLabel(ClientArea(), QStringLiteral("Texto : "), edTexto), 1, 0);
    layout->addWidget(edTexto, 1, 1);
    layout->addWidget(BuddyLabel(ClientArea(), QStringLiteral("Importe : "), edImporte), 2, 0);
    layout->addWidget(edImporte, 2, 1);
    layout->addWidget(pages, 3, 0, 1, 2);
    layout->addWidget(BuddyLabel(ClientArea(), QStringLiteral("Monto Imptos :"), edMontoImptos), 4, 0);
    layout->addWidget(edMontoImptos, 4, 1);
    layout->addWidget(BuddyLabel(ClientArea(), QStringLiteral("Total :"), edTotal), 5, 0);
    layout->addWidget(edTotal, 5, 1);
    // The amount, the text, then straight into the taxes.
    QWidget::setTabOrder(edImporte, edTexto);
    QWidget::setTabOrder(edTexto, tvImptos);
    layout->setColumnStretch(1, 1);
    layout->setRowStretch(3, 1);
    resize(640, 420);
}

// A parent of 2 is VAT; a parent of 1, a null one or a dataset without the field is not. FindField
// is used so that a missing field gives false instead of an error.
bool TdlgEmpCbteLiqSrvDetBase::IsIva(const TClientDataSet& Tax)
{
    const TField* parent = Tax.FindField(QStringLiteral("AFIP_PARENT_ID"));
    return parent && !parent->IsNull() && parent->AsInteger() == EmpCbteLiqSrvDetBaseUnit::VatParent;
}

void TdlgEmpCbteLiqSrvDetBase::SetImptosColumns(const QList<GridColumn>& Columns)
{
    tvImptos->SetColumns(Columns);
    // Sorting looks the column up by its field, so the columns must be set first and IMPUESTO has
    // to be among them.
    tvImptos->SortByColumn(tvImptos->ColumnByFieldName(QStringLiteral("IMPUESTO")), Qt::AscendingOrder);
}

void TdlgEmpCbteLiqSrvDetBase::FormCreate()
{
    using namespace EmpCbteLiqSrvDetBaseUnit;
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Editar concepto"));
    // The line goes to the server with its liquidation.
    SetApplyChanges(false);
    SetDataSet(MDC().tbCbteLiqSrv);
    TClientDataSet& taxes = *MDC().tbCbteLiqSrvImpto;
    // Edited as plain numbers: the shown form does not read back.
    for (const char* amount : {"MONTO_FIJO", "IMPORTE", "BASE_IMPONIBLE"})
        col(taxes, amount)->SetEditFormat(PlainAmount);
    col(taxes, "MONTO_FIJO")->SetDisplayFormat(FourDecimals);
    col(taxes, "IMPORTE")->SetDisplayFormat(FourDecimals);
    col(taxes, "ALICUOTA")->SetDisplayFormat(QStringLiteral("0.0000 %"));
}

void TdlgEmpCbteLiqSrvDetBase::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    // The module's datasets outlive the dialog: their reactions go with AfterShow.
    MDC().tbCbteLiqSrvImpto->AfterPost = [this](TClientDataSet& Tax) {
        // Posts made by the code raise m_quiet first, so only a row posted by the user gets
        // through.
        if (m_quiet == 0)
            ImpuestoEdited(Tax);
    };
    // OnChange also fires when code sets the amount, which is why it needs the same test.
    EmpCbteLiqSrvDetBaseUnit::col(*MDC().tbCbteLiqSrv, "IMPORTE")->OnChange = [this](TField&) {
        if (m_quiet == 0)
            ImporteChanged();
    };
    // Taken before the user can change anything; CancelData returns to this point.
    m_savePoint = MDC().tbCbteLiqSrv->SavePoint();
    lbBanner->setText(QStringLiteral(" %1 ").arg(MDC().tbCbteLiqSrv->FieldByName(QStringLiteral("RZ_SOC"))->AsString()));
    UpdateTotales();
}

Currency TdlgEmpCbteLiqSrvDetBase::importe() const { return EmpCbteLiqSrvDetBaseUnit::amount(*MDC().tbCbteLiqSrv, "IMPORTE"); }

void TdlgEmpCbteLiqSrvDetBase::UpdateTotales()
{
    using namespace EmpCbteLiqSrvDetBaseUnit;
    TFBClientDataSet& taxes = *MDC().tbCbteLiqSrvImpto;
    // Closed taxes add up to zero. Taxes of 21 and 5 on an amount of 100 show 26 as their sum and
    // 126 as the total.
    const Currency sum = taxes.Active() ? taxes.SumField(QStringLiteral("IMPORTE")) : Currency();
    edMontoImptos->setText(FormatCurr(FourDecimals, sum));
    edTotal->setText(FormatCurr(FourDecimals, sum + importe()));
}

// Picked is read by position: 0 the tax's key, 1 its name, 2 the rate, 3 the fixed amount, 5 the
// class and 6 the class's parent, the value IsIva tests. A change in the order the selection
// dialog returns would put values in the wrong fields.
void TdlgEmpCbteLiqSrvDetBase::AddImpuesto(const Variant& Picked)
{
    using namespace EmpCbteLiqSrvDetBaseUnit;
    TClientDataSet& line = *MDC().tbCbteLiqSrv;
    TClientDataSet& taxes = *MDC().tbCbteLiqSrvImpto;
    const auto cleanup = [this] { UpdateTotales(); };
    // A tax goes on a line once. Locate leaves the cursor on the row already there, so the grid
    // stands on it when the error shows.
    if (taxes.Locate(QStringLiteral("IMPTO_ID"), Picked[0])) {
        cleanup();
        RaiseCliError(QStringLiteral("El Impuesto [%1] ya ha sido asignado anteriormente.").arg(Picked[1].toString()));
    }
    // Held until after the Post, so that the new row does not reach ImpuestoEdited; the totals are
    // refreshed once, by cleanup.
    ++m_quiet;
    try {
        taxes.Append();
        // Ties the tax to the current line by the line's key.
        col(taxes, "CBTE_LIQ_SERV_ID")->SetValue(col(line, "CBTE_LIQ_SERV_ID")->Value());
        col(taxes, "IMPTO_ID")->SetValue(Picked[0]);
        col(taxes, "IMPUESTO")->SetValue(Picked[1]);
        col(taxes, "ALICUOTA")->SetValue(Picked[2]);
        col(taxes, "MONTO_FIJO")->SetValue(Picked[3]);
        col(taxes, "IMPTOCLASIF_ID")->SetValue(Picked[5]);
        col(taxes, "AFIP_PARENT_ID")->SetValue(Picked[6]);
        col(taxes, "BASE_IMPONIBLE")->SetAsCurrency(importe());
        const Currency fixed = amount(taxes, "MONTO_FIJO");
        // A fixed amount is taken as it is, even when the tax also has a rate. Otherwise a rate
        // above zero sets MONTO_FIJO to zero, which also replaces a null, and the derived dialog
        // works out IMPORTE. With neither, IMPORTE is not set here.
        if (fixed > Currency()) {
            col(taxes, "IMPORTE")->SetAsCurrency(fixed);
        } else if (amount(taxes, "ALICUOTA") > Currency()) {
            col(taxes, "MONTO_FIJO")->SetAsCurrency(Currency());
            NewRateAmount(taxes);
        }
        taxes.Post();
    } catch (...) {
        // The counter has to come down here too, or the dialog would ignore every later edit. The
        // totals are refreshed before the error goes on to the caller.
        --m_quiet;
        cleanup();
        throw;
    }
    --m_quiet;
    cleanup();
}

void TdlgEmpCbteLiqSrvDetBase::PostData()
{
    TFBClientDataSet& taxes = *MDC().tbCbteLiqSrvImpto;
    // A tax still being typed is posted first, so that CheckImpuestos judges the rows as they will
    // be saved.
    if (taxes.Active() && taxes.IsEditing())
        taxes.Post();
    CheckImpuestos();
    TDataBaseDialog::PostData();
}

void TdlgEmpCbteLiqSrvDetBase::CancelData()
{
    // Going back can change IMPORTE; without this the change would recalculate taxes that are
    // being undone. The inherited cancel ends the line's edit before the save point is restored.
    ++m_quiet;
    const auto quiet = qScopeGuard([this] { --m_quiet; });
    TDataBaseDialog::CancelData();
    // Whatever was added, deleted or typed in the taxes goes with it.
    MDC().tbCbteLiqSrv->SetSavePoint(m_savePoint);
}

void TdlgEmpCbteLiqSrvDetBase::AfterShow()
{
    // Both handlers hold this dialog, so they must be cleared before it goes away. The module is
    // looked up because it may already be gone, and its handlers with it.
    if (TMDC* mdc = TCustomDM::Find<TMDC>()) {
        mdc->tbCbteLiqSrvImpto->AfterPost = nullptr;
        mdc->tbCbteLiqSrv->FieldByName(QStringLiteral("IMPORTE"))->OnChange = nullptr;
    }
    TDataBaseDialog::AfterShow();
}

#include "moc_uEmpCbteLiqSrvDetBase.cpp"
