#pragma once

#include "qntrcli/core/uSearchBrowser.h"

class ClientDocuments;
class QRadioButton;
class TCheckBox;
class TDataSource;
class TDateEdit;
class TFBClientDataSet;
class TTabSheet;

// "Alquileres": the rental contracts, those in force today unless the clerk
// asks for all, or those starting (or ending) between two dates; a future
// contract is drawn bold and an ended one struck out. The documents of the
// contract chosen are kept on their page.
class TwndAlquileres : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndAlquileres(QWidget* owner = nullptr);

    TFBClientDataSet* const tbAlquileres;
    TDataSource* const dsAlquileres;
    TAction* const acConsultar;
    ClientDocuments* Documentos = nullptr;
    TCheckBox* chkVigentes = nullptr;
    TDateEdit* edDesde = nullptr;
    TDateEdit* edHasta = nullptr;
    QRadioButton* rbFecIni = nullptr;
    QRadioButton* rbFecFin = nullptr;
    TTabSheet* tsDocumentos = nullptr;

    // The contracts whose start (or end) falls between "Desde" and "Hasta".
    void Consultar();

protected:
    void FormCreate() override;
    void BeforeSearch() override;

private:
    void showPage();
    int currentID() const;
    void insertRental();
    void editRental(int Mode);
};
