#pragma once

#include "common/DateTime.h"
#include "midas/SharedConnection.h"
#include "qntrcli/accounting/CblDateRange.h"

#include <QObject>
#include <QString>

#include <functional>

class TDataSource;
class TDateEdit;
class TFBClientDataSet;
class TLookupComboBox;
class QWidget;

// The fiscal year and period of the accounting windows: a list of years, the
// "Desde :" and "Hasta :" edits; choosing a year copies its dates into them.
class TCblYearPicker : public QObject
{
    Q_OBJECT

public:
    TCblYearPicker(QWidget* parent);

    // Opens the years (only the open and current ones when asked) and
    // chooses the current year (state 2).
    void Open(bool OnlyEditable = false);
    void Close();
    // The chosen year, -1 when none.
    int YearID() const;
    void SetYearID(int CblEjerID);
    TDateTime YearStart() const;
    TDateTime YearEnd() const;
    QString YearDescription() const;
    int YearPlan() const;
    // The edits' range with the open ends filled.
    TCblDateRange Range() const;
    // Refuses a reversed range (when Reversed is not empty) or one outside
    // the year, with OutsideYear naming the year's description.
    void CheckRange(const QString& Reversed, const QString& OutsideYear) const;
    // Copies the chosen year's dates into the edits.
    void CopyYearDates();

    TFBClientDataSet* const tbCblEjer;
    TDataSource* const dsCblEjer;
    TLookupComboBox* const cbEjercicio;
    TDateEdit* const edDesde;
    TDateEdit* const edHasta;
    // After a year was chosen and its dates copied.
    std::function<void()> OnYearChosen;

private:
    bool locate() const;

    TSharedConnection m_shcMDL;
};
