/*
 * Tests the credit line editor from both ends: the modal dialog a clerk works in, and the server
 * that applies the line's changes. Dialog tests open it through RunLinea() inside driveModal(),
 * change the shared mdg data sets or type into the boxes, and then read the messages, the controls
 * and the stored rows. Server tests go around the dialog with refusedApply(), which edits the same
 * data sets and applies them directly. Several tests first renumber the voucher definitions, to
 * show that rules follow the issuing process and not a fixed number.
 */
#include "RenumberedCreditDefinitions.h"
#include "qntrcli/services/ClientNeighboursFixture.h"
#include "common/Exceptions.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "midas/Params.h"
#include "qntrcli/credit/uLinea.h"
#include "qntrcli/credit/uLineaTasas.h"
#include "qntrcli/datamodules/uMDG.h"
#include "vcl/CheckBoxes.h"
#include "vcl/Actions.h"
#include "vcl/ModalResult.h"
#include "vcl/PageControl.h"

#include <QApplication>
#include <QTabWidget>
#include <QTest>

#include <gmock/gmock.h>

#include <functional>
#include <set>
#include <utility>

namespace LineaTests {

TDateTime day(int year, int month, int dayOfMonth) { return TDateTime::encodeDate(year, month, dayOfMonth); }

// Voucher definitions of the line process, one per kind the editor knows.
constexpr int MembershipDefinition = 9105;
constexpr int LoanDefinition = 9106;
// A second definition of kind 6, so that a test can change a line's definition without changing
// its kind.
constexpr int OtherLoanDefinition = 9107;
constexpr int FixedTermDefinition = 9122;

// Adds the line process and its four voucher definitions to the base fixture's data, and gives the
// tests short ways to fill a line, list its concepts and try a change on the server.
class LineaTest : public ClientNeighboursFixture
{
protected:
    void SetUp() override
    {
        ClientNeighboursFixture::SetUp();
        // A fatal failure in the base SetUp() returns from that function alone, so it is checked
        // here before more rows are written.
        if (HasFatalFailure())
            return;
        // The process and the fixed-term kind are inserted when absent, as a database that already
        // has them would reject a second row with the same key.
        if (scalar(u"SELECT COUNT(*) FROM PROCESOS WHERE PRC_ID = 48"_qs).toInt() == 0)
            exec(u"INSERT INTO PROCESOS (PRC_ID, PROCESO, BZO_ID) VALUES (48, 'Líneas de crédito', 1)"_qs);
        if (scalar(u"SELECT COUNT(*) FROM CBTE_TIPOS WHERE CBTETIPO_ID = 22"_qs).toInt() == 0)
            exec(u"INSERT INTO CBTE_TIPOS (CBTETIPO_ID, CBTE_TIPO, SIGNO) VALUES (22, 'Plazo fijo', 0)"_qs);
        for (const auto& [id, kind] : {std::pair{MembershipDefinition, 5}, std::pair{LoanDefinition, 6},
                                       std::pair{OtherLoanDefinition, 6}, std::pair{FixedTermDefinition, 22}})
            exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID) "
                 "VALUES (?, 1, ?, 1, ?, 48)"_qs,
                 {id, kind, u"Línea de tipo %1"_qs.arg(kind)});
    }

public:
    TFBClientDataSet& line() const { return *mdg->tbLineaCredito; }
    // A field of the line, which a nested row's post left browsing, as an
    // editor would put it back in edit state.
    TField* field(const char* name) const
    {
        if (line().State() == dsBrowse)
            line().Edit();
        return line().FieldByName(QString::fromLatin1(name));
    }

    // A line that passes every check of the editor.
    void fillValidLine(const QString& name)
    {
        field("LN_COD")->SetAsString(u"T1"_qs);
        field("LN_DESCRIPCION")->SetAsString(name);
        // Setting the definition also brings in the loan's default concepts, articles 8 and 5, so
        // a line filled here already has two concept rows.
        field("CBTEDEF_ID")->SetAsInteger(LoanDefinition);
        field("FEC_INI")->SetAsDateTime(day(2025, 1, 1));
        field("FEC_FIN")->SetAsDateTime(day(2026, 12, 31));
        field("TASA_CLASIF_ID")->SetAsInteger(3);
    }

    // (ART_ID, CBTEDEF_ID or 0) of every concept row.
    std::multiset<std::pair<int, int>> concepts() const
    {
        // A multiset keeps repeated rows, so a default concept added twice makes the comparison
        // fail. The walk leaves the list's cursor at its end, and callers that need a row must
        // locate it again.
        std::multiset<std::pair<int, int>> rows;
        TFBClientDataSet& list = *mdg->tbLineaArt;
        for (list.First(); !list.Eof(); list.Next()) {
            const TField* definition = list.FieldByName(u"CBTEDEF_ID"_qs);
            rows.insert({list.FieldByName(u"ART_ID"_qs)->AsInteger(), definition->IsNull() ? 0 : definition->AsInteger()});
        }
        return rows;
    }

    void addConcept(int article, int type)
    {
        TFBClientDataSet& list = *mdg->tbLineaArt;
        list.Append();
        list.FieldByName(u"ART_ID"_qs)->SetAsInteger(article);
        list.FieldByName(u"ART_CLASIF_ID"_qs)->SetAsInteger(type);
        // A withholding, type 6, goes in with action 3 and other types with action 1, the same
        // pairing the tests use when they insert into LINEA_ART directly.
        list.FieldByName(u"ART_ACCION_ID"_qs)->SetAsInteger(type == 6 ? 3 : 1);
        list.Post();
    }

    // Matches the whole text of a message, not a part of it.
    bool told(const QString& text) const { return boxTexts().contains(text); }

    // A line vouchers use that the server would otherwise save: some demo
    // lines lack an end date.
    int usedLine() const
    {
        return scalar(u"SELECT MIN(c.LN_CRED_ID) FROM CBTES c JOIN LINEAS_CREDITO l ON l.LN_CRED_ID = c.LN_CRED_ID "
                      "WHERE l.FEC_FIN IS NOT NULL"_qs)
            .toInt();
    }

    // Whether the server refuses the change to the stored line, which is
    // then dropped.
    bool refusedApply(int id, const std::function<void()>& change)
    {
        // The line is loaded by its key through the parameter, which is read on Open(), so the
        // data set is closed first.
        line().Close();
        line().Params().ParamByName(u"LN_CRED_ID"_qs).SetAsInteger(id);
        line().Open();
        change();
        bool refused = false;
        try {
            // A refusal can arrive in two ways, as a count of rejected records with no errors
            // tolerated, or as an exception; both count as refused.
            refused = line().ApplyUpdates(0) > 0;
        } catch (const Exception&) {
            refused = true;
        }
        // After a refusal the change is still pending in the data set, and it is dropped so that
        // the next call does not carry it along.
        line().CancelUpdates();
        line().Close();
        return refused;
    }

    // Replaces a box's text with real key events and leaves it with Tab, as a clerk would, so that
    // the editor's own handling of typing and of leaving a box takes part.
    static void type(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
    }

protected:
};

// The cases build on one another: each mends what the one before was refused for and brings in the
// next fault. In another order a case could stop at an earlier check and show that check's message
// instead of its own.
TEST_F(LineaTest, TheSaveChecksRunInOrderAndKeepTheClerksData)
{
    const struct
    {
        const char* what;
        std::function<void(LineaTest&)> change;
        const char* message;
    } cases[] = {
        {"the placeholder name", [](LineaTest&) {}, "Debe modificar el nombre de la línea."},
        {"a start before 1990",
         [](LineaTest& t) {
             t.field("LN_DESCRIPCION")->SetAsString(u"Préstamo de prueba"_qs);
             t.field("FEC_INI")->SetAsDateTime(day(1989, 12, 31));
         },
         "Rango de fechas no válido"},
        {"an end after 2050-01-01",
         [](LineaTest& t) {
             t.field("FEC_INI")->SetAsDateTime(day(2025, 1, 1));
             t.field("FEC_FIN")->SetAsDateTime(day(2050, 1, 2));
         },
         "Rango de fechas no válido"},
        {"an end before the start", [](LineaTest& t) { t.field("FEC_FIN")->SetAsDateTime(day(2024, 12, 31)); },
         "Rango de fechas no válido"},
        {"a fixed-term term of 40 to 30 days",
         [](LineaTest& t) {
             // 2050-01-01 is the last end date accepted: one day later was refused above, and here
             // the save gets past the dates to the check on days.
             t.field("FEC_FIN")->SetAsDateTime(day(2050, 1, 1));
             t.field("CBTEDEF_ID")->SetAsInteger(59);
             t.field("DIAS_MIN")->SetAsInteger(40);
             t.field("DIAS_MAX")->SetAsInteger(30);
         },
         "El nro. mínimo de días debe ser menor o igual que el máximo de días."},
        {"a web line of definition 42 with unequal instalments",
         [](LineaTest& t) {
             t.field("CBTEDEF_ID")->SetAsInteger(42);
             t.field("WEB_ENABLED")->SetAsString(u"S"_qs);
             t.field("CUOTAS_IGUALES")->SetAsString(u"N"_qs);
         },
         "Los líneas marcadas para uso en canales electrónicos deben tener cuotas iguales."},
        {"a web line of a definition not offered online",
         [](LineaTest& t) {
             // With equal instalments the previous complaint is gone, which leaves the definition
             // as the reason for the refusal.
             t.field("CUOTAS_IGUALES")->SetAsString(u"S"_qs);
             t.field("CBTEDEF_ID")->SetAsInteger(LoanDefinition);
             // Set again after the definition, because moving to a definition not offered online
             // turns the flag back to N.
             t.field("WEB_ENABLED")->SetAsString(u"S"_qs);
         },
         "Los líneas marcadas para uso en canales electrónicos no están habilitadas para este tipo de comprobante."},
        {"a custom line with two expense concepts",
         [](LineaTest& t) {
             t.field("WEB_ENABLED")->SetAsString(u"N"_qs);
             t.field("AEC_CUSTOM_ENABLED")->SetAsString(u"S"_qs);
             // Two expenses are one too many. The loan's default concepts 8 and 5 do not count
             // towards the limit, since the save goes through once article 3 is deleted.
             t.addConcept(2, 3);
             t.addConcept(3, 3);
         },
         "Los créditos personalizados deben tener como máximo un concepto de gasto"},
    };
    // RunLinea() does not return until its dialog closes, so the checks run in the second
    // callback, while the dialog is up. The key -1 goes with inserting a new line.
    driveModal<TdlgLinea>([] { RunLinea(-1, dmInsert); }, [&](TdlgLinea& dialog) {
        EXPECT_EQ(field("LN_DESCRIPCION")->AsString(), u"< Ingrese aquí la descripción >"_qs);
        field("LN_COD")->SetAsString(u"PT"_qs);
        field("CBTEDEF_ID")->SetAsInteger(LoanDefinition);
        for (const auto& c : cases) {
            c.change(*this);
            // Three date cases expect the same message, so the boxes are emptied each time;
            // otherwise an earlier refusal would satisfy a later case.
            boxes.boxes.clear();
            dialog.acOk()->Execute();
            EXPECT_TRUE(dialog.isVisible()) << c.what;
            EXPECT_THAT(boxTexts(), testing::Contains(QString::fromUtf8(c.message))) << c.what;
        }
        EXPECT_EQ(field("LN_DESCRIPCION")->AsString(), u"Préstamo de prueba"_qs);
        // The expense concept added last goes: it is new.
        dialog.pcLineaCred->setCurrentWidget(dialog.tsConceptos);
        mdg->tbLineaArt->Locate(u"ART_ID"_qs, Variant(3));
        // Brings the action up to date with the page and row just chosen before it is run.
        dialog.acDelete->Update();
        dialog.acDelete->Execute();
        boxes.boxes.clear();
        dialog.acOk()->Execute();
        EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
    });
    const int id = scalar(u"SELECT LN_CRED_ID FROM LINEAS_CREDITO WHERE LN_DESCRIPCION = 'Préstamo de prueba'"_qs).toInt();
    ASSERT_GT(id, 0);
    // The 40 days were typed while the line was on definition 59; saved as a loan, the line stores
    // no minimum term.
    EXPECT_TRUE(scalar(u"SELECT DIAS_MIN FROM LINEAS_CREDITO WHERE LN_CRED_ID = ?"_qs, {id}).isNull());
    // Loan defaults and the remaining expense.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM LINEA_ART WHERE LN_CRED_ID = ?"_qs, {id}).toInt(), 3);
}

// A change of definition swaps the defaults of the old kind for those of the new one. From loan to
// fixed term, 8 and 5 give way to 11 and a 5 tied to definition 23; on the way back the 5 loses
// its 23. The step between two loan definitions checks that the same defaults are not added again.
TEST_F(LineaTest, DefaultConceptsFollowTheKindWithoutDuplicates)
{
    using Rows = std::multiset<std::pair<int, int>>;
    const struct
    {
        int definition;
        Rows expected;
    } steps[] = {
        {MembershipDefinition, {{1, 0}}},
        {LoanDefinition, {{8, 0}, {5, 0}}},
        {OtherLoanDefinition, {{8, 0}, {5, 0}}},
        {FixedTermDefinition, {{11, 0}, {5, 23}}},
        {LoanDefinition, {{8, 0}, {5, 0}}},
        {MembershipDefinition, {{1, 0}}},
    };
    driveModal<TdlgLinea>([] { RunLinea(-1, dmInsert); }, [&](TdlgLinea& dialog) {
        for (const auto& step : steps) {
            // A withholding never survives a switch to a membership or fixed-term kind.
            addConcept(77, 6);
            field("CBTEDEF_ID")->SetAsInteger(step.definition);
            Rows rows = concepts();
            // Erasing by value removes every matching row. Whether the withholding stays is a
            // question for the check below, so it is kept out of the comparison of defaults.
            rows.erase({77, 0});
            EXPECT_EQ(rows, step.expected) << "definition " << step.definition;
            if (step.definition == FixedTermDefinition || step.definition == MembershipDefinition) {
                EXPECT_EQ(concepts().count({77, 0}), 0u) << "definition " << step.definition;
            }
            mdg->tbLineaArt->First();
            // Clears a withholding that survived a loan step, so that the next step starts with
            // just the one it adds. Delete() already brings the following row under the cursor, so
            // Next() is called only when nothing was deleted.
            while (!mdg->tbLineaArt->Eof()) {
                if (mdg->tbLineaArt->FieldByName(u"ART_ID"_qs)->AsInteger() == 77)
                    mdg->tbLineaArt->Delete();
                else
                    mdg->tbLineaArt->Next();
            }
        }
        // Queued beforehand for the question that cancelling a changed line raises; without the
        // answer the dialog could not be left this way.
        boxes.answers = {mrYes};
        dialog.acCancel()->Execute();
    });
}

// Only a line of the cheque-backed aid, the definition its process issues,
// counts days to its cheque's crediting and keeps fixed rates; the demo's
// economic aid, definition 33, does neither.
TEST_F(LineaTest, OnlyTheChequeBackedAidCountsDaysToItsChequesCrediting)
{
    const int chequeBackedAid = scalar(u"SELECT CBTEDEF_ID FROM CBTE_DEF WHERE PRC_ID = 38"_qs).toInt();
    ASSERT_GT(chequeBackedAid, 0);
    ASSERT_NE(chequeBackedAid, 33);
    driveModal<TdlgLinea>([] { RunLinea(-1, dmInsert); }, [&](TdlgLinea& dialog) {
        for (const auto& [definition, cheque] : {std::pair{33, false}, std::pair{chequeBackedAid, true}}) {
            SCOPED_TRACE(definition);
            // Starting from rate class 3 shows both outcomes: definition 33 leaves the 3 alone,
            // while the cheque-backed aid forces it to 1 and locks the box.
            field("TASA_CLASIF_ID")->SetAsInteger(3);
            field("CBTEDEF_ID")->SetAsInteger(definition);
            EXPECT_EQ(dialog.edDiasMinVenc->isEnabled(), cheque);
            EXPECT_EQ(dialog.cbTasasClasif->isEnabled(), !cheque);
            EXPECT_EQ(field("TASA_CLASIF_ID")->AsInteger(), cheque ? 1 : 3);
        }
        boxes.answers = {mrYes};
        dialog.acCancel()->Execute();
    });
}

// Electronic channels offer the economic aid's and the provider-agreement
// aid's lines, found by the processes that issue them: the demo's definition 3
// is a credit note, and its economic aid is 33.
TEST_F(LineaTest, OnlyTheAidsOfferedOnlineMayGoOnElectronicChannels)
{
    const auto issuedBy = [&](int process) {
        return scalar(u"SELECT MIN(CBTEDEF_ID) FROM CBTE_DEF WHERE PRC_ID = ?"_qs, {process}).toInt();
    };
    const int economicAid = issuedBy(5);
    ASSERT_GT(economicAid, 0);
    // Definition 3 is expected to be refused below, which would contradict the rule if the
    // economic aid had that number in this database.
    ASSERT_NE(economicAid, 3);
    driveModal<TdlgLinea>([] { RunLinea(-1, dmInsert); }, [&](TdlgLinea& dialog) {
        fillValidLine(u"Préstamo en línea"_qs);
        // A line offered online must have equal instalments, or the save at the end would be
        // refused for that reason.
        field("CUOTAS_IGUALES")->SetAsString(u"S"_qs);
        // Definitions offered online alternate with others, so an S set in one round has to be
        // turned to N by the next. The last round ends on the economic aid with S, and that is the
        // state saved.
        for (const auto& [definition, online] : {std::pair{issuedBy(46), true}, std::pair{3, false},
                                                 std::pair{economicAid, true}, std::pair{LoanDefinition, false},
                                                 std::pair{economicAid, true}}) {
            SCOPED_TRACE(definition);
            field("CBTEDEF_ID")->SetAsInteger(definition);
            EXPECT_EQ(dialog.chkWeb->isEnabled(), online);
            if (online)
                field("WEB_ENABLED")->SetAsString(u"S"_qs);
            else
                EXPECT_EQ(field("WEB_ENABLED")->AsString(), u"N"_qs) << "the box unchecks off the aids online";
        }
        dialog.acOk()->Execute();
        EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
    });
    EXPECT_EQ(scalar(u"SELECT CBTEDEF_ID FROM LINEAS_CREDITO WHERE LN_DESCRIPCION = 'Préstamo en línea' "
                     "AND WEB_ENABLED = 'S'"_qs)
                  .toInt(),
              economicAid);
}

TEST_F(LineaTest, ALineSavedWithItsListsReopensWholeWithOneDefaultRate)
{
    // The lowest and highest rate of category 1 serve as two different rates; the assertion below
    // stops the test if the category has just one.
    const QVariantList rates{scalar(u"SELECT MIN(TASAS_INT_ID) FROM TASAS_INT WHERE TASASCATEG_ID = 1"_qs),
                             scalar(u"SELECT MAX(TASAS_INT_ID) FROM TASAS_INT WHERE TASASCATEG_ID = 1"_qs)};
    ASSERT_NE(rates[0].toInt(), rates[1].toInt());
    // Adds a rate through the row dialog that opens on top of the line's own. When a refusal is
    // expected, the row dialog must stay open with its message and is then cancelled, so either
    // way it is closed when this returns.
    const auto attach = [&](TdlgLinea& dialog, const QVariant& rate, bool byDefault, const char* refusal = nullptr) {
        driveModal<TdlgLineaTasas>([&] { dialog.acInsert->Execute(); }, [&](TdlgLineaTasas& row) {
            mdg->tbLineaTasas->FieldByName(u"TASAS_INT_ID"_qs)->SetAsInteger(rate.toInt());
            mdg->tbLineaTasas->FieldByName(u"DEFECTO"_qs)->SetAsString(byDefault ? u"S"_qs : u"N"_qs);
            boxes.boxes.clear();
            row.acOk()->Execute();
            if (refusal != nullptr) {
                EXPECT_TRUE(row.isVisible());
                EXPECT_THAT(boxTexts().join(u'\n').toStdString(), testing::HasSubstr(refusal));
                row.acCancel()->Execute();
            }
            EXPECT_FALSE(row.isVisible()) << boxTexts().join(u'\n').toStdString();
        });
    };
    driveModal<TdlgLinea>([] { RunLinea(-1, dmInsert); }, [&](TdlgLinea& dialog) {
        fillValidLine(u"Línea completa"_qs);
        dialog.pcLineaCred->setCurrentWidget(dialog.tsTasas);
        dialog.acInsert->Update();
        ASSERT_TRUE(dialog.acInsert->isEnabled());
        attach(dialog, rates[0], false);
        // The rate was added with N, yet as the first of the list it becomes the default.
        EXPECT_EQ(mdg->tbLineaTasas->FieldByName(u"DEFECTO"_qs)->AsString(), u"S"_qs) << "the only rate is the default";
        attach(dialog, rates[0], false, "ya ha sido asignada a la línea");
        // Making the second rate the default takes the mark from the first; the stored rows
        // further down show one default, on rates[1].
        attach(dialog, rates[1], true);
        // Fills the remaining lists straight in their data sets, without their row dialogs.
        const auto append = [](TFBClientDataSet& list, std::initializer_list<std::pair<const char*, int>> values) {
            list.Append();
            for (const auto& [name, value] : values)
                list.FieldByName(QString::fromLatin1(name))->SetAsInteger(value);
            list.Post();
        };
        append(*mdg->tbLineaGtias, {{"FZA_GRP_ID", 1}, {"CANT_GTIA", 2}});
        append(*mdg->tbLineaReportes, {{"REP_SYS_ID", 1}, {"OPC_IMP_ID", 1}, {"CANT_COPIAS", 2}});
        // REQUERIDO is left unset on purpose of the check after reopening, which expects it to
        // have defaulted to S.
        append(*mdg->tbLineaDocumentos, {{"DOCUM_TIPO_ID", 1}});
        dialog.acOk()->Execute();
        EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
    });
    const int id = scalar(u"SELECT LN_CRED_ID FROM LINEAS_CREDITO WHERE LN_DESCRIPCION = 'Línea completa'"_qs).toInt();
    ASSERT_GT(id, 0);
    EXPECT_EQ(scalar(u"SELECT TASAS_INT_ID FROM LINEA_TASAS WHERE LN_CRED_ID = ? AND DEFECTO = 'S'"_qs, {id}), rates[1]);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM LINEA_TASAS WHERE LN_CRED_ID = ? AND DEFECTO = 'S'"_qs, {id}).toInt(), 1);

    driveModal<TdlgLinea>([&] { RunLinea(id, dmEdit); }, [&](TdlgLinea& dialog) {
        EXPECT_EQ(mdg->tbLineaTasas->RecordCount(), 2);
        EXPECT_EQ(mdg->tbLineaArt->RecordCount(), 2);
        EXPECT_EQ(mdg->tbLineaGtias->RecordCount(), 1);
        EXPECT_EQ(mdg->tbLineaGtias->FieldByName(u"CANT_GTIA"_qs)->AsInteger(), 2);
        EXPECT_EQ(mdg->tbLineaReportes->RecordCount(), 1);
        EXPECT_EQ(mdg->tbLineaDocumentos->RecordCount(), 1);
        EXPECT_EQ(mdg->tbLineaDocumentos->FieldByName(u"REQUERIDO"_qs)->AsString(), u"S"_qs);
        boxes.answers = {mrYes};
        dialog.acCancel()->Execute();
    });

    // The server keeps one default however the rows come.
    line().Close();
    line().Params().ParamByName(u"LN_CRED_ID"_qs).SetAsInteger(id);
    line().Open();
    // Marks both rates as default in the data set, which the dialog would not have allowed, and
    // sends them in one apply.
    for (mdg->tbLineaTasas->First(); !mdg->tbLineaTasas->Eof(); mdg->tbLineaTasas->Next()) {
        mdg->tbLineaTasas->Edit();
        mdg->tbLineaTasas->FieldByName(u"DEFECTO"_qs)->SetAsString(u"S"_qs);
        mdg->tbLineaTasas->Post();
    }
    bool refused = false;
    try {
        refused = line().ApplyUpdates(0) > 0;
    } catch (const Exception&) {
        refused = true;
    }
    EXPECT_TRUE(refused);
    line().CancelUpdates();
    line().Close();
    // The refused apply changed nothing in the database, so the single default saved earlier is
    // still there.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM LINEA_TASAS WHERE LN_CRED_ID = ? AND DEFECTO = 'S'"_qs, {id}).toInt(), 1);
}

// A blank name or a range whose lowest end passes its highest is refused on
// F10 with the box to mend focused; the dialog keeps what was typed.
TEST_F(LineaTest, ABlankNameOrAnInvertedRangeIsRefusedAtItsBox)
{
    driveModal<TdlgLinea>([] { RunLinea(-1, dmInsert); }, [&](TdlgLinea& dialog) {
        fillValidLine(u"Préstamo a revisar"_qs);
        // Rows without a refused box just type a value that prepares or mends the line. The others
        // name the box that must get the focus, which need not be the one typed into: with a
        // minimum of 50, typing 36 as the maximum sends the clerk back to the minimum.
        const struct
        {
            QLineEdit* box;
            const char* typed;
            QLineEdit* refused;
            const char* message;
        } cases[] = {
            {dialog.edNombre, "   ", dialog.edNombre, "Debe ingresar el nombre de la línea."},
            {dialog.edNombre, "Prestamo revisado", nullptr, nullptr},
            {dialog.edCuotaMin, "50", nullptr, nullptr},
            {dialog.edCuotaMax, "36", dialog.edCuotaMin,
             "La cantidad mínima de cuotas no puede ser mayor que la cantidad máxima."},
            {dialog.edCuotaMax, "60", nullptr, nullptr},
            {dialog.edCapMin, "5000", nullptr, nullptr},
            {dialog.edCapMax, "1000", dialog.edCapMin, "El capital mínimo no puede ser mayor que el capital máximo."},
        };
        for (const auto& c : cases) {
            type(c.box, QString::fromUtf8(c.typed));
            if (c.refused == nullptr)
                continue;
            // Moves away from the first page, so that the refusal has to bring tsLinea back before
            // it can focus the box.
            dialog.pcLineaCred->setCurrentWidget(dialog.tsConceptos);
            boxes.boxes.clear();
            // No widget may hold the focus after the page change, in which case the key goes to
            // the dialog itself.
            QWidget* typing = QApplication::focusWidget();
            QTest::keyClick(typing != nullptr ? typing : &dialog, Qt::Key_F10);
            EXPECT_TRUE(dialog.isVisible()) << c.message;
            EXPECT_THAT(boxTexts(), testing::Contains(QString::fromUtf8(c.message)));
            EXPECT_EQ(dialog.pcLineaCred->currentWidget(), dialog.tsLinea) << c.message;
            EXPECT_EQ(QApplication::focusWidget(), c.refused) << c.message;
        }
        EXPECT_EQ(field("CUOTA_MIN")->AsInteger(), 50);
        EXPECT_EQ(field("CUOTA_MAX")->AsInteger(), 60);
        // The capital range is still 5000 to 1000 here. Raising the maximum to 5000 makes both
        // ends equal, and an equal range is accepted.
        type(dialog.edCapMax, u"5000"_qs);
        boxes.boxes.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
        EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
    });
    EXPECT_EQ(scalar(u"SELECT CUOTA_MIN FROM LINEAS_CREDITO WHERE LN_DESCRIPCION = 'Prestamo revisado'"_qs).toInt(), 50);
}

// Tabs read "&1. Línea"..., and a line stored on a definition outside the
// line process still shows it; other processes' definitions stay out.
TEST_F(LineaTest, TheTabsAreNumberedAndALineShowsItsOwnDefinition)
{
    // Both definitions belong to a process other than 48; the line below is stored on the first,
    // and no line uses the second.
    constexpr int Foreign = 9133, Unused = 9134;
    const int process = scalar(u"SELECT MIN(PRC_ID) FROM PROCESOS WHERE PRC_ID <> 48"_qs).toInt();
    for (const int id : {Foreign, Unused})
        exec(u"INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID) "
             "VALUES (?, 1, 6, 1, ?, ?)"_qs,
             {id, u"Préstamo ajeno %1"_qs.arg(id), process});
    const int id = scalar(u"SELECT COALESCE(MAX(LN_CRED_ID), 0) + 1 FROM LINEAS_CREDITO"_qs).toInt();
    exec(u"INSERT INTO LINEAS_CREDITO (LN_CRED_ID, LN_COD, LN_DESCRIPCION, CBTEDEF_ID, MDA_ID, FEC_INI, FEC_FIN, "
         "TASA_CLASIF_ID) VALUES (?, 'AJ', 'Línea ajena', ?, 1, '2025-01-01', '2049-12-31', 1)"_qs,
         {id, Foreign});
    driveModal<TdlgLinea>([&] { RunLinea(id, dmEdit); }, [&](TdlgLinea& dialog) {
        QStringList captions;
        for (int tab = 0; tab < dialog.pcLineaCred->count(); ++tab)
            captions << dialog.pcLineaCred->tabText(tab);
        EXPECT_EQ(captions, (QStringList{u"&1. Línea"_qs, u"&2. Tasas"_qs, u"&3. Conceptos"_qs, u"&4. Garantías"_qs,
                                         u"&5. Reportes"_qs, u"&6. Documentos"_qs}));
        // The first 22 characters hold the description and the start of the separator; what the
        // box shows after them is left open.
        EXPECT_EQ(dialog.cbTipoAyuda->currentText().left(22), u"Préstamo ajeno 9133  -"_qs);
        // The list offers the line process's definitions plus the line's own foreign one, so 9134
        // must be absent although it comes from the same process as 9133.
        EXPECT_TRUE(dialog.tbLineaCbte->Locate(u"CBTEDEF_ID"_qs, Variant(LoanDefinition)));
        EXPECT_FALSE(dialog.tbLineaCbte->Locate(u"CBTEDEF_ID"_qs, Variant(Unused)));
        boxes.answers = {mrYes};
        dialog.acCancel()->Execute();
    });
}

// A line with vouchers: what the dialog refuses, the server refuses too.
TEST_F(LineaTest, ALineInUseKeepsItsProtectedConceptsAndDefinition)
{
    const int used = usedLine();
    ASSERT_GT(used, 0);
    // Written straight to the tables, since the editor would refuse to change the definition of a
    // line in use. The concepts are then rebuilt from nothing, so the rows tested are known.
    exec(u"UPDATE LINEAS_CREDITO SET CBTEDEF_ID = ? WHERE LN_CRED_ID = ?"_qs, {LoanDefinition, used});
    exec(u"DELETE FROM LINEA_ART WHERE LN_CRED_ID = ?"_qs, {used});
    const int capital = scalar(u"SELECT MIN(ART_ID) FROM ARTICULOS WHERE ART_CLASIF_ID = 1"_qs).toInt();
    const int expense = scalar(u"SELECT MIN(ART_ID) FROM ARTICULOS WHERE ART_CLASIF_ID = 3"_qs).toInt();
    // The database may have no withholding article; MIN() then gives 0, and both the insert and
    // its case are skipped.
    const int withholding = scalar(u"SELECT MIN(ART_ID) FROM ARTICULOS WHERE ART_CLASIF_ID = 6"_qs).toInt();
    ASSERT_GT(capital, 0);
    ASSERT_GT(expense, 0);
    for (const int article : {capital, expense})
        exec(u"INSERT INTO LINEA_ART (LN_CRED_ID, ART_ID, ART_ACCION_ID, NRO_ORDEN) VALUES (?, ?, 1, 1)"_qs,
             {used, article});
    if (withholding > 0)
        exec(u"INSERT INTO LINEA_ART (LN_CRED_ID, ART_ID, ART_ACCION_ID, NRO_ORDEN) VALUES (?, ?, 3, 1)"_qs,
             {used, withholding});
    driveModal<TdlgLinea>([&] { RunLinea(used, dmEdit); }, [&](TdlgLinea& dialog) {
        EXPECT_TRUE(dialog.InUse());
        EXPECT_FALSE(dialog.cbTipoAyuda->isEnabled());
        dialog.pcLineaCred->setCurrentWidget(dialog.tsConceptos);
        const struct
        {
            int article;
            bool deleted;
        } cases[] = {{capital, false}, {expense, false}, {withholding, true}};
        for (const auto& c : cases) {
            if (c.article <= 0)
                continue;
            ASSERT_TRUE(mdg->tbLineaArt->Locate(u"ART_ID"_qs, Variant(c.article)));
            boxes.boxes.clear();
            dialog.acDelete->Update();
            dialog.acDelete->Execute();
            // A kept concept must come with the refusal message and a deleted one without it, so
            // the two checks always expect opposite answers.
            EXPECT_EQ(!mdg->tbLineaArt->Locate(u"ART_ID"_qs, Variant(c.article)), c.deleted) << c.article;
            EXPECT_EQ(told(u"Este concepto no se puede borrar en este tipo de líneas."_qs), !c.deleted) << c.article;
        }
        boxes.answers = {mrYes};
        dialog.acCancel()->Execute();
    });

    // The same deletion the dialog refused, now made in the data set and sent to the server
    // without the dialog.
    EXPECT_TRUE(refusedApply(used, [&] {
        ASSERT_TRUE(mdg->tbLineaArt->Locate(u"ART_ID"_qs, Variant(capital)));
        mdg->tbLineaArt->Delete();
    }));
    EXPECT_TRUE(refusedApply(used, [&] {
        line().Edit();
        field("CBTEDEF_ID")->SetAsInteger(OtherLoanDefinition);
        line().Post();
    }));
    // Both dates lie inside the accepted span from 1990 to 2050, so their order is what is wrong
    // with them.
    EXPECT_TRUE(refusedApply(used, [&] {
        line().Edit();
        field("FEC_FIN")->SetAsDateTime(day(1995, 1, 1));
        field("FEC_INI")->SetAsDateTime(day(1996, 1, 1));
        line().Post();
    }));
    // None of the three refused changes left a trace: the definition and the capital concept are
    // as they were stored.
    EXPECT_EQ(scalar(u"SELECT CBTEDEF_ID FROM LINEAS_CREDITO WHERE LN_CRED_ID = ?"_qs, {used}).toInt(), LoanDefinition);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM LINEA_ART WHERE LN_CRED_ID = ? AND ART_ID = ?"_qs, {used, capital}).toInt(), 1);
}

// In a database that numbers its definitions otherwise, the editor knows a
// line's definition by the process that issues it: 59, 42 and 50 are
// ordinary loans there.
TEST_F(LineaTest, TheEditorKnowsADefinitionByTheProcessThatIssuesIt)
{
    using namespace RenumberedCreditDefinitions;
    // Done before the editor opens, so that it works from the renumbered definitions from the
    // start.
    Renumber([this](const QString& sql, const QVariantList& binds) { exec(sql, binds); });
    using Rows = std::multiset<std::pair<int, int>>;
    const Rows loan{{8, 0}, {5, 0}};
    const Rows loanWithWithholding{{8, 0}, {5, 0}, {77, 0}};
    // The steps run on one line, so concepts carry over. The 77 added before ProviderAid is
    // dropped by that change, as the expected rows are the plain loan's. The one added before
    // FormerProviderAid stays, since that number is an ordinary loan here, and it is still there
    // through the last two steps.
    const struct
    {
        int definition;
        bool addWithholding;
        Rows concepts;
        bool fixedTerm;
        bool online;
    } steps[] = {
        {Migration, false, {{5, 0}}, false, false},
        {OrdinaryLoan, false, loan, false, false},
        {ProviderAid, true, loan, false, true},
        {FormerProviderAid, true, loanWithWithholding, false, false},
        {Certificate, false, loanWithWithholding, true, false},
        {FormerCertificate, false, loanWithWithholding, false, false},
    };
    driveModal<TdlgLinea>([] { RunLinea(-1, dmInsert); }, [&](TdlgLinea& dialog) {
        for (const auto& step : steps) {
            SCOPED_TRACE(step.definition);
            if (step.addWithholding)
                addConcept(77, 6);
            field("CBTEDEF_ID")->SetAsInteger(step.definition);
            EXPECT_EQ(concepts(), step.concepts);
            // The days boxes and the calculation system exclude each other: a fixed term enables
            // the first and locks the second, other definitions do the reverse.
            EXPECT_EQ(dialog.edDiasMin->isEnabled(), step.fixedTerm);
            EXPECT_EQ(dialog.cbSistCalc->isEnabled(), !step.fixedTerm);
            EXPECT_EQ(dialog.chkWeb->isEnabled(), step.online);
        }
        boxes.answers = {mrYes};
        dialog.acCancel()->Execute();
    });
}

// The server reads the same rules off the stored definition's process.
TEST_F(LineaTest, TheServerKnowsADefinitionByTheProcessThatIssuesIt)
{
    using namespace RenumberedCreditDefinitions;
    Renumber([this](const QString& sql, const QVariantList& binds) { exec(sql, binds); });
    // One line of each goes back to the former number, an ordinary loan's now.
    for (const auto& [definition, former] :
         {std::pair{Certificate, FormerCertificate}, std::pair{ProviderAid, FormerProviderAid}})
        exec(u"UPDATE LINEAS_CREDITO SET CBTEDEF_ID = ? WHERE LN_CRED_ID = (SELECT MAX(LN_CRED_ID) FROM LINEAS_CREDITO "
             "WHERE CBTEDEF_ID = ?)"_qs,
             {former, definition});
    const auto lineOn = [&](int definition) {
        return scalar(u"SELECT MIN(LN_CRED_ID) FROM LINEAS_CREDITO WHERE CBTEDEF_ID = ?"_qs, {definition}).toInt();
    };
    // Sets equal instalments along with the flag, so that a refusal can come only from the line's
    // definition.
    const auto online = [&] {
        line().Edit();
        field("CUOTAS_IGUALES")->SetAsString(u"S"_qs);
        field("WEB_ENABLED")->SetAsString(u"S"_qs);
        line().Post();
    };
    const auto invertedTerm = [&] {
        line().Edit();
        field("DIAS_MIN")->SetAsInteger(40);
        field("DIAS_MAX")->SetAsInteger(30);
        line().Post();
    };
    // Each rule is tried on two lines that differ in their definition: the one the process issues
    // and the former number. Going online passes on the first and fails on the second, while 40 to
    // 30 days fails on the certificate and passes on its former number.
    EXPECT_FALSE(refusedApply(lineOn(ProviderAid), online));
    EXPECT_TRUE(refusedApply(lineOn(FormerProviderAid), online));
    EXPECT_TRUE(refusedApply(lineOn(Certificate), invertedTerm));
    EXPECT_FALSE(refusedApply(lineOn(FormerCertificate), invertedTerm));

    // A line in use lets any concept but the capital go only on a migrated loan.
    const int used = usedLine();
    const int expense = scalar(u"SELECT MIN(ART_ID) FROM ARTICULOS WHERE ART_CLASIF_ID = 3"_qs).toInt();
    ASSERT_GT(used, 0);
    ASSERT_GT(expense, 0);
    // Removes a row the line may already have for this expense, so that the insert leaves exactly
    // one to delete.
    exec(u"DELETE FROM LINEA_ART WHERE LN_CRED_ID = ? AND ART_ID = ?"_qs, {used, expense});
    exec(u"INSERT INTO LINEA_ART (LN_CRED_ID, ART_ID, ART_ACCION_ID, NRO_ORDEN) VALUES (?, ?, 1, 9)"_qs,
         {used, expense});
    const auto dropExpense = [&] {
        ASSERT_TRUE(mdg->tbLineaArt->Locate(u"ART_ID"_qs, Variant(expense)));
        mdg->tbLineaArt->Delete();
    };
    // The order matters: the refused attempt on the ordinary loan leaves the expense in place for
    // the migrated loan to delete, which is why no row is left at the end.
    for (const auto& [definition, refused] : {std::pair{OrdinaryLoan, true}, std::pair{Migration, false}}) {
        exec(u"UPDATE LINEAS_CREDITO SET CBTEDEF_ID = ? WHERE LN_CRED_ID = ?"_qs, {definition, used});
        EXPECT_EQ(refusedApply(used, dropExpense), refused) << definition;
    }
    EXPECT_EQ(
        scalar(u"SELECT COUNT(*) FROM LINEA_ART WHERE LN_CRED_ID = ? AND ART_ID = ?"_qs, {used, expense}).toInt(), 0);
}

} // namespace LineaTests
