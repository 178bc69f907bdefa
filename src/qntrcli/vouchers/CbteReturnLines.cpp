/*
 * Turns an invoice's lines into those of a note that returns goods. Load copies them into the
 * in-memory tbCbteCancelDet, where the clerk types CANT_DEV; each post checks the quantity,
 * reworks ImpTotal and reports the change. WriteTotal puts the sum in the note's header and
 * footer. BuildLines writes a note line and its stock moves for rows with a quantity, after which
 * PriceLines can have the lines priced, and Relate ties the note to the invoice. Serial numbers
 * are held by the row number Load assigns.
 */
#include "qntrcli/vouchers/CbteReturnLines.h"

#include "common/CliError.h"
#include "midas/ClientDataSet.h"
#include "midas/DataLink.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/datamodules/uBizCli.h"
#include "qntrcli/datamodules/uMDA.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDO.h"
#include "qntrcli/persons/BoundControls.h"
#include "qntrcli/vouchers/uCbteDetCptos.h"
#include "vcl/ExceptionHandler.h"
#include "vcl/Form.h"
#include "vcl/grid/GridTableView.h"

#include <QAbstractItemDelegate>
#include <QList>
#include <QMetaObject>
#include <QPair>
#include <QScopeGuard>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

namespace CbteReturnLinesUnit {

constexpr int CancelsRelation = 1;
constexpr int Vigente = 1;

// The size is the length of a string field and 0 for the other types. DESCRIPCION's 50 is repeated
// where Load cuts the text, so the two must change together.
struct ReturnField
{
    const char* name;
    TFieldType type;
    int size;
};

// The picked line's values the note takes over, then what the clerk returns.
const ReturnField ReturnFields[] = {
    {"CBTEDET_ID", ftInteger, 0},      {"CBTE_ID", ftInteger, 0},         {"ART_ID", ftInteger, 0},
    {"COD_ART", ftString, 15},         {"DESCRIPCION", ftString, 50},     {"CANT", ftBCD, 0},
    {"PR_NETO", ftBCD, 0},             {"PR_FINAL", ftBCD, 0},            {"IMP_DTO_RGO", ftBCD, 0},
    {"PR_NETO_DR", ftBCD, 0},          {"PR_FINAL_DR", ftBCD, 0},         {"PORC_DTO_RGO", ftBCD, 0},
    {"PR_NETO_DET_DR", ftBCD, 0},      {"PR_FINAL_DET_DR", ftBCD, 0},     {"PR_LST_NETO", ftBCD, 0},
    {"PR_LST_FINAL", ftBCD, 0},        {"LST_PR_ID", ftInteger, 0},       {"IMPORTE", ftBCD, 0},
    {"CANT_DEV", ftBCD, 0},            {"ImpTotal", ftBCD, 0},
};

// What a note's line copies from the returned row.
const char* const CopiedFields[] = {"ART_ID",       "COD_ART",         "DESCRIPCION",     "LST_PR_ID",
                                    "PR_LST_NETO",  "PR_LST_FINAL",    "PR_NETO",         "PR_FINAL",
                                    "PORC_DTO_RGO", "IMP_DTO_RGO",     "PR_NETO_DET_DR",  "PR_FINAL_DET_DR",
                                    "PR_NETO_DR",   "PR_FINAL_DR"};

// Goes to CalcCbteDetLinea with PR_FINAL_DR, to say that the price given is a final one.
constexpr int FinalPrices = 2;

TField* fieldOf(const TClientDataSet& row, const char* name) { return row.FieldByName(QString::fromLatin1(name)); }

GridColumn returnsColumn(const char* name, const QString& caption, bool editable = false,
                         TcxSummaryKind footer = TcxSummaryKind::skNone)
{
    GridColumn made;
    made.fieldName = QString::fromLatin1(name);
    made.caption = caption;
    made.editable = editable;
    made.footerSummary = footer;
    return made;
}

void createReturnRows(TClientDataSet& rows)
{
    for (const ReturnField& declared : ReturnFields) {
        TField* field = rows.AddField(QString::fromLatin1(declared.name), declared.type, declared.size);
        // The format affects display only; the stored value keeps its decimals.
        if (declared.type == ftBCD)
            field->SetDisplayFormat(QStringLiteral(",0.00;-,0.00"));
    }
    // Has to follow the loop, which has just given this field the two-decimal format. Unit prices
    // are shown with four.
    fieldOf(rows, "PR_FINAL_DR")->SetDisplayFormat(QStringLiteral("$ ,0.0000;$-,0.0000"));
    // Comes last because the dataset is built from the fields declared above.
    rows.CreateDataSet();
}

} // namespace CbteReturnLinesUnit

TCbteReturnLines::TCbteReturnLines(TForm& dialog, QWidget* parent, std::function<void()> Changed)
    : tbCbteCancelDet(dialog.CreateComponent<TClientDataSet>(QStringLiteral("tbCbteCancelDet")))
{
    using namespace CbteReturnLinesUnit;
    createReturnRows(*tbCbteCancelDet);
    // Raising here stops the post, so a refused quantity never reaches the stored rows. With CANT
    // 5, both 6 and -1 are refused, while 0 and 5 pass. ImpTotal is reworked from the accepted
    // quantity and the unit final price, so it cannot lag behind CANT_DEV.
    tbCbteCancelDet->BeforePost = [](TClientDataSet& rows) {
        const Currency returned = fieldOf(rows, "CANT_DEV")->AsCurrency();
        if (returned > fieldOf(rows, "CANT")->AsCurrency())
            RaiseCliError(QStringLiteral("La cantidad a devolver no puede exceder la cantidad de la factura."));
        // A negative quantity would lower the note without returning anything.
        if (returned < Currency())
            RaiseCliError(QStringLiteral("La cantidad a devolver no puede ser negativa."));
        fieldOf(rows, "ImpTotal")->SetAsCurrency(CptoImporte(returned, fieldOf(rows, "PR_FINAL_DR")->AsCurrency()));
    };
    m_changed = std::move(Changed);
    // The handler keeps a pointer to this object while the dataset is created through the dialog,
    // so the object must last as long as rows can be posted.
    tbCbteCancelDet->AfterPost = [this](TClientDataSet&) {
        if (m_changed)
            m_changed();
    };

    pnlCbteDet = dialog.CreateComponent<QWidget>(QStringLiteral("pnlCbteDet"), parent);
    auto* layout = new QVBoxLayout(pnlCbteDet);
    layout->setContentsMargins(0, 0, 0, 0);
    barCbteDet = new QToolBar(pnlCbteDet);
    barCbteDet->setObjectName(QStringLiteral("barCbteDet"));
    layout->addWidget(barCbteDet);
    dsCbteCancelDet = BoundControls::SourceOf(dialog, QStringLiteral("dsCbteCancelDet"), tbCbteCancelDet);
    tvCbteDet = dialog.CreateComponent<GridTableView>(QStringLiteral("tvCbteDet"), pnlCbteDet);
    tvCbteDet->SetDataSource(dsCbteCancelDet);
    tvCbteDet->SetColumns({returnsColumn("CANT_DEV", QStringLiteral("Devolución"), true),
                           returnsColumn("CANT", QStringLiteral("Cant.")), returnsColumn("COD_ART", QStringLiteral("Cód.")),
                           returnsColumn("DESCRIPCION", QStringLiteral("Descripción")),
                           returnsColumn("PR_FINAL_DR", QStringLiteral("Precio Unit. Final")),
                           returnsColumn("IMPORTE", QStringLiteral("Importe")),
                           returnsColumn("ImpTotal", QStringLiteral("Imp. Devolución"), false, TcxSummaryKind::skSum)});
    tvCbteDet->SetFooterVisible(true);
    tvCbteDet->SetColumnAutoWidth(true);
    layout->addWidget(tvCbteDet, 1);
    // A quantity typed in its cell counts at once: the row posts as the cell
    // is left, so its check speaks there and the note's total follows. A
    // refusal is told once the editor has closed: a box shown while it is
    // open takes its focus, and the editor hands the same quantity over again
    // as it loses it, one box after another.
    QObject::connect(tvCbteDet->itemDelegate(), &QAbstractItemDelegate::commitData, tvCbteDet, [this] {
        // An editor can close when no row is in edit, and then there is nothing to post. The
        // connection is to the grid's present delegate, so replacing the delegate later would lose
        // it.
        if (tbCbteCancelDet->State() != TDataSetState::dsEdit)
            return;
        try {
            tbCbteCancelDet->Post();
        } catch (...) {
            // The exception is captured by pointer because the queued call runs after this catch
            // has ended. With the grid as context, Qt drops the call if the grid is destroyed
            // first.
            QMetaObject::invokeMethod(
                tvCbteDet, [refusal = std::current_exception()] { HandleException(refusal); }, Qt::QueuedConnection);
        }
    });
}

void TCbteReturnLines::Clear()
{
    // Serials are keyed by row number and Load starts again at 1, so old ones would attach
    // themselves to the next invoice's lines.
    m_serials.clear();
    tbCbteCancelDet->EmptyDataSet();
}

// A dataset that is not open counts as empty, so callers need no test of their own.
bool TCbteReturnLines::IsEmpty() const { return !tbCbteCancelDet->Active() || tbCbteCancelDet->IsEmpty(); }

void TCbteReturnLines::Load(int CbteID)
{
    using namespace CbteReturnLinesUnit;
    TClientDataSet& rows = *tbCbteCancelDet;
    Clear();
    TMDO& mdo = RequireModule<TMDO>();
    // Set up before the open, so the source is closed even if opening or copying fails. The guards
    // unwind in reverse: AfterPost is restored, then the controls are enabled, then the source is
    // closed.
    const auto close = qScopeGuard([&mdo] { mdo.CloseCbteDet(); });
    mdo.OpenCbteDetByArtClasif(CbteID, -1);
    TFBClientDataSet& picked = *mdo.tbCbteDet;
    rows.DisableControls();
    const auto enable = qScopeGuard([&rows] { rows.EnableControls(); });
    // AfterPost recomputes the note's total: once, after the last row.
    const auto afterPost = rows.AfterPost;
    rows.AfterPost = nullptr;
    const auto restore = qScopeGuard([&rows, afterPost] { rows.AfterPost = afterPost; });
    // The fields are matched by name once, not for every line of a long invoice.
    QList<QPair<const TField*, TField*>> taken;
    for (const ReturnField& declared : ReturnFields) {
        const QString name = QString::fromLatin1(declared.name);
        // These four are not the invoice's to give: the two IDs are assigned in the loop below,
        // CANT_DEV starts at zero and BeforePost works out ImpTotal.
        if (name == u"CBTEDET_ID" || name == u"CBTE_ID" || name == u"CANT_DEV" || name == u"ImpTotal")
            continue;
        // A field the source lacks is left out of the pairs and stays null in the row.
        if (const TField* from = picked.FindField(name))
            taken.append(qMakePair(from, rows.FieldByName(name)));
    }
    TField* const lineID = fieldOf(rows, "CBTEDET_ID");
    TField* const noteID = fieldOf(rows, "CBTE_ID");
    TField* const description = fieldOf(rows, "DESCRIPCION");
    const TField* const pickedDescription = fieldOf(picked, "DESCRIPCION");
    TField* const returned = fieldOf(rows, "CANT_DEV");
    int next = 0;
    for (picked.First(); !picked.Eof(); picked.Next()) {
        rows.Append();
        // Rows are numbered 1, 2, 3 in reading order instead of keeping the invoice's line ID.
        // BuildLines looks up serials and reports its lines by this number.
        lineID->SetAsInteger(++next);
        noteID->SetAsInteger(-1);
        for (const auto& [from, to] : taken)
            to->SetValue(from->Value());
        // Written again after the general copy, so that the field ends up with no more than the 50
        // characters it was declared with.
        description->SetAsString(pickedDescription->AsString().left(50));
        returned->SetAsCurrency(Currency());
        rows.Post();
    }
    rows.First();
    // Called for an invoice without lines too, so the note's total does not keep the amount of the
    // one loaded before.
    if (m_changed)
        m_changed();
}

Currency TCbteReturnLines::Total()
{
    TClientDataSet& rows = *tbCbteCancelDet;
    // A quantity still being typed is posted so that it counts. The post can raise when the
    // quantity is refused, and then no total is returned.
    if (rows.State() == dsEdit || rows.State() == dsInsert)
        rows.Post();
    Currency total;
    if (!rows.Active())
        return total;
    TClientDataSet each;
    // The clone has its own cursor over the same rows, so summing does not move the clerk's
    // current row in the grid.
    each.CloneCursor(&rows, true);
    for (each.First(); !each.Eof(); each.Next())
        total += CbteReturnLinesUnit::fieldOf(each, "ImpTotal")->AsCurrency();
    return total;
}

void TCbteReturnLines::WriteTotal(TFBClientDataSet& Cbte, TFBClientDataSet& Footer)
{
    using CbteReturnLinesUnit::fieldOf;
    if (!Cbte.Active())
        return;
    // Worked out before the header is touched, since Total can raise: a refused quantity then
    // leaves header and footer unchanged.
    const Currency total = Total();
    if (!Cbte.IsEditing())
        Cbte.Edit();
    fieldOf(Cbte, "IMPORTE")->SetAsCurrency(total);
    // The note's footer is its one total row.
    Footer.DeleteAll();
    Footer.Append();
    fieldOf(Footer, "NRO_ORDEN")->SetAsInteger(0);
    fieldOf(Footer, "TEXTO")->SetAsString(QStringLiteral("Total a Pagar"));
    fieldOf(Footer, "PORC")->SetAsCurrency(Currency());
    // The row carries no tax of its own. A total of 150 gives a base of 150, a rate and tax of 0
    // and an amount of 150.
    fieldOf(Footer, "BASE_IMPONIBLE")->SetAsCurrency(total);
    fieldOf(Footer, "MONTO_IMPTO")->SetAsCurrency(Currency());
    fieldOf(Footer, "IMPORTE")->SetAsCurrency(total);
    Footer.Post();
    // Posting the footer posted the header too: the client picked next must
    // still find it open to itemise VAT or not.
    if (!Cbte.IsEditing())
        Cbte.Edit();
}

// Returns the row numbers that became lines, in order: if row 1 returns 0 and row 2 returns 3, the
// result holds just 2. Unlike Total it does not post a row still in edit, so that has to be done
// beforehand. Lines is emptied first, whereas Moves is only appended to.
QList<int> TCbteReturnLines::BuildLines(TFBClientDataSet& Lines, TFBClientDataSet& Moves, bool Owed, int DepID,
                                        const Variant& FecMov, int Sign)
{
    using namespace CbteReturnLinesUnit;
    TMDA& mda = RequireModule<TMDA>();
    Lines.DeleteAll();
    QList<int> made;
    TClientDataSet returned;
    returned.CloneCursor(tbCbteCancelDet, true);
    for (returned.First(); !returned.Eof(); returned.Next()) {
        const Currency cant = fieldOf(returned, "CANT_DEV")->AsCurrency();
        if (cant <= Currency())
            continue;
        const int rowID = fieldOf(returned, "CBTEDET_ID")->AsInteger();
        made.append(rowID);
        Lines.Append();
        fieldOf(Lines, "CBTE_ID")->SetAsInteger(-1);
        for (const char* name : CopiedFields)
            fieldOf(Lines, name)->SetValue(fieldOf(returned, name)->Value());
        fieldOf(Lines, "CANT")->SetAsCurrency(cant);
        const Currency importe = fieldOf(returned, "ImpTotal")->AsCurrency();
        fieldOf(Lines, "IMPORTE")->SetAsCurrency(importe);
        // An owed note starts with its whole amount as balance, any other with zero.
        fieldOf(Lines, "SALDO")->SetAsCurrency(Owed ? importe : Currency());
        fieldOf(Lines, "DEP_ID")->SetAsInteger(DepID);
        Lines.Post();

        const int artID = fieldOf(Lines, "ART_ID")->AsInteger();
        QList<std::pair<double, QString>> moving;
        // A serial article moves unit by unit, each with its own number. Returning 3 with Sign -1
        // and two numbers held gives three moves of -1, the third with an empty serial, because
        // value() yields an empty string past the end of the list. A fraction is cut off: 2.5
        // gives two moves.
        if (mda.IsArtSerial(artID)) {
            const QStringList numbers = m_serials.value(rowID);
            const qsizetype units = qsizetype(std::trunc(cant.toDouble()));
            for (qsizetype unit = 0; unit < units; ++unit)
                moving.append({double(Sign), numbers.value(unit)});
        } else if (mda.IsArtStock(artID)) {
            // Other stocked articles make one move for the whole quantity, so 2.5 with Sign -1
            // moves -2.5. An article that is neither serial nor stocked adds nothing here and
            // makes no move.
            moving.append({Sign * cant.toDouble(), QString()});
        }
        for (const auto& [quantity, serial] : moving) {
            Moves.Append();
            fieldOf(Moves, "DEP_ID")->SetAsInteger(DepID);
            // The ID comes from the line just posted, not from rowID, which only numbers the rows
            // of the return table.
            fieldOf(Moves, "CBTEDET_ID")->SetValue(fieldOf(Lines, "CBTEDET_ID")->Value());
            fieldOf(Moves, "ART_ID")->SetAsInteger(artID);
            fieldOf(Moves, "FEC_MOV")->SetValue(FecMov);
            fieldOf(Moves, "NRO_SERIE")->SetAsString(serial);
            fieldOf(Moves, "CANT_MOV")->SetAsFloat(quantity);
            Moves.Post();
        }
    }
    return made;
}

void TCbteReturnLines::PriceLines(TMDC& MDC, int CantDec, int BzoID, int ProvID)
{
    using namespace CbteReturnLinesUnit;
    TFBClientDataSet& lines = *MDC.tbCbteDet;
    // These are the values BuildLines took from the invoice. They are set aside before pricing and
    // put back afterwards, so the credited prices and amounts stay the invoice's while the other
    // fields keep what the calculation gave them.
    QList<const char*> kept(std::begin(CopiedFields), std::end(CopiedFields));
    kept << "IMPORTE" << "SALDO";
    for (lines.First(); !lines.Eof(); lines.Next()) {
        QList<Variant> values;
        for (const char* name : kept)
            values.append(fieldOf(lines, name)->Value());
        // Priced from the unit final price the note credits, without discounts
        // of its own: the server splits it into net and taxes.
        CalcCbteDetLinea(MDC, lines, *MDC.tbCbteDetImpto, BzoID, fieldOf(lines, "ART_ID")->AsInteger(),
                         fieldOf(lines, "DEP_ID")->AsInteger(), -1, ProvID, fieldOf(lines, "CANT")->AsFloat(), CantDec,
                         FinalPrices, fieldOf(lines, "PR_FINAL_DR")->AsCurrency(), Currency(), Currency(),
                         Currency::fromInt(1), false);
        // Both lists share one order, so index i names a field and its saved value. Restoring must
        // come after the calculation and before the post.
        for (qsizetype i = 0; i < kept.size(); ++i)
            fieldOf(lines, kept[i])->SetValue(values[i]);
        lines.Post();
    }
}

void TCbteReturnLines::Relate(TFBClientDataSet& Relations, int CbteOrigID)
{
    using namespace CbteReturnLinesUnit;
    if (!Relations.Active())
        Relations.Open();
    // Clears what an earlier call left, so the note ends up related to one invoice only.
    Relations.DeleteAll();
    Relations.Append();
    // The same -1 that BuildLines gives the note's lines, so relation and lines carry one CBTE_ID.
    fieldOf(Relations, "CBTE_ID")->SetAsInteger(-1);
    fieldOf(Relations, "CBTE_REL_ID")->SetAsInteger(CbteOrigID);
    fieldOf(Relations, "CBTE_EST_ID")->SetAsInteger(Vigente);
    fieldOf(Relations, "CBTEREL_CLASIF_ID")->SetAsInteger(CancelsRelation);
    fieldOf(Relations, "CBTE_ORIG")->SetAsString(QStringLiteral("N"));
    Relations.Post();
}
