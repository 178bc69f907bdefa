#pragma once

#include "common/Variant.h"

#include <QList>
#include <QStringList>

#include <vector>

class QWidget;
class TClientDataSet;

// A new voucher as its dialog prepared it: the header record's own values;
// for each set of rows it holds (lines, values, discounts) how many rows and
// how many logged changes; and what the dialog's boxes show, since a pick
// or a text may reach the record only when the voucher is saved. Compared
// later, it tells the clerk's work from the defaults the dialog wrote itself.
class TCustomCbteSnapshot
{
public:
    void Take(const QWidget& Dialog, const TClientDataSet* Header, const QList<TClientDataSet*>& Rows);
    void Clear();
    bool IsEmpty() const { return !m_taken; }
    // Something differs from what was taken, or a row is being typed.
    bool Differs(const QWidget& Dialog, const TClientDataSet* Header, const QList<TClientDataSet*>& Rows) const;

private:
    struct TRowsMark
    {
        const TClientDataSet* Rows = nullptr;
        bool Active = false;
        int Count = 0;
        int LogLength = 0;
        bool operator==(const TRowsMark&) const = default;
    };
    static std::vector<Variant> headerValues(const TClientDataSet* Header);
    static std::vector<TRowsMark> rowsMarks(const QList<TClientDataSet*>& Rows);
    static QStringList shownInputs(const QWidget& Dialog);

    bool m_taken = false;
    std::vector<Variant> m_header;
    std::vector<TRowsMark> m_rows;
    QStringList m_inputs;
};
