/*
 * Checks that the dialog queues one CLIENTES row in SYNC_QUEUE for each id it is given and reports
 * the end in a message box, even when it has no ids.
 */
#include "qntrcli/persons/uClientesSync.h"

#include "PersonDialogsFixture.h"
#include "vcl/Actions.h"

#include <QProgressBar>

namespace ClientesSyncTest {

class ClientesSyncDialogTest : public PersonDialogsFixture
{
protected:
    int queued() const { return scalar(u"SELECT COUNT(*) FROM SYNC_QUEUE WHERE TABLA = 'CLIENTES'"_qs).toInt(); }
};

TEST_F(ClientesSyncDialogTest, ThreeClientsMakeThreeCallsAndEndAtAFullBar)
{
    auto dialog = CreateUnownedForm<TdlgClientesSync>();
    dialog->SetIds({3, 1, 2});
    dialog->acAgendarCliSync()->Execute();
    EXPECT_EQ(queued(), 3);
    // Three ids make a maximum of 3, and the value must reach it. Cancel has to be enabled
    // afterwards, so the dialog can still be left.
    EXPECT_EQ(dialog->pbProgress()->value(), 3);
    EXPECT_EQ(dialog->pbProgress()->maximum(), 3);
    EXPECT_TRUE(dialog->acCancel()->Enabled());
    EXPECT_EQ(boxTexts(), QStringList{u"Finalizó la programación de clientes a sincronizar."_qs});
}

TEST_F(ClientesSyncDialogTest, NoClientsOnlyTellsItFinished)
{
    auto dialog = CreateUnownedForm<TdlgClientesSync>();
    dialog->acAgendarCliSync()->Execute();
    EXPECT_EQ(queued(), 0);
    EXPECT_EQ(boxTexts(), QStringList{u"Finalizó la programación de clientes a sincronizar."_qs});
}

} // namespace ClientesSyncTest
