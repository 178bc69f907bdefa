/*
 * Runs the X and Z closings of a fiscal printer, from the name of the computer to what the device
 * receives. The name leads to a row in PCS and from there to a printer in IMPR_FISCALES, whose
 * brand must have a driver. The fixture stores computers for each outcome, and the simulator's
 * journal shows what was sent. A test sets the computer's name before closing, and afterwards the
 * printer's data set must be closed, whether or not the closing worked.
 */
#include "qntrcli/fiscal/uCierreFiscal.h"

#include "common/CliError.h"
#include "midas/FBSnap.h"
#include "qntrcli/datamodules/InProcessServerFixture.h"
#include "qntrcli/datamodules/uMDC.h"
#include "qntrcli/datamodules/uMDR.h"
#include "qntrcli/fiscal/uHasarFiscal.h"
#include "qntrcli/core/ConfigInfo.h"
#include "qntrcli/core/uMenuActions.h"
#include "vcl/Actions.h"
#include "vcl/WidgetTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <utility>

#include <gtest/gtest.h>

namespace CierreFiscalTests {

// The session on the demo database with the voucher and report modules; the
// printers' simulator writes into a folder of the test.
class CierreFiscalTest : public InProcessServerFixture
{
protected:
    void SetUp() override
    {
        InProcessServerFixture::SetUp();
        if (HasFatalFailure())
            return;
        mdc.reset(CreateDataModule<TMDC>(nullptr));
        mdr.reset(CreateDataModule<TMDR>(nullptr));
        md->SetSessionOnModules();
        // The default device, the simulator, journals into the profile folder.
        savedProfile = std::exchange(ConfigInfo().Profile, journals.path() + u'/');
        // The factory is global, as is the profile folder, so both earlier values are kept for
        // TearDown to put back.
        savedFactory = SetHasarFiscalFactory({});
        exec(u"INSERT INTO IMPR_FISCALES (MARCA, MODELO, PUERTO) VALUES ('H', 441, 4)"_qs);
        // The highest id is that of the row just inserted, so it must be read before the next
        // insert.
        hasarId = scalar(u"SELECT MAX(IMPR_FISCAL_ID) FROM IMPR_FISCALES"_qs).toInt();
        exec(u"INSERT INTO IMPR_FISCALES (MARCA, MODELO, PUERTO) VALUES ('E', 220, 5)"_qs);
        otherBrandId = scalar(u"SELECT MAX(IMPR_FISCAL_ID) FROM IMPR_FISCALES"_qs).toInt();
        // CAJA1 has a printer with a driver, CAJA2 a NULL one, CAJA3 a brand without a driver and
        // CAJA4 the id 0. CAJA9, used by a test, is left out on purpose to be an unknown computer.
        exec(u"INSERT INTO PCS (PC_NOMBRE, IMPR_FISCAL_ID) VALUES ('CAJA1', ?)"_qs, {hasarId});
        exec(u"INSERT INTO PCS (PC_NOMBRE, IMPR_FISCAL_ID) VALUES ('CAJA2', NULL)"_qs);
        exec(u"INSERT INTO PCS (PC_NOMBRE, IMPR_FISCAL_ID) VALUES ('CAJA3', ?)"_qs, {otherBrandId});
        exec(u"INSERT INTO PCS (PC_NOMBRE, IMPR_FISCAL_ID) VALUES ('CAJA4', 0)"_qs);
    }
    void TearDown() override
    {
        SetHasarFiscalFactory(savedFactory);
        ConfigInfo().Profile = savedProfile;
        // Both modules are released while the base fixture's session still exists.
        mdr.reset();
        mdc.reset();
        InProcessServerFixture::TearDown();
    }

    void atComputer(const QString& name) { UserSession().LoginInfo.ComputerName = name; }

    QString journalFile() const { return QDir(journals.path()).filePath(u"fiscal-journal.log"_qs); }
    // A missing file and an empty one both read as no bytes, so the tests that expect no printing
    // look at the folder instead.
    QByteArray journal() const
    {
        QFile file(journalFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::unique_ptr<TMDC> mdc;
    std::unique_ptr<TMDR> mdr;
    QTemporaryDir journals;
    THasarFiscalFactory savedFactory;
    QString savedProfile;
    RecordingMessageBoxes boxes;
    int hasarId = 0;
    int otherBrandId = 0;
};

// An id of 0 counts as no printer, just like NULL, and gets the same text; an unregistered
// computer gets its own.
TEST_F(CierreFiscalTest, AComputerWithoutAPrinterIsToldSoAndNoPrinterIsTouched)
{
    struct Case
    {
        const char* computer;
        QString text;
    };
    const Case cases[]{
        {"CAJA9", u"La PC [CAJA9] no ha sido registrada en el sistema."_qs},
        {"CAJA2", u"No se encontró una Impresora Fiscal asociada a esta PC [CAJA2]."_qs},
        {"CAJA4", u"No se encontró una Impresora Fiscal asociada a esta PC [CAJA4]."_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.computer);
        boxes.boxes.clear();
        atComputer(QString::fromLatin1(c.computer));
        CierreFiscal(TCierreFiscal::Z);
        ASSERT_EQ(boxes.boxes.size(), 1);
        EXPECT_EQ(boxes.boxes[0].text, c.text);
        EXPECT_EQ(boxes.boxes[0].type, TMsgDlgType::mtInformation);
        EXPECT_FALSE(mdr->tbImprFiscal->Active());
    }
    // The journal is created in this folder, so an empty folder means that the simulator wrote
    // nothing in any of the cases.
    EXPECT_TRUE(QDir(journals.path()).isEmpty());
}

// The name is given in lower case while PCS holds CAJA1: the lookup ignores case, and the message
// repeats the name as the session has it.
TEST_F(CierreFiscalTest, TheComputersPrinterRunsTheClosingOnItsPortAndItsRowIsClosed)
{
    atComputer(u"caja1"_qs);
    CierreFiscal(TCierreFiscal::X);
    EXPECT_FALSE(mdr->tbImprFiscal->Active());
    CierreFiscal(TCierreFiscal::Z);
    EXPECT_FALSE(mdr->tbImprFiscal->Active());
    ASSERT_EQ(boxes.boxes.size(), 2);
    EXPECT_EQ(boxes.boxes[0].text, u"Se realizó el Cierre X en la Impresora Fiscal de esta PC [caja1]."_qs);
    EXPECT_EQ(boxes.boxes[1].text, u"Se realizó el Cierre Z en la Impresora Fiscal de esta PC [caja1]."_qs);
    // Each closing adds two lines that differ only in the final letter, so these four show that
    // each ran once, X before Z.
    EXPECT_EQ(journal(), QByteArray("\x98\n" "9\x1CX\n" "\x98\n" "9\x1CZ\n"));
}

// A printer that fails in the middle of the closing.
class BrokenControl : public THasarSimulator
{
public:
    using THasarSimulator::THasarSimulator;
    // Only the Z closing fails; the rest behaves as in the simulator.
    void ReportZ() override { throw Exception(u"La impresora no responde."_qs); }
};

TEST_F(CierreFiscalTest, ADriverFailureReachesTheCallerAfterThePrinterRowIsClosed)
{
    // Set after SetUp has installed the default device, and undone by TearDown, which matters
    // because the function holds a pointer to this test.
    SetHasarFiscalFactory([this] { return std::make_unique<BrokenControl>(journalFile()); });
    atComputer(u"CAJA1"_qs);
    try {
        CierreFiscal(TCierreFiscal::Z);
        // Reached only if nothing was thrown; without it a swallowed error would let the test
        // pass.
        ADD_FAILURE() << "the failure was swallowed";
    } catch (const Exception& error) {
        EXPECT_EQ(error.message(), u"La impresora no responde."_qs);
    }
    EXPECT_TRUE(boxes.boxes.isEmpty()); // a failed closing is never reported as done
    EXPECT_FALSE(mdr->tbImprFiscal->Active());
}

// The error is caught as ECliError, unlike the driver's plain Exception above, and its text names
// the brand stored in the row.
TEST_F(CierreFiscalTest, ABrandWithoutADriverIsABusinessErrorAndTheRowIsClosed)
{
    atComputer(u"CAJA3"_qs);
    try {
        CierreFiscal(TCierreFiscal::X);
        ADD_FAILURE() << "no error";
    } catch (const ECliError& error) {
        EXPECT_EQ(error.message(), u"La impresora fiscal de marca [E] no está soportada."_qs);
    }
    EXPECT_FALSE(mdr->tbImprFiscal->Active());
    EXPECT_TRUE(QDir(journals.path()).isEmpty());
}

// Goes through the menu's registry instead of calling CierreFiscal directly. The loop runs the
// actions in the order of the list, so the expected journal also relies on X coming before Z
// there.
TEST_F(CierreFiscalTest, TheMenusClosingsRunOnTheComputersPrinter)
{
    RegisterCierreFiscalActions();
    // AddMenuActions asks for a host, but the closings use nothing of it, so its methods can be
    // empty.
    struct NoHost : IMenuActionHost
    {
        void OpenSession() override {}
        void PrinterSetup() override {}
    } host;
    QObject owner;
    TActionList actions{&owner};
    AddMenuActions(actions, host);
    atComputer(u"CAJA1"_qs);
    for (TAction* action : actions.Actions()) {
        if (action->objectName() == u"acCierre_Z"_qs || action->objectName() == u"acCierre_X"_qs) {
            EXPECT_TRUE(action->Execute());
        }
    }
    EXPECT_EQ(journal(), QByteArray("\x98\n" "9\x1CX\n" "\x98\n" "9\x1CZ\n"));
    // The registry outlives the test, so empty handlers replace the closings for whatever runs
    // next.
    RegisterMenuAction(u"acCierre_X"_qs, {});
    RegisterMenuAction(u"acCierre_Z"_qs, {});
}

} // namespace CierreFiscalTests
