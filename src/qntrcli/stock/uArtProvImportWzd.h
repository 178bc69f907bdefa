#pragma once

#include "qntrcli/files/uCustomImportWzd.h"

class TButtonEdit;
class TCheckBox;
class TfrmProveedor;

// "Asistente de Importación de precios": a welcome page, then the page where
// the clerk picks the provider and the price-list file and runs the import
// with its progress.
class TdlgArtProvImportWzd : public TCustomImportWzd
{
    Q_OBJECT

public:
    explicit TdlgArtProvImportWzd(QWidget* owner = nullptr);

    // Imports the chosen file into the chosen provider's prices; an error that
    // breaks the import off is shown to the clerk.
    void Importar();

    TfrmProveedor* frmProveedor = nullptr;
    TButtonEdit* edArchivo = nullptr;
    // Shown for the clerk's information: the log is always kept.
    TCheckBox* chkGuardarLog = nullptr;

protected:
    void FormCreate() override;
    bool CanImport() const override;

private:
    QWidget* buildWelcomePage();
    QWidget* buildImportPage();
    void chooseFile();
};
