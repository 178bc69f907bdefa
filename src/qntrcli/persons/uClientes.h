#pragma once

#include "qntrcli/core/uSearchBrowser.h"

#include <QList>
#include <QPair>

class QRadioButton;
class QWidget;
class TAction;
class TDataSource;
class TDateEdit;
class TFBClientDataSet;

// "Clientes": the clients (type 1), opened from the main menu, and the base
// of the members' twin browser, with a query
// by start or end date and the filter's narrowing. Every open lists only
// the browser's type, whatever the search, filter or query put before.
class TwndClientes : public TSearchBrowser
{
    Q_OBJECT

public:
    explicit TwndClientes(QWidget* owner = nullptr);

    // One equality per item, empty values skipped, replacing every condition
    // of the list (a date query's too); the list is read whole.
    using FilterConditions = QList<QPair<QString, Variant>>;
    void ApplyFilter(const FilterConditions& Conditions);
    // The date query: start dates (or end dates with ByFecBaja) between the
    // query's dates, 1990-01-01 and 2050-01-01 standing in for empty ones.
    void Consultar();

    int CliTipoID() const { return m_cliTipoID; }

    TFBClientDataSet* const tbClientes;
    TDataSource* const dsClientes;
    QRadioButton* const rbFecAlta;
    QRadioButton* const rbFecBaja;
    TDateEdit* const edFecIni;
    TDateEdit* const edFecFin;
    TAction* const acConsultar;
    TAction* const acCrearUsuario;
    TAction* const acSyncClientes;

protected:
    TwndClientes(QWidget* owner, int CliTipoID, const QString& Provider, const QString& Caption);
    void FormCreate() override;
    void BeforeSearch() override;
    // "Nuevo" and "Editar" of the row: the client dialog; members override.
    virtual void InsertRecord();
    virtual void EditRecord();
    // The row's client, -1 when the list is empty.
    int CurrentCliID() const;

private:
    void addQueryControls();
    // "Online Banking" and "Sincronizador", shown when the server and the
    // system parameters enable them.
    void addWebUserAndSyncGroups();
    // Runs the filter dialog and applies what it chose.
    void customSearch();
    void reopenWithType();

    int m_cliTipoID;
    QString m_caption;
};
