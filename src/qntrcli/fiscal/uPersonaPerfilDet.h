#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class TDataSource;
class TDBCurrencyEdit;
class TDBTextEdit;
class TFBClientDataSet;

// "Nota": a free note of a transactional profile, with its text and amount,
// added to MDP.tbPersonaPerfil and stored with the whole profile.
// Parameters: [mode, continue, PER_PERFIL_ID, the kind's note attribute].
class TdlgPersonaPerfilDet : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgPersonaPerfilDet(QWidget* owner = nullptr);

    TDataSource* const dsPersonaPerfil;
    TFBClientDataSet* const tbPerPerfilesAtrib;
    TDBTextEdit* const edTexto;
    TDBCurrencyEdit* const edImporte;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void PostData() override;

private:
    int m_perPerfilID = -1;
    int m_notaAtribID = -1;
};
