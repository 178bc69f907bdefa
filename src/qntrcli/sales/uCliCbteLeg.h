#pragma once

#include "qntrcli/vouchers/uCbteLinesHeaderLink.h"
#include "qntrcli/vouchers/uCustomCbteCli.h"

#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class TCbteDepositsBox;
class TDBLookupComboBox;
class TDBTextEdit;
class TDataSource;
class TFBClientDataSet;
class TLookupComboBox;
class TPageControl;
class TTabSheet;
class TTextEdit;

// The legalization voucher (process 130): a notary has a document legalized
// on a numbered legalization sheet sold to him on an invoice. The voucher
// carries the process's legalization article as its only line, the document
// sheet, the legalization sheet and the notary's registry data; once saved
// it is notified to the notaries' registry and its form is printed.
class TdlgCliCbteLeg : public TdlgCustomCbteCli
{
    Q_OBJECT

public:
    explicit TdlgCliCbteLeg(QWidget* owner = nullptr);
    ~TdlgCliCbteLeg() override;

    // A continued series of legalizations of the process, with its article
    // and the holders' category; raises when the process has no article.
    static int NewCbte(int PRC_ID);

    // The legalization article of the process and the registry holders'
    // member category; the menu passes both after the process.
    int ArtLegID = -1;
    int TitPlanID = -1;

    TCbteDepositsBox* Deposits() const { return m_deposits.get(); }
    TPageControl* pcCbteDet = nullptr;
    TTabSheet* tsLegalizacion = nullptr;
    TDataSource* dsCbteLeg = nullptr;
    TDBLookupComboBox* cbTipoActo = nullptr;
    TDBLookupComboBox* cbFormato = nullptr;
    TDBTextEdit* edNroMatricula = nullptr;
    TTextEdit* edNroRegistro = nullptr;
    TDBLookupComboBox* cbCargo = nullptr;
    TLookupComboBox* cbTitular = nullptr;
    TDBTextEdit* edDocSerie = nullptr;
    TDBTextEdit* edDocNro = nullptr;
    QCheckBox* chkSinSerie = nullptr;
    TDBTextEdit* edLegSerie = nullptr;
    TDBTextEdit* edLegNro = nullptr;
    QPushButton* btnSelectLeg = nullptr;
    TDBTextEdit* edCliFactID = nullptr;
    QLabel* lbFactID = nullptr;
    QLabel* lbStatusImage = nullptr;
    QLabel* lbStatusText = nullptr;
    TAction* acSelectCbteLeg = nullptr;

    // The sheet's number as sold: series letters around the number.
    QString GetLegNroText() const;
    // Looks the sheet up on the server: refused when already legalized (unless
    // Force), else its invoice fills CLI_FACT_ID. Silent shows the refusal
    // instead of raising it.
    void CheckLegalizacion(bool Silent, bool Force = false);

    void ClienteChange();
    void AddArticuloLinea();
    void RecalcPie();
    void edLegNroExit();
    void edLegSerieExit();
    void acSelectCbteLegExecute();
    void lbFactIDClick();
    void chkSinSerieClick();
    void cbCargoChange();
    void cbTitularChange();

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;
    void ApplyData(bool& Handled) override;
    void ResumenText(QString& Text) override;
    void CheckPagoTotal(bool Skip) override;

private:
    void createLegalizationPage();
    void createStatusBar();
    void notifyRegistry(int CbteID);
    void printForm(int CbteID);
    void showStatus(int Image, const QString& Text, const QColor& Color);
    // The chosen category's name and code in the row.
    void showCargo();
    TFBClientDataSet& leg() const;
    bool legEditing() const;
    void setLeg(const char* Name, const Variant& Value);
    QString legText(const char* Name) const;
    int depID() const;

    std::unique_ptr<TCbteDepositsBox> m_deposits;
    TFBClientDataSet* m_reportes = nullptr;
    TFBClientDataSet* m_fact = nullptr;
    QString m_cliNroRegistro;
    int m_cliPlanID = -1;
    int m_lstPrID = -1;
    TCbteLinesHeaderLink m_linesLink;
};
