#pragma once

#include "qntrcli/core/uBaseDialog.h"

#include <QString>

class QWidget;
class TMaskEdit;
class TTextEdit;

// The numbers of a new line's serial rows: prefix, the running number
// left-padded with zeros to Digits, suffix.
struct TSerialAutoNum
{
    QString Prefix;
    QString Suffix;
    short Digits = 0;
    QString First; // "Nº Desde" as typed
};

// Refuses, in this order, what cannot number Rows serials: no digits, a
// first number longer than the digits, a first number that is not a whole
// number from 0 to 2147483647, a last number longer than the digits.
// Subject, when given, names what is numbered after each number
// (" del número de serie").
void CheckSerialAutoNum(const QString& DigitsText, const QString& FirstText, int Rows,
                        const QString& Subject = QString());
// The serial of the row Index (0 the first): the running number starts at
// First (1 when it is not a number).
QString SerialAutoNumber(const TSerialAutoNum& Rec, int Index);

// "Autonumeración": proposes the article's prefix, suffix and digits (its
// goods row, each "*" a blank) and returns [prefix, suffix, digits, first
// number] on OK. Parameters [ART_ID, rows].
class TdlgCbteSerialAutoNum : public TBaseDialog
{
    Q_OBJECT

public:
    explicit TdlgCbteSerialAutoNum(QWidget* owner = nullptr);

    TTextEdit* edPrefijo = nullptr;
    TTextEdit* edSufijo = nullptr;
    TMaskEdit* edDigitos = nullptr;
    TTextEdit* edDesde = nullptr;

protected:
    void FormCreate() override;
    void SetParams(const Variant& Params) override;
    void BeforeShow() override;
    void GetResult(Variant& Result) override;

private:
    int m_artID = -1;
    int m_rows = 0;
};
