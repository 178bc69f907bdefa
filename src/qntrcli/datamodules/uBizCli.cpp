/*
 * Keeps one row of a dataset marked as default, and carries the prices, taxes and footer figures
 * the server calculates into a voucher's datasets. The server gets standalone packets read over
 * cloned cursors, and its replies are copied back field by field. Order matters: lines are priced
 * first, by CalcCbteDetLinea or RecalcCbteDet, then the footer is rebuilt from lines and taxes,
 * and last the header totals are summed from that footer. Walks over visible datasets run with
 * controls disabled, so the bound views do not follow the cursor.
 */
#include "qntrcli/datamodules/uBizCli.h"

#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "packet/PacketCodec.h"
#include "qntrcli/core/uExceptMsg.h"
#include "common/ToolBox.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDO.h"
#include "vcl/MessageDialogs.h"
#include "vcl/grid/GridTableView.h"

#include <QList>
#include <QScopeGuard>
#include <QStringList>

#include <cstdlib>
#include <utility>

namespace BizCliUnit {

// The flag column and its two values. A row counts as default when its text equals Si exactly;
// other text reads as not default.
const QString Defecto = QStringLiteral("DEFECTO");
const QString Si = QStringLiteral("S");
const QString No = QStringLiteral("N");

// Posts at once, so a walk can move to the next row with no edit pending.
void setDefecto(TClientDataSet& dataSet, const QString& value)
{
    dataSet.Edit();
    dataSet.FieldByName(Defecto)->SetAsString(value);
    dataSet.Post();
}

bool isDefault(TClientDataSet& dataSet) { return dataSet.FieldByName(Defecto)->AsString() == Si; }

// The rule of SetDefectoUnico over the rows the dataset shows, with Filter
// (when not empty) switched on for the walk and off again at the end.
void keepOneDefault(TField* KeyField, const QString& Filter)
{
    TClientDataSet& dataSet = *KeyField->DataSet();
    // Settles a pending edit first, so the key, the flag and the bookmark all come from a stored
    // row.
    dataSet.CheckBrowseMode();
    const QString keyName = KeyField->FieldName();
    // Copied by value: KeyField follows the cursor and would read another row's key during the
    // walk.
    const Variant key = KeyField->Value();
    const bool postedAsDefault = isDefault(dataSet);
    // The filter is off again before the cursor returns, so the row's own
    // bookmark brings it back.
    const TBookmark bookmark = dataSet.GetBookmark();
    // Switched on again by restore, which is why both ways out of the walk must run it.
    dataSet.DisableControls();
    bool otherIsDefault = false;
    // Undoes the walk in a fixed order: a half-done edit is cancelled, the filter goes off, the
    // cursor returns, and then the row takes the default if no other has it. With keys 1 and 2
    // both at N after row 2 was posted, otherIsDefault stays false and row 2 is set back to S; had
    // row 2 been posted with S, the walk would have put N on row 1.
    const auto restore = [&] {
        // Declared first so that it runs last, and also when a step below throws.
        const auto enable = qScopeGuard([&] { dataSet.EnableControls(); });
        if (dataSet.State() != dsBrowse)
            dataSet.Cancel();
        if (!Filter.isEmpty())
            dataSet.SetFiltered(false);
        if (dataSet.BookmarkValid(bookmark))
            dataSet.GotoBookmark(bookmark);
        // The key is compared again because an invalid bookmark leaves the cursor elsewhere, and
        // the flag must not land on a different row.
        if (!postedAsDefault && !otherIsDefault && dataSet.FieldByName(keyName)->Value() == key)
            setDefecto(dataSet, Si);
    };
    try {
        if (!Filter.isEmpty()) {
            dataSet.SetFilter(Filter);
            dataSet.SetFiltered(true);
        }
        dataSet.First();
        // A row that stands alone must be the default. Raising otherIsDefault here just keeps
        // restore from writing the flag a second time.
        if (dataSet.RecordCount() == 1) {
            setDefecto(dataSet, Si);
            otherIsDefault = true;
        } else {
            for (; !dataSet.Eof(); dataSet.Next()) {
                // The row that started the call is skipped; restore decides about it once the walk
                // is over.
                if (dataSet.FieldByName(keyName)->Value() == key)
                    continue;
                if (postedAsDefault)
                    setDefecto(dataSet, No);
                else if (isDefault(dataSet))
                    otherIsDefault = true;
            }
        }
    } catch (...) {
        try {
            restore();
        } catch (...) {
            // The failure that interrupted the walk is the one reported.
        }
        throw;
    }
    // Outside the try, so on this path a failure while restoring does reach the caller.
    restore();
}

// Ties disabling and enabling to a scope, so an exception cannot leave the views frozen. It holds
// a reference: the dataset must outlive it.
class DisabledControls
{
public:
    explicit DisabledControls(TClientDataSet& dataSet) : m_dataSet(dataSet) { m_dataSet.DisableControls(); }
    ~DisabledControls() { m_dataSet.EnableControls(); }
    // A copy would enable the controls twice for one disabling.
    DisabledControls(const DisabledControls&) = delete;
    DisabledControls& operator=(const DisabledControls&) = delete;

private:
    TClientDataSet& m_dataSet;
};

} // namespace BizCliUnit

void InitBzoFiscalData(TBzoFiscalData& Rec)
{
    InitCbteData(Rec);
}

void ShowExceptMsg(const QString& Text)
{
    TdlgExceptMsg::ShowMessage(Text);
}

void ShowExceptText(const QString& Text)
{
    TdlgExceptMsg::ShowMessage(Text);
}

// With an empty filter, the rows already in view compete for a single default.
void SetDefectoUnico(TField* KeyField)
{
    BizCliUnit::keepOneDefault(KeyField, QString());
}

// One default per account type: for type 3 the walk sees the rows with "CTA_TIPO_ID = 3", and the
// defaults of other types stay as they are.
void SetDefectoUnicoPorCtaTipo(TField* KeyField, int CtaTipoId)
{
    BizCliUnit::keepOneDefault(KeyField, QStringLiteral("CTA_TIPO_ID = %1").arg(CtaTipoId));
}

// Counts the rows of one account type, or all rows when CtaTipoId is zero or negative. The result
// is never 0: a closed or missing dataset and a count of nothing both give -1, which the delete
// routines take as "do nothing".
int CountPorCtaTipo(TClientDataSet* DataSet, int CtaTipoId)
{
    if (!DataSet || !DataSet->Active())
        return -1;
    TClientDataSet clone;
    // The clone has its own cursor, so the caller's current row, which is about to be deleted,
    // stays current.
    clone.CloneCursor(DataSet, true);
    int count = 0;
    // Looked up just when a type is asked for, so DeleteDefectoRow can count datasets that lack
    // this column.
    const TField* type = CtaTipoId > 0 ? clone.FieldByName(QStringLiteral("CTA_TIPO_ID")) : nullptr;
    for (clone.First(); !clone.Eof(); clone.Next())
        if (!type || type->AsInteger() == CtaTipoId)
            ++count;
    return count == 0 ? -1 : count;
}

// Deletes the current row and hands the default to the first row Locate finds of the same type.
// The count is taken before deleting and includes the row itself: 3 leaves two candidates, 1
// leaves none and ends without a message, -1 deletes nothing.
void DeleteCtaDefecto(TClientDataSet* DataSet, int CtaTipoId)
{
    using namespace BizCliUnit;
    const int count = CountPorCtaTipo(DataSet, CtaTipoId);
    if (count == -1)
        return;
    DataSet->Delete();
    if (count == 1)
        return;
    {
        // The scope closes before the message, so the views already show the new default while the
        // dialog is open.
        DisabledControls disabled(*DataSet);
        if (DataSet->Locate(QStringLiteral("CTA_TIPO_ID"), Variant(CtaTipoId)))
            setDefecto(*DataSet, Si);
    }
    MsgInfo(QStringLiteral("La cuenta tipo [%1] predeterminada ha sido modificada.\r\r\nAhora la cuenta predeterminada "
                           "es:\r\r\n%2 - %3.")
                .arg(DataSet->FieldByName(QStringLiteral("CTA_TIPO"))->AsString(),
                     DataSet->FieldByName(QStringLiteral("NRO_CTA"))->AsString(),
                     DataSet->FieldByName(QStringLiteral("CUENTA"))->AsString()));
}

// Unlike DeleteCtaDefecto, this ignores account types: the new default is whichever row the cursor
// rests on after the deletion. A row that was not the default is deleted with no further change.
void DeleteDefectoRow(TClientDataSet* DataSet, const QString& FieldName, bool ShowMsg)
{
    using namespace BizCliUnit;
    if (!DataSet || !DataSet->Active())
        return;
    if (!isDefault(*DataSet)) {
        DataSet->Delete();
        return;
    }
    const int count = CountPorCtaTipo(DataSet, -1);
    if (count == -1)
        return;
    DataSet->Delete();
    if (count == 1)
        return;
    QString name;
    {
        DisabledControls disabled(*DataSet);
        if (!DataSet->IsEmpty())
            setDefecto(*DataSet, Si);
        if (ShowMsg) {
            // FindField gives null for an unknown column instead of raising an error, so name then
            // stays empty, as it does for a null value.
            const TField* field = DataSet->FindField(FieldName);
            if (field && !field->IsNull())
                name = field->AsString();
        }
    }
    if (ShowMsg)
        MsgInfo(QStringLiteral("El valor predeterminado ha cambiado.\r\r\nAhora es: %1.").arg(name));
}

bool HasPermisoBit(const TGroupSet& Groups, int Bit)
{
    const TGroupSet copy = Groups;
    return BitIsActive(copy, Bit);
}

bool IsValEstChqEditable(int ValEstId)
{
    return (ValEstId >= 2 && ValEstId <= 6) || ValEstId == 20;
}

void GetSelectedGridValues(GridTableView* View, const QString& KeyFieldName, const QString& CheckFieldName,
                           Variant& Values, QString Msg)
{
    // Cleared first, so keys of an earlier selection cannot survive a call that stops early.
    Values = Variant();
    if (Msg.isEmpty())
        Msg = QStringLiteral("No ha seleccionado ningún registro.");
    if (View->SelectedRowCount() <= 0)
        MsgWarning(Msg, true);
    TClientDataSet& dataSet = *View->DataSet();
    const QList<TBookmark> selected = View->SelectedBookmarks();
    VariantArray keys;
    {
        const TBookmark current = dataSet.GetBookmark();
        BizCliUnit::DisabledControls disabled(dataSet);
        // Declared after the disabled controls, so it runs before they are enabled and the views
        // never see the cursor away from its row.
        const auto back = qScopeGuard([&] {
            if (dataSet.BookmarkValid(current))
                dataSet.GotoBookmark(current);
        });
        // Both fields are looked up once; their values follow the cursor from bookmark to
        // bookmark.
        const TField* check = dataSet.FieldByName(CheckFieldName);
        const TField* key = dataSet.FieldByName(KeyFieldName);
        for (const TBookmark& row : selected) {
            dataSet.GotoBookmark(row);
            // A selected row lacking either value is passed over without a message. CheckFieldName
            // is tested for null alone; its value plays no part.
            if (check->IsNull() || key->IsNull())
                continue;
            keys.append(Variant(key->AsInteger()));
        }
    }
    // The caller gets an array with at least one key or an unassigned value, never an empty array.
    if (!keys.isEmpty())
        Values = Variant(keys);
}

QString GetAuditOperDescr(int Oper)
{
    switch (Oper) {
    case 0:
        return QStringLiteral("Modificación");
    case 1:
        return QStringLiteral("Alta");
    case 2:
        return QStringLiteral("Eliminado");
    default:
        return QStringLiteral("No definido");
    }
}

namespace BizCliUnit {

// What the server prices, copied from its reply in this order.
const QStringList pricedLineAmounts{
    u"PR_LST_NETO"_qs,     u"PR_LST_FINAL"_qs,        u"PR_NETO"_qs,        u"PR_FINAL"_qs,
    u"PORC_DTO_RGO"_qs,    u"IMP_DTO_RGO"_qs,         u"PR_NETO_DET_DR"_qs, u"PR_FINAL_DET_DR"_qs,
    u"PR_NETO_DR"_qs,      u"PR_FINAL_DR"_qs,         u"IMPORTE"_qs,        u"SALDO"_qs,
    u"TOT_ALICUOTA"_qs,    u"TOT_IMPTOS_MONTO_FIJO"_qs, u"TOT_IMPTOS"_qs,   u"PR_NETO_TOTAL"_qs,
    u"PR_FINAL_TOTAL"_qs,  u"PR_NETO_DR_TOTAL"_qs,    u"PR_FINAL_DR_TOTAL"_qs, u"PR_NETO_DET_DR_TOTAL"_qs,
    u"PR_FINAL_DET_DR_TOTAL"_qs};

// A global discount changes only what follows the line's own discount.
const QStringList repricedLineAmounts{
    u"PR_NETO_DR"_qs,       u"PR_FINAL_DR"_qs,       u"IMPORTE"_qs,          u"SALDO"_qs,
    u"TOT_IMPTOS"_qs,       u"TOT_ALICUOTA"_qs,      u"TOT_IMPTOS_MONTO_FIJO"_qs, u"PR_NETO_TOTAL"_qs,
    u"PR_FINAL_TOTAL"_qs,   u"PR_NETO_DR_TOTAL"_qs,  u"PR_FINAL_DR_TOTAL"_qs, u"PR_NETO_DET_DR_TOTAL"_qs,
    u"PR_FINAL_DET_DR_TOTAL"_qs};

// Serves both to compare and to copy tax rows. CBTEDET_ID and BORRAR_ITEM are left out because
// replaceLineTaxes sets and checks them itself.
const QStringList taxAmounts{u"IMPTO_ID"_qs,    u"IMPUESTO"_qs,    u"ALICUOTA"_qs,
                             u"IMPTO_MONTO_FIJO"_qs, u"MONTO_IMPTO"_qs, u"BASE_IMPONIBLE"_qs};

const QStringList footerAmounts{u"NRO_ORDEN"_qs, u"BZO_ID"_qs,         u"TEXTO"_qs,       u"ID"_qs,
                                u"PORC"_qs,      u"BASE_IMPONIBLE"_qs, u"MONTO_IMPTO"_qs, u"IMPORTE"_qs};

constexpr int TaxBusinessObject = 17;

TField* field(const TClientDataSet& dataSet, QStringView name) { return dataSet.FieldByName(name.toString()); }

// The target must already be in edit or insert state, and both datasets must have each named
// column.
void copyFields(const TClientDataSet& from, TClientDataSet& to, const QStringList& names)
{
    for (const QString& name : names)
        to.FieldByName(name)->SetValue(from.FieldByName(name)->Value());
}

// Goes through Currency, so float columns receive amounts of at most 4 decimals. A null is cleared
// explicitly, since AsCurrency would turn it into 0.
void copyCurrencies(const TClientDataSet& from, TClientDataSet& to, const QStringList& names)
{
    for (const QString& name : names) {
        const TField* source = from.FieldByName(name);
        TField* target = to.FieldByName(name);
        if (source->IsNull())
            target->Clear();
        else
            target->SetAsCurrency(source->AsCurrency());
    }
}

bool isEditing(const TClientDataSet& dataSet) { return dataSet.State() == dsEdit || dataSet.State() == dsInsert; }

bool isAmount(TFieldType type) { return type == ftFloat || type == ftCurrency || type == ftBCD; }

// Null equals null and nothing else, not even 0. Amounts are compared as Currency, so float noise
// beyond the fourth decimal is no difference; the type of the target decides which comparison
// applies.
bool sameValue(const TField& target, const TField& source)
{
    if (target.IsNull() || source.IsNull())
        return target.IsNull() == source.IsNull();
    if (isAmount(target.DataType()))
        return target.AsCurrency() == source.AsCurrency();
    return target.AsString() == source.AsString();
}

bool sameValues(const TClientDataSet& from, const TClientDataSet& to, const QStringList& names)
{
    for (const QString& name : names)
        if (!sameValue(*to.FieldByName(name), *from.FieldByName(name)))
            return false;
    return true;
}

// Leaves an insert or edit in progress alone, so values already typed into the row are kept.
void editRow(TClientDataSet& dataSet)
{
    if (!isEditing(dataSet))
        dataSet.Edit();
}

// No Next is needed: each deletion puts the cursor on a remaining row, and the loop ends when none
// is left.
void deleteAll(TClientDataSet& dataSet)
{
    dataSet.First();
    while (!dataSet.IsEmpty())
        dataSet.Delete();
}

// The cast is unchecked, so the column must be a dataset field. The result belongs to reply and
// must not be used after it.
TClientDataSet* nestedTaxes(TClientDataSet& reply)
{
    return static_cast<TDataSetField*>(field(reply, u"qrCbteDetImptoAux"))->NestedDataSet();
}

// The reply's tax rows of the line, in their order.
QList<TBookmark> replyTaxesOf(TClientDataSet& replyTaxes, const Variant& lineId, bool allLines)
{
    QList<TBookmark> rows;
    for (replyTaxes.First(); !replyTaxes.Eof(); replyTaxes.Next())
        if (allLines || field(replyTaxes, u"CBTEDET_ID")->Value() == lineId)
            rows.append(replyTaxes.GetBookmark());
    return rows;
}

// The line's tax rows become the reply's (allLines: every reply row is the
// line's). Rows that already hold the same values stay untouched, so a
// repricing that changes nothing leaves nothing in the change log.
void replaceLineTaxes(TClientDataSet& taxes, TClientDataSet& replyTaxes, const Variant& lineId, bool allLines)
{
    const QList<TBookmark> replied = replyTaxesOf(replyTaxes, lineId, allLines);
    // A different number of rows settles it without comparing. Otherwise both sides are walked in
    // step, so the same taxes in another order count as a change.
    bool same = taxes.RecordCount() == replied.size();
    if (same) {
        taxes.First();
        for (const TBookmark& row : replied) {
            replyTaxes.GotoBookmark(row);
            // Equal amounts are not enough: a row marked for deletion or naming another line also
            // forces the replacement.
            if (!sameValues(replyTaxes, taxes, taxAmounts) || field(taxes, u"BORRAR_ITEM")->AsString() != u"N"
                || field(taxes, u"CBTEDET_ID")->Value() != lineId) {
                same = false;
                break;
            }
            taxes.Next();
        }
    }
    if (same)
        return;
    // Taxes shows the rows of the line its master stands on, so the caller must have placed the
    // lines' cursor there first; otherwise another line would lose its taxes.
    deleteAll(taxes);
    for (const TBookmark& row : replied) {
        replyTaxes.GotoBookmark(row);
        taxes.Append();
        field(taxes, u"CBTEDET_ID")->SetValue(lineId);
        copyFields(replyTaxes, taxes, taxAmounts);
        field(taxes, u"BORRAR_ITEM")->SetAsString(u"N"_qs);
        taxes.Post();
    }
}

// The stored columns of Rows without its nested datasets, no rows.
// The data columns of Rows, or only those named in Only when it has any.
void createLike(const TClientDataSet& Rows, TClientDataSet& Copy, const QStringList& Only = {})
{
    for (int i = 0; i < Rows.FieldCount(); ++i) {
        const TField* source = Rows.Fields(i);
        if (source->FieldKind() == fkData && source->DataType() != ftDataSet
            && (Only.isEmpty() || Only.contains(source->FieldName())))
            Copy.AddField(source->FieldName(), source->DataType(), source->Size());
    }
    // Opens the copy, which is needed before its packet can be taken.
    Copy.CreateDataSet();
}

// A packet with Copy's columns and no rows yet, and Copy's columns read from
// Rows, each looked up once, not once per cell. Rows go straight into the
// packet: a copy that only travels needs no cursor and no change log.
struct PacketCopy
{
    DataPacket packet;
    // Source field and target column number. The fields read whatever row their cursor stands on,
    // so the source dataset must stay open as long as this copy is in use.
    QList<std::pair<const TField*, int>> columns;

    // Copy is just the model for the columns and is not read again afterwards; the values come
    // from Rows.
    PacketCopy(const TClientDataSet& Rows, const TClientDataSet& Copy) : packet(Copy.DataPacketSnapshot())
    {
        columns.reserve(Copy.FieldCount());
        for (int i = 0; i < Copy.FieldCount(); ++i)
            columns.append({Rows.FieldByName(Copy.Fields(i)->FieldName()),
                            packet.levels.front().store.indexOf(Copy.Fields(i)->FieldName())});
    }
    Variant data() const { return Variant(encodePacket(packet)); }
};

// Appends the row the cursor Copy reads from stands on.
void copyRow(PacketCopy& Copy)
{
    RecordStore& store = Copy.packet.levels.front().store;
    const RecordStore::RowId row = store.appendRow();
    for (const auto& [from, to] : Copy.columns)
        store.setValue(row, to, from->Value());
}

// Appends every row of a cursor no one else watches, walking it.
void copyRows(TClientDataSet& Rows, PacketCopy& Copy)
{
    for (Rows.First(); !Rows.Eof(); Rows.Next())
        copyRow(Copy);
}

// The rows of Rows (a nested dataset's are those of its master's current row)
// as a standalone packet; Null when closed.
Variant rowsPacket(TClientDataSet& Rows, const QStringList& Only = {})
{
    if (!Rows.Active())
        return Variant::null();
    TClientDataSet copy;
    createLike(Rows, copy, Only);
    TClientDataSet rows;
    rows.CloneCursor(&Rows, true);
    PacketCopy packet(rows, copy);
    copyRows(rows, packet);
    return packet.data();
}

// The lines (Only their columns named, when any) and the tax rows of every
// line, each naming its line by CBTEDET_ID, as two standalone packets; Null
// for a closed dataset. One walk over a cursor of their own serves both, so
// no grid follows it and a line still being edited is posted first, whatever
// packet is read first. The nested dataset shows one line's taxes at a time.
struct LinesAndTaxes
{
    Variant lines;
    Variant taxes;
};

LinesAndTaxes linesAndTaxes(TClientDataSet& Lines, TClientDataSet& Taxes, const QStringList& Only = {})
{
    // The taxes are reached through the lines, so closed lines give Null for both, even with Taxes
    // open.
    if (!Lines.Active())
        return {Variant::null(), Variant::null()};
    Lines.CheckBrowseMode();
    TClientDataSet linesCopy;
    createLike(Lines, linesCopy, Only);
    TClientDataSet lines;
    lines.CloneCursor(&Lines, true);
    PacketCopy linesPacket(lines, linesCopy);
    if (!Taxes.Active()) {
        copyRows(lines, linesPacket);
        return {linesPacket.data(), Variant::null()};
    }
    // Taxes must be nested in this very Lines dataset; the field's name is then enough to find the
    // matching nested dataset in the clone.
    TDataSetField* nested = Taxes.DataSetField();
    if (!nested || nested->DataSet() != &Lines)
        RaiseCliError(QStringLiteral("Los impuestos no son un detalle de las líneas del comprobante."));
    TClientDataSet taxesCopy;
    createLike(Taxes, taxesCopy);
    // Taken from the clone, not from Taxes itself: it follows the clone's cursor while the visible
    // tax rows stay put.
    TClientDataSet& taxes = *static_cast<TDataSetField*>(lines.FieldByName(nested->FieldName()))->NestedDataSet();
    PacketCopy taxesPacket(taxes, taxesCopy);
    // Each step adds one line and then all its taxes: two lines with 2 and 1 taxes give packets of
    // 2 and 3 rows.
    for (lines.First(); !lines.Eof(); lines.Next()) {
        copyRow(linesPacket);
        copyRows(taxes, taxesPacket);
    }
    return {linesPacket.data(), taxesPacket.data()};
}

// A reply's data packet, or an error for a reply that is none: the line must
// not be left half copied from nothing.
void loadReply(TClientDataSet& reply, const Variant& packet)
{
    if (packet.isEmptyOrNull())
        RaiseCliError(QStringLiteral("El servidor no devolvió el cálculo del comprobante."));
    reply.SetData(packet);
}

// Both ends are included and listed one by one: 100 to 199 passes a hundred numbers, 1 to 1 a
// single one.
Currency sumFooter(TMDC& MDC, int From, int To, const QString& Del)
{
    VariantArray orders;
    for (int order = From; order <= To; ++order)
        orders.append(Variant(order));
    return MDC.SumPieByBzo(*MDC.tbCbtePie, u"MONTO_IMPTO"_qs, TaxBusinessObject, Variant(orders), Del);
}

// The footer's rows as the server last sent them: rows added since go, rows
// changed since get their values back. Only the footer's rows: the header and
// the lines share its change log and keep theirs.
void discardFooterChanges(TClientDataSet& footer)
{
    if (!footer.Active())
        return;
    footer.CheckBrowseMode();
    footer.First();
    while (!footer.Eof()) {
        if (footer.UpdateStatus() == usUnmodified) {
            footer.Next();
            continue;
        }
        // Reverting an added row removes it and leaves the cursor on the next one, while a changed
        // row stays in place. The count tells them apart: from 5 to 4 the loop looks again at the
        // current row, from 5 to 5 it moves on, so no row is skipped.
        const int before = footer.RecordCount();
        footer.RevertRecord();
        if (footer.RecordCount() == before)
            footer.Next();
    }
}

// Price x (1 + rate/100) rounded once, half away from zero, to 4 decimals.
Currency withRate(Currency price, Currency rate)
{
    // Rates are percentages at the same scale as prices, so 100 % is 1,000,000. A price of 0.0050
    // at 21 % gives 50 x 1,210,000 = 60,500,000; adding half and dividing yields 61, that is
    // 0.0061.
    constexpr qint64 hundredPercent = 100 * Currency::Scale;
    // The product of two raw amounts can exceed 64 bits, hence the wider type until the range has
    // been checked.
    const __int128 scaled = __int128(price.raw()) * (hundredPercent + rate.raw());
    const __int128 half = hundredPercent / 2;
    // Integer division cuts toward zero, so half is subtracted from negative values; adding it
    // would round them toward zero.
    const __int128 rounded = scaled >= 0 ? (scaled + half) / hundredPercent : (scaled - half) / hundredPercent;
    if (rounded > Currency::max().raw() || rounded < Currency::min().raw())
        RaiseCliError(QStringLiteral("El precio con impuestos excede el máximo permitido."));
    return Currency::fromRaw(qint64(rounded));
}

} // namespace BizCliUnit

// The marker is tested first so that abs never alters it; any other negative id loses its sign, -5
// becoming 5.
int LineDepID(int DepID) { return DepID == NoDepositID ? NoDepositID : std::abs(DepID); }

void CalcCbteDetLinea(TMDC& MDC, TClientDataSet& Lines, TClientDataSet& Taxes, int BzoId, int ArtId, int DepId,
                      int LstPrId, int ProvId, double Cant, int CantDec, int MetCalcId, Currency Precio,
                      Currency PorcDtoRgo, Currency ImpDtoRgo, Currency Factor, bool IvaNoDiscrim)
{
    // A negative article or closed lines end the call before the server is asked; article 0 does
    // go through.
    if (ArtId < 0 || !Lines.Active())
        return;
    // The server's answer is complete before a field is touched, so a failing call leaves the line
    // as it was.
    ApplyCbteDetLinea(Lines, Taxes,
                      MDC.CalcCbteDet(BzoId, ArtId, DepId, LstPrId, ProvId, Cant, CantDec, MetCalcId, Precio,
                                      PorcDtoRgo, ImpDtoRgo, Factor, IvaNoDiscrim));
}

// Writes into the line Lines stands on; it neither looks for a line nor appends one, so the caller
// must position or insert it first. With Lines open, an empty reply raises an error.
void ApplyCbteDetLinea(TClientDataSet& Lines, TClientDataSet& Taxes, const Variant& Reply)
{
    using namespace BizCliUnit;
    if (!Lines.Active())
        return;
    TClientDataSet reply;
    loadReply(reply, Reply);
    TClientDataSet* replyTaxes = nestedTaxes(reply);
    for (reply.First(); !reply.Eof(); reply.Next()) {
        editRow(Lines);
        copyFields(reply, Lines, {u"ART_ID"_qs, u"DESCRIPCION"_qs, u"COD_ART"_qs});
        // An empty provider code does not erase the one already on the line; the price list below
        // follows the same rule with a number of 0 or less.
        if (const QString provider = field(reply, u"COD_ART_PROV")->AsString(); !provider.isEmpty())
            field(Lines, u"COD_ART_PROV")->SetAsString(provider);
        field(Lines, u"DEP_ID")->SetAsInteger(field(reply, u"DEP_ID")->AsInteger());
        field(Lines, u"CANT")->SetAsFloat(
            RoundDecimals(4, Currency::fromDouble(field(reply, u"CANT")->AsFloat())).toDouble());
        field(Lines, u"BORRAR_ITEM")->SetAsString(u"N"_qs);
        if (const int list = field(reply, u"LST_PR_ID")->AsInteger(); list > 0)
            field(Lines, u"LST_PR_ID")->SetAsInteger(list);
        copyCurrencies(reply, Lines, pricedLineAmounts);
        // The client's own line key is given to the tax rows, whatever key the reply carries,
        // because the whole reply concerns this one line.
        replaceLineTaxes(Taxes, *replyTaxes, field(Lines, u"CBTEDET_ID")->Value(), true);
        Taxes.First();
        // A new line is posted before its first tax row; the caller posts it.
        editRow(Lines);
    }
}

// Reprices every line in one server call after the global discount changes. Lines and taxes are
// packed before the first change, so the server calculates from one consistent state. The cursor
// stays on the last line found.
void RecalcCbteDet(TMDC& MDC, int CantDec)
{
    using namespace BizCliUnit;
    TClientDataSet& lines = *MDC.tbCbteDet;
    if (!lines.Active() || lines.IsEmpty())
        return;
    TClientDataSet& taxes = *MDC.tbCbteDetImpto;
    // Worked out once, so the same factor applies to every line.
    const Currency factor = MDC.CalcDtoRgoFactor(CantDec);
    lines.CheckBrowseMode();
    TClientDataSet reply;
    lines.DisableControls();
    const auto enable = qScopeGuard([&lines] { lines.EnableControls(); });
    const LinesAndTaxes sent = linesAndTaxes(lines, taxes);
    loadReply(reply, MDC.CalcCbteDetDtoRgo(sent.lines, sent.taxes, factor, CantDec));
    TClientDataSet* replyTaxes = nestedTaxes(reply);
    for (reply.First(); !reply.Eof(); reply.Next()) {
        const Variant lineId = field(reply, u"CBTEDET_ID")->Value();
        // Matched by key, not by position; reply rows without a line here are skipped. Locate also
        // brings that line's taxes into view, which replaceLineTaxes relies on.
        if (!lines.Locate(u"CBTEDET_ID"_qs, lineId))
            continue;
        // Edits the line just when an amount differs, so lines the discount does not affect stay
        // out of the change log.
        if (!sameValues(reply, lines, repricedLineAmounts)) {
            lines.Edit();
            copyCurrencies(reply, lines, repricedLineAmounts);
        }
        // This reply holds the taxes of many lines, so they are picked by the line's key.
        replaceLineTaxes(taxes, *replyTaxes, lineId, false);
        // The line may never have been edited, or replacing its taxes may have posted it already,
        // so the state is checked before posting.
        if (isEditing(lines))
            lines.Post();
    }
}

namespace BizCliUnit {

// The footer reads of a line only its key, quantity, final price and
// totals: every line's recomputation sends every line, so the rest would
// only travel.
const QStringList footerColumns{u"CBTEDET_ID"_qs, u"CANT"_qs, u"PR_FINAL_DET_DR"_qs, u"IMPORTE"_qs,
                                u"PR_NETO_DET_DR_TOTAL"_qs, u"PR_FINAL_DET_DR_TOTAL"_qs};

void calcCbtePie(TMDC& MDC, const Variant& Lines, const Variant& Taxes, TClientDataSet& DtoRgo, int CantDec,
                 bool Opcion1, bool Opcion2, bool MostrarImptos)
{
    TClientDataSet& footer = *MDC.tbCbtePie;
    {
        // Each footer row reverted refreshes every view sharing its change
        // log, the lines' grid too: the grids follow once, when all is done.
        const DisabledControls quietLines(*MDC.tbCbteDet);
        const DisabledControls quietTaxes(*MDC.tbCbteDetImpto);
        const DisabledControls quietFooter(footer);
        // The tax rows hidden without itemised VAT are replaced as well.
        footer.SetFiltered(false);
        // Without this, each recalculation would append its rows to those of the previous one.
        discardFooterChanges(footer);
        TClientDataSet reply;
        loadReply(reply, MDC.CalcCbtePie(Lines, Taxes, rowsPacket(DtoRgo), CantDec, Opcion1, Opcion2));
        for (reply.First(); !reply.Eof(); reply.Next()) {
            footer.Append();
            copyFields(reply, footer, footerAmounts);
            footer.Post();
        }
    }
    // Runs before the filter below, while every footer row is in view, and after the block, so the
    // views already follow again.
    CalcCbteTotImptos(MDC);
    // Where VAT is not itemised and the taxes were not asked for, rows from order 100 up are
    // hidden, not removed: order 1 stays visible, 105 does not, and their amounts remain in the
    // header totals.
    if (field(*MDC.tbCbte, u"DISCRIMINA_IVA")->AsString() == u"N" && !MostrarImptos) {
        footer.SetFilter(QStringLiteral("NRO_ORDEN < %1").arg(100));
        footer.SetFiltered(true);
    }
}

} // namespace BizCliUnit

// Works on the voucher's live datasets, where the taxes are nested in the lines. The lines travel
// with footerColumns alone, the taxes with all their stored columns.
void CalcCbtePie(TMDC& MDC, TClientDataSet& Det, TClientDataSet& DetImpto, TClientDataSet& DtoRgo, int CantDec,
                 bool Opcion1, bool Opcion2, bool MostrarImptos)
{
    using namespace BizCliUnit;
    const LinesAndTaxes sent = linesAndTaxes(Det, DetImpto, footerColumns);
    calcCbtePie(MDC, sent.lines, sent.taxes, DtoRgo, CantDec, Opcion1, Opcion2,
                MostrarImptos);
}

// Makes flat copies that CalcCbtePieRows can use later without the live datasets. Both are closed
// first, so a source that is closed leaves its copy closed instead of holding old rows.
void CopyCbteDetRows(TClientDataSet& Det, TClientDataSet& DetImpto, TClientDataSet& DetCopy,
                     TClientDataSet& DetImptoCopy)
{
    using namespace BizCliUnit;
    DetCopy.Close();
    DetImptoCopy.Close();
    const LinesAndTaxes copied = linesAndTaxes(Det, DetImpto);
    if (!copied.lines.isEmptyOrNull())
        DetCopy.SetData(copied.lines);
    if (!copied.taxes.isEmptyOrNull())
        DetImptoCopy.SetData(copied.taxes);
}

// The tax rows here are a plain table, not a detail of the lines, so each dataset is packed by
// itself; linesAndTaxes would reject them.
void CalcCbtePieRows(TMDC& MDC, TClientDataSet& DetRows, TClientDataSet& DetImptoRows, TClientDataSet& DtoRgo,
                     int CantDec, bool Opcion1, bool Opcion2, bool MostrarImptos)
{
    using namespace BizCliUnit;
    calcCbtePie(MDC, rowsPacket(DetRows, footerColumns), rowsPacket(DetImptoRows), DtoRgo, CantDec, Opcion1, Opcion2,
                MostrarImptos);
}

void CalcCbteTotImptos(TMDC& MDC)
{
    using namespace BizCliUnit;
    TClientDataSet& header = *MDC.tbCbte;
    // Totals are written just into a header being edited or inserted, and the caller posts it;
    // otherwise the call changes nothing.
    if (!isEditing(header))
        return;
    const Currency global = sumFooter(MDC, 100, 199, u"S"_qs);
    const Currency computed = sumFooter(MDC, 100, 199, QString());
    const Currency perception = sumFooter(MDC, 1, 1, u"S"_qs);
    field(header, u"TotImptoGlob")->SetAsCurrency(global);
    field(header, u"TotImpto")->SetAsCurrency(computed);
    field(header, u"TotPercep")->SetAsCurrency(perception);
    field(header, u"TotImptos")->SetAsCurrency(global + computed);
    // With 10 global, 21 computed and 3 of perception, TotImptos gets 31 and TotImptosPerceps 34.
    field(header, u"TotImptosPerceps")->SetAsCurrency(global + computed + perception);
}

Currency PrecioConImpuestos(TMDO& MDO, int ArtId, int PerfilId, Currency Precio)
{
    using namespace BizCliUnit;
    // A zero or negative price comes back unchanged, without opening the taxes.
    if (Precio <= Currency())
        return Precio;
    TClientDataSet& taxes = *MDO.tbArtImpto;
    // Set before the opening, so the dataset is closed on every return and also if a later step
    // throws.
    const auto close = qScopeGuard([&taxes] { taxes.Close(); });
    MDO.OpenArtImpto(ArtId, PerfilId);
    if (!taxes.Active() || taxes.IsEmpty())
        return Precio;
    Currency fixed;
    Currency rate;
    for (taxes.First(); !taxes.Eof(); taxes.Next()) {
        const Currency amount = field(taxes, u"MONTO_IMPTO")->AsCurrency();
        // A row counts as a fixed amount or as a rate, never both: with a positive MONTO_IMPTO its
        // ALICUOTA is ignored.
        if (amount > Currency())
            fixed += amount;
        else
            rate += field(taxes, u"ALICUOTA")->AsCurrency();
    }
    // Rates are added up and applied once, not one upon another, and fixed amounts carry no rate.
    // A price of 100 with rates 21 and 3 and a fixed 5 gives 124 + 5 = 129.
    return withRate(Precio, rate) + fixed;
}

// Gives 0 both for a closed dataset and when no row has order 1. When one is found, the cursor
// stays on it.
Currency GetImptoMontoOrden1(TClientDataSet& DataSet)
{
    using namespace BizCliUnit;
    if (!DataSet.Active())
        return Currency();
    DataSet.DisableControls();
    const auto enable = qScopeGuard([&DataSet] { DataSet.EnableControls(); });
    if (!DataSet.Locate(u"NRO_ORDEN"_qs, Variant(1)))
        return Currency();
    return field(DataSet, u"MONTO_IMPTO")->AsCurrency();
}

namespace BizCliUnit {

TArtSerialesExistOpener& artSerialesExistOpener()
{
    // Created at first use, so an opener can be registered during program start whatever the order
    // of initialisation.
    static TArtSerialesExistOpener opener;
    return opener;
}

} // namespace BizCliUnit

// Replaces any earlier opener; storing an empty one makes ShowArtSerialesExist raise its error
// again.
void RegisterArtSerialesExist(TArtSerialesExistOpener Opener)
{
    BizCliUnit::artSerialesExistOpener() = std::move(Opener);
}

void ShowArtSerialesExist(const Variant& Lista)
{
    // Registration has to come first: with no opener stored, the call ends in this error instead
    // of calling an empty one.
    if (!BizCliUnit::artSerialesExistOpener())
        RaiseCliError(QStringLiteral("El control de existencias de números de serie no está disponible."));
    BizCliUnit::artSerialesExistOpener()(Lista);
}
