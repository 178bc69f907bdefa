#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/Variant.h"
#include "vcl/Frame.h"

#include <QString>

#include <functional>

class GridTableView;
class QSplitter;
class QToolBar;
class TDataSource;
class TFBClientDataSet;
class TLabel;
class TfrmCuenta;

// The values of the voucher being entered: on the left the value types its
// process accepts, on the right its values with their amounts and accounts.
// Values are added, edited and deleted through one dialog per value type on
// the voucher module's value rows, which the host saves with the voucher;
// the frame itself never talks to the server to save.
class TfrmValores : public TFrame
{
    Q_OBJECT

public:
    using NotifyEvent = std::function<void(TfrmValores& Sender)>;
    using ValTipoEvent = std::function<void(TfrmValores& Sender, int ValTipoID)>;

    explicit TfrmValores(QWidget* parent = nullptr);

    // ---- what the host sets
    int PrcID = 0;
    // The amount the voucher must be paid with; set before every insertion.
    Currency ImporteCbte;
    // The taxable base offered to a withholding.
    Currency BaseImponible;
    int ID = 0;
    int BzoID = 0;
    int PerID = -1;
    QString Titular;
    TDateTime FecCbte;
    bool ShowCptos = false;
    int CptoTipo = -1;
    int CbteImputID = 0;
    // The cashier account; 0 or less: none, and its picker is hidden.
    int CtaDstID = 0;
    // The host's values tool bar, whose buttons' actions follow ReadOnly.
    QToolBar* ToolBar = nullptr;

    NotifyEvent OnBeforeInsert;
    NotifyEvent OnBeforeEdit;
    ValTipoEvent OnAfterInsert;
    ValTipoEvent OnAfterEdit;
    ValTipoEvent OnDelete;

    // ---- components
    QWidget* pnlValTipos = nullptr;
    QWidget* nbValTipos = nullptr;
    TLabel* lbValores = nullptr;
    GridTableView* tvValTipos = nullptr;
    QSplitter* splitter = nullptr;
    TfrmCuenta* frmCuenta = nullptr;
    GridTableView* tvValores = nullptr;
    TDataSource* dsValTipos = nullptr;
    TDataSource* dsFPValores = nullptr;

    // Whether the value type has a dialog here (its own or the generic
    // one); the list offers those, and the cheques taken from a state
    // through the picker.
    static bool HasValorDialog(int ValTipoID);
    // What a voucher that must not take such cheques tells the clerk.
    static const QString& ChequeUsadoMessage();
    // Whether an edited value of the type is offered the pending amount.
    static bool TakesPendingOnEdit(int ValTipoID);

    // ---- life cycle
    void OpenData(int PRC_ID);
    void CloseData();

    // ---- queries
    bool IsEmpty();
    Currency GetTotalValores();
    Currency GetImportePendiente();
    Currency GetTotalValTipo(int ValTipoID);
    // Whether the process offers the type; the selected type stays selected.
    bool HasValTipo(int ValTipoID);
    bool LocateValID(int ValID);
    // Of the value type selected in the list.
    int GetValTipoID();
    QString GetValTipo();
    int GetValTipoCtaTipoID();
    int GetValTipoCtaTipoVirtualID();
    int GetValEstIniID();
    int GetValEstFinID();
    // The account of the selected type's account type assigned to the user at this computer.
    int GetDefaultCtaID();
    // Of the current value.
    int GetValorCtaTipoID();
    int GetValorCtaTipoVirtualID();
    // Whether a received cheque among the values backs an economic aid still owed.
    bool HasChequeUsado();

    // ---- commands
    bool InsertValor();
    bool EditValor();
    void DeleteValor();
    void DeleteAllValores();
    // Opens the current value's viewer when it is a stored value.
    void ViewValor();
    // Appends the cheques the picker returned ([CTA_ID, CUENTA, VAL_IDs]) in
    // the selected type's final state; a cheque already among the values is
    // not added again.
    void AddChequesSelec(const Variant& Selected);
    void AddCtaToValores(int CtaID, int CtamovOperID);
    void AddEfectivoPendiente();
    void CheckAhorroMutual(int EntidadID, TDateTime Fecha);

    bool ShowValTipos() const { return m_showValTipos; }
    void SetShowValTipos(bool Value);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool Value);
    void FocusValTipos();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    TFBClientDataSet& values();
    TFBClientDataSet& types();
    // Opens the value type's dialog in a mode; true when it ended with OK.
    bool runDialog(int Mode, int ValTipoID, const VariantArray& Items);
    VariantArray dialogItems(int Mode, int ValTipoID);
    // Runs the cheque picker for the selected type; true when cheques were added.
    bool pickCheques(int ValTipoID);
    void run(const std::function<void()>& command);

    bool m_showValTipos = true;
    bool m_readOnly = false;
};
