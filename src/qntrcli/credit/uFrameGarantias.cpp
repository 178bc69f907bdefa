/*
 * Lets the user choose one guarantee of the member in CliID, by typing its number or through a
 * picker. Both ways fill the same public fields and then call OnChange while the guarantee's row
 * is open in the TMDO module. The owner must set CliID first, since the look-up and the picker
 * both use it. In these fields -1 means no value.
 */
#include "qntrcli/credit/uFrameGarantias.h"

#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/core/uRequireModule.h"
#include "qntrcli/credit/uSelectCliFzas.h"
#include "qntrcli/datamodules/uMDO.h"
#include "vcl/ModalResult.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScopeGuard>

namespace FrameGarantiasUnit {

constexpr int VehicleGroup = 4;

Variant value(const TClientDataSet& row, const char* name)
{
    return row.FieldByName(QString::fromLatin1(name))->Value();
}

} // namespace FrameGarantiasUnit

TfrmGarantias::TfrmGarantias(QWidget* parent)
    : TFrame(parent)
{
    edNroFza = CreateComponent<TTextEdit>(QStringLiteral("edNroFza"), this);
    edDescripcion = CreateComponent<TButtonEdit>(QStringLiteral("edDescripcion"), this);
    edDescripcion->SetReadOnly(true);
    edDescripcion->SetButtonsVisible(true);
    edDescripcion->OnButtonClick = [this](TButtonEdit&, int) { ButtonClicked(); };
    lbNroFza = new TLabel(QStringLiteral("Nro. Garantia :"), this);
    lbNroFza->setBuddy(edNroFza);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lbNroFza);
    layout->addWidget(edNroFza);
    layout->addWidget(edDescripcion, 1);
    // The filter catches Return and loss of focus in the number box; without it typed numbers
    // would never be looked up.
    edNroFza->installEventFilter(this);
}

void TfrmGarantias::Clear()
{
    // CliID is left alone and OnChange is not called, so the owner can empty the frame and go on
    // with the same member.
    CliFzaID = -1;
    NroFza = -1;
    FzaGrpID = -1;
    FzaGrupo.clear();
    Importe = Currency::fromInt(-1);
    FecVenc = TDateTime(-1);
    Descripcion.clear();
    edNroFza->clear();
    edDescripcion->clear();
}

void TfrmGarantias::show(const QString& RzSoc)
{
    // Group 4 shows the group text alone; any other group adds the name, as in "group - name". A
    // number of 0 or less leaves the box empty.
    Descripcion = FzaGrpID == FrameGarantiasUnit::VehicleGroup ? FzaGrupo : FzaGrupo + QStringLiteral(" - ") + RzSoc;
    edNroFza->setText(NroFza > 0 ? QString::number(NroFza) : QString());
    edDescripcion->setText(Descripcion);
}

bool TfrmGarantias::Select()
{
    Variant reply;
    // The reply is read up to index 10, hence at least 11 values. A cancelled or shorter reply
    // leaves the current guarantee untouched.
    if (ExecuteWithResult<TdlgSelectCliFzas>({CliID, QStringLiteral("S")}, reply) != mrOk || !reply.isArray()
        || reply.count() < 11)
        return false;
    const auto integer = [&](int i) { return reply[i].isEmptyOrNull() ? -1 : reply[i].toInt(); };
    CliFzaID = integer(0);
    NroFza = integer(4);
    FzaGrpID = integer(9);
    FzaGrupo = reply[10].toString();
    FecVenc = reply[5].isEmptyOrNull() ? TDateTime(-1) : reply[5].toDateTime();
    Importe = reply[6].isEmptyOrNull() ? Currency::fromInt(-1) : reply[6].toCurrency();
    show(reply[3].toString());
    return true;
}

void TfrmGarantias::LoadFromRow()
{
    using FrameGarantiasUnit::value;
    // Expects tbCliFianzas to be open on the wanted row. Nulls become -1, as in Select, so both
    // ways leave the fields in the same form.
    const TFBClientDataSet& row = *RequireModule<TMDO>().tbCliFianzas;
    const auto integer = [&](const char* name) {
        const Variant v = value(row, name);
        return v.isEmptyOrNull() ? -1 : v.toInt();
    };
    CliFzaID = integer("CLI_FZA_ID");
    NroFza = integer("NRO_FZA");
    FzaGrpID = integer("FZA_GRP_ID");
    FzaGrupo = value(row, "FZA_GRUPO").toString();
    const Variant due = value(row, "FEC_VENC");
    FecVenc = due.isEmptyOrNull() ? TDateTime(-1) : due.toDateTime();
    const Variant amount = value(row, "IMPORTE");
    Importe = amount.isEmptyOrNull() ? Currency::fromInt(-1) : amount.toCurrency();
    show(value(row, "RZ_SOC").toString());
}

void TfrmGarantias::FocusNro()
{
    if (edNroFza->isEnabled() && edNroFza->isVisible())
        edNroFza->setFocus();
}

void TfrmGarantias::fireWithRow()
{
    TMDO& mdo = RequireModule<TMDO>();
    // The row closes once OnChange returns, so a handler must read what it needs from it during
    // the call.
    const auto close = qScopeGuard([&mdo] { mdo.CloseCliFianza(); });
    mdo.OpenCliFianza(CliFzaID);
    if (OnChange)
        OnChange(*this, CliFzaID > 0);
}

void TfrmGarantias::NroEntered()
{
    const QString typed = edNroFza->text().trimmed();
    // Nothing to do for an empty box or the number already loaded: with NroFza 125, typing "125"
    // again causes no second look-up.
    if (typed.isEmpty() || typed == QString::number(NroFza))
        return;
    // Cleared before the search, so that afterwards a positive id tells eventFilter that a
    // guarantee was found.
    CliFzaID = -1;
    TMDO& mdo = RequireModule<TMDO>();
    bool found = false;
    {
        const auto close = qScopeGuard([&mdo] { mdo.CloseCliFianza(); });
        // Text that is not a number converts to 0 and is searched as such.
        mdo.OpenCliFianzaByNro(typed.toInt(), CliID);
        found = mdo.tbCliFianzas->Active() && !mdo.tbCliFianzas->IsEmpty();
        if (found) {
            LoadFromRow();
            // Called inside the block, before the guard closes the row that the handler may read.
            if (OnChange)
                OnChange(*this, CliFzaID > 0);
            return;
        }
    }
    // Not found by number, so the picker is offered. The block above has closed its row by now,
    // and fireWithRow opens the picked one.
    if (Select())
        fireWithRow();
}

void TfrmGarantias::ButtonClicked()
{
    if (Select())
        fireWithRow();
}

bool TfrmGarantias::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edNroFza) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                NroEntered();
                // Focus moves on only if the box is empty or a guarantee is loaded; otherwise the
                // key goes to the base class and the cursor stays here.
                if (edNroFza->text().trimmed().isEmpty() || CliFzaID > 0) {
                    focusNextChild();
                    return true;
                }
            }
        } else if (event->type() == QEvent::FocusOut) {
            // A number typed without Return is discarded: with 125 loaded, leaving the box on
            // "300" puts 125 back.
            edNroFza->setText(NroFza > 0 ? QString::number(NroFza) : QString());
        }
    }
    return TFrame::eventFilter(watched, event);
}
