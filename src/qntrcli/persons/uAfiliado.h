#pragma once

#include "qntrcli/persons/uCustomCliente.h"

class GridTableView;
class QWidget;
class TAction;
class TTabSheet;

// "Afiliado": the client dialog of a member (CLI_TIPO_ID 2), with its
// external services, benefits and adherents.
class TdlgAfiliado : public TdlgCustomCliente
{
    Q_OBJECT

public:
    explicit TdlgAfiliado(QWidget* owner = nullptr);

    // Adds an adherent: a person chosen in the selector, then its dialog;
    // cancelling that dialog leaves no row.
    void SelectAdherente();
    // Adds the person (a selector result) as adherent and runs its dialog.
    void AddAdherente(const Variant& Person);

    TAction* const acSelectAdh;
    TAction* const acDelAfiAdhPerm;
    TTabSheet* tsServExt = nullptr;
    TTabSheet* tsBeneficios = nullptr;
    TTabSheet* tsAdherentes = nullptr;
    GridTableView* grdServExt = nullptr;
    GridTableView* grdBeneficios = nullptr;
    GridTableView* grdAdherentes = nullptr;

protected:
    void FormCreate() override;

private:
    void deleteAdherente();
};
