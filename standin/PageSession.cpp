/*
 * Makes a random secret at construction and decides whether a request carries it and comes from an
 * acceptable place. Check applies its rules in order: a POST must name the page's origin whatever
 * secret it has, then a query value decides by itself, and only without one do cookies count,
 * followed by a test of where the request came from. The secret and digest stay fixed afterwards,
 * so the answer depends only on the request and port.
 */
#include "standin/PageSession.h"

#include "standin/Secrets.h"

#include <httplib.h>

#include <algorithm>

namespace standin {

namespace {

constexpr std::size_t SecretBytes = 32;

// Text of nothing but blanks gives an empty view; otherwise the result points into the argument
// and lives no longer than it.
std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool IsOwnOrigin(std::string_view origin, int port) {
    const std::string portText = std::to_string(port);
    const auto is = [&](std::string_view host) {
        // The whole remainder must equal the port: for 8443, "84430" and "8443/x" both fail.
        return origin.starts_with(host) && origin.substr(host.size()) == portText;
    };
    return is("https://localhost:") || is("https://127.0.0.1:");
}

// The origin of an absolute URL ("https://host:port"), empty when it has none.
std::string_view OriginOf(std::string_view url) {
    const std::size_t scheme = url.find("://");
    if (scheme == std::string_view::npos) return {};
    // Searching from scheme + 3 skips the slashes of "://". If no path follows, the rest of the
    // text is taken.
    return url.substr(0, url.find('/', scheme + 3));
}

bool CameFromTheUserOrThePage(const httplib::Request& request, int port) {
    const std::string site = request.get_header_value("Sec-Fetch-Site");
    // A missing header passes. Browsers send "none" for requests the user starts, such as a typed
    // address; "same-site", which another localhost port would give, is refused.
    if (!site.empty() && site != "same-origin" && site != "none") return false;
    return !request.has_header("Origin") || IsOwnOrigin(request.get_header_value("Origin"), port);
}

// A form post names the page as its origin; browsers send Origin with every post, Referer as well
// unless told not to.
bool PostedFromThePage(const httplib::Request& request, int port) {
    // Origin decides alone when present, so a value of "null" fails without a look at Referer.
    // With neither header the origin is empty and the post is refused.
    if (request.has_header("Origin")) return IsOwnOrigin(request.get_header_value("Origin"), port);
    return IsOwnOrigin(OriginOf(request.get_header_value("Referer")), port);
}

} // namespace

// digest_ is computed from secret_, so secret_ must stay declared first: members are initialised
// in declaration order.
PageSession::PageSession() : secret_(RandomHex(SecretBytes)), digest_(SecretDigest(secret_)) {}

std::string PageSession::Cookie() const {
    // Browsers accept a cookie with the "__Host-" prefix only with Secure, Path=/ and no Domain,
    // so these attributes have to stay.
    return std::string(CookieName) + "=" + secret_ + "; Path=/; Secure; HttpOnly; SameSite=Strict";
}

SessionCheck PageSession::Check(const httplib::Request& request, int port) const {
    if (request.method == "POST" && !PostedFromThePage(request, port)) return SessionCheck::CrossSite;
    // A wrong query value ends the check even if the right cookie came along.
    if (request.has_param(QueryName)) {
        return Matches(request.get_param_value(QueryName)) ? SessionCheck::Granted : SessionCheck::Wrong;
    }
    const std::vector<std::string> cookies = CookieValues(request.get_header_value("Cookie"), CookieName);
    if (cookies.empty()) return SessionCheck::Missing;
    // Another page on localhost may have added a cookie of the same name; the right one among them counts.
    if (std::none_of(cookies.begin(), cookies.end(), [&](const std::string& value) { return Matches(value); })) {
        return SessionCheck::Wrong;
    }
    return CameFromTheUserOrThePage(request, port) ? SessionCheck::Granted : SessionCheck::CrossSite;
}

bool PageSession::Matches(std::string_view presented) const {
    return EqualInConstantTime(SecretDigest(presented), digest_);
}

std::vector<std::string> CookieValues(std::string_view header, std::string_view name) {
    std::vector<std::string> values;
    while (!header.empty()) {
        const std::size_t end = std::min(header.find(';'), header.size());
        const std::string_view pair = Trimmed(header.substr(0, end));
        // Splits at the first equals sign, so a value may contain more of them.
        const std::size_t equals = pair.find('=');
        if (equals != std::string_view::npos && Trimmed(pair.substr(0, equals)) == name) {
            values.emplace_back(Trimmed(pair.substr(equals + 1)));
        }
        // Skips the semicolon too; the limit covers the last pair, which has none.
        header.remove_prefix(std::min(end + 1, header.size()));
    }
    return values;
}

} // namespace standin
