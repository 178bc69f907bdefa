#pragma once

#include "qntrcli/core/uBzoCtaServices.h"

#include <QList>
#include <QString>

#include <memory>

class QObject;

class TCuentas;

// The account picker: the clerk types an account number and presses Enter
// (several accounts with the number: the default one), or picks with the
// search button; dialogs may preselect the user's account of a type at this
// computer, an entity's default account or an account by id.
class TfrmCuenta : public TfrmCustomCuenta
{
    Q_OBJECT

public:
    explicit TfrmCuenta(QWidget* parent = nullptr);
    ~TfrmCuenta() override;

    int CtaID() const override { return m_ctaID; }
    const QString& NroCta() const override { return m_nroCta; }
    const QString& Cuenta() const override { return m_cuenta; }
    const QString& CtaTipo() const override { return m_ctaTipo; }
    const QString& CtaEstado() const override { return m_ctaEstado; }
    int CtaTipoID() const override { return m_ctaTipoID; }
    int CtaTipoRaiz() const override { return m_ctaTipoRaiz; }
    int PrevCtaID() const { return m_prevCtaID; }
    TCuentas& GetCuentas();

    // Read only also hides the code edit's buttons.
    void SetReadOnly(bool Value);
    void SetAllowClear(bool Value) override;
    // The number alone, for a panel too narrow for the account's name.
    void ShowNumberOnly();
    void SetCtaID(int CtaID) override;
    void SetCtaTipoUsrPc(int CtaTipoID) override;
    void SetEntidad(int BzoID, int ID, int CtaTipoID) override;
    bool SelectCta() override;
    void Clear() override;
    void ResetFiltro() override;
    void FocusEdit() override;
    void DisplayCta();

    // The code edit's buttons.
    static constexpr int SearchButton = 0;
    static constexpr int ClearButton = 1;

protected:
    void CodeButtonClick() override;
    void CodeEnter(const QString& Typed) override;
    bool Chosen() const override { return m_ctaID > 0; }
    QString LoadedCode() const override { return m_nroCta; }

private:
    void buttonClick(int Index);
    // Loads the chosen account by id with the frame's permission check.
    void loadChosen();
    void leaveTabOrder();

    std::unique_ptr<TCuentas> m_cuentas;
    int m_ctaID = -1;
    int m_prevCtaID = -1;
    QString m_nroCta;
    QString m_cuenta;
    QString m_ctaTipo;
    QString m_ctaEstado;
    int m_ctaTipoID = 0;
    int m_ctaTipoRaiz = 0;
};

// Looks up the account numbers typed into the pickers among a form's
// components and not confirmed with Enter: saved with F10 from the box, the
// number would otherwise give way to the account shown before.
void LookUpTypedCtas(const QList<QObject*>& Components);
