#pragma once

#include "qntrcli/core/uDataBaseDialog.h"

class GridTableView;
class QLabel;
class QProgressBar;
class QTabWidget;
class QWidget;
class TAction;
class TDBDateEdit;
class TDBLookupComboBox;
class TDBTextEdit;
class TDataSource;
class TFBClientDataSet;

// "Lista de Precio": a sale price list with its articles, saved in one apply.
// The base list (list 1) keeps its articles: none are added or removed here.
class TdlgLstPrecio : public TDataBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgLstPrecio(QWidget* owner = nullptr);

    TDataSource* const dsLstPrecio;
    TDataSource* const dsLstPrecioArt;
    TDataSource* const dsLstPrClasif;
    TDataSource* const dsMonedas;
    // The bulk-load source.
    TFBClientDataSet* const tbArtSelec;
    TAction* const acInsert;
    TAction* const acEdit;
    TAction* const acDelete;
    TAction* const acCargaMasiva;
    TDBTextEdit* edCodigo = nullptr;
    TDBTextEdit* edDescripcion = nullptr;
    TDBLookupComboBox* cbClasif = nullptr;
    TDBLookupComboBox* cbMoneda = nullptr;
    TDBDateEdit* edFecIni = nullptr;
    TDBDateEdit* edFecFin = nullptr;
    QTabWidget* pcLista = nullptr;
    QWidget* tsArticulos = nullptr;
    GridTableView* grdArticulos = nullptr;
    QWidget* pnlProgreso = nullptr;
    QLabel* lbProgreso = nullptr;
    QProgressBar* pbProgreso = nullptr;

    // Appends every article of the source not yet in the list; returns how many.
    int LoadArticles(const Variant& Conditions);

    static int NewLstPrecio();
    static int EditLstPrecio(int LstPrID);
    static void ViewLstPrecio(int LstPrID);

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    bool IsDataModified() override;

private:
    bool isBaseList() const;
    bool editable() const;
    void bulkLoad();

    int m_lstPrID = -1;
};
