/*
 * Tests the driver that closes the day on a fiscal printer, from its creation by brand to the
 * commands it sends. The first tests replace the control factory with a simulator that writes to a
 * journal file per port, and compare the bytes written. The last one gives the driver a control
 * that records calls and can fail at a chosen one. A closing sets model and port, starts, recovers
 * if something is pending, cancels, reports and finishes.
 */
#include "qntrcli/fiscal/uIFHasar.h"

#include "common/Exceptions.h"
#include "qntrcli/fiscal/uHasarFiscal.h"
#include "qntrcli/fiscal/uImpresoraFiscal.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace IFHasarTests {

// A journal that cannot be opened reads as empty, so a port that was never written to needs no
// file.
QByteArray journal(const QTemporaryDir& folder, int port)
{
    QFile file(QDir(folder.path()).filePath(THasarSimulator::JournalFileName(port)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The simulator over a temporary folder while this lives.
class SimulatorInFolder
{
public:
    SimulatorInFolder()
    {
        // The factory is shared by the whole program, so the previous one is kept and put back by
        // the destructor. The lambda holds this object, which must outlive any driver creation
        // that uses it.
        m_saved = SetHasarFiscalFactory([this] { return std::make_unique<THasarSimulator>(folder.path()); });
    }
    ~SimulatorInFolder() { SetHasarFiscalFactory(m_saved); }
    QTemporaryDir folder;

private:
    THasarFiscalFactory m_saved;
};

TEST(IFHasar, TheClosingsCancelAnyOpenDocumentThenWriteTheirCommandToThePortsJournal)
{
    SimulatorInFolder simulator;
    // Each closing gets a new driver, yet both write to the same journal, so the file has to be
    // appended to and not started again.
    for (auto closing : {&IImpresoraFiscal::CierreX, &IImpresoraFiscal::CierreZ}) {
        std::unique_ptr<IImpresoraFiscal> driver = CreateImpresoraFiscal(u"H"_qs);
        ASSERT_NE(driver, nullptr);
        driver->SetPuerto(3);
        driver->SetModelo(441);
        ((*driver).*closing)();
    }
    // Each closing leaves two lines, the cancel and then its own command, in the order in which
    // the closings were run.
    EXPECT_EQ(journal(simulator.folder, 3), QByteArray("\x98\n" "9\x1CX\n" "\x98\n" "9\x1CZ\n"));
    EXPECT_TRUE(journal(simulator.folder, 1).isEmpty());
}

TEST(IFHasar, OnlyTheBrandHHasADriver)
{
    SimulatorInFolder simulator;
    // A trailing space after the letter is accepted, while a lowercase h or a longer name is not.
    EXPECT_NE(CreateImpresoraFiscal(u"H "_qs), nullptr);
    for (const char* brand : {"", "h", "Hasar", "E"})
        EXPECT_EQ(CreateImpresoraFiscal(QString::fromLatin1(brand)), nullptr) << brand;
    // The settings start empty, the last number at -1.
    const std::unique_ptr<IImpresoraFiscal> driver = CreateImpresoraFiscal(u"H"_qs);
    EXPECT_EQ(driver->GetPuerto(), 0);
    EXPECT_EQ(driver->GetUltimoNro(), -1);
}

// A control that says what the driver asked of it, in order, and fails where told.
class RecordingControl : public IHasarFiscal
{
public:
    // The list is held by reference, so it can still be read after the driver has taken the
    // control; it must outlive both.
    RecordingControl(QStringList& calls, bool pending, QString failOn)
        : m_calls(calls), m_pending(pending), m_failOn(std::move(failOn))
    {
    }
    void SetPuerto(int Value) override { call(u"Puerto %1"_qs.arg(Value)); }
    void SetModelo(int Value) override { call(u"Modelo %1"_qs.arg(Value)); }
    void Start() override { call(u"Start"_qs); }
    bool PendingState() override { return call(u"PendingState"_qs), m_pending; }
    void Recover() override { call(u"Recover"_qs); }
    void Cancel() override { call(u"Cancel"_qs); }
    void Finish() override { call(u"Finish"_qs); }
    void Enviar(const QByteArray& Command) override { call(QString::fromLatin1(Command)); }
    // Answers without recording, so the lists of expected calls do not mention it.
    bool CommandRefused() override { return false; }
    void ReportX() override { call(u"ReportX"_qs); }
    void ReportZ() override { call(u"ReportZ"_qs); }

private:
    void call(const QString& name)
    {
        // The name is noted before the throw, so the call that fails still appears in the list.
        m_calls << name;
        if (name == m_failOn)
            throw Exception(u"La impresora no responde."_qs);
    }
    QStringList& m_calls;
    bool m_pending;
    QString m_failOn;
};

TEST(IFHasar, ConnectsRecoversWhenPendingAndFinishesWhateverHappensAfterTheStart)
{
    struct Case
    {
        bool pending;
        const char* failOn;
        QStringList calls;
    };
    // The driver sends the model before the port, although the test sets them the other way round.
    const QStringList connect{u"Modelo 441"_qs, u"Puerto 2"_qs, u"Start"_qs, u"PendingState"_qs};
    const Case cases[]{
        {false, "", connect + QStringList{u"Cancel"_qs, u"ReportZ"_qs, u"Finish"_qs}},
        {true, "", connect + QStringList{u"Recover"_qs, u"Cancel"_qs, u"ReportZ"_qs, u"Finish"_qs}},
        {false, "ReportZ", connect + QStringList{u"Cancel"_qs, u"ReportZ"_qs, u"Finish"_qs}},
        {false, "Cancel", connect + QStringList{u"Cancel"_qs, u"Finish"_qs}},
        // A printer that never opened is not finished.
        {false, "Start", QStringList{u"Modelo 441"_qs, u"Puerto 2"_qs, u"Start"_qs}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failOn);
        QStringList calls;
        // The calls list is declared before the driver, so it is destroyed after the driver and
        // its control.
        TIFHasar driver(std::make_unique<RecordingControl>(calls, c.pending, QString::fromLatin1(c.failOn)));
        driver.SetPuerto(2);
        driver.SetModelo(441);
        if (*c.failOn)
            EXPECT_THROW(driver.CierreZ(), Exception);
        else
            driver.CierreZ();
        // Checked after a failure as well: when Cancel throws, ReportZ is skipped but Finish still
        // comes.
        EXPECT_EQ(calls, c.calls);
    }
}

} // namespace IFHasarTests
