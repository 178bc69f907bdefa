/*
 * Checks the display texts that lookup rows are turned into, then the lookup module's lists
 * against an in-process server. Lists are obtained by name from the module and can be shared:
 * OpenRef and CloseRef keep a count of users, and the rows fetched by the first user serve the
 * others until the count falls to zero. The narrowing helpers instead reopen a list for a given
 * id, with a particular value meaning the whole list. Expected counts come from direct queries on
 * the same database.
 */
#include "qntrcli/datamodules/uMDL.h"

#include "InProcessServerFixture.h"
#include "common/Exceptions.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"

#include <QSet>

#include <functional>
#include <memory>

namespace MDLTest {

// A one-row dataset of the given text fields (Null where the value is null).
void oneRow(TClientDataSet& row, const QList<std::pair<const char*, QString>>& values)
{
    // The fields are declared in a first pass because CreateDataSet fixes the structure; the
    // values can only be set once a row exists.
    for (const auto& value : values)
        row.AddField(QString::fromLatin1(value.first), ftString, 100);
    row.CreateDataSet();
    row.Append();
    for (const auto& value : values)
        if (!value.second.isNull())
            row.FieldByName(QString::fromLatin1(value.first))->SetAsString(value.second);
    row.Post();
}

TEST(MDLDisplayTexts, EachListShowsItsRowAsItsWindowsExpect)
{
    using Values = QList<std::pair<const char*, QString>>;
    // Each case pairs a formatter with the fields it reads. Classification 1 shows the voucher
    // name alone, while 2 appends the classification. Tax codes are padded to three digits, so 5
    // becomes 005 and 1234 stays whole, and a Null operation leaves no trailing dash. The spaces
    // at the end of the first text and of the book's text are part of the result.
    const struct
    {
        QString (*format)(const TClientDataSet&);
        Values values;
        QString expected;
    } cases[] = {
        {CbtesClasifDescripcion, {{"CBTE_DSCR", u"Factura"_qs}, {"CBTE_CLASIF", u"Venta"_qs}, {"OBJ_NAME", u"Cliente"_qs}},
         u"Factura - Venta [Cliente] "_qs},
        {CliCbteDefDescripcion, {{"CBTECLASIF_ID", u"1"_qs}, {"CBTE_DSCR", u"Recibo"_qs}, {"CBTE_CLASIF", u"X"_qs}},
         u"Recibo"_qs},
        {CliCbteDefDescripcion, {{"CBTECLASIF_ID", u"2"_qs}, {"CBTE_DSCR", u"Recibo"_qs}, {"CBTE_CLASIF", u"Anulación"_qs}},
         u"Recibo - Anulación"_qs},
        {TalonarioDescripcion, {{"DESCRIPCION", u"Caja"_qs}, {"PTO_VTA", u"3"_qs}, {"LETRA_CBTE", u"B"_qs}},
         u"Caja  [3 - B] "_qs},
        {ArchTipoDescripcion, {{"COD_TIPO", u"TXT"_qs}, {"TIPO", u"Texto"_qs}}, u"[TXT] Texto"_qs},
        {TarjetaDescripcion, {{"TRJ_DESCRIPCION", u"Visa"_qs}, {"TARJETA_TIPO", u"Crédito"_qs}}, u"Visa - Crédito"_qs},
        {ValTrfMotivoDescripcion, {{"COD_MOTIVO", u"07"_qs}, {"DESCR_MOTIVO", u"Pago"_qs}}, u"07 - Pago"_qs},
        {ImptoTipoOperDescripcion,
         {{"CODIGO", u"5"_qs}, {"IMPTO_CLASIF", u"IVA"_qs}, {"MOTIVO", u"Compras"_qs}, {"OPERACION", QString()}},
         u"005-IVA-Compras"_qs},
        {ImptoTipoOperDescripcion,
         {{"CODIGO", u"1234"_qs}, {"IMPTO_CLASIF", u"IIBB"_qs}, {"MOTIVO", u"Ventas"_qs}, {"OPERACION", u"Ret"_qs}},
         u"1234-IIBB-Ventas-Ret"_qs},
    };
    for (const auto& c : cases) {
        // A new dataset per case, since the fields differ from one formatter to the next.
        TClientDataSet row;
        oneRow(row, c.values);
        EXPECT_EQ(c.format(row), c.expected);
    }
}

// The lookup module against the in-process server.
class MDLServer : public InProcessServerFixture
{
protected:
    // The base fixture goes first because it provides the main module, which passes the session on
    // once the lookup module exists.
    void SetUp() override
    {
        InProcessServerFixture::SetUp();
        mdl.reset(CreateDataModule<TMDL>(nullptr));
        md->SetSessionOnModules();
    }
    void TearDown() override
    {
        mdl.reset();
        InProcessServerFixture::TearDown();
    }

    std::unique_ptr<TMDL> mdl;
};

// Every list opens; a refusal would name its provider.
TEST_F(MDLServer, EveryListOpens)
{
    QSet<QString> unserved;
    QSet<QString> served;
    for (const TMDLList& entry : MDLLists()) {
        TFBClientDataSet* dataSet = mdl->List(QString::fromUtf16(entry.dataSet));
        SCOPED_TRACE(dataSet->objectName().toStdString());
        EXPECT_EQ(dataSet->ProviderName(), QString::fromUtf16(entry.provider));
        // A failing list is recorded and the loop goes on, so one run reports all the refused
        // providers together in the final comparison.
        try {
            dataSet->Open();
            EXPECT_GT(dataSet->FieldCount(), 0);
            served.insert(dataSet->ProviderName());
            dataSet->Close();
        } catch (const std::exception& error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(dataSet->ProviderName())) << error.what();
            unserved.insert(dataSet->ProviderName());
        }
    }
    EXPECT_EQ(unserved, QSet<QString>());
    // Guards against an empty catalog of lists, for which the loop would check nothing.
    EXPECT_FALSE(served.isEmpty());
    // An unknown name raises an exception instead of returning a null pointer for the caller to
    // test.
    EXPECT_THROW(mdl->List(u"tbNoExiste"_qs), Exception);
}

// Two windows showing the currencies share one fetch: the second open reads
// nothing new, and the list closes only when its last user lets it go.
TEST_F(MDLServer, AListShownByTwoUsersIsFetchedOnce)
{
    TFBClientDataSet* currencies = mdl->List(u"tbMonedas"_qs);
    const int before = scalar(u"SELECT COUNT(*) FROM MONEDAS"_qs).toInt();
    currencies->OpenRef();
    EXPECT_EQ(currencies->RecordCount(), before);
    // Added directly to the database behind the open list, so an unchanged row count proves that
    // the second OpenRef did not fetch again.
    exec(u"INSERT INTO MONEDAS (MDA_ID, MONEDA, SIMBOLO) VALUES (99, 'Yen', 'JPY')"_qs);
    currencies->OpenRef();
    EXPECT_EQ(currencies->RecordCount(), before);
    // The module's own reading shares the list and leaves it open.
    EXPECT_EQ(mdl->GetMonedaName(99), QString());
    EXPECT_TRUE(currencies->Active());
    // CloseRef returns the number of users left: after two opens the first call gives 1 and the
    // list stays open, and the second gives 0 and closes it.
    EXPECT_EQ(currencies->CloseRef(), 1);
    EXPECT_TRUE(currencies->Active());
    EXPECT_EQ(currencies->CloseRef(), 0);
    EXPECT_FALSE(currencies->Active());
    // Nobody holds it now: a reading fetches it anew and releases it.
    EXPECT_EQ(mdl->GetMonedaName(99), u"Yen"_qs);
    EXPECT_FALSE(currencies->Active());
}

TEST_F(MDLServer, DepartmentsOfAProvinceOrAll)
{
    const int province = scalar(u"SELECT MIN(PCIA_ID) FROM DEPARTAMENTOS"_qs).toInt();
    const int all = scalar(u"SELECT COUNT(*) FROM DEPARTAMENTOS"_qs).toInt();
    const int ofProvince = scalar(u"SELECT COUNT(*) FROM DEPARTAMENTOS WHERE PCIA_ID = ?"_qs, {province}).toInt();
    TFBClientDataSet* departments = mdl->List(u"tbDepartamentos"_qs);
    // Without force, 0 means no filter and lists all departments; with force the id is taken
    // literally, and as no department has province 0 the list is empty. The cases run in a row
    // without closing, so each call must replace the previous selection.
    const struct
    {
        int province;
        bool force;
        int expected;
    } cases[] = {{province, false, ofProvince}, {0, false, all}, {0, true, 0}, {province, true, ofProvince}};
    for (const auto& c : cases) {
        mdl->OpenDepartamentos(c.province, c.force);
        EXPECT_EQ(departments->RecordCount(), c.expected) << c.province << " " << c.force;
    }
}

// The helpers that narrow a list to one agreement, plan or state open it
// whole when their id asks for none.
TEST_F(MDLServer, NarrowingHelpersListOneOrAll)
{
    const int payroll = scalar(u"SELECT CONV_ID FROM CONVENIOS WHERE CONV_NRO = 1"_qs).toInt();
    const auto count = [&](const QString& sql, const QVariantList& binds = {}) { return scalar(sql, binds).toInt(); };
    // The id that asks for the whole list differs by helper: plans use -1 and treat 0 as an id
    // that matches nothing, while for states 0 already means all. The expected counts are queried
    // while the table is built, before any list is opened.
    const struct
    {
        const char* name;
        std::function<void()> open;
        const char16_t* list;
        int expected;
    } cases[] = {
        {"planes -1", [&] { mdl->OpenPlanes(-1); }, u"tbPlanes", count(u"SELECT COUNT(*) FROM PLANES"_qs)},
        {"planes 0", [&] { mdl->OpenPlanes(0); }, u"tbPlanes", 0},
        {"planes 1", [&] { mdl->OpenPlanes(1); }, u"tbPlanes", 1},
        {"estados 0", [&] { mdl->OpenCliEstados(0); }, u"tbCliEstados", count(u"SELECT COUNT(*) FROM CLI_ESTADOS"_qs)},
        {"estados 2", [&] { mdl->OpenCliEstados(2); }, u"tbCliEstados", 1},
        {"categorías de uno", [&] { mdl->OpenConvCateg(payroll); }, u"tbConvCateg",
         count(u"SELECT COUNT(*) FROM CONV_CATEG WHERE CONV_ID = ?"_qs, {payroll})},
        {"categorías de todos", [&] { mdl->OpenConvCateg(0); }, u"tbConvCateg",
         count(u"SELECT COUNT(*) FROM CONV_CATEG"_qs)},
        {"códigos de uno", [&] { mdl->OpenConvCodigos(payroll); }, u"tbConvCodigos", 1},
        {"códigos de todos", [&] { mdl->OpenConvCodigos(-1); }, u"tbConvCodigos",
         count(u"SELECT COUNT(*) FROM CONV_CODIGOS"_qs)},
        {"relacionados", [&] { mdl->OpenConvConvenios(payroll); }, u"tbConvConvenios", 1},
    };
    for (const auto& c : cases) {
        c.open();
        EXPECT_EQ(mdl->List(QString::fromUtf16(c.list))->RecordCount(), c.expected) << c.name;
    }
    mdl->OpenPlanes(1);
    EXPECT_EQ(mdl->List(u"tbPlanes"_qs)->FieldByName(u"PREFIJO"_qs)->AsString(), u"SA"_qs);
    mdl->ClosePlanes();
}

TEST_F(MDLServer, CardsShowTheirKind)
{
    TFBClientDataSet* cards = mdl->List(u"tbTarjetas"_qs);
    cards->OpenRef();
    // Locate moves the cursor to the card, and the caption below is read from that row; a failed
    // search must therefore stop the test.
    ASSERT_TRUE(cards->Locate(u"TRJ_DESCRIPCION"_qs, u"Maestro"_qs));
    EXPECT_EQ(cards->FieldByName(u"TrjDscrFull"_qs)->AsString(), u"Maestro - Débito"_qs);
    cards->CloseRef();
}

TEST_F(MDLServer, FileTypesShowTheirCodeAndName)
{
    // Inserted before the list is opened, because rows added afterwards would not appear in it.
    exec(u"INSERT INTO ARCH_TIPO (COD_TIPO, TIPO) VALUES ('TXT', 'Texto plano')"_qs);
    TFBClientDataSet* types = mdl->List(u"tbArchTipos"_qs);
    types->OpenRef();
    ASSERT_TRUE(types->Locate(u"COD_TIPO"_qs, u"TXT"_qs));
    EXPECT_EQ(types->FieldByName(u"ArchTipoDscr"_qs)->AsString(), u"[TXT] Texto plano"_qs);
    types->CloseRef();
}

} // namespace MDLTest
