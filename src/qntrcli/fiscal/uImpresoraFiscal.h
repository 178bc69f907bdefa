#pragma once

#include <QString>

#include <memory>

// A fiscal printer's driver for one job: the caller gives it the settings of
// the printer's row, then runs one operation. Every operation opens the
// communication with the printer and closes it at its end, also on failure;
// failures raise.
class IImpresoraFiscal
{
public:
    virtual ~IImpresoraFiscal() = default;

    // The X (partial) daily closing.
    virtual void CierreX() = 0;
    // The Z (final) daily closing.
    virtual void CierreZ() = 0;

    virtual int GetPuerto() const = 0;
    virtual void SetPuerto(int Value) = 0;
    virtual int GetModelo() const = 0;
    virtual void SetModelo(int Value) = 0;
    virtual int GetLineasFP() const = 0;
    virtual void SetLineasFP(int Value) = 0;
    virtual QString GetVersion() const = 0;
    virtual void SetVersion(const QString& Value) = 0;
    virtual int GetImprFiscalID() const = 0;
    virtual void SetImprFiscalID(int Value) = 0;
    virtual int GetLongArtDescr() const = 0;
    virtual void SetLongArtDescr(int Value) = 0;
    virtual int GetLongRzSoc() const = 0;
    virtual void SetLongRzSoc(int Value) = 0;
    virtual int GetLongDom() const = 0;
    virtual void SetLongDom(int Value) = 0;
    // The number of the last voucher this driver printed; -1 until one is.
    virtual int GetUltimoNro() const = 0;
    virtual void SetTextoExtra(const QString& Value) = 0;
    virtual void SetExtra1(int Value) = 0;
    virtual void SetExtra2(int Value) = 0;
    virtual void SetExtra3(int Value) = 0;
    virtual void SetExtra4(int Value) = 0;
};

// The settings every driver keeps; the brands' drivers add the operations.
class TImpresoraFiscal : public IImpresoraFiscal
{
public:
    int GetPuerto() const override { return Puerto; }
    void SetPuerto(int Value) override { Puerto = Value; }
    int GetModelo() const override { return Modelo; }
    void SetModelo(int Value) override { Modelo = Value; }
    int GetLineasFP() const override { return LineasFP; }
    void SetLineasFP(int Value) override { LineasFP = Value; }
    QString GetVersion() const override { return Version; }
    void SetVersion(const QString& Value) override { Version = Value; }
    int GetImprFiscalID() const override { return ImprFiscalID; }
    void SetImprFiscalID(int Value) override { ImprFiscalID = Value; }
    int GetLongArtDescr() const override { return LongArtDescr; }
    void SetLongArtDescr(int Value) override { LongArtDescr = Value; }
    int GetLongRzSoc() const override { return LongRzSoc; }
    void SetLongRzSoc(int Value) override { LongRzSoc = Value; }
    int GetLongDom() const override { return LongDom; }
    void SetLongDom(int Value) override { LongDom = Value; }
    int GetUltimoNro() const override { return UltimoNro; }
    void SetTextoExtra(const QString& Value) override { TextoExtra = Value; }
    void SetExtra1(int Value) override { Extra1 = Value; }
    void SetExtra2(int Value) override { Extra2 = Value; }
    void SetExtra3(int Value) override { Extra3 = Value; }
    void SetExtra4(int Value) override { Extra4 = Value; }

protected:
    int Puerto = 0;
    int Modelo = 0;
    int LineasFP = 0;
    int UltimoNro = -1;
    int LongArtDescr = 0;
    int LongRzSoc = 0;
    int LongDom = 0;
    QString Version;
    int ImprFiscalID = 0;
    QString TextoExtra;
    int Extra1 = 0;
    int Extra2 = 0;
    int Extra3 = 0;
    int Extra4 = 0;
};

// The driver of a brand code: "H" the Hasar printers; nullptr for a brand
// this program has no driver for.
std::unique_ptr<IImpresoraFiscal> CreateImpresoraFiscal(const QString& Marca);
