/*
 * Exercises the client and member browsers, the selector and the dialogs they open, working them
 * by actions and keys against rows in a test database. Two fixtures share the work:
 * ClientesBrowserTest adds one client and reads the listings back as text, while
 * ClientesDialogsTest saves new records through a browser and then edits them there. A modal
 * dialog runs inside driveModal, whose first callable opens it and whose second works it and
 * closes it. Detail pages depend on the row that is current when they open, so the tests locate a
 * row before they change the page.
 */
#include "qntrcli/persons/uClientes.h"

#include "ListingsFixture.h"
#include "RoleDialogsFixture.h"
#include "common/CompresionFunciones.h"
#include "common/Variables.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/BrowserDefaults.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/persons/uAfiServExt.h"
#include "qntrcli/persons/uAfiliado.h"
#include "qntrcli/persons/uAfiliados.h"
#include "qntrcli/persons/uCliCondVta.h"
#include "qntrcli/persons/ClientDocuments.h"
#include "qntrcli/persons/uCliFiltro.h"
#include "qntrcli/persons/uCliNotas.h"
#include "qntrcli/persons/uCliente.h"
#include "qntrcli/persons/uCustomCliente.h"
#include "qntrcli/persons/uSelectClientes.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/DBTextEdits.h"
#include "vcl/Memos.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"
#include "vcl/TextEdits.h"

#include <QApplication>
#include <QLabel>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>

namespace ClientesTest {

class ClientesBrowserTest : public ListingsFixture
{
protected:
    void SetUp() override
    {
        ListingsFixture::SetUp();
        // A client of type 1 sharing a member's code, withdrawn in 2023.
        exec(u"INSERT INTO CLIENTES (PER_ID, CLI_TIPO_ID, COD_CLI, FEC_ALTA, FEC_BAJA) SELECT PER_ID, 1, 'A000001', "
             "'2021-05-10', '2023-08-01' FROM PERSONAS WHERE CUIT = '30712345671'"_qs);
    }

    // Walks the dataset from First() to Eof() and gives one entry per row as code and type, in
    // dataset order. The type is needed because SetUp puts A000001 under both types, giving
    // A000001/1 and A000001/2. The walk leaves the cursor at the end, so a test that needs a
    // current row has to locate it afterwards.
    static QStringList codes(TFBClientDataSet& list)
    {
        QStringList result;
        for (list.First(); !list.Eof(); list.Next())
            result.append(list.FieldByName(u"COD_CLI"_qs)->AsString() + u'/'
                          + list.FieldByName(u"CLI_TIPO_ID"_qs)->AsString());
        return result;
    }

    // Chooses start or end date by the radio buttons, replaces both texts and then presses Enter
    // in the second box. Both texts are overwritten on each call, so nothing stays from an earlier
    // query; an empty QString leaves that side of the range open.
    static void query(TwndClientes& browser, bool byFecBaja, const QString& from, const QString& to)
    {
        (byFecBaja ? browser.rbFecBaja : browser.rbFecAlta)->setChecked(true);
        browser.edFecIni->setText(from);
        browser.edFecFin->setText(to);
        // Enter in a date lists them, as «Consultar» does.
        QTest::keyClick(browser.edFecFin, Qt::Key_Return);
    }
};

// Nuevo creates a client of the selector's type (a member for any other
// filter); Editar opens the row by its own type.
TEST_F(ClientesBrowserTest, TheSelectorCreatesOfItsFilterAndEditsByTheRowsType)
{
    ParamSys().CliPlanID = 4;
    ParamSys().AfiPlanID = 1;
    ParamSys().CliEstIDBase = 1;
    const struct
    {
        // The code names the row to stand on, and -1 is neither of the two types. Row 000002, a
        // client, tells the two rules apart under -1: Insert on it expects TdlgAfiliado, while F2
        // on the same row expects TdlgCliente.
        int filter;
        Qt::Key key;
        QString code;
        QString opened;
    } cases[] = {{1, Qt::Key_Insert, u"000001"_qs, u"TdlgCliente"_qs},
                 {2, Qt::Key_Insert, u"A000002"_qs, u"TdlgAfiliado"_qs},
                 {-1, Qt::Key_Insert, u"000002"_qs, u"TdlgAfiliado"_qs},
                 {1, Qt::Key_F2, u"000001"_qs, u"TdlgCliente"_qs},
                 {2, Qt::Key_F2, u"A000002"_qs, u"TdlgAfiliado"_qs},
                 {-1, Qt::Key_F2, u"000002"_qs, u"TdlgCliente"_qs}};
    for (const auto& c : cases) {
        QString opened;
        driveModal<TdlgSelectClientes>([&] { Execute<TdlgSelectClientes>({c.filter}); },
                                       [&](TdlgSelectClientes& selector) {
                                           selector.acFetchAll()->Execute();
                                           ASSERT_TRUE(selector.tbClientes->Locate(u"COD_CLI"_qs, c.code));
                                           // Waits for the common base class, since the case
                                           // decides which dialog appears; the meta object then
                                           // gives the concrete class. If none opened, the name
                                           // would stay empty and the comparison would fail.
                                           driveModal<TdlgCustomCliente>(
                                               [&] { QTest::keyClick(selector.grdBrowser(), c.key); },
                                               [&opened](TdlgCustomCliente& dialog) {
                                                   opened = QString::fromLatin1(dialog.metaObject()->className());
                                                   dialog.acCancel()->Execute();
                                               });
                                           selector.acClose()->Execute();
                                       });
        EXPECT_EQ(opened, c.opened) << c.filter << ' ' << c.key << boxTexts().join(u'\n').toStdString();
    }
}

TEST_F(ClientesBrowserTest, EachBrowserListsItsOwnTypeWhateverTheSearchFilterOrQuery)
{
    auto clients = CreateUnownedForm<TwndClientes>();
    auto members = CreateUnownedForm<TwndAfiliados>();
    clients->acFetchAll()->Execute();
    members->acFetchAll()->Execute();
    // Eleven rows, all of type 1. The last is the one added by SetUp, whose code also heads the
    // member list below, so a listing that told rows apart by code alone would be caught here.
    EXPECT_EQ(codes(*clients->tbClientes),
              (QStringList{u"000001/1"_qs, u"000002/1"_qs, u"999999/1"_qs, u"000010/1"_qs, u"000011/1"_qs,
                           u"000003/1"_qs, u"000004/1"_qs, u"000090/1"_qs, u"000020/1"_qs, u"000095/1"_qs,
                           u"A000001/1"_qs}));
    EXPECT_EQ(codes(*members->tbClientes),
              (QStringList{u"A000001/2"_qs, u"A000002/2"_qs, u"ESC001/2"_qs, u"ESC002/2"_qs, u"R000001/2"_qs,
                           u"A000091/2"_qs, u"A000092/2"_qs, u"A000093/2"_qs, u"A000094/2"_qs,
                           u"A000095/2"_qs, u"A000096/2"_qs, u"A000097/2"_qs}));

    // The filter replaces the query before it; the type is added again.
    query(*members, false, u"01/01/2022"_qs, u"31/12/2022"_qs);
    // Cuts the list to one row, so the filter applied next has something to undo: the nine rows
    // expected from it include A000001, which this date range shuts out.
    EXPECT_EQ(codes(*members->tbClientes), QStringList{u"A000002/2"_qs});
    members->ApplyFilter({{u"PERSONAS.SEXO_ID"_qs, 2}, {u"CLIENTES.ZONA_ID"_qs, Variant()}});
    EXPECT_EQ(codes(*members->tbClientes),
              (QStringList{u"A000001/2"_qs, u"ESC002/2"_qs, u"A000091/2"_qs, u"A000092/2"_qs, u"A000093/2"_qs, u"A000094/2"_qs,
                           u"A000095/2"_qs, u"A000096/2"_qs, u"A000097/2"_qs}));
    // Nine members have just been found with SEXO_ID 2, so an empty client list shows that the
    // browser's own type is joined to the filter; without it those members would turn up here.
    clients->ApplyFilter({{u"PERSONAS.SEXO_ID"_qs, 2}});
    EXPECT_TRUE(codes(*clients->tbClientes).isEmpty());
}

TEST_F(ClientesBrowserTest, TheFilterDialogNarrowsBySexAndLocalityWaitsForAProvince)
{
    auto members = CreateUnownedForm<TwndAfiliados>();
    bool localityWaited = false;
    driveModal<TdlgCliFiltro>([&] { members->acCustomSearch()->Execute(); }, [&](TdlgCliFiltro& filter) {
        localityWaited = !filter.cbLocalidades->isEnabled();
        filter.cbSexo->SetEditValue(3);
        // The province is looked up from an existing locality instead of being written as a
        // number, which guarantees at least one locality for cbLocalidades to offer.
        filter.cbProvincias->SetEditValue(
            scalar(u"SELECT PCIA_ID FROM LOCALIDADES WHERE LOC_ID = 1"_qs).toInt());
        EXPECT_TRUE(filter.cbLocalidades->isEnabled());
        EXPECT_GT(filter.cbLocalidades->ItemCount(), 0);
        filter.acOk()->Execute();
    });
    EXPECT_TRUE(localityWaited);
    EXPECT_EQ(codes(*members->tbClientes), (QStringList{u"A000002/2"_qs, u"ESC001/2"_qs}));
}

TEST_F(ClientesBrowserTest, TheDateQuerySpansEmptyDatesAndChoosesStartOrEndDate)
{
    auto clients = CreateUnownedForm<TwndClientes>();
    auto members = CreateUnownedForm<TwndAfiliados>();
    // Both dates are the very day SetUp stored in FEC_BAJA, so each end of the range must count as
    // inside it. The next query starts one day later with no upper end and must lose the row.
    query(*clients, true, u"01/08/2023"_qs, u"01/08/2023"_qs);
    EXPECT_EQ(codes(*clients->tbClientes), QStringList{u"A000001/1"_qs});
    query(*clients, true, u"02/08/2023"_qs, QString());
    EXPECT_TRUE(codes(*clients->tbClientes).isEmpty());
    query(*members, false, QString(), QString());
    EXPECT_EQ(codes(*members->tbClientes),
              (QStringList{u"A000001/2"_qs, u"A000002/2"_qs, u"ESC001/2"_qs, u"ESC002/2"_qs, u"R000001/2"_qs,
                           u"A000091/2"_qs, u"A000092/2"_qs, u"A000093/2"_qs, u"A000094/2"_qs,
                           u"A000095/2"_qs, u"A000096/2"_qs, u"A000097/2"_qs}));
    // Empty dates do not bring in rows without an end date. The same empty range gave all twelve
    // members by start date and gives none by end date.
    query(*members, true, QString(), QString());
    EXPECT_TRUE(codes(*members->tbClientes).isEmpty()) << "no member has an end date";
}

// Dates typed as their digits alone, with the focus still in the box, read
// as the dates they are: the query starts the day after the only end date,
// and the listing runs from the month typed.
TEST_F(ClientesBrowserTest, DatesTypedAsDigitsAloneQueryAndFillTheListing)
{
    auto clients = CreateUnownedForm<TwndClientes>();
    clients->rbFecBaja->setChecked(true);
    clients->edFecIni->clear();
    clients->edFecFin->clear();
    clients->edFecIni->setFocus();
    // The digits 020823 must be read as 02/08/2023. Were they ignored, the range would have no
    // lower end and A000001, withdrawn on 01/08/2023, would be listed. The action runs with no
    // Enter or change of focus before it, so it has to take up the text still being edited.
    QTest::keyClicks(clients->edFecIni, u"020823"_qs);
    clients->acConsultar->Execute();
    EXPECT_TRUE(codes(*clients->tbClientes).isEmpty());

    clients->edRepDesde->clear();
    clients->edRepDesde->setFocus();
    QTest::keyClicks(clients->edRepDesde, u"150324"_qs);
    TVariables variables;
    // In the client browser report 111 asks nothing, so no answer is prepared for a box. The
    // digits 150324 must arrive in FEC_DESDE as 15 March 2024.
    clients->FillListingVariables(111, variables);
    EXPECT_EQ(variables.GetValue(u"FEC_DESDE"_qs).toDateTime(), TDateTime::encodeDate(2024, 3, 15));
}

TEST_F(ClientesBrowserTest, MembersComeInPacketsAndASearchKeepsToMembers)
{
    // BrowserPacketRecords() gives access to a shared setting, so the old value is kept and put
    // back before the ASSERT further down, which could leave the test early. Otherwise later
    // browsers would go on fetching one row at a time.
    const int saved = BrowserPacketRecords();
    BrowserPacketRecords() = 1;
    auto members = CreateUnownedForm<TwndAfiliados>();
    members->acSearch()->Execute();
    EXPECT_EQ(members->tbClientes->RecordCount(), 1);
    members->acNextPacket()->Execute();
    EXPECT_EQ(members->tbClientes->RecordCount(), 2);
    BrowserPacketRecords() = saved;

    const int name = members->cbSearch()->findText(u"Código"_qs);
    ASSERT_GE(name, 0);
    members->cbSearch()->setCurrentIndex(name);
    members->edSearch()->setText(u"A000001"_qs);
    members->acFetchAll()->Execute();
    // The client added by SetUp has this very code, so only the type condition keeps A000001/1 out
    // of the result.
    EXPECT_EQ(codes(*members->tbClientes), QStringList{u"A000001/2"_qs});
}

// The profiles page lists the current member's transactional profiles and
// the data page closes them again.
TEST_F(ClientesBrowserTest, TheProfilesPageListsTheCurrentMembersProfiles)
{
    // The member is picked by code and type, since a code alone can match two rows. The profile is
    // stored under the PER_ID of that row, so it belongs to the person and not to the CLIENTES
    // record.
    exec(u"INSERT INTO PERSONAS_PERFILES (PER_ID, PER_PERFIL_ID, FECHA, MONTO_TOTAL, USR_ID) SELECT PER_ID, 2, "
         "'2025-03-02', 1800000, 1 FROM CLIENTES WHERE COD_CLI = 'A000002' AND CLI_TIPO_ID = 2"_qs);
    auto members = CreateUnownedForm<TwndAfiliados>();
    members->acFetchAll()->Execute();
    ASSERT_TRUE(members->tbClientes->Locate(u"COD_CLI"_qs, u"A000002"_qs));
    // Opening the page is what loads the profiles, for the row current at that moment, which is
    // why Locate comes first.
    members->pcData()->SetActivePage(members->tsCliPerfiles);
    ASSERT_TRUE(members->tbPersonasPerfiles->Active());
    EXPECT_EQ(members->tbPersonasPerfiles->RecordCount(), 1);
    EXPECT_EQ(members->tbPersonasPerfiles->FieldByName(u"PER_PERFIL"_qs)->AsString(),
              u"Perfil transaccional persona humana"_qs);
    members->pcData()->SetActivePage(members->tsData());
    EXPECT_FALSE(members->tbPersonasPerfiles->Active());
    // The second visit shows that the page reads again for the new row: the profile seen for
    // A000002 must not stay once A000001 is current.
    ASSERT_TRUE(members->tbClientes->Locate(u"COD_CLI"_qs, u"A000001"_qs));
    members->pcData()->SetActivePage(members->tsCliPerfiles);
    EXPECT_EQ(members->tbPersonasPerfiles->RecordCount(), 0);
}

// The matrices page lists the current member's risk matrices, the last one
// in force, and the data page closes them again.
TEST_F(ClientesBrowserTest, TheMatricesPageListsTheCurrentMembersMatricesTheLastInForce)
{
    // Stored as the server stores them: the later one in force.
    for (const auto& [day, inForce] : {std::pair{"2025-03-02", "N"}, std::pair{"2026-03-02", "S"}})
        exec(u"INSERT INTO CLI_UIF_MATRIZ (CLI_ID, UIF_MATRIZ_ID, FECHA, PUNTAJE_TOT, UIF_NIVEL_RIESGO_ID, USR_ID, "
             "VIGENTE) SELECT CLI_ID, 1, ?, 12, 2, 1, ? FROM CLIENTES WHERE COD_CLI = 'A000002' AND CLI_TIPO_ID = 2"_qs,
             {QString::fromLatin1(day), QString::fromLatin1(inForce)});
    auto members = CreateUnownedForm<TwndAfiliados>();
    members->acFetchAll()->Execute();
    ASSERT_TRUE(members->tbClientes->Locate(u"COD_CLI"_qs, u"A000002"_qs));
    members->pcData()->SetActivePage(members->tsCliMatrices);
    ASSERT_TRUE(members->tbCliUifMatrices->Active());
    QStringList rows;
    for (members->tbCliUifMatrices->First(); !members->tbCliUifMatrices->Eof(); members->tbCliUifMatrices->Next()) {
        const auto text = [&](const char* name) {
            return members->tbCliUifMatrices->FieldByName(QString::fromLatin1(name))->AsString();
        };
        rows.append(text("MATRIZ_DESCRIPCION") + u'/' + text("NIVEL_RIESGO") + u'/' + text("COLOR") + u'/' +
                    text("VIGENTE"));
    }
    // Sorting makes the comparison independent of the order in which the dataset delivers the
    // rows. The two texts differ only in the final letter, so N comes before S.
    rows.sort();
    EXPECT_EQ(rows, (QStringList{u"Matriz de riesgo de socios/Medio/clYellow/N"_qs,
                                 u"Matriz de riesgo de socios/Medio/clYellow/S"_qs}));
    members->pcData()->SetActivePage(members->tsData());
    EXPECT_FALSE(members->tbCliUifMatrices->Active());
    ASSERT_TRUE(members->tbClientes->Locate(u"COD_CLI"_qs, u"A000001"_qs));
    members->pcData()->SetActivePage(members->tsCliMatrices);
    EXPECT_EQ(members->tbCliUifMatrices->RecordCount(), 0);
}

// The notes page lists the current member's notes with their class by name;
// Ctrl+Ins adds one there and the list shows it; off the data page the row
// actions rest, and the data page closes the notes again.
TEST_F(ClientesBrowserTest, TheNotesPageListsAndAddsTheCurrentMembersNotes)
{
    exec(u"UPDATE CLI_NOTAS SET AVI_PRI_ID = (SELECT AVI_PRI_ID FROM AVISOS_PRIORIDAD WHERE PRIORIDAD = 'Urgente')"_qs);
    // The main window's child takes the keys.
    auto* members = ShowMDIChild<TwndAfiliados>();
    // Closes the window on every way out of the test, including an ASSERT that returns early.
    const auto closeAtEnd = qScopeGuard([members] { members->close(); });
    members->acFetchAll()->Execute();
    ASSERT_TRUE(members->tbClientes->Locate(u"COD_CLI"_qs, u"A000001"_qs));
    members->pcData()->SetActivePage(members->tsCliNotas);
    TFBClientDataSet& notes = *members->tbCliNotas;
    ASSERT_TRUE(notes.Active());
    EXPECT_EQ(notes.RecordCount(), 1);
    EXPECT_EQ(notes.FieldByName(u"PRIORIDAD"_qs)->AsString(), u"Urgente"_qs);
    EXPECT_EQ(members->lbNotasRzSoc()->text(), u"Pérez Juan Carlos"_qs);
    // Update() has each action work out its state for the page now shown. Of these three only
    // acEditNota may be enabled, since it alone acts on a note.
    for (TAction* action : {members->acEdit(), members->acRefresh(), members->acEditNota}) {
        action->Update();
        EXPECT_EQ(action->Enabled(), action == members->acEditNota) << action->objectName().toStdString();
    }

    driveModal<TdlgCliNotas>([&] { QTest::keyClick(members->tvCliNotas(), Qt::Key_Insert, Qt::ControlModifier); },
                             [&](TdlgCliNotas& dialog) {
                                 // The note is typed at once, not its read-only date.
                                 EXPECT_EQ(QApplication::focusWidget(), dialog.meNota->focusProxy()
                                                                            ? dialog.meNota->focusProxy()
                                                                            : dialog.meNota);
                                 // The text goes into the box and also straight into the field, so
                                 // the saved note does not depend on when the box hands its text
                                 // over.
                                 dialog.meNota->setPlainText(u"Llamar el lunes."_qs);
                                 mdp->tbCliNota->FieldByName(u"NOTA"_qs)->SetAsString(u"Llamar el lunes."_qs);
                                 dialog.acOk()->Execute();
                                 EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
                             });
    EXPECT_EQ(notes.RecordCount(), 2);
    EXPECT_FALSE(mdp->tbCliNota->Active());

    members->pcData()->SetActivePage(members->tsData());
    EXPECT_FALSE(notes.Active());
    members->acEdit()->Update();
    EXPECT_TRUE(members->acEdit()->Enabled());
}

// The documents page lists the current client's documents not withdrawn,
// and Eliminar removes one without a question.
TEST_F(ClientesBrowserTest, TheDocumentsPageListsAndRemovesTheCurrentClientsDocuments)
{
    const int client = scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = '000001'"_qs).toInt();
    // Two documents are stored so that the removal can be seen to take one and leave the other.
    // The content is compressed to agree with the 'S' in IS_COMPRESSED.
    for (const char* description : {"Contrato", "Constancia de CUIT"})
        exec(u"INSERT INTO BZO_DOC_FILES (BZO_ID, ID, DOCUMENTO, DESCRIPCION, IS_COMPRESSED, EXTENSION) "
             "VALUES (1, ?, ?, ?, 'S', 'txt')"_qs,
             {client, TCompresionFunciones::Comprimir("texto"), QString::fromLatin1(description)});
    auto clients = CreateUnownedForm<TwndClientes>();
    clients->acFetchAll()->Execute();
    ASSERT_TRUE(clients->tbClientes->Locate(u"CLI_ID"_qs, client));
    clients->pcData()->SetActivePage(clients->tsCliDocs);
    TFBClientDataSet& documents = *clients->Documents->tbBzoDocumentos;
    ASSERT_TRUE(documents.Active());
    EXPECT_EQ(documents.RecordCount(), 2);
    ASSERT_TRUE(documents.Locate(u"DESCRIPCION"_qs, u"Contrato"_qs));
    clients->Documents->acDelDoc->Execute();
    EXPECT_EQ(documents.RecordCount(), 1);
    EXPECT_TRUE(boxTexts().isEmpty());
    // Asked of the database, because the smaller count in the dataset alone would not prove that
    // the stored row is gone.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM BZO_DOC_FILES WHERE ID = ? AND DESCRIPCION = 'Contrato'"_qs, {client})
                  .toInt(),
              0);
    clients->pcData()->SetActivePage(clients->tsData());
    EXPECT_FALSE(documents.Active());
}

// Each browser offers its process's listings and treats its own reports as
// account statements: members 64 and 111, clients 64 only.
TEST_F(ClientesBrowserTest, EachBrowserAsksBeforeItsOwnAccountStatements)
{
    auto clients = CreateUnownedForm<TwndClientes>();
    auto members = CreateUnownedForm<TwndAfiliados>();
    const struct
    {
        // Holds either browser, as TwndAfiliados converts to TwndClientes; the loop therefore
        // makes the same calls for both and the differences come from the object behind the
        // pointer.
        TwndClientes* browser;
        int report;
        bool asks;
    } cases[] = {{clients.get(), 64, true}, {clients.get(), 111, false}, {members.get(), 64, true},
                 {members.get(), 111, true}, {members.get(), 8, false}};
    for (const auto& c : cases) {
        c.browser->acFetchAll()->Execute();
        c.browser->grdBrowser()->SelectAllRows();
        // Boxes and answers are set anew for each case, so the count below belongs to one report
        // and an answer left over from a case that asked nothing is not carried along.
        boxes.boxes.clear();
        boxes.answers = {mrNo};
        TVariables variables;
        // Answering No makes the call return false; where nothing is asked it returns true. For
        // the client browser, 64 gives one box and false, and 111 gives no box and true.
        EXPECT_EQ(c.browser->FillListingVariables(c.report, variables), !c.asks) << c.report;
        EXPECT_EQ(boxTexts().size(), c.asks ? 1 : 0) << c.report;
        // The type is expected even where the answer was No, so it must be filled in regardless of
        // the result.
        EXPECT_EQ(variables.GetValue(u"CLI_TIPO_ID"_qs).toInt(), c.browser->CliTipoID());
    }
    EXPECT_GT(members->cbReportes->ItemCount(), 0);
}

// The browsers' Nuevo and Editar, as a clerk uses them: a new record saved
// from the dialog, then found in the list and edited there.
class ClientesDialogsTest : public RoleDialogsFixture
{
protected:
    void SetUp() override
    {
        RoleDialogsFixture::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so the failure has to
        // be looked up here before anything it should have built is used.
        if (HasFatalFailure())
            return;
        // The browsers list the reports of their process.
        mdr.reset(CreateDataModule<TMDR>(nullptr));
        md->SetSessionOnModules();
        ParamSys().CliPlanID = 4;
        ParamSys().AfiPlanID = 1;
        ParamSys().CliEstIDBase = 1;
        ParamSys().CodCliAuto = true;
        ParamSys().CodAfiAuto = true;
        ParamSys().MonedaBase = 1;
        ParamSys().CurrencyString = u"$"_qs;
    }
    void TearDown() override
    {
        // Released before the base tears down, in the reverse of the order of creation. If SetUp
        // left early, mdr is still empty and reset() does nothing.
        mdr.reset();
        RoleDialogsFixture::TearDown();
    }

    std::unique_ptr<TMDR> mdr;

    // Nuevo saves a new record of the browser's type for a new person; the
    // list then finds it.
    template <typename Dialog>
    int insertFromBrowser(TwndClientes& browser, const QString& document, const QString& surname)
    {
        driveModal<Dialog>([&] { browser.acInsert()->Execute(); }, [&](Dialog& dialog) {
            newPerson(dialog, document, surname);
            accept(dialog);
        });
        // The new key is looked up by person and type, so no code has to be known. If no row was
        // saved this comes out as 0, which the callers check for.
        const int cliID = scalar(u"SELECT CLI_ID FROM CLIENTES WHERE PER_ID = ? AND CLI_TIPO_ID = ?"_qs,
                                 {perIDOf(surname), browser.CliTipoID()})
                              .toInt();
        // Fetching again brings the new row into the list, and Locate then makes it the current
        // one; the callers rely on that when they execute acEdit next. A dialog opened on another
        // row would save its changes to the wrong record.
        browser.acFetchAll()->Execute();
        EXPECT_TRUE(cliID > 0 && browser.tbClientes->Locate(u"CLI_ID"_qs, cliID)) << surname.toStdString();
        return cliID;
    }
};

// A client's sale condition carries its payment form; a member's external
// service takes its address from the company's web address.
TEST_F(ClientesDialogsTest, NuevoAndEditarOpenTheDialogsThatSaveTheRecord)
{
    auto clients = CreateUnownedForm<TwndClientes>();
    const int client = insertFromBrowser<TdlgCliente>(*clients, u"30666777"_qs, u"Quiroga"_qs);
    ASSERT_GT(client, 0);
    // Any existing condition will do, so the smallest key is taken. Its payment form is read from
    // the tables here, to be compared with the one that appears in the dialog after only
    // COND_VTA_ID has been set.
    const int condition = scalar(u"SELECT MIN(COND_VTA_ID) FROM COND_VTA"_qs).toInt();
    const QString paymentForm = scalar(u"SELECT f.F_PAGO FROM COND_VTA c JOIN F_PAGOS f ON f.F_PAGO_ID = c.F_PAGO_ID "
                                       "WHERE c.COND_VTA_ID = ?"_qs,
                                       {condition})
                                    .toString();
    driveModal<TdlgCliente>([&] { clients->acEdit()->Execute(); }, [&](TdlgCliente& dialog) {
        EXPECT_EQ(dialog.windowTitle(), u"Cliente - Editar"_qs);
        dialog.pcDatos->SetActivePage(dialog.tsCliCondVta);
        // This dialog opens from within the client dialog, so its run is nested and has to end
        // before accept(dialog) saves the client.
        driveModal<TdlgCliCondVta>([&] { dialog.acInsert->Execute(); }, [&](TdlgCliCondVta& terms) {
            mdp->tbCli_CondVta->FieldByName(u"COND_VTA_ID"_qs)->SetAsInteger(condition);
            terms.acOk()->Execute();
            EXPECT_FALSE(terms.isVisible()) << boxTexts().join(u'\n').toStdString();
        });
        EXPECT_EQ(mdp->tbCli_CondVta->FieldByName(u"FORMA_PAGO"_qs)->AsString(), paymentForm);
        accept(dialog);
    });
    EXPECT_EQ(scalar(u"SELECT COND_VTA_ID FROM CLI_COND_VTA WHERE CLI_ID = ?"_qs, {client}).toInt(), condition);

    const QString web = u"https://www.metalcor.com.ar"_qs;
    // All companies get the same address, so it does not matter which one the Down key picks in
    // the dialog.
    exec(u"UPDATE PERSONAS SET WEB = ? WHERE PER_ID IN (SELECT PER_ID FROM EMPRESAS)"_qs, {web});
    auto members = CreateUnownedForm<TwndAfiliados>();
    const int member = insertFromBrowser<TdlgAfiliado>(*members, u"30666888"_qs, u"Ledesma"_qs);
    ASSERT_GT(member, 0);
    driveModal<TdlgAfiliado>([&] { members->acEdit()->Execute(); }, [&](TdlgAfiliado& dialog) {
        EXPECT_EQ(dialog.windowTitle(), u"Afiliado - Editar"_qs);
        dialog.pcDatos->SetActivePage(dialog.tsServExt);
        driveModal<TdlgAfiServExt>([&] { dialog.acInsert->Execute(); }, [&](TdlgAfiServExt& service) {
            QTest::keyClick(service.cbEmpresa, Qt::Key_Down);
            // Nothing was typed into edUrl; the address must have come with the choice of company.
            EXPECT_EQ(service.edUrl->text(), web);
            typeInto(service.edUsuario, u"ledesma"_qs);
            typeInto(service.edPsw, u"clave-externa"_qs);
            service.acOk()->Execute();
            EXPECT_FALSE(service.isVisible()) << boxTexts().join(u'\n').toStdString();
        });
        accept(dialog);
    });
    EXPECT_EQ(scalar(u"SELECT URL FROM CLI_SERV_EXT WHERE CLI_ID = ?"_qs, {member}).toString(), web);
}

} // namespace ClientesTest
