/*
 * Drives the member dialog from its first page to the saved rows: finding or creating the person,
 * adding benefits with their periods, and adding adherents with their documents. The nested
 * dialogs write to the shared datasets of mdp, so the tests fill fields there and use the dialogs
 * for their checks and their OK or Cancel. Refusals arrive in two ways, as message boxes collected
 * in boxes and as ECliError exceptions, and the helpers turn both into text to compare. The period
 * arithmetic is tested apart, without dialogs, and a last test measures the dialogs against a
 * small screen.
 */
#include "qntrcli/persons/uAfiliado.h"
#include "qntrcli/persons/uPersona.h"

#include "RoleDialogsFixture.h"
#include "common/CliError.h"
#include "common/DateTime.h"
#include "vcl/TextEdits.h"
#include "vcl/ComboBoxes.h"
#include "vcl/ModalResult.h"
#include "qntrcli/core/qnSessions.h"
#include "common/qnUtils.h"
#include "midas/Field.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/persons/AfiPeriods.h"
#include "qntrcli/persons/uAfiAdherente.h"
#include "qntrcli/persons/uAfiAdherenteDet.h"
#include "qntrcli/persons/uAfiBenef.h"
#include "qntrcli/persons/uAfiBenefDet.h"
#include "qntrcli/persons/uSelectPersonas.h"
#include "vcl/PageControl.h"
#include "vcl/StdControls.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QTest>

#include <optional>

namespace AfiliadoTest {

TDateTime day(int y, int m, int d) { return TDateTime::encodeDate(y, m, d); }

class AfiliadoDialogTest : public RoleDialogsFixture
{
protected:
    void SetUp() override
    {
        RoleDialogsFixture::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so it has to be asked for
        // here before going on.
        if (HasFatalFailure())
            return;
        ParamSys().AfiPlanID = 1;
        ParamSys().CliEstIDBase = 1;
        ParamSys().CodAfiAuto = true;
        ParamSys().AfiCtaCteAuto = true;
        ParamSys().MonedaBase = 1;
        ParamSys().CurrencyString = u"$"_qs;
    }

    // The selector's result for a person: [PER_ID, RZ_SOC, CUIT, DOC_TIPO_ID,
    // NRO_DOC, SEXO_ID, FEC_NAC, PER_TIPO_ID, APELLIDO, APELLIDO_MATERNO, NOMBRES].
    Variant personResult(int perID) const
    {
        // The column name is pasted into the SQL because a ? can stand only for a value, not for
        // an identifier.
        const auto value = [&](const char* column) {
            return scalar(u"SELECT %1 FROM PERSONAS WHERE PER_ID = ?"_qs.arg(QString::fromLatin1(column)), {perID});
        };
        // Keeps NULL apart from an empty string, which toString() alone would make of it.
        const auto text = [&](const char* column) {
            const QVariant stored = value(column);
            return stored.isNull() ? Variant::null() : Variant(stored.toString());
        };
        // Keeps NULL apart from 0, which toLongLong() alone would make of it.
        const auto number = [&](const char* column) {
            const QVariant stored = value(column);
            return stored.isNull() ? Variant::null() : Variant(qint64(stored.toLongLong()));
        };
        // The date is read from the first ten characters, so a time part would be dropped:
        // "2010-05-31 00:00:00" gives 2010-05-31.
        const QVariant birth = value("FEC_NAC");
        const Variant birthDate = birth.isNull() ? Variant::null()
                                                 : Variant(TDateTime::fromQDate(QDate::fromString(
                                                       birth.toString().left(10), u"yyyy-MM-dd"_qs)));
        // The values are read by position, so the order must stay that of the list above.
        // PER_TIPO_ID is given as a fixed 2 instead of being read from the table.
        return Variant(VariantArray{number("PER_ID"), text("RZ_SOC"), text("CUIT"), number("DOC_TIPO_ID"),
                                    number("NRO_DOC"), number("SEXO_ID"), birthDate, Variant(2), text("APELLIDO"),
                                    text("APELLIDO_MATERNO"), text("NOMBRES")});
    }

    // A natural person that is nobody's client, born on 2010-05-31.
    int childPerson() const
    {
        // In SQL, NOT IN matches nothing once its list contains a NULL, so this relies on each
        // CLIENTES row having a PER_ID.
        const int perID = scalar(u"SELECT MIN(PER_ID) FROM PERSONAS WHERE SEXO_ID <> 1 AND PER_ID NOT IN "
                                 "(SELECT PER_ID FROM CLIENTES)"_qs)
                              .toInt();
        // A known birth date makes the adherent's end date predictable.
        exec(u"UPDATE PERSONAS SET FEC_NAC = '2010-05-31' WHERE PER_ID = ?"_qs, {perID});
        return perID;
    }

    // One benefit period; the boxes it raised.
    QString addPeriod(TdlgAfiBenef& benefit, int state, TDateTime start, std::optional<TDateTime> end)
    {
        QString shown;
        // Emptied first, so that the text returned belongs to this period alone.
        boxes.boxes.clear();
        driveModal<TdlgAfiBenefDet>([&] { benefit.InsertPeriod(); }, [&](TdlgAfiBenefDet& period) {
            TFBClientDataSet* row = mdp->tbCli_CliBenefDet;
            row->FieldByName(u"CLI_BENEF_EST_ID"_qs)->SetAsInteger(state);
            row->FieldByName(u"FEC_INI"_qs)->SetAsDateTime(start);
            // Without an end FEC_FIN is left untouched, which makes the period an open one.
            if (end)
                row->FieldByName(u"FEC_FIN"_qs)->SetAsDateTime(*end);
            period.acOk()->Execute();
            // Read before a possible Cancel, so a box raised by cancelling would not be mixed in.
            shown = boxTexts().join(u'\n');
            // A refused period keeps its dialog open. It has to be cancelled here, or the modal
            // call would not return; cancelling also drops the refused row.
            if (period.isVisible())
                period.acCancel()->Execute();
        });
        return shown;
    }

    // Returns the first column of the first row as a number, so it serves for reading an ID as
    // well as a COUNT. No row or NULL gives 0.
    int count(const QString& sql, int id) const { return scalar(sql, {id}).toInt(); }
};

// A new member with a chain of benefit periods and an adherent whose end
// date its relation type gives (252 months from birth) is saved with the
// member in one save and reads back whole.
TEST_F(AfiliadoDialogTest, ANewMemberWithBenefitsAndAnAdherentIsSavedWhole)
{
    exec(u"INSERT INTO CLI_ADHTIPOS (CLI_ADHTIPO, FEC_BASE_FIELD, MESES_VIGENCIA) VALUES ('Hijo/a hasta 21', "
         "'FEC_NAC', 252)"_qs);
    // The new type's ID is not known beforehand, so it is found by its 252 months, a value no
    // other type may share.
    const int type = scalar(u"SELECT CLI_ADHTIPO_ID FROM CLI_ADHTIPOS WHERE MESES_VIGENCIA = 252"_qs).toInt();
    const int child = childPerson();
    QStringList shown;
    driveModal<TdlgAfiliado>([] { NewCliente<TdlgAfiliado>(2); }, [&](TdlgAfiliado& dialog) {
        newPerson(dialog, u"31222333"_qs, u"Benegas"_qs);
        EXPECT_EQ(dialog.windowTitle(), u"Afiliado - Nuevo"_qs);
        dialog.pcDatos->SetActivePage(dialog.tsBeneficios);
        driveModal<TdlgAfiBenef>([&] { dialog.acInsert->Execute(); }, [&](TdlgAfiBenef& benefit) {
            mdp->tbCli_CliBenef->FieldByName(u"CLI_BENEF_ID"_qs)->SetAsInteger(1);
            // The first period, 2024-01-01 to 2024-06-30, has nothing to collide with and is
            // accepted.
            shown << addPeriod(benefit, 1, day(2024, 1, 1), day(2024, 6, 30));
            // Starts on the last day of the first period. Both bounds belong to a period, so
            // 2024-06-30 would count twice and the period is refused.
            shown << addPeriod(benefit, 2, day(2024, 6, 30), {});
            // One day later there is no common day, so this one is accepted, and it stays open.
            shown << addPeriod(benefit, 2, day(2024, 7, 1), {});
            boxes.boxes.clear();
            // Called without driveModal because no dialog is expected: the last period has no end
            // date yet, so the request is answered with a box.
            benefit.InsertPeriod();
            shown << boxTexts().join(u'\n');
            benefit.acOk()->Execute();
            EXPECT_FALSE(benefit.isVisible()) << boxTexts().join(u'\n').toStdString();
        });
        // The benefit takes the state of its latest period, 2, and not the 1 it began with.
        EXPECT_EQ(mdp->tbCli_CliBenef->FieldByName(u"CLI_BENEF_EST_ID"_qs)->AsInteger(), 2);

        driveModal<TdlgAfiAdherente>([&] { dialog.AddAdherente(personResult(child)); },
                                     [&](TdlgAfiAdherente& adherent) {
            // The end date is worked out from the relation type, so the type must be set before
            // CalcFecFin().
            mdp->tbCliAdh->FieldByName(u"CLI_ADHTIPO_ID"_qs)->SetAsInteger(type);
            // 252 months are 21 years: 2010-05-31 becomes 2031-05-31.
            EXPECT_EQ(adherent.CalcFecFin(true), day(2031, 5, 31));
            driveModal<TdlgAfiAdherenteDet>([&] { adherent.InsertDocument(); }, [&](TdlgAfiAdherenteDet& document) {
                mdp->tbCliAdhDet->FieldByName(u"DOCUM_TIPO_ID"_qs)->SetAsInteger(1);
                mdp->tbCliAdhDet->FieldByName(u"FEC_INI"_qs)->SetAsDateTime(day(2024, 1, 1));
                document.acOk()->Execute();
                EXPECT_FALSE(document.isVisible()) << boxTexts().join(u'\n').toStdString();
            });
            adherent.acOk()->Execute();
            EXPECT_FALSE(adherent.isVisible()) << boxTexts().join(u'\n').toStdString();
        });
        accept(dialog);
    });
    // One entry for each attempt, in order. An empty string means that the period raised no box.
    EXPECT_EQ(shown, (QStringList{QString(), u"El rango de fechas se superpone con otro."_qs, QString(),
                                  u"Para cargar un nuevo estado debe completar la fecha fin del estado anterior."_qs}));

    const int perID = perIDOf(u"Benegas"_qs);
    // The new IDs are known only to the database, so they are traced from the surname to the
    // person and from there to the client.
    const int cliID = scalar(u"SELECT CLI_ID FROM CLIENTES WHERE PER_ID = ? AND CLI_TIPO_ID = 2"_qs, {perID}).toInt();
    ASSERT_GT(cliID, 0);
    EXPECT_EQ(count(u"SELECT CLI_BENEF_EST_ID FROM CLI_CLIBENEF WHERE CLI_ID = ?"_qs, cliID), 2);
    // Two periods, not three or four: the refused attempts must not have left rows behind.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CLI_CLIBENEF_DET d JOIN CLI_CLIBENEF b ON b.CLI_CLIBENEF_ID = "
                    "d.CLI_CLIBENEF_ID WHERE b.CLI_ID = ?"_qs, cliID),
              2);
    EXPECT_EQ(scalar(u"SELECT FEC_FIN FROM CLI_ADH WHERE CLI_ID = ?"_qs, {cliID}).toString(), u"2031-05-31"_qs);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CLI_ADH_DET d JOIN CLI_ADH a ON a.CLI_ADH_ID = d.CLI_ADH_ID "
                    "WHERE a.CLI_ID = ?"_qs, cliID),
              1);
    // Saving a new member must also leave exactly one account of type 301 under the client's ID.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CUENTAS WHERE BZO_ID = 1 AND ID = ? AND CTA_TIPO_ID = 301"_qs, cliID), 1);

    // Opening the member again makes the datasets load from the database, so these checks cover
    // reading back, including the benefit's name, which the test never typed.
    driveModal<TdlgAfiliado>([&] { EditCliente<TdlgAfiliado>(cliID); }, [&](TdlgAfiliado& dialog) {
        EXPECT_EQ(dialog.windowTitle(), u"Afiliado - Editar"_qs);
        EXPECT_EQ(mdp->tbCli_CliBenef->RecordCount(), 1);
        EXPECT_EQ(mdp->tbCli_CliBenefDet->RecordCount(), 2);
        EXPECT_FALSE(mdp->tbCli_CliBenef->FieldByName(u"BENEFICIO"_qs)->AsString().isEmpty());
        ASSERT_EQ(mdp->tbCliAdh->RecordCount(), 1);
        EXPECT_EQ(mdp->tbCliAdh->FieldByName(u"FEC_FIN"_qs)->AsDateTime(), day(2031, 5, 31));
        EXPECT_EQ(mdp->tbCliAdh->FieldByName(u"PER_REL_ID"_qs)->AsInteger(), child);
        EXPECT_EQ(mdp->tbCliAdhDet->RecordCount(), 1);
        dialog.acCancel()->Execute();
    });
}

// The first page of a new member: a CUIT with a wrong check digit is
// refused; a document that belongs to a member is said before that member
// opens for editing, and No keeps the clerk on the page; a new member starts
// on the working day.
TEST_F(AfiliadoDialogTest, TheFirstPageRefusesABadCuitAndWarnsOfAnExistingMember)
{
    // The column is filled in later. The fixed order with LIMIT 1 makes the three queries speak of
    // the same member.
    const QString memberSql = u"SELECT %1 FROM CLIENTES c JOIN PERSONAS p ON p.PER_ID = c.PER_ID "
                              "WHERE c.CLI_TIPO_ID = 2 AND p.CUIT IS NOT NULL ORDER BY c.CLI_ID LIMIT 1"_qs;
    const int cliID = scalar(memberSql.arg(u"c.CLI_ID"_qs)).toInt();
    ASSERT_GT(cliID, 0);
    const QString cuit = scalar(memberSql.arg(u"p.CUIT"_qs)).toString();
    const QString name = scalar(memberSql.arg(u"c.COD_CLI || ' - ' || p.RZ_SOC"_qs)).toString();
    // "Siguiente >" with the CUIT typed; the refusal, if any.
    const auto next = [&](TdlgAfiliado& dialog, const QString& typed) {
        // Emptied on each try, so boxTexts() later shows only what this step raised.
        boxes.boxes.clear();
        dialog.cbPerTipos->SetEditValue(2);
        dialog.edCUITCalc->setText(typed);
        // Only an ECliError counts as a refusal and becomes text; any other exception still fails
        // the test.
        try {
            dialog.acOk()->Execute();
        } catch (const ECliError& refused) {
            return refused.message();
        }
        return QString();
    };
    driveModal<TdlgAfiliado>([] { NewCliente<TdlgAfiliado>(2); }, [&](TdlgAfiliado& dialog) {
        // With the CUIT weights 5,4,3,2,7,6,5,4,3,2 the digits 2030123456 add up to 96. 96 mod 11
        // is 8, so the check digit would have to be 11 - 8 = 3, not 0.
        EXPECT_EQ(next(dialog, u"20-30123456-0"_qs), u"CUIT: el número 20-30123456-0 no es válido; revise sus dígitos."_qs);
        EXPECT_TRUE(dialog.OnFirstPage());

        // The answer is queued beforehand because the question is asked while acOk is still
        // running.
        boxes.answers = {mrNo};
        next(dialog, FormatCUIT(cuit));
        EXPECT_TRUE(dialog.OnFirstPage()) << "No goes back to the first page";
        // The text is compared character for character, its line break included.
        EXPECT_EQ(boxTexts(), QStringList{u"Ya existe el afiliado %1 con ese documento: se abrirá para editarlo."
                                          "\r\r\n¿Desea continuar?"_qs.arg(name)});

        // The same dialog goes on after the No, so the refusal must have left it usable.
        boxes.answers = {mrYes};
        next(dialog, FormatCUIT(cuit));
        // The checks below look at the member's page, so there is no point in going on from the
        // first one.
        ASSERT_FALSE(dialog.OnFirstPage());
        EXPECT_EQ(dialog.windowTitle(), u"Afiliado - Editar"_qs);
        EXPECT_EQ(mdp->tbCliente->FieldByName(u"CLI_ID"_qs)->AsInteger(), cliID);
        dialog.acCancel()->Execute();
    });
    driveModal<TdlgAfiliado>([] { NewCliente<TdlgAfiliado>(2); }, [&](TdlgAfiliado& dialog) {
        newPerson(dialog, u"31222333"_qs, u"Benegas"_qs);
        EXPECT_EQ(dialog.windowTitle(), u"Afiliado - Nuevo"_qs);
        // The start date is compared with the session's work date, not with the computer's clock.
        EXPECT_EQ(mdp->tbCliente->FieldByName(u"FEC_ALTA"_qs)->AsDateTime(), UserSession().GetWorkDate());
        dialog.acCancel()->Execute();
    });
}

// An adherent is a person other than the member, given once; cancelling its
// dialog right after choosing the person leaves no row.
TEST_F(AfiliadoDialogTest, AnAdherentIsAnotherPersonGivenOnce)
{
    const int cliID = scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES WHERE CLI_TIPO_ID = 2"_qs).toInt();
    ASSERT_GT(cliID, 0);
    const int own = count(u"SELECT PER_ID FROM CLIENTES WHERE CLI_ID = ?"_qs, cliID);
    const int child = childPerson();
    driveModal<TdlgAfiliado>([&] { EditCliente<TdlgAfiliado>(cliID); }, [&](TdlgAfiliado& dialog) {
        // The refusal is thrown by AddAdherente() itself before any dialog opens, hence no
        // driveModal around it.
        try {
            dialog.AddAdherente(personResult(own));
            ADD_FAILURE() << "the member was added as its own adherent";
        } catch (const ECliError& error) {
            EXPECT_EQ(error.message(), u"No se puede relacionar a un afiliado consigo mismo."_qs);
        }
        // The row exists as soon as the person is chosen, so only a count taken before shows that
        // Cancel removed it again.
        const int before = mdp->tbCliAdh->RecordCount();
        driveModal<TdlgAfiAdherente>([&] { dialog.AddAdherente(personResult(child)); },
                                     [](TdlgAfiAdherente& adherent) { adherent.acCancel()->Execute(); });
        EXPECT_EQ(mdp->tbCliAdh->RecordCount(), before);
        // Given once: a row of the person already there is named.
        mdp->tbCliAdh->Append();
        // The row is written straight into the dataset instead of through the adherent dialog. Its
        // RZ_SOC, "Hijo", is the name the refusal must begin with.
        mdp->tbCliAdh->FieldByName(u"CLI_ID"_qs)->SetAsInteger(cliID);
        mdp->tbCliAdh->FieldByName(u"PER_REL_ID"_qs)->SetAsInteger(child);
        mdp->tbCliAdh->FieldByName(u"RZ_SOC"_qs)->SetAsString(u"Hijo"_qs);
        mdp->tbCliAdh->FieldByName(u"CLI_ADHTIPO_ID"_qs)->SetAsInteger(1);
        mdp->tbCliAdh->FieldByName(u"FEC_INI"_qs)->SetAsDateTime(day(2024, 1, 1));
        mdp->tbCliAdh->Post();
        try {
            dialog.AddAdherente(personResult(child));
            ADD_FAILURE() << "the same adherent was added twice";
        } catch (const ECliError& error) {
            // Only the beginning is fixed, because the message goes on after it with text this
            // test does not pin down.
            EXPECT_TRUE(error.message().startsWith(u"Hijo ya ha sido relacionado/a a "_qs))
                << error.message().toStdString();
        }
        dialog.acCancel()->Execute();
    });
}

// The adherents page names its columns as a clerk does and adds adherents
// only by choosing an existing person: "Seleccionar" (Ctrl+Ins) opens the
// person picker and "Nuevo" stays off.
TEST_F(AfiliadoDialogTest, TheAdherentsPageSelectsAPersonUnderItsOwnHeaders)
{
    const int cliID = scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES WHERE CLI_TIPO_ID = 2"_qs).toInt();
    ASSERT_GT(cliID, 0);
    driveModal<TdlgAfiliado>([&] { EditCliente<TdlgAfiliado>(cliID); }, [&](TdlgAfiliado& dialog) {
        dialog.pcDatos->SetActivePage(dialog.tsAdherentes);
        // The state of the actions depends on the page shown. acInsert adds a benefit on the
        // benefits page but must be off here, so the actions are refreshed after the page change.
        dialog.UpdateActions();
        const QAbstractItemModel& model = *dialog.grdAdherentes->model();
        QStringList headers;
        for (int col = 0; col < model.columnCount(); ++col)
            headers.append(model.headerData(col, Qt::Horizontal).toString());
        // value() gives an empty string for a column that does not exist, so a missing column
        // fails the comparison instead of ending the program.
        EXPECT_EQ(headers.value(0), u"Relación"_qs);
        EXPECT_EQ(headers.mid(2, 2), (QStringList{u"Fec. Alta"_qs, u"Fec. Baja"_qs}));
        EXPECT_EQ(headers.value(7), u"CUIL"_qs);
        EXPECT_FALSE(dialog.acInsert->Enabled());
        EXPECT_TRUE(dialog.acSelectPer->Enabled());
        // A real key press is sent to the grid, so the shortcut is tested and not just the action.
        // The picker is closed without a choice and adds nobody.
        driveModal<TdlgSelectPersonas>([&] { QTest::keyClick(dialog.grdAdherentes, Qt::Key_Insert, Qt::ControlModifier); },
                                       [](TdlgSelectPersonas& picker) { picker.close(); });
        dialog.acCancel()->Execute();
    });
}

TEST(AfiPeriods, PeriodsOverlapWithInclusiveBoundsAndOpenEnds)
{
    // Each case gives the new period first and the other one second; an empty end date means open.
    // The last case shares a single day, 2024-01-01, and that is already an overlap.
    const struct
    {
        const char* name;
        TDateTime start, end, otherStart, otherEnd;
        bool overlap;
    } cases[] = {
        {"starts on the other's last day", day(2024, 6, 30), {}, day(2024, 1, 1), day(2024, 6, 30), true},
        {"starts the day after", day(2024, 7, 1), {}, day(2024, 1, 1), day(2024, 6, 30), false},
        {"an open period takes any later one", day(2025, 1, 1), day(2025, 2, 1), day(2024, 1, 1), {}, true},
        {"wholly inside the new range", day(2024, 1, 1), day(2024, 12, 31), day(2024, 3, 1), day(2024, 3, 31), true},
        {"ends the day before", day(2023, 1, 1), day(2023, 12, 31), day(2024, 1, 1), {}, false},
        {"ends inside the other", day(2023, 6, 1), day(2024, 1, 1), day(2024, 1, 1), day(2024, 2, 1), true},
    };
    for (const auto& test : cases)
        EXPECT_EQ(AfiPeriods::Overlap(test.start, test.end, test.otherStart, test.otherEnd), test.overlap) << test.name;
    EXPECT_EQ(AfiPeriods::AddMonths(day(2010, 5, 31), 252), day(2031, 5, 31));
    // April has no 31st day, so the result is held to the last day of the month instead of running
    // into May.
    EXPECT_EQ(AfiPeriods::AddMonths(day(2010, 3, 31), 1), day(2010, 4, 30));
}

// The person and member dialogs fit a 1366x768 screen on any page: the
// window with its title bar leaves room for a task bar.
TEST_F(AfiliadoDialogTest, ThePersonAndMemberDialogsFitA1366x768Screen)
{
    const QSize screen(1366, 768);
    // Leaves 768 - 70 = 698 pixels for the height of the dialog itself.
    constexpr int TitleAndTaskBars = 30 + 40;
    const std::function<void()> opens[] = {[] { NewPersona(); }, [] { NewCliente<TdlgAfiliado>(2); }};
    for (const auto& open : opens) {
        // The two dialogs are of different classes, so the window is recognised by their common
        // base instead of by one exact type.
        DriveModal(
            open, [](QWidget* window) { return qobject_cast<TdlgCustomPersona*>(window) != nullptr; },
            [&](QWidget* window) {
                auto& dialog = *qobject_cast<TdlgCustomPersona*>(window);
                SCOPED_TRACE(dialog.metaObject()->className());
                const auto fits = [&](const QString& where) {
                    EXPECT_LE(dialog.height() + TitleAndTaskBars, screen.height()) << where.toStdString();
                    // The size hint is checked too, since a page may ask for more room than the
                    // window has at that moment.
                    EXPECT_LE(dialog.sizeHint().height() + TitleAndTaskBars, screen.height()) << where.toStdString();
                    EXPECT_LE(dialog.width(), screen.width()) << where.toStdString();
                };
                fits(u"first page"_qs);
                // Its search buttons read their texts, the disabled one too.
                QStringList texts;
                for (const TButton* button : dialog.tsInicial->findChildren<TButton*>())
                    texts.append(button->text());
                // The whole list is compared, so an extra button or another order on the first
                // page fails as well.
                EXPECT_EQ(texts, (QStringList{u"Buscar Persona"_qs, u"Deshacer búsqueda de persona"_qs}));
                // Fills in the first page and moves past it, which brings the dialog to the data
                // pages measured next.
                newPerson(dialog, u"31222333"_qs, u"Benegas"_qs);
                // Each page is made current before measuring, as the space the dialog needs can
                // change with the page shown.
                for (int i = 0; i < dialog.pcDatos->count(); ++i) {
                    dialog.pcDatos->setCurrentIndex(i);
                    fits(dialog.pcDatos->widget(i)->objectName());
                }
                dialog.acCancel()->Execute();
            });
    }
}

} // namespace AfiliadoTest
