/*
 * Supplies the object through which the fiscal printer is driven and implements the default one, a
 * simulator that writes commands to a journal file. CreateHasarFiscal asks the installed factory
 * first and falls back to the simulator. SetPuerto and Start must come before other operations,
 * which raise while no journal is open; Finish closes it.
 */
#include "qntrcli/fiscal/uHasarFiscal.h"

#include "common/Exceptions.h"
#include "qntrcli/core/ConfigInfo.h"

#include <QDir>
#include <QFile>

#include <utility>

namespace HasarFiscalUnit {

// Command codes of the printer's protocol.
constexpr char CmdCancel = '\x98';
constexpr char CmdDailyClose = '\x39';
constexpr char FieldSeparator = '\x1C';

// Starts out empty, which CreateHasarFiscal reads as "use the simulator".
THasarFiscalFactory& factory()
{
    static THasarFiscalFactory installed;
    return installed;
}

} // namespace HasarFiscalUnit

THasarSimulator::THasarSimulator(QString JournalFolder)
    : m_folder(std::move(JournalFolder))
{
}

// Defined here because the header only forward-declares QFile, and destroying m_journal needs the
// complete type.
THasarSimulator::~THasarSimulator() = default;

QString THasarSimulator::JournalFileName(int Puerto)
{
    return u"HasarCOM%1.journal"_qs.arg(Puerto);
}

// The port defaults to 0 and is refused until set. Appending keeps earlier sessions' commands, and
// a failed open leaves m_journal as it was.
void THasarSimulator::Start()
{
    if (m_puerto <= 0)
        throw Exception(u"El puerto %1 de la impresora fiscal no es válido."_qs.arg(m_puerto));
    auto journal = std::make_unique<QFile>(QDir(m_folder).filePath(JournalFileName(m_puerto)));
    if (!journal->open(QIODevice::WriteOnly | QIODevice::Append))
        throw Exception(u"No se pudo abrir el puerto COM%1 de la impresora fiscal: %2"_qs.arg(m_puerto).arg(journal->errorString()));
    m_journal = std::move(journal);
}

bool THasarSimulator::PendingState()
{
    checkStarted();
    return false;
}

void THasarSimulator::Recover()
{
    checkStarted();
}

void THasarSimulator::Cancel()
{
    write(QByteArray(1, HasarFiscalUnit::CmdCancel));
}

void THasarSimulator::Finish()
{
    m_journal.reset();
}

void THasarSimulator::Enviar(const QByteArray& Command)
{
    write(Command);
}

bool THasarSimulator::CommandRefused()
{
    checkStarted();
    return false;
}

void THasarSimulator::ReportX()
{
    using namespace HasarFiscalUnit;
    // Starting from a QByteArray makes + join bytes; between the char constants alone it would add
    // numbers.
    write(QByteArray() + CmdDailyClose + FieldSeparator + 'X');
}

void THasarSimulator::ReportZ()
{
    using namespace HasarFiscalUnit;
    write(QByteArray() + CmdDailyClose + FieldSeparator + 'Z');
}

// A short write or failed flush raises at the command that caused it; the extra 1 counts the
// newline.
void THasarSimulator::write(const QByteArray& Command)
{
    checkStarted();
    if (m_journal->write(Command + '\n') != Command.size() + 1 || !m_journal->flush())
        throw Exception(u"La impresora fiscal no respondió en el puerto COM%1: %2"_qs.arg(m_puerto).arg(m_journal->errorString()));
}

void THasarSimulator::checkStarted() const
{
    if (!m_journal)
        throw Exception(u"La impresora fiscal no está conectada."_qs);
}

// The returned factory lets a caller put the previous one back.
THasarFiscalFactory SetHasarFiscalFactory(THasarFiscalFactory Factory)
{
    return std::exchange(HasarFiscalUnit::factory(), std::move(Factory));
}

std::unique_ptr<IHasarFiscal> CreateHasarFiscal()
{
    if (const THasarFiscalFactory& installed = HasarFiscalUnit::factory())
        return installed();
    const QString folder = ConfigInfo().Temp.isEmpty() ? QDir::tempPath() : ConfigInfo().Temp;
    return std::make_unique<THasarSimulator>(folder);
}
