#include "qntrcli/persons/uClientes.h"

#include "PersonDialogsFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/BrowserDefaults.h"
#include "qntrcli/persons/uAfiliados.h"
#include "qntrcli/persons/uCliFiltro.h"
#include "vcl/Actions.h"
#include "vcl/ComboBoxes.h"
#include "vcl/TextEdits.h"

#include <QRadioButton>

namespace ClientesTest {

class ClientesBrowserTest : public PersonDialogsFixture
{
protected:
    void SetUp() override
    {
        PersonDialogsFixture::SetUp();
        // A client of type 1 sharing a member's code, withdrawn in 2023.
        exec(u"INSERT INTO CLIENTES (PER_ID, CLI_TIPO_ID, COD_CLI, FEC_ALTA, FEC_BAJA) SELECT PER_ID, 1, 'A000001', "
             "'2021-05-10', '2023-08-01' FROM PERSONAS WHERE CUIT = '30712345671'"_qs);
    }

    static QStringList codes(TFBClientDataSet& list)
    {
        QStringList result;
        for (list.First(); !list.Eof(); list.Next())
            result.append(list.FieldByName(u"COD_CLI"_qs)->AsString() + u'/'
                          + list.FieldByName(u"CLI_TIPO_ID"_qs)->AsString());
        return result;
    }

    static void query(TwndClientes& browser, bool byFecBaja, const QString& from, const QString& to)
    {
        (byFecBaja ? browser.rbFecBaja : browser.rbFecAlta)->setChecked(true);
        browser.edFecIni->setText(from);
        browser.edFecFin->setText(to);
        browser.acConsultar->Execute();
    }
};

TEST_F(ClientesBrowserTest, EachBrowserListsItsOwnTypeWhateverTheSearchFilterOrQuery)
{
    auto clients = CreateUnownedForm<TwndClientes>();
    auto members = CreateUnownedForm<TwndAfiliados>();
    clients->acFetchAll()->Execute();
    members->acFetchAll()->Execute();
    EXPECT_EQ(codes(*clients->tbClientes), QStringList{u"A000001/1"_qs});
    EXPECT_EQ(codes(*members->tbClientes), (QStringList{u"A000001/2"_qs, u"A000002/2"_qs}));

    // The filter replaces the query before it; the type is added again.
    query(*members, false, u"01/01/2022"_qs, u"31/12/2022"_qs);
    EXPECT_EQ(codes(*members->tbClientes), QStringList{u"A000002/2"_qs});
    members->ApplyFilter({{u"PERSONAS.SEXO_ID"_qs, 2}, {u"CLIENTES.ZONA_ID"_qs, Variant()}});
    EXPECT_EQ(codes(*members->tbClientes), QStringList{u"A000001/2"_qs});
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
        filter.cbProvincias->SetEditValue(
            scalar(u"SELECT PCIA_ID FROM LOCALIDADES WHERE LOC_ID = 1"_qs).toInt());
        EXPECT_TRUE(filter.cbLocalidades->isEnabled());
        EXPECT_GT(filter.cbLocalidades->ItemCount(), 0);
        filter.acOk()->Execute();
    });
    EXPECT_TRUE(localityWaited);
    EXPECT_EQ(codes(*members->tbClientes), QStringList{u"A000002/2"_qs});
}

TEST_F(ClientesBrowserTest, TheDateQuerySpansEmptyDatesAndChoosesStartOrEndDate)
{
    auto clients = CreateUnownedForm<TwndClientes>();
    auto members = CreateUnownedForm<TwndAfiliados>();
    query(*clients, true, u"01/08/2023"_qs, u"01/08/2023"_qs);
    EXPECT_EQ(codes(*clients->tbClientes), QStringList{u"A000001/1"_qs});
    query(*clients, true, u"02/08/2023"_qs, QString());
    EXPECT_TRUE(codes(*clients->tbClientes).isEmpty());
    query(*members, false, QString(), QString());
    EXPECT_EQ(codes(*members->tbClientes), (QStringList{u"A000001/2"_qs, u"A000002/2"_qs}));
    query(*members, true, QString(), QString());
    EXPECT_TRUE(codes(*members->tbClientes).isEmpty()) << "no member has an end date";
}

TEST_F(ClientesBrowserTest, MembersComeInPacketsAndASearchKeepsToMembers)
{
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
    EXPECT_EQ(codes(*members->tbClientes), QStringList{u"A000001/2"_qs});
}

} // namespace ClientesTest
