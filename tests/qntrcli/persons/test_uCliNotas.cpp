/*
 * Drives the client note dialog against the demo database and reads CLI_NOTAS back to see what was
 * stored. InsertCliNota opens the dialog inside driveModal, whose second lambda works on the
 * dialog while it is open; the SQL checks come after driveModal returns. The note's row is edited
 * through mdp->tbCliNota, which lives outside the dialog, so scope guards close it. The second
 * test also changes the system parameters that all callers of ParamSys() share, and has to put
 * them back.
 */
#include "qntrcli/persons/uCliNotas.h"

#include "PersonDialogsFixture.h"
#include "midas/Field.h"
#include "qntrcli/core/uParamSys.h"
#include "vcl/Actions.h"
#include "vcl/Memos.h"

#include <QLabel>
#include <QScopeGuard>

namespace CliNotasTest {

using CliNotasDialogTest = PersonDialogsFixture;

// OK waits for a text; the note is saved by itself, dated by the server, with
// the priority the clerk picks.
TEST_F(CliNotasDialogTest, ANoteNeedsATextAndIsSavedWithTheServerDate)
{
    const int cliID = scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs).toInt();
    const int before = scalar(u"SELECT COUNT(*) FROM CLI_NOTAS WHERE CLI_ID = ?"_qs, {cliID}).toInt();
    const int urgent = scalar(u"SELECT AVI_PRI_ID FROM AVISOS_PRIORIDAD WHERE PRIORIDAD = 'Urgente'"_qs).toInt();
    // Declared before the dialog opens, so the dataset is closed however the test leaves this
    // scope.
    const auto closeNote = qScopeGuard([this] { mdp->tbCliNota->Close(); });
    driveModal<TdlgCliNotas>([&] { InsertCliNota(cliID, false); }, [&](TdlgCliNotas& dialog) {
        EXPECT_FALSE(dialog.lbRzSoc->text().isEmpty());
        // The action's enabled state is recomputed by Update, so it is called by hand before each
        // look at Enabled.
        dialog.acOk()->Update();
        EXPECT_FALSE(dialog.acOk()->Enabled());
        EXPECT_GE(dialog.cbPrioridad->ItemCount(), 3);
        mdp->tbCliNota->FieldByName(u"AVI_PRI_ID"_qs)->SetAsInteger(urgent);
        dialog.meNota->setPlainText(u"Llamar el lunes."_qs);
        // The text goes into the field as well as the memo, so the check on OK does not depend on
        // when the memo hands its text over.
        mdp->tbCliNota->FieldByName(u"NOTA"_qs)->SetAsString(u"Llamar el lunes."_qs);
        dialog.acOk()->Update();
        ASSERT_TRUE(dialog.acOk()->Enabled());
        dialog.acOk()->Execute();
        EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
    });
    // The total proves that a single note was added for this client; the next query then pins its
    // text, its priority and the presence of a date.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CLI_NOTAS WHERE CLI_ID = ?"_qs, {cliID}).toInt(), before + 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CLI_NOTAS WHERE CLI_ID = ? AND NOTA = 'Llamar el lunes.' AND FECHA IS NOT "
                     "NULL AND AVI_PRI_ID = ?"_qs,
                     {cliID, urgent})
                  .toInt(),
              1);
}

// A new note takes the system's default class; with none configured (-1) it
// is saved without a class rather than naming one that does not exist.
TEST_F(CliNotasDialogTest, ANewNoteTakesTheDefaultClassOrNone)
{
    const int cliID = scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs).toInt();
    const int urgent = scalar(u"SELECT AVI_PRI_ID FROM AVISOS_PRIORIDAD WHERE PRIORIDAD = 'Urgente'"_qs).toInt();
    const int kept = ParamSys().CliNotaClasifID;
    // The default class is process-wide, so later tests would inherit this test's value without
    // the guard.
    const auto restore = qScopeGuard([kept] { ParamSys().CliNotaClasifID = kept; });
    // Both cases end in AVI_PRI_ID: -1 must be stored as NULL, while the id of 'Urgente' must come
    // back unchanged. The texts differ so that each pass finds its own row.
    const struct
    {
        int defaultClass;
        const char16_t* text;
        Variant stored;
    } cases[] = {{-1, u"Sin clase.", Variant::null()}, {urgent, u"Con clase.", urgent}};
    for (const auto& c : cases) {
        ParamSys().CliNotaClasifID = c.defaultClass;
        const QString text = QString::fromUtf16(c.text);
        // Being inside the loop, this guard closes the dataset at the end of each pass, before the
        // next case opens the dialog again.
        const auto closeNote = qScopeGuard([this] { mdp->tbCliNota->Close(); });
        driveModal<TdlgCliNotas>([&] { InsertCliNota(cliID, false); }, [&](TdlgCliNotas& dialog) {
            dialog.meNota->setPlainText(text);
            mdp->tbCliNota->FieldByName(u"NOTA"_qs)->SetAsString(text);
            dialog.acOk()->Update();
            dialog.acOk()->Execute();
            EXPECT_FALSE(dialog.isVisible()) << boxTexts().join(u'\n').toStdString();
        });
        const QVariant stored = scalar(u"SELECT AVI_PRI_ID FROM CLI_NOTAS WHERE CLI_ID = ? AND NOTA = ?"_qs, {cliID, text});
        EXPECT_EQ(stored.isNull(), c.stored.isNull()) << c.defaultClass;
        if (!c.stored.isNull()) {
            EXPECT_EQ(stored.toInt(), c.stored.toInt());
        }
    }
}

} // namespace CliNotasTest
