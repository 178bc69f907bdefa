#pragma once

#include "qntrcli/core/uCustomWinForm.h"

class QProgressBar;
class QStackedWidget;
class TAction;
class TButton;
class TButtonEdit;
class TCheckBox;
class TLabel;
class TfrmProveedor;

// "Asistente de Importación de precios": a welcome page, then the page where
// the clerk picks the provider and the price-list file and runs the import
// with its progress.
class TdlgArtProvImportWzd : public TCustomWinForm
{
    Q_OBJECT

public:
    explicit TdlgArtProvImportWzd(QWidget* owner = nullptr);

    enum Page { pgBienvenida, pgImportar };

    // Imports the chosen file into the chosen provider's prices; an error that
    // breaks the import off is shown to the clerk.
    void Importar();
    int CurrentPage() const;

    TAction* const acImport;
    TAction* const acAtras;
    TAction* const acSiguiente;
    TAction* const acFinalizar;
    TAction* const acCancelar;
    TfrmProveedor* frmProveedor = nullptr;
    TButtonEdit* edArchivo = nullptr;
    TLabel* lbProgreso = nullptr;
    QProgressBar* pbProgreso = nullptr;
    // Shown for the clerk's information: the log is always kept.
    TCheckBox* chkGuardarLog = nullptr;

protected:
    void FormCreate() override;

private:
    QWidget* buildWelcomePage();
    QWidget* buildImportPage();
    void chooseFile();

    QStackedWidget* m_pages = nullptr;
    bool m_importing = false;
};
