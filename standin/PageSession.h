#pragma once
// The session of the stand-in's web page: a secret made at start that every request of the person at
// the page carries, and that only the person who started the stand-in has (it is printed once, at
// start). It comes as the page's cookie (HttpOnly, Secure, SameSite=Strict, host-only), or as the
// "session" query value, which is how the printed page address and scripts carry it.
//
// A request that carries it by cookie must also come from the page itself or straight from the user
// (Sec-Fetch-Site and Origin, where the browser sends them): the cookie of a same-site page on another
// localhost port would otherwise ride along. A form post must name the page's origin in Origin or
// Referer. Only the secret's digest is compared, in constant time.

#include <string>
#include <string_view>
#include <vector>

namespace httplib {
struct Request;
} // namespace httplib

namespace standin {

enum class SessionCheck {
    Granted,
    Missing,    // no session came with the request: 401
    Wrong,      // a session came, but not this one: 403
    CrossSite,  // the right cookie, sent on behalf of another site: 403
};

class PageSession {
public:
    static constexpr const char* CookieName = "__Host-session";
    static constexpr const char* QueryName = "session";

    PageSession();

    const std::string& GetSecret() const { return secret_; }

    // The Set-Cookie value that gives the browser the session.
    std::string Cookie() const;

    // Whether request, received on the page's own port, may act as the person at the page.
    SessionCheck Check(const httplib::Request& request, int port) const;

private:
    bool Matches(std::string_view presented) const;

    std::string secret_;
    std::string digest_;
};

// "Cookie" header text: the values of every cookie named name, in order.
std::vector<std::string> CookieValues(std::string_view header, std::string_view name);

} // namespace standin
