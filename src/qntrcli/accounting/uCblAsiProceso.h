#pragma once

#include "qntrcli/files/uProceso.h"

#include <QFlags>
#include <QString>

// What a journal-entry run does with failures and with entries already there.
enum class TCblAsiOption {
    StopOnFirstError = 1, // a failing row stops the run
    ForceGeneration = 2,  // an existing entry is deleted and generated again
};
Q_DECLARE_FLAGS(TCblAsiOptions, TCblAsiOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TCblAsiOptions)

// The journal-entry batch processes: the server builds each entry; the
// process keeps one process-log row per failed row in the voucher service's
// log dataset, which the caller applies and which freeing the process drops
// when not applied.
class TBaseCblAsiProceso : public TProceso
{
public:
    explicit TBaseCblAsiProceso(int PRC_ID);
    ~TBaseCblAsiProceso() override;

    // The fiscal year the vouchers' entries go to; 0: the one of each date.
    int CblEjerID = 0;

protected:
    void BeforeExecute() override;
    // Description: built from the row, empty when that fails.
    static QString GuardedDescription(const std::function<QString()>& Build);
};

// Makes sure each voucher of DataSet (CBTE_ID, and for the log CBTE_DSCR,
// CBTE_CLASIF, CBTE_PTOVTA, CBTE_NRO, CBTE_LETRA, RZ_SOC) has its entry.
class TCblAsiProceso : public TBaseCblAsiProceso
{
public:
    explicit TCblAsiProceso(int PRC_ID);

    TCblAsiOptions Options;
    // True: log rows carry the voucher's description and class in their own columns.
    bool LogWithCbte = true;

    // Log rows name the voucher.
    static constexpr int LogBzoID = 15;

protected:
    void Initialize() override;
    void ProcessRecord(const Variant& Row) override;
    void HandleRecordError(const Variant& Row, const Exception& E, bool& Continue) override;
};

// Asks for the grouping entry of each candidate of DataSet: CBTEDEF_ID,
// CBL_EJER_ID, FECHA (daily) or ANIO and MES (monthly), CBTE_DSCR, CBTE_CLASIF.
class TCblAsiAgrupProceso : public TBaseCblAsiProceso
{
public:
    explicit TCblAsiAgrupProceso(int PRC_ID);

    TCblAsiOptions Options;
    // 0 daily grouping entries, 1 monthly.
    int Modo = 0;

    // Log rows name the voucher definition.
    static constexpr int LogBzoID = 6;

protected:
    void Initialize() override;
    void ProcessRecord(const Variant& Row) override;
    void HandleRecordError(const Variant& Row, const Exception& E, bool& Continue) override;
};
