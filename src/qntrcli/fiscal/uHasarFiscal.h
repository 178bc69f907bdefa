#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>

// The options of the item commands that follow.
enum class THasarOpcion { kIVA, ImpuestoInternoFijo, PrecioBase, DescripcionesLargas };

// The Hasar printer's control: the operations the driver calls. Each raises
// when the communication fails; a refused command only sets the error flag.
class IHasarFiscal
{
public:
    virtual ~IHasarFiscal() = default;

    // The serial port and the model the next start uses.
    virtual void SetPuerto(int Value) = 0;
    virtual void SetModelo(int Value) = 0;
    // Opens the communication with the printer.
    virtual void Start() = 0;
    // The printer needs Recover before it takes work.
    virtual bool PendingState() = 0;
    virtual void Recover() = 0;
    // Cancels any open document.
    virtual void Cancel() = 0;
    // Ends the communication.
    virtual void Finish() = 0;
    // Sends one raw command of the printer's protocol: 8-bit text, its fields separated by 0x1C.
    virtual void Enviar(const QByteArray& Command) = 0;
    // The error flag: the last command was refused.
    virtual bool CommandRefused() = 0;
    virtual void SetOpcion(THasarOpcion Opcion, bool Value) = 0;
    virtual void DescuentoGeneral(const QString& Texto, double Monto, bool Flag) = 0;
    virtual void Percepcion(const QString& Texto, double Monto) = 0;
    virtual void ImprimirPago(const QString& Texto, double Monto) = 0;
    virtual void CerrarComprobanteFiscal() = 0;
    // Refreshes the reply fields.
    virtual void PedidoDeStatus() = 0;
    // Field Index (from 1) of the last reply; empty when the reply has none.
    virtual QString Respuesta(int Index) = 0;
    // The X (partial) and Z (final) daily closings.
    virtual void ReportX() = 0;
    virtual void ReportZ() = 0;
};

// What the client settings say of the printer's device (section [FISCAL]).
struct THasarDeviceSettings
{
    // Empty: the simulator. No other device is built into this program.
    QString Device;
    // The simulator's journal; empty: "fiscal-journal.log" in the profile folder.
    QString Journal;
    // A command the simulator refuses, by the control's name ("ImprimirItem").
    QString Refuse;
    // The simulator starts needing the recovery.
    bool Pending = false;
};

// The printer's stand-in, this program's default. It answers like the
// printer and appends every command that reaches the printer, byte for byte
// and one per line, to its journal: raw commands as sent, the control's own
// operations as the protocol command they stand for. It keeps the last
// number of each document kind and letter in a file beside the journal, so
// that numbering goes on from job to job, and answers the status request
// with them: field 3 tickets B, 5 tickets A, 7 credit notes B, 8 credit notes A.
class THasarSimulator : public IHasarFiscal
{
public:
    THasarSimulator(QString JournalFile, QString Refuse = QString(), bool Pending = false);
    ~THasarSimulator() override;

    // The file beside the journal that holds the numbers.
    static QString NumbersFile(const QString& JournalFile);

    void SetPuerto(int Value) override { m_puerto = Value; }
    void SetModelo(int Value) override { m_modelo = Value; }
    void Start() override;
    bool PendingState() override;
    void Recover() override;
    void Cancel() override;
    void Finish() override;
    void Enviar(const QByteArray& Command) override;
    bool CommandRefused() override;
    void SetOpcion(THasarOpcion Opcion, bool Value) override;
    void DescuentoGeneral(const QString& Texto, double Monto, bool Flag) override;
    void Percepcion(const QString& Texto, double Monto) override;
    void ImprimirPago(const QString& Texto, double Monto) override;
    void CerrarComprobanteFiscal() override;
    void PedidoDeStatus() override;
    QString Respuesta(int Index) override;
    void ReportX() override;
    void ReportZ() override;

private:
    // Journals the command and answers it as the printer would.
    void execute(const QByteArray& Command);
    bool accepts(const QByteArray& Command);
    void closeDocument();
    void loadNumbers();
    void saveNumbers();
    void checkStarted() const;

    QString m_journalFile;
    QString m_refuse;
    bool m_pending;
    int m_puerto = 0;
    int m_modelo = 0;
    bool m_refused = false;
    // The reply field that will count the open document; 0: none open.
    int m_openDocument = 0;
    QMap<int, int> m_numbers;
    QMap<int, QString> m_reply;
    std::unique_ptr<class QFile> m_journal;
};

// The settings of section [FISCAL] of a client's settings file.
THasarDeviceSettings ReadHasarDeviceSettings(const QString& SettingsFile);

using THasarFiscalFactory = std::function<std::unique_ptr<IHasarFiscal>()>;
// Returns the factory replaced; an empty one brings back the device the
// settings name.
THasarFiscalFactory SetHasarFiscalFactory(THasarFiscalFactory Factory);
std::unique_ptr<IHasarFiscal> CreateHasarFiscal();
