#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/Variant.h"
#include "qntrcli/vouchers/uCustomCbte.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;
class TAction;
class TButtonEdit;
class TCbteCondVtaBox;
class TDBDateEdit;
class TDataSource;
class TLookupComboBox;
class TTextEdit;
class TfrmCliente;
class TfrmCustomCuenta;
class TfrmPicker;

// The base of every voucher dialog addressed to a client or member: the
// client, the counterparty data line, the number with the book chooser, the
// dates, the sale condition and the account. Picking the client sets the
// letter from both VAT classes, the book and number of that letter, whether
// VAT is itemised, the IIBB perception and the client's default account; OK
// holds a current-account voucher against the account's limits.
class TdlgCustomCbteCli : public TdlgCustomCbte
{
    Q_OBJECT

public:
    using NotifyEvent = std::function<void(TdlgCustomCbteCli& Sender)>;
    using ConvenioEvent = std::function<void(TdlgCustomCbteCli& Sender, int ArtID, Currency Price)>;

    explicit TdlgCustomCbteCli(QWidget* owner = nullptr);
    ~TdlgCustomCbteCli() override;

    // The article of the agreement line in the detail; 0 for none.
    int FConvArtID = 0;
    // Whether an agreement adds its article line.
    bool FConvArtEnabled = true;
    // After every client change that found a client.
    NotifyEvent OnClienteChange;
    // After an agreement was applied, with its article and the line's price.
    ConvenioEvent OnConvenio;
    int FCliIvaClasifID = 0;
    // Passed by descendants to the footer's pricing.
    bool FPercepIIBB = false;
    // Whether the chosen account goes into the voucher.
    bool FUsaCuenta = true;

    QWidget* pnlCbteHeader = nullptr;
    TfrmCliente* frmCliente = nullptr;
    TTextEdit* edDatos = nullptr;
    // Null while the treasury lends no account picker.
    TfrmCustomCuenta* frmCta = nullptr;
    TDataSource* dsCondVta = nullptr;
    TLookupComboBox* cbCondVta = nullptr;
    TButtonEdit* edCbteNroText = nullptr;
    TDBDateEdit* edFecEmision = nullptr;
    TDBDateEdit* edFecVencimiento = nullptr;
    TAction* acTalonario = nullptr;
    TAction* acLoadCliGen = nullptr;
    TAction* acLoadCli = nullptr;
    TAction* acViewCliNotas = nullptr;

    void FormShow();
    void acTalonarioExecute();
    void edCbteNroTextPropertiesButtonClick();
    void acLoadCliGenExecute();
    void acLoadCliExecute();
    void acViewCliNotasExecute();
    void cbCondVtaPropertiesEditValueChanged();
    void edFecEmisionPropertiesEditValueChanged();

    void ClienteChanged(TfrmPicker& Sender, bool Found);
    void ShowCbteDatos();
    QString GetClienteHint() const;
    void ShowCbteNro();
    int GetConvCliId() const;
    void SetConvCliId(int ConvID);
    void ApplyConvenio(int ConvID);
    void SetPercepIIBB(bool Flag);
    void SetUsaCuenta(bool Flag);

protected:
    void FormCreate() override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void CheckTalonario() override;

private:
    void createHeader();
    void checkCtaLimites();
    void showClienteDatos();
    // Runs the issue-date handler when the date box changed the date.
    void fecEmisionEdited();
    TDateTime fecEmision() const;

    TDataSource* m_dsCbte = nullptr;
    std::unique_ptr<TCbteCondVtaBox> m_condVta;
    TDateTime m_shownFecEmision;
};
