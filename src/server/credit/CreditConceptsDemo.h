#pragma once

class Database;

// The concepts the credit rules name by article id.
namespace DemoCreditConcepts {
inline constexpr int Capital = 5;           // a loan's or a deposit's capital, class 1
inline constexpr int ServiceRate = 8;       // the service rate, a loan's interest, class 2
inline constexpr int FixedTermStimulus = 11; // a fixed-term deposit's interest, class 8
} // namespace DemoCreditConcepts

// Puts the demo's loan capital (CAPPERS) and service rate (TASASERV) at the
// ids above, with everything that refers to them, and adds the fixed-term
// stimulus (ESTPF). Does nothing where they are in place already.
void PlaceDemoCreditConcepts(Database& database);
