#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/Variant.h"
#include "qntrcli/core/uDataBaseDialog.h"
#include "qntrcli/vouchers/uCustomCbteSnapshot.h"

#include <memory>
#include <optional>

class QShowEvent;
class TAction;
class TButton;
class TCbteConfig;
class TCbteDef;
class TMemo;
class TPageControl;
class TTalonario;

// The base of every dialog that issues a voucher of one process: it holds the
// process's definition, due-date configuration and voucher book, proposes
// point of sale, number and letter, validates the header in a fixed order,
// completes it and saves it; after the save it asks for the electronic
// authorisation, mails the voucher and makes its journal entry. Descendants
// bind the dataset, the entity, the account and the lines.
class TdlgCustomCbte : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCustomCbte(QWidget* owner = nullptr);
    ~TdlgCustomCbte() override;

    int PrcID = 0;
    std::unique_ptr<TCbteDef> CbteDef;
    std::unique_ptr<TCbteConfig> CbteConfig;
    std::unique_ptr<TTalonario> Talonario;
    int EntidadID = 0;
    int CtaID = 0;
    TFBClientDataSet* DetDataSet = nullptr;
    Variant CtaTipoFilter;
    int TalIDPedido = -1;
    int PtoVtaPedido = -1;

    // Definition properties and book values the descendants read.
    bool UsaTalonario() const;
    bool GenObligacion() const;
    bool CtrlCCteSaldo() const;
    bool CtaRequired() const;
    bool GeneraAsiento() const;
    bool GenAsiOnline() const;
    bool AsiErrorHide() const;
    bool ArtDscrEdit() const;
    bool BzoNotasView() const;
    bool EntGenEnabled() const;
    bool EntGenDefault() const;
    bool UsaSmartBar() const;
    bool SmartBarMix() const;
    int GetSmartBarOpt() const;
    QString GetStockOperacion() const;
    int GetCtaCajeroId() const;
    int GetCDefCuotaId() const;
    int GetCtaTipoDefId() const;
    Variant GetCtaMovOperId() const;
    int GetCondVtaId() const;
    int GetCbteEstId() const;
    bool TieneValores() const;
    int GetCantDec() const;
    int GetMetCalcId() const;
    int GetPtoVta() const;
    QString GetCbteLetra() const;
    QString FormatCbteNro();
    void SetCbteLetra(const QString& Letra);
    bool SelectTalonario();
    bool HasTalonario() const;
    bool HasCbteConfig() const;
    void GetCtaTipoFilter(Variant& Value) const { Value = CtaTipoFilter; }
    int GetSistemaIvaClasif();
    bool IsFPValoresEmpty() const;
    Currency GetFPValoresTotal() const;
    Currency GetCbteImporte() const;
    void SetCbteImporte(Currency Importe) { m_cbteImporte = Importe; }
    void ClearFPValores();
    void ClearCbteDtoRgo();
    void ClearCuenta();
    // NOTA of the record as typed in the note tab; empty clears it.
    void StoreNota();

    void LoadCbteConfig(int CbteDefID);
    void ApplyVencConfig();
    void RecalcVencimientos(TDateTime Fecha);
    void SetCbteCaption();

    void CheckEntidad();
    void CheckCondVta();
    void CheckPeriodoValido();
    void CheckFechasVenc();
    void CheckFecIngreso();
    void CheckFechaValores();
    // Warns once about a line whose article was removed before the issue date.
    void CheckArtFecBaja(TFBClientDataSet* DataSet, const QString& Text);
    void SetDetSaldoImporte(bool OnlyZero);
    void ClearDetSaldo();
    // The user's daily cash-deposit limit is in force and this amount passes it.
    bool ExceedsDepEfvoLimit(int ID, TDateTime Fecha, Currency Importe);

    // Prints the saved voucher; a failure is shown and the voucher stays saved.
    void PrintSavedCbte(int CbteID);

    // The after-save actions.
    bool SolicitarCAE();
    bool MailCbte();
    void GenAsiento();

    TPageControl* pcCbteFooter() const { return m_pcCbteFooter; }
    TMemo* memNota() const { return m_memNota; }
    TButton* btnClose() const { return m_btnClose; }
    TAction* acClose() const { return m_acClose; }

    // Once the clerk logged in again after the connection was lost in the
    // middle of this dialog's save: asks the server whether the voucher was
    // saved under its key and tells the clerk. A saved voucher goes on as
    // after any save; one not saved stays with its data to be saved again.
    // Lost while the next voucher was prepared, it is prepared again.
    void SessionRenewed() override;

    // The entry point of menu entries: a voucher of the process, continued.
    template <class T>
    static int NewCbte(int PRC_ID)
    {
        return Execute<T>({int(dmInsert), 1, PRC_ID});
    }

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;
    void AfterSave() override;
    // A new voucher counts as changed only for what the clerk did to it since
    // the dialog prepared it.
    bool IsDataModified() override;
    // The voucher as the dialog prepared it, the clerk's starting point. Taken
    // when the dialog shows it, after Cancel and after a continued insert
    // starts the next voucher, once every BeforeShow wrote its defaults.
    void RememberNewCbte();
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    // The sets of rows the clerk fills on the voucher: its lines, values and
    // discounts; a descendant with rows of its own adds them.
    virtual QList<TClientDataSet*> CbteRows() const;
    // The server said this voucher was saved before the connection was lost,
    // and the dialog has not yet gone on from it.
    bool CbteAlreadySaved() const { return m_savedCbte.has_value(); }

    virtual void CheckPagoTotal(bool Skip);
    virtual void CheckFormaPago();
    virtual void CheckTalonario();
    virtual int GetCbteNro();
    virtual void ResumenText(QString& Text);
    // The dialog's own refusals that need no server, run before the issue is
    // put to the clerk, so he is not asked about a voucher that cannot be saved.
    virtual void CheckBeforeConfirm() {}
    virtual void GetCondVtaRequiredMsg(QString& Text);
    virtual bool HasCtaTipoFilter() const;

    // Where the voucher is sent by mail: [sent, _, server's text].
    virtual Variant SendCbteMail(int CbteID);
    // The electronic-invoicing result window.
    virtual void ShowFactElecResult(bool IsError, const QString& Descripcion, const QString& Mensaje);
    // Where the authorisation of a saved voucher is asked for: the CAE reply.
    virtual Variant RequestCae(int WebServID, int CbteID);
    // Where the saved voucher's journal entry is made.
    virtual void MakeAsiento();

    void acOkExecute();
    void acCancelExecute();
    void acCloseExecute();

    int CbteID() const;

private:
    void loadCbteDef();
    bool isClientConfigDef() const;
    TField* field(const QString& Name) const;
    void confirmAndSave();
    void rememberSaveInDoubt();
    // After every BeforeShow, once the descendants' BeforeShow wrote their defaults too.
    void rememberPreparedCbte();
    // The save was repeated under its key, so the server answered with the
    // voucher it had: what the clerk changed since was not saved.
    void checkNoEditAfterSaved();

    // The key of the save the lost session left in doubt (empty when it was
    // lost before the key was made); none when no save was in doubt.
    std::optional<QString> m_saveInDoubt;
    // The number the server gave the voucher it saved before the loss.
    std::optional<QString> m_savedCbte;
    // The server answered this save: a loss after it came in a step that
    // follows the save, and the voucher holds what the server saved.
    bool m_saveAnswered = false;
    // Going on from a save answered before the loss: only the steps that
    // follow it are left, nothing is sent again.
    bool m_finishingAnsweredSave = false;
    bool m_newCbtePrepared = false;
    TCustomCbteSnapshot m_preparedCbte;
    Currency m_cbteImporte;
    int m_sistemaIvaClasif = -1;
    TPageControl* m_pcCbteFooter = nullptr;
    TMemo* m_memNota = nullptr;
    TButton* m_btnClose = nullptr;
    TAction* m_acClose = nullptr;
};
