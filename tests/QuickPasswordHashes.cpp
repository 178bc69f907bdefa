#include "server/PasswordHash.h"

// Every scratch database a test migrates hashes the demo users' passwords, and
// most tests log in: at the cheapest cost these take microseconds, not a
// second of the test's time.
namespace QuickPasswordHashesDetail {

const bool quickHashes = (PasswordHash::setCost(PasswordHash::minimalCost()), true);

} // namespace QuickPasswordHashesDetail
