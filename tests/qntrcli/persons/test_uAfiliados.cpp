#include "qntrcli/persons/uAfiliados.h"

#include "ListingsFixture.h"
#include "midas/FBSnap.h"
#include "midas/Field.h"
#include "qntrcli/core/uCustomWinForm.h"
#include "qntrcli/core/uParamSys.h"
#include "qntrcli/persons/uSelectPersonas.h"
#include "vcl/Actions.h"
#include "vcl/NavBar.h"
#include "vcl/TextEdits.h"
#include "vcl/grid/DataSetTableModel.h"
#include "vcl/grid/GridTableView.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QToolButton>

namespace AfiliadosTest {

class AfiliadosBrowserTest : public ListingsFixture
{
protected:
    void TearDown() override
    {
        if (m_browser)
            m_browser->close();
        ParamSys().AfiShowGrpFliar = 0;
        ListingsFixture::TearDown();
    }

    // The browser as the main window's active child, so that it takes the
    // keys; the one open before is closed first.
    TwndAfiliados* browserIn(int mode)
    {
        if (m_browser) {
            m_browser->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        ParamSys().AfiShowGrpFliar = mode;
        m_browser = ShowMDIChild<TwndAfiliados>();
        return m_browser;
    }
    static QStringList codes(TFBClientDataSet& list)
    {
        QStringList result;
        for (list.First(); !list.Eof(); list.Next())
            result.append(list.FieldByName(u"COD_CLI"_qs)->AsString());
        return result;
    }
    static QStringList texts(TFBClientDataSet& list, const QString& field)
    {
        QStringList result;
        for (list.First(); !list.Eof(); list.Next())
            result.append(list.FieldByName(field)->AsString());
        return result;
    }
    static bool linked(const TNavBarGroup& group, const TAction* action)
    {
        for (int i = 0; i < group.LinkCount(); ++i)
            if (group.Link(i)->defaultAction() == action)
                return true;
        return false;
    }
    int person(const QString& cuit) const
    {
        return scalar(u"SELECT PER_ID FROM PERSONAS WHERE CUIT = ?"_qs, {cuit}).toInt();
    }
    // Picks the person by CUIT in the person picker F12 opens.
    void searchAdherent(TwndAfiliados& browser, const QString& cuit)
    {
        driveModal<TdlgSelectPersonas>([&] { QTest::keyClick(browser.grdBrowser(), Qt::Key_F12); },
                                       [&](TdlgSelectPersonas& picker) {
                                           picker.acFetchAll()->Execute();
                                           ASSERT_TRUE(picker.tbPerSelect->Locate(u"CUIT"_qs, cuit));
                                           picker.acSelect()->Execute();
                                       });
    }

    QPointer<TwndAfiliados> m_browser;
};

// Pérez's daughter is his family group, González is the adherent of Pérez's
// membership; each mode shows its own level, and Ctrl+E opens every member
// that has rows under it.
TEST_F(AfiliadosBrowserTest, TheDetailLevelFollowsTheParameterAndExpandsWithCtrlE)
{
    const int perez = scalar(u"SELECT CLI_ID FROM CLIENTES WHERE COD_CLI = 'A000001' AND CLI_TIPO_ID = 2"_qs).toInt();
    exec(u"INSERT INTO CLI_ADH (CLI_ID, PER_REL_ID, CLI_ADHTIPO_ID, FEC_INI) VALUES (?, ?, 1, '2023-01-01')"_qs,
         {perez, person(u"27402223338"_qs)});
    const struct
    {
        int mode;
        QString detailField;
        QStringList detail;
        QString searchCaption;
    } cases[] = {{1, u"RZ_SOC"_qs, {u"González María Inés"_qs}, u"Adherentes"_qs},
                 {2, u"RZ_SOC"_qs, {u"Pérez Lucía"_qs}, u"Grupo familiar"_qs},
                 {0, QString(), {}, u"Grupo familiar"_qs}};
    for (const auto& c : cases) {
        auto members = browserIn(c.mode);
        TFBClientDataSet* detail = c.mode == 1 ? members->tbAfiAdherentes : members->tbAfiGrpFliar;
        EXPECT_EQ(members->acSearchAdh->Caption(), c.searchCaption) << c.mode;
        EXPECT_EQ(linked(*members->nbData(), members->acFullExpand), c.mode != 0) << c.mode;
        members->acFetchAll()->Execute();
        EXPECT_EQ(members->tbClientes->FieldByName(u"COD_CLI"_qs)->AsString(), u"A000001"_qs)
            << "the member list keeps its current row";
        ASSERT_EQ(codes(*members->tbClientes), (QStringList{u"A000001"_qs, u"A000002"_qs}));
        if (c.mode == 0) {
            EXPECT_FALSE(members->tbAfiAdherentes->Active());
            EXPECT_FALSE(members->tbAfiGrpFliar->Active());
            continue;
        }
        ASSERT_TRUE(detail->Active()) << c.mode;
        EXPECT_EQ(texts(*detail, c.detailField), c.detail) << c.mode;
        DataSetTableModel* model = members->grdBrowser()->DataController();
        const int rows = model->rowCount();
        members->acFullExpand->Update();
        ASSERT_TRUE(members->acFullExpand->Enabled());
        QTest::keyClick(members->grdBrowser(), Qt::Key_E, Qt::ControlModifier);
        EXPECT_GT(model->rowCount(), rows) << c.mode;
        QTest::keyClick(members->grdBrowser(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(model->rowCount(), rows) << c.mode;

        // A search that finds nobody leaves the detail empty.
        members->edSearch()->setText(u"ZZZZ9"_qs);
        members->acSearch()->Execute();
        EXPECT_TRUE(members->tbClientes->IsEmpty());
        EXPECT_TRUE(detail->Active() && detail->IsEmpty()) << c.mode;
    }
}

// F12 picks a person: with no membership holding it the list stays and the
// person is named; otherwise the list shows the members that hold it.
TEST_F(AfiliadosBrowserTest, TheAdherentSearchListsTheMembersThatHoldThePerson)
{
    const int perez = scalar(u"SELECT PER_ID FROM CLIENTES WHERE COD_CLI = 'A000001' AND CLI_TIPO_ID = 2"_qs).toInt();
    const int gonzalez = person(u"27402223338"_qs);
    const struct
    {
        int mode;
        QString message;
    } cases[] = {{1, u"[González María Inés] no es adherente de ningún afiliado actualmente."_qs},
                 {2, u"[González María Inés] no integra actualmente el grupo familiar de ningún afiliado."_qs}};
    for (const auto& c : cases) {
        exec(u"DELETE FROM CLI_ADH"_qs);
        exec(u"UPDATE PER_PER SET PER_REL_ID = NULL"_qs);
        boxes.boxes.clear();
        auto members = browserIn(c.mode);
        members->acFetchAll()->Execute();
        searchAdherent(*members, u"27402223338"_qs);
        EXPECT_EQ(boxTexts(), QStringList{c.message});
        EXPECT_EQ(codes(*members->tbClientes), (QStringList{u"A000001"_qs, u"A000002"_qs}));

        if (c.mode == 1)
            exec(u"INSERT INTO CLI_ADH (CLI_ID, PER_REL_ID, CLI_ADHTIPO_ID, FEC_INI) SELECT CLI_ID, ?, 1, "
                 "'2023-01-01' FROM CLIENTES WHERE PER_ID = ? AND CLI_TIPO_ID = 2"_qs,
                 {gonzalez, perez});
        else
            exec(u"UPDATE PER_PER SET PER_REL_ID = ?, PER_RELEST_ID = 1 WHERE PER_ID = ?"_qs, {gonzalez, perez});
        searchAdherent(*members, u"27402223338"_qs);
        EXPECT_EQ(codes(*members->tbClientes), QStringList{u"A000001"_qs}) << c.mode;
    }
}

} // namespace AfiliadosTest
