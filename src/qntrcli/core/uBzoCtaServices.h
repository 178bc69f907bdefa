#pragma once

#include "common/Variant.h"
#include "qntrcli/core/uFrameData.h"
#include "qntrcli/core/uFramePicker.h"

#include <QString>

class QWidget;

// The accounts list of one owner (a client, a provider, a bank, the company's
// cash boxes) as the entity dialogs below the treasury embed it in their
// "Cuentas" page. The accounts are rows of the persons module's account list;
// they are edited in memory and saved with the entity.
class TfrmCustomBzoCta : public TfrmData
{
    Q_OBJECT

public:
    // The owner kind (BZO_ID): 1 client or member, 2 provider, 4 bank, 5 the company.
    int BzoID() const { return m_bzoID; }
    void SetBzoID(int Value) { m_bzoID = Value; }
    // The owner's id, set when the entity is loaded.
    int EntID() const { return m_entID; }
    void SetEntID(int Value) { m_entID = Value; }
    // The root of the account types offered (3 clients, 4 providers, 2 banks, 1 cash).
    int CtaTipoRaiz() const { return m_ctaTipoRaiz; }
    void SetCtaTipoRaiz(int Value) { m_ctaTipoRaiz = Value; }
    // The owner's name and code, set just before inserting: a new account is
    // named and numbered after them.
    const QString& CtaNombre() const { return m_ctaNombre; }
    void SetCtaNombre(const QString& Value) { m_ctaNombre = Value; }
    const QString& NroCtaPrefijo() const { return m_nroCtaPrefijo; }
    void SetNroCtaPrefijo(const QString& Value) { m_nroCtaPrefijo = Value; }
    // Whether the account dialog shows its print button.
    bool PrintButton() const { return m_printButton; }
    void SetPrintButton(bool Value) { m_printButton = Value; }

protected:
    using TfrmData::TfrmData;

private:
    int m_bzoID = 0;
    int m_entID = 0;
    int m_ctaTipoRaiz = 0;
    QString m_ctaNombre;
    QString m_nroCtaPrefijo;
    bool m_printButton = false;
};

// The account picker every dialog that needs an account embeds: the clerk
// types an account number and presses Enter, or picks one with the ellipsis.
// CtaID is below 1 while none is chosen.
class TfrmCustomCuenta : public TfrmPicker
{
    Q_OBJECT

public:
    // The chosen account, or -1.
    virtual int CtaID() const = 0;
    virtual const QString& NroCta() const = 0;
    virtual const QString& Cuenta() const = 0;
    // The chosen account's type and state names, its type and the type's root.
    virtual const QString& CtaTipo() const = 0;
    virtual const QString& CtaEstado() const = 0;
    virtual int CtaTipoID() const = 0;
    virtual int CtaTipoRaiz() const = 0;
    bool IsEmpty() const { return CtaID() < 1; }

    TLabel* lbCuenta() const { return PickerLabel(); }
    TButtonEdit* edCodCta() const { return CodeEdit(); }
    TButtonEdit* edCuenta() const { return NameEdit(); }

    // The account types offered: unassigned or 0 for none, an integer (a root
    // type when below 100, else one type) or an array of type ids.
    const Variant& CtaTipoFilter() const { return m_ctaTipoFilter; }
    void SetCtaTipoFilter(const Variant& Value) { m_ctaTipoFilter = Value; }
    // The owner (VW_CTAS.ID) the picker is restricted to when above 0.
    int EntID() const { return m_entID; }
    void SetEntID(int Value) { m_entID = Value; }
    // Whether loads check that the user may operate the account on this computer.
    bool CheckPerm() const { return m_checkPerm; }
    void SetCheckPerm(bool Value) { m_checkPerm = Value; }
    // Whether the clear button shows while an account is displayed.
    bool AllowClear() const { return m_allowClear; }
    virtual void SetAllowClear(bool Value) = 0;

    // Loads and shows an account by id (nothing when it is the chosen one);
    // OnChange follows.
    virtual void SetCtaID(int CtaID) = 0;
    // The account of that type assigned to the user on this computer.
    virtual void SetCtaTipoUsrPc(int CtaTipoID) = 0;
    // An entity's default account, of the preferred type when it has one.
    virtual void SetEntidad(int BzoID, int ID, int CtaTipoID) = 0;
    // Opens the picker; true when an account was chosen.
    virtual bool SelectCta() = 0;
    // No account chosen; fires no event.
    virtual void Clear() = 0;
    // No account, no owner, no type filter.
    virtual void ResetFiltro() = 0;
    virtual void FocusEdit() = 0;

protected:
    TfrmCustomCuenta(QWidget* parent)
        : TfrmPicker(parent, QStringLiteral("Cuenta :"), QStringLiteral("lbCuenta"), QStringLiteral("edCodCta"),
                     QStringLiteral("edCuenta"))
    {
    }

    void StoreAllowClear(bool Value) { m_allowClear = Value; }

private:
    Variant m_ctaTipoFilter;
    int m_entID = 0;
    bool m_checkPerm = true;
    bool m_allowClear = false;
};

// What the layers below the treasury need from it: its accounts frame and its
// account picker. The treasury library sets it once at start.
class IBzoCtaServices
{
public:
    virtual ~IBzoCtaServices() = default;

    // Both are children of Parent, which owns them.
    virtual TfrmCustomBzoCta* CreateBzoCtaFrame(QWidget* Parent) = 0;
    virtual TfrmCustomCuenta* CreateCuentaFrame(QWidget* Parent) = 0;
};

void SetBzoCtaServices(IBzoCtaServices* Services);
// Null while none is set.
IBzoCtaServices* BzoCtaServices();

// The frames named by Name under Parent; null while the treasury is not
// available, so that the page or field can be left out.
TfrmCustomBzoCta* CreateBzoCtaFrame(QWidget* Parent, const QString& Name);
TfrmCustomCuenta* CreateCuentaFrame(QWidget* Parent, const QString& Name);
