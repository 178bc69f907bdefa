#pragma once

#include "qntrcli/core/uSearchBrowser.h"

class GridTableView;
class QLabel;
class QSplitter;
class TAction;
class TDataSource;
class TDBImage;
class TFBClientDataSet;
class ClientDocuments;

// "Consulta de documentos": the members, read only, with the current
// member's attached documents below them and a preview of the current
// picture. Documents are added, edited, opened, removed and previewed here.
class TwndAfiImagenes : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndAfiImagenes(QWidget* owner = nullptr);

    TFBClientDataSet* const tbAfiliados;
    TDataSource* const dsAfiliados;
    ClientDocuments* const Documents;
    TFBClientDataSet* const tbBzoDocumentos;
    TDataSource* const dsBzoDocumentos;

    GridTableView* tvDocumentos() const;
    QLabel* lbRzSoc() const;
    QLabel* lbDescripcion() const;
    TDBImage* dbImagen() const;
    TAction* acInsIDoc() const;
    TAction* acEditDoc() const;
    TAction* acDelDoc() const;
    TAction* acPrintDoc() const;

    // The documents, not withdrawn, of the current member (none without one).
    void LoadDocumentos();
    // Opens the current document (the documents grid's double click).
    void OpenDocumento();
    // A print preview of the current picture under its description.
    void PrintImagen();

protected:
    void FormCreate() override;

private:
    void addDocumentsPanel();
};
