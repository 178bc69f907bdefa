/*
 * Manages the global discount or surcharge of a voucher, kept as a row of tbCbteDtoRgo in the MDC
 * module. Every operation on it first calls HasDtoRgoGlobal, which both answers whether the row
 * exists and leaves the dataset standing on it. The subtotal it applies to is read from the
 * voucher's footer, tbCbtePie. Hosts follow the changes through events fired before and after each
 * one.
 */
#include "qntrcli/vouchers/uFrameDtoRgo.h"

#include "common/ToolBox.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/vouchers/uCbteDtoRgo.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"

#include <QHBoxLayout>
#include <QToolBar>

namespace FrameDtoRgoUnit {

constexpr int GlobalClasif = 2;
constexpr int SubtotalOrder = -100;

TAction* action(TfrmDtoRgo& frame, const QString& name, const QString& hint)
{
    auto* made = frame.CreateComponent<TAction>(name, &frame);
    made->SetCaption(hint);
    made->SetHint(hint);
    return made;
}

// Hosts may leave any of the events unset; those are skipped.
void fire(const TfrmDtoRgo::TNotifyEvent& event)
{
    if (event)
        event();
}

} // namespace FrameDtoRgoUnit

TfrmDtoRgo::TfrmDtoRgo(QWidget* parent)
    : TFrame(parent)
    , acInsertDtoRgo(FrameDtoRgoUnit::action(*this, u"acInsertDtoRgo"_qs, u"Cargar Descuento/Recargo"_qs))
    , acDelDtoRgo(FrameDtoRgoUnit::action(*this, u"acDelDtoRgo"_qs, u"Borrar Descuento/Recargo"_qs))
    , m_toolBar(new QToolBar(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_toolBar);
    m_toolBar->addAction(acInsertDtoRgo);
    m_toolBar->addAction(acDelDtoRgo);
    acInsertDtoRgo->SetOnExecute([this](TAction&) { InsertDtoRgo(); });
    acDelDtoRgo->SetOnExecute([this](TAction&) { DeleteDtoRgo(); });
    acDelDtoRgo->SetOnUpdate([this](TAction& sender) { sender.SetEnabled(HasDtoRgoGlobal()); });
}

Currency TfrmDtoRgo::GetSubtotal() const
{
    TClientDataSet& footer = *MDC().tbCbtePie;
    if (!footer.Active())
        return Currency();
    TClientDataSet rows;
    // The search runs on a clone with its own cursor, so the footer shown on screen does not move.
    // With no subtotal row, or a closed footer, the result is zero.
    rows.CloneCursor(&footer, true);
    for (rows.First(); !rows.Eof(); rows.Next())
        if (rows.FieldByName(u"NRO_ORDEN"_qs)->AsInteger() == FrameDtoRgoUnit::SubtotalOrder)
            return RoundDecimals(CantDec, rows.FieldByName(u"BASE_IMPONIBLE"_qs)->AsCurrency());
    return Currency();
}

// Although const, this moves the cursor of the shared dataset when it finds the row, and the
// delete action's update calls it too. Code that needs another row current must locate it again.
bool TfrmDtoRgo::HasDtoRgoGlobal() const
{
    TClientDataSet& rows = *MDC().tbCbteDtoRgo;
    if (!rows.Active())
        return false;
    return rows.Locate(u"DTO_RGO_CLASIF_ID"_qs, Variant(FrameDtoRgoUnit::GlobalClasif));
}

bool TfrmDtoRgo::IsDtoRgoEmpty() const
{
    TClientDataSet& rows = *MDC().tbCbteDtoRgo;
    return !rows.Active() || rows.IsEmpty();
}

// Keeps the amount and works out the percentage again from the present subtotal, for use after the
// voucher's lines have changed. Returns true only if the row was rewritten.
bool TfrmDtoRgo::RecalcDtoRgoPorc()
{
    if (!HasDtoRgoGlobal())
        return false;
    TClientDataSet& row = *MDC().tbCbteDtoRgo;
    const Currency amount = row.FieldByName(u"IMP_DTO_RGO"_qs)->AsCurrency();
    // Leaving before Edit means a zero amount never puts the dataset in edit mode.
    if (amount.isZero())
        return false;
    row.Edit();
    row.FieldByName(u"PORC"_qs)->SetAsCurrency(DtoRgoPorcOfAmount(amount, GetSubtotal(), CantDec));
    row.Post();
    return true;
}

bool TfrmDtoRgo::InsertDtoRgo()
{
    using namespace FrameDtoRgoUnit;
    // Fired before the subtotal is read, so a handler can still bring the footer up to date. It
    // fires even if the dialog is then cancelled, while OnAfterDtoRgo follows only an accepted
    // one.
    fire(OnBeforeDtoRgo);
    const int result = HasDtoRgoGlobal() ? TdlgCbteDtoRgo::ExecuteEdit(CantDec, GetSubtotal())
                                         : TdlgCbteDtoRgo::ExecuteInsert(CantDec, GetSubtotal());
    if (result != mrOk)
        return false;
    fire(OnAfterDtoRgo);
    return true;
}

void TfrmDtoRgo::DeleteDtoRgo()
{
    using namespace FrameDtoRgoUnit;
    if (!HasDtoRgoGlobal())
        return;
    // The handler must leave the cursor where it is, because Delete removes whatever row is
    // current.
    fire(OnBeforeDelDtoRgo);
    MDC().tbCbteDtoRgo->Delete();
    fire(OnAfterDelDtoRgo);
}

void TfrmDtoRgo::CloseData()
{
    MDC().tbCbteDtoRgo->Close();
}

#include "moc_uFrameDtoRgo.cpp"
