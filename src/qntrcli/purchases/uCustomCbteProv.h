#pragma once

#include "common/Currency.h"
#include "common/DateTime.h"
#include "common/Variant.h"
#include "qntrcli/vouchers/uCustomCbte.h"

#include <QString>

#include <functional>
#include <memory>

class QShowEvent;
class QWidget;
class TAction;
class TCbteCondVtaBox;
class TDBComboBox;
class TDBDateEdit;
class TDBTextEdit;
class TDataSource;
class TLookupComboBox;
class TTextEdit;
class TfrmCustomCuenta;
class TfrmPicker;
class TfrmProveedor;

// The question the duplicate check asks for a reply of the server's check
// of a provider's voucher number ([code, CID, number, date, amount]); empty
// when the reply names no voucher (code 0, or one that is not a number).
QString CbteRepetidoQuestion(const Variant& Reply);
// Asks that question when the server finds the provider's number on another
// voucher than CbteID (-1 for a new one); No focuses NumberBox and aborts.
void CheckCbteProvRepetido(int CbteDefID, int ProvID, int PtoVta, int CbteNro, const QString& Letra, int CbteID,
                           QWidget* NumberBox);

// The base of every voucher a provider issued to the company: the provider,
// the letter that follows from its VAT class, the provider's own point of
// sale, number and letter, the authorisation code (CAI or CAE) and its due
// date, the tax agency's voucher type, the purchase condition and the
// provider's account. OK checks the fiscal data in a fixed order and asks
// before saving a number already entered for the provider.
class TdlgCustomCbteProv : public TdlgCustomCbte
{
    Q_OBJECT

public:
    using NotifyEvent = std::function<void(TdlgCustomCbteProv& Sender)>;

    explicit TdlgCustomCbteProv(QWidget* owner = nullptr);
    ~TdlgCustomCbteProv() override;

    QWidget* pnlHeader = nullptr;
    TfrmProveedor* frmProveedor = nullptr;
    TTextEdit* edDatos = nullptr;
    // Null while the treasury lends no account picker.
    TfrmCustomCuenta* frmCta = nullptr;
    TDataSource* dsCondVta = nullptr;
    TLookupComboBox* cbCondVta = nullptr;
    TDBTextEdit* edCbtePtoVta = nullptr;
    TDBTextEdit* edCbteNro = nullptr;
    TDBComboBox* cbCbteLetra = nullptr;
    TDBDateEdit* edFecEmision = nullptr;
    TDBDateEdit* edFecVenc = nullptr;
    TDBDateEdit* edFecImput = nullptr;
    TAction* acLoadProvGen = nullptr;
    TAction* acProvEdit = nullptr;
    // After a provider was loaded.
    NotifyEvent OnProveedorChange;

    Currency GetTotPercepImptoGlob() const;
    // Fills the letter combo with the letters of the type; the one letter it
    // has, else the letter between the classes, else empty.
    QString LoadCbteLetras(int CbteTipoID, int IvaEmisorID, int IvaReceptorID);
    void CheckCbteRepetido();
    void CheckCAE();
    void CheckCAEFecVenc();
    void CheckAfipCbteTipo();
    void CheckCbteNro();
    void ShowCbteNro();
    void SetLetraFromAfipCbteTipo();

    void ProveedorChange(bool Found);
    void CbteDatosChange();
    void FormShow();
    void acLoadProvGenExecute();
    void acProvEditExecute();
    void cbCondVtaPropertiesEditValueChanged();
    void edFecEmisionPropertiesEditValueChanged();

protected:
    void FormCreate() override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    // The clerk starts typing the provider's code.
    void showEvent(QShowEvent* event) override;
    // The header's controls read and write the dialog's dataset.
    TDataSource* dsHeader() const { return m_dsHeader; }
    // The letter the definition fixes; empty when the provider decides it.
    const QString& DefLetra() const { return m_defLetra; }

private:
    void createHeader();
    bool hasField(const char* Name) const;
    QString fieldText(const char* Name) const;
    void setLetra(const QString& Letra);
    void showDatos(const QString& IvaClasif, const QString& Domicilio);
    void fecEmisionEdited();

    TDataSource* m_dsHeader = nullptr;
    QString m_defLetra;
    std::unique_ptr<TCbteCondVtaBox> m_condVta;
    TDateTime m_shownFecEmision;
};
