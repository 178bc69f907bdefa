#pragma once

#include "qntrcli/core/uSearchBrowser.h"

class GridTableView;
class QLabel;
class QSplitter;
class TAction;
class TDataSource;
class TDBImage;
class TFBClientDataSet;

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
    TFBClientDataSet* const tbBzoDocumentos;
    TDataSource* const dsBzoDocumentos;

    GridTableView* tvDocumentos() const { return m_tvDocumentos; }
    QLabel* lbRzSoc() const { return m_lbRzSoc; }
    QLabel* lbDescripcion() const { return m_lbDescripcion; }
    TDBImage* dbImagen() const { return m_dbImagen; }
    TAction* acInsIDoc() const { return m_acInsIDoc; }
    TAction* acEditDoc() const { return m_acEditDoc; }
    TAction* acDelDoc() const { return m_acDelDoc; }
    TAction* acPrintDoc() const { return m_acPrintDoc; }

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
    int currentMember() const;
    bool hasDocuments() const;
    void insertDoc();
    void editDoc();
    void deleteDoc();

    GridTableView* m_tvDocumentos = nullptr;
    QLabel* m_lbRzSoc = nullptr;
    QLabel* m_lbDescripcion = nullptr;
    TDBImage* m_dbImagen = nullptr;
    TAction* m_acInsIDoc;
    TAction* m_acEditDoc;
    TAction* m_acDelDoc;
    TAction* m_acPrintDoc;
};
