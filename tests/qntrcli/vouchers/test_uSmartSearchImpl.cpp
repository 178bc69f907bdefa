/*
 * Checks the search bar's engine in two halves. FindArticulo and FindCbte turn a typed text into
 * an id, and the tests compare the exact lookups made as well as the id found. AddArticulo and
 * AddCbteLines then write into the voucher's datasets: lines, taxes, stock movements and links to
 * other vouchers. The fixture's record holds the context, such as client, date, deposit, quantity
 * and stock operation, and is set before engine() is asked for a search. Where vouchers are
 * needed, stubs answer by provider name or by call id, and message boxes are recorded instead of
 * shown.
 */
#include "qntrcli/vouchers/uSmartSearchImpl.h"

#include "SmartSearchHostFixture.h"

#include "common/CliError.h"
#include "vcl/WidgetTestSupport.h"

#include <gtest/gtest.h>

namespace SmartSearchImplTest {

// The article lookups each text makes, in order, with the article found.
TEST_F(SmartSearchHostFixture, TheArticleGrammarPicksTheLookupsByTheTextsShape)
{
    // lookups is the full expected log, so a lookup too many fails just as a missing one does;
    // found is the article's id, or -1 for none.
    struct Case
    {
        QString text;
        QStringList lookups;
        int found;
    };
    // The code of this article is a word that also occurs in the description of Mate, which makes
    // the text "calabaza" ambiguous between the two lookups.
    exec(u"INSERT INTO ARTICULOS (COD_ART, DESCRIPCION, ART_GRP_ID, ART_CLASIF_ID, PERFIL_ID, MDA_CTO_ID, PR_CPRA, "
         "AFIP_ART_TIPO_ID) VALUES ('calabaza', 'Bombilla de alpaca', 2, 1, 3, 1, 0, 1)"_qs);
    const int bombilla = scalar(u"SELECT ART_ID FROM ARTICULOS WHERE COD_ART = 'calabaza'"_qs).toInt();
    const QString code = u"prArticulo COD_ART"_qs;
    const QString description = u"prArticulo DESCRIPCION"_qs;
    // The leading slash is not part of the code: "/MATE01" finds the same article as "MATE01".
    // "Yerba" fails as a code and then matches article 4 by its description, so both lookups are
    // logged.
    const QList<Case> cases{
        {u"MATE01"_qs, {code}, Mate},
        {u"/MATE01"_qs, {code}, Mate},
        // A slash asks for the code only, found or not.
        {u"/Yerba"_qs, {code}, -1},
        {u"Yerba"_qs, {code, description}, 4},
        // A code wins over a description that also matches.
        {u"calabaza"_qs, {code}, bombilla},
        // Fifteen characters are still tried as a code first...
        {u"Yerba mate con "_qs, {code, description}, 4},
        // ... sixteen go to the descriptions first, and no code is that long.
        {u"Yerba mate con p"_qs, {description}, 4},
        {u"Mate de calabaza con virola"_qs, {description}, Mate},
        {u"Nada que se parezca a esto"_qs, {description}, -1},
    };
    for (const Case& c : cases) {
        // The log grows with each lookup, so it is emptied to hold those of this case alone.
        objects->log.clear();
        EXPECT_EQ(engine()->FindArticulo(c.text), c.found) << c.text.toStdString();
        EXPECT_EQ(objects->log, c.lookups) << c.text.toStdString();
    }
}

// The same text is searched twice and only record.Fecha changes in between, so the outcome depends
// on the voucher's date. 30 November 2026 is the day before FEC_BAJA, when the article can still
// be found.
TEST_F(SmartSearchHostFixture, AWithdrawnArticleIsRefusedFromItsWithdrawalOn)
{
    exec(u"UPDATE ARTICULOS SET FEC_BAJA = '2026-12-01' WHERE ART_ID = ?"_qs, {Mate});
    // Caught by hand because the message is compared too: it names the article by its description
    // and writes the date as day, month and year.
    try {
        engine()->FindArticulo(u"/MATE01"_qs);
        // Reached only when nothing was thrown. It records the failure without leaving the test,
        // so the second search still runs.
        ADD_FAILURE() << "a withdrawn article was found";
    } catch (const ECliError& error) {
        EXPECT_EQ(error.message(), u"El artículo: Mate de calabaza con virola de alpaca fue dado de baja el 01/12/2026"_qs);
    }
    record.Fecha = TDateTime::encodeDate(2026, 11, 30);
    EXPECT_EQ(engine()->FindArticulo(u"/MATE01"_qs), Mate) << "before its withdrawal it is still sold";
}

// "/n" is an id, "*n" a number of kind 15, a bare number the id and then the
// text, and a text of 34 characters or more the text first.
TEST_F(SmartSearchHostFixture, TheVoucherGrammarPicksTheLookupsByTheTextsShape)
{
    struct Case
    {
        QString text;
        QStringList lookups;
        int found;
    };
    // Stands in for the voucher table: it picks CBTE_ID out of the name and value pairs and
    // returns one row for 7 or 9. Another id, or none, gives a packet with the column but no rows,
    // which the engine must read as not found.
    objects->Packets = [](const QString& provider, const Variant& params) -> Variant {
        if (provider != u"prCbte")
            return Variant();
        int id = -1;
        for (const Variant& param : params.array())
            if (param[0].toString() == u"CBTE_ID")
                id = param[1].toInt();
        return PacketOf({{u"CBTE_ID"_qs, ftInteger}}, id == 7 || id == 9 ? QList<VariantArray>{{id}}
                                                                           : QList<VariantArray>{});
    };
    // The two calls report a miss differently: the search by number gives 0 and the search by text
    // gives -1. FindCbte must turn both into -1.
    voucherCalls->Answer = [](int dispId, VariantArray& args) -> Variant {
        if (dispId == mcGetCbteIDByNro)
            return args[1].toInt() == 15 && args[2].toInt() == 1234 ? 9 : 0;
        if (dispId == mcFindCbteByText)
            return args[1].toString().startsWith(u"Factura") ? 7 : -1;
        return Variant();
    };
    const QString byId = u"prCbte VW_CBTES.BZO_ID"_qs;
    const QString byText = u"call 100"_qs;
    const QString byNumber = u"call 102"_qs;
    const QString long34 = u"Factura de la venta de mostrador 1"_qs;
    ASSERT_EQ(long34.size(), 34);
    // "/Factura" makes no lookup, because what follows the slash is not a number. "*1234" gets 9
    // from the number call and then looks that id up, while "*77" gets 0 and stops there. "7" is
    // found as an id, so its text is not tried; "8" is not, and goes on to the text search, which
    // fails as well.
    const QList<Case> cases{
        {u"/7"_qs, {byId}, 7},
        {u"/8"_qs, {byId}, -1},
        {u"/Factura"_qs, {}, -1},
        {u"*1234"_qs, {byNumber, byId}, 9},
        {u"*77"_qs, {byNumber}, -1},
        {u"7"_qs, {byId}, 7},
        {u"8"_qs, {byId, byText}, -1},
        {u"Factura A"_qs, {byText}, 7},
        {long34, {byText}, 7},
        {u"Otro texto de treinta y cuatro ch."_qs, {byText}, -1},
    };
    RecordingMessageBoxes boxes;
    for (const Case& c : cases) {
        objects->log.clear();
        voucherCalls->log.clear();
        boxes.boxes.clear();
        EXPECT_EQ(engine()->FindCbte(c.text), c.found) << c.text.toStdString();
        QStringList lookups = objects->log + voucherCalls->log;
        // The two recorders' notes interleave by when they happened: order them by the case's.
        std::sort(lookups.begin(), lookups.end(), [&c](const QString& a, const QString& b) {
            // For "*1234" the joined list starts with the id lookup, as objects->log comes first,
            // and sorting puts the number call back in front. A lookup the case does not expect
            // has index -1 and sorts to the start, so it still breaks the comparison.
            return c.lookups.indexOf(a) < c.lookups.indexOf(b);
        });
        EXPECT_EQ(lookups, c.lookups) << c.text.toStdString();
        // A miss tells the user exactly once, and a hit shows nothing.
        EXPECT_EQ(boxes.boxes.size(), c.found > 0 ? 0 : 1) << c.text.toStdString();
        // The count above is a non-fatal check, so the list may be empty here and must be tested
        // before its first element is read.
        if (c.found < 0 && !boxes.boxes.isEmpty()) {
            EXPECT_EQ(boxes.boxes[0].text, u"El comprobante no ha sido encontrado."_qs);
        }
    }
}

// A computer without a deposit: the bar's line and its stock exit keep DEP_ID -1
// (the server refuses to move stock there when the invoice is saved).
TEST_F(SmartSearchHostFixture, ALineOfAComputerWithoutADepositKeepsMinusOne)
{
    record.DepID = -1;
    auto search = engine();
    ASSERT_TRUE(search->AddArticulo(Mate, QString(), -1)) << search->ErrorText().toStdString();
    ASSERT_EQ(mdc->tbCbteDet->RecordCount(), 1);
    EXPECT_EQ(get(mdc->tbCbteDet, "DEP_ID").toInt(), -1);
    ASSERT_EQ(mdc->tbStockMov->RecordCount(), 1);
    EXPECT_EQ(get(mdc->tbStockMov, "DEP_ID").toInt(), -1);
}

// Follows one sale line through its datasets. The net price is 8500, the final unit price 8500 x
// 1.21 = 10285, and the amount for three units 3 x 10285 = 30855. The tax row and the stock
// movement must carry the line's CBTEDET_ID, which is what ties them to it.
TEST_F(SmartSearchHostFixture, AnArticleBecomesAPricedLineWithItsStockExit)
{
    record.ArtCant = 3;
    auto search = engine();
    ASSERT_TRUE(search->AddArticulo(Mate, QString(), -1)) << search->ErrorText().toStdString();
    ASSERT_EQ(mdc->tbCbteDet->RecordCount(), 1);
    EXPECT_EQ(get(mdc->tbCbteDet, "ART_ID").toInt(), Mate);
    EXPECT_EQ(get(mdc->tbCbteDet, "COD_ART").toString(), u"MATE01"_qs);
    EXPECT_EQ(get(mdc->tbCbteDet, "DEP_ID").toInt(), DepositoCentral);
    EXPECT_EQ(get(mdc->tbCbteDet, "CBTE_REL_ID").toInt(), -1);
    EXPECT_EQ(get(mdc->tbCbteDet, "CANT").toDouble(), 3.0) << "the units typed, not one more";
    EXPECT_EQ(get(mdc->tbCbteDet, "LST_PR_ID").toInt(), 1);
    EXPECT_EQ(get(mdc->tbCbteDet, "PR_NETO").toCurrency(), Currency::fromInt(8500));
    EXPECT_EQ(get(mdc->tbCbteDet, "PR_LST_FINAL").toCurrency(), Currency::fromInt(10285));
    EXPECT_EQ(get(mdc->tbCbteDet, "IMPORTE").toCurrency(), Currency::fromInt(30855)) << "3 x 8500 and 21% VAT";
    ASSERT_EQ(mdc->tbCbteDetImpto->RecordCount(), 1);
    EXPECT_EQ(get(mdc->tbCbteDetImpto, "CBTEDET_ID"), get(mdc->tbCbteDet, "CBTEDET_ID"));
    ASSERT_EQ(mdc->tbStockMov->RecordCount(), 1);
    // An exit is stored as a negative quantity: three units sold give -3.
    EXPECT_EQ(get(mdc->tbStockMov, "CANT_MOV").toDouble(), -3.0);
    EXPECT_EQ(get(mdc->tbStockMov, "DEP_ID").toInt(), DepositoCentral);
    EXPECT_EQ(get(mdc->tbStockMov, "FEC_MOV").toDateTime(), TDateTime::encodeDate(2026, 12, 10));
    EXPECT_EQ(get(mdc->tbStockMov, "CBTEDET_ID"), get(mdc->tbCbteDet, "CBTEDET_ID"));

    // Without a stock operation the line moves nothing.
    record.StockOperacion.clear();
    ASSERT_TRUE(engine()->AddArticulo(4, QString(), -1));
    // The voucher now has two lines, yet no movement is expected although the first line had one:
    // read the count as that of the line just added, not as a total.
    EXPECT_EQ(mdc->tbCbteDet->RecordCount(), 2);
    EXPECT_EQ(mdc->tbStockMov->RecordCount(), 0);
}

// A purchase takes the provider's price; process 41 also carries whether
// the article's price follows it; goods bought enter stock.
TEST_F(SmartSearchHostFixture, APurchaseLineTakesTheProvidersPriceAndEntersStock)
{
    // These settings turn the same call into a purchase: the net price expected is 6840 instead of
    // the 8500 of a sale, and the "+" operation makes the movement of four units positive.
    record.BzoID = 2;
    record.ID = 1;
    record.PrcID = 41;
    record.StockOperacion = u"+"_qs;
    record.ArtCant = 4;
    auto search = engine();
    ASSERT_TRUE(search->AddArticulo(Mate, QString(), -1)) << search->ErrorText().toStdString();
    EXPECT_EQ(get(mdc->tbCbteDet, "PR_NETO").toCurrency(), Currency::fromInt(6840));
    EXPECT_EQ(get(mdc->tbCbteDet, "UPD_ART_PRECIO").toString(), u"S"_qs);
    EXPECT_EQ(get(mdc->tbCbteDet, "CANT").toDouble(), 4.0);
    ASSERT_EQ(mdc->tbStockMov->RecordCount(), 1);
    EXPECT_EQ(get(mdc->tbStockMov, "CANT_MOV").toDouble(), 4.0);

    // Serial-numbered goods wait for the numbers the clerk types: no movement yet.
    ASSERT_TRUE(engine()->AddArticulo(Celular, QString(), -1));
    // The line itself is added even though its movement is still pending.
    EXPECT_EQ(get(mdc->tbCbteDet, "ART_ID").toInt(), Celular);
    EXPECT_EQ(mdc->tbStockMov->RecordCount(), 0);
}

// Two phones sold give two movements of -1, one per serial number, and not a single one of -2. The
// description ends with the first and last serial taken; A15-0002 is not among them, so the range
// does not mean that the numbers in between were moved.
TEST_F(SmartSearchHostFixture, SerialNumbersInStockMoveOneByOneAndNameTheirRange)
{
    // Both flags are switched on here, on the goods and on the article, before the description is
    // expected to carry the serials.
    exec(u"UPDATE MERCADERIA SET SERIAL_AUTO_CONCAT = 'S' WHERE ART_ID = ?"_qs, {Celular});
    exec(u"UPDATE ARTICULOS SET ART_DSCR_EDIT = 'S' WHERE ART_ID = ?"_qs, {Celular});
    record.ArtCant = 2;
    auto search = engine();
    ASSERT_TRUE(search->AddArticulo(Celular, QString(), -1)) << search->ErrorText().toStdString();
    EXPECT_EQ(get(mdc->tbCbteDet, "DESCRIPCION").toString(), u"Teléfono celular A15 128 GB A15-0001 - A15-0003"_qs);
    ASSERT_EQ(mdc->tbStockMov->RecordCount(), 2);
    QStringList serials;
    for (mdc->tbStockMov->First(); !mdc->tbStockMov->Eof(); mdc->tbStockMov->Next()) {
        serials.append(get(mdc->tbStockMov, "NRO_SERIE").toString());
        EXPECT_EQ(get(mdc->tbStockMov, "CANT_MOV").toDouble(), -1.0);
    }
    EXPECT_EQ(serials, (QStringList{u"A15-0001"_qs, u"A15-0003"_qs}));
}

// The host's own pending changes stay; everything the addition did goes.
TEST_F(SmartSearchHostFixture, ASerialShortageRollsAllSixDatasetsBack)
{
    // A line and a linked voucher exist before the failing call, so a rollback that went too far
    // would show as well as one that fell short.
    ASSERT_TRUE(engine()->AddArticulo(Mate, QString(), -1));
    relList.Append();
    set(&relList, "CBTE_ID", 3);
    relList.Post();
    QList<TClientDataSet*> six{mdc->tbCbteDet, mdc->tbCbteDetImpto, mdc->tbCbtePie, mdc->tbCbteCbte, &relList,
                               mdc->tbStockMov};
    // SavePoint marks a position in a dataset's change log. Equal marks before and after mean that
    // no change of the failed call is left, which a record count alone would not prove.
    QList<int> before;
    for (TClientDataSet* dataSet : six)
        before.append(dataSet->SavePoint());

    // Two phones in stock, three asked for, from a linked voucher that
    // would also bring its header's note.
    voucherCalls->Answer = [](int dispId, VariantArray&) -> Variant {
        if (dispId == mcGetCbteAsocData)
            return PacketOf({{u"CBTE_ID"_qs, ftInteger}, {u"ID"_qs, ftInteger}, {u"NOTA"_qs, ftString}},
                            {{12, -1, u"Nota"_qs}});
        return Variant();
    };
    objects->Packets = [](const QString& provider, const Variant&) -> Variant {
        if (provider != u"prCbteDet")
            return Variant();
        return PacketOf({{u"ART_ID"_qs, ftInteger}, {u"DESCRIPCION"_qs, ftString}, {u"CANT"_qs, ftFloat}},
                        {{Celular, u"Celular"_qs, 3.0}});
    };
    RecordingMessageBoxes boxes;
    auto search = engine();
    EXPECT_FALSE(search->AddCbteLines(12));
    for (int index = 0; index < six.size(); ++index)
        EXPECT_EQ(six[index]->SavePoint(), before[index]) << six[index]->objectName().toStdString() << index;
    // The one line left is the Mate line added at the start, and the one link is the record posted
    // by hand.
    EXPECT_EQ(mdc->tbCbteDet->RecordCount(), 1);
    EXPECT_EQ(relList.RecordCount(), 1);
    // The header is not among the six datasets, so its note is checked apart: a refused voucher
    // must not leave its text behind.
    EXPECT_TRUE(get(mdc->tbCbte, "NOTA").isEmptyOrNull());
    ASSERT_EQ(boxes.boxes.size(), 1);
    // Three asked for and two in stock leave 1 missing. The name "Celular" comes from the copied
    // voucher's line, while the direct addition below shows the article's own description.
    EXPECT_EQ(boxes.boxes[0].text, u"Error al cargar artículos del CbteID[12], [Deposito: Depósito Central] : \r\n\r\n"
                                   "ArtID[2] Celular : falta disponer de 1 artículos mas en stock.\r\n"_qs);

    // A direct article says so itself, and the line is not added either.
    boxes.boxes.clear();
    record.ArtCant = 3;
    EXPECT_FALSE(engine()->AddArticulo(Celular, QString(), -1));
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, u"No se pudo cargar el artículo:\r\nArtID[2] Teléfono celular A15 128 GB : "
                                   "falta disponer de 1 artículos mas en stock.\r\n"_qs);
    EXPECT_EQ(mdc->tbCbteDet->RecordCount(), 1);
    // The marks taken before the first failure still hold, so two failures in a row leave nothing
    // behind either.
    for (int index = 0; index < six.size(); ++index)
        EXPECT_EQ(six[index]->SavePoint(), before[index]) << index;
}

// Copies a voucher of three lines, one of them with an article that does not exist. That line is
// skipped and reported, the other two are added with the voucher's id in CBTE_REL_ID, and the call
// still succeeds. Adding the same voucher again is refused before any line is written.
TEST_F(SmartSearchHostFixture, AVouchersLinesAreCopiedAndTheVoucherLinkedOnce)
{
    voucherCalls->Answer = [](int dispId, VariantArray&) -> Variant {
        if (dispId == mcGetCbteAsocData)
            return PacketOf({{u"CBTE_ID"_qs, ftInteger}, {u"ID"_qs, ftInteger}, {u"CBTE_DSCR"_qs, ftString},
                             {u"CBTECLASIF_ID"_qs, ftInteger}, {u"CBTE_CLASIF"_qs, ftString},
                             {u"CBTE_PTOVTA"_qs, ftInteger}, {u"CBTE_NRO"_qs, ftInteger}, {u"NOTA"_qs, ftString}},
                            {{7, 15, u"Remito"_qs, 2, u"Entrega"_qs, 3, 120, u"Entregar por la tarde"_qs}});
        return Variant();
    };
    objects->Packets = [](const QString& provider, const Variant&) -> Variant {
        if (provider != u"prCbteDet")
            return Variant();
        return PacketOf({{u"ART_ID"_qs, ftInteger}, {u"DESCRIPCION"_qs, ftString}, {u"CANT"_qs, ftFloat}},
                        {{Mate, u"Mate"_qs, 2.0}, {999, u"Artículo borrado"_qs, 1.0}, {4, u"Yerba"_qs, 5.0}});
    };
    RecordingMessageBoxes boxes;
    auto search = engine();
    ASSERT_TRUE(search->AddCbteLines(7));
    // The client of the copied voucher, 15, is handed back in the search's record.
    EXPECT_EQ(search->Record().FoundID, 15);
    ASSERT_EQ(mdc->tbCbteDet->RecordCount(), 2);
    for (mdc->tbCbteDet->First(); !mdc->tbCbteDet->Eof(); mdc->tbCbteDet->Next())
        EXPECT_EQ(get(mdc->tbCbteDet, "CBTE_REL_ID").toInt(), 7);
    // The order of the source is kept: Mate with 2 units comes first and article 4 with 5 units
    // last, with the unknown article gone from between them.
    mdc->tbCbteDet->First();
    EXPECT_EQ(get(mdc->tbCbteDet, "CANT").toDouble(), 2.0);
    mdc->tbCbteDet->Last();
    EXPECT_EQ(get(mdc->tbCbteDet, "CANT").toDouble(), 5.0);

    ASSERT_EQ(relList.RecordCount(), 1);
    EXPECT_EQ(get(&relList, "CBTE_ID").toInt(), 7);
    // Built from four fields of the header: description, classification, point of sale 3 and
    // number 120.
    EXPECT_EQ(get(&relList, "CbteDscr").toString(), u"Remito - Entrega 3-120"_qs);
    ASSERT_EQ(mdc->tbCbteCbte->RecordCount(), 1);
    EXPECT_EQ(get(mdc->tbCbteCbte, "CBTE_REL_ID").toInt(), 7);
    EXPECT_EQ(get(mdc->tbCbteCbte, "CBTE_EST_ID").toInt(), 3);
    EXPECT_EQ(get(mdc->tbCbteCbte, "CBTE_ORIG_EST_ID").toInt(), 1);
    EXPECT_EQ(get(mdc->tbCbteCbte, "CBTEREL_CLASIF_ID").toInt(), 3);
    EXPECT_EQ(get(mdc->tbCbteCbte, "CBTE_ORIG").toString(), u"S"_qs);
    EXPECT_EQ(get(mdc->tbCbte, "NOTA").toString(), u"Entregar por la tarde"_qs);
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, u"Error al cargar artículos del CbteID[7], [Deposito: Depósito Central] : \r\n\r\n"
                                   "ArtID[999] Artículo borrado : No se encuentra cargado en el sistema\r\n"_qs);

    boxes.boxes.clear();
    const int lines = mdc->tbCbteDet->RecordCount();
    EXPECT_FALSE(engine()->AddCbteLines(7));
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, u"Ya se agregaron los detalles del comprobante [CbteID = 7]."_qs);
    EXPECT_EQ(mdc->tbCbteDet->RecordCount(), lines);
}

// A voucher of another client asks first; No leaves the voucher as it was.
TEST_F(SmartSearchHostFixture, AVoucherOfAnotherClientAsksBeforeReplacingTheLines)
{
    // Echoes the id asked for and gives client 20 to any voucher, so one stub serves both 8 and 9.
    voucherCalls->Answer = [](int dispId, VariantArray& args) -> Variant {
        if (dispId == mcGetCbteAsocData)
            return PacketOf({{u"CBTE_ID"_qs, ftInteger}, {u"ID"_qs, ftInteger}}, {{args[1].toInt(), 20}});
        return Variant();
    };
    objects->Packets = [](const QString& provider, const Variant&) -> Variant {
        if (provider != u"prCbteDet")
            return Variant();
        return PacketOf({{u"ART_ID"_qs, ftInteger}, {u"DESCRIPCION"_qs, ftString}, {u"CANT"_qs, ftFloat}},
                        {{4, u"Yerba"_qs, 1.0}});
    };
    RecordingMessageBoxes boxes;
    // 15 differs from the voucher's client 20, and that difference is what raises the question.
    record.ID = 15;
    // One No is set for one box. The next call sets no answer and is expected to go ahead, so an
    // empty list counts as agreement.
    boxes.answers = {mrNo};
    EXPECT_FALSE(engine()->AddCbteLines(8));
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text,
              u"La carga del comprobante implica cambiar el cliente previamente seleccionado.\r\r\n¿Desea continuar?"_qs);
    EXPECT_EQ(mdc->tbCbteDet->RecordCount(), 0);

    boxes.boxes.clear();
    ASSERT_TRUE(engine()->AddCbteLines(8)) << "Yes takes the voucher's client";
    EXPECT_EQ(boxes.boxes.size(), 1);
    ASSERT_EQ(mdc->tbCbteDet->RecordCount(), 1);

    // With a voucher linked, another client's voucher would replace what was loaded.
    boxes.boxes.clear();
    boxes.answers = {mrNo};
    // Voucher 8 is already linked, so the question is a different one: it warns that the loaded
    // articles will be deleted. After No, the line must still point to 8.
    EXPECT_FALSE(engine()->AddCbteLines(9));
    ASSERT_EQ(boxes.boxes.size(), 1);
    EXPECT_EQ(boxes.boxes[0].text, u"Si cambia de Cliente se borrarán los artículos cargados.\r\r\n¿Desea continuar?"_qs);
    EXPECT_EQ(mdc->tbCbteDet->RecordCount(), 1);
    EXPECT_EQ(get(mdc->tbCbteDet, "CBTE_REL_ID").toInt(), 8);

    // With no answer set the change is accepted. Voucher 9 replaces 8 instead of joining it, so
    // one line and one link remain, both pointing to 9.
    ASSERT_TRUE(engine()->AddCbteLines(9));
    ASSERT_EQ(mdc->tbCbteDet->RecordCount(), 1);
    EXPECT_EQ(get(mdc->tbCbteDet, "CBTE_REL_ID").toInt(), 9);
    ASSERT_EQ(mdc->tbCbteCbte->RecordCount(), 1);
    EXPECT_EQ(get(mdc->tbCbteCbte, "CBTE_REL_ID").toInt(), 9);
}

} // namespace SmartSearchImplTest
