#include "wifi/serveur.hpp"

#include "wifi/requete_http.hpp"
#include "wifi/routes.hpp"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <thread>
#include <unistd.h>

namespace velkor::wifi {

namespace {
using horloge_stable = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int attente_poll_ms = 30; // idle poll of the listener
// Threads taking connections off the listener, each serving on the spot what has already
// arrived: as many as the machine runs at once, within bounds.
constexpr unsigned acceptants_min = 2;
constexpr unsigned acceptants_max = 4;
constexpr auto pause_apres_erreur = 60ms; // after an accept error
constexpr std::uint16_t ports_par_essai = 10;
constexpr int acceptations_par_tour = 64;
// After the answer, what the client still sends is read and dropped for a short while,
// so that closing with unread bytes does not reset the connection before the client has
// read the answer.
constexpr auto delai_vidange = 200ms;
constexpr std::size_t vidange_max = 65536;

constexpr const char* cibles_lan[] = {"192.168.1.1", "192.168.0.1", "192.168.137.1", "192.168.43.1",
                                      "10.0.0.1",    "172.16.0.1",  "8.8.8.8"};
constexpr std::uint16_t port_cible_lan = 80;

std::string texte_erreur(int code) {
    return std::strerror(code);
}

timeval en_timeval(std::chrono::milliseconds duree) {
    const auto ms = std::max<std::int64_t>(duree.count(), 1);
    return timeval{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>((ms % 1000) * 1000)};
}

void regler_delai(int fd, int option, std::chrono::milliseconds duree) {
    const auto tv = en_timeval(duree);
    ::setsockopt(fd, SOL_SOCKET, option, &tv, sizeof tv);
}

std::string adresse_texte(const sockaddr_in& adresse) {
    char tampon[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &adresse.sin_addr, tampon, sizeof tampon);
    return tampon;
}

// A connected socket read with the per-read time-out and the request's overall deadline,
// after the bytes an earlier attempt already took from it.
class SourceSocket final : public SourceOctets {
  public:
    SourceSocket(int fd, std::chrono::milliseconds delai_lecture,
                 horloge_stable::time_point echeance, std::string_view deja_lu)
        : fd_(fd), delai_lecture_(delai_lecture), echeance_(echeance), deja_lu_(deja_lu) {
        regler_delai(fd_, SO_RCVTIMEO, delai_lecture_);
        delai_regle_ = delai_lecture_;
    }

    std::ptrdiff_t lire(char* destination, std::size_t capacite) override {
        if (!deja_lu_.empty()) {
            const auto n = std::min(capacite, deja_lu_.size());
            std::memcpy(destination, deja_lu_.data(), n);
            deja_lu_.remove_prefix(n);
            return static_cast<std::ptrdiff_t>(n);
        }
        const auto reste = std::chrono::duration_cast<std::chrono::milliseconds>(
            echeance_ - horloge_stable::now());
        if (reste <= 0ms) return -1;
        if (reste < delai_regle_) {
            regler_delai(fd_, SO_RCVTIMEO, reste);
            delai_regle_ = reste;
        }
        while (true) {
            const auto n = ::recv(fd_, destination, capacite, 0);
            if (n < 0 && errno == EINTR) continue;
            return n;
        }
    }

  private:
    int fd_;
    std::chrono::milliseconds delai_lecture_;
    horloge_stable::time_point echeance_;
    std::string_view deja_lu_;
    std::chrono::milliseconds delai_regle_;
};

// What has already arrived on a socket, without ever waiting: a read that would block
// ends the request there and is remembered, so that the connection can be handed to a
// thread that waits. Every byte read is kept, to be read again there.
class SourceImmediate final : public SourceOctets {
  public:
    SourceImmediate(int fd, std::string& lus) : fd_(fd), lus_(lus) {}

    std::ptrdiff_t lire(char* destination, std::size_t capacite) override {
        while (true) {
            const auto n = ::recv(fd_, destination, capacite, MSG_DONTWAIT);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) bloque_ = true;
            if (n > 0) lus_.append(destination, static_cast<std::size_t>(n));
            return n;
        }
    }
    bool bloque() const { return bloque_; }

  private:
    int fd_;
    std::string& lus_;
    bool bloque_ = false;
};

enum class Envoi { complet, bloque, echec };

// Sends the answer from byte `deja_envoye` on and counts what goes out. Without waiting
// (`attendre` false) it stops as soon as the socket's buffer is full; otherwise it waits,
// each write bounded by the socket's time-out and the whole by `echeance`.
Envoi envoyer_reponse(int fd, const ReponseHttp& reponse, std::size_t& deja_envoye, bool attendre,
                      horloge_stable::time_point echeance) {
    iovec morceaux[4];
    int nombre = 0;
    std::size_t a_sauter = deja_envoye;
    auto ajouter = [&](const std::string& s) {
        if (a_sauter >= s.size()) {
            a_sauter -= s.size();
            return;
        }
        morceaux[nombre++] = iovec{const_cast<char*>(s.data()) + a_sauter, s.size() - a_sauter};
        a_sauter = 0;
    };
    ajouter(reponse.entete);
    if (reponse.envoyer_corps) {
        ajouter(reponse.corps);
        if (reponse.partage) ajouter(*reponse.partage);
        ajouter(reponse.suite);
    }
    const int drapeaux = MSG_NOSIGNAL | (attendre ? 0 : MSG_DONTWAIT);
    int premier = 0;
    while (premier < nombre) {
        if (attendre && horloge_stable::now() >= echeance) return Envoi::echec;
        msghdr message{};
        message.msg_iov = morceaux + premier;
        message.msg_iovlen = static_cast<std::size_t>(nombre - premier);
        const auto envoyes = ::sendmsg(fd, &message, drapeaux);
        if (envoyes < 0) {
            if (errno == EINTR) continue;
            if (!attendre && (errno == EAGAIN || errno == EWOULDBLOCK)) return Envoi::bloque;
            return Envoi::echec;
        }
        deja_envoye += static_cast<std::size_t>(envoyes);
        auto reste = static_cast<std::size_t>(envoyes);
        while (premier < nombre && reste >= morceaux[premier].iov_len)
            reste -= morceaux[premier++].iov_len;
        if (premier < nombre) {
            morceaux[premier].iov_base = static_cast<char*>(morceaux[premier].iov_base) + reste;
            morceaux[premier].iov_len -= reste;
        }
    }
    return Envoi::complet;
}

// Whether the client sent more than its request (then closing at once could reset the
// connection before it has read the answer).
bool reste_a_lire(int fd) {
    char octet;
    return ::recv(fd, &octet, 1, MSG_DONTWAIT | MSG_PEEK) > 0;
}

// `corps_laisse`: what is still to come of a body left unread because it was past the limit
// (0 for any other request). Such a body is still on its way when the answer leaves, and a
// client reads the answer only once it has sent it all: it is read and dropped until then,
// within the request's deadline.
void vidanger(int fd, std::uint64_t corps_laisse, horloge_stable::time_point echeance_requete) {
    // Nothing left unread (the usual case): closing sends a plain end of stream.
    if (corps_laisse == 0 && !reste_a_lire(fd)) return;
    ::shutdown(fd, SHUT_WR);
    const auto maintenant = horloge_stable::now();
    const auto fin = corps_laisse == 0 ? maintenant + delai_vidange
                                       : std::max(echeance_requete, maintenant + delai_vidange);
    const std::uint64_t limite = corps_laisse == 0 ? vidange_max : corps_laisse;
    char tampon[16384];
    std::uint64_t total = 0;
    while (total < limite) {
        const auto reste =
            std::chrono::duration_cast<std::chrono::milliseconds>(fin - horloge_stable::now());
        if (reste <= 0ms) break;
        regler_delai(fd, SO_RCVTIMEO, reste);
        const auto n = ::recv(fd, tampon, sizeof tampon, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        total += static_cast<std::uint64_t>(n);
    }
}

std::uint64_t corps_laisse(const ResultatLecture& lecture) {
    const auto* requete = std::get_if<RequeteHttp>(&lecture);
    return requete != nullptr ? requete->corps_laisse : 0;
}

// One accepted connection, and how far an attempt on the accepting thread got with it.
struct Connexion {
    Connexion(std::shared_ptr<ServeurWifi> s, int f, std::string a,
              horloge_stable::time_point echeance)
        : serveur(std::move(s)), fd(f), adresse(std::move(a)), echeance_requete(echeance) {}

    std::shared_ptr<ServeurWifi> serveur;
    int fd;
    std::string adresse;
    horloge_stable::time_point echeance_requete; // the whole request by then
    std::string deja_lu;                         // request bytes already taken from the socket
    std::optional<ReponseHttp> reponse;          // the answer, when it is already built
    std::size_t deja_envoye = 0;                 // bytes of that answer already sent
    std::uint64_t corps_laisse = 0;              // see `vidanger`
};

// The answer to what was read: the route's, a refusal of a folded header line, or none
// (the connection is closed without an answer).
std::optional<ReponseHttp> repondre(ServeurWifi& serveur, ResultatLecture& lecture,
                                    const std::string& adresse) {
    if (auto* requete = std::get_if<RequeteHttp>(&lecture))
        return traiter_requete(serveur, *requete, adresse);
    if (std::get<EchecLecture>(lecture) == EchecLecture::ligne_repliee)
        return ecrire_reponse(400, type_texte, "Bad Request");
    return std::nullopt;
}

// A place for one more connection from `adresse`, within the overall cap and the cap per
// address; false when either is reached.
bool prendre_place(ServeurWifi& serveur, const std::string& adresse) {
    if (serveur.connexions_vivantes.fetch_add(1) >= serveur.services.connexions_max) {
        serveur.connexions_vivantes.fetch_sub(1);
        return false;
    }
    std::lock_guard verrou(serveur.verrou_adresses);
    auto& nombre = serveur.connexions_par_adresse[adresse];
    if (nombre >= serveur.services.connexions_max_par_adresse) {
        if (nombre == 0) serveur.connexions_par_adresse.erase(adresse);
        serveur.connexions_vivantes.fetch_sub(1);
        return false;
    }
    ++nombre;
    return true;
}

void rendre_place(ServeurWifi& serveur, const std::string& adresse) {
    {
        std::lock_guard verrou(serveur.verrou_adresses);
        if (const auto it = serveur.connexions_par_adresse.find(adresse);
            it != serveur.connexions_par_adresse.end() && --it->second == 0)
            serveur.connexions_par_adresse.erase(it);
    }
    serveur.connexions_vivantes.fetch_sub(1);
}

void fermer(Connexion& connexion) {
    ::close(connexion.fd);
    rendre_place(*connexion.serveur, connexion.adresse);
}

// One accepted connection on a thread of its own, taken up where the accepting thread
// left it: the request read (again from the start, with the bytes already taken), the
// answer written, then closed. Reads and writes wait, each bounded by the socket's
// time-outs and the whole by the deadlines. Nothing escapes this function.
void traiter_connexion(Connexion& connexion) {
    auto& serveur = *connexion.serveur;
    const int fd = connexion.fd;
    try {
        // accept4 without SOCK_NONBLOCK gives a blocking socket, whatever the listener's mode.
        regler_delai(fd, SO_SNDTIMEO, serveur.services.delai_lecture);
        if (!connexion.reponse) {
            SourceSocket source(fd, serveur.services.delai_lecture, connexion.echeance_requete,
                                connexion.deja_lu);
            auto lecture = lire_requete(source);
            connexion.corps_laisse = corps_laisse(lecture);
            connexion.reponse = repondre(serveur, lecture, connexion.adresse);
        }
        if (connexion.reponse &&
            envoyer_reponse(fd, *connexion.reponse, connexion.deja_envoye, true,
                            horloge_stable::now() + serveur.services.delai_reponse) ==
                Envoi::complet)
            vidanger(fd, connexion.corps_laisse, connexion.echeance_requete);
    } catch (...) {
        // A failure while serving one connection only closes that connection.
    }
    fermer(connexion);
}

// On the accepting thread: serves the connection when its whole request has already
// arrived and its answer fits in the socket's buffer — the usual case on a local network,
// which spares handing it to another thread. Never waits on the client: as soon as it
// would, returns false and the connection goes on, as far as it got, on a thread of its
// own. True when the connection is finished and closed.
bool servir_sur_place(Connexion& connexion) {
    auto& serveur = *connexion.serveur;
    try {
        SourceImmediate source(connexion.fd, connexion.deja_lu);
        auto lecture = lire_requete(source);
        if (source.bloque()) return false;
        connexion.corps_laisse = corps_laisse(lecture);
        connexion.reponse = repondre(serveur, lecture, connexion.adresse);
        if (connexion.reponse) {
            const auto envoi =
                envoyer_reponse(connexion.fd, *connexion.reponse, connexion.deja_envoye, false, {});
            if (envoi == Envoi::bloque) return false;
            // What the client sent beyond its request, or still sends of a body left
            // unread, is drained by a thread that may wait.
            if (envoi == Envoi::complet &&
                (connexion.corps_laisse > 0 || reste_a_lire(connexion.fd)))
                return false;
        }
    } catch (...) {
        // As on a thread of its own: only this connection is closed.
    }
    fermer(connexion);
    return true;
}

// Connection threads are recycled: each connection still has a thread of its own for as
// long as it is served (so a slow client holds only that thread), but a thread that has
// finished waits a moment for the next connection instead of exiting, which spares the
// cost of creating a thread for every request under load.
class ReserveFils {
  public:
    // Hands the connection to a waiting thread, or to a new one; false when the system
    // refuses to create a thread.
    bool confier(std::unique_ptr<Connexion> connexion) {
        {
            std::lock_guard verrou(verrou_);
            if (libres_ > 0) {
                --libres_;
                file_.push_back(std::move(connexion));
                signal_.notify_one();
                return true;
            }
        }
        return lancer(std::move(connexion));
    }

  private:
    static constexpr std::size_t fils_en_reserve_max = 64;
    static constexpr auto attente_reserve = std::chrono::seconds(2);

    static void* executer(void* argument) {
        auto& reserve = instance_de_fil(argument);
        std::unique_ptr<Connexion> connexion(static_cast<Amorce*>(argument)->connexion.release());
        delete static_cast<Amorce*>(argument);
        while (connexion) {
            traiter_connexion(*connexion);
            connexion = reserve.attendre_suivante();
        }
        return nullptr;
    }

    struct Amorce {
        ReserveFils* reserve;
        std::unique_ptr<Connexion> connexion;
    };
    static ReserveFils& instance_de_fil(void* argument) {
        return *static_cast<Amorce*>(argument)->reserve;
    }

    // The next connection for this thread, or nullptr when it should end.
    std::unique_ptr<Connexion> attendre_suivante() {
        std::unique_lock verrou(verrou_);
        if (libres_ + file_.size() >= fils_en_reserve_max) return nullptr;
        ++libres_;
        while (true) {
            if (!file_.empty()) {
                auto suivante = std::move(file_.front());
                file_.pop_front();
                return suivante;
            }
            if (signal_.wait_for(verrou, attente_reserve) == std::cv_status::timeout &&
                file_.empty() && libres_ > 0) {
                --libres_;
                return nullptr;
            }
        }
    }

    bool lancer(std::unique_ptr<Connexion> connexion) {
        auto* amorce = new Amorce{this, std::move(connexion)};
        pthread_attr_t attributs;
        bool lance = false;
        if (::pthread_attr_init(&attributs) == 0) {
            ::pthread_attr_setdetachstate(&attributs, PTHREAD_CREATE_DETACHED);
            ::pthread_attr_setstacksize(&attributs, taille_pile_connexion);
            pthread_t fil;
            lance = ::pthread_create(&fil, &attributs, executer, amorce) == 0;
            ::pthread_attr_destroy(&attributs);
        }
        if (!lance) {
            fermer(*amorce->connexion);
            delete amorce;
        }
        return lance;
    }

    std::mutex verrou_;
    std::condition_variable signal_;
    std::deque<std::unique_ptr<Connexion>> file_;
    std::size_t libres_ = 0; // waiting threads not yet promised a connection
};

// One for the process, never destroyed: waiting threads may outlive any server.
ReserveFils& reserve_fils() {
    static auto* reserve = new ReserveFils;
    return *reserve;
}

// The listener shared by the accepting threads; the last of them to end closes it.
struct Ecoute {
    int fd;
    std::atomic<unsigned> acceptants;
};

void boucle_acceptation(std::shared_ptr<ServeurWifi> serveur, std::shared_ptr<Ecoute> partage) {
    const int ecoute = partage->fd;
    while (serveur->actif.load()) {
        // Waiting on the listener with the idle period as time-out: a connection is taken
        // as soon as it arrives, and a stop is seen within one period.
        pollfd attente{ecoute, POLLIN, 0};
        const int pret = ::poll(&attente, 1, attente_poll_ms);
        if (pret == 0) continue;
        if (pret < 0) {
            if (errno != EINTR) std::this_thread::sleep_for(pause_apres_erreur);
            continue;
        }
        // Every connection already waiting is taken before the next poll.
        for (int n = 0; n < acceptations_par_tour && serveur->actif.load(); ++n) {
            sockaddr_in adresse{};
            socklen_t taille = sizeof adresse;
            const int fd =
                ::accept4(ecoute, reinterpret_cast<sockaddr*>(&adresse), &taille, SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                    std::this_thread::sleep_for(pause_apres_erreur);
                break;
            }
            // Past a cap, the newcomer is closed at once rather than left waiting.
            auto texte_adresse = adresse_texte(adresse);
            if (!prendre_place(*serveur, texte_adresse)) {
                ::close(fd);
                continue;
            }
            auto connexion = std::make_unique<Connexion>(serveur, fd, std::move(texte_adresse),
                                                         horloge_stable::now() +
                                                             serveur->services.delai_requete);
            // When no thread can be had the connection is closed and the loop goes on.
            if (!servir_sur_place(*connexion)) reserve_fils().confier(std::move(connexion));
        }
    }
    if (partage->acceptants.fetch_sub(1) == 1) {
        ::close(ecoute);
        serveur->boucle_en_cours.store(false);
    }
}

// A listening socket on 0.0.0.0:port, or -1 with errno set.
int ouvrir_ecoute(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    const int oui = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &oui, sizeof oui);
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_addr.s_addr = htonl(INADDR_ANY);
    adresse.sin_port = htons(port);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) != 0 ||
        ::listen(fd, SOMAXCONN) != 0) {
        const int code = errno;
        ::close(fd);
        errno = code;
        return -1;
    }
#ifdef TCP_DEFER_ACCEPT
    // A connection is handed over once its first bytes are there, so the accepting thread
    // usually finds the whole request and serves it on the spot; one that sends nothing
    // holds no thread meanwhile. Without it, everything still works, on more threads.
    const int attente_premiers_octets = static_cast<int>(
        std::chrono::duration_cast<std::chrono::seconds>(delai_lecture_socket).count());
    ::setsockopt(fd, IPPROTO_TCP, TCP_DEFER_ACCEPT, &attente_premiers_octets,
                 sizeof attente_premiers_octets);
#endif
    return fd;
}

bool adresse_lan_acceptable(const sockaddr_in& adresse) {
    const auto ip = ntohl(adresse.sin_addr.s_addr);
    const auto premier = ip >> 24;
    return adresse.sin_family == AF_INET && premier != 127 && ip != 0 &&
           (ip >> 16) != 0xA9FE; // 169.254/16
}
} // namespace

std::vector<std::uint16_t> ports_a_essayer(std::uint16_t demande, std::uint16_t prefere) {
    const std::uint32_t debut = demande == 0 ? port_par_defaut : demande;
    const std::uint32_t fin = std::min<std::uint32_t>(debut + ports_par_essai, 65535);
    std::vector<std::uint16_t> ports;
    if (prefere != 0) ports.push_back(prefere);
    for (auto p = debut; p < fin; ++p)
        if (p != prefere) ports.push_back(static_cast<std::uint16_t>(p));
    ports.push_back(0);
    return ports;
}

std::string chercher_adresse_lan() {
    for (const char* cible : cibles_lan) {
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd < 0) continue;
        sockaddr_in locale{};
        locale.sin_family = AF_INET;
        sockaddr_in distante{};
        distante.sin_family = AF_INET;
        distante.sin_port = htons(port_cible_lan);
        ::inet_pton(AF_INET, cible, &distante.sin_addr);
        socklen_t taille = sizeof locale;
        // Connecting a UDP socket only selects the route; nothing is sent.
        const bool trouve =
            ::bind(fd, reinterpret_cast<sockaddr*>(&locale), sizeof locale) == 0 &&
            ::connect(fd, reinterpret_cast<sockaddr*>(&distante), sizeof distante) == 0 &&
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&locale), &taille) == 0 &&
            adresse_lan_acceptable(locale);
        ::close(fd);
        if (trouve) return adresse_texte(locale);
    }
    return "127.0.0.1";
}

std::variant<std::uint16_t, std::string>
demarrer_serveur(const std::shared_ptr<ServeurWifi>& serveur, std::uint16_t port_demande,
                 std::uint16_t port_prefere) {
    // A loop stopped a moment ago may still hold its port for one poll interval.
    const auto limite = horloge_stable::now() + std::chrono::milliseconds(10 * attente_poll_ms);
    while (serveur->boucle_en_cours.load() && horloge_stable::now() < limite)
        std::this_thread::sleep_for(1ms);

    int ecoute = -1;
    int derniere_erreur = 0;
    for (const auto port : ports_a_essayer(port_demande, port_prefere)) {
        ecoute = ouvrir_ecoute(port);
        if (ecoute >= 0) break;
        derniere_erreur = errno;
    }
    if (ecoute < 0)
        return "Impossible d'ouvrir le port Wi-Fi local : " + texte_erreur(derniere_erreur);

    sockaddr_in adresse{};
    socklen_t taille = sizeof adresse;
    if (::getsockname(ecoute, reinterpret_cast<sockaddr*>(&adresse), &taille) != 0) {
        const int code = errno;
        ::close(ecoute);
        return "Adresse locale indisponible : " + texte_erreur(code);
    }
    const int drapeaux = ::fcntl(ecoute, F_GETFL);
    if (drapeaux < 0 || ::fcntl(ecoute, F_SETFL, drapeaux | O_NONBLOCK) != 0) {
        const int code = errno;
        ::close(ecoute);
        return "Configuration socket impossible : " + texte_erreur(code);
    }
    const auto port = ntohs(adresse.sin_port);
    const auto ip = chercher_adresse_lan();
    {
        std::lock_guard verrou(serveur->verrou);
        serveur->etat.ip = ip;
        serveur->etat.port = port;
    }
    const unsigned acceptants =
        std::clamp(std::thread::hardware_concurrency(), acceptants_min, acceptants_max);
    auto partage = std::make_shared<Ecoute>(ecoute, acceptants);
    serveur->actif.store(true);
    serveur->boucle_en_cours.store(true);
    for (unsigned i = 0; i < acceptants; ++i) {
        try {
            std::thread(boucle_acceptation, serveur, partage).detach();
        } catch (const std::system_error& e) {
            // The threads already running serve on; none at all is a failed start.
            if (i > 0) {
                partage->acceptants.fetch_sub(acceptants - i);
                break;
            }
            serveur->actif.store(false);
            serveur->boucle_en_cours.store(false);
            ::close(ecoute);
            return "Impossible d'ouvrir le port Wi-Fi local : " + std::string(e.what());
        }
    }
    return port;
}

void arreter_serveur(ServeurWifi& serveur) {
    serveur.actif.store(false);
}

bool attendre_fin_serveur(ServeurWifi& serveur, std::chrono::milliseconds limite) {
    const auto fin = horloge_stable::now() + limite;
    while (serveur.boucle_en_cours.load() || serveur.connexions_vivantes.load() != 0) {
        if (horloge_stable::now() >= fin) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

} // namespace velkor::wifi
