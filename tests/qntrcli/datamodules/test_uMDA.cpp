/*
 * Runs the TMDA data module against a server in the same process, covering how its datasets open,
 * what new rows start with, its price, stock and goods queries, and saving and deleting. The
 * fixture creates the modules, gives them the session and sets the base currency, unit and country
 * that new rows copy. A test usually opens a dataset by its key, or with -1 to get an empty one to
 * append to, then works on it through the module. Results that must reach the database are read
 * back with plain SQL, past the datasets. Questions to the user are answered by an object that
 * takes the place of the message boxes while it lives.
 */
#include "qntrcli/datamodules/uMDA.h"

#include "InProcessServerFixture.h"
#include "midas/ClientDataSet.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/datamodules/uMDO.h"
#include "server/articles/ArticlesDemo.h"
#include "vcl/MessageBoxes.h"
#include "vcl/ModalResult.h"

#include <gtest/gtest.h>

#include <memory>

namespace MDATest {

// Answers every question with the queued answer and counts the boxes.
class AnsweringMessageBoxes : public IMessageBoxes
{
public:
    // SetMessageBoxes swaps a global handler and returns the one it replaces, which is kept here
    // for the destructor. Nested objects must therefore end in reverse order, as scoped variables
    // do.
    explicit AnsweringMessageBoxes(int answer) : m_answer(answer) { m_previous = SetMessageBoxes(this); }
    ~AnsweringMessageBoxes() override { SetMessageBoxes(m_previous); }

    // The text and the buttons are ignored: the same answer goes to every question, and shown lets
    // a test prove that one was asked.
    int Show(const QString&, const QString&, TMsgDlgType, TMsgDlgButtons) override
    {
        ++shown;
        return m_answer;
    }

    int shown = 0;

private:
    int m_answer;
    // The replaced handler is only remembered, not owned.
    IMessageBoxes* m_previous = nullptr;
};

class MDAServer : public InProcessServerFixture
{
protected:
    void SetUp() override
    {
        InProcessServerFixture::SetUp();
        mda.reset(CreateDataModule<TMDA>(nullptr));
        mdo.reset(CreateDataModule<TMDO>(nullptr));
        // Has to follow the creation of both modules, since the session is handed to those that
        // exist.
        md->SetSessionOnModules();
        // The demo's base currency, unit and country, which new rows take.
        ParamSys().MonedaBase = 1;
        // These values come back in NewRowsStartWithTheirDefaults: 4 in the unit fields, 1 in the
        // currency fields and 1 in PAIS_ORIG_ID.
        ParamSys().UnidMedBase = 4;
        ParamSys().PaisBase = 1;
    }
    void TearDown() override
    {
        // Both modules go before the base fixture takes the server down.
        mdo.reset();
        mda.reset();
        InProcessServerFixture::TearDown();
    }

    // Lets the tests write plain field names. The field belongs to the dataset, so callers must
    // not delete it.
    static TField* field(TClientDataSet* dataSet, const char* name)
    {
        return dataSet->FieldByName(QString::fromLatin1(name));
    }

    static void openWith(TFBClientDataSet* dataSet, std::initializer_list<std::pair<const char*, int>> params)
    {
        // Parameters take effect when the dataset opens, so one that is already open is closed
        // first, otherwise it would keep its old rows. Parameters that are not named keep the
        // value they had.
        dataSet->Close();
        for (const auto& [name, value] : params)
            dataSet->Params().ParamByName(QString::fromLatin1(name)).SetAsInteger(value);
        dataSet->Open();
    }

    // Returns the fields the provider marked with pfInKey, in field order, which need not be the
    // order a test lists them in.
    static QStringList keyFields(TClientDataSet* dataSet)
    {
        QStringList keys;
        for (int i = 0; i < dataSet->FieldCount(); ++i)
            if (dataSet->Fields(i)->ProviderFlags() & pfInKey)
                keys.append(dataSet->Fields(i)->FieldName());
        return keys;
    }

    std::unique_ptr<TMDA> mda;
    std::unique_ptr<TMDO> mdo;
};

// Every dataset reaches its provider of rdmMDA with its parameters, keyed
// as the provider marks it, with its nested datasets under their field names.
TEST_F(MDAServer, EveryDatasetOpensThroughItsProvider)
{
    struct Case
    {
        TFBClientDataSet* dataSet;
        QString provider;
        QStringList params;
        QStringList keys;
    };
    const QList<Case> cases{
        {mda->tbArtCateg, u"prArtCateg"_qs, {u"ART_CATEG_ID"_qs}, {u"ART_CATEG_ID"_qs}},
        {mda->tbImptoClasif, u"prImpClasif"_qs, {u"IMPTOCLASIF_ID"_qs}, {u"IMPTOCLASIF_ID"_qs}},
        {mda->tbImpuesto, u"prImpuesto"_qs, {u"IMPTO_ID"_qs}, {u"IMPTO_ID"_qs}},
        {mda->tbArticulo, u"prArticulo"_qs, {u"ART_ID"_qs}, {u"ART_ID"_qs}},
        {mda->tbArtProv, u"prArtProv"_qs, {u"PROV_ID"_qs}, {u"ART_PROV_ID"_qs}},
        {mda->tbArtProvSelect, u"prArtProvSelect"_qs, {u"PROV_ID"_qs}, {u"ART_PROV_ID"_qs}},
        {mda->tbMarca, u"prMarca"_qs, {u"MARCA_ID"_qs}, {u"MARCA_ID"_qs}},
        {mda->tbArtFlia, u"prArtFlia"_qs, {u"ART_FLIA_ID"_qs}, {u"ART_FLIA_ID"_qs}},
        {mda->tbMercaderia, u"prMercaderia"_qs, {u"MERC_ID"_qs}, {u"MERC_ID"_qs}},
        {mda->tbLstPrArt, u"prLstPrArt"_qs, {}, {u"LST_PR_ART_ID"_qs}},
        {mda->tbCosto, u"prCosto"_qs, {u"COSTO_ID"_qs}, {u"COSTO_ID"_qs}},
        {mda->tbStockMov, u"prStockMov"_qs, {u"STK_MOV_ID"_qs}, {u"STK_MOV_ID"_qs}},
        {mda->tbImages, u"prImages"_qs, {u"BZO_ID"_qs, u"ID"_qs}, {u"IMG_ID"_qs}},
        {mda->tbLstPrecio, u"prLstPrecio"_qs, {u"LST_PR_ID"_qs}, {u"LST_PR_ID"_qs}},
        {mda->tbCliLstPrArt, u"prCliLstPrArt"_qs, {u"ART_ID"_qs, u"CLI_ID"_qs}, {u"LST_PR_ART_ID"_qs, u"NRO_ORDEN"_qs}},
        {mda->tbDeposito, u"prDeposito"_qs, {u"DEP_ID"_qs}, {u"DEP_ID"_qs}},
        {mda->tbStockEdit, u"prStockEdit"_qs, {u"STK_ID"_qs}, {u"STK_ID"_qs}},
        {mda->tbRetencion, u"prRetencion"_qs, {u"RET_ID"_qs}, {u"RET_ID"_qs}},
        {mda->tbRetEscala, u"prRetEscala"_qs, {u"RET_ESCALA_ID"_qs}, {u"RET_ESCALA_ID"_qs}},
        {mda->tbRetTipo, u"prRetTipo"_qs, {u"RET_TIPO_ID"_qs}, {u"RET_TIPO_ID"_qs}},
        {mda->tbDepClasif, u"prDepClasif"_qs, {u"DEP_CLASIF_ID"_qs}, {u"DEP_CLASIF_ID"_qs}},
    };
    // Counts the module's datasets that name a provider. A dataset added to the module with a
    // provider makes this fail until it gets a row in the table above. Nested datasets name none
    // and are checked further down.
    int withProvider = 0;
    for (QObject* component : mda->Components().Components())
        if (auto* dataSet = qobject_cast<TFBClientDataSet*>(component); dataSet && !dataSet->ProviderName().isEmpty())
            ++withProvider;
    EXPECT_EQ(withProvider, cases.size());

    for (const Case& test : cases) {
        SCOPED_TRACE(test.provider.toStdString());
        EXPECT_EQ(test.dataSet->ProviderName(), test.provider);
        QStringList params;
        for (int i = 0; i < test.dataSet->Params().Count(); ++i) {
            params.append(test.dataSet->Params().Items(i).Name());
            // No key is -1, so the dataset opens with its fields but without rows.
            test.dataSet->Params().Items(i).SetAsInteger(-1);
        }
        EXPECT_EQ(params, test.params);
        test.dataSet->Open();
        // tbLstPrArt has no parameters of its own to filter by, so its row count is left
        // unchecked.
        if (!test.params.isEmpty()) {
            EXPECT_EQ(test.dataSet->RecordCount(), 0);
        }
        QStringList keys = keyFields(test.dataSet);
        // Both lists are sorted because only the set of key fields matters. tbCliLstPrArt, for
        // example, has two.
        keys.sort();
        QStringList expected = test.keys;
        expected.sort();
        EXPECT_EQ(keys, expected);
        test.dataSet->Close();
    }

    // The nested sets travel with their masters under their fields.
    const QList<std::tuple<TFBClientDataSet*, TFBClientDataSet*, const char*, int>> nested{
        {mda->tbArticulo, mda->tbArt_Imp, "qrArtImpto", 1},
        {mda->tbArticulo, mda->tbArt_Prov, "qrArt_Prov", 1},
        {mda->tbArticulo, mda->tbArt_LstPrBase, "qrArt_LstPrBase", 1},
        {mda->tbArticulo, mda->tbArt_Costos, "qrArt_Costos", 1},
        {mda->tbArticulo, mda->tbArt_CblBzo, "qrArt_CblBzo", 1}, // the demo books every article to sales
        {mda->tbArtProv, mda->tbArtProvDtoRgo, "qrArtProvDtoRgo", 2},
        {mda->tbMercaderia, mda->tbMercCodigos, "qrMercCodigos", 1},
        {mda->tbLstPrecio, mda->tbLstPrecioArt, "qrLstPrecioArt", 5}, // the base list prices five demo articles
        {mda->tbRetEscala, mda->tbRetEscalaDet, "qrRetEscalaDet", 3},
    };
    // The nested datasets get their rows from the current row of their master, so each master is
    // opened on a demo row with key 1 before the details are counted.
    openWith(mda->tbArticulo, {{"ART_ID", 1}});
    openWith(mda->tbArtProv, {{"PROV_ID", 1}});
    openWith(mda->tbMercaderia, {{"MERC_ID", 1}});
    openWith(mda->tbLstPrecio, {{"LST_PR_ID", 1}});
    openWith(mda->tbRetEscala, {{"RET_ESCALA_ID", 1}});
    for (const auto& [master, detail, fieldName, rows] : nested) {
        SCOPED_TRACE(fieldName);
        // Compares the field objects themselves: the detail must hang on this very field of its
        // master, not just on one of the same name.
        EXPECT_EQ(detail->DataSetField(), master->FieldByName(QString::fromLatin1(fieldName)));
        EXPECT_EQ(detail->RecordCount(), rows);
    }
    EXPECT_EQ(field(mda->tbArt_LstPrBase, "PR_NETO")->AsCurrency(), 8500_cur);
    // The list's taxes are its final price less its net one.
    mda->tbLstPrecioArt->First();
    // First puts the dataset on a row, so the three fields are read from the same record.
    EXPECT_EQ(field(mda->tbLstPrecioArt, "Impuestos")->AsCurrency(),
              field(mda->tbLstPrecioArt, "PR_FINAL")->AsCurrency() - field(mda->tbLstPrecioArt, "PR_NETO")->AsCurrency());
}

// What a new row of each dataset starts with.
TEST_F(MDAServer, NewRowsStartWithTheirDefaults)
{
    // Opens an empty dataset to append to, the pattern repeated for each master in this test.
    openWith(mda->tbArticulo, {{"ART_ID", -1}});
    mda->tbArticulo->Append();
    struct Expected
    {
        TFBClientDataSet* dataSet;
        const char* field;
        // Compared as text in check, so one table can hold numbers and strings alike.
        Variant value;
    };
    QList<Expected> expected{
        {mda->tbArticulo, "COD_ART", u"00000"_qs},
        {mda->tbArticulo, "DESCRIPCION", u"< Ingrese aquí la descripción >"_qs},
        {mda->tbArticulo, "PR_CPRA", 0},
        {mda->tbArticulo, "PR_CTO", 0},
        {mda->tbArticulo, "U_MED_VTA_ID", 4},
        {mda->tbArticulo, "MDA_CTO_ID", 1},
        {mda->tbArticulo, "PERFIL_ID", 3},
        {mda->tbArticulo, "ART_CLASIF_ID", 0},
        {mda->tbArticulo, "UPD_LST_PRC", u"N"_qs},
        {mda->tbArticulo, "AFIP_ART_TIPO_ID", 2},
        {mda->tbArticulo, "ART_DSCR_EDIT", u"N"_qs},
    };
    // Works on expected by reference and empties it afterwards. Each later block assigns its own
    // list before calling check again.
    const auto check = [&] {
        for (const Expected& item : expected) {
            SCOPED_TRACE(item.dataSet->objectName().toStdString() + "." + item.field);
            EXPECT_EQ(field(item.dataSet, item.field)->AsString(), item.value.toString());
        }
        expected.clear();
    };
    check();
    // The details are appended while the article itself is still an unposted new row.
    mda->tbArt_Imp->Append();
    mda->tbArt_Prov->Append();
    mda->tbArt_LstPrBase->Append();
    mda->tbArt_CblBzo->Append();
    expected = {
        {mda->tbArt_Imp, "PERFIL_ID", 3},          {mda->tbArt_Imp, "PERFIL", u"Compra-Venta"_qs},
        {mda->tbArt_Prov, "U_MED_CPRA_ID", 4},     {mda->tbArt_Prov, "MDA_CPRA_ID", 1},
        {mda->tbArt_Prov, "UPD_PRECIO", u"N"_qs},  {mda->tbArt_LstPrBase, "MDA_ID", 1},
        {mda->tbArt_CblBzo, "BZO_ID", 3},          {mda->tbArt_CblBzo, "CBL_OPER_ID", 1},
        {mda->tbArt_CblBzo, "CBL_ID", -1},
    };
    check();
    // The row needs a key before the server has given it one. A negative value cannot clash with a
    // stored key.
    EXPECT_LT(field(mda->tbArt_Imp, "ART_IMPTO_ID")->AsInteger(), 0); // a temporary key

    openWith(mda->tbMercaderia, {{"MERC_ID", -1}});
    mda->tbMercaderia->Append();
    expected = {
        {mda->tbMercaderia, "PAIS_ORIG_ID", 1},         {mda->tbMercaderia, "SERIAL", u"N"_qs},
        {mda->tbMercaderia, "STOCK", u"S"_qs},          {mda->tbMercaderia, "ART_ID", -1},
        {mda->tbMercaderia, "SERIAL_MULTISELECT", u"N"_qs}, {mda->tbMercaderia, "SERIAL_AUTO_CONCAT", u"N"_qs},
        {mda->tbMercaderia, "ART_PR_EDIT", u"S"_qs},
    };
    check();

    // The discounts of a provider article number on from the highest.
    openWith(mda->tbArtProv, {{"PROV_ID", -1}});
    mda->tbArtProv->Append();
    expected = {{mda->tbArtProv, "U_MED_CPRA_ID", 4}, {mda->tbArtProv, "MDA_CPRA_ID", 1}};
    check();
    // The first row finds no discount and takes 1, the second finds 1 as the highest and takes 2.
    for (int order : {1, 2}) {
        mda->tbArtProvDtoRgo->Append();
        EXPECT_EQ(field(mda->tbArtProvDtoRgo, "NRO_ORDEN")->AsInteger(), order);
        field(mda->tbArtProvDtoRgo, "PORC_DTORGO")->SetAsCurrency(-5_cur);
        // The row has to be posted before the next Append, so that its number is there to count on
        // from.
        mda->tbArtProvDtoRgo->Post();
    }

    openWith(mda->tbLstPrecio, {{"LST_PR_ID", -1}});
    mda->tbLstPrecio->Append();
    // 2 differs from the base currency 1, so the check below proves that a price row takes the
    // currency of its list and not that of ParamSys.
    field(mda->tbLstPrecio, "MDA_ID")->SetAsInteger(2);
    mda->tbLstPrecioArt->Append();
    expected = {{mda->tbLstPrecioArt, "MDA_ID", 2},
                {mda->tbLstPrecioArt, "PORC_MARGEN", 0},
                {mda->tbLstPrecioArt, "PR_NETO", 0},
                {mda->tbLstPrecioArt, "PR_FINAL", 0}};
    check();

    openWith(mda->tbRetencion, {{"RET_ID", -1}});
    mda->tbRetencion->Append();
    // The validity dates are compared as dates, apart from the table that compares text.
    EXPECT_EQ(field(mda->tbRetencion, "FEC_VIG_INI")->AsDateTime(), TDateTime::encodeDate(1990, 1, 1));
    EXPECT_EQ(field(mda->tbRetencion, "FEC_VIG_FIN")->AsDateTime(), TDateTime::encodeDate(2050, 1, 1));
    expected = {{mda->tbRetencion, "ART_ID", -1},         {mda->tbRetencion, "PORC_I", 0},
                {mda->tbRetencion, "MIN_NO_IMPONIBLE", 0}, {mda->tbRetencion, "USA_ESCALA", u"N"_qs},
                {mda->tbRetencion, "CALC_PAGO_CTA", u"N"_qs}, {mda->tbRetencion, "AGRUPA_RET", u"N"_qs}};
    check();

    openWith(mda->tbRetTipo, {{"RET_TIPO_ID", -1}});
    mda->tbRetTipo->Append();
    expected = {{mda->tbRetTipo, "AUTO_CALC", u"S"_qs},
                {mda->tbRetTipo, "ENABLED", u"S"_qs},
                {mda->tbRetTipo, "ESC_TRAMOS_CTRL", u"E"_qs},
                {mda->tbRetTipo, "PROV_RET_CTRL", u"E"_qs}};
    check();

    openWith(mda->tbRetEscala, {{"RET_ESCALA_ID", -1}});
    mda->tbRetEscala->Append();
    mda->tbRetEscalaDet->Append();
    expected = {{mda->tbRetEscalaDet, "IMP_DESDE", 0}, {mda->tbRetEscalaDet, "MONTO_EXCED", 0}};
    check();
}

// Costs and taxes post an empty rate or amount as 0; others refuse an empty required field.
TEST_F(MDAServer, EmptyRatesAndAmountsPostAsZero)
{
    openWith(mda->tbImpuesto, {{"IMPTO_ID", -1}});
    mda->tbImpuesto->Append();
    // Fills the name and the two classifications but leaves ALICUOTA and MONTO_IMPTO unset. Post
    // has to turn those into 0.
    field(mda->tbImpuesto, "IMPUESTO")->SetAsString(u"Percepción IIBB"_qs);
    field(mda->tbImpuesto, "IMPTOCLASIF_ID")->SetAsInteger(1);
    field(mda->tbImpuesto, "AFIP_IMPTOCLASIF_ID")->SetAsInteger(1);
    mda->tbImpuesto->Post();
    EXPECT_EQ(field(mda->tbImpuesto, "ALICUOTA")->AsCurrency(), 0_cur);
    EXPECT_EQ(field(mda->tbImpuesto, "MONTO_IMPTO")->AsCurrency(), 0_cur);

    openWith(mda->tbArticulo, {{"ART_ID", 1}});
    mda->tbArt_Costos->Append();
    field(mda->tbArt_Costos, "COSTO_ID")->SetAsInteger(2);
    mda->tbArt_Costos->Post();
    // Only COSTO_ID was set, so a value in these two fields can only have come from the module or
    // the posting.
    EXPECT_FALSE(field(mda->tbArt_Costos, "PORC_CTO")->IsNull());
    EXPECT_FALSE(field(mda->tbArt_Costos, "IMP_CTO")->IsNull());

    openWith(mda->tbMarca, {{"MARCA_ID", -1}});
    mda->tbMarca->Append();
    // A brand without its required data is refused, which shows that filling in zeros is not the
    // rule for every dataset.
    EXPECT_THROW(mda->tbMarca->Post(), Exception);
    // A refused Post leaves the new row in editing, so it is dropped here.
    mda->tbMarca->Cancel();
}

// The arguments of GetArtLstPrNeto are the article and then the list. An article missing from the
// list and an article that does not exist both answer 0 and raise no error, so a caller cannot
// tell them from a price of zero.
TEST_F(MDAServer, PriceQueriesAnswerAndCloseTheirDataset)
{
    EXPECT_EQ(mda->GetArtLstPrNeto(1, 1), 8500_cur);
    EXPECT_EQ(mda->GetArtLstPrNeto(4, 2), 0_cur); // the yerba is not in the wholesale list
    EXPECT_EQ(mda->GetArtLstPrNeto(999, 1), 0_cur);
    // GetArtLstPrNeto closes the dataset itself. OpenLstPrArtBase, used next, leaves it open for
    // the caller, who must call CloseLstPrArt.
    EXPECT_FALSE(mda->tbLstPrArt->Active());

    mda->OpenLstPrArtBase(2);
    ASSERT_EQ(mda->tbLstPrArt->RecordCount(), 1);
    EXPECT_EQ(field(mda->tbLstPrArt, "PR_FINAL")->AsCurrency(), 425000_cur);
    mda->CloseLstPrArt();
    EXPECT_FALSE(mda->tbLstPrArt->Active());

    // A client's price comes from the client's first list that has the article.
    exec(u"INSERT INTO CLI_LST_PRECIOS (CLI_ID, LST_PR_ID, NRO_ORDEN) VALUES (7, 2, 1), (7, 1, 2)"_qs);
    // Client 7 has list 2 at order 1 and list 1 at order 2. Both hold article 1, so two rows come
    // back, and the current one after opening is list 2 with 7800, not the base list's 8500.
    mda->OpenCliLstPrArt(7, 1);
    ASSERT_EQ(mda->tbCliLstPrArt->RecordCount(), 2);
    EXPECT_EQ(field(mda->tbCliLstPrArt, "LST_PR_ID")->AsInteger(), 2);
    EXPECT_EQ(field(mda->tbCliLstPrArt, "PR_NETO")->AsCurrency(), 7800_cur);
    mda->CloseCliLstPrArt();
    // No list is assigned to client 8 here, so the dataset opens empty and does not fall back on
    // the base list.
    mda->OpenCliLstPrArt(8, 1);
    EXPECT_TRUE(mda->tbCliLstPrArt->IsEmpty());
    mda->CloseCliLstPrArt();
}

// Article 2 is kept by serial number and in stock, article 1 has no serials, and article 3 has no
// goods row, which answers false and raises no error. The goods dataset of mdo must be closed once
// the flags are read.
TEST_F(MDAServer, GoodsFlagsComeFromTheGoodsData)
{
    EXPECT_TRUE(mda->IsArtSerial(2));
    EXPECT_TRUE(mda->IsArtStock(2));
    EXPECT_FALSE(mda->IsArtSerial(1));
    EXPECT_FALSE(mda->IsArtStock(3)); // a service has no goods data
    EXPECT_FALSE(mdo->tbMercaderia->Active());
}

TEST_F(MDAServer, NumberedCallsReachTheArticlesModule)
{
    EXPECT_DOUBLE_EQ(mda->GetArtStock(1, 0, TDateTime::encodeDate(2026, 12, 31)), 65);
    EXPECT_EQ(mda->GetArtCosto(1, 1), 7182_cur);
    EXPECT_EQ(mda->GetArtClasifID(DemoArticles::RetGanancias), 6);
    TClientDataSet serials;
    // The array names serials to leave out: A15-0001 is passed in, and only A15-0003 comes back.
    serials.SetData(mda->GetArtSerialesStock(2, 1, 1, Variant::arrayOf({u"A15-0001"_qs})));
    ASSERT_EQ(serials.RecordCount(), 1);
    EXPECT_EQ(serials.FieldByName(u"NRO_SERIE"_qs)->AsString(), u"A15-0003"_qs);
    // The two calls differ only in their start. A period from 1 June 2026 is refused, while one
    // from 1 January 2027 with the same end is accepted.
    EXPECT_FALSE(mda->CheckRetEscalaPeriodo(TDateTime::encodeDate(2026, 6, 1), TDateTime::encodeDate(2027, 6, 1), -1, 1));
    EXPECT_TRUE(mda->CheckRetEscalaPeriodo(TDateTime::encodeDate(2027, 1, 1), TDateTime::encodeDate(2027, 6, 1), -1, 1));
    // Raises the price of article 4 in list 1 by 2.5 percent: 4200 x 1.025 = 4305, read back from
    // the server on the next line.
    EXPECT_EQ(mda->UpdateLstPrArtPorc(1, 1, Variant::arrayOf({4}), 2.5_cur), 1);
    EXPECT_EQ(mda->GetArtLstPrNeto(4, 1), 4305_cur);
}

// The goods dialog saves a new article and its goods row together: the
// goods row's ART_ID -1 becomes the new article's key.
TEST_F(MDAServer, ANewArticleAndItsGoodsAreSavedTogether)
{
    // Both datasets open empty, since both rows are new.
    openWith(mda->tbArticulo, {{"ART_ID", -1}});
    openWith(mda->tbMercaderia, {{"MERC_ID", -1}});
    mda->tbArticulo->Append();
    field(mda->tbArticulo, "COD_ART")->SetAsString(u"TERM01"_qs);
    field(mda->tbArticulo, "DESCRIPCION")->SetAsString(u"Termo de acero 1 l"_qs);
    field(mda->tbArticulo, "ART_GRP_ID")->SetAsInteger(2);
    mda->tbArticulo->Post();
    mda->tbMercaderia->Append();
    // The goods row is posted with nothing but its defaults, among them ART_ID -1 and STOCK "S".
    mda->tbMercaderia->Post();
    Variant ownerData;
    // The article comes first in the list, because the goods row needs the key the server gives
    // it.
    mda->ApplyUpdatesMulti({mda->tbArticulo, mda->tbMercaderia}, ownerData);
    // The key was assigned during the save, so the article is found again by its code.
    const int artId = scalar(u"SELECT ART_ID FROM ARTICULOS WHERE COD_ART = 'TERM01'"_qs).toInt();
    ASSERT_GT(artId, 0);
    // Finding the goods row under the new key proves that -1 was replaced before it was stored.
    EXPECT_EQ(scalar(u"SELECT STOCK FROM MERCADERIA WHERE ART_ID = ?"_qs, {artId}).toString(), u"S"_qs);
    // After the save, no change of the article is left waiting to be sent again.
    EXPECT_EQ(mda->tbArticulo->ChangeCount(), 0);
}

TEST_F(MDAServer, DeletingAnArticleAsksFirst)
{
    {
        // The braces end the replaced message boxes before the next answer is installed. With
        // "no", one question is shown, the method returns false and the article stays.
        AnsweringMessageBoxes no(mrNo);
        EXPECT_FALSE(mda->DeleteArticulo(3));
        EXPECT_EQ(no.shown, 1);
    }
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM ARTICULOS WHERE ART_ID = 3"_qs).toInt(), 1);
    {
        AnsweringMessageBoxes yes(mrYes);
        EXPECT_TRUE(mda->DeleteArticulo(3));
    }
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM ARTICULOS WHERE ART_ID = 3"_qs).toInt(), 0);
    // The method must not leave the article dataset open after a deletion.
    EXPECT_FALSE(mda->tbArticulo->Active());
    // An article that moved stock is refused by the server and stays.
    try {
        // Declared inside the try, so the former message boxes are back before the handler runs.
        AnsweringMessageBoxes yes(mrYes);
        mda->DeleteArticulo(1);
        // Reached only if nothing was thrown. It records a failure without ending the test, so the
        // checks below still run.
        ADD_FAILURE() << "the server deleted an article that moved stock";
    } catch (const Exception& error) {
        // Looks for a part of the message, so the rest of its wording may change.
        EXPECT_NE(error.message().indexOf(u"movimientos de stock"_qs), -1) << error.message().toStdString();
    }
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM ARTICULOS WHERE ART_ID = 1"_qs).toInt(), 1);
    // The dataset has to be closed on the error path too, not only after a successful deletion.
    EXPECT_FALSE(mda->tbArticulo->Active());
}

} // namespace MDATest

namespace MDATest {

// An article saved with UPD_LST_PRC "S" carries its new cost into its other
// lists by their margins; the base row is the dialog's.
TEST_F(MDAServer, ANewCostReachesThePriceListsWhenAsked)
{
    openWith(mda->tbArticulo, {{"ART_ID", 1}});
    mda->tbArticulo->Edit();
    field(mda->tbArticulo, "PR_CTO")->SetAsCurrency(8000_cur);
    field(mda->tbArticulo, "UPD_LST_PRC")->SetAsString(u"S"_qs);
    mda->tbArticulo->Post();
    // 0 allows no errors, so a single refused row stops the save.
    mda->tbArticulo->ApplyUpdates(0);
    // Wholesale margin 8.60: 8000 x 1.086 = 8688, with VAT 21% 10512.48.
    EXPECT_EQ(scalar(u"SELECT PR_NETO FROM LST_PR_ART WHERE LST_PR_ID = 2 AND ART_ID = 1"_qs).toDouble(), 8688.0);
    EXPECT_EQ(scalar(u"SELECT PR_FINAL FROM LST_PR_ART WHERE LST_PR_ID = 2 AND ART_ID = 1"_qs).toDouble(), 10512.48);
    // List 1 holds the base price, which the save leaves at 8500 even with the flag set.
    EXPECT_EQ(scalar(u"SELECT PR_NETO FROM LST_PR_ART WHERE LST_PR_ID = 1 AND ART_ID = 1"_qs).toDouble(), 8500.0);

    // Without the flag the lists stay as they are.
    mda->tbArticulo->Edit();
    // With the flag this cost would make the wholesale net price 9000 x 1.086 = 9774. The check
    // below still expects 8688, the price from the first save.
    field(mda->tbArticulo, "PR_CTO")->SetAsCurrency(9000_cur);
    field(mda->tbArticulo, "UPD_LST_PRC")->SetAsString(u"N"_qs);
    mda->tbArticulo->Post();
    mda->tbArticulo->ApplyUpdates(0);
    EXPECT_EQ(scalar(u"SELECT PR_NETO FROM LST_PR_ART WHERE LST_PR_ID = 2 AND ART_ID = 1"_qs).toDouble(), 8688.0);
}

} // namespace MDATest
