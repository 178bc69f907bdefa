/*
 * Runs bank return files through the settlement import and the member services import, then checks
 * the log, the counters and the rows left in an in-memory dataset. The fixture first rewrites four
 * stored vouchers so that their keys, states and balances are known. A test then writes a small
 * text file, describes its layout in a section, hands over a target dataset and calls Execute.
 * Keys are matched against the database, so the fixture's values and the file's lines have to be
 * read together. The target is passed as a plain pointer and stays owned outside the import.
 */
#include "qntrcli/files/uInputFile.h"

#include "FilesFixture.h"
#include "common/CliError.h"
#include "common/Exceptions.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uCbteService.h"
#include "qntrcli/files/TextFileLines.h"
#include "qntrcli/files/qnFileReader.h"

#include <QFile>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace InputFileTests {

// The settlement's detail rows as the bank settlement holds them.
std::unique_ptr<TClientDataSet> SettlementHost()
{
    // The caller owns the dataset and passes the import a raw pointer to it, so it has to stay
    // alive until Execute and the checks are done.
    auto rows = std::make_unique<TClientDataSet>();
    for (const char* name : {"CBTE_DSCR", "CBTE_CLASIF", "CBTE_ESTADO", "CBTE_LETRA", "RZ_SOC", "COD_BZO", "CUIT",
                             "COD_EXT", "GEN_NCR"})
        rows->AddField(QString::fromLatin1(name), ftString, 170);
    for (const char* name : {"CBTE_CANCEL_ID", "BZO_ID", "ID", "CBTETIPO_ID", "CBTECLASIF_ID", "CBTE_EST_ID",
                             "CBTE_PTOVTA", "CBTE_NRO", "NRO_DOC", "NRO_CUOTA"})
        rows->AddField(QString::fromLatin1(name), ftInteger);
    for (const char* name : {"FEC_EMISION", "FEC_IMPUT", "FEC_VENC", "FEC_PAGO", "FEC_PAGOS"})
        rows->AddField(QString::fromLatin1(name), ftDate);
    for (const char* name : {"SALDO_CBTE", "MONTO_IMPUT", "IMP_RGO", "IMP_DTO", "IMPORTE"})
        rows->AddField(QString::fromLatin1(name), ftCurrency);
    // Runs for a new row before its other values are set, so a surcharge or discount that nobody
    // fills in reads as zero and not as null.
    rows->OnNewRecord = [](TClientDataSet& row) {
        row.FieldByName(u"IMP_RGO"_qs)->SetAsCurrency(Currency());
        row.FieldByName(u"IMP_DTO"_qs)->SetAsCurrency(Currency());
        row.FieldByName(u"GEN_NCR"_qs)->SetAsString(u"S"_qs);
    };
    // The columns have to be defined before this call, which builds the empty table from them and
    // opens it.
    rows->CreateDataSet();
    return rows;
}

// Key;amount;code with two decimals after a point.
TFileSection DelimitedSection(const QString& searchField)
{
    // Positions are field numbers counted from 1 and held as text. With "A1;250.00;00" the key is
    // A1, the amount is 250.00 and the code is 00, which equals CodAceptado and so marks the debit
    // as accepted.
    TFileSection section;
    section.Delimitador = u";"_qs;
    section.DelimChar = u";"_qs;
    section.SearchField = searchField;
    section.SearchFieldPos = u"1"_qs;
    section.MontoImputPos = u"2"_qs;
    section.MontoImputDec = 2;
    section.MontoImputDecSep = u"."_qs;
    section.DecSepChar = u"."_qs;
    section.CodAceptadoPos = u"3"_qs;
    section.CodAceptado = u"00"_qs;
    return section;
}

// Gives a test four vouchers with known keys and a way to write the file to import. A change to
// the keys or balances set here changes the expected logs and amounts below.
class InputFileTest : public FilesFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because the code below opens the file that databaseFile()
        // names and changes rows already stored in it.
        FilesFixture::SetUp();
        Database database(DatabaseSettings::sqlite(databaseFile()));
        // Sorting by id fixes which voucher gets which key, and so the order in which the two
        // vouchers of B2 are expected in the log.
        database.select(u"SELECT c.CBTE_ID FROM CBTES c JOIN CBTE_DEF d ON d.CBTEDEF_ID = c.CBTEDEF_ID "
                        "WHERE d.BZO_ID = 1 ORDER BY c.CBTE_ID"_qs,
                        {}, [&](const QSqlQuery& row) { vouchers << row.value(0).toLongLong(); });
        // The loop below indexes the first four ids. With fewer, this fatal check leaves SetUp and
        // the test body does not run.
        ASSERT_GE(vouchers.size(), 4);
        // One voucher with 200 due, two of one key with 100 each, one annulled.
        const struct
        {
            QString key;
            int state;
            int balance;
        } rows[] = {{u"A1"_qs, 1, 200}, {u"B2"_qs, 1, 100}, {u"B2"_qs, 1, 100}, {u"C3"_qs, 0, 80}};
        // The old detail row is deleted before the insert, so a voucher ends up with just the key
        // given here. State 1 stands for a live voucher and 0 for an annulled one. Vouchers after
        // the fourth keep their stored data.
        for (int i = 0; i < 4; ++i) {
            database.exec(u"DELETE FROM CBTE_DATOS WHERE CBTE_ID = ?"_qs, {vouchers[i]});
            database.exec(u"INSERT INTO CBTE_DATOS (CBTE_ID, RZ_SOC, COD_EXT) VALUES (?, 'Gómez Ana', ?)"_qs,
                          {vouchers[i], rows[i].key});
            database.exec(u"UPDATE CBTES SET CBTE_EST_ID = ?, SALDO = ? WHERE CBTE_ID = ?"_qs,
                          {rows[i].state, rows[i].balance, vouchers[i]});
        }
    }

    // Writes to one fixed path and truncates it, so a second call in the same test replaces the
    // earlier file. The stream closes when the function returns, which puts the content on disk
    // before an import opens the path.
    QString file(const QByteArray& content)
    {
        const QString path = root.filePath(u"rendicion.txt"_qs);
        QFile out(path);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(content);
        return path;
    }

    // Ids in ascending order: index 0 has key A1, 1 and 2 share B2, and 3 is the annulled C3.
    QList<qint64> vouchers;
};

// Each line as the log tells it, by its number in the file from 1, and what the settlement gets: the whole
// line's amount on every voucher of its key, the excess over a balance as a
// surcharge, a debit short of a balance paying only what was debited, annulled vouchers shown but not counted, a malformed amount an
// invalid line and a key written to widen the search found nowhere.
TEST_F(InputFileTest, EachLineIsMatchedLoggedAndAddedToTheSettlement)
{
    // The last key holds quotes but no semicolon, so it still splits into three fields. It passes
    // as a well-formed line and is looked up as plain text, matching no voucher.
    TInputFile import(file("A1;250.00;00\r\nB2;90.00;00\r\nC3;10.00;00\r\nZZ;5.00;00\r\nA1;12x.00;00\r\n"
                           "' OR '1'='1;5.00;00\r\n"));
    auto settlement = SettlementHost();
    import.Section = DelimitedSection(u"COD_EXT"_qs);
    import.Liquidacion = settlement.get();
    import.FecPago = TDateTime::encodeDate(2026, 12, 10);
    import.Execute();

    const QString a = QString::number(vouchers[0]), b1 = QString::number(vouchers[1]),
                  b2 = QString::number(vouchers[2]), c = QString::number(vouchers[3]);
    const QString rule(148, u'-');
    // The whole list is compared, so an extra line or a changed order fails too. The totals count
    // different things: "encontrados" is 3 for the lines A1, B2 and C3, though they match four
    // vouchers, while "agregadas" is 3 for the vouchers of A1 and the two of B2, leaving out the
    // annulled one.
    EXPECT_EQ(import.Log,
              (QStringList{
                  u"Archivo: "_qs + root.filePath(u"rendicion.txt"_qs),
                  rule,
                  u"Ln 1. [Clave: A1] Se encontró el comprobante [CID %1]. Fue AGREGADO a la liquidación."_qs.arg(a),
                  u"Ln 2. [Clave: B2] ADVERTENCIA: la clave corresponde a 2 comprobantes con saldo; a cada uno se le "
                  "imputa el importe completo de la línea."_qs,
                  u"Ln 2. [Clave: B2] Se encontró el comprobante [CID %1]. Fue AGREGADO a la liquidación."_qs.arg(b1),
                  u"Ln 2. [Clave: B2] Se encontró el comprobante [CID %1]. Fue AGREGADO a la liquidación."_qs.arg(b2),
                  u"Ln 3. [Clave: C3] Se encontró el comprobante ANULADO [CID %1]. Se visualiza en la liquidación."_qs
                      .arg(c),
                  u"Ln 4. [Clave: ZZ] No se encontró un comprobante."_qs,
                  u"Ln 5. Línea no válida. No cumple con el formato requerido según configuración de archivo."_qs,
                  u"Ln 6. [Clave: ' OR '1'='1] No se encontró un comprobante."_qs,
                  rule,
                  u"Registros procesados: 6 (Válidos: 5 - No válidos: 1)"_qs,
                  u"Registros encontrados: 3"_qs,
                  u"Registros agregados a la liquidación: 3"_qs,
                  rule,
              }));

    // A1 pays 250 on a balance of 200, so 50 becomes surcharge and the total is 250. B2 pays 90
    // against 100 twice, with no surcharge and a total of 90 on both rows, so one line of 90 puts
    // 180 into the settlement. The annulled voucher keeps its 10 but gets no payment date.
    const struct
    {
        QString voucher;
        QString montoImput, saldo, rgo, importe, fecPagos;
    } rows[] = {
        {a, u"250"_qs, u"200"_qs, u"50"_qs, u"250"_qs, u"10/12/2026"_qs},
        {b1, u"90"_qs, u"100"_qs, u"0"_qs, u"90"_qs, u"10/12/2026"_qs},
        {b2, u"90"_qs, u"100"_qs, u"0"_qs, u"90"_qs, u"10/12/2026"_qs},
        {c, u"10"_qs, u"80"_qs, u"0"_qs, u"10"_qs, QString()},
    };
    ASSERT_EQ(settlement->RecordCount(), 4);
    // The rows are compared by position, so they have to come in the order in which the file's
    // lines added them.
    settlement->First();
    for (const auto& row : rows) {
        // Turns null into empty text, so a date that was not set can be told from one that was.
        const auto text = [&](const char* name) {
            const TField* f = settlement->FieldByName(QString::fromLatin1(name));
            return f->IsNull() ? QString() : f->AsString();
        };
        EXPECT_EQ(text("CBTE_CANCEL_ID"), row.voucher);
        EXPECT_EQ(settlement->FieldByName(u"MONTO_IMPUT"_qs)->AsCurrency(), Currency::parse(row.montoImput));
        EXPECT_EQ(settlement->FieldByName(u"SALDO_CBTE"_qs)->AsCurrency(), Currency::parse(row.saldo));
        EXPECT_EQ(settlement->FieldByName(u"IMP_RGO"_qs)->AsCurrency(), Currency::parse(row.rgo));
        EXPECT_EQ(settlement->FieldByName(u"IMPORTE"_qs)->AsCurrency(), Currency::parse(row.importe));
        // Compares whether a payment date is present, not which date it is.
        EXPECT_EQ(text("FEC_PAGOS").isEmpty(), row.fecPagos.isEmpty()) << row.voucher.toStdString();
        EXPECT_EQ(text("RZ_SOC"), u"Gómez Ana"_qs);
        settlement->Next();
    }

    // The same file again finds every voucher already in the settlement.
    TInputFile again(root.filePath(u"rendicion.txt"_qs));
    // A new import object starts with its own counters and log, so what carries over from the
    // first run is the settlement with its four rows.
    again.Section = import.Section;
    again.Liquidacion = settlement.get();
    again.Execute();
    EXPECT_EQ(settlement->RecordCount(), 4);
    // The duplicates are recognised by the rows already in the dataset: the row count stays at 4
    // and nothing is counted as added.
    EXPECT_EQ(again.AddedCount, 0);
    EXPECT_TRUE(again.Log.contains(
        u"Ln 1. [Clave: A1] Se encontró el comprobante [CID %1]. Ya había sido agregado a esta liquidación."_qs.arg(a)));
}

// The first data lines (numbered in the log as in the file, headings
// counted), the end of the file, and what is refused before any line is read.
TEST_F(InputFileTest, HeadingLinesAreSkippedAndBadFilesRefused)
{
    const struct
    {
        QByteArray content;
        // The number of lines to skip before the data, not the number of the first data line: 1
        // skips one heading, and 2 on a file of two lines leaves nothing to process. A value past
        // the end, such as 7, gives zero totals and no error.
        int firstLine;
        // A column name that is not accepted as a search key, such as PSW, stops the import with a
        // configuration error.
        QString searchField;
        QString summary; // or the error
    } cases[] = {
        {"Banco Nación\r\nA1;1.00;00\r\n", 1, u"COD_EXT"_qs, u"Registros procesados: 1 (Válidos: 1 - No válidos: 0)"_qs},
        {"A1;1.00;00\r\nA1;1.00;00\r\n", 2, u"COD_EXT"_qs, u"Registros procesados: 0 (Válidos: 0 - No válidos: 0)"_qs},
        {"A1;1.00;00\r\n", 7, u"COD_EXT"_qs, u"Registros procesados: 0 (Válidos: 0 - No válidos: 0)"_qs},
        {"A1;1.00;00\r\n" + QByteArray(TextFileLines::MaxLineBytes + 1, '9') + "\r\n", 0, u"COD_EXT"_qs,
         u"Registros procesados: 2 (Válidos: 1 - No válidos: 1)"_qs},
        {"", 0, u"COD_EXT"_qs, u"El archivo no contiene información."_qs},
        {"A1;1.00;00\r\n", 0, u"PSW"_qs, u"Error en la configuración de los campos de búsqueda."_qs},
    };
    // A line one byte over the length limit is counted as a single invalid line, giving 2
    // processed and 1 valid. An empty file, in contrast, is an error.
    for (const auto& [content, firstLine, searchField, summary] : cases) {
        auto settlement = SettlementHost();
        TInputFile import(file(content));
        import.Section = DelimitedSection(searchField);
        import.Section.LineaIniDatos = firstLine;
        import.Liquidacion = settlement.get();
        // One check serves both outcomes. If an expected error is not thrown, its text is missing
        // from the log; if an unexpected one is thrown, its message differs from the summary.
        // Either way the case fails.
        try {
            import.Execute();
            EXPECT_TRUE(import.Log.contains(summary)) << import.Log.join(u'\n').toStdString();
            if (firstLine == 1) {
                // Entries 0 and 1 of the log are the file name and the rule, so entry 2 is the
                // first data line. It says "Ln 2" because the skipped heading still counts.
                EXPECT_TRUE(import.Log.value(2).startsWith(u"Ln 2. [Clave: A1]"_qs)) << import.Log.value(2).toStdString();
            }
        } catch (const ECliError& error) {
            EXPECT_EQ(error.message(), summary);
        }
    }
    // The constructor itself refuses this path, so Execute is not needed to see the error.
    EXPECT_THROW(TInputFile(root.filePath(u"rendicion.xls"_qs)), EFilerError);

    // A bank's file saved as UTF-16 is refused before any line is matched.
    const QString line = u"A1;1.00;00\r\n"_qs;
    auto settlement = SettlementHost();
    // FF FE is the little-endian byte order mark. The text follows as two bytes for each UTF-16
    // unit, hence the size times 2.
    TInputFile import(file(QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(line.utf16()), line.size() * 2)));
    import.Section = DelimitedSection(u"COD_EXT"_qs);
    import.Liquidacion = settlement.get();
    EXPECT_THROW(import.Execute(), EFilerError);
    EXPECT_EQ(settlement->RecordCount(), 0);
    // The encoding is checked before the first line is counted, so the settlement and the counter
    // are both untouched.
    EXPECT_EQ(import.LineCount, 0);
}

// A mask that does not compile fails its line, counted, and the rest go on.
TEST_F(InputFileTest, ALineThatFailsIsCountedAndTheImportGoesOn)
{
    auto settlement = SettlementHost();
    TInputFile import(file("A1;1.00;00\r\nB2;2.00;00\r\n"));
    import.Section = DelimitedSection(u"COD_EXT"_qs);
    import.Section.SearchFieldMask = u"(["_qs;
    import.Liquidacion = settlement.get();
    // The handler leaves its bool argument as it got it, and the import still moves on to the
    // second line.
    int handled = 0;
    import.OnLineError = [&](TCustomFileTXTImport*, const QString&, const Exception&, bool&) { ++handled; };
    import.Execute();
    // The broken mask fails on both lines, and the handler is called once for each, so the two
    // counts agree.
    EXPECT_EQ(import.ErrorCount, 2);
    EXPECT_EQ(handled, 2);
    EXPECT_EQ(settlement->RecordCount(), 0);
}

// A member found with nothing to pay is listed but cannot be chosen.
TEST_F(InputFileTest, AMemberFoundWithZeroIsListedUnselectable)
{
    // Picks a member from the stored data instead of fixing a number here. MIN gives null when
    // nobody qualifies, which becomes empty text and stops the test at the check below.
    const QString document = stored(u"SELECT MIN(p.NRO_DOC) FROM CLIENTES c JOIN PERSONAS p ON p.PER_ID = c.PER_ID "
                                    "WHERE c.CLI_TIPO_ID = 2 AND c.FEC_BAJA IS NULL AND p.NRO_DOC IS NOT NULL"_qs)
                                 .toString();
    ASSERT_FALSE(document.isEmpty());
    // The same member comes twice, first with 0.00 and then with 15.00, followed by a key that
    // belongs to no member.
    TInputFileServicios import(file((document + u";0.00;00\r\n"_qs + document + u";15.00;00\r\n99;1.00;00\r\n"_qs).toUtf8()));
    import.Section = DelimitedSection(u"NRO_DOC"_qs);
    mds->OpenCliServPreview();
    import.Preview = mds->tbCliServPreview;
    import.Execute();
    TClientDataSet& preview = *mds->tbCliServPreview;
    // One row for each line that found a member: the two lines of the same member are not merged,
    // and key 99 leaves no row.
    ASSERT_EQ(preview.RecordCount(), 2);
    preview.First();
    EXPECT_EQ(preview.FieldByName(u"SELECTABLE"_qs)->AsString(), u"N"_qs);
    // Asks only that the row is not marked as selected, so a null passes as well as another
    // letter.
    EXPECT_NE(preview.FieldByName(u"SELEC"_qs)->AsString(), u"S"_qs);
    preview.Next();
    EXPECT_EQ(preview.FieldByName(u"SELEC"_qs)->AsString(), u"S"_qs);
    EXPECT_EQ(preview.FieldByName(u"IMPORTE"_qs)->AsCurrency(), Currency::fromInt(15));
    // The member's record as stored, under the preview's columns.
    const int member = stored(u"SELECT MIN(c.CLI_ID) FROM CLIENTES c JOIN PERSONAS p ON p.PER_ID = c.PER_ID "
                              "WHERE c.CLI_TIPO_ID = 2 AND p.NRO_DOC = '%1'"_qs.arg(document)).toInt();
    EXPECT_EQ(preview.FieldByName(u"CLI_ID"_qs)->AsInteger(), member);
    EXPECT_EQ(preview.FieldByName(u"NRO_DOC"_qs)->AsString(), document);
    EXPECT_EQ(preview.FieldByName(u"RZ_SOC"_qs)->AsString(),
              stored(u"SELECT p.RZ_SOC FROM CLIENTES c JOIN PERSONAS p ON p.PER_ID = c.PER_ID "
                     "WHERE c.CLI_ID = %1"_qs.arg(member))
                  .toString());
    EXPECT_EQ(import.Log.value(2),
              u"Ln 1. [Clave: %1] Se encontró el socio [CLI_ID %2]. El importe es $0."_qs.arg(document).arg(member));
    EXPECT_EQ(import.Log.value(4), u"Ln 3. [Clave: 99] No se encontró un socio con esta clave."_qs);
    EXPECT_TRUE(import.Log.contains(u"Registros seleccionados: 1"_qs));
}

} // namespace InputFileTests

#include "qntrcli/datamodules/uMDS.h"

namespace InputFileTests {

// The demo bank's return format reads a file as the bank writes it: a
// heading line, then fixed-width lines.
TEST_F(InputFileTest, TheDemoBankReturnFormatReadsAFixedWidthFile)
{
    const int format = stored(u"SELECT ARCH_ID FROM ARCHIVOS WHERE ARCH_DSCR = 'Rendición de débitos (banco)'"_qs).toInt();
    // A format that is not found reads as 0, which would otherwise load an empty section and fail
    // later with a less clear message.
    ASSERT_GT(format, 0);
    mds->OpenArchSec(format);
    TFileSection section;
    // Copies the format's values out of the open table, so the section can still be used after the
    // table is closed.
    LoadFileSection(section, *mds->tbArch_Sec);
    mds->CloseArchSec();
    // The key column is ten characters wide and filled with zeros on the left: voucher 42 would be
    // written as 0000000042.
    const QByteArray voucher = QByteArray::number(vouchers[0]).rightJustified(10, '0');
    auto settlement = SettlementHost();
    // After the key come twelve digits of amount and two of code. 000000012500 has two implied
    // decimals and reads as 125.00, and the 00 behind it is the code.
    TInputFile import(file("BANCO DEMO RENDICION 202612\r\n" + voucher + "00000001250000\r\n" + voucher + "000000012500"
                           "\r\n"));
    import.Section = section;
    import.Liquidacion = settlement.get();
    import.Execute();
    // The heading is counted neither as valid nor as invalid.
    EXPECT_EQ(import.ValidCount, 1);
    EXPECT_EQ(import.InvalidCount, 1); // cut short: no code
    ASSERT_EQ(settlement->RecordCount(), 1);
    EXPECT_EQ(settlement->FieldByName(u"MONTO_IMPUT"_qs)->AsCurrency(), Currency::parse(u"125"_qs));
}

} // namespace InputFileTests
