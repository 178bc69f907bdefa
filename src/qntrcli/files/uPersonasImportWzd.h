#pragma once

#include "qntrcli/files/uCustomImportWzd.h"

class QListWidget;
class QRadioButton;
class TButtonEdit;
class TCheckBox;

// "Asistente de Importación de Personas": a welcome page that explains what
// each kind of import fills, then the page where the clerk picks the sheet,
// what its rows are (persons, clients or providers), whether each gets a
// current account and whether a CUIT already kept refuses the row, and runs
// the import with its progress.
class TdlgPersonasImportWzd : public TCustomImportWzd
{
    Q_OBJECT

public:
    explicit TdlgPersonasImportWzd(QWidget* owner = nullptr);

    // The dialog's filter: a sheet's extension in any letter case.
    static QString FileFilter();

    // Imports the chosen sheet with the chosen options; an error that breaks
    // the import off is shown to the clerk.
    void Importar();
    // 7 persons, 1 clients, 2 providers.
    int Entidad() const;

    TButtonEdit* edArchivo = nullptr;
    QRadioButton* rbPersonas = nullptr;
    QRadioButton* rbClientes = nullptr;
    QRadioButton* rbProveedores = nullptr;
    TCheckBox* chkGenCtaCte = nullptr;
    TCheckBox* chkCtrlCuit = nullptr;
    QListWidget* lbColumnas = nullptr;

protected:
    void FormCreate() override;
    bool CanImport() const override;

private:
    QWidget* buildWelcomePage();
    QWidget* buildImportPage();
    void chooseFile();
    void entityChanged();
};
