#pragma once

#include "qntrcli/purchases/uProvCbteDetNew.h"

#include <QString>

class TMaskEdit;
class TTextEdit;

// The serials of a deferred line as a range: the trimmed, upper-cased
// prefix, the number left-padded with zeros to Digits (never cut), the
// trimmed, upper-cased suffix. First and last follow from the first number
// and the quantity; empty when the first number or the digits are blank,
// the last only for more than one unit.
struct TSerialRange
{
    QString Prefix;
    QString Suffix;
    QString Digits;
    QString First;

    QString FirstSerial(int Cant) const;
    QString LastSerial(int Cant) const;
    // "first" or "first - last".
    QString Text(int Cant) const;
    // Refuses what cannot number Cant units, in the order the clerk corrects it.
    void Check(int Cant) const;
};

// "Detalle" of a deferred delivery note (process 138): the goods' stock is
// recorded later, so each line keeps one deferred stock record instead of
// movements, and a serial article describes its serials by a range.
class TdlgProvCbteDifDetNew : public TdlgProvCbteDetNew
{
    Q_OBJECT

public:
    explicit TdlgProvCbteDifDetNew(QWidget* owner = nullptr);

    TTextEdit* edPrefijo = nullptr;
    TTextEdit* edSufijo = nullptr;
    TMaskEdit* edLongitud = nullptr;
    TTextEdit* edNroDesde = nullptr;
    TTextEdit* edNroIniFin = nullptr;

    TSerialRange Range() const;
    // The first and last serial shown.
    void ShowRange();

protected:
    void FormCreate() override;
    void BeforeShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    TFBClientDataSet& LineStock() const override;
    void ArticleDefaults(int ArtID) override;
    void PostLineStock() override;
    void CheckLinePrices() override {}
    void ConcatSerials() override;

private:
    int quantity() const;
};
