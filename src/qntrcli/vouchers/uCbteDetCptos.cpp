/*
 * Edits one concept line in a row of the caller's dataset. The static helpers bind that dataset,
 * then run the dialog; SetParams stores the arguments, InitForm connects the boxes and BeforeShow
 * prepares the article frame. While the clerk types, leaving the quantity or the price recomputes
 * IMPORTE. PostData checks the line, copies the article into the row, fills the derived prices and
 * only then lets the base class post.
 */
#include "qntrcli/vouchers/uCbteDetCptos.h"

#include "common/CliError.h"
#include "common/CurrencyArithmetic.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uArticleFrameServices.h"
#include "qntrcli/vouchers/uCustomCbteDet.h"
#include "vcl/DBTextEdits.h"
#include "vcl/ExceptionHandler.h"

#include <QEvent>
#include <QFormLayout>
#include <QVBoxLayout>

#include <cmath>

namespace CbteDetCptosUnit {

TField* field(TClientDataSet& row, const char* name) { return row.FieldByName(QString::fromLatin1(name)); }

bool isEditing(const TClientDataSet& row) { return row.State() == dsEdit || row.State() == dsInsert; }

} // namespace CbteDetCptosUnit

// Rounding once matters: a product of 1.00499950 gives 1.00, while stopping at 4 decimals first
// would give 1.0050 and then 1.01. A tie moves away from zero, so 1.5 x 3.33 = 4.995 gives 5.00.
Currency CptoImporte(Currency Cant, Currency Precio)
{
    // Both carry 4 decimals: the exact product, rounded once to 2.
    return MultiplyRounded(Cant, Precio, 2);
}

void CheckCptoImporte(Currency Importe, const QString& Msg)
{
    if (Importe <= Currency())
        RaiseCliError(Msg);
}

TdlgCbteDetCptos::TdlgCbteDetCptos(QWidget* owner)
    : TDataBaseDialog(owner)
    , dsDetalle(CreateComponent<TDataSource>(QStringLiteral("dsDetalle"), this))
{
    auto* layout = new QVBoxLayout(ClientArea());
    m_frmArticulo = CreateArticleFrame(ClientArea());
    m_frmArticulo->Widget()->setObjectName(QStringLiteral("frmArticulo"));
    m_frmArticulo->SetCaption(QStringLiteral("Concepto :"));
    layout->addWidget(m_frmArticulo->Widget());
    auto* boxes = new QFormLayout;
    edCant = CreateComponent<TDBTextEdit>(QStringLiteral("edCant"), ClientArea());
    edCant->DataBinding()->SetDataField(QStringLiteral("CANT"));
    boxes->addRow(QStringLiteral("Cantidad :"), edCant);
    edPrNeto = CreateComponent<TDBCurrencyEdit>(QStringLiteral("edPrNeto"), ClientArea());
    edPrNeto->DataBinding()->SetDataField(QStringLiteral("PR_NETO"));
    boxes->addRow(QStringLiteral("Precio Unit. :"), edPrNeto);
    edImporte = CreateComponent<TDBCurrencyEdit>(QStringLiteral("edImporte"), ClientArea());
    edImporte->DataBinding()->SetDataField(QStringLiteral("IMPORTE"));
    boxes->addRow(QStringLiteral("Importe :"), edImporte);
    // The three boxes share dsDetalle, which has no dataset until InitForm hands it the one bound
    // by the caller.
    for (TTextEdit* edit : {static_cast<TTextEdit*>(edCant), static_cast<TTextEdit*>(edPrNeto),
                            static_cast<TTextEdit*>(edImporte)})
        edit->DataBinding()->SetDataSource(dsDetalle);
    layout->addLayout(boxes);
    // Only the two factors of the product are watched; leaving edImporte triggers no calculation.
    edCant->installEventFilter(this);
    edPrNeto->installEventFilter(this);
    m_frmArticulo->SetOnChange([this](bool Valid) { articuloChanged(Valid); });
}

TdlgCbteDetCptos::~TdlgCbteDetCptos() = default;

// The list is positional and must match the indexes SetParams reads. ART_ID goes as -1, so
// BeforeShow leaves the frame without an article.
int TdlgCbteDetCptos::ExecuteInsert(int GrupoFilter, int ClasifFilter, bool ArtDscrEdit, int CantDec,
                                    TDateTime FecPrecio)
{
    return ShowWithParamsNoResult(
        {int(dmInsert), 0, -1, GrupoFilter, ClasifFilter, ArtDscrEdit, CantDec, FecPrecio});
}

// Passes no price date: SetParams then falls back to an empty one and BeforeShow leaves the
// frame's date alone.
int TdlgCbteDetCptos::ExecuteEdit(int ArtID, int GrupoFilter, int ClasifFilter, bool ArtDscrEdit, int CantDec)
{
    return ShowWithParamsNoResult({int(dmEdit), 0, ArtID, GrupoFilter, ClasifFilter, ArtDscrEdit, CantDec});
}

bool TdlgCbteDetCptos::InsertLine(TFBClientDataSet& Lines, int Grupo, bool ArtDscrEdit, int CantDec,
                                  TDateTime FecPrecio)
{
    auto dialog = CreateUnownedForm<TdlgCbteDetCptos>();
    // Must come before the dialog runs, because InitForm takes DataSet() for the boxes.
    dialog->SetDataSet(&Lines);
    return dialog->ExecuteInsert(Grupo, -1, ArtDscrEdit, CantDec, FecPrecio) == mrOk;
}

bool TdlgCbteDetCptos::EditLine(TFBClientDataSet& Lines, int Grupo, bool ArtDscrEdit, int CantDec)
{
    auto dialog = CreateUnownedForm<TdlgCbteDetCptos>();
    dialog->SetDataSet(&Lines);
    // ART_ID comes from the current row, so the caller must have the cursor on the line to edit.
    // The -1 leaves the class unfiltered.
    return dialog->ExecuteEdit(Lines.FieldByName(QStringLiteral("ART_ID"))->AsInteger(), Grupo, -1, ArtDscrEdit,
                               CantDec)
           == mrOk;
}

// The flags are assigned here, so a derived dialog that wants other values has to set them after
// calling this method.
void TdlgCbteDetCptos::FormCreate()
{
    TDataBaseDialog::FormCreate();
    SetCaption(QStringLiteral("Conceptos"));
    SetApplyChanges(false);
    IncluirGrupo1 = false;
    SinDtoRgo = true;
    CalcImporte = true;
}

void TdlgCbteDetCptos::SetParams(const Variant& Params)
{
    TDataBaseDialog::SetParams(Params);
    ArtID = GetParam(Params, 2, -1).toInt();
    GrupoFilter = GetParam(Params, 3, -1).toInt();
    ClasifFilter = GetParam(Params, 4, -1).toInt();
    ArtDscrEdit = GetParam(Params, 5, false).toBool();
    CantDec = GetParam(Params, 6, 2).toInt();
    const Variant date = GetParam(Params, 7, 0);
    // Anything but a real date, such as the default 0, becomes an empty date, which BeforeShow
    // reads as no price date.
    FecPrecio = date.type() == VarType::DateTime ? date.toDateTime() : TDateTime();
}

void TdlgCbteDetCptos::InitForm()
{
    TDataBaseDialog::InitForm();
    dsDetalle->SetDataSet(DataSet());
}

void TdlgCbteDetCptos::BeforeShow()
{
    TDataBaseDialog::BeforeShow();
    IArticleFrame& frame = frmArticulo();
    frame.SetDisabled(false);
    frame.Clear();
    frame.FocusCodArt();
    frame.SetAllowDscrEdit(ArtDscrEdit);
    // A filter of 0 or less means none. With IncluirGrupo1 and group 5 the frame gets [1, 5],
    // otherwise just 5.
    if (GrupoFilter > 0)
        frame.SetFilterArtGrpID(IncluirGrupo1 ? Variant::arrayOf({1, GrupoFilter}) : Variant(GrupoFilter));
    if (ClasifFilter > 0)
        frame.SetFilterArtClasifID(ClasifFilter);
    // Only for an existing line. The line's own description is put in after the article is
    // selected, since the clerk may have changed it, and the frame is then locked so that the line
    // keeps its article.
    if (ArtID > 0 && !ContinueInsert()) {
        frame.SetArtID(ArtID);
        frame.SetEditedDscr(DataSet()->FieldByName(QStringLiteral("DESCRIPCION"))->AsString());
        frame.SetDisabled(true);
    }
    if (FecPrecio.value() > 0)
        frame.SetFecha(FecPrecio);
    // Exactly one of the two boxes accepts typing: the price when the amount is calculated, the
    // amount otherwise.
    edImporte->SetReadOnly(CalcImporte);
    edPrNeto->SetReadOnly(!CalcImporte);
}

void TdlgCbteDetCptos::articuloChanged(bool Valid)
{
    if (!Valid)
        return;
    // Checked for new lines only, so a line whose article was removed later can still be edited.
    if (Mode() == dmInsert)
        RefuseRemovedArticle(frmArticulo());
    if (OnArticuloChange)
        OnArticuloChange(frmArticulo(), frmArticulo().ArtID());
}

// Does nothing when the clerk types the amount, or when the row is not in edit or insert, so
// merely moving through the boxes never touches a browsed row.
void TdlgCbteDetCptos::recalcImporte()
{
    using CbteDetCptosUnit::field;
    TFBClientDataSet* row = DataSet();
    if (!CalcImporte || !row || !CbteDetCptosUnit::isEditing(*row))
        return;
    field(*row, "IMPORTE")
        ->SetAsCurrency(CptoImporte(field(*row, "CANT")->AsCurrency(), field(*row, "PR_NETO")->AsCurrency()));
}

void TdlgCbteDetCptos::edCantExit() { recalcImporte(); }

void TdlgCbteDetCptos::edPrNetoExit() { recalcImporte(); }

void TdlgCbteDetCptos::PostData()
{
    using CbteDetCptosUnit::field;
    IArticleFrame& frame = frmArticulo();
    TFBClientDataSet& row = *DataSet();
    if (frame.ArtID() < 1)
        RaiseCliError(MsgSinConcepto);
    if (std::trunc(field(row, "CANT")->AsFloat()) < 1)
        RaiseCliError(MsgCantidad);
    // With RefusePrecio the unit price is tested here, before anything is written; otherwise the
    // amount is tested further down, once it has been calculated.
    if (RefusePrecio)
        CheckCptoImporte(field(row, "PR_NETO")->AsCurrency(), MsgImporte);
    if (!CbteDetCptosUnit::isEditing(row))
        row.Edit();
    field(row, "ART_ID")->SetAsInteger(frame.ArtID());
    field(row, "ART_CLASIF_ID")->SetAsInteger(frame.ArtClasifID());
    field(row, "COD_ART")->SetAsString(frame.CodArt());
    field(row, "DESCRIPCION")->SetAsString(frame.GetArtDscr());
    // Looked up with FindField because the column is optional in the line dataset.
    if (TField* removed = row.FindField(QStringLiteral("FEC_BAJA")))
        removed->SetValue(frame.FecBaja());
    // Without taxes the final price equals the net one.
    field(row, "PR_FINAL")->SetAsCurrency(field(row, "PR_NETO")->AsCurrency());
    // Calculated again from the row, so the posted amount does not depend on a box having lost the
    // focus first.
    if (CalcImporte)
        field(row, "IMPORTE")
            ->SetAsCurrency(CptoImporte(field(row, "CANT")->AsCurrency(), field(row, "PR_FINAL")->AsCurrency()));
    if (!RefusePrecio)
        CheckCptoImporte(field(row, "IMPORTE")->AsCurrency(), MsgImporte);
    // Without a discount or surcharge the prices after it equal those before it: a PR_NETO of 120
    // is copied to both net columns and the same PR_FINAL to both final ones.
    if (SinDtoRgo) {
        field(row, "PORC_DTO_RGO")->SetAsCurrency(Currency());
        field(row, "IMP_DTO_RGO")->SetAsCurrency(Currency());
        for (const char* name : {"PR_NETO_DET_DR", "PR_NETO_DR"})
            field(row, name)->SetAsCurrency(field(row, "PR_NETO")->AsCurrency());
        for (const char* name : {"PR_FINAL_DET_DR", "PR_FINAL_DR"})
            field(row, name)->SetAsCurrency(field(row, "PR_FINAL")->AsCurrency());
    }
    TDataBaseDialog::PostData();
}

bool TdlgCbteDetCptos::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && (watched == edCant || watched == edPrNeto)) {
        try {
            // The rule reads what was typed: the box writes it on losing the
            // focus, after this filter.
            auto* edit = static_cast<TTextEdit*>(watched);
            edit->DataBinding()->UpdateRecord();
            recalcImporte();
        } catch (...) {
            // Qt does not support exceptions passing through its event handling, so a refused
            // value is reported here.
            HandleException(std::current_exception());
        }
    }
    return TDataBaseDialog::eventFilter(watched, event);
}

#include "moc_uCbteDetCptos.cpp"
