#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;
class TAction;
class TDBCheckBox;
class TDBLookupComboBox;
class TDBTextEdit;
class TDataSource;
class TPageControl;
class TTabSheet;

// "Sección de Archivo": one section of a file format, posted into the
// format's nested sections; the format dialog saves them all. Its
// "Simulador" tab tries a mask on a sample value and stores nothing.
class TdlgArchSec : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgArchSec(QWidget* owner = nullptr);

    TDataSource* const dsArchSec;
    TDataSource* const dsQueries;
    TDBTextEdit* edSecName = nullptr;
    TDBLookupComboBox* cbQuery = nullptr;
    QButtonGroup* rgDelimitador = nullptr;
    TDBCheckBox* chkSaveHeaders = nullptr;
    TPageControl* pcEntrada = nullptr;
    TTabSheet* tsGeneral = nullptr;
    TTabSheet* tsClave = nullptr;
    TTabSheet* tsImporte = nullptr;
    TTabSheet* tsCodAceptado = nullptr;
    TTabSheet* tsSimulador = nullptr;
    TDBTextEdit* edLineaIniDatos = nullptr;
    QComboBox* cbSearchField = nullptr;
    TDBTextEdit* edSearchFieldPos = nullptr;
    TDBTextEdit* edSearchFieldMask = nullptr;
    QComboBox* cbSearchField2 = nullptr;
    TDBTextEdit* edSearchField2Pos = nullptr;
    TDBTextEdit* edSearchField2Mask = nullptr;
    TDBTextEdit* edMontoPos = nullptr;
    TDBTextEdit* edMontoDec = nullptr;
    TDBTextEdit* edMontoMask = nullptr;
    QButtonGroup* rgDecSep = nullptr;
    TDBTextEdit* edCodAceptado = nullptr;
    TDBTextEdit* edCodAceptadoPos = nullptr;
    TDBTextEdit* edCodAceptadoMask = nullptr;
    QLineEdit* edMascara = nullptr;
    QLineEdit* edImput = nullptr;
    QLabel* lblResultado = nullptr;
    TAction* const acSimulador;

    // The delimiter codes of the radio items, in their order.
    static const QStringList DelimitadorCodes;
    static const QStringList DecSepCodes;

protected:
    void FormCreate() override;
    void FormDestroy() override;
    void InitForm() override;
    void BeforeShow() override;
    void PostData() override;

private:
    void testMask();
};
