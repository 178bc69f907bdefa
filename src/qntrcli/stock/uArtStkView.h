#pragma once

#include "qntrcli/stock/uCustomArtInventario.h"

class QLabel;

// "Ficha de Inventario": the inventory card with the article's panel (code,
// description, family, brand, guarantee months, country of origin).
class TdlgArtStkView : public TdlgCustomArtInventario
{
    Q_OBJECT

public:
    explicit TdlgArtStkView(QWidget* owner = nullptr);

    static int ViewStock(int ArtID, int DepID);

    QLabel* lbCodArt = nullptr;
    QLabel* lbArticulo = nullptr;
    QLabel* lbFamilia = nullptr;
    QLabel* lbMarca = nullptr;
    QLabel* lbGtiaTiempo = nullptr;
    QLabel* lbPais = nullptr;

protected:
    void InitForm() override;
};
