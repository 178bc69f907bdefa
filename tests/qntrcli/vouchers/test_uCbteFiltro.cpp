/*
 * Tests the voucher filter dialog, first by itself and then as the client voucher browser uses it.
 * The first two tests open it without a modal loop through TdlgTestFiltro, set dates, marks and
 * user, and compare what BuildConditions or GetSelectedIds returns. The last one inserts vouchers,
 * lets the browser open the real modal dialog, accepts it from a callback and reads the rows the
 * browser then lists. A definition counts as marked when the SELEC field of its row in the frame's
 * list holds "S".
 */
#include "qntrcli/vouchers/uCbteFiltro.h"

#include "VoucherEngineFixture.h"
#include "common/Conversions.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/datamodules/uMDQ.h"
#include "qntrcli/vouchers/uCliCbtes.h"
#include "qntrcli/vouchers/uFrameCbteDef.h"
#include "vcl/Actions.h"
#include "vcl/CheckBoxes.h"
#include "vcl/ComboBoxes.h"
#include "vcl/TextEdits.h"
#include "vcl/WidgetTestSupport.h"

namespace CbteFiltroTests {

// The filter opened as the client voucher browsers open it, without its
// modal loop.
class TdlgTestFiltro : public TdlgCbteFiltro
{
public:
    using TdlgCbteFiltro::TdlgCbteFiltro;

    // The parameters are set before InitForm, which prepares the form with them in place.
    // Unassigned dates in the second and third positions stand for an open range.
    void open(const VariantArray& params)
    {
        SetParams(Variant(params));
        InitForm();
    }
};

class CbteFiltroTest : public VoucherEngineFixture
{
protected:
    void SetUp() override
    {
        VoucherEngineFixture::SetUp();
        if (HasFatalFailure())
            return;
        // Created only after the base fixture is up and known to be sound.
        dialog = CreateUnownedForm<TdlgTestFiltro>();
    }
    void TearDown() override
    {
        // The form is destroyed before the base fixture takes down the environment it was created
        // in.
        dialog.reset();
        VoucherEngineFixture::TearDown();
    }

    // The conditions as "field op value" texts.
    QStringList conditions()
    {
        // A condition is an array of field, value and operator, in that order; the text puts the
        // operator in the middle. A date range reads "FEC_EMISION 11 01/01/1990,01/01/2050".
        QStringList texts;
        // Kept in a local so that the array walked by the loop belongs to a Variant that outlives
        // it.
        const Variant built = dialog->BuildConditions();
        for (const Variant& c : built.array()) {
            QStringList values;
            // Ranges and id lists arrive as nested arrays and are joined with commas; a single
            // value, such as the user's id, is taken as it is.
            if (c[1].isArray())
                for (const Variant& v : c[1].array())
                    values.append(v.type() == VarType::DateTime ? DateToStr(v.toDateTime()) : v.toString());
            else
                values.append(c[1].toString());
            texts.append(u"%1 %2 %3"_qs.arg(c[0].toString()).arg(c[2].toInt()).arg(values.join(u',')));
        }
        return texts;
    }

    // Posts the mark, as a pending edit would not yet be part of the list's stored rows. The
    // ASSERT only leaves this helper, so a missing definition is reported but the calling test
    // goes on.
    void mark(int definition)
    {
        TFBClientDataSet& list = dialog->frmCbteDef->List();
        ASSERT_TRUE(list.Locate(u"CBTEDEF_ID"_qs, definition));
        list.Edit();
        list.FieldByName(u"SELEC"_qs)->SetAsString(u"S"_qs);
        list.Post();
    }

    TFormPtr<TdlgTestFiltro> dialog;
};

// Empty dates send the widest range, a day more on creation times; nothing
// marked and no user send only the dates; marks and a user add their
// conditions under the view's prefix or the table's.
TEST_F(CbteFiltroTest, TheConditionsFollowTheDatesTheMarksAndTheUser)
{
    dialog->open({0, Variant(), Variant(), 1});
    EXPECT_FALSE(dialog->cbBuscarPor->isEnabled());
    EXPECT_EQ(conditions(), QStringList{u"FEC_EMISION 11 01/01/1990,01/01/2050"_qs});

    // Two marks become one condition with the list 1,4 under operator 12, not one condition per
    // definition. The user follows as a single value under operator 1.
    mark(1);
    mark(4);
    dialog->cbUsuario->SetEditValue(::UserSession().UsrID);
    EXPECT_EQ(conditions(), (QStringList{u"FEC_EMISION 11 01/01/1990,01/01/2050"_qs, u"VW_CBTES.CBTEDEF_ID 12 1,4"_qs,
                                         u"VW_CBTES.USR_ID 1 %1"_qs.arg(::UserSession().UsrID)}));

    auto byCreation = CreateUnownedForm<TdlgTestFiltro>();
    dialog->frmCbteDef->CloseData();
    byCreation->open({1, date(2026, 3, 1), date(2026, 3, 31), -1, -1, false});
    EXPECT_TRUE(byCreation->cbBuscarPor->isEnabled());
    byCreation->cbUsuario->SetEditValue(::UserSession().UsrID);
    // conditions() reads the member, so the second form is swapped into it. The first one now
    // belongs to the local pointer and is destroyed when the test body ends, before TearDown.
    dialog.swap(byCreation);
    // The upper date typed as 31/03 is sent as 01/04, so vouchers created at some hour of the last
    // day are still within the range.
    EXPECT_EQ(conditions(), (QStringList{u"FEC_ALTA 11 01/03/2026,01/04/2026"_qs,
                                         u"CBTE.USR_ID 1 %1"_qs.arg(::UserSession().UsrID)}));
}

// Marking all marks every listed definition, and nothing while read only.
TEST_F(CbteFiltroTest, SelectAllMarksEveryRowUnlessReadOnly)
{
    dialog->open({0, Variant(), Variant(), 1});
    TfrmCbteDef& frame = *dialog->frmCbteDef;
    // Read only is tried first, while nothing is marked: SelectAll must then leave the selection
    // unassigned, which is how "nothing selected" is told from an array of ids.
    frame.SetReadOnly(true);
    frame.SelectAll(true);
    EXPECT_TRUE(frame.GetSelectedIds().isUnassigned());
    frame.SetReadOnly(false);
    dialog->acSelectAll->trigger();
    const Variant ids = frame.GetSelectedIds();
    ASSERT_TRUE(ids.isArray());
    EXPECT_EQ(int(ids.array().size()), frame.List().RecordCount());
    // Ties the list to the database. Without it the check above would also pass on a list that is
    // missing definitions.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM CBTE_DEF WHERE BZO_ID = 1"_qs).toInt(), frame.List().RecordCount());
}

// The browser's "Personalizar" takes the filter's conditions and still
// leaves annulled vouchers out.
TEST_F(CbteFiltroTest, TheBrowserFilterKeepsAnnulledVouchersOut)
{
    std::unique_ptr<TMDQ> mdq(CreateDataModule<TMDQ>(nullptr));
    md->SetSessionOnModules();
    const int client = scalar(u"SELECT MIN(CLI_ID) FROM CLIENTES"_qs).toInt();
    // Pairs of definition and state. The filter will mark definition 1 only, which drops 4/1, and
    // the browser itself leaves out state 0, which drops 1/0; just 1/1 may remain.
    for (const auto& [definition, state] : {std::pair{1, 1}, std::pair{1, 0}, std::pair{4, 1}})
        exec(u"INSERT INTO CBTES (CBTEDEF_ID, CBTE_EST_ID, ID, FEC_EMISION, IMPORTE, SALDO, USR_ID) "
             "VALUES (?, ?, ?, '2026-03-10', 10, 10, ?)"_qs,
             {definition, state, client, ::UserSession().UsrID});
    // The fixture's form also passes the cast to TdlgCbteFiltro that picks the window below, so it
    // is removed before the browser opens its own.
    dialog.reset();
    auto window = CreateUnownedForm<TwndCliCbtes>();
    window->edDesde->setText(u"01/03/2026"_qs);
    window->edHasta->setText(u"31/03/2026"_qs);
    // Set inside the callback, so that the test fails if the filter never appeared and its checks
    // never ran.
    bool seen = false;
    DriveModal([&] { window->acCustomSearch()->trigger(); },
               [](QWidget* w) { return qobject_cast<TdlgCbteFiltro*>(w) != nullptr; },
               [&](QWidget* w) {
                   auto& filter = *qobject_cast<TdlgCbteFiltro*>(w);
                   seen = true;
                   // The browser hands its own date on to the filter.
                   EXPECT_EQ(filter.edDesde->text(), u"01/03/2026"_qs);
                   TFBClientDataSet& list = filter.frmCbteDef->List();
                   // The ASSERT returns from the lambda alone; the marks would then be missing and
                   // the dialog not accepted.
                   ASSERT_TRUE(list.Locate(u"CBTEDEF_ID"_qs, 1));
                   list.Edit();
                   list.FieldByName(u"SELEC"_qs)->SetAsString(u"S"_qs);
                   list.Post();
                   filter.acOk()->trigger();
               });
    EXPECT_TRUE(seen);
    // Checked before the loop, which needs an open data set.
    ASSERT_TRUE(window->tbCbtes()->Active());
    QStringList rows;
    TFBClientDataSet& list = *window->tbCbtes();
    for (list.First(); !list.Eof(); list.Next())
        rows.append(u"%1/%2"_qs.arg(list.FieldByName(u"CBTEDEF_ID"_qs)->AsInteger())
                        .arg(list.FieldByName(u"CBTE_EST_ID"_qs)->AsInteger()));
    EXPECT_EQ(rows, QStringList{u"1/1"_qs});
}

} // namespace CbteFiltroTests
