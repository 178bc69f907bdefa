#pragma once

#include <QObject>
#include <QString>

#include <functional>

class GridTableView;
class QLabel;
class QWidget;
class TAction;
class TDataSource;
class TDBImage;
class TFBClientDataSet;
class TForm;
class TNavBarGroup;

// The documents attached to an owner (a client or member, business object 1,
// unless the window names another kind), not withdrawn: their grid under the
// owner's name, a preview of the current picture, and the actions that add,
// edit, remove and preview them; a double click opens one. The window that
// holds the panel says which owner is current and places Panel() where it
// shows them.
class ClientDocuments : public QObject
{
    Q_OBJECT

public:
    struct Owner
    {
        int cliID = 0; // the owner's key; none when not greater than 0
        QString rzSoc;
    };
    using CurrentOwner = std::function<Owner()>;

    // The components join Form's registry; InsertName names the add action.
    // OwnerKind: the owners' business object; AskBeforeDelete: a removal
    // waits for the clerk's yes to the shared delete question.
    ClientDocuments(TForm& Form, CurrentOwner Current, const QString& InsertName = QStringLiteral("acInsDoc"),
                    int OwnerKind = 1, bool AskBeforeDelete = false);

    TFBClientDataSet* const tbBzoDocumentos;
    TDataSource* const dsBzoDocumentos;
    TAction* const acInsDoc;
    TAction* const acEditDoc;
    TAction* const acDelDoc;
    TAction* const acPrintDoc;

    QWidget* Panel() const { return m_panel; }
    GridTableView* tvDocumentos() const { return m_tvDocumentos; }
    QLabel* lbRzSoc() const { return m_lbRzSoc; }
    QLabel* lbDescripcion() const { return m_lbDescripcion; }
    TDBImage* dbImagen() const { return m_dbImagen; }

    // Adds Agregar, Editar, Eliminar and Vista previa to Group.
    void AddLinks(TNavBarGroup& Group);
    // The current owner's documents (an empty list without an owner).
    void LoadDocumentos();
    void Close();
    bool HasDocuments() const;
    // Opens the current document with the desktop's program.
    void OpenDocumento();
    // A print preview of the current picture under its description.
    void PrintImagen();

private:
    void buildPanel();
    void insertDoc();
    void editDoc();
    void deleteDoc();

    TForm& m_form;
    CurrentOwner m_current;
    int m_ownerKind;
    bool m_askBeforeDelete;
    QWidget* m_panel = nullptr;
    GridTableView* m_tvDocumentos = nullptr;
    QLabel* m_lbRzSoc = nullptr;
    QLabel* m_lbDescripcion = nullptr;
    TDBImage* m_dbImagen = nullptr;
};
