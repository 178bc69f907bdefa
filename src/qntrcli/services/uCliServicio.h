#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

#include <memory>

class IArticleFrame;
class QLabel;
class QRadioButton;
class QWidget;
class TAction;
class TButton;
class TClientDataSet;
class TDBCurrencyEdit;
class TDBDateEdit;
class TDBLookupComboBox;
class TDBMemo;
class TDBTextEdit;
class TDataSource;
class TFBClientDataSet;

// What the other in-force services of one voucher definition share.
struct TCbteServInfo
{
    int PERIODO_ID = -1;
    int CONV_ID = -1;
    int VENC_DIA_CUSTOM = -1;
    int Count = 0;
};

// The services of one voucher definition found in force in Snapshot (a data
// packet of the client's services), the row CliServID left out; the last
// one found gives the shared values.
TCbteServInfo ReadCbteServInfo(const Variant& Snapshot, int CbteDefID, int CliServID, TDateTime ServerDate);

// "Asignación de servicios": one service of the client, posted into the
// client dialog's nested services. Concepts billed on one voucher share its
// period, agreement and due day: changing one asks, and carries the change
// to the others. Parameters: [mode, continued insert, services snapshot].
class TdlgCliServicio : public TDataBaseDialog
{
    Q_OBJECT

public:
    enum TImporteMode { imManual = 0, imFunction = 1, imList = 2 };

    explicit TdlgCliServicio(QWidget* owner = nullptr);
    ~TdlgCliServicio() override;

    TImporteMode ImporteMode() const;
    // As a click on the radio item does.
    void ChangeImporteMode(TImporteMode Mode);
    // As a click on "Defecto" (false) or "Día N° :" (true) does.
    void ChangeVencMode(bool Custom);
    // The default voucher-line text: person, concept and note.
    void SetTextoDefault();

    TFBClientDataSet* const tbCbteDefPrc;
    TFBClientDataSet* const tbPerRel;
    TClientDataSet* const tbCliConvenios;
    TDataSource* const dsCliServicios;
    TAction* const acSetTxtDef;
    TAction* const acShowExtFunc;
    QLabel* lbNomFantasia = nullptr;
    TDBLookupComboBox* cbCbteDef = nullptr;
    // The concept: articles of the tax agency's service type, of the groups
    // the services process allows.
    IArticleFrame* frmArt = nullptr;
    TDBLookupComboBox* cbPeriodo = nullptr;
    QRadioButton* rbManual = nullptr;
    QRadioButton* rbFuncion = nullptr;
    QRadioButton* rbLstPrecios = nullptr;
    TDBCurrencyEdit* edMontoImpto = nullptr;
    TDBLookupComboBox* cbFuncion = nullptr;
    QLabel* lbExtFuncImporte = nullptr;
    TDBLookupComboBox* cbLstPrecios = nullptr;
    QLabel* lbLstPrImporte = nullptr;
    TDBCurrencyEdit* edPorcDto = nullptr;
    QRadioButton* rbVencDefecto = nullptr;
    QRadioButton* rbVencDia = nullptr;
    TDBTextEdit* edVencDiaCustom = nullptr;
    TDBLookupComboBox* cbPerPer = nullptr;
    TDBLookupComboBox* cbConvenio = nullptr;
    TDBTextEdit* edNroServicio = nullptr;
    TDBDateEdit* edInicio = nullptr;
    TDBDateEdit* edFin = nullptr;
    TDBTextEdit* edNota = nullptr;
    TDBMemo* edTexto = nullptr;
    TButton* btnShowExtFunc = nullptr;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void BeforeShow() override;
    void AfterShow() override;
    void PostData() override;

private:
    void SetImporteControls();
    void SetVencControls();
    void CheckImporte();
    QString GetNotaText() const;
    void ShowExtFuncImporte(const Variant& ExtFuncID);
    void ShowLstPrImporte(const Variant& LstPrID);

    Variant m_snapshot;
    std::unique_ptr<IArticleFrame> m_frmArt;
};

int InsertCliServicio(const Variant& Snapshot);
int EditCliServicio(const Variant& Snapshot);
