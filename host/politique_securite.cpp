/*
 * Builds the window's Content-Security-Policy text once and returns that same string on every
 * call.
 */
#include "host/politique_securite.hpp"

#include "host/adresses_externes.hpp"

namespace velkor {

namespace {
std::string composer_politique() {
    std::string connect = "connect-src 'self'";
    for (std::string_view origine :
         {adresses::origine_site_editeur, adresses::origine_site_editeur_nue}) {
        connect += ' ';
        connect += origine;
    }
    connect += " ipc: ";
    connect += adresses::origine_pont_http;
    connect += ' ';
    connect += adresses::origine_pont_https;
    connect += " http://127.0.0.1:* http://localhost:*";

    return "default-src 'self' 'unsafe-inline' 'unsafe-eval' data: blob:; "
           "img-src 'self' data: blob:; "
           "font-src 'self' data:; " +
           connect;
}
} // namespace

const std::string& politique_securite_fenetre() {
    // A function-local static is built on the first call and lives until exit, so the returned
    // reference stays valid.
    static const std::string politique = composer_politique();
    return politique;
}

} // namespace velkor
