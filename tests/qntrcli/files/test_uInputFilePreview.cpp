/*
 * Reads a return file into a preview table, applies that table to an agreement's settlement sheet,
 * and checks how the money is spread over the vouchers. The two steps share the data module's
 * preview table: the first fills it and marks the valid rows, and the second reads it back, so a
 * preview has to run before an import. Sheets are built in memory, either with a row for each
 * voucher or grouped by member. The last test takes the key table on its own and changes the rows
 * beneath it.
 */
#include "qntrcli/files/uInputFilePreview.h"

#include "FilesFixture.h"
#include "common/CliError.h"
#include "midas/Field.h"

#include <QFile>

#include <gtest/gtest.h>

namespace InputFilePreviewTests {

// One row of the sheet: id is the member, so it repeats, while cbteId is the voucher. guardada is
// an amount saved earlier and defaults to zero, so only the cases about saved amounts give it.
struct Voucher
{
    int id;
    int cbteId;
    QString codExt;
    int state;
    int importe;
    int guardada = 0;
};

// The settlement's voucher rows as the agreement settlement holds them:
// member 7 with two vouchers of 200, member 8 with an annulled one.
std::unique_ptr<TClientDataSet> VoucherSheet(const QList<Voucher>& vouchers)
{
    auto rows = std::make_unique<TClientDataSet>();
    for (const char* name : {"ID", "CBTE_CANCEL_ID", "CBTE_EST_ID", "NRO_CUOTA"})
        rows->AddField(QString::fromLatin1(name), ftInteger);
    for (const char* name : {"COD_EXT", "RZ_SOC", "CbteDscr"})
        rows->AddField(QString::fromLatin1(name), ftString, 100);
    for (const char* name : {"IMPORTE", "IMPUT_GUARDADA", "MONTO_IMPUT"})
        rows->AddField(QString::fromLatin1(name), ftCurrency);
    rows->CreateDataSet();
    for (const Voucher& v : vouchers) {
        rows->Append();
        rows->FieldByName(u"ID"_qs)->SetAsInteger(v.id);
        rows->FieldByName(u"CBTE_CANCEL_ID"_qs)->SetAsInteger(v.cbteId);
        rows->FieldByName(u"CBTE_EST_ID"_qs)->SetAsInteger(v.state);
        rows->FieldByName(u"COD_EXT"_qs)->SetAsString(v.codExt);
        // The name follows the member id: 7 is Gómez Ana, any other id is Paz Luis.
        rows->FieldByName(u"RZ_SOC"_qs)->SetAsString(v.id == 7 ? u"Gómez Ana"_qs : u"Paz Luis"_qs);
        rows->FieldByName(u"CbteDscr"_qs)->SetAsString(u"Cuota %1"_qs.arg(v.cbteId));
        rows->FieldByName(u"IMPORTE"_qs)->SetAsCurrency(Currency::fromInt(v.importe));
        rows->FieldByName(u"IMPUT_GUARDADA"_qs)->SetAsCurrency(Currency::fromInt(v.guardada));
        // Starts at zero, so a voucher that receives nothing reads as 0 in the expected lists.
        rows->FieldByName(u"MONTO_IMPUT"_qs)->SetAsCurrency(Currency());
        rows->Post();
    }
    return rows;
}

// The order matters: amounts fill the vouchers in this order, and the expected lists follow it.
// The third voucher has state 0 and is annulled.
const QList<Voucher> Sheet{{7, 101, u"S-7"_qs, 1, 200}, {7, 102, u"S-7"_qs, 1, 200}, {8, 103, u"S-8"_qs, 0, 200}};

TFileSection Section(const QString& searchField)
{
    TFileSection section;
    section.Delimitador = u";"_qs;
    section.DelimChar = u";"_qs;
    section.SearchField = searchField;
    section.SearchFieldPos = u"1"_qs;
    section.MontoImputPos = u"2"_qs;
    section.MontoImputDec = 2;
    section.MontoImputDecSep = u"."_qs;
    section.DecSepChar = u"."_qs;
    // The mask admits letters before the point on purpose. "abc.00" passes it and then fails to
    // read as an amount, while "1,5" fails the mask itself, so both paths can be tested.
    section.MontoImputMask = u"^[0-9a-z]+\\.[0-9]{2}$"_qs;
    section.CodAceptadoPos = u"3"_qs;
    section.CodAceptado = u"00"_qs;
    return section;
}

// preview() has to come before apply(), which has no file of its own and works on whatever rows
// the last preview left in the table.
class InputFilePreviewTest : public FilesFixture
{
protected:
    QStringList preview(const QByteArray& content, const TFileSection& section, TClientDataSet& sheet)
    {
        const QString path = root.filePath(u"retorno.txt"_qs);
        QFile out(path);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(content);
        // The stream is still in scope while the import reads the path, so it is closed here to
        // put the content on disk first.
        out.close();
        TInputFilePreview import(path);
        import.Section = section;
        import.PreviewDataSet = mds->tbArchPreview;
        import.ImputDataSet = &sheet;
        import.Execute();
        QStringList rows;
        // The rows are returned as text joined with bars, where a blank cell shows as nothing
        // between two bars.
        TClientDataSet& table = *mds->tbArchPreview;
        for (table.First(); !table.Eof(); table.Next()) {
            QStringList cells;
            for (const char* name : {"CODIGO", "RZ_SOC", "IMPORTE", "COD_RECH", "VALIDO"})
                cells << table.FieldByName(QString::fromLatin1(name))->AsString();
            rows << cells.join(u'|');
        }
        return rows;
    }

    void apply(TClientDataSet& sheet, const TFileSection& section)
    {
        // Gets the section again because the preview table holds the keys but not the column of
        // the sheet they belong to.
        TFilePreviewImport import;
        import.Section = section;
        import.PreviewDataSet = mds->tbArchPreview;
        import.ImputDataSet = &sheet;
        import.Execute();
    }

    // Moves the sheet's cursor to the end, and gives the amounts in row order without trailing
    // decimals, as in "200".
    QStringList imputed(TClientDataSet& sheet)
    {
        QStringList values;
        for (sheet.First(); !sheet.Eof(); sheet.Next())
            values << sheet.FieldByName(u"MONTO_IMPUT"_qs)->AsCurrency().toString();
        return values;
    }
};

// A row for each line that passes the masks, valid only when its key is in
// the settlement and its code is the accepted one; keys compare typed.
TEST_F(InputFilePreviewTest, ThePreviewMarksWhatWillBeApplied)
{
    auto sheet = VoucherSheet(Sheet);
    // In the first case five lines give four rows, since "1,5" fails the mask and is dropped. An
    // unknown key, a code of 99 and an unreadable amount keep their rows but are marked N. In the
    // second, " 102 " is trimmed and found as voucher 102, and "1 or 1=1" is not a number, so it
    // becomes -1 and matches nothing.
    const struct
    {
        QString searchField;
        QByteArray content;
        QStringList rows;
    } cases[] = {
        {u"COD_EXT"_qs, "S-7;300.00;00\r\nX-1;10.00;00\r\nS-7;10.00;99\r\nS-7;1,5;00\r\nS-7;abc.00;00\r\n",
         {u"S-7|Gómez Ana|300|00|S"_qs, u"X-1||10|00|N"_qs, u"S-7|Gómez Ana|10|99|N"_qs, u"S-7|Gómez Ana||00|N"_qs}},
        {u"CBTE_ID"_qs, " 102 ;20.00;00\r\n1 or 1=1;20.00;00\r\n",
         {u"102|Gómez Ana|20|00|S"_qs, u"-1||20|00|N"_qs}},
    };
    for (const auto& [searchField, content, rows] : cases)
        EXPECT_EQ(preview(content, Section(searchField), *sheet), rows) << searchField.toStdString();
}

// Voucher by voucher, a member's amount fills each voucher in turn and what
// is left stays on the last; an annulled voucher stops its row only.
TEST_F(InputFilePreviewTest, AnAmountIsSpreadOverTheMembersVouchers)
{
    // With two vouchers of 200, a payment of 300 gives 200 and 100. One of 500 gives 200 and 300,
    // since the excess stays on the last. A zero amount or a rejected code changes nothing, and
    // the 90 for the annulled voucher is not applied, though the row after it still is.
    const struct
    {
        QByteArray content;
        QStringList imputed;
    } cases[] = {
        {"S-7;300.00;00\r\n", {u"200"_qs, u"100"_qs, u"0"_qs}},
        {"S-7;500.00;00\r\n", {u"200"_qs, u"300"_qs, u"0"_qs}},
        {"S-7;0.00;00\r\nS-7;50.00;99\r\n", {u"0"_qs, u"0"_qs, u"0"_qs}},
        {"S-8;90.00;00\r\nS-7;100.00;00\r\n", {u"100"_qs, u"0"_qs, u"0"_qs}},
    };
    for (const auto& [content, expected] : cases) {
        // A new sheet for each case, so amounts applied by one case cannot show up in the next.
        auto sheet = VoucherSheet(Sheet);
        preview(content, Section(u"COD_EXT"_qs), *sheet);
        apply(*sheet, Section(u"COD_EXT"_qs));
        EXPECT_EQ(imputed(*sheet), expected) << content.toStdString();
    }
    // A saved imputation is part of what the member pays: 50 saved and 300 paid cover 200 and 100.
    auto saved = VoucherSheet({{7, 101, u"S-7"_qs, 1, 200, 50}, {7, 102, u"S-7"_qs, 1, 200}});
    preview("S-7;300.00;00\r\n", Section(u"COD_EXT"_qs), *saved);
    apply(*saved, Section(u"COD_EXT"_qs));
    // The saved 50 does not lower what the first voucher takes: it still gets 200 and not 150, and
    // the two amounts add up to the 300 in the file.
    EXPECT_EQ(imputed(*saved), (QStringList{u"200"_qs, u"100"_qs}));
    // A member's vouchers apart from each other are still found together, in the sheet's order.
    auto apart = VoucherSheet({{7, 101, u"S-7"_qs, 1, 200}, {8, 103, u"S-8"_qs, 1, 200}, {7, 102, u"S-7"_qs, 1, 200}});
    preview("S-7;300.00;00\r\nS-8;50.00;00\r\n", Section(u"COD_EXT"_qs), *apart);
    apply(*apart, Section(u"COD_EXT"_qs));
    // Member 7 owns the first and third rows, so its 300 fills 200 and then 100 around the 50 of
    // member 8.
    EXPECT_EQ(imputed(*apart), (QStringList{u"200"_qs, u"50"_qs, u"100"_qs}));
}

TEST_F(InputFilePreviewTest, RefusesWhatCannotBePreviewed)
{
    auto sheet = VoucherSheet(Sheet);
    // CODIGO is a column of the preview table but not an accepted search key, so it is refused
    // like any unknown name.
    const struct
    {
        QByteArray content;
        QString searchField;
        QString error;
    } cases[] = {
        {"", u"COD_EXT"_qs, u"El archivo no contiene información."_qs},
        {"S-7;1.00;00\r\n", u"CODIGO"_qs, u"Error en la configuración de los campos de búsqueda."_qs},
    };
    for (const auto& [content, searchField, error] : cases) {
        try {
            preview(content, Section(searchField), *sheet);
            // Without this line a preview that throws nothing would let the case pass.
            ADD_FAILURE() << error.toStdString();
        } catch (const ECliError& refusal) {
            EXPECT_EQ(refusal.message(), error);
        }
    }
}

// On the sheet grouped by member the amount goes to the fee or to services,
// replacing what was saved before unless it accumulates.
TEST_F(InputFilePreviewTest, OnTheGroupedSheetTheAmountGoesToTheChosenConcept)
{
    // Member 7 has 50 and 30 saved on rows that are not adjacent, with 60 of member 8 between
    // them, so clearing one member's saved amounts has to skip a row.
    auto vouchers = VoucherSheet(
        {{7, 101, u"S-7"_qs, 1, 200, 50}, {8, 104, u"S-8"_qs, 1, 200, 60}, {7, 102, u"S-7"_qs, 1, 200, 30}});
    TClientDataSet members;
    members.AddField(u"ID"_qs, ftInteger);
    members.AddField(u"COD_EXT"_qs, ftString, 20);
    members.AddField(u"RZ_SOC"_qs, ftString, 100);
    for (const char* name : {"MONTO_IMPUT", "IMPUT_CUOTA", "IMPUT_SERVICIOS", "IMPUT_MONTO_EXACTO"})
        members.AddField(QString::fromLatin1(name), ftCurrency);
    members.CreateDataSet();
    members.Append();
    members.FieldByName(u"ID"_qs)->SetAsInteger(7);
    members.FieldByName(u"COD_EXT"_qs)->SetAsString(u"S-7"_qs);
    members.FieldByName(u"RZ_SOC"_qs)->SetAsString(u"Gómez Ana"_qs);
    // The 80 is the sum of the 50 and 30 saved on the member's vouchers, and the next line puts it
    // all under services.
    members.FieldByName(u"MONTO_IMPUT"_qs)->SetAsCurrency(Currency::fromInt(80));
    members.FieldByName(u"IMPUT_SERVICIOS"_qs)->SetAsCurrency(Currency::fromInt(80));
    members.Post();

    const QString path = root.filePath(u"retorno.txt"_qs);
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    out.write("S-7;120.00;00\r\n");
    out.close();
    TInputFilePreview read(path);
    read.Section = Section(u"COD_EXT"_qs);
    // Grouped mode uses both sheets: the key is looked for among the members, and the voucher rows
    // hold the saved amounts behind each member.
    read.Agrupado = true;
    read.PreviewDataSet = mds->tbArchPreview;
    read.GroupedDataSet = &members;
    read.ImputDataSet = vouchers.get();
    read.Execute();
    // The file has a single line, so the row the cursor was left on is the only one.
    EXPECT_EQ(mds->tbArchPreview->FieldByName(u"VALIDO"_qs)->AsString(), u"S"_qs);

    TFilePreviewImport apply;
    apply.Section = read.Section;
    apply.Agrupado = true;
    // Option 0 sends the amount to the member's fee, as the check on IMPUT_CUOTA shows.
    apply.Opcion = 0;
    apply.PreviewDataSet = mds->tbArchPreview;
    apply.GroupedDataSet = &members;
    apply.ImputDataSet = vouchers.get();
    apply.Execute();
    // Reads the current row, which is enough because the grouped sheet has a single member.
    const auto amount = [&](const char* name) { return members.FieldByName(QString::fromLatin1(name))->AsCurrency(); };
    // The new 120 replaces the old 80 and is not added to it: the fee takes 120, services go from
    // 80 to zero, and so does MONTO_IMPUT.
    EXPECT_EQ(amount("IMPUT_CUOTA"), Currency::fromInt(120));
    EXPECT_EQ(amount("IMPUT_SERVICIOS"), Currency());
    EXPECT_EQ(amount("MONTO_IMPUT"), Currency());
    EXPECT_EQ(amount("IMPUT_MONTO_EXACTO"), Currency::fromInt(120));
    // Only the paying member's saved imputation is replaced.
    for (vouchers->First(); !vouchers->Eof(); vouchers->Next())
        EXPECT_EQ(vouchers->FieldByName(u"IMPUT_GUARDADA"_qs)->AsCurrency(),
                  Currency::fromInt(vouchers->FieldByName(u"ID"_qs)->AsInteger() == 8 ? 60 : 0));

    // A grouped row stands for several vouchers, so a voucher id cannot pick one out, and the same
    // import object now has to refuse.
    read.Section.SearchField = u"CBTE_ID"_qs;
    try {
        read.Execute();
        ADD_FAILURE() << "a voucher key on the grouped sheet";
    } catch (const ECliError& refusal) {
        EXPECT_EQ(refusal.message(), u"Si configura el archivo con CBTE_ID como clave de búsqueda CBTE_ID, debe utilizar "
                                     "la planilla de imputación sin agrupar."_qs);
    }
}

} // namespace InputFilePreviewTests

// A table shared by the preview and the import holds only while the rows it
// was built on stand as they were: a key edited, a row gone, another filter
// or other columns build it again.
TEST(SettlementKeys, ATableFollowsTheRowsItWasBuiltOn)
{
    using namespace InputFilePreviewTests;
    // Needs neither the fixture nor a database, since the key table is built from the sheet's rows
    // alone.
    auto sheet = VoucherSheet(Sheet);
    TSettlementKeys keys;
    // Counts the rows found under a key, where an unknown key gives 0. It answers from the last
    // Build, so a change to the sheet shows only after building again.
    const auto count = [&](const QString& key) { return int(keys.Find(key).size()); };
    keys.Build(*sheet, u"COD_EXT"_qs);
    EXPECT_EQ(count(u"S-7"_qs), 2);
    // Building again with nothing changed must not enter the rows twice, so the count stays at 2.
    keys.Build(*sheet, u"COD_EXT"_qs);
    EXPECT_EQ(count(u"S-7"_qs), 2);
    ASSERT_TRUE(sheet->Locate(u"CBTE_CANCEL_ID"_qs, 103));
    // The row stays in edit mode with no Post, so the next Build meets a key that is changed but
    // not yet stored.
    sheet->Edit();
    sheet->FieldByName(u"COD_EXT"_qs)->SetAsString(u"S-9"_qs);
    keys.Build(*sheet, u"COD_EXT"_qs); // posts the edit first
    EXPECT_EQ(count(u"S-9"_qs), 1);
    EXPECT_EQ(count(u"S-8"_qs), 0);
    ASSERT_TRUE(sheet->Locate(u"CBTE_CANCEL_ID"_qs, 102));
    // Removes one of the two vouchers under S-7, so the next table has to find 1 and not the 2 it
    // held before.
    sheet->Delete();
    keys.Build(*sheet, u"COD_EXT"_qs);
    EXPECT_EQ(count(u"S-7"_qs), 1);
    // Hides the row of member 8, which now has key S-9. The row still exists, but a table built
    // under the filter must not find it.
    sheet->SetFilter(u"ID = 7"_qs);
    sheet->SetFiltered(true);
    keys.Build(*sheet, u"COD_EXT"_qs);
    EXPECT_EQ(count(u"S-9"_qs), 0);
    // Another column replaces the old keys altogether: the remaining row is found as "7", an
    // integer column searched by its text, and no longer as S-7.
    keys.Build(*sheet, u"ID"_qs);
    EXPECT_EQ(count(u"7"_qs), 1);
    EXPECT_EQ(count(u"S-7"_qs), 0);
}
