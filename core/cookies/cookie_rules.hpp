// Rules a cookie is held to wherever it comes from (a Set-Cookie line or a
// cookie file): the cookie prefixes, and the limits on its text.
#pragma once

#include "pelmet/cookie_jar.hpp"

namespace pelmet::cookies {

// RFC 6265bis: a name starting "__Secure-" needs Secure; "__Host-" needs
// Secure, no Domain attribute (so host-only) and Path=/. Matched without
// regard to case, as the draft now has it, so that "__HOST-" cannot slip
// past a server that reads names so. A cookie without a name may not have
// a value starting with either, which a server would read as such a name.
bool MeetsPrefixRules(const Cookie& cookie, bool domainAttributeGiven);

}  // namespace pelmet::cookies
