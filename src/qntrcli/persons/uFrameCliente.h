#pragma once

#include "common/DateTime.h"
#include "qntrcli/core/uFramePicker.h"

#include <QString>

#include <functional>

class TAction;

// The client picker a voucher or view embeds: the client's code with an
// ellipsis that opens the client selector, and its name beside it. Enter
// looks the typed code up (of type CliTipoID when set) and opens the selector
// when nothing has it. The generic client ("CliGenID") is refused unless
// AllowGeneric; a refused client leaves the frame on the client it held.
// Withdrawn clients are shown in red. CliID is -1 when none.
class TfrmCliente : public TfrmPicker
{
    Q_OBJECT

public:
    using NotifyEvent = std::function<void(TfrmCliente& Sender)>;

    explicit TfrmCliente(QWidget* parent = nullptr);

    int CliID() const { return m_cliID; }
    int PerID() const { return m_perID; }
    QString CodCli() const { return m_codCli; }
    TDateTime FecBaja() const { return m_fecBaja; }
    QString IvaClasif() const { return m_ivaClasif; }
    int IvaClasifID() const { return m_ivaClasifID; }
    QString Cuit() const { return m_cuit; }
    int PlanID() const { return m_planID; }
    QString NroMatricula() const { return m_nroMatricula; }
    QString NroRegistro() const { return m_nroRegistro; }
    QString Departamento() const { return m_departamento; }

    bool AllowGeneric() const { return m_allowGeneric; }
    void SetAllowGeneric(bool Value);
    bool ShowCtaCte() const { return m_showCtaCte; }
    void SetShowCtaCte(bool Value) { m_showCtaCte = Value; }
    int CliTipoID() const { return m_cliTipoID; }
    void SetCliTipoID(int Value) { m_cliTipoID = Value; }
    int PrcID() const { return m_prcID; }
    void SetPrcID(int Value) { m_prcID = Value; }
    bool NotasEnabled() const { return m_notasEnabled; }
    void SetShowNotas(bool Value);
    void SetReadOnly(bool Value);

    // Before a client is loaded or a selector choice is taken.
    NotifyEvent OnBeforeChange;
    // When the counterparty data of the generic client are confirmed.
    NotifyEvent OnCbteDatos;

    // What "Ver Cuenta Corriente" opens for a client; until one is set the
    // link shows but does nothing.
    static void SetCtaCteViewer(std::function<void(int CliID)> Viewer);

    void SetCliID(int ID);
    // Takes the client from TMDO.tbCliente's current row.
    void LoadCliente();
    // Runs the selector; true when a client was chosen.
    bool SelectCliente();
    void SetCliGenerico();
    void DoSelect();
    void Clear();
    void FocusEdit();
    QString GetRzSoc() const;
    bool IsEmpty() const { return m_cliID < 1; }
    bool IsGenerico() const;
    bool IsBaja() const;
    bool CanShowCtaCte() const;
    void UpdateCtaCteLabel(bool Linked);
    void ShowNotas();
    // Enter in the code edit with the code it holds.
    void LookUpTypedCode();

    TLabel* lbCliente() const { return PickerLabel(); }
    TButtonEdit* edCodCli() const { return CodeEdit(); }
    TButtonEdit* edRzSoc() const { return NameEdit(); }
    TAction* acShowCtaCte() const { return m_acShowCtaCte; }

protected:
    void CodeButtonClick() override;
    void CodeEnter(const QString& Typed) override;
    bool Chosen() const override { return m_cliID > 0; }
    QString LoadedCode() const override { return m_codCli; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Opens the client by id, loads it when found and closes it again.
    void loadById(int ID);
    void paintEdits();
    void updateNameButtons();

    int m_cliID = -1;
    int m_perID = -1;
    QString m_codCli;
    TDateTime m_fecBaja;
    QString m_ivaClasif;
    int m_ivaClasifID = -1;
    QString m_cuit;
    int m_planID = -1;
    QString m_nroMatricula;
    QString m_nroRegistro;
    QString m_departamento;
    bool m_allowGeneric = false;
    bool m_showCtaCte = true;
    int m_cliTipoID = -1;
    int m_prcID = -1;
    bool m_notasEnabled = false;
    TAction* m_acShowCtaCte = nullptr;
};
