#pragma once

#include "qntrcli/core/uSearchBrowser.h"

class GridTableView;
class QLabel;
class TAction;
class TDBImage;
class TDBLabel;
class TDataSource;
class TDateEdit;
class TFBClientDataSet;
class TTabSheet;

// "Inmuebles": the properties; the state of every unit on a date; the
// pictures of the property chosen, kept and previewed from their page.
class TwndInmuebles : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndInmuebles(QWidget* owner = nullptr);

    TFBClientDataSet* const tbInmuebles;
    TDataSource* const dsInmuebles;
    TFBClientDataSet* const tbInmueblesUnidades;
    TDataSource* const dsInmueblesUnidades;
    TFBClientDataSet* const tbBzoImages;
    TDataSource* const dsBzoImages;
    TAction* const acConsultar;
    TAction* const acImgAgregar;
    TAction* const acImgEditar;
    TAction* const acImgPreview;
    TTabSheet* tsEstado = nullptr;
    TTabSheet* tsImagenes = nullptr;
    TDateEdit* edFecha = nullptr;
    GridTableView* grdEstado = nullptr;
    GridTableView* grdImagenes = nullptr;
    TDBLabel* lbImagen = nullptr;
    TDBImage* dbImagen = nullptr;

    // The units' state on the box's date: the working date when the box is
    // empty, 1990-01-01 when its date is not positive.
    void ConsultarEstado();
    void LoadImagenes();
    void PreviewImagen();

protected:
    void FormCreate() override;

private:
    void showPage();
    int currentID() const;
    bool hasImages() const;
    void insertProperty();
    void editProperty(int Mode);
};
