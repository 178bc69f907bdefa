#include "qntrcli/fiscal/uHasarFiscal.h"

#include "common/Exceptions.h"
#include "qntrcli/core/ConfigInfo.h"
#include "qntrcli/core/IniFile.h"
#include "qntrcli/core/uMD.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <utility>

namespace HasarFiscalUnit {

constexpr char FieldSeparator = '\x1C';
constexpr char CmdCancel = '\x98';
constexpr char CmdDailyClose = '\x39';
constexpr char CmdOpenFiscal = '@';
constexpr char CmdOpenCreditNote = '\x80';
constexpr char CmdCloseCreditNote = '\x81';
constexpr char CmdCloseFiscal = 'E';
constexpr char CmdStatus = '*';

// Reply fields of the last numbers.
constexpr int TicketB = 3;
constexpr int TicketA = 5;
constexpr int CreditNoteB = 7;
constexpr int CreditNoteA = 8;

struct NamedCommand
{
    const char16_t* name;
    char code;
};

// The commands a setting can make the simulator refuse, by the control's names.
constexpr NamedCommand RefusableCommands[]{
    {u"DatosCliente", 'b'},
    {u"AbrirComprobanteFiscal", CmdOpenFiscal},
    {u"DocumentoDeReferencia", '\x93'},
    {u"AbrirComprobanteNoFiscalHomologado", CmdOpenCreditNote},
    {u"ImprimirItem", 'B'},
    {u"DescuentoGeneral", 'T'},
    {u"Percepcion", '`'},
    {u"ImprimirPago", 'D'},
    {u"EspecificarEncabezadoCola", ']'},
    {u"CerrarComprobanteFiscal", CmdCloseFiscal},
    {u"CerrarComprobanteNoFiscalHomologado", CmdCloseCreditNote},
    {u"CierreJornadaFiscal", CmdDailyClose},
};

char refusedCode(const QString& Name)
{
    if (Name.isEmpty())
        return 0;
    for (const NamedCommand& command : RefusableCommands)
        if (Name == QStringView(command.name))
            return command.code;
    throw Exception(u"El simulador de impresora fiscal no conoce el comando [%1]."_qs.arg(Name));
}

QByteArray field(int Index, const QByteArray& Command)
{
    const QList<QByteArray> fields = Command.split(FieldSeparator);
    return Index < fields.size() ? fields.at(Index) : QByteArray();
}

QByteArray command(std::initializer_list<QByteArray> Fields)
{
    QByteArray joined;
    for (const QByteArray& part : Fields) {
        if (!joined.isEmpty())
            joined += FieldSeparator;
        joined += part;
    }
    return joined;
}

// The control hands its text arguments to the printer in its 8-bit code page.
QByteArray printerText(const QString& Text)
{
    return Text.toLatin1();
}

QByteArray amount(double Value)
{
    return QByteArray::number(Value, 'f', 2);
}

THasarFiscalFactory& factory()
{
    static THasarFiscalFactory installed;
    return installed;
}

} // namespace HasarFiscalUnit

THasarSimulator::THasarSimulator(QString JournalFile, QString Refuse, bool Pending)
    : m_journalFile(std::move(JournalFile))
    , m_refuse(std::move(Refuse))
    , m_pending(Pending)
{
}

THasarSimulator::~THasarSimulator() = default;

QString THasarSimulator::NumbersFile(const QString& JournalFile)
{
    return JournalFile + u".numbers"_qs;
}

void THasarSimulator::Start()
{
    HasarFiscalUnit::refusedCode(m_refuse); // a setting naming no command must not pass unseen
    if (m_puerto <= 0)
        throw Exception(u"El puerto %1 de la impresora fiscal no es válido."_qs.arg(m_puerto));
    QDir().mkpath(QFileInfo(m_journalFile).absolutePath());
    auto journal = std::make_unique<QFile>(m_journalFile);
    if (!journal->open(QIODevice::WriteOnly | QIODevice::Append))
        throw Exception(u"No se pudo abrir el puerto COM%1 de la impresora fiscal: %2"_qs.arg(m_puerto).arg(journal->errorString()));
    m_journal = std::move(journal);
    loadNumbers();
}

bool THasarSimulator::PendingState()
{
    checkStarted();
    return m_pending;
}

void THasarSimulator::Recover()
{
    checkStarted();
    m_pending = false;
}

void THasarSimulator::Cancel()
{
    execute(QByteArray(1, HasarFiscalUnit::CmdCancel));
}

void THasarSimulator::Finish()
{
    m_journal.reset();
}

void THasarSimulator::Enviar(const QByteArray& Command)
{
    execute(Command);
}

bool THasarSimulator::CommandRefused()
{
    checkStarted();
    return m_refused;
}

void THasarSimulator::SetOpcion(THasarOpcion, bool)
{
    // The options shape how the real control writes the item commands; the
    // driver writes those itself.
    checkStarted();
}

void THasarSimulator::DescuentoGeneral(const QString& Texto, double Monto, bool Flag)
{
    using namespace HasarFiscalUnit;
    execute(command({"T", printerText(Texto), amount(Monto), Flag ? "m" : "M", "0", "T"}));
}

void THasarSimulator::Percepcion(const QString& Texto, double Monto)
{
    using namespace HasarFiscalUnit;
    execute(command({"`", "**.**", printerText(Texto), amount(Monto)}));
}

void THasarSimulator::ImprimirPago(const QString& Texto, double Monto)
{
    using namespace HasarFiscalUnit;
    execute(command({"D", printerText(Texto), amount(Monto), "T", "0"}));
}

void THasarSimulator::CerrarComprobanteFiscal()
{
    execute(QByteArray(1, HasarFiscalUnit::CmdCloseFiscal));
}

void THasarSimulator::PedidoDeStatus()
{
    execute(QByteArray(1, HasarFiscalUnit::CmdStatus));
}

QString THasarSimulator::Respuesta(int Index)
{
    checkStarted();
    return m_reply.value(Index);
}

void THasarSimulator::ReportX()
{
    using namespace HasarFiscalUnit;
    execute(command({QByteArray(1, CmdDailyClose), "X"}));
}

void THasarSimulator::ReportZ()
{
    using namespace HasarFiscalUnit;
    execute(command({QByteArray(1, CmdDailyClose), "Z"}));
}

void THasarSimulator::execute(const QByteArray& Command)
{
    checkStarted();
    if (m_journal->write(Command + '\n') != Command.size() + 1 || !m_journal->flush())
        throw Exception(u"La impresora fiscal no respondió en el puerto COM%1: %2"_qs.arg(m_puerto).arg(m_journal->errorString()));
    m_refused = !accepts(Command);
}

bool THasarSimulator::accepts(const QByteArray& Command)
{
    using namespace HasarFiscalUnit;
    const char code = Command.isEmpty() ? 0 : Command.at(0);
    if (m_pending || (code != 0 && code == refusedCode(m_refuse)))
        return false;
    const bool fiscalOpen = m_openDocument == TicketA || m_openDocument == TicketB;
    const bool creditNoteOpen = m_openDocument == CreditNoteA || m_openDocument == CreditNoteB;
    switch (code) {
    case CmdCancel:
        m_openDocument = 0;
        return true;
    case CmdOpenFiscal: {
        const QByteArray letter = field(1, Command);
        if (m_openDocument != 0)
            return false;
        if (letter == "A" || letter == "D")
            m_openDocument = TicketA;
        else if (letter == "B" || letter == "E")
            m_openDocument = TicketB;
        return m_openDocument != 0;
    }
    case CmdOpenCreditNote: {
        const QByteArray kind = field(1, Command);
        if (m_openDocument != 0)
            return false;
        if (kind == "R")
            m_openDocument = CreditNoteA;
        else if (kind == "S")
            m_openDocument = CreditNoteB;
        return m_openDocument != 0;
    }
    case 'B':
    case 'T':
    case '`':
        return m_openDocument != 0;
    case 'D':
        return fiscalOpen;
    case CmdCloseFiscal:
        if (!fiscalOpen)
            return false;
        closeDocument();
        return true;
    case CmdCloseCreditNote:
        if (!creditNoteOpen)
            return false;
        closeDocument();
        return true;
    case CmdStatus:
        m_reply.clear();
        m_reply.insert(1, u"0000"_qs);
        m_reply.insert(2, u"0600"_qs);
        for (const int reply : {TicketB, TicketA, CreditNoteB, CreditNoteA})
            m_reply.insert(reply, QString::number(m_numbers.value(reply)));
        return true;
    default:
        return true;
    }
}

void THasarSimulator::closeDocument()
{
    ++m_numbers[m_openDocument];
    m_openDocument = 0;
    saveNumbers();
}

void THasarSimulator::loadNumbers()
{
    m_numbers.clear();
    QFile file(NumbersFile(m_journalFile));
    if (!file.open(QIODevice::ReadOnly))
        return;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            m_numbers.insert(line.left(eq).toInt(), line.mid(eq + 1).trimmed().toInt());
    }
}

void THasarSimulator::saveNumbers()
{
    QSaveFile file(NumbersFile(m_journalFile));
    QByteArray text;
    for (auto it = m_numbers.cbegin(); it != m_numbers.cend(); ++it)
        text += QByteArray::number(it.key()) + '=' + QByteArray::number(it.value()) + '\n';
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw Exception(u"La impresora fiscal no pudo guardar su numeración: %1"_qs.arg(file.errorString()));
}

void THasarSimulator::checkStarted() const
{
    if (!m_journal)
        throw Exception(u"La impresora fiscal no está conectada."_qs);
}

THasarDeviceSettings ReadHasarDeviceSettings(const QString& SettingsFile)
{
    const TIniFile settings(SettingsFile);
    const QString section = u"FISCAL"_qs;
    THasarDeviceSettings result;
    result.Device = settings.ReadString(section, u"Device"_qs, QString()).trimmed();
    result.Journal = ExpandFileName(settings.ReadString(section, u"Journal"_qs, QString()));
    result.Refuse = settings.ReadString(section, u"Refuse"_qs, QString()).trimmed();
    result.Pending = settings.ReadBool(section, u"Pending"_qs, false);
    return result;
}

THasarFiscalFactory SetHasarFiscalFactory(THasarFiscalFactory Factory)
{
    return std::exchange(HasarFiscalUnit::factory(), std::move(Factory));
}

std::unique_ptr<IHasarFiscal> CreateHasarFiscal()
{
    if (const THasarFiscalFactory& installed = HasarFiscalUnit::factory())
        return installed();
    const THasarDeviceSettings settings = ReadHasarDeviceSettings(MD().SettingsFileName());
    if (!settings.Device.isEmpty())
        throw Exception(u"El dispositivo de impresora fiscal [%1] no está disponible en este equipo."_qs.arg(settings.Device));
    const QString journal =
        settings.Journal.isEmpty() ? QDir(ConfigInfo().Profile).filePath(u"fiscal-journal.log"_qs) : settings.Journal;
    return std::make_unique<THasarSimulator>(journal, settings.Refuse, settings.Pending);
}
