/*
 * Fills two client lists for a cash box, its cash by currency and its other values, and adds up
 * what is marked to move out. The constructor creates both datasets on the owner form; the load
 * methods reopen them with the account as parameter and then hook the field the clerk writes. That
 * hook and the bulk tick meet in changed(), which m_silent mutes while code rather than the clerk
 * writes rows. The totals come from a cloned cursor and read the row in edit from the list itself,
 * so they are right before anything is posted.
 */
#include "qntrcli/treasury/CajaValoresLists.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uCustomDM.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDL.h"
#include "vcl/CursorSnapshot.h"
#include "vcl/Form.h"
#include "vcl/MessageDialogs.h"

#include <QScopeGuard>

namespace CajaValoresListsUnit {

constexpr int MovimientoNormal = 1;

TFBClientDataSet* makeList(TForm& owner, const char* name, const char* provider)
{
    auto* list = owner.CreateComponent<TFBClientDataSet>(QString::fromLatin1(name));
    list->SetRemoteServer(&TCustomDM::Find<TMDC>()->shcMDC());
    list->SetProviderName(QString::fromLatin1(provider));
    list->SetNegativeKeys(false);
    list->SetFetchOnDemand(false);
    list->Params().CreateParam(ftInteger, QStringLiteral("CTA_ID"), TParamType::Input);
    return list;
}

// The row being edited counts with what the clerk typed in it, not yet posted.
Currency sum(TFBClientDataSet& list, const char* field, bool onlySelected)
{
    // A closed or empty list totals zero, so the totals may be asked for before any box is loaded.
    if (!list.Active() || list.IsEmpty())
        return Currency();
    // In the list's own order, so the edited row is found by its number.
    TClientDataSet rows;
    // The clone has its own position over the same rows, so the walk below does not move the
    // clerk's current row or end its edit.
    rows.CloneCursor(&list, false);
    // -1 equals no record number, so with no row in edit every row is read from the clone.
    const int edited = list.State() == dsEdit ? list.RecNo() : -1;
    Currency total;
    for (rows.First(); !rows.Eof(); rows.Next()) {
        // With posted rows of 100 and 50, and 80 just typed over the 50, the clone still reads 50
        // while the list's edit buffer gives 80, so the total is 180.
        const TClientDataSet& row = rows.RecNo() == edited ? static_cast<const TClientDataSet&>(list) : rows;
        if (!onlySelected || row.FieldByName(QStringLiteral("SELEC"))->AsString() == u"S")
            total += row.FieldByName(QString::fromLatin1(field))->AsCurrency();
    }
    return total;
}

} // namespace CajaValoresListsUnit

TCajaValoresLists::TCajaValoresLists(TForm& Owner)
    : tbEfvoDisp(CajaValoresListsUnit::makeList(Owner, "tbEfvoDisp", "prEfvoDisp"))
    , tbValCtasMov(CajaValoresListsUnit::makeList(Owner, "tbValCtasMov", "prValCtasMov"))
{
    tbValCtasMov->Params().CreateParam(ftSmallint, QStringLiteral("CTAMOV_EST_ID"), TParamType::Input);
    // The cash list shows its empty row before any box is read.
    tbEfvoDisp->AddField(QStringLiteral("MDA_ID"), ftSmallint);
    tbEfvoDisp->AddField(QStringLiteral("MONEDA"), ftString, 10)->SetDisplayLabel(QStringLiteral("Moneda"));
    for (const auto& [name, label] : {std::pair{"IMPORTE", "Importe"}, std::pair{"IMP_MOV", "Importe Mov."}}) {
        TField* amount = tbEfvoDisp->AddField(QString::fromLatin1(name), ftBCD);
        amount->SetPrecision(18);
        amount->SetScale(2);
        amount->SetDisplayLabel(QString::fromLatin1(label));
        amount->SetDisplayFormat(QStringLiteral("#,##0.00"));
    }
}

// The footer follows the amount or tick as the clerk writes it: a grid's cell
// leaves its row in edit until the clerk moves to another row.
void TCajaValoresLists::watch(TFBClientDataSet& List, const char* Field)
{
    // The assignment replaces any earlier handler, so hooking the same field again after a reload
    // does not run OnChanged twice. The handler holds this object's address, which must stay valid
    // while the field can change.
    List.FieldByName(QString::fromLatin1(Field))->OnChange = [this](TField&) { changed(); };
}

void TCajaValoresLists::PostPending()
{
    // CheckBrowseMode ends a pending edit or insert and does nothing to a list already browsing.
    // It needs an open dataset, hence the Active test.
    for (TFBClientDataSet* list : {tbEfvoDisp, tbValCtasMov})
        if (list->Active())
            list->CheckBrowseMode();
}

void TCajaValoresLists::changed()
{
    if (!m_silent && OnChanged)
        OnChanged();
}

void TCajaValoresLists::LoadEfectivo(int CtaID)
{
    tbEfvoDisp->Close();
    tbEfvoDisp->Params().ParamByName(QStringLiteral("CTA_ID")).SetValue(CtaID);
    tbEfvoDisp->Open();
    tbEfvoDisp->FieldByName(QStringLiteral("IMP_MOV"))->SetReadOnly(false);
    if (tbEfvoDisp->IsEmpty())
        ShowEfectivoVacio();
    watch(*tbEfvoDisp, "IMP_MOV");
}

void TCajaValoresLists::ShowEfectivoVacio()
{
    TFBClientDataSet& cash = *tbEfvoDisp;
    // Reached with the list open but empty, from LoadEfectivo, or still closed, when the dataset
    // is built locally from the fields the constructor added. The row is appended without looking
    // for others, so call it only on an empty or closed list.
    if (!cash.Active())
        cash.CreateDataSet();
    for (const char* name : {"MONEDA", "MDA_ID", "IMPORTE", "IMP_MOV"})
        cash.FieldByName(QString::fromLatin1(name))->SetReadOnly(false);
    // Writing IMP_MOV below could run a handler set earlier. The previous flag is put back on
    // every way out, exceptions included, so silent stretches can nest.
    const bool silent = std::exchange(m_silent, true);
    const auto restore = qScopeGuard([this, silent] { m_silent = silent; });
    const int base = ParamSys().MonedaBase;
    cash.Append();
    cash.FieldByName(QStringLiteral("MDA_ID"))->SetAsInteger(base);
    cash.FieldByName(QStringLiteral("MONEDA"))->SetAsString(TCustomDM::Find<TMDL>()->GetMonedaName(base));
    cash.FieldByName(QStringLiteral("IMPORTE"))->SetAsCurrency(Currency());
    cash.FieldByName(QStringLiteral("IMP_MOV"))->SetAsCurrency(Currency());
    cash.Post();
    watch(cash, "IMP_MOV");
}

void TCajaValoresLists::LoadValores(int CtaID)
{
    const auto hourglass = NewCursorSnapshot();
    TFBClientDataSet& values = *tbValCtasMov;
    values.Close();
    values.Params().ParamByName(QStringLiteral("CTA_ID")).SetValue(CtaID);
    values.Params().ParamByName(QStringLiteral("CTAMOV_EST_ID")).SetValue(CajaValoresListsUnit::MovimientoNormal);
    values.Open();
    // The clerk ticks what the box lists.
    values.FieldByName(QStringLiteral("SELEC"))->SetReadOnly(false);
    watch(values, "SELEC");
}

void TCajaValoresLists::Close()
{
    tbEfvoDisp->Close();
    tbValCtasMov->Close();
}

Currency TCajaValoresLists::GetTotalEfectivo() const { return CajaValoresListsUnit::sum(*tbEfvoDisp, "IMP_MOV", false); }

Currency TCajaValoresLists::GetEfectivoDisponible() const
{
    return CajaValoresListsUnit::sum(*tbEfvoDisp, "IMPORTE", false);
}

Currency TCajaValoresLists::GetTotalValores() const { return CajaValoresListsUnit::sum(*tbValCtasMov, "IMPORTE", true); }

void TCajaValoresLists::CheckEfectivoDisponible() const
{
    // Equal amounts pass: with 500 available, moving 500 gives no warning and moving 501 does.
    if (GetEfectivoDisponible() < GetTotalEfectivo())
        MsgWarning(QStringLiteral("El total de efectivo a mover es mayor que el disponible.\r\n"
                                  "Esto generará incosistencia en la caja."));
}

void TCajaValoresLists::SelectAllValores(bool Selected)
{
    TFBClientDataSet& values = *tbValCtasMov;
    if (!values.Active() || values.IsEmpty())
        return;
    {
        // The flag is restored at the end of this inner block, before changed() is called; in one
        // scope with that call, the single notification would be muted too.
        const bool silent = std::exchange(m_silent, true);
        const auto restore = qScopeGuard([this, silent] { m_silent = silent; });
        const auto keep = values.GetBookmark();
        values.DisableControls();
        for (values.First(); !values.Eof(); values.Next()) {
            values.Edit();
            values.FieldByName(QStringLiteral("SELEC"))->SetAsString(Selected ? u"S"_qs : u"N"_qs);
            values.Post();
        }
        if (values.BookmarkValid(keep))
            values.GotoBookmark(keep);
        values.EnableControls();
    }
    changed();
}

void TCajaValoresLists::SelectEfectivo(bool Selected)
{
    TFBClientDataSet& cash = *tbEfvoDisp;
    if (!cash.Active() || cash.IsEmpty())
        return;
    cash.Edit();
    // This write runs the handler watch() set, so changed() is not called here as it is in
    // SelectAllValores. With an IMPORTE of 1200 it writes 1200, or 0 when unselected.
    cash.FieldByName(QStringLiteral("IMP_MOV"))
        ->SetAsCurrency(Selected ? cash.FieldByName(QStringLiteral("IMPORTE"))->AsCurrency() : Currency());
    cash.Post();
}

Variant TCajaValoresLists::ExtraData()
{
    PostPending();
    return Variant::arrayOf({tbEfvoDisp->DataWithRows(), tbValCtasMov->DataWithRows()});
}
