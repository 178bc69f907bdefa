/*
 * Drives ArticuloDispatch against the fixture's database, checking which dialog a group number
 * leads to and what that dialog leaves stored. Where a dialog is due, DriveModal is given the
 * expected type, the test fills or changes fields and accepts, and the row is then read back with
 * SQL as "group/class". Where none is due, opensAWindow runs the call and reports whether a modal
 * window appeared. InsertArt and EditArt take the same kind of group number but do not accept the
 * same groups.
 */
#include "qntrcli/stock/uArticuloDispatch.h"

#include "ArticlesFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uDataBaseDialog.h"
#include "qntrcli/persons/uArtRetencion.h"
#include "qntrcli/stock/uArtCptos.h"
#include "qntrcli/stock/uArtSistema.h"
#include "qntrcli/stock/uArtSocial.h"
#include "qntrcli/stock/uArticulo.h"
#include "qntrcli/stock/uCajaCpto.h"
#include "vcl/Actions.h"
#include "vcl/WidgetTestSupport.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

namespace ArticuloDispatchTests {

using ArticuloDispatchTest = ArticlesFixture;

// Runs run() closing any modal window that shows; true when one did.
bool opensAWindow(const std::function<void()>& run)
{
    bool shown = false;
    QTimer poll;
    poll.setInterval(10);
    // The timer fires while a modal window's own event loop is running inside run(). A call that
    // opens nothing returns without a tick, so shown stays false.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            shown = true;
            // Closing the window is what lets a blocked run() return; without it the test would
            // hang.
            modal->close();
        }
    });
    poll.start();
    run();
    return shown;
}

template <class T>
bool is(QWidget* widget)
{
    return qobject_cast<T*>(widget) != nullptr;
}

TEST_F(ArticuloDispatchTest, EachGroupOpensItsDialogWhichStoresItsGroupAndClass)
{
    const struct
    {
        int group;
        const char* code;
        std::function<bool(QWidget*)> dialog;
        const char* stored;
    } cases[] = {
        {1, "SIS01", is<TdlgArtSistema>, "1/0"},
        {2, "ART01", is<TdlgArticulo>, "2/0"},
        {3, "SOC01", is<TdlgArtSocial>, "3/3"},
        {4, "CAJ01", is<TdlgCajaCpto>, "4/0"},
        {5, "BCO01", is<TdlgArtCptos>, "5/0"},
        {6, "ADM01", is<TdlgArtCptos>, "6/0"},
        // A withholding is only a key of the dispatch: it is stored as a
        // social concept of class 6.
        {8, "RET01", is<TdlgArtRetencion>, "3/6"},
    };
    for (const auto& c : cases) {
        bool saved = false;
        // saved is assigned only once InsertArt returns, so the handler's accept must have ended
        // the dialog by then.
        DriveModal([&] { saved = ArticuloDispatch::InsertArt(c.group); }, c.dialog, [&](QWidget* widget) {
            auto* dialog = qobject_cast<TDataBaseDialog*>(widget);
            dialog->DataSet()->FieldByName(u"COD_ART"_qs)->SetAsString(QString::fromLatin1(c.code));
            dialog->DataSet()->FieldByName(u"DESCRIPCION"_qs)->SetAsString(u"Concepto de prueba"_qs);
            dialog->acOk()->Execute();
        });
        EXPECT_TRUE(saved) << c.group;
        // RET01 goes in as group 8 and must read back as "3/6", so the group asked for and the
        // group stored are compared separately.
        EXPECT_EQ(stored(u"SELECT ART_GRP_ID || '/' || ART_CLASIF_ID FROM ARTICULOS WHERE COD_ART = ?"_qs,
                         {QString::fromLatin1(c.code)})
                      .toString(),
                  QString::fromLatin1(c.stored))
            << c.group;
        EXPECT_FALSE(mda->tbArticulo->Active()) << c.group;
    }
    EXPECT_FALSE(opensAWindow([] { EXPECT_FALSE(ArticuloDispatch::InsertArt(7)); }));
}

TEST_F(ArticuloDispatchTest, SystemConceptsAndUnknownGroupsAreNotEditedFromHere)
{
    const int system = articleId(u"GTOADM"_qs);
    // Group 1 is refused here although InsertArt accepts it. The article is the same in each pass,
    // so only the group varies.
    for (int group : {1, 7, 0})
        EXPECT_FALSE(opensAWindow([&] { EXPECT_FALSE(ArticuloDispatch::EditArt(group, system)); })) << group;
}

// A withholding listed with its stored group 3 still opens its own dialog,
// so saving it keeps class 6.
TEST_F(ArticuloDispatchTest, AWithholdingEditedAsGroupThreeKeepsItsClass)
{
    const int withholding = articleId(u"RGAN94"_qs);
    // The social dialog would also fit group 3, but it stores class 3, as SOC01 shows with "3/3";
    // the expected type rules it out.
    DriveModal([&] { EXPECT_TRUE(ArticuloDispatch::EditArt(3, withholding)); }, is<TdlgArtRetencion>,
               [](QWidget* widget) {
                   auto* dialog = qobject_cast<TDataBaseDialog*>(widget);
                   dialog->DataSet()->FieldByName(u"DESCRIPCION"_qs)->SetAsString(u"Retención editada"_qs);
                   dialog->acOk()->Execute();
               });
    // The new description is read with the class because an unchanged "3/6" alone would also pass
    // if nothing had been saved.
    EXPECT_EQ(stored(u"SELECT ART_GRP_ID || '/' || ART_CLASIF_ID || ' ' || DESCRIPCION FROM ARTICULOS WHERE "
                     "ART_ID = ?"_qs,
                     {withholding})
                  .toString(),
              u"3/6 Retención editada"_qs);
}

} // namespace ArticuloDispatchTests
