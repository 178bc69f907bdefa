#pragma once

#include <QString>
#include <QVariant>

// A database that numbers its credit definitions otherwise than the demo:
// the fixed-term certificate is 9159 and the provider-agreement aid 9142,
// each with a demo line of its own, and the loan migration keeps the demo's
// 7103; 59, 42 and a new 50 are ordinary loans of the credit lines' process.
namespace RenumberedCreditDefinitions {

inline constexpr int Certificate = 9159;
inline constexpr int ProviderAid = 9142;
inline constexpr int Migration = 7103;
inline constexpr int FormerCertificate = 59;
inline constexpr int FormerProviderAid = 42;
inline constexpr int OrdinaryLoan = 50;

// Exec runs one statement with its binds on the test's database.
template <class Exec>
void Renumber(const Exec& exec)
{
    const struct
    {
        int definition;
        int former;
        int process;
        int line;
    } moved[] = {{Certificate, FormerCertificate, 23, 7107}, {ProviderAid, FormerProviderAid, 46, 7103}};
    for (const auto& m : moved) {
        exec(QStringLiteral("INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID) "
                            "SELECT ?, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID FROM CBTE_DEF "
                            "WHERE CBTEDEF_ID = ?"),
             QVariantList{m.definition, m.former});
        exec(QStringLiteral("UPDATE CBTE_DEF SET PRC_ID = 48 WHERE CBTEDEF_ID = ?"), QVariantList{m.former});
        exec(QStringLiteral("UPDATE LINEAS_CREDITO SET CBTEDEF_ID = ? WHERE LN_CRED_ID = ?"),
             QVariantList{m.definition, m.line});
    }
    exec(QStringLiteral("INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID) "
                        "VALUES (?, 1, 6, 1, 'Préstamo común', 48)"),
         QVariantList{OrdinaryLoan});
}

} // namespace RenumberedCreditDefinitions
