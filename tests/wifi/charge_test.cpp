// Load and fault tests over loopback. Each is bounded in count and time and stops by
// itself; none sends anything beyond 127.0.0.1.
#include "outils_wifi.hpp"
#include "wifi/messages.hpp"
#include "wifi/routes.hpp"

#include <condition_variable>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <set>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace velkor::wifi {
namespace {
using namespace test;
using namespace std::chrono_literals;

// Builds the login body: the identifier plus the PIN hash as hex text.
std::string connexion_json(std::string_view identifiant, std::string_view pin) {
    return json::serialize(json::object{{"identifiant", identifiant}, {"pin_hash_hex", pin}});
}

// Logs in over the wire and returns the bearer token. "aa11" is the PIN hash these tests log in
// with, and at() throws if the answer has no token.
std::string ouvrir_session(std::uint16_t port, std::string_view identifiant) {
    const auto r = echanger(
        port, requete_brute("POST", "/api/wifi/login", connexion_json(identifiant, "aa11")));
    return std::string(json::parse(corps_de(r)).at("token").as_string());
}

// --- Concurrent writers --------------------------------------------------------------------

TEST(Charge, VingtClientsSurLesMemesDixFiches) {
    // Twenty accounts, one per client thread. Each client writes 100 times over ten shared
    // records, so 2000 requests race on the same records.
    ServeurTest t;
    for (int i = 0; i < 20; ++i)
        t.etat().comptes.push_back(
            compte("c" + std::to_string(i), "u" + std::to_string(i), "operateur"));
    t.etat().tables = json::object{{"examens_notes", json::array{}}};
    // demarrer_serveur returns a variant; std::get throws if it holds an error, which ends the
    // test there.
    const auto port = std::get<std::uint16_t>(demarrer_serveur(t.serveur, port_libre()));

    // Holds what each accepted write reported, so the server's order can be rebuilt from the
    // revisions afterwards.
    struct Accepte {
        std::uint64_t revision;
        std::string fiche;
        std::uint64_t version;
        std::string op_uuid;
    };
    std::mutex verrou_resultats;
    std::vector<Accepte> acceptes;
    // These counters are bumped from every thread without the lock, hence atomics.
    std::atomic<int> conflits{0}, autres{0};

    std::vector<std::thread> clients;
    for (int c = 0; c < 20; ++c) {
        clients.emplace_back([&, c] {
            const auto jeton = ouvrir_session(port, "u" + std::to_string(c));
            // Local to its thread, so it needs no lock.
            std::map<std::string, std::uint64_t> vues; // last version seen per record
            for (int i = 0; i < 100; ++i) {
                // (c + i) % 10 gives each client a different record at each step, so all ten
                // records are written concurrently; for example, client 3 at step 8 writes f1.
                const auto fiche = "f" + std::to_string((c + i) % 10);
                const auto op = "op-" + std::to_string(c) + "-" + std::to_string(i);
                json::object corps{{"type", "upsert"},
                                   {"table", "examens_notes"},
                                   {"op_uuid", op},
                                   {"record", json::object{{"id", fiche}, {"client", c}}}};
                // The first write of a record goes without a base, and later ones send the last
                // version seen. If another client wrote the record since then, the server answers
                // 409.
                if (vues.contains(fiche)) corps["base_version"] = vues[fiche];
                const auto reponse = echanger(
                    port, requete_brute("POST", "/api/wifi/mutate", json::serialize(corps), jeton));
                const auto code = statut_http(reponse);
                const auto valeur = json::parse(corps_de(reponse)).as_object();
                if (code == 200) {
                    const auto version =
                        valeur.at("record").at("version_enregistrement").to_number<std::uint64_t>();
                    vues[fiche] = version;
                    std::lock_guard v(verrou_resultats);
                    acceptes.push_back(
                        {valeur.at("revision").to_number<std::uint64_t>(), fiche, version, op});
                } else if (code == 409) {
                    // On a conflict the client adopts the server's current version, so its next
                    // write to that record can be accepted.
                    vues[fiche] = valeur.at("current")
                                      .at("version_enregistrement")
                                      .to_number<std::uint64_t>();
                    ++conflits;
                } else {
                    ++autres;
                }
            }
        });
    }
    for (auto& client : clients)
        client.join();

    EXPECT_EQ(autres.load(), 0);
    // Each of the 20 × 100 requests ends as exactly one acceptance or one conflict.
    EXPECT_EQ(acceptes.size() + static_cast<std::size_t>(conflits.load()), 2000u);
    // In the order the server applied them, each record's versions strictly rise.
    std::sort(acceptes.begin(), acceptes.end(),
              [](auto& a, auto& b) { return a.revision < b.revision; });
    // A record not yet seen reads as 0 here, so the first accepted version of each record must be
    // above 0.
    std::map<std::string, std::uint64_t> derniere;
    std::set<std::uint64_t> revisions;
    for (const auto& a : acceptes) {
        // No two accepted writes may share a revision.
        EXPECT_TRUE(revisions.insert(a.revision).second) << "revision " << a.revision << " twice";
        EXPECT_GT(a.version, derniere[a.fiche]) << a.fiche;
        derniere[a.fiche] = a.version;
    }
    // The queue holds exactly the accepted operations, once each, in the same order.
    std::lock_guard verrou(t.serveur->verrou);
    // The server's own lock is held while its queue is read.
    const auto& file = t.etat().mutations_en_attente;
    ASSERT_EQ(file.size(), acceptes.size());
    // Sorted by revision, the accepted operations must match the queue position by position, so
    // the queue grows in revision order.
    for (std::size_t i = 0; i < file.size(); ++i)
        EXPECT_EQ(file[i].at("op_uuid"), json::string(acceptes[i].op_uuid));
}

// --- Slow clients ----------------------------------------------------------------------------

TEST(Charge, CinqCentsClientsLentsNeRetardentPasLesAutres) {
    // Five hundred connections each send one byte, then a second after 4 seconds, and never finish
    // a request. Meanwhile a normal client asks for /api/wifi/info every 250 ms, and each answer
    // must arrive within a second.
    ServeurTest t;
    // With the deadline at 6 seconds, the byte sent at 4 seconds does not keep a slow connection
    // alive past it, and the 5.5-second loop ends before it.
    t.serveur->services.delai_requete = 6s; // the overall deadline, shortened for the test
    const auto port = std::get<std::uint16_t>(demarrer_serveur(t.serveur, port_libre()));

    // From five devices, each under its own cap.
    const char* appareils[] = {"127.0.1.1", "127.0.1.2", "127.0.1.3", "127.0.1.4", "127.0.1.5"};
    std::vector<int> lents;
    for (int i = 0; i < 500; ++i) {
        // Round-robin over five loopback source addresses gives 100 connections each, so the
        // per-address cap counts each group separately.
        const int fd = connecter(port, appareils[i % 5]);
        ASSERT_GE(fd, 0);
        envoyer(fd, "G");
        lents.push_back(fd);
    }
    const auto debut = std::chrono::steady_clock::now();
    std::chrono::milliseconds pire{0};
    bool second_octet = false;
    // Runs 5.5 seconds, which is past the second byte and before the 6-second deadline.
    while (std::chrono::steady_clock::now() - debut < 5500ms) {
        if (!second_octet && std::chrono::steady_clock::now() - debut >= 4s) {
            for (const int fd : lents)
                envoyer(fd, "E"); // one byte every 4 seconds
            second_octet = true;
        }
        const auto avant = std::chrono::steady_clock::now();
        const auto reponse = echanger(port, "GET /api/wifi/info HTTP/1.1\r\n\r\n");
        // Only the slowest exchange is kept, so the one bound below covers every request made in
        // the loop.
        pire = std::max(pire, std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now() - avant));
        EXPECT_EQ(statut_http(reponse), 200);
        std::this_thread::sleep_for(250ms); // pace of the normal client, not a wait for the server
    }
    EXPECT_LT(pire, 1000ms);

    // Past the deadline every slow connection is closed without an answer.
    std::size_t fermees = 0;
    for (const int fd : lents) {
        // An empty read within 5 seconds means the server closed the connection without sending
        // anything.
        if (lire_jusqua_fermeture(fd, 5s).empty()) ++fermees;
        ::close(fd);
    }
    EXPECT_EQ(fermees, lents.size());
    // Their threads are all released, and the server still runs.
    const auto limite = std::chrono::steady_clock::now() + 5s;
    // Waits at most 5 seconds for the server's count of live connections to fall to zero, yielding
    // between checks.
    while (t.serveur->connexions_vivantes.load() != 0 && std::chrono::steady_clock::now() < limite)
        std::this_thread::yield();
    EXPECT_EQ(t.serveur->connexions_vivantes.load(), 0u);
    // The server is still active after dropping them all.
    EXPECT_TRUE(t.serveur->actif.load());
}

// --- One device's idle sockets
// ---------------------------------------------------------------------

TEST(Charge, LesSocketsInactivesDUnAppareilNExcluentPasLesAutres) {
    ServeurTest t;
    const auto port = std::get<std::uint16_t>(demarrer_serveur(t.serveur, port_libre()));
    // Twice the cap from one device, each having sent one byte and then nothing.
    std::vector<int> inactives;
    for (std::size_t i = 0; i < 2 * connexions_max_par_adresse; ++i) {
        const int fd = connecter(port, "127.0.0.1");
        ASSERT_GE(fd, 0);
        envoyer(fd, "G");
        inactives.push_back(fd);
    }
    // Past its cap, that device's connections are closed at once without an answer.
    auto fermees = [&] {
        // Polls with a zero timeout. A socket the server has closed reports end-of-file or a
        // hangup, so any nonzero revents counts as closed.
        std::vector<pollfd> attentes;
        for (const int fd : inactives)
            attentes.push_back(pollfd{fd, POLLIN, 0});
        ::poll(attentes.data(), attentes.size(), 0);
        return std::count_if(attentes.begin(), attentes.end(),
                             [](const pollfd& p) { return p.revents != 0; });
    };
    const auto fin = std::chrono::steady_clock::now() + 5s;
    // Waits up to 5 seconds, checking every 10 ms, until the cap's worth of connections is closed.
    while (fermees() < static_cast<long>(connexions_max_par_adresse) &&
           std::chrono::steady_clock::now() < fin)
        std::this_thread::sleep_for(10ms);
    // Exactly the excess half is closed; the first cap's worth stays open and is counted as live.
    EXPECT_EQ(fermees(), static_cast<long>(connexions_max_par_adresse));
    EXPECT_EQ(t.serveur->connexions_vivantes.load(), connexions_max_par_adresse);
    // Status 0 means no status line came back, so a new request from the capped device is turned
    // away.
    EXPECT_EQ(statut_http(echanger(port, "GET /api/wifi/info HTTP/1.1\r\n\r\n", "127.0.0.1")), 0);
    // …while another device is served as usual.
    EXPECT_EQ(statut_http(echanger(port, "GET /api/wifi/info HTTP/1.1\r\n\r\n", "127.0.0.2")), 200);

    // Once they are gone, the first device is served again.
    for (const int fd : inactives)
        ::close(fd);
    const auto limite = std::chrono::steady_clock::now() + 5s;
    while (t.serveur->connexions_vivantes.load() != 0 && std::chrono::steady_clock::now() < limite)
        std::this_thread::yield();
    // Once the sockets are closed and the live count has reached zero, the same device is answered
    // again.
    EXPECT_EQ(statut_http(echanger(port, "GET /api/wifi/info HTTP/1.1\r\n\r\n", "127.0.0.1")), 200);
}

// --- Throttling over the wire -------------------------------------------------------------------

TEST(Charge, CodesPinRepetesDepuisUneAdresse) {
    // One account; five wrong PIN hashes from the same address are each answered 401, then the
    // sixth attempt is throttled.
    ServeurTest t;
    t.etat().comptes = json::array{compte("c1", "alice", "operateur")};
    const auto port = std::get<std::uint16_t>(demarrer_serveur(t.serveur, port_libre()));
    const auto faux = requete_brute("POST", "/api/wifi/login", connexion_json("alice", "0000"));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(statut_http(echanger(port, faux)), 401);
    // The exact body and headers are rebuilt from messages::trop_de_tentatives(30), so the whole
    // response is compared byte for byte.
    const std::string corps = corps_refus(messages::trop_de_tentatives(30));
    const auto attendu =
        entete_attendu("HTTP/1.1 429 Too Many Requests", type_json, corps.size()) + corps;
    EXPECT_EQ(echanger(port, faux), attendu);
    // While throttled, even the correct PIN hash from that address gets the same refusal.
    EXPECT_EQ(
        echanger(port, requete_brute("POST", "/api/wifi/login", connexion_json("alice", "aa11"))),
        attendu);
}

// --- A crash during a burst of changes ---------------------------------------------------------

// The command harness as a child process, driven line by line.
class Harnais {
  public:
    // Both pipes are close-on-exec, so the child keeps only the two ends duplicated onto its
    // standard input and output; dup2 copies do not inherit that flag.
    explicit Harnais(const std::filesystem::path& donnees) {
        int entree[2], sortie[2];
        if (::pipe2(entree, O_CLOEXEC) != 0 || ::pipe2(sortie, O_CLOEXEC) != 0)
            throw std::runtime_error("pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, entree[0], 0);
        posix_spawn_file_actions_adddup2(&actions, sortie[1], 1);
        // A minimal environment in which LOCALAPPDATA points the child's data into the given
        // folder, so a restarted harness reads the same state file.
        std::vector<std::string> env{"LOCALAPPDATA=" + donnees.string(), "PATH=/usr/bin:/bin"};
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        // envp is null-terminated, and its strings live in env, which outlives the spawn.
        envp.push_back(nullptr);
        char* argv[] = {const_cast<char*>(VELKOR_HARNAIS), nullptr};
        if (posix_spawn(&pid_, VELKOR_HARNAIS, &actions, nullptr, argv, envp.data()) != 0)
            throw std::runtime_error("posix_spawn");
        posix_spawn_file_actions_destroy(&actions);
        ::close(entree[0]);
        ::close(sortie[1]);
        // The parent keeps the write end of the child's input and the read end of its output.
        ecriture_ = entree[1];
        lecture_ = sortie[0];
    }
    ~Harnais() {
        // The child is killed and reaped before the pipes are closed.
        tuer();
        ::close(ecriture_);
        ::close(lecture_);
    }

    // Sends one JSON line and reads the reply one byte at a time up to a newline; a failed write
    // returns null instead.
    json::value commande(const json::object& ligne) {
        const auto texte = json::serialize(ligne) + "\n";
        if (!envoyer_tout(texte)) return nullptr;
        std::string recu;
        char c;
        while (::read(lecture_, &c, 1) == 1 && c != '\n')
            recu.push_back(c);
        return json::parse(recu);
    }
    void tuer() {
        // Does nothing once the child is gone. SIGKILL gives the child no chance to flush or tidy
        // up, which is the crash the test needs, and waitpid reaps it.
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

  private:
    // write may take only part of the bytes, so this loops until all are written or a write fails.
    bool envoyer_tout(std::string_view octets) {
        while (!octets.empty()) {
            const auto n = ::write(ecriture_, octets.data(), octets.size());
            if (n <= 0) return false;
            octets.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }
    pid_t pid_ = -1;
    int ecriture_ = -1, lecture_ = -1;
};

TEST(Charge, ProcessusTueEnPleineRafale) {
    // The data folder shared by the killed process and the restarted one.
    velkor::test::DossierTemporaire donnees;
    const auto snapshot = json::serialize(
        json::object{{"comptes", json::array{compte("c1", "alice", "gestionnaire")}},
                     {"tables", json::object{{"examens_notes", json::array{}}}}});
    // The snapshot travels as JSON text inside the arguments, with a free port.
    const json::object demarrer{
        {"cmd", "demarrer_serveur_wifi"},
        {"args", json::object{{"port", port_libre()}, {"snapshotJson", snapshot}}}};

    std::set<std::string> acquittes;
    {
        // The first harness lives only in this block, so it is destroyed before the restart.
        Harnais principal(donnees.chemin());
        const auto statut = principal.commande(demarrer);
        ASSERT_EQ(statut.at("ok"), true) << json::serialize(statut);
        const auto port =
            static_cast<std::uint16_t>(statut.at("resultat").at("port").to_number<int>());
        const auto jeton = ouvrir_session(port, "alice");

        std::mutex verrou;
        std::condition_variable assez;
        std::atomic<bool> fin{false};
        std::vector<std::thread> rafale;
        // Four threads send up to 2000 writes each over seven records, every fifth one (i % 5 ==
        // 4) a delete. force is set, so no version conflict arises and only the kill can make a
        // write fail.
        for (int c = 0; c < 4; ++c) {
            rafale.emplace_back([&, c] {
                for (int i = 0; i < 2000 && !fin; ++i) {
                    const auto op = "k-" + std::to_string(c) + "-" + std::to_string(i);
                    json::object corps{
                        {"type", i % 5 == 4 ? "delete" : "upsert"},
                        {"table", "examens_notes"},
                        {"op_uuid", op},
                        {"id", "f" + std::to_string(i % 7)},
                        {"record", json::object{{"id", "f" + std::to_string(i % 7)}}},
                        {"force", true}};
                    const auto r = echanger(port, requete_brute("POST", "/api/wifi/mutate",
                                                                json::serialize(corps), jeton));
                    // Once the process is killed, connections fail without a status line.
                    const auto code = statut_http(r);
                    if (code == 200) {
                        std::lock_guard v(verrou);
                        acquittes.insert(op);
                        assez.notify_one();
                    } else if (code != 0) {
                        // Before the kill, any status other than 200 is a failure; after it,
                        // connections fail with no status line and read as 0.
                        ADD_FAILURE() << r;
                    }
                }
            });
        }
        // Kill it once a good number of changes are acknowledged, in the middle of the burst.
        {
            std::unique_lock v(verrou);
            // Waits until 150 writes are acknowledged or 60 seconds pass.
            assez.wait_for(v, 60s, [&] { return acquittes.size() >= 150; });
        }
        // The process is killed while the burst is still running. fin then stops the threads,
        // which are joined before the harness is destroyed.
        principal.tuer();
        fin = true;
        for (auto& fil : rafale)
            fil.join();
    }
    // Fails if the 60 seconds ran out first.
    ASSERT_GE(acquittes.size(), 150u);

    // The state file parses, and a restarted server delivers every acknowledged change.
    const auto fichier = donnees.chemin() / "VELKOR" / "com.velkor.app" / "wifi_state.json";
    std::error_code erreur;
    // The error-code overload reports a torn file as an error instead of throwing.
    json::parse(velkor::test::lire_fichier(fichier), erreur);
    EXPECT_FALSE(erreur);

    Harnais relance(donnees.chemin());
    auto args = demarrer.at("args").as_object();
    // The same snapshot, on a new free port.
    args["port"] = port_libre();
    ASSERT_EQ(relance.commande({{"cmd", "demarrer_serveur_wifi"}, {"args", args}}).at("ok"), true);
    // Pulls the queue from the restarted server.
    const auto lot = relance.commande({{"cmd", "tirer_mutations_wifi"}});
    std::set<std::string> tirees;
    for (const auto& m : lot.at("resultat").at("mutations").as_array()) {
        const auto op = std::string(m.at("op_uuid").as_string());
        // No operation is handed over twice.
        EXPECT_TRUE(tirees.insert(op).second) << op << " pulled twice";
    }
    // Every acknowledged operation survived the kill.
    for (const auto& op : acquittes)
        EXPECT_TRUE(tirees.contains(op)) << op << " acknowledged but lost";
}

} // namespace
} // namespace velkor::wifi
