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

constexpr int attente_poll_ms = 30;       // idle poll of the listener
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

// A connected socket read with the per-read time-out and the request's overall deadline.
class SourceSocket final : public SourceOctets {
  public:
    SourceSocket(int fd, std::chrono::milliseconds delai_lecture,
                 horloge_stable::time_point echeance)
        : fd_(fd), delai_lecture_(delai_lecture), echeance_(echeance) {
        regler_delai(fd_, SO_RCVTIMEO, delai_lecture_);
        delai_regle_ = delai_lecture_;
    }

    std::ptrdiff_t lire(char* destination, std::size_t capacite) override {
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
    std::chrono::milliseconds delai_regle_;
};

bool ecrire_reponse_socket(int fd, const ReponseHttp& reponse,
                           horloge_stable::time_point echeance) {
    iovec morceaux[4];
    int nombre = 0;
    auto ajouter = [&](const std::string& s) {
        if (!s.empty()) morceaux[nombre++] = iovec{const_cast<char*>(s.data()), s.size()};
    };
    ajouter(reponse.entete);
    if (reponse.envoyer_corps) {
        ajouter(reponse.corps);
        if (reponse.partage) ajouter(*reponse.partage);
        ajouter(reponse.suite);
    }
    int premier = 0;
    while (premier < nombre) {
        if (horloge_stable::now() >= echeance) return false;
        msghdr message{};
        message.msg_iov = morceaux + premier;
        message.msg_iovlen = static_cast<std::size_t>(nombre - premier);
        const auto envoyes = ::sendmsg(fd, &message, MSG_NOSIGNAL);
        if (envoyes < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        auto reste = static_cast<std::size_t>(envoyes);
        while (premier < nombre && reste >= morceaux[premier].iov_len)
            reste -= morceaux[premier++].iov_len;
        if (premier < nombre) {
            morceaux[premier].iov_base = static_cast<char*>(morceaux[premier].iov_base) + reste;
            morceaux[premier].iov_len -= reste;
        }
    }
    return true;
}

void vidanger(int fd) {
    // Nothing left unread (the usual case): closing sends a plain end of stream.
    char octet;
    if (::recv(fd, &octet, 1, MSG_DONTWAIT | MSG_PEEK) <= 0) return;
    ::shutdown(fd, SHUT_WR);
    regler_delai(fd, SO_RCVTIMEO,
                 std::chrono::duration_cast<std::chrono::milliseconds>(delai_vidange));
    const auto fin = horloge_stable::now() + delai_vidange;
    char tampon[4096];
    std::size_t total = 0;
    while (total < vidange_max && horloge_stable::now() < fin) {
        const auto n = ::recv(fd, tampon, sizeof tampon, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        total += static_cast<std::size_t>(n);
    }
}

struct Connexion {
    std::shared_ptr<ServeurWifi> serveur;
    int fd;
    std::string adresse;
};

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

// One accepted connection: one request read, one answer written, then closed. Nothing
// escapes this function, whatever the request did.
void traiter_connexion(Connexion& connexion) {
    auto& serveur = *connexion.serveur;
    const int fd = connexion.fd;
    try {
        // accept4 without SOCK_NONBLOCK gives a blocking socket, whatever the listener's mode.
        regler_delai(fd, SO_SNDTIMEO, serveur.services.delai_lecture);

        SourceSocket source(fd, serveur.services.delai_lecture,
                            horloge_stable::now() + serveur.services.delai_requete);
        auto lecture = lire_requete(source);
        std::optional<ReponseHttp> reponse;
        if (auto* requete = std::get_if<RequeteHttp>(&lecture))
            reponse = traiter_requete(serveur, *requete, connexion.adresse);
        else if (std::get<EchecLecture>(lecture) == EchecLecture::ligne_repliee)
            reponse = ecrire_reponse(400, type_texte, "Bad Request");
        if (reponse && ecrire_reponse_socket(
                           fd, *reponse, horloge_stable::now() + serveur.services.delai_reponse))
            vidanger(fd);
    } catch (...) {
        // A failure while serving one connection only closes that connection.
    }
    ::close(fd);
    rendre_place(serveur, connexion.adresse);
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
            ::close(amorce->connexion->fd);
            rendre_place(*amorce->connexion->serveur, amorce->connexion->adresse);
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

void boucle_acceptation(std::shared_ptr<ServeurWifi> serveur, int ecoute) {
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
            // When no thread can be had the connection is closed and the loop goes on.
            reserve_fils().confier(
                std::make_unique<Connexion>(Connexion{serveur, fd, std::move(texte_adresse)}));
        }
    }
    ::close(ecoute);
    serveur->boucle_en_cours.store(false);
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
    return fd;
}

bool adresse_lan_acceptable(const sockaddr_in& adresse) {
    const auto ip = ntohl(adresse.sin_addr.s_addr);
    const auto premier = ip >> 24;
    return adresse.sin_family == AF_INET && premier != 127 && ip != 0 &&
           (ip >> 16) != 0xA9FE; // 169.254/16
}
} // namespace

std::vector<std::uint16_t> ports_a_essayer(std::uint16_t demande) {
    const std::uint32_t debut = demande == 0 ? port_par_defaut : demande;
    const std::uint32_t fin = std::min<std::uint32_t>(debut + ports_par_essai, 65535);
    std::vector<std::uint16_t> ports;
    for (auto p = debut; p < fin; ++p)
        ports.push_back(static_cast<std::uint16_t>(p));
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
demarrer_serveur(const std::shared_ptr<ServeurWifi>& serveur, std::uint16_t port_demande) {
    // A loop stopped a moment ago may still hold its port for one poll interval.
    const auto limite = horloge_stable::now() + std::chrono::milliseconds(10 * attente_poll_ms);
    while (serveur->boucle_en_cours.load() && horloge_stable::now() < limite)
        std::this_thread::sleep_for(1ms);

    int ecoute = -1;
    int derniere_erreur = 0;
    for (const auto port : ports_a_essayer(port_demande)) {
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
    serveur->actif.store(true);
    serveur->boucle_en_cours.store(true);
    try {
        std::thread(boucle_acceptation, serveur, ecoute).detach();
    } catch (const std::system_error& e) {
        serveur->actif.store(false);
        serveur->boucle_en_cours.store(false);
        ::close(ecoute);
        return "Impossible d'ouvrir le port Wi-Fi local : " + std::string(e.what());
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
