/*
 * Runs the person import end to end against the in-process server's database and checks what it
 * leaves behind. Each test writes its input into the temporary root folder or takes the demo
 * sheet, then imports it through run() or through the wizard window. The results are read back
 * from three places: the returned log lines, the .log file beside the input, and SQL queries on
 * the stored rows. The demo database already holds persons, so the tests compare differences in
 * counts or look for names and codes of their own.
 */
#include "qntrcli/files/PersonaImport.h"

#include "DemoFiles.h"
#include "qntrcli/core/uWindowClasses.h"
#include "qntrcli/files/FilesServices.h"
#include "qntrcli/files/uPersonasImportWzd.h"
#include "qntrcli/persons/PersonDialogsFixture.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/StdControls.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/XlsWriter.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QTest>

#include <initializer_list>
#include <map>

namespace PersonaImportTest {

using Cells = std::map<QString, QString>;

// Adds input writers, an import runner and lookups to the person dialogs' fixture. The helpers
// take columns by name through TPersonaImport::ColumnNames(), so a test states just the cells it
// cares about and doesn't depend on the order of the columns.
class PersonaImport : public PersonDialogsFixture
{
protected:
    // The base fixture has to come first, since the values set afterwards belong to the session
    // and parameters used by the imports that follow.
    void SetUp() override
    {
        PersonDialogsFixture::SetUp();
        // A fatal assertion inside the base SetUp leaves only that function, so without this check
        // the rest of the setup would go on over a half-built fixture.
        if (HasFatalFailure())
            return;
        // The wizard test expects its file dialog to open in this same folder, where the sheets it
        // picks from are written.
        UserSession().ProfileDir = root.path() + u'/';
        // The demo's parameters: the adherent plan, pesos.
        ParamSys().AfiPlanID = 2;
        // The client test relies on both parameters: a client without CATEGORIA must end with
        // PLAN_ID 2, and its account must hold the one currency with MDA_ID 1.
        ParamSys().MonedaBase = 1;
    }

    // One line of the 27 columns, the cells named filled and the rest empty.
    static QByteArray line(const Cells& cells)
    {
        // Walks the importer's own column list, so the fields come out in file order whatever
        // order the map holds them in. A name that isn't in that list is dropped without notice,
        // and values aren't quoted, so a semicolon inside one would shift the fields after it.
        QStringList values;
        for (const QString& column : TPersonaImport::ColumnNames())
            values.append(cells.count(column) ? cells.at(column) : QString());
        return values.join(u';').toUtf8() + "\r\n";
    }

    QString writeFile(const QString& name, std::initializer_list<Cells> rows) const
    {
        QByteArray text;
        for (const Cells& cells : rows)
            text += line(cells);
        const QString path = root.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    // A sheet as a clerk saves it: the heading row, then one row per person.
    QString writeSheet(const QString& name, std::initializer_list<Cells> rows) const
    {
        XlsWriter sheet;
        const QStringList& columns = TPersonaImport::ColumnNames();
        for (int column = 0; column < columns.size(); ++column)
            sheet.AddText(0, column, columns[column]);
        // Row 0 holds the headings, so persons start at 1. The cells that a person doesn't name
        // are not written at all, unlike the text file, where they become empty fields.
        int row = 1;
        for (const Cells& cells : rows) {
            // The column is found by the position of its name, so the name must be one of
            // ColumnNames(); for an unknown one indexOf gives -1, which is no column.
            for (const auto& [name, value] : cells)
                sheet.AddText(row, int(columns.indexOf(name)), value);
            ++row;
        }
        const QString path = root.filePath(name);
        sheet.Save(path);
        return path;
    }

    // The options must be set before Execute(), which does the whole import. Refused rows come
    // back as log lines, while a failure of the import as a whole leaves as an exception and no
    // log is returned.
    static QStringList run(const QString& path, int entity, bool account = false, bool controlCuit = false)
    {
        TPersonaImport import(path);
        import.Entidad = entity;
        import.GenCtaCte = account;
        import.CtrlCuit = controlCuit;
        import.Execute();
        return import.Log();
    }

    // The marker for a file that can't be opened keeps an absent log apart from one that exists
    // but is empty.
    QString logFile(const QString& name) const
    {
        QFile file(root.filePath(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : u"<none>"_qs;
    }

    // Matches the beginning of the name, so a test name must not be the beginning of another
    // person's. The column is spliced into the text because SQL can't bind an identifier; the name
    // is bound as a parameter.
    QVariant person(const QString& name, const char* column) const
    {
        return scalar(u"SELECT %1 FROM PERSONAS WHERE RZ_SOC LIKE ?"_qs.arg(QLatin1String(column)), {name + u'%'});
    }

    int count(const QString& table) const { return scalar(u"SELECT COUNT(*) FROM %1"_qs.arg(table)).toInt(); }

    // Finds a button by the action it carries, so the tests click what the user would click
    // instead of triggering the action directly.
    static TButton* buttonOf(QWidget& window, TAction* action)
    {
        for (TButton* button : window.findChildren<TButton*>())
            if (button->Action() == action)
                return button;
        return nullptr;
    }
};

// CUITs typed from the public rule (weights 5432765432 over the prefix and
// the document, check digit 11 minus the sum's rest): 30 for a company, 20
// for a man. A natural person's surname is its name, which it could not be
// saved without; nothing failed, so no log is written.
TEST_F(PersonaImport, PersonsAreSavedWithTheCuitOfTheirKindAndDocument)
{
    const QString path = writeFile(u"personas.txt"_qs,
                                   {{{u"RZ_SOC"_qs, u"Acme SA"_qs}, {u"SEXO_ID"_qs, u"1"_qs}, {u"NRO_DOC"_qs, u"12345678"_qs},
                                     {u"DOC_TIPO_ID"_qs, u"2"_qs}, {u"IVA_CLASIF_ID"_qs, u"1"_qs}, {u"WEB"_qs, u"acme.com.ar"_qs}},
                                    {{u"RZ_SOC"_qs, u"Gómez Raúl"_qs}, {u"SEXO_ID"_qs, u"2"_qs}, {u"NRO_DOC"_qs, u"12345678"_qs},
                                     {u"FEC_NAC"_qs, u"32874"_qs}, {u"EST_CIVIL_ID"_qs, u"2"_qs}, {u"PAIS_ID"_qs, u"1"_qs}}});
    // Counted before the import, because the demo's own persons are in the same table.
    const int persons = count(u"PERSONAS"_qs);
    EXPECT_EQ(run(path, TPersonaImport::EntidadPersonas), QStringList());
    EXPECT_EQ(count(u"PERSONAS"_qs), persons + 2);

    // Both rows carry document 12345678, so just the prefix differs. With 30 the weighted sum is
    // 153, which leaves 10 over 11 and gives digit 1; with 20 it is 148, which leaves 5 and gives
    // digit 6.
    struct Case { const char16_t* name; const char16_t* cuit; };
    for (const Case& c : {Case{u"Acme SA", u"30123456781"}, Case{u"Gómez Raúl", u"20123456786"}})
        EXPECT_EQ(person(QString::fromUtf16(c.name), "CUIT").toString(), QString::fromUtf16(c.cuit));
    EXPECT_EQ(person(u"Acme SA"_qs, "WEB").toString(), u"acme.com.ar"_qs);
    EXPECT_EQ(person(u"Gómez Raúl"_qs, "APELLIDO").toString(), u"Gómez Raúl"_qs);
    // The file gives the date as a day number counted from 1899-12-30, as spreadsheets do: 32874
    // is 7305 days after 25569, the number of 1970-01-01, and so falls on 1990-01-01.
    EXPECT_EQ(person(u"Gómez Raúl"_qs, "FEC_NAC").toString(), u"1990-01-01"_qs);
    EXPECT_EQ(person(u"Gómez Raúl"_qs, "EST_CIVIL_ID").toInt(), 2);
    EXPECT_FALSE(QFile::exists(root.filePath(u"personas.log"_qs)));
}

// An address, telephone or mail goes in only with its class; the first of
// each is the default one.
TEST_F(PersonaImport, ContactsAreKeptOnlyWithTheirClass)
{
    // The second address and the first telephone have no class and must be dropped. The second
    // telephone has one and is kept.
    const QString path = writeFile(
        u"contactos.txt"_qs,
        {{{u"RZ_SOC"_qs, u"Lopez Ana"_qs}, {u"SEXO_ID"_qs, u"3"_qs}, {u"DOMICILIO"_qs, u"San Martín 120"_qs},
          {u"LOC_ID"_qs, u"2"_qs}, {u"DOM_CLASIF_ID"_qs, u"1"_qs}, {u"DOMICILIO_2"_qs, u"Mitre 5"_qs},
          {u"LOC_ID_2"_qs, u"3"_qs}, {u"NRO_TEL"_qs, u"341-4556677"_qs}, {u"NRO_TEL_2"_qs, u"341-155000"_qs},
          {u"TEL_CLASIF_ID_2"_qs, u"2"_qs}, {u"MAIL"_qs, u"ana@correo.com.ar"_qs}, {u"MAIL_CLASIF_ID"_qs, u"1"_qs}}});
    EXPECT_EQ(run(path, TPersonaImport::EntidadPersonas), QStringList());
    // The contact tables are keyed by PER_ID, so the new person's id is fetched first and bound to
    // the single placeholder of each query below.
    const qint64 id = person(u"Lopez Ana"_qs, "PER_ID").toLongLong();
    const auto rows = [&](const QString& sql) { return scalar(sql, {id}).toString(); };
    // GROUP_CONCAT joins rows with commas, so a second stored address with its fields filled would
    // change the text and fail the comparison.
    EXPECT_EQ(rows(u"SELECT GROUP_CONCAT(CALLE || '|' || LOC_ID || '|' || DOM_CLASIF_ID || '|' || DEFECTO) "
                   "FROM PER_DOM WHERE PER_ID = ?"_qs),
              u"San Martín 120|2|1|S"_qs);
    // The alternative telephone stays at N although the first one was dropped: being the default
    // goes with the place in the file, not with being the only one kept.
    EXPECT_EQ(rows(u"SELECT GROUP_CONCAT(NRO_TEL || '|' || TEL_CLASIF_ID || '|' || DEFECTO) FROM PER_TEL WHERE PER_ID = ?"_qs),
              u"341-155000|2|N"_qs);
    EXPECT_EQ(rows(u"SELECT GROUP_CONCAT(MAIL || '|' || MAIL_CLASIF_ID || '|' || DEFECTO) FROM PER_MAIL WHERE PER_ID = ?"_qs),
              u"ana@correo.com.ar|1|S"_qs);
}

// Every check refuses its row with its own text; the rows around them are
// saved, each on its own, and the log carries one line per refused row.
TEST_F(PersonaImport, RefusedRowsAreLoggedWithTheirLineAndNameAndTheRestSaved)
{
    const Cells good{{u"RZ_SOC"_qs, u"Bueno SA"_qs}, {u"SEXO_ID"_qs, u"1"_qs}, {u"CODIGO"_qs, u"B1"_qs}};
    // Starts from a row that would be accepted and lays the faulty cells over it, so each row
    // trips one check and the log shows which. The code is made from the name to keep it distinct.
    // Since the overrides come last, they can also blank RZ_SOC or CODIGO.
    const auto bad = [](const QString& name, const Cells& more) {
        Cells cells{{u"RZ_SOC"_qs, name}, {u"SEXO_ID"_qs, u"1"_qs}, {u"CODIGO"_qs, u"X-"_qs + name}};
        for (const auto& [column, value] : more)
            cells[column] = value;
        return cells;
    };
    // The two good rows stand first and last, which shows that the import goes on after a refusal.
    // The rows for a wrong locality carry a valid address class, so that the class check lets them
    // through to the locality check.
    const QString path = writeFile(
        u"malos.txt"_qs,
        {good,
         bad(u"Sin nombre"_qs, {{u"RZ_SOC"_qs, QString()}}),
         bad(u"Doc"_qs, {{u"DOC_TIPO_ID"_qs, u"99"_qs}}),
         bad(u"Sexo"_qs, {{u"SEXO_ID"_qs, u"9"_qs}}),
         bad(u"Civil"_qs, {{u"EST_CIVIL_ID"_qs, u"99"_qs}}),
         bad(u"Iva"_qs, {{u"IVA_CLASIF_ID"_qs, u"99"_qs}}),
         bad(u"Pais"_qs, {{u"PAIS_ID"_qs, u"999"_qs}}),
         bad(u"Dom"_qs, {{u"DOMICILIO"_qs, u"Calle 1"_qs}, {u"DOM_CLASIF_ID"_qs, u"99"_qs}}),
         bad(u"Loc"_qs, {{u"DOMICILIO"_qs, u"Calle 1"_qs}, {u"DOM_CLASIF_ID"_qs, u"1"_qs}, {u"LOC_ID"_qs, u"9999"_qs}}),
         bad(u"Dom2"_qs, {{u"DOMICILIO_2"_qs, u"Calle 2"_qs}, {u"DOM_CLASIF_ID_2"_qs, u"99"_qs}}),
         bad(u"Loc2"_qs, {{u"DOMICILIO_2"_qs, u"Calle 2"_qs}, {u"DOM_CLASIF_ID_2"_qs, u"1"_qs}, {u"LOC_ID_2"_qs, u"9999"_qs}}),
         bad(u"Tel"_qs, {{u"NRO_TEL"_qs, u"1"_qs}, {u"TEL_CLASIF_ID"_qs, u"99"_qs}}),
         bad(u"Tel2"_qs, {{u"NRO_TEL_2"_qs, u"2"_qs}, {u"TEL_CLASIF_ID_2"_qs, u"99"_qs}}),
         bad(u"Mail"_qs, {{u"MAIL"_qs, u"a@b.ar"_qs}, {u"MAIL_CLASIF_ID"_qs, u"99"_qs}}),
         bad(u"Codigo"_qs, {{u"CODIGO"_qs, QString()}}),
         bad(u"Categoria"_qs, {{u"CATEGORIA"_qs, u"99"_qs}}),
         bad(u"Zona"_qs, {{u"ZONA_ID"_qs, u"99"_qs}}),
         bad(u"Numero"_qs, {{u"NRO_DOC"_qs, u"12a"_qs}}),
         {{u"RZ_SOC"_qs, u"Bueno Dos SA"_qs}, {u"SEXO_ID"_qs, u"1"_qs}, {u"CODIGO"_qs, u"B2"_qs}}});
    const int persons = count(u"PERSONAS"_qs);
    // Imported as clients because the checks on CODIGO, CATEGORIA and ZONA_ID concern the client.
    // The returned log is ignored here, as the file on disk is compared instead.
    run(path, TPersonaImport::EntidadClientes);
    EXPECT_EQ(count(u"PERSONAS"_qs), persons + 2);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CLIENTES WHERE COD_CLI IN ('B1', 'B2')"_qs).toInt(), 2);
    EXPECT_EQ(logFile(u"malos.log"_qs),
              u"Línea 2:  : La razón social [RZ_SOC] no puede estar vacía.\r\n"
              "Línea 3: Doc : El tipo de documento [DOC_TIPO_ID] no es válido.\r\n"
              "Línea 4: Sexo : El sexo [SEXO_ID] no es válido.\r\n"
              "Línea 5: Civil : El estado Civil [EST_CIVIL_ID] no es válido.\r\n"
              "Línea 6: Iva : La clasificación ante el IVA [IVA_CLASIF_ID] no es válida.\r\n"
              "Línea 7: Pais : La nacionalidad [PAIS_ID] no es válida.\r\n"
              "Línea 8: Dom : La clasificación de domicilio [DOM_CLASIF_ID] no es válida.\r\n"
              "Línea 9: Loc : La localidad del domicilio [LOC_ID] no es válida.\r\n"
              "Línea 10: Dom2 : La clasificación del domicilio alternativo [DOM_CLASIF_ID_2] no es válida.\r\n"
              "Línea 11: Loc2 : La localidad del domicilio alternativo [LOC_ID_2] no es válida.\r\n"
              "Línea 12: Tel : La clasificación del teléfono [TEL_CLASIF_ID] no es válida.\r\n"
              "Línea 13: Tel2 : La clasificación del teléfono alternativo [TEL_CLASIF_ID_2] no es válida.\r\n"
              "Línea 14: Mail : La clasificación del mail [MAIL_CLASIF_ID] no es válida.\r\n"
              "Línea 15: Codigo : El código del cliente [CODIGO] no puede estar vacío.\r\n"
              "Línea 16: Categoria : La categoría del cliente [CATEGORIA] no es válida.\r\n"
              "Línea 17: Zona : La zona del cliente [ZONA_ID] no es válida.\r\n"
              "Línea 18: Numero : '12a' no es un valor entero válido\r\n"_qs);
}

// The demo keeps Pérez under 20-25123456-7 (a man, document 25123456). With
// the control on, the importer refuses him itself; with it off, the server
// refuses the save, and its own text is logged while the row before stays.
TEST_F(PersonaImport, ARepeatedCuitIsRefusedByTheControlOrElseByTheServer)
{
    // A man's prefix 20 with document 25123456 gives a weighted sum of 103, which leaves 4 over
    // 11, so the check digit is 7 and the CUIT equals the one already stored.
    const Cells repeated{{u"RZ_SOC"_qs, u"Pérez Otro"_qs}, {u"SEXO_ID"_qs, u"2"_qs}, {u"NRO_DOC"_qs, u"25123456"_qs}};
    const QString path = writeFile(u"repetidos.txt"_qs, {{{u"RZ_SOC"_qs, u"Antes SA"_qs}, {u"SEXO_ID"_qs, u"1"_qs}}, repeated});
    EXPECT_EQ(run(path, TPersonaImport::EntidadPersonas, false, true),
              QStringList{u"Línea 2: Pérez Otro : CUIT duplicado."_qs});
    // The same file is imported again with the control off. The server's message may come wrapped
    // in other text, so the line's beginning and the sentence inside it are checked separately.
    const QStringList logged = run(path, TPersonaImport::EntidadPersonas);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].startsWith(u"Línea 2: Pérez Otro : "_qs)) << logged[0].toStdString();
    EXPECT_TRUE(logged[0].contains(u"Ya existe una persona con el mismo CUIT."_qs)) << logged[0].toStdString();
    // Two, because each of the two runs saved this row before the next one was refused. It has no
    // document, and its second copy is accepted.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM PERSONAS WHERE RZ_SOC = 'Antes SA'"_qs).toInt(), 2);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM PERSONAS WHERE RZ_SOC LIKE 'Pérez Otro%'"_qs).toInt(), 0);
}

// A client without category takes the adherent plan, without trade name its
// name; its current account is the client's, in pesos. The server links the
// client to the new person and the account to the new client.
TEST_F(PersonaImport, ClientsAreLinkedToTheirPersonWithPlanTradeNameAndAccount)
{
    const QString path = writeFile(
        u"clientes.txt"_qs,
        {{{u"RZ_SOC"_qs, u"Ríos Marta"_qs}, {u"SEXO_ID"_qs, u"3"_qs}, {u"CODIGO"_qs, u"C-900"_qs}},
         {{u"RZ_SOC"_qs, u"Kiosco Sur SRL"_qs}, {u"SEXO_ID"_qs, u"1"_qs}, {u"CODIGO"_qs, u"C-901"_qs},
          {u"CATEGORIA"_qs, u"4"_qs}, {u"NOM_FANTASIA"_qs, u"El Kiosco"_qs}, {u"ZONA_ID"_qs, u"2"_qs},
          {u"FEC_ALTA"_qs, u"46023"_qs}}});
    EXPECT_EQ(run(path, TPersonaImport::EntidadClientes, true), QStringList());

    // The first client names neither category nor trade name and shows the defaults; the second
    // gives both and must keep its own values.
    struct Case { const char16_t* name; const char16_t* code; int plan; const char16_t* tradeName; };
    for (const Case& c : {Case{u"Ríos Marta", u"C-900", 2, u"Ríos Marta"}, Case{u"Kiosco Sur SRL", u"C-901", 4, u"El Kiosco"}}) {
        const QString name = QString::fromUtf16(c.name), code = QString::fromUtf16(c.code);
        SCOPED_TRACE(code.toStdString());
        const qint64 personId = person(name, "PER_ID").toLongLong();
        const qint64 client = scalar(u"SELECT CLI_ID FROM CLIENTES WHERE PER_ID = ?"_qs, {personId}).toLongLong();
        // Without a client the lookups below would compare against nothing, so the test stops
        // here.
        ASSERT_GT(client, 0);
        EXPECT_EQ(scalar(u"SELECT COD_CLI FROM CLIENTES WHERE CLI_ID = ?"_qs, {client}).toString(), code);
        EXPECT_EQ(scalar(u"SELECT PLAN_ID FROM CLIENTES WHERE CLI_ID = ?"_qs, {client}).toInt(), c.plan);
        EXPECT_EQ(scalar(u"SELECT NOM_FANTASIA FROM CLIENTES WHERE CLI_ID = ?"_qs, {client}).toString(),
                  QString::fromUtf16(c.tradeName));
        // The account number is the client's code followed by /1, and its title uses the person's
        // name, not the trade name: for C-901 the row reads 301|C-901/1|Kiosco Sur SRL - Cuenta
        // Corriente|S.
        EXPECT_EQ(scalar(u"SELECT CTA_TIPO_ID || '|' || NRO_CTA || '|' || CUENTA || '|' || DEFECTO FROM CUENTAS "
                         "WHERE BZO_ID = 1 AND ID = ?"_qs, {client}).toString(),
                  u"301|%1/1|%2 - Cuenta Corriente|S"_qs.arg(code, name));
        // A second currency on the account would show up as a comma in the joined text.
        EXPECT_EQ(scalar(u"SELECT GROUP_CONCAT(m.MDA_ID) FROM CTA_MDAS m JOIN CUENTAS c ON c.CTA_ID = m.CTA_ID "
                         "WHERE c.BZO_ID = 1 AND c.ID = ?"_qs, {client}).toString(),
                  u"1"_qs);
    }
    // Day number 46023 is 20454 days after 1970-01-01, which gives 2026-01-01.
    EXPECT_EQ(scalar(u"SELECT ZONA_ID || '|' || FEC_ALTA FROM CLIENTES WHERE COD_CLI = 'C-901'"_qs).toString(),
              u"2|2026-01-01"_qs);
}

// A provider's code may be empty; its account is the provider's.
TEST_F(PersonaImport, ProvidersAreSavedEvenWithoutCodeWithTheirAccount)
{
    // CODIGO is left out on purpose: the same gap gets a client refused.
    const QString path = writeFile(u"proveedores.txt"_qs,
                                   {{{u"RZ_SOC"_qs, u"Insumos del Litoral SA"_qs}, {u"SEXO_ID"_qs, u"1"_qs}}});
    EXPECT_EQ(run(path, TPersonaImport::EntidadProveedores, true), QStringList());
    const qint64 personId = person(u"Insumos del Litoral SA"_qs, "PER_ID").toLongLong();
    const qint64 provider = scalar(u"SELECT PROV_ID FROM PROVEEDORES WHERE PER_ID = ?"_qs, {personId}).toLongLong();
    ASSERT_GT(provider, 0);
    // The code must be stored as NULL and not as an empty text. The provider is known to exist by
    // now, so a null result can't come from a row not found.
    EXPECT_TRUE(scalar(u"SELECT COD_PROV FROM PROVEEDORES WHERE PROV_ID = ?"_qs, {provider}).isNull());
    EXPECT_EQ(scalar(u"SELECT NOM_FANTASIA FROM PROVEEDORES WHERE PROV_ID = ?"_qs, {provider}).toString(),
              u"Insumos del Litoral SA"_qs);
    // The number is built as for clients, code and then /1, so an empty code leaves just the /1.
    EXPECT_EQ(scalar(u"SELECT CTA_TIPO_ID || '|' || NRO_CTA FROM CUENTAS WHERE BZO_ID = 2 AND ID = ?"_qs, {provider})
                  .toString(),
              u"401|/1"_qs);
}

// What cannot be read breaks the import off with its message, saving nothing.
TEST_F(PersonaImport, AnImportThatCannotRunSavesNothing)
{
    const Cells row{{u"RZ_SOC"_qs, u"Nadie SA"_qs}, {u"SEXO_ID"_qs, u"1"_qs}};
    const QString good = writeFile(u"ok.txt"_qs, {row});
    const QString wide = root.filePath(u"ancho.txt"_qs);
    {
        QFile file(wide);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // trimmed() takes off the line end but not the empty fields, so the 27 columns stay and
        // the extra one makes 28.
        file.write(line(row).trimmed() + ";extra\r\n");
    }
    const QString broken = root.filePath(u"rota.xls"_qs);
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("no es una planilla");
    }
    struct Case { QString path; int entity; QString message; };
    // The first case uses a readable file, so its failure can only come from the entity. The
    // broken sheet has no expected text, so any message passes. The .doc file is never created,
    // yet the error must be about its kind.
    for (const Case& c : {Case{good, 5, u"La entidad seleccionada no es válida."_qs},
                          Case{wide, TPersonaImport::EntidadPersonas, u"tiene 28 campos"_qs},
                          Case{broken, TPersonaImport::EntidadPersonas, QString()},
                          Case{root.filePath(u"personas.doc"_qs), TPersonaImport::EntidadPersonas,
                               u"File kind not supported"_qs}}) {
        SCOPED_TRACE(c.path.toStdString());
        try {
            run(c.path, c.entity);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "the import ran";
        } catch (const Exception& E) {
            EXPECT_TRUE(E.message().contains(c.message)) << E.message().toStdString();
        }
    }
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM PERSONAS WHERE RZ_SOC = 'Nadie SA'"_qs).toInt(), 0);
}

// The clerk opens the wizard from the menu, picks the sheet in the dialog
// (which shows sheets whatever the case of their extension), chooses
// clients and imports: the progress counts the rows and both are saved. A
// sheet's rows end at the first empty CATEGORIA, so each row has one.
TEST_F(PersonaImport, TheWizardImportsTheChosenSheet)
{
    writeSheet(u"otra.xls"_qs, {});
    writeFile(u"notas.txt"_qs, {});
    // The middle row has a category, so reading goes on past it, but no CODIGO, so it is refused
    // as a client. The extension is in capitals to test the dialog's filter.
    writeSheet(
        u"CLIENTES.XLS"_qs,
        {{{u"CATEGORIA"_qs, u"4"_qs}, {u"RZ_SOC"_qs, u"Almacén Norte SA"_qs}, {u"SEXO_ID"_qs, u"1"_qs},
          {u"CODIGO"_qs, u"W-1"_qs}},
         {{u"CATEGORIA"_qs, u"1"_qs}, {u"RZ_SOC"_qs, u"Sin Código"_qs}, {u"SEXO_ID"_qs, u"2"_qs}},
         {{u"CATEGORIA"_qs, u"1"_qs}, {u"RZ_SOC"_qs, u"Suárez Pablo"_qs}, {u"SEXO_ID"_qs, u"2"_qs},
          {u"NRO_DOC"_qs, u"30111222"_qs}, {u"CODIGO"_qs, u"W-2"_qs}}});
    RegisterFilesServices();
    ASSERT_NE(FindWindowClass(u"TdlgPersonasImportWzd"_qs), nullptr);
    // The first lambda opens the modal window and the second works on it. The file dialog further
    // down is driven the same way, nested inside this one.
    driveModal<TdlgPersonasImportWzd>([] { Execute<TdlgPersonasImportWzd>({}); }, [&](TdlgPersonasImportWzd& wizard) {
        EXPECT_EQ(wizard.windowTitle(), u"Asistente de Importación de Personas"_qs);
        QTest::mouseClick(buttonOf(wizard, wizard.acSiguiente), Qt::LeftButton);
        ASSERT_EQ(wizard.CurrentPage(), TdlgPersonasImportWzd::pgImportar);
        EXPECT_EQ(QApplication::focusWidget(), wizard.edArchivo);
        // Called by hand so that the actions' enabled state is up to date before it is read; with
        // no file chosen yet, importing must be disabled.
        wizard.UpdateActions();
        EXPECT_FALSE(wizard.acImport->isEnabled());
        EXPECT_TRUE(wizard.rbPersonas->isChecked());
        EXPECT_FALSE(wizard.chkGenCtaCte->isEnabled());
        // Clicks near the left edge, on the radio's mark, because a click in the middle of a wide
        // radio button can land beyond the part that reacts.
        QTest::mouseClick(wizard.rbClientes, Qt::LeftButton, {}, QPoint(5, wizard.rbClientes->height() / 2));
        EXPECT_TRUE(wizard.chkGenCtaCte->isEnabled());
        EXPECT_TRUE(wizard.chkGenCtaCte->isChecked());
        EXPECT_FALSE(wizard.chkCtrlCuit->isChecked());

        wizard.edArchivo->setFocus();
        driveModal<QFileDialog>([&] { QTest::keyClick(wizard.edArchivo, Qt::Key_F4); }, [&](QFileDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), u"Abrir planilla con datos de las Personas..."_qs);
            EXPECT_EQ(dialog.directory().absolutePath(), QDir(root.path()).absolutePath());
            EXPECT_EQ(dialog.defaultSuffix(), u"XLS"_qs);
            auto* model = dialog.findChild<QFileSystemModel*>();
            ASSERT_NE(model, nullptr);
            const QModelIndex folder = model->index(root.path());
            // The model lists the folder on a thread of its own, and a busy
            // machine may hand its rows over in several batches.
            const auto shown = [&] {
                QStringList names;
                for (int row = 0; row < model->rowCount(folder); ++row)
                    names.append(model->index(row, 0, folder).data().toString());
                // Sorted because the order in which the model lists the files doesn't matter here.
                // Capitals sort before small letters, which puts CLIENTES.XLS first, as in the
                // expected list; notas.txt must not appear.
                names.sort();
                return names;
            };
            const QStringList sheets{u"CLIENTES.XLS"_qs, u"otra.xls"_qs};
            EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == sheets; }, WidgetTestSupport::SafetyLimitMs))
                << shown().join(u", "_qs).toStdString();
            // Some platforms' dialogs match a filter letter by letter: the
            // pattern itself must take both.
            const QString filter = dialog.nameFilters().value(0);
            // Takes what stands between the parentheses: a filter written as "Text (*.abc)" would
            // give *.abc.
            const QString pattern = filter.mid(filter.indexOf(u'(') + 1).chopped(1);
            // The CaseSensitive flag matters, since entryList otherwise ignores case and a pattern
            // in one case alone would seem to take both files.
            EXPECT_EQ(QDir(root.path()).entryList({pattern}, QDir::Files | QDir::CaseSensitive, QDir::Name),
                      QStringList({u"CLIENTES.XLS"_qs, u"otra.xls"_qs}));
            auto* name = dialog.findChild<QLineEdit*>(u"fileNameEdit"_qs);
            ASSERT_NE(name, nullptr);
            QTest::keyClicks(name, u"CLIENTES.XLS"_qs);
            QTest::keyClick(name, Qt::Key_Return);
        });
        EXPECT_EQ(QFileInfo(wizard.edArchivo->text()).fileName(), u"CLIENTES.XLS"_qs);
        wizard.UpdateActions();
        ASSERT_TRUE(wizard.acImport->isEnabled());
        QTest::mouseClick(buttonOf(wizard, wizard.acImport), Qt::LeftButton);
        // The refused line is counted and its log named.
        EXPECT_EQ(wizard.lbProgreso->text(), u"3/3 - 1 línea rechazada: vea %1"_qs.arg(root.filePath(u"CLIENTES.log"_qs)));
        EXPECT_TRUE(logFile(u"CLIENTES.log"_qs).startsWith(u"Línea 3: Sin Código : "_qs)) << logFile(u"CLIENTES.log"_qs).toStdString();
        EXPECT_EQ(wizard.pbProgreso->value(), 3);
        wizard.UpdateActions();
        QTest::mouseClick(buttonOf(wizard, wizard.acFinalizar), Qt::LeftButton);
        EXPECT_FALSE(wizard.isVisible());
    });
    // The refusal is reported on the wizard's label alone; no message box may have appeared.
    EXPECT_TRUE(boxTexts().isEmpty()) << boxTexts().join(u'\n').toStdString();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CLIENTES WHERE COD_CLI IN ('W-1', 'W-2')"_qs).toInt(), 2);
    // This document tests the edge of the rule: the weighted sum is 55, which leaves 0 over 11,
    // and the resulting 11 is written as check digit 0.
    EXPECT_EQ(person(u"Suárez Pablo"_qs, "CUIT").toString(), u"20301112220"_qs);
    // A name without names of its own is stored without a blank after it.
    EXPECT_EQ(person(u"Suárez Pablo"_qs, "RZ_SOC").toString(), u"Suárez Pablo"_qs);
    // The account option was checked once clients were chosen and wasn't touched, so both saved
    // clients must have an account.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CUENTAS c JOIN CLIENTES k ON k.CLI_ID = c.ID AND c.BZO_ID = 1 "
                     "WHERE k.COD_CLI IN ('W-1', 'W-2')"_qs).toInt(),
              2);
}

// The sheet the demo offers imports whole as clients with their accounts.
TEST_F(PersonaImport, TheDemoSheetImportsWhole)
{
    ASSERT_TRUE(QFile::exists(DemoFile("personas.xls"))) << DemoFile("personas.xls").toStdString();
    EXPECT_EQ(run(DemoFile("personas.xls"), TPersonaImport::EntidadClientes, true), QStringList());
    // The join counts a client only if it has an account, so five proves both parts at once.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CLIENTES k JOIN CUENTAS c ON c.BZO_ID = 1 AND c.ID = k.CLI_ID "
                     "WHERE k.COD_CLI LIKE 'IMP-%'"_qs).toInt(),
              5);
    EXPECT_EQ(person(u"Fernández Lucía"_qs, "CUIT").toString().size(), 11);
}

} // namespace PersonaImportTest
