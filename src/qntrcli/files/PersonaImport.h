#pragma once

#include "qntrcli/files/ImportLog.h"
#include "qntrcli/files/qnImports.h"

#include <QHash>
#include <QSet>
#include <QStringList>

class TDateTime;

// Loads persons from a sheet, each with its addresses, telephones and mail,
// and, as asked, the client or provider each one is, with its current
// account. Every row is checked against the lookup lists and saved on its own
// in one server transaction, so a refused row leaves the earlier ones saved;
// each refused row is logged with the server's or the check's text.
//
// Three things differ from how the program first did it: a row the server
// refuses is logged with the server's text rather than "Operation aborted";
// a natural person (SEXO_ID other than 1) takes its surname from RZ_SOC, since
// the sheet has no surname column and the person cannot be saved without one;
// the file dialog's "*.XLS" takes the extension in any letter case.
class TPersonaImport : public TCustomImport
{
public:
    enum { EntidadClientes = 1, EntidadProveedores = 2, EntidadPersonas = 7 };

    explicit TPersonaImport(const QString& FileName);
    ~TPersonaImport() override;

    int Entidad = EntidadPersonas;
    bool GenCtaCte = false;
    bool CtrlCuit = false;

    // The 27 columns, in file order.
    static const QStringList& ColumnNames();
    const QStringList& Log() const { return m_log.Lines(); }
    // In the profile folder: the file's name with ".log" for its extension,
    // or "personasimport.log" when the importer has no file name.
    QString LogFileName() const;
    QString RefusedLogFile() const override { return LogFileName(); }

protected:
    void BeforeImport() override;
    void AfterImport() override;
    void ImportRecord(TVariables& Rec) override;
    void HandleRecordError(TVariables& Rec, const Exception& E, bool& Continue) override;

private:
    void importPerson(const TVariables& Rec);
    void importContacts(const TVariables& Rec);
    void importClient(const TVariables& Rec);
    void importProvider(const TVariables& Rec);
    void save();
    void closeRow();

    void AddDomicilio(const QString& Text, int LocID, bool Default, int DomClasifID);
    void AddTelefono(const QString& Text, int TelClasifID, bool Default);
    void AddMail(const QString& Text, int MailClasifID, bool Default);
    void AddCuenta(int BzoID, const QString& Code, const QString& Name);

    void loadLookups();
    // The id of a column that names a row of a lookup list; refused with
    // Message when the list has no such row.
    int listed(const TVariables& Rec, const char* Column, const char* List, const QString& Message) const;
    bool localityExists(int LocID);

    ImportLog m_log;
    // The ids of each lookup list, by the list's name.
    QHash<QString, QSet<int>> m_lookups;
    // A client takes the kind (client or member) of its plan.
    QHash<int, int> m_planClientTypes;
    // Localities are many: each one is asked for once.
    QHash<int, bool> m_localities;
};
