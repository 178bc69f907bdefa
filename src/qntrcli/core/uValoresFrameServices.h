#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"

#include <QString>

#include <functional>

class QToolBar;
class QWidget;

// The treasury's values frame as the voucher dialogs below the treasury hold
// it: the value types of the voucher's process and the values of the voucher
// being entered (the voucher module's value rows, saved with the voucher).
// The handle belongs to the frame's widget and goes with it.
class IValoresFrame
{
public:
    using NotifyEvent = std::function<void(IValoresFrame& Sender)>;
    using ValTipoEvent = std::function<void(IValoresFrame& Sender, int ValTipoID)>;

    virtual ~IValoresFrame() = default;

    // The frame to place in the dialog.
    virtual QWidget* Widget() = 0;

    // ---- life cycle: the value types of the process
    virtual void OpenData(int PrcID) = 0;
    virtual void CloseData() = 0;

    // ---- what the dialog sets before inserting
    // The amount the voucher must be paid with.
    virtual void SetImporteCbte(const Currency& Value) = 0;
    // The taxable base offered to a withholding.
    virtual void SetBaseImponible(const Currency& Value) = 0;
    // The entity the voucher is for: its business object and id.
    virtual void SetBzoID(int Value) = 0;
    virtual void SetID(int Value) = 0;
    // The entity's name, proposed as a card holder.
    virtual void SetTitular(const QString& Value) = 0;
    // The date new values take.
    virtual void SetFecCbte(TDateTime Value) = 0;
    // The imputed voucher; -1 none (withholdings then refuse).
    virtual void SetCbteImputID(int Value) = 0;
    // The cashier account; 0 or less hides its picker.
    virtual void SetCtaDstID(int Value) = 0;
    // The counterparty person, for the bank accounts of transfers.
    virtual void SetPerID(int Value) = 0;
    // The dialog's values tool bar, whose actions follow SetReadOnly.
    virtual void SetToolBar(QToolBar* Value) = 0;

    // ---- commands
    // True when a value was added or changed.
    virtual bool InsertValor() = 0;
    virtual bool EditValor() = 0;
    // Asks first; OnDelete follows a deletion.
    virtual void DeleteValor() = 0;
    // No question, no event.
    virtual void DeleteAllValores() = 0;
    virtual void ViewValor() = 0;
    virtual void FocusValTipos() = 0;
    // The whole pending amount as cash on the clerk's cash box at this computer.
    virtual void AddEfectivoPendiente() = 0;
    // The mutual-savings values belong to the member and fit the available balances.
    virtual void CheckAhorroMutual(int EntidadID, TDateTime Fecha) = 0;

    // ---- state and queries
    virtual bool ShowValTipos() const = 0;
    virtual void SetShowValTipos(bool Value) = 0;
    virtual bool ReadOnly() const = 0;
    virtual void SetReadOnly(bool Value) = 0;
    virtual bool IsEmpty() = 0;
    virtual bool HasValTipo(int ValTipoID) = 0;
    virtual Currency GetTotalValores() = 0;
    // The amount to cover less the values.
    virtual Currency GetImportePendiente() = 0;

    // Before a value is inserted (also before the pending amount goes into
    // cash) and edited; after an insertion, an edit and a deletion.
    NotifyEvent OnBeforeInsert;
    NotifyEvent OnBeforeEdit;
    ValTipoEvent OnAfterInsert;
    ValTipoEvent OnAfterEdit;
    ValTipoEvent OnDelete;
};

// What the layers below the treasury need to hold values: the values frame.
// The treasury library sets it once at start.
class IValoresFrameServices
{
public:
    virtual ~IValoresFrameServices() = default;

    // A child of Parent, which owns it.
    virtual IValoresFrame* CreateValoresFrame(QWidget* Parent) = 0;
};

void SetValoresFrameServices(IValoresFrameServices* Services);
// Null while none is set.
IValoresFrameServices* ValoresFrameServices();

// The frame named Name under Parent; null while the treasury is not
// available, so that the voucher can be left without values.
IValoresFrame* CreateValoresFrame(QWidget* Parent, const QString& Name);
