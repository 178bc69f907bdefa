#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

// The Hasar printer's control: the operations the driver calls. Each raises
// when the printer fails or refuses.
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
    // Sends one raw command of the printer's protocol, its fields separated by 0x1C.
    virtual void Enviar(const QByteArray& Command) = 0;
    // The last command was refused.
    virtual bool CommandRefused() = 0;
    // The X (partial) and Z (final) daily closings.
    virtual void ReportX() = 0;
    virtual void ReportZ() = 0;
};

// The printer's stand-in, this program's default: it answers like the
// printer and appends every command it receives, byte for byte and one per
// line, to its journal "HasarCOM<port>.journal" in its folder.
class THasarSimulator : public IHasarFiscal
{
public:
    explicit THasarSimulator(QString JournalFolder);
    ~THasarSimulator() override;

    static QString JournalFileName(int Puerto);

    void SetPuerto(int Value) override { m_puerto = Value; }
    void SetModelo(int Value) override { m_modelo = Value; }
    void Start() override;
    bool PendingState() override;
    void Recover() override;
    void Cancel() override;
    void Finish() override;
    void Enviar(const QByteArray& Command) override;
    bool CommandRefused() override;
    void ReportX() override;
    void ReportZ() override;

private:
    void write(const QByteArray& Command);
    void checkStarted() const;

    QString m_folder;
    int m_puerto = 0;
    int m_modelo = 0;
    std::unique_ptr<class QFile> m_journal;
};

using THasarFiscalFactory = std::function<std::unique_ptr<IHasarFiscal>()>;
// Returns the factory replaced; an empty one brings back the simulator over
// the temporary folder of the settings.
THasarFiscalFactory SetHasarFiscalFactory(THasarFiscalFactory Factory);
std::unique_ptr<IHasarFiscal> CreateHasarFiscal();
