/*
 * Tests the module that evaluates the formulas stored on the server, together with its datasets
 * for file layouts, previews and credit line articles. A test stores a formula with storeFunction
 * and passes the id to one of the Eval methods, which fetches the text, runs it and gives back the
 * value left in Importe or Result. A formula that does not compile shows a message box and gives
 * zero, whereas server errors and exceeded limits reach the caller as exceptions. After either
 * outcome the module must be ready for the next evaluation, so many tests check that its datasets
 * are closed and the script is empty.
 */
#include "qntrcli/datamodules/uMDS.h"
#include "qntrcli/datamodules/uMDC.h"

#include "common/CliError.h"
#include "midas/ClientDataSet.h"
#include "midas/FBSnap.h"
#include "midas/Params.h"
#include "midas/Field.h"
#include "script/ScriptErrors.h"
#include "uMDSTestFixture.h"

#include <gtest/gtest.h>

namespace MDSTest {

using MDSTestSupport::MDSFixture;

// For whole units only; amounts with decimals are written with Currency::parse.
Currency money(qint64 units)
{
    return Currency::fromInt(units);
}

TEST_F(MDSFixture, WithholdingOverAScaleGivesTheFixedAmountPlusTheRateAboveTheThreshold)
{
    const int withholding = demoFunction(u"Retención de ganancias por escala"_qs);
    const TDateTime fecha = TDateTime::encodeDate(2024, 5, 31);
    // With the bracket, the formula gives 100 + 10 per cent of (1500 - 1000) = 150. A null scale
    // means that no bracket applies, and the withholding is zero.
    const struct
    {
        const char* name;
        Variant scale; // fixed amount, rate, threshold
        Currency expected;
    } cases[] = {
        {"bracket", Variant::arrayOf({money(100), 10, money(1000)}), money(150)},
        {"no bracket", Variant::null(), Currency()},
    };
    for (const auto& c : cases) {
        VariantArray scaleArguments;
        // Both script functions are replaced, so the formula runs without asking the server for
        // payments or scales. The 1500 returned here must come back as the third argument of the
        // scale lookup.
        mds->SetScriptFunction(u"GetRetPagosPeriodo"_qs, [](VariantArray&) -> Variant { return money(1500); });
        mds->SetScriptFunction(u"GetRetEscalaData"_qs, [&](VariantArray& args) -> Variant {
            scaleArguments = args;
            return c.scale;
        });
        EXPECT_EQ(mds->EvalRetImporte(withholding, fecha), c.expected) << c.name;
        // The array is new in each pass, so a size of 3 also proves that the formula called the
        // lookup. The size is asserted first because the lines below index into it.
        ASSERT_EQ(scaleArguments.size(), 3) << c.name;
        EXPECT_EQ(scaleArguments[0].toInt(), 1);
        EXPECT_EQ(scaleArguments[1].toDateTime(), fecha);
        EXPECT_EQ(scaleArguments[2].toCurrency(), money(1500));
    }
    EXPECT_FALSE(mds->tbExtFunction->Active());
}

TEST_F(MDSFixture, AServerErrorOfAScriptFunctionReachesTheCallerAfterTheCleanUp)
{
    // The server refuses a bracket lookup without a date.
    const int withholding = storeFunction(u"var\n  Escala: Variant;\nbegin\n  Escala := GetRetEscalaData(1, 0, 100);\nend."_qs);
    try {
        mds->EvalRetImporte(withholding, TDateTime::encodeDate(2024, 5, 31));
        FAIL() << "la fórmula se evaluó sin el servidor";
    } catch (const Exception& error) {
        EXPECT_TRUE(error.message().contains(u"Falta la fecha de la escala"_qs)) << error.message().toStdString();
    }
    EXPECT_FALSE(mds->tbExtFunction->Active());
    // The formula's text is cleared on the way out even when a script function throws. The error
    // travels as an exception only, with no message box.
    EXPECT_TRUE(mds->fsScript().Lines().isEmpty());
    EXPECT_TRUE(messageBoxes.boxes.isEmpty());
}

TEST_F(MDSFixture, DueDateComesFromTheFieldsOfTheGivenDataSet)
{
    // The formula uses FECHA, CUOTA and DIAS as plain variables; their values come from the
    // current row of the dataset passed in.
    const int dueDate = storeFunction(u"var Result: TDateTime;\nbegin\n  Result := IncMonth(FECHA, CUOTA) + DIAS;\nend."_qs);
    TClientDataSet cuotas;
    cuotas.AddField(u"FECHA"_qs, ftDate);
    cuotas.AddField(u"CUOTA"_qs, ftInteger);
    cuotas.AddField(u"DIAS"_qs, ftInteger);
    cuotas.CreateDataSet();
    cuotas.Append();
    cuotas.FieldByName(u"FECHA"_qs)->SetAsDateTime(TDateTime::encodeDate(2024, 1, 31));
    cuotas.FieldByName(u"CUOTA"_qs)->SetAsInteger(1);
    cuotas.FieldByName(u"DIAS"_qs)->SetAsInteger(10);
    cuotas.Post();
    // One month after 31 January 2024 is 29 February, as the day is cut to the end of the month,
    // and 10 days more give 10 March. The evaluation returns a Currency, so the expected date is
    // converted to its number as well.
    const Currency expected = Variant(TDateTime::encodeDate(2024, 3, 10)).toCurrency();
    EXPECT_EQ(mds->EvalDataSetFunc(dueDate, cuotas), expected);
}

TEST_F(MDSFixture, AFormulaThatDoesNotCompileShowsWhereAndGivesZero)
{
    const int broken = storeFunction(u"var Importe: Currency;\nbegin\n  Importe := 10 +;\nend."_qs);
    EXPECT_EQ(mds->EvalMontoImporte(broken, money(5)), Currency());
    // Asserted because the next line reads the first box.
    ASSERT_EQ(messageBoxes.boxes.size(), 1);
    const QString text = messageBoxes.boxes[0].text;
    EXPECT_TRUE(text.startsWith(u"Error: "_qs)) << text.toStdString();
    // The faulty expression is on the third line of the formula, counting from the var line.
    EXPECT_TRUE(text.contains(u"\r\nLine: 3"_qs)) << text.toStdString();
    EXPECT_TRUE(text.endsWith(u"\r\nUnit: Función %1"_qs.arg(broken))) << text.toStdString();
}

TEST_F(MDSFixture, AFormulaUsingWhatFormulasLackNamesItsLineAndFunction)
{
    const int lacking = storeFunction(u"var Importe: Currency;\nbegin\n  with Monto do\n    Importe := 1;\nend."_qs);
    EXPECT_EQ(mds->EvalMontoImporte(lacking, money(5)), Currency());
    ASSERT_EQ(messageBoxes.boxes.size(), 1);
    EXPECT_EQ(messageBoxes.boxes[0].text,
              u"Error: 'with' no está disponible en las fórmulas\r\nLine: 3:3\r\nUnit: Función %1"_qs.arg(lacking));
}

TEST_F(MDSFixture, FormulasThatLeaveNothingGiveZeroWithoutAMessage)
{
    // In turn: no text, only blanks, a result left in a variable other than Importe, and an
    // Importe that ends as Null. None of them is an error for the user, so no box may appear.
    const QString texts[] = {
        u""_qs,
        u"   \n"_qs,
        u"var Total: Currency;\nbegin\n  Total := Monto * 2;\nend."_qs,
        u"var Importe: Variant;\nbegin\n  Importe := Null;\nend."_qs,
    };
    for (const QString& text : texts)
        EXPECT_EQ(mds->EvalMontoImporte(storeFunction(text), money(7)), Currency()) << text.toStdString();
    EXPECT_EQ(mds->EvalMontoImporte(-1, money(7)), Currency()); // no such function
    EXPECT_TRUE(messageBoxes.boxes.isEmpty());
}

TEST_F(MDSFixture, EachKindSeesItsOwnVariables)
{
    const int plan = storeFunction(
        u"var Importe: Currency;\nbegin\n  Importe := PerID * 10000 + CliID * 100 + PlanID + PerRelCount / 10 + "
        "YearOf(Fecha);\nend."_qs);
    // The arguments after the function are PerID 3, PerRelCount 5, the date, PlanID 7 and CliID 2.
    // Each weight puts its variable in a different place: 30000 + 200 + 7 + 0.5 + 2024 = 32231.5,
    // so two swapped arguments would change the sum.
    EXPECT_EQ(mds->EvalPlanImporte(plan, 3, 5, TDateTime::encodeDate(2024, 1, 1), 7, 2), Currency::parse(u"32231.5"));
    const int amount = storeFunction(u"var Importe: Currency;\nbegin\n  Importe := Monto * 0.1;\nend."_qs);
    EXPECT_EQ(mds->EvalMontoImporte(amount, Currency::parse(u"0.3")), Currency::parse(u"0.03"));
    // A plain formula has no amount to read.
    const int plain = storeFunction(u"var Importe: Currency;\nbegin\n  Importe := Monto;\nend."_qs);
    // Monto exists only for the kinds that receive an amount. Here the name is unknown, which is a
    // compile error and so gives zero and a box.
    EXPECT_EQ(mds->EvalAlqImporte(plain), Currency());
    EXPECT_EQ(messageBoxes.boxes.size(), 1);
}

TEST_F(MDSFixture, RunawayFormulasStopWithTheLimitErrorAndLeaveTheModuleUsable)
{
    // The first formula loops without end. The second does only 40 rounds but doubles a string of
    // 10 characters each time, which would reach 10 * 2^40 characters, so a limit on steps alone
    // would not stop it.
    const QString runaway[] = {
        u"var Importe: Currency;\nbegin\n  while True do\n    Importe := Importe + 1;\nend."_qs,
        u"var Importe: Currency; S: String; I: Integer;\nbegin\n  S := '0123456789';\n  for I := 1 to 40 do\n"
        "    S := S + S;\n  Importe := Length(S);\nend."_qs,
    };
    for (const QString& text : runaway)
        EXPECT_THROW(mds->EvalLiqSrvImporte(storeFunction(text)), EScriptLimitError) << text.toStdString();
    EXPECT_FALSE(mds->tbExtFunction->Active());
    const int fine = storeFunction(u"var Importe: Currency;\nbegin\n  Importe := 4;\nend."_qs);
    // A formula stopped halfway must leave nothing behind that blocks or alters the next one.
    EXPECT_EQ(mds->EvalLiqSrvImporte(fine), money(4));
}

TEST_F(MDSFixture, AFormulaEditedOnTheServerIsUsedAtTheNextEvaluation)
{
    const int id = storeFunction(u"var Importe: Currency;\nbegin\n  Importe := 1;\nend."_qs);
    EXPECT_EQ(mds->EvalAlqImporte(id), money(1));
    // The id stays the same and only the text changes, so a text kept from the first evaluation
    // would still give 1.
    changeFunction(id, u"var Importe: Currency;\nbegin\n  Importe := 2;\nend."_qs);
    EXPECT_EQ(mds->EvalAlqImporte(id), money(2));
}

TEST_F(MDSFixture, AScriptFunctionCannotStartAnotherEvaluation)
{
    const int inner = storeFunction(u"var Importe: Currency;\nbegin\n  Importe := Monto;\nend."_qs);
    const int outer = storeFunction(
        u"var Importe: Currency;\nbegin\n  Importe := GetRetAntPeriodo(1, 2, 3, Fecha, Fecha) + 1;\nend."_qs);
    // The replacement calls back into the module while the outer formula is still running, which
    // is the nested case that must be refused.
    mds->SetScriptFunction(u"GetRetAntPeriodo"_qs,
                           [&](VariantArray&) -> Variant { return mds->EvalMontoImporte(inner, money(9)); });
    try {
        mds->EvalRetImporte(outer, TDateTime::encodeDate(2024, 1, 1));
        FAIL() << "la evaluación anidada se ejecutó";
    } catch (const ECliError& error) {
        EXPECT_TRUE(error.message().contains(u"No se puede evaluar una fórmula desde otra fórmula"_qs))
            << error.message().toStdString();
    }
    // The same inner formula works on its own once the outer one has failed, so the block on
    // nesting is lifted by the exception too.
    EXPECT_EQ(mds->EvalMontoImporte(inner, money(9)), money(9));
}

TEST_F(MDSFixture, SqlFunctionsReadThroughTheServerAndItRefusesWrites)
{
    // Counted before the first call to run. Since run stores a new function each time, the first
    // query already sees one more.
    const int count = database->scalar(u"SELECT COUNT(*) FROM EXT_FUNCTIONS"_qs).toInt();
    const auto run = [&](const QString& call) {
        return mds->EvalPlanImporte(
            storeFunction(u"var Importe: Currency;\nbegin\n  Importe := "_qs + call + u";\nend."_qs), 1, 0,
            TDateTime::encodeDate(2024, 1, 1), 1, 1);
    };
    EXPECT_EQ(run(u"GetSqlAsInteger('SELECT COUNT(*) FROM EXT_FUNCTIONS')"_qs), money(count + 1));
    EXPECT_EQ(run(u"GetSqlAsCurrency('SELECT 12.5')"_qs), Currency::parse(u"12.5"));
    // PlanID is 1 in this call, so :ID takes 1 and the query reads the row of function 1.
    EXPECT_EQ(run(u"GetSqlAsInteger('SELECT EVENTO_ID FROM EXT_FUNCTIONS WHERE EXT_FUNC_ID = :ID', "
                  "PlanID)"_qs),
              money(1));
    EXPECT_EQ(run(u"GetSqlAsInteger('')"_qs), Currency());
    // Counted again here because the calls above stored their own formulas. The two refused ones
    // are stored as well before they fail, hence before + 2 at the end.
    const int before = database->scalar(u"SELECT COUNT(*) FROM EXT_FUNCTIONS"_qs).toInt();
    for (const QString& refused : {u"GetSqlAsInteger('DELETE FROM EXT_FUNCTIONS')"_qs,
                                   u"GetSqlAsCurrency('SELECT 1; DROP TABLE EXT_FUNCTIONS')"_qs}) {
        try {
            run(refused);
            ADD_FAILURE() << "el servidor aceptó " << refused.toStdString();
        } catch (const Exception& error) {
            EXPECT_TRUE(error.message().contains(u"La consulta no está permitida"_qs))
                << error.message().toStdString();
        }
    }
    EXPECT_EQ(database->scalar(u"SELECT COUNT(*) FROM EXT_FUNCTIONS"_qs).toInt(), before + 2);
}

TEST_F(MDSFixture, RelatedPersonsAreCountedOnlyForAPerson)
{
    const int count = storeFunction(
        u"var Importe: Currency;\nbegin\n  Importe := GetCountPerRelByRangoEdad(PerID, 18, 65, Fecha);\nend."_qs);
    const TDateTime fecha = TDateTime::encodeDate(2024, 1, 1);
    // No person: nothing to count and no call; a person's saved family is
    // counted by the server (the demo member's only child is under 18).
    EXPECT_EQ(mds->EvalPlanImporte(count, 0, 2, fecha, 1, 1), Currency());
    // The demo person is looked up by CUIT because its PER_ID depends on how the database was
    // filled.
    const int perez = database->scalar(u"SELECT PER_ID FROM PERSONAS WHERE CUIT = '20251234567'"_qs).toInt();
    EXPECT_EQ(mds->EvalPlanImporte(count, perez, 2, fecha, 1, 1), Currency());
}

TEST_F(MDSFixture, FunctionsOfAnotherKindAreUnknownToTheFormula)
{
    const int id = storeFunction(u"var Importe: Currency;\nbegin\n  Importe := GetSqlAsInteger('SELECT 1');\nend."_qs);
    EXPECT_EQ(mds->EvalMontoImporte(id, money(1)), Currency());
    EXPECT_EQ(messageBoxes.boxes.size(), 1);
    // The same stored function works as a withholding formula. What it may call depends on the
    // Eval method used, not on the text.
    EXPECT_EQ(mds->EvalRetImporte(id, TDateTime::encodeDate(2024, 1, 1)), money(1));
}

// A module with one dataset of its own, to be seen from formulas.
class TMDPrueba : public TCustomDM
{
public:
    // Formulas address the dataset as MDPrueba.tbDatos, so the object name and the component name
    // set here are part of the formulas' text below.
    explicit TMDPrueba(QObject* owner = nullptr) : TCustomDM(owner)
    {
        setObjectName(u"MDPrueba"_qs);
        tbDatos = CreateComponent<TClientDataSet>(u"tbDatos"_qs);
        tbDatos->AddField(u"IMPORTE"_qs, ftCurrency);
    }
    TClientDataSet* tbDatos;
};

TEST_F(MDSFixture, FormulasReachTheModulesThatExistedWhenTheScriptModuleWasCreated)
{
    // The script module takes note of the existing modules when it is created. The fixture's own
    // is therefore dropped and built again after MDPrueba, and it needs the session id anew to
    // reach the server.
    mds.reset();
    auto before = std::unique_ptr<TMDPrueba>(CreateDataModule<TMDPrueba>(nullptr));
    mds.reset(CreateDataModule<TMDS>(nullptr));
    mds->SetSessionId(sid);
    before->tbDatos->CreateDataSet();
    for (int amount : {3, 4, 5}) {
        before->tbDatos->Append();
        before->tbDatos->FieldByName(u"IMPORTE"_qs)->SetAsCurrency(money(amount));
        before->tbDatos->Post();
    }
    const int sum = storeFunction(u"var Importe: Currency;\nbegin\n  Importe := 0;\n  MDPrueba.tbDatos.First;\n"
                                  "  while not MDPrueba.tbDatos.Eof do\n  begin\n"
                                  "    Importe := Importe + MDPrueba.tbDatos['IMPORTE'];\n"
                                  "    MDPrueba.tbDatos.Next;\n  end;\nend."_qs);
    // The loop in the formula adds up 3 + 4 + 5.
    EXPECT_EQ(mds->EvalAlqImporte(sum), money(12));
    // A formula walks and edits a module's rows; it never deletes or adds them.
    const int deleting = storeFunction(u"begin\n  MDPrueba.tbDatos.First;\n  MDPrueba.tbDatos.Delete;\nend."_qs);
    // The call compiles but is refused when it runs, so it ends in an exception and not in a box,
    // and the three rows remain.
    EXPECT_THROW(mds->EvalAlqImporte(deleting), EScriptRuntimeError);
    EXPECT_EQ(before->tbDatos->RecordCount(), 3);

    auto after = std::unique_ptr<TMDPrueba>(CreateDataModule<TMDPrueba>(nullptr));
    // Renamed so that the formula cannot reach the earlier module of the same class by its name.
    // As this one came after the script module, the name is unknown and the formula does not
    // compile.
    after->setObjectName(u"MDTarde"_qs);
    const int late = storeFunction(u"var Importe: Currency;\nbegin\n  Importe := MDTarde.tbDatos.RecordCount;\nend."_qs);
    EXPECT_EQ(mds->EvalAlqImporte(late), Currency());
    EXPECT_EQ(messageBoxes.boxes.size(), 1);
}

TEST_F(MDSFixture, FileSectionsKeepTheirOrderAndNameTheirDelimiter)
{
    // No file has the id -1, so the dataset opens with its fields and no rows, ready for a new
    // file.
    mds->tbArchivo->Params().ParamByName(u"ARCH_ID"_qs).SetAsInteger(-1);
    mds->tbArchivo->Open();
    mds->tbArchivo->Append();
    EXPECT_EQ(mds->tbArchivo->FieldByName(u"ACTIVO"_qs)->AsString(), u"S"_qs);
    mds->tbArchivo->FieldByName(u"ARCH_DSCR"_qs)->SetAsString(u"Débitos del banco"_qs);
    mds->tbArchivo->Post();

    TClientDataSet& sections = *mds->tbArchSec;
    // ORDEN is proposed on Append and grows by one with each section. The caption is worked out
    // from the stored delimiter: a new row's own reads Ninguno, and & stands for the tabulator.
    const struct
    {
        const char* name;
        const char* delimiter; // nullptr: the new row's own
        int expectedOrder;
        const char* caption;
    } rows[] = {{"Cabecera", nullptr, 1, "Ninguno"}, {"Detalle", ";", 2, "Punto y coma"}, {"Pie", "&", 3, "Tabulador"}};
    for (const auto& row : rows) {
        sections.Append();
        EXPECT_EQ(sections.FieldByName(u"ORDEN"_qs)->AsInteger(), row.expectedOrder) << row.name;
        EXPECT_EQ(sections.FieldByName(u"SAVE_HEADERS"_qs)->AsString(), u"N"_qs);
        sections.FieldByName(u"SEC_NAME"_qs)->SetAsString(QString::fromUtf8(row.name));
        if (row.delimiter)
            sections.FieldByName(u"DELIMITADOR"_qs)->SetAsString(QString::fromUtf8(row.delimiter));
        sections.Post();
        EXPECT_EQ(sections.FieldByName(u"DelimitadorAsStr"_qs)->AsString(), QString::fromUtf8(row.caption));
    }
    // Moving the footer first reorders the rows at once.
    sections.Edit();
    // The footer was posted last and is still the current row. Its 3 becomes 0, which puts it
    // before the header's 1 and the detail's 2.
    sections.FieldByName(u"ORDEN"_qs)->SetAsInteger(0);
    sections.Post();
    sections.First();
    EXPECT_EQ(sections.FieldByName(u"SEC_NAME"_qs)->AsString(), u"Pie"_qs);

    // Applying the file also saves its sections, which are then read back through tbArch_Sec, a
    // dataset apart from the one edited above.
    ASSERT_EQ(mds->tbArchivo->ApplyUpdates(0), 0);
    const int archId = database->scalar(u"SELECT MAX(ARCH_ID) FROM ARCHIVOS"_qs).toInt();
    mds->OpenArchSec(archId);
    QStringList names;
    for (mds->tbArch_Sec->First(); !mds->tbArch_Sec->Eof(); mds->tbArch_Sec->Next())
        names << mds->tbArch_Sec->FieldByName(u"SEC_NAME"_qs)->AsString();
    EXPECT_EQ(names, (QStringList{u"Pie"_qs, u"Cabecera"_qs, u"Detalle"_qs}));
    mds->CloseArchSec();
    EXPECT_FALSE(mds->tbArch_Sec->Active());
}

TEST_F(MDSFixture, TheFilesOfAnAgreementOrAnAccountAreOpenedByClass)
{
    database->exec(u"INSERT INTO ARCHIVOS (ARCH_DSCR, ACTIVO) VALUES ('Débitos', 'S')"_qs);
    const int archId = database->scalar(u"SELECT MAX(ARCH_ID) FROM ARCHIVOS"_qs).toInt();
    // Owner 5 has one file of class 1 and one of class 2, in both tables. Owner 6 has one of class
    // 1, which must not show up when 5 is opened.
    for (const auto& [owner, fileClass] : {std::pair{5, 1}, {5, 2}, {6, 1}}) {
        database->exec(u"INSERT INTO CONV_ARCH (CONV_ID, ARCH_ID, ARCH_CLASIF_ID, ARCH_NAME) VALUES (?, ?, ?, 'x')"_qs,
                       {owner, archId, fileClass});
        database->exec(
            u"INSERT INTO CTA_CONV_ARCH (CTA_ID, ARCH_ID, ARCH_CLASIF_ID, ARCH_NAME) VALUES (?, ?, ?, 'x')"_qs,
            {owner, archId, fileClass});
    }
    // For an agreement, 0 and -1 mean any class and give both files. For an account the class is
    // used as it comes, so 0 and -1 match nothing.
    const struct
    {
        int fileClass;
        int agreementRows;
        int accountRows; // an account's files are always of one class
    } cases[] = {{0, 2, 0}, {2, 1, 1}, {-1, 2, 0}, {3, 0, 0}, {1, 1, 1}};
    for (const auto& c : cases) {
        mds->OpenConvArch(5, c.fileClass);
        EXPECT_EQ(mds->tbConv_Arch->RecordCount(), c.agreementRows) << c.fileClass;
        if (c.agreementRows > 0) {
            EXPECT_EQ(mds->tbConv_Arch->FieldByName(u"ARCH_DSCR"_qs)->AsString(), u"Débitos"_qs);
        }
        mds->CloseConvArch();
        EXPECT_FALSE(mds->tbConv_Arch->Active());

        mds->OpenCtaConvArch(5, c.fileClass);
        EXPECT_EQ(mds->tbCtaConvArch->RecordCount(), c.accountRows) << c.fileClass;
        if (c.accountRows > 0) {
            EXPECT_EQ(mds->tbCtaConvArch->FieldByName(u"ARCH_ID"_qs)->AsInteger(), archId);
            EXPECT_EQ(mds->tbCtaConvArch->FieldByName(u"ARCH_DSCR"_qs)->AsString(), u"Débitos"_qs);
        }
        mds->CloseCtaConvArch();
        EXPECT_FALSE(mds->tbCtaConvArch->Active());
    }
}

TEST_F(MDSFixture, PreviewRowsAreClientOnlyAndStartInvalid)
{
    // The dataset is created locally with its fields, not opened from the server.
    mds->tbArchPreview->CreateDataSet();
    mds->tbArchPreview->Append();
    EXPECT_EQ(mds->tbArchPreview->FieldByName(u"VALIDO"_qs)->AsString(), u"N"_qs);
    mds->tbArchPreview->FieldByName(u"CODIGO"_qs)->SetAsString(u"0001"_qs);
    mds->tbArchPreview->Post();
    EXPECT_EQ(mds->tbArchPreview->RecordCount(), 1);
    EXPECT_FALSE(mds->tbArchPreview->NegativeKeys());
}

TEST_F(MDSFixture, TheServicesPreviewOpensEmptyForTheImportToFill)
{
    mds->OpenCliServPreview();
    TClientDataSet& preview = *mds->tbCliServPreview;
    ASSERT_TRUE(preview.Active());
    EXPECT_EQ(preview.RecordCount(), 0);
    preview.Append();
    preview.FieldByName(u"AUX_ID"_qs)->SetAsInteger(1);
    preview.FieldByName(u"CLI_ID"_qs)->SetAsInteger(120);
    preview.FieldByName(u"COD_CLI"_qs)->SetAsString(u"000120"_qs);
    preview.FieldByName(u"RZ_SOC"_qs)->SetAsString(u"Núñez, María"_qs);
    preview.FieldByName(u"IMPORTE"_qs)->SetAsCurrency(Currency::parse(u"1520.5"));
    preview.FieldByName(u"SELEC"_qs)->SetAsString(u"S"_qs);
    preview.Post();
    EXPECT_EQ(preview.RecordCount(), 1);
    // Closing discards the imported rows; the same dataset object is used again below, so the
    // reference stays valid.
    mds->CloseCliServPreview();
    EXPECT_FALSE(preview.Active());
    // Opened again for the next file: empty again.
    mds->OpenCliServPreview();
    EXPECT_EQ(preview.RecordCount(), 0);
}

TEST_F(MDSFixture, ACreditLineArticleIsPricedByItsFormulaInThatLine)
{
    const int article = database->scalar(u"SELECT ART_ID FROM LINEA_ART"_qs).toInt();
    const int line = database->scalar(u"SELECT LN_CRED_ID FROM LINEA_ART"_qs).toInt();
    // Adds the same article to another line, with its own formula. A null string stores no
    // function at all, which is a different case from a formula with an empty text.
    const auto addArticle = [&](int lineId, const QString& formula) {
        database->exec(u"INSERT INTO LINEA_ART (LN_CRED_ID, ART_ID, EXT_FUNC_ID) VALUES (?, ?, ?)"_qs,
                       {lineId, article, formula.isNull() ? QVariant() : QVariant(storeFunction(formula))});
    };
    addArticle(line + 1, u"var Importe: Currency;\nbegin\n  Importe := 99;\nend."_qs);
    addArticle(line + 2, QString()); // no formula
    addArticle(line + 3, u"var Importe: Currency;\nbegin\n  while True do Importe := 1;\nend."_qs);

    // In turn, so each line is found again after another.
    const struct
    {
        int articleId;
        int lineId;
        Currency expected;
    } cases[] = {
        {article, line, Currency::parse(u"1850.75")},
        {article, line + 1, money(99)},
        {article, line, Currency::parse(u"1850.75")},
        {article, line + 2, Currency()},
        {article + 1000, line, Currency()}, // an unknown article has no text to run
        {article, -1, Currency()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mds->EvalLineaArtImporte(c.articleId, c.lineId), c.expected) << c.articleId << "/" << c.lineId;
        EXPECT_FALSE(mds->tbLineaArt->Active());
    }
    // The endless formula must stop with the limit error and still leave the article's dataset
    // closed and the script empty.
    EXPECT_THROW(mds->EvalLineaArtImporte(article, line + 3), EScriptLimitError);
    EXPECT_FALSE(mds->tbLineaArt->Active());
    EXPECT_TRUE(mds->fsScript().Lines().isEmpty());
    EXPECT_TRUE(messageBoxes.boxes.isEmpty());
}

// A category's fee comes from the voucher module's call, at the formula's date.
TEST_F(MDSFixture, APlanFormulaReadsTheCategoryFeeThroughTheVoucherModule)
{
    const int function = storeFunction(
        u"var Importe: Currency;\nbegin\n  Importe := GetCliPlanImporte(PlanID, Fecha);\nend."_qs);
    const auto fee = [&](int day, int month) {
        return mds->EvalPlanImporte(function, 1, 0, TDateTime::encodeDate(2026, month, day), 1, 1);
    };
    // No voucher module exists yet, so the script function has nobody to ask and refuses, instead
    // of giving a fee of zero.
    EXPECT_THROW(fee(1, 3), ECliError);
    std::unique_ptr<TMDC> mdc(CreateDataModule<TMDC>(nullptr));
    // The new module needs the session before it can ask the server. It was created after the
    // script module and is found all the same, because here the script function looks for it and
    // the formula does not name it.
    md->SetSessionOnModules();
    // Two consecutive days with different fees, so the date that decides is the formula's and not
    // today's.
    EXPECT_EQ(fee(30, 6), Currency::parse(u"18500.00"));
    EXPECT_EQ(fee(1, 7), Currency::parse(u"21350.50"));
}

} // namespace MDSTest
