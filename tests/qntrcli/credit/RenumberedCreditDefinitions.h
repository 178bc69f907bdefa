#pragma once

#include <QString>
#include <QVariant>

#include <initializer_list>
#include <utility>

// A database that numbers its credit definitions otherwise than the demo:
// the fixed-term certificate is 9159 and the provider-agreement aid 9142,
// with their properties, books, vouchers and lines, and the loan migration
// keeps the demo's 7103; 59, 42 and a new 50 are ordinary loans of the
// credit lines' process.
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
    constexpr int LinesProcess = 48;
    constexpr int DefinitionObject = 6;
    for (const auto& [definition, former] :
         {std::pair{Certificate, FormerCertificate}, std::pair{ProviderAid, FormerProviderAid}}) {
        exec(QStringLiteral("INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID) "
                            "SELECT ?, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID FROM CBTE_DEF "
                            "WHERE CBTEDEF_ID = ?"),
             QVariantList{definition, former});
        for (const char* table : {"CBTES", "LINEAS_CREDITO", "TALONARIO_CBTEDEF", "PC_USR_TAL"})
            exec(QStringLiteral("UPDATE %1 SET CBTEDEF_ID = ? WHERE CBTEDEF_ID = ?").arg(QLatin1String(table)),
                 QVariantList{definition, former});
        exec(QStringLiteral("UPDATE BZO_PROP_DEF SET ID = ? WHERE BZO_ID = ? AND ID = ?"),
             QVariantList{definition, DefinitionObject, former});
        exec(QStringLiteral("UPDATE CBTE_DEF SET PRC_ID = ? WHERE CBTEDEF_ID = ?"), QVariantList{LinesProcess, former});
    }
    exec(QStringLiteral("INSERT INTO CBTE_DEF (CBTEDEF_ID, BZO_ID, CBTETIPO_ID, CBTECLASIF_ID, CBTE_DSCR, PRC_ID) "
                        "VALUES (?, 1, 6, 1, 'Préstamo común', ?)"),
         QVariantList{OrdinaryLoan, LinesProcess});
}

} // namespace RenumberedCreditDefinitions
