#pragma once

#include "qntrcli/core/uBaseDialog.h"

class GridTableView;
class TAction;
class TDataSource;
class TFBClientDataSet;
class TMemo;
class TPageControl;
class TTextEdit;

// "Perfil": one stored transactional profile, read only, with its person,
// rows, total and who stored it; printed by its kind's report. Parameters:
// [PERSONA_PERFIL_ID].
class TdlgPersonaPerfilView : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgPersonaPerfilView(QWidget* owner = nullptr);

    static int ViewPerfil(int PersonaPerfilID);

    TFBClientDataSet* const tbPersonaPerfilView;
    TFBClientDataSet* const tbPersonaPerfilDet;
    TDataSource* const dsPersonaPerfilDet;
    TTextEdit* const edCliente;
    TTextEdit* const edDomicilio;
    TTextEdit* const edPerfil;
    TTextEdit* const edFecha;
    TTextEdit* const edFecVenc;
    TTextEdit* const edMontoTotal;
    GridTableView* const tvPerfil;
    TPageControl* const pcPie;
    TMemo* const mmNota;
    TTextEdit* const edUsuario;
    TTextEdit* const edFecHora;
    TAction* const acPrint;

    void Print();

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void InitForm() override;
    void AfterShow() override;

private:
    int m_personaPerfilID = -1;
};
