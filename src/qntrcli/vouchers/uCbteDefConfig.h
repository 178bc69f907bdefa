#pragma once

#include "midas/SharedConnection.h"
#include "qntrcli/core/uDataBaseDialog.h"

#include <memory>

class IArticleFrame;
class QRadioButton;
class TButton;
class TDBLookupComboBox;
class TDBTextEdit;
class TDataSource;
class TFBClientDataSet;
class TGroupBox;
class TLookupComboBox;

// "Configuración de Comprobante": the due dates, punitive rate, surcharge
// article and payment-code query of one voucher definition (the general
// module's configuration row). In insert mode the clerk first picks the
// definition; one already configured is then edited instead.
class TdlgCbteDefConfig : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCbteDefConfig(QWidget* owner = nullptr);
    ~TdlgCbteDefConfig() override;

    TDataSource* const dsCbteDefConfig;
    TFBClientDataSet* const tbCbteDefOblig;
    TFBClientDataSet* const tbExtFunction;
    TFBClientDataSet* const tbQuery;
    QWidget* const pnlCbte;
    TLookupComboBox* const cbCbteDef;
    QWidget* const pnlDatos;
    TDBLookupComboBox* const cbTasaPunit;
    TDBLookupComboBox* const cbQuery;
    TButton* const btnQueryPreview;
    TGroupBox* const gbVenc1;
    QRadioButton* const rbDiaNro;
    QRadioButton* const rbUltDiaMes;
    TDBTextEdit* const edDiaNro;
    TDBTextEdit* const edMeses;
    TGroupBox* const gbVenc2;
    TDBTextEdit* const edNroDias;
    TDBLookupComboBox* const cbFuncion;
    TButton* const btnFuncPreview;
    IArticleFrame* frmArticulo() const { return m_frmArticulo.get(); }
    TGroupBox* const gbDiasVenc;
    QRadioButton* const rbSinControl;
    QRadioButton* const rbDiaHabil;
    QRadioButton* const rbDiaBancHabil;

protected:
    void FormCreate() override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;

private:
    void createLayout();
    void declareLists();
    // Insert mode: the chosen definition's configuration, new or stored.
    void definitionChosen();
    void readOptions(bool Defaults);
    void optionsChanged();
    void updatePreviews();
    void previewFunction();
    void previewQuery();
    void setDataPanel(bool Enabled, bool Visible);

    TSharedConnection m_shcMDL;
    std::unique_ptr<IArticleFrame> m_frmArticulo;
};
